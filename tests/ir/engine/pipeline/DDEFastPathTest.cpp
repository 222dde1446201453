// The equalising renderers' fast paths against the plain rules on the same input: the DDE base
// layer, whose rows and columns go two pixels at a time inside the frame and one at a time at its
// borders, against the pixel-by-pixel box mean; the palette index rounding against std::round
// with the clamp; and the scale collected in parts against one walk over the index image.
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
std::vector<double> PlainBaseLayer(const std::vector<float>& frame, std::uint32_t w, std::uint32_t h,
                                   double lo) {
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
                         ::testing::Values(SShape{1, 1}, SShape{2, 3}, SShape{4, 4}, SShape{5, 5},
                                           SShape{6, 2}, SShape{7, 9}, SShape{8, 11}, SShape{33, 17}));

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

// One walk over the whole index image.
void PlainScale(double* scale, const std::vector<std::uint8_t>& image, const std::vector<double>& values,
                double lowEnd, double highEnd) {
    bool filled[257] = {};
    for (int j = 0; j < 256; ++j)
        scale[j] = lowEnd;
    scale[256] = highEnd;
    for (std::size_t k = 0; k < image.size(); ++k) {
        const int e = image[k] + 1;
        if (values[k] > scale[e])
            scale[e] = values[k];
        filled[e] = true;
    }
    scale[0] = lowEnd;
    scale[256] = highEnd;
    for (int j = 1; j < 256; ++j)
        if (!filled[j])
            scale[j] = scale[j - 1];
}

struct SScaleCase {
    const char* name;
    std::size_t pixels;
    double lowEnd, highEnd;
    bool zeroTop; // the largest values are zeros of either sign
};

TEST(EqualisedScale, PartsMergeToTheEntriesOfOneWalk) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const SScaleCase cases[] = {
        {"empty", 0, 0.0, 10.0, false},
        {"fewer pixels than parts", 5, 0.0, 10.0, false},
        {"uneven parts", 1000 + 7, -1.0, 5.0, false},
        {"zeros on top", 1000 + 7, -10.0, 5.0, true},
        {"negative zero low end", 4096, -0.0, 1.0, false},
        {"NaN low end", 333, nan, 1.0, false},
    };
    for (const SScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Few indexes, so that every entry sees many values: equal maxima of either sign of zero
        // in different parts, NaN values and values below the low end.
        std::vector<std::uint8_t> image(c.pixels);
        std::vector<double> values(c.pixels);
        for (std::size_t k = 0; k < c.pixels; ++k) {
            image[k] = std::uint8_t((k * 7) % 5 == 0 ? 255 : (k * 13) % 4);
            switch (k % 6) {
            case 0:
                values[k] = (k / 97) % 2 ? 0.0 : -0.0;
                break;
            case 1:
                values[k] = nan;
                break;
            case 2:
                values[k] = -3.0;
                break;
            default:
                values[k] = double((k * 31) % 17) / (c.zeroTop ? -4.0 : 4.0);
                break;
            }
        }
        double fast[257], plain[257];
        detail::CollectScale(fast, image.data(), image.size(), c.lowEnd, c.highEnd,
                             [&](std::size_t k) { return values[k]; });
        PlainScale(plain, image, values, c.lowEnd, c.highEnd);
        for (int j = 0; j < 257; ++j)
            EXPECT_EQ(std::memcmp(&fast[j], &plain[j], sizeof(double)), 0)
                << "entry " << j << ": " << fast[j] << " against " << plain[j];
    }
}

} // namespace
