// The reassembly of GVSP packets into blocks in 16 slots, for the stream receiver's thread.
// Internal to the plug-in.
#pragma once

#include "tyx/gev/GevStream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tyx::gev {

struct SMissingRange {
    std::uint32_t first;
    std::uint32_t last;
};

// One block slot. Its data keeps its capacity from block to block, never its bytes.
struct GevImage {
    bool inUse = false;
    std::uint16_t blockId = 0;
    bool leaderReceived = false;
    bool trailerReceived = false;
    std::vector<std::uint8_t> data;
    std::vector<SMissingRange> missing;
    std::uint32_t nextPacketId = 0;
    std::uint32_t age = 0;
    std::uint16_t payloadType = 0;
    std::uint32_t imageSize = 0;   // from the leader: the image or JPEG size
    std::uint32_t chunkLength = 0; // from the trailer
    std::uint32_t filled = 0;      // the end of the furthest data byte received
    std::uint32_t stride = 0;      // the payload length that placed its data, 0 before any
    std::uint32_t generation = 0;  // changes whenever the slot is taken or freed

    // Records a packet id; false for a duplicate or an id neither expected nor missing.
    bool CheckMissingPackets(std::uint32_t packetId);
};

// Where a payload packet of the block in progress lands in its slot's data, worked out before the
// packet is received, so that the receive can write its data there at once.
struct SPlacement {
    std::uint8_t* data = nullptr; // nullptr: no place known, the packet arrives whole elsewhere
    std::size_t size = 0;         // room at data (the stride, or less for the block's last packet)
    std::uint16_t blockId = 0;
    std::uint32_t packetId = 0;
    std::uint32_t stride = 0;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

class CGevBlockAssembler {
public:
    static constexpr std::size_t kStandardHeader = 8;

    CGevBlockAssembler(GevBlockCallback callback, void* context) : m_callback(callback), m_context(context) {}

    void Handle(const std::uint8_t* packet, std::size_t size);

    // The place of the payload packet `ahead` packets after the next one the block in progress
    // expects, within the data its slot holds already; none when there is no such block, its
    // stride is not known yet, or the place lies past its data. Places for different `ahead`
    // never overlap, and none holds a byte received already.
    SPlacement Predict(std::uint32_t ahead);
    // Whether a received standard header (8 bytes) is the payload packet a placement was made for.
    static bool Matches(const SPlacement& placement, const std::uint8_t* header, std::size_t dataSize);
    // A packet that Matches its placement, whose dataSize bytes the receive wrote there: handled as
    // Handle would, without copying its data again.
    void HandlePlaced(const SPlacement& placement, std::size_t dataSize);
    // Whether the block last touched is still being received.
    bool inProgress() const { return m_current != nullptr && m_current->inUse; }

private:
    GevImage* GetImage(std::uint16_t blockId, bool isNew);
    GevImage* Allocate(std::uint16_t blockId);
    static void Free(GevImage& slot) {
        slot.inUse = false;
        ++slot.generation;
    }
    void Complete(GevImage& slot);
    bool Grow(GevImage& slot, std::uint64_t size);
    void Leader(GevImage& slot, const std::uint8_t* p, std::size_t size, std::uint32_t packetId);
    void Trailer(GevImage& slot, const std::uint8_t* p, std::size_t size, std::uint32_t packetId);
    void Payload(GevImage& slot, const std::uint8_t* p, std::size_t size, std::uint32_t packetId);
    void AllIn(GevImage& slot, const std::uint8_t* p, std::size_t size);
    void Deliver(GevImage& slot);

    GevBlockCallback m_callback;
    void* m_context;
    std::array<GevImage, 16> m_slots;
    // The first packet after the start begins the newest block, whatever its id.
    bool m_started16 = false;
    bool m_started64 = false;
    std::uint16_t m_newest16 = 0;
    std::uint64_t m_newest64 = 0;
    std::uint32_t m_largestPayload = 0;
    GevImage* m_current = nullptr;
};

} // namespace tyx::gev
