/*
 * Serves frames whose bytes are nothing but samples, so pixels are handed over by pointer or by
 * one plain copy. GetPixels, StoreFrame and ParseFrame measure the buffer against type, width and
 * height before they deliver pixels; the methods for preset, header, time, counter and triggers
 * answer without looking at the frame. The class declares no fields and its overrides are const,
 * so no call depends on an earlier one. A caller asks the Has methods first, since some of the
 * parsing methods fill their results even where the frame holds nothing of the kind.
 */
#pragma once
// The tool's pass-through frame filter for plain pixel types: a frame is its pixels, preset 0,
// no embedded header, time or counter (the time asked for is the current one). Its answers
// differ from those of the data-reduction library's own basic filter, so it stays the tool's.
#include "tyx/reduce/Filter.h"

namespace zdqfileutil {

// Stands in where a movie brings no filter of its own: the abate command creates one in that case
// and then uses it through IFilter like any other.
class CBasicFilter : public tyx::reduce::IFilter {
public:
    static tyx::SGuid classTypeID();

    tyx::CString GetName() const override { return "Basic"; }
    tyx::SGuid GetTypeID() const override { return classTypeID(); }

    bool HasPixels(const tyx::SGuid& type) const override;
    // Hands out a pointer into frame itself, so pixels stay valid only as long as the caller's
    // buffer does.
    bool GetPixels(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                   std::uint32_t frameBytes, const void*& pixels, std::uint32_t& stride) const override;
    // Copies sub-frame index of the source (each pixel width × width × height bytes) into the
    // target; false when either is too small.
    bool StoreFrame(const void* source, std::uint32_t sourceBytes, const tyx::SGuid& type,
                    std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                    std::uint32_t index, void* target, std::uint32_t targetBytes) const override;
    bool ParsePreset(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                     std::uint32_t frameBytes, std::uint8_t& preset) const override;
    // Copies samples as they are, with no conversion to the data type named in target;
    // reduceObjects is left alone.
    bool ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                    std::uint32_t frameBytes, const tyx::STypedData& target,
                    tyx::reduce::CReduceObjectArray& reduceObjects, std::uint8_t& preset) const override;
    bool ParseReduceObjects(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                            std::uint16_t height, std::uint32_t frameBytes,
                            tyx::reduce::CReduceObjectArray& reduceObjects,
                            std::uint8_t& preset) const override;

    bool HasTime(const tyx::SGuid& type) const override;
    // Sets time although it answers false, so the result alone tells whether the frame had a time.
    bool ParseTime(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                   std::uint32_t frameBytes, tyx::CDateTime& time) const override;
    bool HasFrameCounter(const tyx::SGuid& type) const override;
    std::uint64_t GetFrameCounterMax(const tyx::SGuid& type) const override;
    bool ParseFrameCounter(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                           std::uint16_t height, std::uint32_t frameBytes,
                           std::uint64_t& counter) const override;
    // Answers true with preset 0, counter 0 and the current time; ask HasTime before taking that
    // time for the frame's.
    bool ParseBasicInfo(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                        std::uint32_t frameBytes, std::uint8_t& preset, std::uint64_t& counter,
                        tyx::CDateTime& time) const override;

    bool GetTriggerFields(const tyx::SGuid& type, tyx::TArray<tyx::CString>& names) const override;
    bool CheckForTrigger(const void* packet, std::uint32_t packetBytes, const tyx::SGuid& type,
                         std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                         std::uint8_t fieldIndex, bool& triggered, std::uint16_t& value) const override;
    // Adds to count instead of setting it, so the caller gives it a starting value.
    bool CountPresets(const void* packet, std::uint32_t packetBytes, const tyx::SGuid& type,
                      std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                      std::uint32_t& count) const override;

    bool HasHeader(const tyx::SGuid& type) const override;
    bool GetHeaderInfo(const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                       std::uint32_t frameBytes, tyx::SGuid& headerType,
                       std::uint32_t& headerBytes) const override;
    bool GetHeader(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                   std::uint32_t frameBytes, tyx::TArray<std::uint8_t>& header,
                   std::uint32_t headerBytes) const override;
};

} // namespace zdqfileutil
