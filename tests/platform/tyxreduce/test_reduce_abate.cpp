// Abatement of one superframe with per-preset correction tables: the preset each pixel takes,
// the correction of the chosen preset, substitutions, clamping and the refused calls.
#include "tyx/reduce/Abate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using tyx::reduce::Abate;
using tyx::reduce::AbateAscending;
using tyx::reduce::AbateDescending;

namespace {

// One row of the table, always three pixels wide. Trailing array elements a row leaves out are
// zero, so an order written as {1} means 1 followed by seven zeros, which repeats preset 0.
struct SCase {
    const char* name;
    // The buffer and the present flag are both needed for a preset to count. In the passed-over
    // case preset 1 leads the order and has 4, 5, 6, but its flag is false, so preset 2 supplies
    // 7, 8, 9.
    std::vector<std::vector<std::uint16_t>> frames; // per preset 0 to 3; empty: no buffer
    bool present[4];
    // Presets in order of preference. Entries 4 to 7 have no frame here and are skipped. With 7,
    // 7, 6, 6, 5, 5, 4, 4 no usable preset is named, yet presets 0 and 1 are still considered and
    // preset 1 supplies 4, 5, 6.
    std::uint8_t order[8];
    // A pixel takes the first usable preset whose count lies in the limits: 500 is above 100, so
    // the first case moves on to preset 1 and gets 12. If none fits, the last usable preset in the
    // order is taken, even though it is out of limits too.
    std::uint16_t low[8], high[8];
    // Results are rounded and saturate instead of wrapping: 10 * 0.26 = 2.6 becomes 3, and 60000 *
    // 2 becomes 65535.
    std::vector<float> gain1;          // preset 1's gains; empty: none
    // Added after the gain: 200 * 0.5 - 1 = 99.
    std::vector<std::int16_t> offset1; // preset 1's offsets; empty: none
    // Entry i is the pixel whose corrected value pixel i takes. With 2, 1, 7, pixel 0 gets 300 * 2
    // = 600 from pixel 2, pixel 1 names itself, and pixel 2 keeps its own 600 because 7 is beyond
    // the three pixels.
    std::vector<std::uint32_t> subs1;  // preset 1's substitutions; empty: none
    bool clamp;
    double clampMin, clampMax;
    std::vector<std::uint16_t> out;
    // Expected preset number per pixel, not the position in the order.
    std::vector<std::uint8_t> map;
};

constexpr std::uint16_t kMax = 65535;

} // namespace

