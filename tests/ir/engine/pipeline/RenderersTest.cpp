// The APE, DDE, AS and custom renderers on synthetic frames with known histograms.
#include "tyx/ir/APERenderer.h"
#include "tyx/ir/ASRenderer.h"
#include "tyx/ir/CustomRenderer.h"
#include "tyx/ir/DDERenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

// Share of pixels per quarter of the palette.
std::vector<double> Quarters(const std::vector<std::uint8_t>& idx) {
    std::vector<double> q(4, 0.0);
    for (std::uint8_t i : idx)
        q[i / 64] += 1.0 / double(idx.size());
    return q;
}

} // namespace

TEST(APERenderer, PlateauClipsAsThePlateauSays) {
    // Values 0 to 3 with counts 10, 1, 1, 1.
    std::vector<std::uint16_t> frame(10, 0);
    frame.insert(frame.end(), {1, 2, 3});
    struct {
        std::uint32_t p;
        std::uint8_t expected[4];
    } const cases[] = {
        {2, {102, 153, 204, 255}},   // clipped 2, 1, 1, 1 of 5
        {100, {196, 215, 235, 255}}, // nothing clipped: 10, 11, 12, 13 of 13
        {1, {63, 127, 191, 255}},    // every bin counts once
        {0, {0, 0, 0, 0}},           // nothing counts
    };
    CAPERenderer ape;
    ASSERT_TRUE(ape.Init());
    for (const auto& c : cases) {
        ape.setP(c.p);
        std::vector<std::uint8_t> out(frame.size());
        TArray<float> values;
        values.push_back(0);
        values.push_back(3);
        TArray<unsigned char> indexes;
        ape.BuildPaletteIndexes(out.data(), STypedData(frame.data(), UInt16), std::uint32_t(frame.size()), 1,
                                values, indexes, true, 0, 65535, nullptr);
        EXPECT_EQ(ape.histogram()[0], 10u);
        EXPECT_EQ(out[0], c.expected[0]) << "P " << c.p;
        for (int v = 1; v <= 3; ++v)
            EXPECT_EQ(out[9 + v], c.expected[v]) << "P " << c.p << " value " << v;
        ASSERT_EQ(indexes.size(), 2u);
        EXPECT_EQ(indexes[0], c.expected[0]);
        EXPECT_EQ(indexes[1], c.expected[3]);
    }
}

TEST(APERenderer, EqualisesASkewedFloatFrame) {
    // Exponentially distributed values: a linear mapping would crowd the low quarter.
    std::mt19937 rng(3);
    std::exponential_distribution<float> dist(1.0f);
    const std::uint32_t w = 128, h = 96;
    std::vector<float> frame(w * h);
    for (float& v : frame)
        v = dist(rng);
    CAPERenderer ape;
    ASSERT_TRUE(ape.Init());
    ape.setP(1u << 30);
    std::vector<std::uint8_t> out(frame.size());
    TArray<float> values;
    TArray<unsigned char> indexes;
    double scale[257];
    ape.BuildPaletteIndexes(out.data(), STypedData(frame.data(), Flt32), w, h, values, indexes, false, 0, 0,
                            scale);
    for (double share : Quarters(out))
        EXPECT_NEAR(share, 0.25, 0.02);
    EXPECT_EQ(scale[0], double(*std::min_element(frame.begin(), frame.end())));
    EXPECT_EQ(scale[256], double(*std::max_element(frame.begin(), frame.end())));
    for (int i = 1; i <= 256; ++i)
        EXPECT_LE(scale[i - 1], scale[i]);
    // The result does not depend on the tile split: same frame, same output.
    std::vector<std::uint8_t> again(frame.size());
    ape.BuildPaletteIndexes(again.data(), STypedData(frame.data(), Flt32), w, h, values, indexes, false, 0, 0,
                            nullptr);
    EXPECT_EQ(out, again);
}

TEST(APERenderer, FlatRangesAndNaNStayDefined) {
    CAPERenderer ape;
    ASSERT_TRUE(ape.Init());
    std::vector<double> frame = {5, 5, std::numeric_limits<double>::quiet_NaN(), 5};
    std::vector<std::uint8_t> out(4, 99);
    TArray<float> values;
    TArray<unsigned char> indexes;
    ape.BuildPaletteIndexes(out.data(), STypedData(frame.data(), Flt64), 4, 1, values, indexes, true, 5, 5,
                            nullptr);
    for (std::uint8_t i : out)
        EXPECT_EQ(i, out[0]);
    std::uint64_t big[2] = {1, 2};
    std::uint8_t keep[2] = {7, 7};
    ape.BuildPaletteIndexes(keep, STypedData(big, UInt64), 2, 1, values, indexes, false, 0, 0, nullptr);
    EXPECT_EQ(keep[0], 7);
}

