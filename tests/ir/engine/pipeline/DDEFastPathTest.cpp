// The DDE renderer's fast paths against the plain rules on the same input: the base layer, whose
// rows and columns go two pixels at a time inside the frame and one at a time at its borders,
// against the pixel-by-pixel box mean; and the palette index rounding against std::round with
// the clamp.
#include "Equalisation.h"
#include "tyx/ir/DDERenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The box mean one pixel at a time: row means of the samples (NaN as the low end), then column
// means of those, each sum from the lowest coordinate up.
std::vector<double> PlainBaseLayer(const std::vector<float>& frame, std::uint32_t w, std::uint32_t h, double lo) {
    const std::uint32_t r = CDDERenderer::kBaseRadius;
    auto sample = [&](std::size_t k) { return std::isnan(frame[k]) ? lo : double(frame[k]); };
    std::vector<double> rows(frame.size()), base(frame.size());
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t x0 = x >= r ? x - r : 0, x1 = std::min(w - 1, x + r);
            double s = 0;
            for (std::uint32_t i = x0; i <= x1; ++i)
                s += sample(std::size_t(y) * w + i);
            rows[std::size_t(y) * w + x] = s / double(x1 - x0 + 1);
        }
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t y0 = y >= r ? y - r : 0, y1 = std::min(h - 1, y + r);
            double s = 0;
            for (std::uint32_t j = y0; j <= y1; ++j)
                s += rows[std::size_t(j) * w + x];
            base[std::size_t(y) * w + x] = s / double(y1 - y0 + 1);
        }
    return base;
}

struct SShape {
    std::uint32_t width, height;
};

class DDEBaseLayer : public ::testing::TestWithParam<SShape> {};

TEST_P(DDEBaseLayer, MatchesThePixelByPixelMeanBitForBit) {
    const auto [w, h] = GetParam();
    // Uneven values, so that the order of the additions shows in the last bits, plus a NaN and
    // negative zeros.
    std::vector<float> frame(std::size_t(w) * h);
    for (std::size_t k = 0; k < frame.size(); ++k)
        frame[k] = float(20.0 + 0.1 * double(k % 7) + 1.0 / 3.0 * double(k % 5) - 0.01 * double(k));
    frame[frame.size() / 2] = kNaN;
    frame[0] = -0.0f;
    CDDERenderer dde;
    ASSERT_TRUE(dde.Init());
    std::vector<std::uint8_t> out(frame.size());
    TArray<float> values;
    TArray<unsigned char> indexes;
    const double lo = -5.0, hi = 40.0;
    dde.BuildPaletteIndexes(out.data(), STypedData(frame.data(), Flt32), w, h, values, indexes, true, lo, hi,
                            nullptr, unitCounts);
    const std::vector<double> plain = PlainBaseLayer(frame, w, h, lo);
    ASSERT_EQ(dde.baseLayer().size(), plain.size());
    for (std::size_t k = 0; k < plain.size(); ++k)
        EXPECT_EQ(std::memcmp(&dde.baseLayer()[k], &plain[k], sizeof(double)), 0)
            << "pixel " << k << ": " << dde.baseLayer()[k] << " against " << plain[k];
}

// Narrower and wider than the window, odd and even widths, frames shorter than the window.
INSTANTIATE_TEST_SUITE_P(Shapes, DDEBaseLayer,
                         ::testing::Values(SShape{1, 1}, SShape{2, 3}, SShape{4, 4}, SShape{5, 5}, SShape{6, 2},
                                           SShape{7, 9}, SShape{8, 11}, SShape{33, 17}));

std::uint8_t PlainIndex(double x) {
    const double index = std::round(x);
    return std::uint8_t(std::isnan(index) ? 0.0 : std::clamp(index, 0.0, 255.0));
}

TEST(DDEIndexRounding, MatchesRoundAndClamp) {
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[] = {std::numeric_limits<double>::quiet_NaN(),
                            -inf,
                            -1e300,
                            -1.5,
                            -0.5,
                            std::nextafter(-0.5, 0.0),
                            -0.0,
                            0.0,
                            std::numeric_limits<double>::denorm_min(),
                            std::nextafter(0.5, 0.0),
                            0.5,
                            1.5,
                            2.5,
                            std::nextafter(254.5, 0.0),
                            254.5,
                            std::nextafter(255.0, 0.0),
                            255.0,
                            255.5,
                            1e300,
                            inf};
    for (double x : cases)
        EXPECT_EQ(detail::RoundToIndex(x), PlainIndex(x)) << x;
    // Every half step from below the palette to above it, and the doubles next to each.
    for (int i = -8; i <= 2 * 258; ++i) {
        const double x = double(i) / 2.0;
        for (double v : {std::nextafter(x, -inf), x, std::nextafter(x, inf), x + 0.25})
            EXPECT_EQ(detail::RoundToIndex(v), PlainIndex(v)) << v;
    }
}

} // namespace
