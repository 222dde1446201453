// The point filters' formulas, their single-value mappings and settings.
#include "tyx/ir/PointFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace tyx;
using namespace tyx::ir;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Equal values, NaN equal to NaN.
::testing::AssertionResult SameFloat(float expected, float actual) {
    if ((std::isnan(expected) && std::isnan(actual)) || expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
}

IImageFilterPtr MakeFilter(const char* name, float parameter) {
    IImageFilterPtr filter = CreateImageFilterByName(name);
    if (auto gain = TSharedPtr<CGainImageFilter>(filter))
        gain->setGain(parameter);
    if (auto offset = TSharedPtr<COffsetImageFilter>(filter))
        offset->setOffset(parameter);
    if (auto power = TSharedPtr<CPowerImageFilter>(filter))
        power->setExponent(static_cast<int>(parameter));
    return filter;
}

float ProcessOne(IImageFilter& filter, float value) {
    const STypedData out = filter.Process(STypedData(&value, Flt32), 1, 1, {});
    EXPECT_EQ(out.type, Flt32);
    return *out.as<float>();
}

} // namespace

TEST(PointFilters, FormulaTable) {
    struct SCase {
        const char* filter;
        float parameter;
        float x;
        float process;  // Process of a Flt32 pixel and ProcessSingle
        float reversed; // ReverseSingle(process)
    };
    const SCase cases[] = {
        {"Gain", 2.5f, 4.0f, 10.0f, 4.0f},        {"Gain", 2.5f, -1.0f, -2.5f, -1.0f},
        {"Gain", 2.5f, kNaN, kNaN, kNaN},         {"Gain", 0.0f, 3.0f, 0.0f, kNaN}, // 0 / 0
        {"Offset", -1.5f, 0.0f, -1.5f, 0.0f},     {"Offset", -1.5f, -1.0f, -2.5f, -1.0f},
        {"Offset", 2.0f, kNaN, kNaN, kNaN},       {"Absolute Value", 0, -1.0f, 1.0f, 1.0f},
        {"Absolute Value", 0, -0.0f, 0.0f, 0.0f}, {"Absolute Value", 0, kNaN, kNaN, kNaN},
        {"Natural Log", 0, 0.0f, -kInf, 0.0f},    {"Natural Log", 0, -1.0f, kNaN, kNaN},
        {"Natural Log", 0, 1.0f, 0.0f, 1.0f},     {"Natural Log", 0, kNaN, kNaN, kNaN},
        {"Power", 2, -3.0f, 9.0f, 3.0f},          {"Power", 3, -2.0f, -8.0f, kNaN},
        {"Power", -1, 4.0f, 0.25f, 4.0f},         {"Power", -1, 0.0f, kInf, 0.0f},
        {"Power", 2, kNaN, kNaN, kNaN},           {"Square Root", 0, 16.0f, 4.0f, 16.0f},
        {"Square Root", 0, -4.0f, kNaN, kNaN},    {"Square Root", 0, 0.0f, 0.0f, 0.0f},
        {"Exponential", 0, 0.0f, 1.0f, 0.0f},     {"Exponential", 0, 100.0f, kInf, kInf},
        {"Exponential", 0, kNaN, kNaN, kNaN},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " " + std::to_string(c.parameter) + " x=" + std::to_string(c.x));
        IImageFilterPtr filter = MakeFilter(c.filter, c.parameter);
        EXPECT_TRUE(SameFloat(c.process, ProcessOne(*filter, c.x)));
        EXPECT_TRUE(SameFloat(c.process, filter->ProcessSingle(c.x)));
        EXPECT_TRUE(SameFloat(c.reversed, filter->ReverseSingle(filter->ProcessSingle(c.x))));
        EXPECT_EQ(filter->status(), 0);
    }
}

TEST(PointFilters, UInt16FramesBecomeFlt32ComputedInDoubleWhereSaid) {
    struct SCase {
        const char* filter;
        float parameter;
        std::uint16_t v;
        float expected;
    };
    const SCase cases[] = {
        {"Gain", 0.5f, 65535, 32767.5f},
        {"Offset", -70000.0f, 65535, -4465.0f},
        {"Absolute Value", 0, 40000, 40000.0f},
        {"Natural Log", 0, 0, -kInf},
        {"Natural Log", 0, 1000, static_cast<float>(std::log(1000.0))},
        {"Power", 2, 65535, static_cast<float>(65535.0 * 65535.0)},
        {"Power", -2, 0, kInf},
        {"Square Root", 0, 2, static_cast<float>(std::sqrt(2.0))},
        {"Exponential", 0, 3, static_cast<float>(std::exp(3.0))},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.filter);
        IImageFilterPtr filter = MakeFilter(c.filter, c.parameter);
        std::uint16_t pixel = c.v;
        const STypedData out = filter->Process(STypedData(&pixel, UInt16), 1, 1, {});
        ASSERT_EQ(out.type, Flt32);
        EXPECT_TRUE(SameFloat(c.expected, *out.as<float>()));
    }
}

TEST(PointFilters, ReversibilityOfEachFilter) {
    const struct {
        const char* filter;
        bool reversible;
    } cases[] = {{"Gain", true},  {"Offset", true},      {"Absolute Value", false}, {"Natural Log", true},
                 {"Power", true}, {"Square Root", true}, {"Exponential", true}};
    for (const auto& c : cases)
        EXPECT_EQ(CreateImageFilterByName(c.filter)->isReversable(), c.reversible) << c.filter;
}

TEST(PointFilters, SettersFireOnlyForNewValuesAndAlwaysForNaN) {
    CGainImageFilter gain;
    int changes = 0;
    gain.changed() += delegate<void()>::FromLamda([&changes] { ++changes; });
    gain.setGain(1.0f);
    EXPECT_EQ(changes, 0);
    gain.setGain(2.0f);
    EXPECT_EQ(changes, 1);
    gain.setGain(kNaN);
    gain.setGain(kNaN);
    EXPECT_EQ(changes, 3);
    gain.setActive(true);
    EXPECT_EQ(changes, 3);
    gain.setActive(false);
    EXPECT_EQ(changes, 4);
}

TEST(PointFilters, ExponentWrittenAsDoubleTextReadsBack) {
    for (int exponent : {3, -5, 0, 2}) {
        CPowerImageFilter power;
        power.setExponent(exponent);
        CXMLFile document;
        ASSERT_TRUE(power.SaveXml(document, ""));
        CPowerImageFilter loaded;
        loaded.setExponent(7);
        document.Reset();
        ASSERT_TRUE(loaded.LoadXml(document, ""));
        EXPECT_EQ(loaded.exponent(), exponent);
    }
}

TEST(PointFilters, FramesOfAnotherTypeOrSizeReuseOrRenewTheOutput) {
    CAbsoluteValueImageFilter filter;
    float f[4] = {-1.0f, 2.0f, -3.0f, 4.0f};
    std::uint16_t u[4] = {5, 6, 7, 8};
    const STypedData a = filter.Process(STypedData(f, Flt32), 2, 2, {});
    const STypedData b = filter.Process(STypedData(u, UInt16), 4, 1, {});
    EXPECT_EQ(a.data, b.data); // same pixel count, one buffer
    EXPECT_EQ(b.as<float>()[3], 8.0f);
    const STypedData c = filter.Process(STypedData(u, UInt16), 1, 1, {});
    EXPECT_EQ(c.as<float>()[0], 5.0f);
}
