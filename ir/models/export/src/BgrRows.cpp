// The BGR rows of the AVI writer: the portable loop, and the choice of the vector loop where the
// processor has AVX2.
#include "tyxir/export/internal/BgrRows.h"

#include "BgrRowsAvx2.h"

#include "tyx/CpuFeatures.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Bands of about this many bytes are converted as one task: large enough that a task costs far
// more than handing it out, small enough that a frame of a megabyte spreads over several threads
// and its rows land in the caches of the thread that converts them.
constexpr std::size_t kBandBytes = 65536;

} // namespace

// Four pixels are three 32-bit words (of the hosts' little-endian order) whose bytes are moved in
// registers, which a byte loop with a stride of three is not turned into.
static_assert(std::endian::native == std::endian::little);
void RgbRowToBgrPortable(const std::uint8_t* src, std::uint8_t* dst, int w) {
    int x = 0;
    for (; x + 4 <= w; x += 4, src += 12, dst += 12) {
        std::uint32_t in[3];
        std::memcpy(in, src, sizeof in);
        const std::uint32_t w0 = in[0];
        const std::uint32_t w1 = in[1];
        const std::uint32_t w2 = in[2];
        // bytes in:  r0 g0 b0 r1 | g1 b1 r2 g2 | b2 r3 g3 b3
        // bytes out: b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3
        std::uint32_t out[3];
        out[0] = (((w0 >> 16) & 0xffu) | (w0 & 0xff00u) | ((w0 & 0xffu) << 16) | ((w1 & 0xff00u) << 16));
        out[1] = ((w1 & 0xffu) | ((w0 >> 24) << 8) | ((w2 & 0xffu) << 16) | (w1 & 0xff000000u));
        out[2] = (((w1 >> 16) & 0xffu) | ((w2 >> 24) << 8) | (w2 & 0xff0000u) | (((w2 >> 8) & 0xffu) << 24));
        std::memcpy(dst, out, sizeof out);
    }
    for (; x < w; ++x, src += 3, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

void RgbRowToBgr(const std::uint8_t* src, std::uint8_t* dst, int width) {
    static const bool vector = tyx::HasAvx2();
    int done = 0;
    if (vector)
        done = RgbRowToBgrAvx2(src, dst, width);
    RgbRowToBgrPortable(src + 3 * done, dst + 3 * done, width - done);
}

void RgbPictureToBgrRows(const std::uint8_t* picture, std::ptrdiff_t stride, int width, int height,
                         std::uint8_t* dst, std::size_t rowSize, int first, int last) {
    for (int y = first; y < last; ++y)
        RgbRowToBgr(picture + static_cast<std::ptrdiff_t>(height - 1 - y) * stride,
                    dst + static_cast<std::size_t>(y) * rowSize, width);
}

int BgrBandRows(std::size_t rowSize) {
    return static_cast<int>(std::max<std::size_t>(1, kBandBytes / std::max<std::size_t>(rowSize, 1)));
}

void RgbPictureToBgrFrame(const std::uint8_t* picture, std::ptrdiff_t stride, int width, int height,
                          std::uint8_t* dst, std::size_t rowSize) {
    auto rows = [&](int first, int last) {
        RgbPictureToBgrRows(picture, stride, width, height, dst, rowSize, first, last);
    };
    const int band = BgrBandRows(rowSize);
    // The conversion is a pass over the frame beside the write that follows it; spread over
    // threads it costs a fraction of that write.
    if (height <= band) {
        rows(0, height);
        return;
    }
    tbb::parallel_for(tbb::blocked_range<int>(0, height, band),
                      [&](const tbb::blocked_range<int>& r) { rows(r.begin(), r.end()); });
}
