#pragma once
// The slot and block geometry shared by the acquisition buffer and the pre-trigger ring.
#include <cstdint>

namespace tyx::ir {

struct SSlotGeometry {
    std::uint64_t slotSize;  // frame bytes + the 8-byte time stamp
    std::uint64_t blockSize; // whole slots of one block
    std::uint32_t framesPerBlock;
};

// Blocks of 32 MiB rounded down to whole slots. A slot larger than that would give no slot per
// block (and a division by zero when a buffer is sized), so it gets a block of its own.
inline SSlotGeometry SlotGeometry(std::uint32_t frameSize) {
    constexpr std::uint64_t kBlock = 33554432;
    const std::uint64_t slot = std::uint64_t{frameSize} + 8;
    if (slot > kBlock)
        return {slot, slot, 1};
    return {slot, kBlock - kBlock % slot, static_cast<std::uint32_t>(kBlock / slot)};
}

// Blocks needed for a number of frames: whole blocks, one more for a remainder.
inline std::uint64_t BlocksFor(std::uint64_t frames, std::uint32_t framesPerBlock) {
    return frames / framesPerBlock + (frames % framesPerBlock ? 1 : 0);
}

// (rate / 1000) × milliseconds in single precision, truncated; nothing for a rate or span that is
// not positive.
inline std::uint64_t FramesForSpan(float rate, std::int64_t ms) {
    const float frames = (rate / 1000.0f) * static_cast<float>(ms);
    if (!(frames > 0.0f))
        return 0;
    return frames < 18446744073709551616.0f ? static_cast<std::uint64_t>(frames) : UINT64_MAX;
}

// Fills the table with up to `wanted` blocks, each reserved in the record memory budget first, and
// stops at the first block the budget refuses or the allocator cannot give; the number obtained.
std::uint64_t AllocateBlocks(void** table, std::uint64_t wanted, std::uint64_t blockSize);

} // namespace tyx::ir
