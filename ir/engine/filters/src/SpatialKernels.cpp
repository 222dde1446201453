#include "tyx/ir/SpatialKernels.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace tyx::ir {

namespace {

// A float sum stored into a 16-bit pixel: truncated toward zero to 32 bits, low 16 bits kept.
// Sums outside the 32-bit range (only from kernels that are not normalised) saturate, a NaN gives 0.
template <class Dst> inline Dst StoreSum(float sum) noexcept {
    if constexpr (std::is_same_v<Dst, float>) {
        return sum;
    } else {
        std::int32_t v = 0;
        if (sum >= 2147483648.0f)
            v = std::numeric_limits<std::int32_t>::max();
        else if (sum > -2147483648.0f)
            v = static_cast<std::int32_t>(sum);
        else if (sum <= -2147483648.0f)
            v = std::numeric_limits<std::int32_t>::min();
        return static_cast<Dst>(static_cast<std::uint32_t>(v) & 0xFFFFu);
    }
}

// The rows and columns of the nine tasks. Tasks 0 to 7 are bands of interior rows over the interior
// columns; task 8 is the ring of hy rows at the top and bottom and hx columns at either side.
struct SNineTasks {
    int width, height, hx, hy, q;

    SNineTasks(int w, int h, int kw, int kh) : width(w), height(h), hx(kw / 2), hy(kh / 2) {
        q = (height - 2 * hy) / 8;
    }
    void bandRows(int task, int& begin, int& end) const {
        begin = hy + task * q;
        end = task == 7 ? height - hy : hy + (task + 1) * q;
    }
    template <class Interior, class Border> void run(Interior&& interior, Border&& border) const {
        tbb::parallel_for(
            tbb::blocked_range<int>(0, 9, 1),
            [&](const tbb::blocked_range<int>& r) {
                for (int task = r.begin(); task != r.end(); ++task) {
                    if (task < 8) {
                        int begin = 0, end = 0;
                        bandRows(task, begin, end);
                        if (width - hx > hx) {
                            for (int y = begin; y < end; ++y)
                                interior(y, hx, width - hx);
                        }
                        continue;
                    }
                    const int top = std::min(hy, height);
                    const int bottom = std::max(height - hy, top);
                    for (int y = 0; y < top; ++y)
                        border(y, 0, width);
                    for (int y = bottom; y < height; ++y)
                        border(y, 0, width);
                    const int left = std::min(hx, width);
                    const int right = std::max(width - hx, left);
                    for (int y = top; y < bottom; ++y) {
                        border(y, 0, left);
                        border(y, right, width);
                    }
                }
            },
            tbb::auto_partitioner());
    }
};

// Pixels of one interior row are computed in blocks so that the loop over pixels is innermost
// (and vectorises) while each pixel still adds its products in kernel order.
constexpr int kBlock = 64;

template <class Src, class Dst>
void ConvolveInterior(const Src* src, Dst* dst, int width, int y, int x0, int x1, const float* kernel, int kw,
                      int kh) {
    const int hx = kw / 2;
    const int hy = kh / 2;
    float acc[kBlock];
    for (int xb = x0; xb < x1; xb += kBlock) {
        const int count = std::min(kBlock, x1 - xb);
        for (int j = 0; j < count; ++j)
            acc[j] = 0.0f;
        for (int ky = 0; ky < kh; ++ky) {
            const Src* row = src + static_cast<std::ptrdiff_t>(y - hy + ky) * width + (xb - hx);
            for (int kx = 0; kx < kw; ++kx) {
                const float w = kernel[ky * kw + kx];
                const Src* p = row + kx;
                for (int j = 0; j < count; ++j)
                    acc[j] = acc[j] + static_cast<float>(p[j]) * w;
            }
        }
        Dst* out = dst + static_cast<std::ptrdiff_t>(y) * width + xb;
        for (int j = 0; j < count; ++j)
            out[j] = StoreSum<Dst>(acc[j]);
    }
}

template <class Src, class Dst>
void ConvolveBorder(const Src* src, Dst* dst, int width, int height, int y, int x0, int x1,
                    const float* kernel, int kw, int kh) {
    const int hx = kw / 2;
    const int hy = kh / 2;
    for (int x = x0; x < x1; ++x) {
        float sum = 0.0f;
        for (int ky = 0; ky < kh; ++ky) {
            const Src* row = src + static_cast<std::ptrdiff_t>(MirrorIndex(y - hy + ky, height)) * width;
            for (int kx = 0; kx < kw; ++kx)
                sum = sum + static_cast<float>(row[MirrorIndex(x - hx + kx, width)]) * kernel[ky * kw + kx];
        }
        dst[static_cast<std::ptrdiff_t>(y) * width + x] = StoreSum<Dst>(sum);
    }
}

// The sorted window of the median: insertion keeps it in ascending order.
template <class T> struct SWindow {
    T values[kMaxKernelSize * kMaxKernelSize] = {};
    int count = 0;

    void insert(T v) noexcept {
        if (count == 0 || !(v < values[count - 1])) {
            values[count++] = v;
            return;
        }
        if (!(v > values[0])) {
            for (int i = count; i > 0; --i)
                values[i] = values[i - 1];
            values[0] = v;
            ++count;
            return;
        }
        // values[0] < v < values[count - 1]: the first element greater than v.
        int lo = 1, hi = count - 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (values[mid] > v)
                hi = mid;
            else
                lo = mid + 1;
        }
        for (int i = count; i > lo; --i)
            values[i] = values[i - 1];
        values[lo] = v;
        ++count;
    }
};

