// RGB to I420 in fixed point with 13 fraction bits (BT.601 studio range). The sums are clamped at
// the top only: no colour can drive them below the range.
#include "tyxir/export/internal/YuvConversion.h"

#include <QImage>

#include <algorithm>
#include <cstdint>

namespace {

inline int LumaOf(int r, int g, int b) {
    const int s = 2104 * r + 4130 * g + 802 * b;
    return s >= 1789952 ? 235 : (s + 135168) >> 13;
}
inline int BlueDifferenceOf(int r, int g, int b) {
    const int s = -1214 * r - 2384 * g + 3598 * b + 1052672;
    return s >= 1966080 ? 240 : s >> 13;
}
inline int RedDifferenceOf(int r, int g, int b) {
    const int s = 3598 * r - 3013 * g - 585 * b + 1052672;
    return s >= 1966080 ? 240 : s >> 13;
}

} // namespace

QSize EncoderFrameSize(QSize picture) {
    return {(std::max(picture.width(), 0) + 1) / 2 * 2, (std::max(picture.height(), 0) + 1) / 2 * 2};
}

void RGBToYUV420p(const QImage& picture, tyx::TArray<unsigned char>& out) {
    const QImage rgb =
        picture.format() == QImage::Format_RGB888 ? picture : picture.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width();
    const int h = rgb.height();
    const QSize even = EncoderFrameSize(rgb.size());
    const std::size_t lumaSize =
        static_cast<std::size_t>(even.width()) * static_cast<std::size_t>(even.height());
    out.resize(lumaSize * 3 / 2);
    if (lumaSize == 0)
        return;
    const int halfWidth = even.width() / 2;
    unsigned char* luma = out.data();
    unsigned char* cb = luma + lumaSize;
    unsigned char* cr = cb + lumaSize / 4;
    // Each 2×2 block of the even frame reads its pixels with the coordinates clamped to the
    // picture: a padding column or row repeats the last one, and a block of two (or one) distinct
    // pixels averages to the mean of those, as (a + a + b + b) >> 2 equals (a + b) >> 1.
    for (int by = 0; by < even.height() / 2; ++by) {
        const int rows[2] = {2 * by, std::min(2 * by + 1, h - 1)};
        for (int bx = 0; bx < halfWidth; ++bx) {
            const int cols[2] = {2 * bx, std::min(2 * bx + 1, w - 1)};
            int sumU = 0;
            int sumV = 0;
            for (int j = 0; j < 2; ++j) {
                const std::uint8_t* line = rgb.constScanLine(rows[j]);
                unsigned char* lumaRow = luma + static_cast<std::size_t>(2 * by + j) * even.width();
                for (int i = 0; i < 2; ++i) {
                    const std::uint8_t* p = line + 3 * cols[i];
                    lumaRow[2 * bx + i] = static_cast<unsigned char>(LumaOf(p[0], p[1], p[2]));
                    sumU += BlueDifferenceOf(p[0], p[1], p[2]);
                    sumV += RedDifferenceOf(p[0], p[1], p[2]);
                }
            }
            const std::size_t chroma = static_cast<std::size_t>(by) * halfWidth + bx;
            cb[chroma] = static_cast<unsigned char>(sumU >> 2);
            cr[chroma] = static_cast<unsigned char>(sumV >> 2);
        }
    }
}
