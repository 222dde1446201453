#pragma once
// Whether Convolution and MedianFilter take their vector rows (on processors with AVX2) or the
// plain loops. Both give the same bytes; the switch lets tests compare one with the other. Also
// where the streamed convolution lays out the rows of a band, open to tests.
#include <cstddef>
#include <cstdint>

namespace tyx::ir::detail {

// True when the vector rows are in use: by default on every processor that has AVX2.
bool SpatialFastPaths() noexcept;
// Turns the vector rows on (where the processor has AVX2) or off, for all threads.
void SetSpatialFastPaths(bool enabled) noexcept;

// Whether a load from address load, issued while a store to address store is pending, can wait for
// that store although the two do not overlap: the processor first compares the low 12 bits of
// their addresses, and a load that lies from 96 bytes below to 32 bytes above the store there
// waits. Two rows read and written step by step in such a position slow their whole loop.
bool LoadMayWaitOn(std::uintptr_t load, std::uintptr_t store) noexcept;

// Where a band of the streamed convolution keeps its rows in its buffer. The band's rows, rowCount
// of them, lie stride floats apart, the first sumRows being the partial sums, which each step
// loads and stores; the frame's rows read in place (sourceRows) and its output rows (outRows)
// advance by their own stride in bytes from the frame's first row.
struct SBandRows {
    std::uintptr_t first = 0;  // address of the frame's first row
    std::ptrdiff_t stride = 0; // bytes from one row to the next
    int count = 0;             // 0: no such rows
    bool operator==(const SBandRows&) const = default;
};
// The stride, at least minStride and a multiple of 8 floats, that keeps every two of the band's
// rows clear of each other (minStride rounded up where none is found).
std::ptrdiff_t ChooseBandStride(std::ptrdiff_t minStride, int rowCount) noexcept;
// The offset in floats from base, a multiple of 8 below 1024, at which the partial sums are clear
// of the source rows and the output rows: the first that is, else the one that meets the fewest
// waits. 0 for rows whose places modulo 4 KB are many, which meet about as many waits anywhere.
std::ptrdiff_t ChooseBandOffset(std::uintptr_t base, std::ptrdiff_t stride, int sumRows, SBandRows sourceRows,
                                SBandRows outRows) noexcept;

} // namespace tyx::ir::detail