template <class Src, class Dst>
void MedianPixels(const Src* src, Dst* dst, int width, int height, int y, int x0, int x1, int kw, int kh,
                  bool mirror) {
    const int hx = kw / 2;
    const int hy = kh / 2;
    const int middle = (kw * kh) / 2;
    SWindow<Src> window{};
    for (int x = x0; x < x1; ++x) {
        window.count = 0;
        for (int ky = 0; ky < kh; ++ky) {
            const int r = mirror ? MirrorIndex(y - hy + ky, height) : y - hy + ky;
            const Src* row = src + static_cast<std::ptrdiff_t>(r) * width;
            for (int kx = 0; kx < kw; ++kx) {
                const int c = mirror ? MirrorIndex(x - hx + kx, width) : x - hx + kx;
                window.insert(row[c]);
            }
        }
        dst[static_cast<std::ptrdiff_t>(y) * width + x] = static_cast<Dst>(window.values[middle]);
    }
}

bool KernelSideValid(int side) noexcept {
    return side >= 1 && side <= kMaxKernelSize;
}

} // namespace

template <class Src, class Dst>
void Convolution(int width, int height, const Src* src, Dst* dst, const float* kernel, int kernelWidth,
                 int kernelHeight) {
    if (width <= 0 || height <= 0 || !src || !dst || !kernel || !KernelSideValid(kernelWidth) ||
        !KernelSideValid(kernelHeight))
        return;
    const SNineTasks tasks(width, height, kernelWidth, kernelHeight);
    tasks.run(
        [&](int y, int x0, int x1) {
            ConvolveInterior(src, dst, width, y, x0, x1, kernel, kernelWidth, kernelHeight);
        },
        [&](int y, int x0, int x1) {
            ConvolveBorder(src, dst, width, height, y, x0, x1, kernel, kernelWidth, kernelHeight);
        });
}

template <class Src, class Dst>
void MedianFilter(int width, int height, const Src* src, Dst* dst, int kernelWidth, int kernelHeight) {
    if (width <= 0 || height <= 0 || !src || !dst || !KernelSideValid(kernelWidth) ||
        !KernelSideValid(kernelHeight))
        return;
    const SNineTasks tasks(width, height, kernelWidth, kernelHeight);
    tasks.run(
        [&](int y, int x0, int x1) {
            MedianPixels(src, dst, width, height, y, x0, x1, kernelWidth, kernelHeight, false);
        },
        [&](int y, int x0, int x1) {
            MedianPixels(src, dst, width, height, y, x0, x1, kernelWidth, kernelHeight, true);
        });
}

template void Convolution<std::uint16_t, std::uint16_t>(int, int, const std::uint16_t*, std::uint16_t*,
                                                        const float*, int, int);
template void Convolution<float, float>(int, int, const float*, float*, const float*, int, int);
template void MedianFilter<std::uint16_t, std::uint16_t>(int, int, const std::uint16_t*, std::uint16_t*, int,
                                                         int);
template void MedianFilter<float, float>(int, int, const float*, float*, int, int);

void GaussianBlurKernel(float sigma, float* kernel, int width, int height) {
    if (!kernel || width <= 0 || height <= 0)
        return;
    const int count = width * height;
    const double g = 1.0 / (6.283185307179586 * static_cast<double>(sigma) * static_cast<double>(sigma));
    const float denominator = (sigma + sigma) * sigma;
    int index = 0;
    for (int j = -(height / 2); j < -(height / 2) + height; ++j) {
        for (int i = -(width / 2); i < -(width / 2) + width; ++i) {
            const float d = -static_cast<float>(i * i + j * j) / denominator;
            kernel[index++] = static_cast<float>(g * std::pow(2.718281828, static_cast<double>(d)));
        }
    }
    float s = 0.0f;
    for (int k = 0; k < count; ++k)
        s = s + kernel[k];
    bool usable = std::isfinite(s) && s > 0.0f;
    if (usable) {
        for (int k = 0; k < count; ++k) {
            kernel[k] = kernel[k] / s;
            usable = usable && std::isfinite(kernel[k]);
        }
    }
    if (!usable) {
        for (int k = 0; k < count; ++k)
            kernel[k] = 0.0f;
        kernel[(height / 2) * width + width / 2] = 1.0f;
    }
}

void BoxBlurKernel(float* kernel, int width, int height) {
    if (!kernel || width <= 0 || height <= 0)
        return;
    const int count = width * height;
    const float w = 1.0f / static_cast<float>(count);
    for (int k = 0; k < count; ++k)
        kernel[k] = w;
}

bool BoxBlur(STypedData& dst, const STypedData& src, std::uint32_t width, std::uint32_t height, int k) {
    if (dst.type != src.type || (src.type != UInt16 && src.type != Flt32) || !dst.data || !src.data ||
        !KernelSideValid(k) || width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return false;
    float kernel[kMaxKernelSize * kMaxKernelSize];
    BoxBlurKernel(kernel, k, k);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (src.type == UInt16)
        Convolution(w, h, src.as<const std::uint16_t>(), dst.as<std::uint16_t>(), kernel, k, k);
    else
        Convolution(w, h, src.as<const float>(), dst.as<float>(), kernel, k, k);
    return true;
}

} // namespace tyx::ir
