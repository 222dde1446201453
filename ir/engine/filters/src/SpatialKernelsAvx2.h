#pragma once
// The eight- and sixteen-lane rows of the spatial filters, built for processors with AVX2 (the
// file is compiled for it alone and called only where the processor has it). Each works on one output row
// whose window rows the caller passes as pointers (already mirrored), so the top and bottom rows
// take the same path as the interior; the columns [x0, x1) must have their whole window inside the
// row. They add the same products in the same order as the plain loops, so results are the same
// bit for bit; no fused multiply-add is used.
#include <cstdint>

namespace tyx::ir::detail {

// out[x] for x in [x0, x1) = 0 + the products rows[ky][x - kw / 2 + kx] × kernel[ky × kw + kx],
// in row and then column order; a UInt16 result truncated as the plain loop does. False, writing
// nothing, when the range is narrower than one block (8 floats, 16 counts).
bool ConvolveRowAvx2(const float* const* rows, float* out, int x0, int x1, const float* kernel, int kw,
                     int kh);
bool ConvolveRowAvx2(const float* const* rows, std::uint16_t* out, int x0, int x1, const float* kernel,
                     int kw, int kh);
// The same sums from products made beforehand: taps[ky × kw + kx] is the row of the window row ky
// already multiplied by that tap's weight (the same rounded product the sum would make), so only
// the additions remain, in the same order.
bool AddProductsAvx2(const float* const* taps, float* out, int x0, int x1, int kw, int kh);
bool AddProductsAvx2(const float* const* taps, std::uint16_t* out, int x0, int x1, int kw, int kh);
// The same sums for a square kernel of side k (3 or 5) that is unchanged mirrored top to bottom and
// left to right, one source row at a time, in order: each row is read once and its products go to
// every output row whose window holds it. The row is valid over [x0 - k / 2, x1 + k / 2);
// partial[j] holds, for [x0, x1), the sum of the output row that has taken j + 1 window rows
// (j 0 … k - 2), updated in place; out receives the output row that takes row as its last (a
// spare row when row completes none). Without a kernel the row holds the products of one weight,
// as taps above. The steps are laid from the columns at which partial[0] lies on 32 bytes: partial
// rows that lie as far past 32 bytes as the output rows let those be written in whole vectors.
// With sides (for a Flt32 output), row is the whole row ([0, x1 + k / 2)), x0 is k / 2, and the
// columns before x0 and from x1 to x1 + k / 2, whose windows cross a side of the row, are made
// too, with the columns past each side mirrored. Transposed says that the kernel is also the same
// transposed, bit for bit. False, writing nothing, for other sides, sides for a UInt16 output and
// ranges narrower than one step (8 values for a Flt32 output, 16 for a UInt16 one).
bool StreamRowAvx2(const float* row, float* const* partial, float* out, int x0, int x1, const float* kernel,
                   int k, bool transposed, bool sides = false);
bool StreamRowAvx2(const float* row, float* const* partial, std::uint16_t* out, int x0, int x1,
                   const float* kernel, int k, bool transposed, bool sides = false);
// dst[i] = src[i] as float × weight for i in [0, n) (weight 1 converts exactly).
void MultiplyRowAvx2(const std::uint16_t* src, float* dst, int n, float weight);
void MultiplyRowAvx2(const float* src, float* dst, int n, float weight);

// The k × k median (k 3 or 5) of the columns from x0 on, in blocks of lanes, until fewer than a
// block remain or a block's windows hold a NaN or a zero (whose place in the sorted window depends
// on the order of insertion); returns the first column not written. Ends with one block that
// overlaps the last when [xmin, x1) is wide enough, so a row rarely leaves a tail.
// checks false: the caller knows that no window row holds a NaN or a zero. scratch holds
// 5 × (x1 - xmin + 4) values (the 5 x 5 median sorts each column once into it).
int MedianRowAvx2(const float* const* rows, float* out, int xmin, int x0, int x1, int k, bool checks,
                  float* scratch);
int MedianRowAvx2(const std::uint16_t* const* rows, std::uint16_t* out, int xmin, int x0, int x1, int k,
                  std::uint16_t* scratch);
// One step of the 3 x 3 median streamed row by row, count (1 or 2) source rows at a time: sorts each
// column's three of each source row (columns x - 1, x and x + 1, the columns -1 and width being the
// columns left and right) and writes the medians of outs[t] (may be null), the output row whose
// window's last row is rows[t], from the threes of the two rows before kept in threes[0 … 5]
// (smallest, middle and largest of each, rows over [0, width)), which then take the new rows'
// threes. special[t] tells whether rows[t] holds a NaN or a zero, in which case the outputs whose
// window holds it are not the median's. The blocks are laid from the column at which threes[0]
// lies on 32 bytes: rows of threes that lie as far past 32 bytes as the output rows let those be
// written in whole vectors. The rows are at least 10 wide.
void Median3x3StreamAvx2(const float* const* rows, int count, int width, int left, int right,
                         float* const* threes, float* const* outs, bool* special);
// Copies src[0 … n) to dst and tells whether it holds a NaN or a zero of either sign.
bool CopyRowFindingNaNOrZeroAvx2(const float* src, float* dst, int n);
// Copies src[0 … n) to dst in vector loads and stores. The library's copy moves a row of this size
// with a string instruction that runs many times slower when dst lies less than a cache line past
// src modulo 4096, as a padded row copy does for some frame addresses.
void CopyRowAvx2(const std::uint16_t* src, std::uint16_t* dst, int n);
void CopyRowAvx2(const float* src, float* dst, int n);

} // namespace tyx::ir::detail
