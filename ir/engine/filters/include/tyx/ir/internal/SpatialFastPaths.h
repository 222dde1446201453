#pragma once
// Whether Convolution and MedianFilter take their vector rows (on processors with AVX2) or the
// plain loops. Both give the same bytes; the switch lets tests compare one with the other.
namespace tyx::ir::detail {

// True when the vector rows are in use: by default on every processor that has AVX2.
bool SpatialFastPaths() noexcept;
// Turns the vector rows on (where the processor has AVX2) or off, for all threads.
void SetSpatialFastPaths(bool enabled) noexcept;

} // namespace tyx::ir::detail
