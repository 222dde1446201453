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
    const int evenWidth = even.width();
    for (int by = 0; by < even.height() / 2; ++by) {
        const std::uint8_t* top = rgb.constScanLine(2 * by);
        const std::uint8_t* bottom = rgb.constScanLine(std::min(2 * by + 1, h - 1));
        unsigned char* lumaTop = luma + static_cast<std::size_t>(2 * by) * evenWidth;
        unsigned char* lumaBottom = lumaTop + evenWidth;
        unsigned char* cbRow = cb + static_cast<std::size_t>(by) * halfWidth;
        unsigned char* crRow = cr + static_cast<std::size_t>(by) * halfWidth;
        for (int bx = 0; bx < halfWidth; ++bx) {
            const int left = 2 * bx;
            const int right = std::min(left + 1, w - 1);
            const std::uint8_t* p[4] = {top + 3 * left, top + 3 * right, bottom + 3 * left,
                                        bottom + 3 * right};
            int sumU = 0;
            int sumV = 0;
            for (const std::uint8_t* q : p) {
                sumU += BlueDifferenceOf(q[0], q[1], q[2]);
                sumV += RedDifferenceOf(q[0], q[1], q[2]);
            }
            lumaTop[left] = static_cast<unsigned char>(LumaOf(p[0][0], p[0][1], p[0][2]));
            lumaTop[left + 1] = static_cast<unsigned char>(LumaOf(p[1][0], p[1][1], p[1][2]));
            lumaBottom[left] = static_cast<unsigned char>(LumaOf(p[2][0], p[2][1], p[2][2]));
            lumaBottom[left + 1] = static_cast<unsigned char>(LumaOf(p[3][0], p[3][1], p[3][2]));
            cbRow[bx] = static_cast<unsigned char>(sumU >> 2);
            crRow[bx] = static_cast<unsigned char>(sumV >> 2);
        }
    }
}
