#pragma once
// The eight-chunk parallel loop of the per-pixel filters. The split is fixed (s = n / 8, chunk k
// of 0 to 6 covers [k × s, (k + 1) × s), chunk 7 covers [7 × s, n)), so partial results that the
// caller combines in chunk order never depend on the number of processors.
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>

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
    tbb::parallel_for(
        tbb::blocked_range<int>(0, kChunkCount, 1),
        [&](const tbb::blocked_range<int>& r) {
            for (int k = r.begin(); k != r.end(); ++k) {
                std::uint32_t begin = 0;
                std::uint32_t end = 0;
                ChunkRange(n, k, begin, end);
                body(k, begin, end);
            }
        },
        tbb::auto_partitioner());
}

} // namespace tyx::ir
