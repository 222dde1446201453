#pragma once
// The work of the spatial filters: a two-dimensional convolution with a float kernel and the
// median of a window, for UInt16 and Flt32 images, with the image mirrored at its borders (the
// edge pixel is not repeated: row -1 reads row 1). The plain loops run as nine parallel tasks: eight
// bands of interior rows, whose windows lie inside the image, and the border ring. On processors
// with AVX2, bands of rows run through vector rows instead, with the same result bytes (a NaN may
// come out as another NaN).
#include "tyx/TypedBuffer.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx::ir {

// The largest kernel side of the spatial filters; their kernels and window buffers live on the
// stack, so every size read from a setter or from XML is held within 1 to this.
inline constexpr int kMaxKernelSize = 5;

// dst(x, y) = sum over the kernel rows, then columns, of src(mirrored) × kernel, in single
// precision. A UInt16 result is the sum truncated toward zero (not rounded), low 16 bits kept.
// Instantiated for uint16_t → uint16_t and float → float. Kernel sides from 1 to kMaxKernelSize.
template <class Src, class Dst>
void Convolution(int width, int height, const Src* src, Dst* dst, const float* kernel, int kernelWidth,
                 int kernelHeight);

// dst(x, y) = the value at index (kernelWidth × kernelHeight) / 2 of the sorted window (the upper
// middle value for an even count). Same instantiations and sides as Convolution.
template <class Src, class Dst>
void MedianFilter(int width, int height, const Src* src, Dst* dst, int kernelWidth, int kernelHeight);

// width × height normalised Gaussian weights for sigma, laid out over the window that
// Convolution reads (offsets -width/2 … -width/2 + width - 1). Weights that cannot be normalised
// (a sigma of 0, a NaN or one so small that the weights underflow) give the identity kernel: 1 at
// offset (0, 0), as the Gaussian tends to for a vanishing sigma.
TYXIR_EXPORT void GaussianBlurKernel(float sigma, float* kernel, int width, int height);
// width × height weights of 1 / (width × height); nothing when width × height is not positive.
TYXIR_EXPORT void BoxBlurKernel(float* kernel, int width, int height);

// The k × k window average of src into dst (width × height elements the caller provides), both
// UInt16 or both Flt32; false, writing nothing, for other types, mixed types, null data or a k
// outside 1 to kMaxKernelSize.
TYXIR_EXPORT bool BoxBlur(STypedData& dst, const STypedData& src, std::uint32_t width, std::uint32_t height,
                          int k);

// The mirrored index of i for a side of n pixels; for sides narrower than the kernel the
// reflection repeats, so every index lands inside the image. An index within one reflection of
// the side, as every border pixel of a side wider than the kernel is, needs no division.
inline int MirrorIndex(int i, int n) noexcept {
    if (i >= 0 && i < n)
        return i;
    if (i < 0 && -i < n)
        return -i;
    if (i >= n && i <= 2 * n - 2)
        return 2 * n - 2 - i;
    if (n == 1)
        return 0;
    const int period = 2 * (n - 1);
    i %= period;
    if (i < 0)
        i += period;
    return i < n ? i : period - i;
}

} // namespace tyx::ir
