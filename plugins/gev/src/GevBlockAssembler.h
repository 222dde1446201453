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

    // Records a packet id; false for a duplicate or an id neither expected nor missing.
    bool CheckMissingPackets(std::uint32_t packetId);
};

class CGevBlockAssembler {
public:
    CGevBlockAssembler(GevBlockCallback callback, void* context) : m_callback(callback), m_context(context) {}

    void Handle(const std::uint8_t* packet, std::size_t size);

private:
    GevImage* GetImage(std::uint16_t blockId, bool isNew);
    GevImage* Allocate(std::uint16_t blockId);
    static void Free(GevImage& slot) { slot.inUse = false; }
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
