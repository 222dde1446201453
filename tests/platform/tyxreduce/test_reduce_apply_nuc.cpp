// The correction of raw samples by given tables: each table's term, the clamp, the bad-pixel
// substitution and its refusals, over integer and float inputs.
#include "tyx/reduce/ApplyNuc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ReduceApplyNuc, TablesClampAndSubstitutesAsGiven) {
    const std::vector<std::uint16_t> raw = {100, 200, 300, 400};
    const std::vector<float> gain = {2.0f, 0.5f, 1.0f, 3.0f};
    const std::vector<std::int16_t> offset = {10, -20, 0, 5};
    // Pixel 1 takes pixel 0's value; pixel 2 would take pixel 3's, which is bad itself; pixel 3
    // names a pixel outside the frame.
    const std::vector<std::uint8_t> bad = {0, 1, 1, 1};
    const std::vector<std::uint32_t> subs = {0, 0, 3, 9};
    struct SCase {
        const char* what;
        bool gain, offset, badPixels, clamp;
        std::vector<float> expected;
    } cases[] = {
        {"raw", false, false, false, false, {100, 200, 300, 400}},
        {"gain", true, false, false, false, {200, 100, 300, 1200}},
        {"offset", false, true, false, false, {110, 180, 300, 405}},
        {"both", true, true, false, false, {210, 80, 300, 1205}},
        {"clamped", true, true, false, true, {210, 150, 300, 1000}},
        {"bad pixels", true, true, true, false, {210, 210, 300, 1205}},
        // Without gain or offset the clamp has nothing to limit.
        {"clamp alone", false, false, false, true, {100, 200, 300, 400}},
    };
    for (const SCase& c : cases) {
        std::vector<float> out(4, -1.0f);
        ASSERT_TRUE(tyx::reduce::ApplyNUC(
            out.data(), tyx::STypedData(const_cast<std::uint16_t*>(raw.data()), tyx::UInt16), 4,
            c.gain ? gain.data() : nullptr, c.offset ? offset.data() : nullptr,
            c.badPixels ? bad.data() : nullptr, c.badPixels ? subs.data() : nullptr, c.clamp, 150.0, 1000.0))
            << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(ReduceApplyNuc, FloatInputAndRefusals) {
    std::vector<float> raw = {1.5f, -2.0f};
    std::vector<float> out(2);
    const std::vector<float> gain = {2.0f, 2.0f};
    ASSERT_TRUE(tyx::reduce::ApplyNUC(out.data(), tyx::STypedData(raw.data(), tyx::Flt32), 2, gain.data(),
                                      nullptr, nullptr, nullptr, false, 0, 0));
    EXPECT_EQ(out, (std::vector<float>{3.0f, -4.0f}));
    EXPECT_FALSE(tyx::reduce::ApplyNUC(nullptr, tyx::STypedData(raw.data(), tyx::Flt32), 2, nullptr, nullptr,
                                       nullptr, nullptr, false, 0, 0));
    EXPECT_FALSE(tyx::reduce::ApplyNUC(out.data(), tyx::STypedData(), 2, nullptr, nullptr, nullptr, nullptr,
                                       false, 0, 0));
    // An RGB frame has no single value per pixel to correct.
    std::vector<std::uint8_t> rgb(6);
    EXPECT_FALSE(tyx::reduce::ApplyNUC(out.data(), tyx::STypedData(rgb.data(), tyx::RGB24), 2, nullptr,
                                       nullptr, nullptr, nullptr, false, 0, 0));
}

} // namespace