TEST(ReduceAbate, PixelsPresetsAndCorrections) {
    const SCase cases[] = {
        {"first preset in limits",
         {{10, 500, 20}, {11, 12, 13}, {}, {}},
         {true, true, false, false},
         {0, 1, 2, 3, 4, 5, 6, 7},
         {0, 0},
         {100, kMax},
         {},
         {},
         {},
         false,
         0,
         0,
         {10, 12, 20},
         {0, 1, 0}},
        {"slot order first",
         {{10, 500, 20}, {11, 12, 13}, {}, {}},
         {true, true, false, false},
         {1, 0, 2, 3, 4, 5, 6, 7},
         {0, 0},
         {100, kMax},
         {},
         {},
         {},
         false,
         0,
         0,
         {11, 12, 13},
         {1, 1, 1}},
        {"nothing in limits: the last of the order",
         {{500, 600, 700}, {800, 900, 1000}, {}, {}},
         {true, true, false, false},
         {1, 0, 2, 3, 4, 5, 6, 7},
         {0, 0},
         {100, 100},
         {},
         {},
         {},
         false,
         0,
         0,
         {500, 600, 700},
         {0, 0, 0}},
        {"a missing preset is passed over",
         {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {}},
         {true, false, true, false},
         {1, 2, 0, 3, 4, 5, 6, 7},
         {0, 0, 0},
         {kMax, kMax, kMax},
         {},
         {},
         {},
         false,
         0,
         0,
         {7, 8, 9},
         {2, 2, 2}},
        {"present without a buffer counts as missing",
         {{1, 2, 3}, {}, {}, {}},
         {true, true, false, false},
         {1, 0, 2, 3, 4, 5, 6, 7},
         {0, 0},
         {kMax, kMax},
         {},
         {},
         {},
         false,
         0,
         0,
         {1, 2, 3},
         {0, 0, 0}},
        {"presets no slot names follow",
         {{1, 2, 3}, {4, 5, 6}, {}, {}},
         {true, true, false, false},
         {7, 7, 6, 6, 5, 5, 4, 4},
         {0, 0},
         {0, kMax},
         {},
         {},
         {},
         false,
         0,
         0,
         {4, 5, 6},
         {1, 1, 1}},
        {"gain and offset of the chosen preset only",
         {{10, 500, 20}, {100, 200, 300}, {}, {}},
         {true, true, false, false},
         {0, 1, 2, 3, 4, 5, 6, 7},
         {0, 0},
         {100, kMax},
         {2.0f, 0.5f, 1.0f},
         {1, -1, 0},
         {},
         false,
         0,
         0,
         {10, 99, 20},
         {0, 1, 0}},
        {"limits judge the raw counts",
         {{}, {60000, 40000, 10}, {}, {}},
         {false, true, false, false},
         {1, 0, 2, 3, 4, 5, 6, 7},
         {0, 0},
         {0, kMax},
         {2.0f, 2.0f, 0.26f},
         {},
         {},
         false,
         0,
         0,
         {kMax, kMax, 3},
         {1, 1, 1}},
        {"clamp",
         {{}, {100, 200, 300}, {}, {}},
         {false, true, false, false},
         {1},
         {0, 0},
         {0, kMax},
         {},
         {},
         {},
         true,
         150,
         250,
         {150, 200, 250},
         {1, 1, 1}},
        {"substitution takes the other pixel's corrected value",
         {{}, {100, 200, 300}, {}, {}},
         {false, true, false, false},
         {1},
         {0, 0},
         {0, kMax},
         {1.0f, 1.0f, 2.0f},
         {},
         {2, 1, 7},
         false,
         0,
         0,
         {600, 200, 600},
         {1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must match the length of every non-empty vector in the table, since the call receives
        // bare pointers with this one count.
        const std::uint32_t count = 3;
        const void* frames[4] = {};
        // Empty vectors become an explicit null, because data() on an empty vector need not return
        // one.
        for (unsigned p = 0; p < 4; ++p)
            frames[p] = c.frames[p].empty() ? nullptr : c.frames[p].data();
        // Tables go to preset 1 alone, so pixels that take preset 0 must come out uncorrected.
        const float* gains[4] = {nullptr, c.gain1.empty() ? nullptr : c.gain1.data(), nullptr, nullptr};
        const std::int16_t* offsets[4] = {nullptr, c.offset1.empty() ? nullptr : c.offset1.data(), nullptr,
                                          nullptr};
        const std::uint32_t* subs[4] = {nullptr, c.subs1.empty() ? nullptr : c.subs1.data(), nullptr,
                                        nullptr};
        // Both fill values occur in no expected result, so an element left unwritten fails the
        // comparison.
        std::vector<std::uint16_t> out(count, 0xABCD);
        std::vector<std::uint8_t> map(count, 0xEE);
        ASSERT_TRUE(Abate(tyx::UInt16, frames, count, out.data(), map.data(), c.present, c.order, c.low,
                          c.high, AbateAscending, gains, offsets, subs, c.clamp, c.clampMin, c.clampMax));
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(map, c.map);
        // The same without a preset map.
        std::vector<std::uint16_t> again(count);
        // The direction changes as well while the expected values stay, so both directions must
        // agree, even where pixel 0 depends on pixel 2.
        ASSERT_TRUE(Abate(tyx::UInt16, frames, count, again.data(), nullptr, c.present, c.order, c.low,
                          c.high, AbateDescending, gains, offsets, subs, c.clamp, c.clampMin, c.clampMax));
        EXPECT_EQ(again, c.out);
    }
}

TEST(ReduceAbate, FloatSamplesAndRefusedCalls) {
    // These values are exact in binary floating point, which lets the results be compared with
    // EXPECT_EQ.
    const float p0[] = {1.25f, 900.5f}, p2[] = {7.5f, 8.75f};
    const void* frames[4] = {p0, nullptr, p2, nullptr};
    const bool present[4] = {true, false, true, false};
    const std::uint8_t order[8] = {0, 2, 1, 3, 4, 5, 6, 7};
    const std::uint16_t low[8] = {}, high[8] = {100, 100, 100, 100, 100, 100, 100, 100};
    // Pixel 0 stays with preset 0, so the -2 must not reach it. Pixel 1 has 900.5, above 100, and
    // moves to preset 2, where offset 0 leaves 8.75.
    const std::int16_t offset2[] = {-2, 0};
    const std::int16_t* offsets[4] = {nullptr, nullptr, offset2, nullptr};
    float out[2] = {};
    std::uint8_t map[2] = {};
    // Gains and substitutions are null as whole arrays here, not as arrays of null entries, and
    // the call must accept that.
    ASSERT_TRUE(Abate(tyx::Flt32, frames, 2, out, map, present, order, low, high, AbateAscending, nullptr,
                      offsets, nullptr, false, 0.0, 0.0));
    EXPECT_EQ(out[0], 1.25f);
    EXPECT_EQ(out[1], 8.75f);
    EXPECT_EQ(map[1], 2);
    // The buffers remain set, so the refusal comes from the flags alone.
    const bool none[4] = {};
    EXPECT_FALSE(Abate(tyx::Flt32, frames, 2, out, map, none, order, low, high, AbateAscending, nullptr,
                       nullptr, nullptr, false, 0.0, 0.0));
    // The output buffer is mandatory, unlike the preset map, which may be null.
    EXPECT_FALSE(Abate(tyx::Flt32, frames, 2, nullptr, map, present, order, low, high, AbateAscending,
                       nullptr, nullptr, nullptr, false, 0.0, 0.0));
    EXPECT_FALSE(Abate(tyx::RGB24, frames, 2, out, map, present, order, low, high, AbateAscending, nullptr,
                       nullptr, nullptr, false, 0.0, 0.0));
}
