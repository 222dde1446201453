// The BGR rows of the AVI writer: the portable loop, and the choice of the vector loop where the
// processor has AVX2.
#include "tyxir/export/internal/BgrRows.h"

#include "BgrRowsAvx2.h"

#include "tyx/CpuFeatures.h"

#include <bit>
#include <cstring>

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
