#pragma once
// A test-only frame filter for a UInt16 pixel type whose frames carry a header row: preset,
// frame counter (maximum 999), time in ms, the boolean fields "Start" and "Stop", and a field
// "Broken" that never reads. Samples 6 and 7 of the row hold a 32-bit sequence number, so tests can
// tell frames apart. Trigger fields are read from frame 0 of a packet.
#include "tyx/DataType.h"
#include "tyx/Pixel.h"
#include "tyx/reduce/Filter.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace tyx::ir::test {

inline const tyx::SGuid kHeaderRowPixel(0x7E57F11Eu, 0x0001, 0x0002, 1, 2, 3, 4, 5, 6, 7, 8);

enum EHeaderField : std::uint16_t { kPreset, kCounter, kTime, kStart, kStop, kBroken, kSeqLow, kSeqHigh };

class CHeaderRowFilter : public tyx::reduce::IFilter {
public:
    static tyx::SGuid classTypeID() {
        return tyx::SGuid(0x7E57F11Eu, 0x0001, 0x0003, 0, 0, 0, 0, 0, 0, 0, 1);
    }
    tyx::CString GetName() const override { return "HeaderRow16"; }
    tyx::SGuid GetTypeID() const override { return classTypeID(); }
    bool ParsePreset(const void* frame, const tyx::SGuid&, std::uint16_t width, std::uint16_t height,
                     std::uint32_t frameBytes, std::uint8_t& preset) const override {
        if (!frame || frameBytes < std::uint32_t{width} * height * 2u || width <= kSeqHigh)
            return false;
        preset = static_cast<std::uint8_t>(static_cast<const std::uint16_t*>(frame)[kPreset]);
        return true;
    }
    bool ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                    std::uint32_t frameBytes, const tyx::STypedData&, tyx::reduce::CReduceObjectArray&,
                    std::uint8_t& preset) const override {
        return ParsePreset(frame, type, width, height, frameBytes, preset);
    }
    bool HasFrameCounter(const tyx::SGuid&) const override { return true; }
    std::uint64_t GetFrameCounterMax(const tyx::SGuid&) const override { return 999; }
    bool HasTime(const tyx::SGuid&) const override { return true; }
    bool GetTriggerFields(const tyx::SGuid&, tyx::TArray<tyx::CString>& names) const override {
        names.clear();
        for (const char* name : {"Preset", "Counter", "Time", "Start", "Stop", "Broken"})
            names.push_back(name);
        return true;
    }
    bool CheckForTrigger(const void* packet, std::uint32_t packetBytes, const tyx::SGuid&,
                         std::uint16_t width, std::uint16_t height, std::uint16_t, std::uint8_t fieldIndex,
                         bool& triggered, std::uint16_t& value) const override {
        if (!packet || packetBytes < std::uint32_t{width} * height * 2u || width <= kSeqHigh ||
            fieldIndex >= kBroken)
            return false;
        value = static_cast<const std::uint16_t*>(packet)[fieldIndex];
        triggered = value != 0;
        return true;
    }

    // Registers the pixel type and the filter once per process.
    static void Register() {
        static const bool done = [] {
            tyx::RegisterPixelType(kHeaderRowPixel, "HeaderRow16", 2, tyx::UInt16, tyx::pixelGrayscale);
            tyx::TArray<tyx::SGuid> types;
            types.push_back(kHeaderRowPixel);
            return tyx::reduce::filterFactory().Register(
                "HeaderRow16", classTypeID(), [] { return tyx::reduce::IFilterPtr(new CHeaderRowFilter); },
                types);
        }();
        (void)done;
    }
};

// A camera packet of frames one after another, frame i carrying sequence number first + i; the
// trigger fields are set in frame 0.
struct SPacketSpec {
    std::uint16_t width, height, frames;
};

inline std::vector<std::uint16_t> MakePacket(const SPacketSpec& spec, std::uint32_t first, bool start = false,
                                             bool stop = false) {
    const std::size_t frameSamples = std::size_t{spec.width} * spec.height;
    const std::uint16_t frames = spec.frames ? spec.frames : 1;
    std::vector<std::uint16_t> packet(frameSamples * frames, 0);
    for (std::uint16_t i = 0; i < frames; ++i) {
        std::uint16_t* row = packet.data() + i * frameSamples;
        const std::uint32_t seq = first + i;
        row[kCounter] = static_cast<std::uint16_t>(seq % 1000);
        row[kTime] = static_cast<std::uint16_t>(seq * 20);
        row[kSeqLow] = static_cast<std::uint16_t>(seq);
        row[kSeqHigh] = static_cast<std::uint16_t>(seq >> 16);
    }
    packet[kStart] = start;
    packet[kStop] = stop;
    return packet;
}

inline std::uint32_t SeqOf(const unsigned char* slot) {
    std::uint16_t low, high;
    std::memcpy(&low, slot + 2 * kSeqLow, 2);
    std::memcpy(&high, slot + 2 * kSeqHigh, 2);
    return low | std::uint32_t{high} << 16;
}

} // namespace tyx::ir::test
