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

namespace {

// A frame of n samples of T drawn around the table's span, with every boundary and its two
// neighbours, the type's extremes, and for floating types NaN and both infinities.
template <class T> std::vector<T> CustomFrame(const double* table, std::size_t n, std::mt19937& generator) {
    const double lowest = double(std::numeric_limits<T>::lowest()),
                 highest = double(std::numeric_limits<T>::max());
    double lo = std::max(lowest, std::min(table[0], table[256]) - 50);
    double hi = std::min(highest, std::max(table[0], table[256]) + 50);
    lo = std::isfinite(lo) ? lo : -1e6;
    hi = std::isfinite(hi) ? hi : 1e6;
    // A table outside the type's values: the frame spans the type.
    if (!(lo < hi)) {
        lo = std::max(lowest, -1e6);
        hi = std::min(highest, 1e6);
    }
    std::uniform_real_distribution<double> dist(lo, hi);
    std::vector<T> frame;
    frame.reserve(n);
    auto add = [&](double v) {
        if (std::is_integral_v<T> &&
            !(v >= double(std::numeric_limits<T>::lowest()) && v <= double(std::numeric_limits<T>::max())))
            return;
        frame.push_back(T(v));
    };
    for (int k = 0; k <= 256; ++k)
        for (double d : {-1.0, 0.0, 1.0})
            add(table[k] + d);
    add(double(std::numeric_limits<T>::lowest()));
    add(double(std::numeric_limits<T>::max()));
    if constexpr (std::is_floating_point_v<T>) {
        frame.push_back(std::numeric_limits<T>::quiet_NaN());
        frame.push_back(std::numeric_limits<T>::infinity());
        frame.push_back(-std::numeric_limits<T>::infinity());
        for (int k = 0; k <= 256; ++k) {
            frame.push_back(std::nextafter(T(table[k]), std::numeric_limits<T>::infinity()));
            frame.push_back(std::nextafter(T(table[k]), -std::numeric_limits<T>::infinity()));
        }
    }
    while (frame.size() < n)
        add(dist(generator));
    return frame;
}

template <class T>
void ExpectCustomMatchesIndexOf(CCustomRenderer& custom, EDataType type, const char* name) {
    std::mt19937 generator(7);
    // Several bands, ending in a partial one.
    std::vector<T> frame = CustomFrame<T>(custom.table(), 70001, generator);
    std::vector<std::uint8_t> out(frame.size(), 77);
    TArray<float> values;
    TArray<unsigned char> indexes;
    custom.BuildPaletteIndexes(out.data(), STypedData(frame.data(), type), std::uint32_t(frame.size()), 1,
                               values, indexes, true, 0, 0, nullptr);
    std::size_t wrong = 0, first = frame.size();
    for (std::size_t k = 0; k < frame.size(); ++k)
        if (out[k] != custom.IndexOf(double(frame[k])) && wrong++ == 0)
            first = k;
    EXPECT_EQ(wrong, 0u) << name << ": first at sample " << first << " = " << double(frame[first]);
}

} // namespace

// Every sample type takes the index the binary search over the boundaries gives, whatever the
// table: the look-up tables and the coarse index are only faster ways to it.
TEST(CustomRenderer, FastPathsGiveTheSearchIndexForEveryTableAndType) {
    struct STable {
        const char* name;
        double (*entry)(int k);
    } const tables[] = {
        {"ascending", [](int k) { return 6000.0 + 48.0 * k; }},
        {"fractional steps", [](int k) { return -3.3 + 0.37 * k; }},
        {"repeated entries", [](int k) { return 100.0 + 10.0 * double(k / 4); }},
        {"crowded at the top", [](int k) { return k < 250 ? 1000.0 + 0.001 * k : 1000.0 + 1e5 * (k - 249); }},
        {"descending", [](int k) { return 5000.0 - 10.0 * k; }},
        {"unsorted", [](int k) { return double((k * 37) % 257) * 3.0; }},
        {"all zero", [](int) { return 0.0; }},
        {"infinite ends",
         [](int k) {
             return k == 0     ? -std::numeric_limits<double>::infinity()
                    : k == 256 ? std::numeric_limits<double>::infinity()
                               : 20.0 * k;
         }},
        {"huge span", [](int k) { return -1e300 + 7.8e297 * k; }},
    };
    CCustomRenderer custom;
    for (const STable& t : tables) {
        double table[257];
        for (int k = 0; k <= 256; ++k)
            table[k] = t.entry(k);
        custom.setScale(table);
        SCOPED_TRACE(t.name);
        ExpectCustomMatchesIndexOf<std::int8_t>(custom, Int8, "Int8");
        ExpectCustomMatchesIndexOf<std::uint8_t>(custom, UInt8, "UInt8");
        ExpectCustomMatchesIndexOf<std::int16_t>(custom, Int16, "Int16");
        ExpectCustomMatchesIndexOf<std::uint16_t>(custom, UInt16, "UInt16");
        ExpectCustomMatchesIndexOf<std::int32_t>(custom, Int32, "Int32");
        ExpectCustomMatchesIndexOf<std::uint32_t>(custom, UInt32, "UInt32");
        ExpectCustomMatchesIndexOf<float>(custom, Flt32, "Flt32");
        ExpectCustomMatchesIndexOf<double>(custom, Flt64, "Flt64");
        // A second frame of the same type after the table changed takes the new table.
        ExpectCustomMatchesIndexOf<std::uint16_t>(custom, UInt16, "UInt16 again");
    }
}
