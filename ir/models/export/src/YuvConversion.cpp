// RGB to I420, row pairs in parallel, each row by the loop of YuvRows.h for the processor.
// oneTBB's headers come before any of Qt's, whose "emit" keyword macro would replace a name
// oneTBB declares.
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "tyxir/export/internal/YuvConversion.h"

#include "YuvRows.h"
#include "tyx/CpuFeatures.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

QSize EncoderFrameSize(QSize picture) {
    return {(std::max(picture.width(), 0) + 1) / 2 * 2, (std::max(picture.height(), 0) + 1) / 2 * 2};
}

namespace {

using tyx::ir::yuv::ConvertRow;

// The row loop for this processor.
void ConvertRowHere(const std::uint8_t* rgb, int w, std::uint8_t* scratch, unsigned char* luma,
                    std::uint8_t* u, std::uint8_t* v) {
    static const bool avx2 = tyx::HasAvx2();
    if (avx2)
        tyx::ir::yuv::ConvertRowAvx2(rgb, w, scratch, luma, u, v);
    else
        ConvertRow(rgb, w, scratch, luma, u, v);
}

// Means of the 2×2 blocks of two rows of per-pixel values, halfWidth of them; the rows hold an
// even count (the padding column repeats the last pixel).
void BlockMeans(const std::uint8_t* top, const std::uint8_t* bottom, int halfWidth, unsigned char* out) {
    for (int bx = 0; bx < halfWidth; ++bx) {
        const int sum = top[2 * bx] + top[2 * bx + 1] + bottom[2 * bx] + bottom[2 * bx + 1];
        out[bx] = static_cast<unsigned char>(sum >> 2);
    }
}

// Row pairs per task: enough work to cover a task's start.
constexpr int kRowPairsPerTask = 16;

} // namespace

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
    const int evenWidth = even.width();
    unsigned char* luma = out.data();
    unsigned char* cb = luma + lumaSize;
    unsigned char* cr = cb + lumaSize / 4;
    // Each 2×2 block of the even frame takes its pixels with the coordinates clamped to the
    // picture: a padding column or row repeats the last one, and a block of two (or one) distinct
    // pixels averages to the mean of those, as (a + a + b + b) >> 2 equals (a + b) >> 1. Every
    // output byte depends on its own pixels alone, so the row pairs are converted in parallel.
    const int pairs = even.height() / 2;
    tbb::parallel_for(
        tbb::blocked_range<int>(0, pairs, kRowPairsPerTask), [&](const tbb::blocked_range<int>& r) {
            std::vector<std::uint8_t> differences(4 * static_cast<std::size_t>(evenWidth) +
                                                  3 * std::size_t(w));
            std::uint8_t* uTop = differences.data();
            std::uint8_t* vTop = uTop + evenWidth;
            std::uint8_t* uBottom = vTop + evenWidth;
            std::uint8_t* vBottom = uBottom + evenWidth;
            std::uint8_t* planes = vBottom + evenWidth;
            for (int by = r.begin(); by < r.end(); ++by) {
                unsigned char* lumaTop = luma + static_cast<std::size_t>(2 * by) * evenWidth;
                unsigned char* lumaBottom = lumaTop + evenWidth;
                ConvertRowHere(rgb.constScanLine(2 * by), w, planes, lumaTop, uTop, vTop);
                if (2 * by + 1 < h) {
                    ConvertRowHere(rgb.constScanLine(2 * by + 1), w, planes, lumaBottom, uBottom, vBottom);
                } else {
                    std::copy(lumaTop, lumaTop + w, lumaBottom);
                    std::copy(uTop, uTop + 2 * evenWidth, uBottom);
                }
                if (w < evenWidth)
                    for (std::uint8_t* row : {lumaTop, lumaBottom, uTop, vTop, uBottom, vBottom})
                        row[w] = row[w - 1];
                BlockMeans(uTop, uBottom, halfWidth, cb + static_cast<std::size_t>(by) * halfWidth);
                BlockMeans(vTop, vBottom, halfWidth, cr + static_cast<std::size_t>(by) * halfWidth);
            }
        });
}