TEST(DDERenderer, EqualisedBaseAndAmplifiedDetail) {
    const std::uint32_t w = 64, h = 64;
    // A smooth skewed base (squares of a ramp) with a fine checkerboard of +-10 counts on top.
    std::vector<std::uint16_t> frame(w * h);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const double t = double(y * w + x) / double(w * h);
            frame[y * w + x] = std::uint16_t(1000 + 2000 * t * t + (((x + y) & 1) ? 10 : -10));
        }
    TArray<float> values;
    TArray<unsigned char> indexes;
    auto render = [&](std::uint8_t s) {
        CDDERenderer dde;
        EXPECT_TRUE(dde.Init());
        dde.setP(1u << 30);
        dde.setS(s);
        std::vector<std::uint8_t> out(frame.size());
        dde.BuildPaletteIndexes(out.data(), STypedData(frame.data(), UInt16), w, h, values, indexes, true,
                                990, 3010, nullptr, unitCounts);
        return out;
    };
    // Without detail gain the image is the equalised base: spread evenly over the palette.
    const auto flat = render(0);
    for (double share : Quarters(flat))
        EXPECT_NEAR(share, 0.25, 0.03);
    // With gain the checkerboard shows: 20 counts are 2.5 steps of the linear range, times S.
    const auto detailed = render(5);
    double contrast0 = 0, contrast5 = 0;
    for (std::uint32_t k = 1; k < w * h / 2; ++k) {
        contrast0 += std::abs(int(flat[k]) - int(flat[k - 1]));
        contrast5 += std::abs(int(detailed[k]) - int(detailed[k - 1]));
    }
    EXPECT_GT(contrast5, contrast0 + 5.0 * (w * h / 2));
}

TEST(DDERenderer, SettersAndDefaults) {
    CDDERenderer dde;
    EXPECT_EQ(dde.getP(), 2u);
    EXPECT_EQ(dde.getS(), 5);
    dde.setS(8);
    EXPECT_EQ(dde.getS(), 5);
    dde.setS(7);
    EXPECT_EQ(dde.getS(), 7);
}

TEST(ASRenderer, LinearIgnoreCountsAndFlatRange) {
    CASRenderer as;
    ASSERT_TRUE(as.Init(-3, 1));
    EXPECT_EQ(as.ignoreMax(), 0);
    EXPECT_EQ(as.ignoreMin(), 1);
    std::vector<std::int32_t> frame = {0, 10, 20, 30, 1000};
    std::vector<std::uint8_t> out(frame.size());
    TArray<float> values;
    TArray<unsigned char> indexes;
    double scale[257];
    as.setIgnoreMin(0);
    as.BuildPaletteIndexes(out.data(), STypedData(frame.data(), Int32), 5, 1, values, indexes, true, 0, 40,
                           scale);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 63, 127, 191, 255}));
    EXPECT_DOUBLE_EQ(scale[128], 20.0);
    // Ignoring one pixel at each end of the frame's own range: 10 to 30.
    as.setIgnoreMin(1);
    as.setIgnoreMax(1);
    as.BuildPaletteIndexes(out.data(), STypedData(frame.data(), Int32), 5, 1, values, indexes, false, 0, 0,
                           nullptr);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 0, 127, 255, 255}));
    // A range of zero width gives index 0 rather than a division by zero.
    as.BuildPaletteIndexes(out.data(), STypedData(frame.data(), Int32), 5, 1, values, indexes, true, 20, 20,
                           nullptr);
    EXPECT_EQ(out, (std::vector<std::uint8_t>(5, 0)));
}

TEST(CustomRenderer, TableLookUp) {
    double table[257];
    for (int k = 0; k <= 256; ++k)
        table[k] = 10.0 * k;
    CCustomRenderer custom;
    custom.setScale(table);
    std::vector<double> frame = {-1, 0, 5, 10, 2555, 2560, 9999, std::numeric_limits<double>::quiet_NaN()};
    std::vector<std::uint8_t> out(frame.size());
    TArray<float> values;
    values.push_back(15);
    TArray<unsigned char> indexes;
    double scale[257] = {};
    custom.BuildPaletteIndexes(out.data(), STypedData(frame.data(), Flt64), std::uint32_t(frame.size()), 1,
                               values, indexes, true, 0, 0, scale);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 0, 0, 1, 255, 255, 255, 0}));
    EXPECT_EQ(indexes[0], 1);
    EXPECT_EQ(scale[256], 2560.0);
}
