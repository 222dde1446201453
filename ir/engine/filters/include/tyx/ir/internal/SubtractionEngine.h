#pragma once
// The arithmetic of the subtraction filters: single-precision difference images of two UInt16 or
// Flt32 frames, the mean of the subtracted frame and the "Absolute" shift that moves the smallest
// difference to zero. Every pass is one ForEachChunk loop; partial results are combined in chunk
// order, so the results are the same for any number of processors. No pass allocates.
#include "tyx/TypedBuffer.h"

#include <cstdint>

namespace tyx::ir {

// out[i] = a[i] - b[i] in single precision, for A and B each uint16_t or float; two UInt16
// elements give their exact integer difference (a negative value stays negative).
template <class Out, class A, class B> void SubHelper(Out* out, const A* a, const B* b, std::uint32_t n);

// The same difference, with the mean of b formed in the same pass (as ChunkedMean would give it).
template <class Out, class A, class B>
double SubHelperWithMean(Out* out, const A* a, const B* b, std::uint32_t n);

// The difference of two typed frames by their element types; false, writing nothing, when a type
// is neither UInt16 nor Flt32 or a pointer is null.
bool SubtractFrames(float* out, const STypedData& a, const STypedData& b, std::uint32_t n);

// The mean of n elements of a UInt16 or Flt32 frame: each chunk sums in index order into a double,
// the chunk sums are added in chunk order and divided by n. 0 for no elements or another type.
double ChunkedMean(const STypedData& frame, std::uint32_t n);

enum class EShiftPrecision {
    Single, // out[i] - m in single precision
    Double, // float(double(out[i]) - double(m))
};

// Subtracts the smallest element from every element and answers it; needs n >= 8 (every chunk
// holds an element), otherwise nothing is shifted and the answer is 0.
float ShiftMinimumToZero(float* out, std::uint32_t n, EShiftPrecision precision);

} // namespace tyx::ir
