#pragma once
// The write callback that takes a calibration's lookup-table file straight into the caller's two
// arrays: the file holds size X values, then size Y values, 8 bytes each.
#include <cstdint>

namespace kdw::rtree {

struct SLookupTableTarget {
    double* x;
    double* y;
    std::uint64_t size; // points of each array
};

// Bounds in 64 bits. An offset at or past 16 × size writes nothing and answers -1; a chunk that runs
// past the end is cut there; bytes below 8 × size go to x at their offset, the rest to y at their
// offset less 8 × size, a chunk over the border split between the two. Otherwise 0.
int ioWriteLUT(std::uint32_t offset, void* data, std::uint32_t count, void* context);

} // namespace kdw::rtree
