#pragma once
// The eight-chunk parallel loop of the per-pixel filters. The split is fixed (s = n / 8, chunk k
// of 0 to 6 covers [k × s, (k + 1) × s), chunk 7 covers [7 × s, n)), so partial results that the
// caller combines in chunk order never depend on the number of processors.
#include "tyx/ir/Crew.h"

#include <cstddef>
#include <cstdint>

namespace tyx::ir {

inline constexpr int kChunkCount = 8;

// The element range of chunk k for n elements.
inline void ChunkRange(std::uint32_t n, int k, std::uint32_t& begin, std::uint32_t& end) noexcept {
    const std::uint32_t s = n / kChunkCount;
    begin = static_cast<std::uint32_t>(k) * s;
    end = k == kChunkCount - 1 ? n : (static_cast<std::uint32_t>(k) + 1) * s;
}

// Calls body(k, begin, end) for the eight chunks in parallel and returns when all are done. A
// chunk writes only its own elements and its own slot of partial results.
template <class Body> void ForEachChunk(std::uint32_t n, Body&& body) {
    RunParts(std::size_t(kChunkCount), [&](std::size_t part) {
        const int k = static_cast<int>(part);
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        ChunkRange(n, k, begin, end);
        body(k, begin, end);
    });
}

} // namespace tyx::ir
