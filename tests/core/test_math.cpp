/*
 * Checks tyx::CMath::ConvertTemperature, which converts an array of values in place between four
 * temperature scales. Results are compared bit for bit with a plain scalar formula, over run
 * lengths and inputs chosen to reach edge cases, and then with a few known points. Further tests
 * cover scale values outside 0 to 3, the limit set by the count, and float input. Since the call
 * overwrites its input, expected values come from a separate copy or are computed beforehand.
 */
#include "tyx/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using tyx::ETempType;

// The conversion written out plainly, one value at a time, in the order the results must round.
double reference(double x, int from, int to) {
    // Packs both scales into one index: from 1 to 2 gives 1 * 4 + 2 = 6, the (x + 459.67) / 1.8
    // case. Equal scales give 0, 5, 10 or 15 and fall to the default, which returns x unchanged.
    // Regrouping a formula, or multiplying by a reciprocal instead of dividing, can change the
    // last bit and break the exact comparison.
    switch (from * 4 + to) {
    case 0 * 4 + 1:
        return x * 1.8 + 32;
    case 0 * 4 + 2:
        return x + 273.15;
    case 0 * 4 + 3:
        return (x + 273.15) * 1.8;
    case 1 * 4 + 0:
        return (x - 32) / 1.8;
    case 1 * 4 + 2:
        return (x + 459.67) / 1.8;
    case 1 * 4 + 3:
        return x + 459.67;
    case 2 * 4 + 0:
        return x - 273.15;
    case 2 * 4 + 1:
        return x * 1.8 - 459.67;
    case 2 * 4 + 3:
        return x * 1.8;
    case 3 * 4 + 0:
        return x / 1.8 - 273.15;
    case 3 * 4 + 1:
        return x - 459.67;
    case 3 * 4 + 2:
        return x / 1.8;
    default:
        return x;
    }
}

std::vector<double> sampleValues(size_t n) {
    // Signed zeros, a subnormal, a very large value, infinities and NaN come first, so even short
    // runs contain some of them. From index 12 on, values climb in steps of 0.731: index 12 gives
    // -291.228 and index 1000 gives 431.
    const double special[] = {0.0,
                              -0.0,
                              100.0,
                              -273.15,
                              1e-310,
                              1e300,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              36.6,
                              0.1,
                              459.67};
    std::vector<double> v;
    for (size_t i = 0; i < n; ++i)
        v.push_back(i < std::size(special) ? special[i] : -300.0 + 0.731 * static_cast<double>(i));
    return v;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    // Comparing bytes lets a NaN match an identical NaN and tells -0.0 from 0.0, neither of which
    // == would do. The empty check comes first because data() of an empty vector may be null,
    // which memcmp must not be given.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Every ordered pair of scales over runs that end on every remainder of a group of four.
TEST(ConvertTemperature, MatchesTheScalarFormulaBitForBit) {
    for (size_t count : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 13u, 1001u}) {
        for (int from = 0; from < 4; ++from) {
            for (int to = 0; to < 4; ++to) {
                std::vector<double> values = sampleValues(count);
                // Filled before the conversion, which overwrites values.
                std::vector<double> want;
                for (double x : values)
                    want.push_back(reference(x, from, to));
                tyx::CMath::ConvertTemperature(values.data(), static_cast<std::uint32_t>(count),
                                               static_cast<ETempType>(from), static_cast<ETempType>(to));
                EXPECT_TRUE(sameBits(values, want)) << "count " << count << ", " << from << " -> " << to;
            }
        }
    }
}

TEST(ConvertTemperature, KnownPoints) {
    // These expectations do not come from reference(), so a mistake shared by it and the library
    // would still show. For example, 100 * 1.8 + 32 is 212.
    struct {
        double x;
        ETempType from, to;
        double want;
    } const cases[] = {
        {100, tyx::eTempCelsius, tyx::eTempFahrenheit, 212},
        {100, tyx::eTempCelsius, tyx::eTempKelvin, 373.15},
        {100, tyx::eTempCelsius, tyx::eTempRankine, 671.67},
        {0, tyx::eTempKelvin, tyx::eTempCelsius, -273.15},
        {0, tyx::eTempKelvin, tyx::eTempFahrenheit, -459.67},
        {212, tyx::eTempFahrenheit, tyx::eTempCelsius, 100},
        {671.67, tyx::eTempRankine, tyx::eTempKelvin, 373.15},
        {32, tyx::eTempFahrenheit, tyx::eTempRankine, 491.67},
    };
    for (const auto& c : cases) {
        double v = c.x;
        tyx::CMath::ConvertTemperature(&v, 1, c.from, c.to);
        // A tolerance is needed because decimals such as 373.15 have no exact binary form.
        EXPECT_NEAR(v, c.want, 1e-9) << c.x << ": " << c.from << " -> " << c.to;
    }
}

TEST(ConvertTemperature, LeavesValuesAloneForEqualOrUnknownScales) {
    const std::vector<double> original = sampleValues(11);
    struct {
        // Each scale has to be checked on its own. In the packed index of reference(), {0, 4}
        // gives 4 and {2, -1} gives 7, which are the indexes of the valid pairs 1 to 0 and 1 to 3.
        int from, to;
    } const cases[] = {{0, 0}, {1, 1}, {2, 2},  {3, 3},   {-1, 0},
                       {4, 0}, {0, 4}, {2, -1}, {100, 1}, {0, 0x7fffffff}};
    for (const auto& c : cases) {
        std::vector<double> values = original;
        tyx::CMath::ConvertTemperature(values.data(), static_cast<std::uint32_t>(values.size()),
                                       static_cast<ETempType>(c.from), static_cast<ETempType>(c.to));
        EXPECT_TRUE(sameBits(values, original)) << c.from << " -> " << c.to;
    }
}

TEST(ConvertTemperature, CountBoundsTheRun) {
    double values[6] = {0, 10, 20, 30, 40, 50};
    tyx::CMath::ConvertTemperature(values, 0, tyx::eTempCelsius, tyx::eTempKelvin);
    EXPECT_EQ(values[0], 0.0);
    // Five of the six values are converted, one full group of four and one more, so writing a
    // whole second group would damage values[5].
    tyx::CMath::ConvertTemperature(values, 5, tyx::eTempCelsius, tyx::eTempKelvin);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(values[i], 10.0 * i + 273.15) << i;
    EXPECT_EQ(values[5], 50.0) << "the value behind the run stays";
    // With a count of 0 the pointer may be null. The cast is needed because a bare nullptr does
    // not say whether double or float is meant.
    tyx::CMath::ConvertTemperature(static_cast<double*>(nullptr), 0, tyx::eTempCelsius, tyx::eTempKelvin);
}

TEST(ConvertTemperature, SinglePrecisionRunsTheSameFormula) {
    float values[5] = {100, 0, -40, 37, 1};
    tyx::CMath::ConvertTemperature(values, 5, tyx::eTempCelsius, tyx::eTempFahrenheit);
    // A second copy of the input, as values now holds the results. The f suffixes below keep the
    // expected formula in float; double constants could round differently.
    const float in[5] = {100, 0, -40, 37, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(values[i], in[i] * 1.8f + 32.0f) << i;
}

TEST(ConvertTemperature, ScaleValuesAreThirtyTwoBit) {
    // Checked at compile time. The loops above cast plain integers to ETempType and rely on this
    // numbering.
    static_assert(sizeof(ETempType) == 4);
    static_assert(tyx::eTempCelsius == 0 && tyx::eTempFahrenheit == 1 && tyx::eTempKelvin == 2 &&
                  tyx::eTempRankine == 3);
}

} // namespace
