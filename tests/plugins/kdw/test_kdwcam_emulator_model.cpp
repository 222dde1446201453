// The arithmetic of the emulated Kdw camera's frames, called directly: band radiance and counts,
// the preset order of the sequencing modes, the chamber and its profile text on a clock the test
// moves, the drift model, the header against the SDK's decoder, the scenes' bounds and the pacing.
#include "EmulatorFrames.h"

#include "kdw/kdwHeader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tyx::cam;

namespace {

TEST(KdwEmulatorModel, BandRadianceAndCounts) {
    // The stored radiances for 22 and 24 °C must stay equal to what the formula gives, so a change
    // of the band constants requires these to change too.
    EXPECT_DOUBLE_EQ(kEmuRadiance22, invrbfValue(22, kEmuBandR, kEmuBandB, 1));
    EXPECT_DOUBLE_EQ(kEmuRadiance24, invrbfValue(24, kEmuBandR, kEmuBandB, 1));
    double r = 0, b = 0, f = 0;
    // For the band 3 to 5 the centre is 4 and the width 2, so r is 11910.66 × 2 / 4^5 with 4^5 =
    // 1024, and b is 14388.3 / 4.
    rbfInit(3, 5, r, b, f);
    EXPECT_DOUBLE_EQ(2 * 11910.66 / 1024, r);
    EXPECT_DOUBLE_EQ(14388.3 / 4, b);
    EXPECT_EQ(1, f);

    struct SCase {
        double radiance, ms;
        std::uint16_t counts;
    };
    // Counts are held to 0 through 16383, the 14-bit range. Negative and zero radiance give 0, and
    // so does NaN, which has no defined conversion to an integer.
    const SCase cases[] = {
        {invrbfValue(30, kEmuBandR, kEmuBandB, 1), 2.0, 3038},
        {invrbfValue(2000, kEmuBandR, kEmuBandB, 1), 2.0, 16383}, // far past full scale
        {1.0, 1e9, 16383},
        {-1.0, 2.0, 0},
        {0.0, 2.0, 0},
        {std::nan(""), 2.0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.radiance);
        EXPECT_EQ(c.counts, fakeCounts(c.radiance, c.ms));
    }
}

// The search starts at the preset after the current one and wraps from 3 to 0, coming back to the
// current preset last. With presets 0 and 2 enabled, 0 leads to 2; with only 2 enabled, 2 leads to
// itself; with none enabled the preset stays as it is.
TEST(KdwEmulatorModel, NextPresetInCyclicOrder) {
    struct SCase {
        std::uint8_t preset;
        bool enabled[4];
        std::uint8_t next;
    };
    const SCase cases[] = {
        {0, {true, true, true, true}, 1},     {3, {true, true, true, true}, 0},
        {0, {true, false, true, false}, 2},   {2, {false, false, false, true}, 3},
        {1, {true, false, false, false}, 0}, // preset − 1
        {0, {false, false, false, false}, 0}, {2, {false, false, true, false}, 2},
        {7, {false, false, false, false}, 3}, // kept to 0-3
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.preset) << "->" << int(c.next));
        EXPECT_EQ(c.next, NextPreset(c.preset, c.enabled));
        // The overload for counts must agree with the one for flags: a nonzero count means
        // enabled, and its size makes no difference.
        const std::uint32_t counts[4] = {c.enabled[0] ? 5u : 0u, c.enabled[1] ? 1u : 0u,
                                         c.enabled[2] ? 2u : 0u, c.enabled[3] ? 9u : 0u};
        EXPECT_EQ(c.next, NextPreset(c.preset, counts));
    }
}

std::vector<int> Cycle(std::uint8_t mode, std::uint8_t active, const std::uint32_t* dwell,
                       const bool* subframe, int frames) {
    // One cycle object serves all frames of a call because it remembers where it is between them.
    // A new call starts from the beginning.
    CPresetCycle cycle;
    std::vector<int> out;
    for (int i = 0; i < frames; ++i)
        out.push_back(cycle.Next(mode, active, dwell, subframe));
    return out;
}

TEST(KdwEmulatorModel, PresetsBySequencingMode) {
    // Frames per preset for mode 1: two of preset 0, one of preset 2, and none of 1 and 3, which
    // are skipped.
    const std::uint32_t dwell[4] = {2, 0, 1, 0};
    const std::uint32_t none[4] = {0, 0, 0, 0};
    const bool subframe[4] = {false, true, false, true};
    const bool all[4] = {true, true, true, true};
    EXPECT_EQ((std::vector<int>{0, 0, 2, 0, 0, 2}), Cycle(1, 3, dwell, all, 6));
    // With no dwell at all, mode 1 stays on preset 0 and not on the active preset 3.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), Cycle(1, 3, none, all, 4));
    // Mode 2 starts with preset 0 although its flag is off, and only then alternates between the
    // flagged presets 1 and 3.
    EXPECT_EQ((std::vector<int>{0, 1, 3, 1, 3}), Cycle(2, 3, dwell, subframe, 5));
    // Mode 0, and a mode the cycle does not know such as 9 below, stay on the active preset
    // whatever the dwell counts and flags say.
    EXPECT_EQ((std::vector<int>{3, 3, 3}), Cycle(0, 3, dwell, subframe, 3));
    EXPECT_EQ((std::vector<int>{2, 2}), Cycle(9, 2, dwell, subframe, 2));
}

using Clock = ChamberProfile::Clock;

TEST(KdwEmulatorModel, ProfileTexts) {
    // The profile takes its time from its caller, so the test can compare exact time points and
    // needs no waiting.
    const Clock::time_point now = Clock::now();
    auto two = ChamberProfile::Parse("30,10;50,20", now);
    ASSERT_TRUE(two);
    ASSERT_EQ(2u, two->steps.size());
    EXPECT_EQ(30.0f, two->steps[0].temperature);
    EXPECT_EQ(10, two->steps[0].minutes);
    EXPECT_EQ(50.0f, two->steps[1].temperature);
    EXPECT_EQ(20, two->steps[1].minutes);
    EXPECT_EQ(0u, two->index);
    // The chamber starts at the first step's temperature without approaching it, and that step's
    // minutes count from the time passed in.
    EXPECT_EQ(30.0f, two->temperature);
    EXPECT_EQ(now, two->lastUpdate);
    EXPECT_EQ(now + std::chrono::minutes(10), two->nextStep);

    auto one = ChamberProfile::Parse("40", now);
    ASSERT_TRUE(one);
    ASSERT_EQ(1u, one->steps.size());
    EXPECT_EQ(40.0f, one->steps[0].temperature);
    // Minutes left out of the text read as 0.
    EXPECT_EQ(0, one->steps[0].minutes);
    // The last step is held, however long the chamber runs.
    one->Update(now + std::chrono::hours(5));
    EXPECT_EQ(40.0f, one->temperature);
    EXPECT_EQ(0u, one->index);

    // A text that yields no step gives no profile at all, so callers must test the result before
    // using it.
    EXPECT_FALSE(ChamberProfile::Parse("", now));
    EXPECT_FALSE(ChamberProfile::Parse(nullptr, now));
    EXPECT_FALSE(ChamberProfile::Parse(";;", now));
    // Empty parts around the semicolons are skipped and do not become steps.
    auto skipped = ChamberProfile::Parse(";25.5,3;", now);
    ASSERT_TRUE(skipped);
    ASSERT_EQ(1u, skipped->steps.size());
    EXPECT_EQ(25.5f, skipped->steps[0].temperature);
    EXPECT_EQ(3, skipped->steps[0].minutes);
}

TEST(KdwEmulatorModel, ChamberApproachesAndStepsOn) {
    const Clock::time_point t0 = Clock::now();
    auto chamber = ChamberProfile::Parse("22,1;47,0", t0);
    ASSERT_TRUE(chamber);
    // Still within the first step's minute: the first target holds.
    chamber->Update(t0 + std::chrono::seconds(30));
    EXPECT_EQ(22.0f, chamber->temperature);
    EXPECT_EQ(0u, chamber->index);
    // The step ends exactly at its minute: an update at 60 s already moves on to the second
    // target.
    chamber->Update(t0 + std::chrono::seconds(60));
    EXPECT_EQ(1u, chamber->index);
    // 25 degrees off at 22 °C: 0.1 °C per second at first.
    chamber->Update(t0 + std::chrono::seconds(61));
    EXPECT_NEAR(22.1f, chamber->temperature, 1e-5);
    // The rate falls as the chamber moves away from 22 °C, so the second second adds a little less
    // than 0.1.
    chamber->Update(t0 + std::chrono::seconds(62));
    EXPECT_GT(chamber->temperature, 22.1f);
    EXPECT_LT(chamber->temperature, 22.2f);
    // Never past the target, and slowed far from 22 °C.
    for (int s = 63; s < 20000; s += 50)
        chamber->Update(t0 + std::chrono::seconds(s));
    // The last update in the loop is at 19963 s. The chamber must then be close to 47 without
    // having overshot it.
    EXPECT_LE(chamber->temperature, 47.0f);
    EXPECT_GT(chamber->temperature, 40.0f);
    const float before = chamber->temperature;
    chamber->Update(t0 + std::chrono::seconds(20001));
    // These 38 s add less than 0.02 °C, where the starting rate of 0.1 °C per second would add
    // 3.8.
    EXPECT_LT(chamber->temperature - before, 0.02f);
    // Downwards too.
    auto cooling = ChamberProfile::Parse("30,0;10,0", t0);
    // The first step lasts zero minutes, so it is already over at t0 and this update switches to
    // the target of 10. The next one, a second later, starts to cool.
    cooling->Update(t0);
    cooling->Update(t0 + std::chrono::seconds(1));
    EXPECT_LT(cooling->temperature, 30.0f);
    EXPECT_GT(cooling->temperature, 29.9f);
}

// Builds a model whose coefficients all differ, G = 1, 1/2, 1/3 and so on and C = 1 to 7, so that
// a wrong index changes the result. mix is stored in the field model.
SDriftModel Model(std::int32_t gorder, std::int32_t mix, std::int32_t order) {
    SDriftModel m;
    m.enabled = true;
    m.gorder = gorder;
    m.model = mix;
    m.order = order;
    m.TS[0] = 0.5f;
    m.TS[1] = 0.25f;
    for (int k = 0; k < 7; ++k) {
        m.G[k] = 1.0f / static_cast<float>(k + 1);
        m.C[k] = static_cast<float>(k + 1);
    }
    m.r = 21.9857f;
    m.b = 3574.73f;
    m.f = 1;
    return m;
}

TEST(KdwEmulatorModel, DriftModels) {
    const float t1 = 33.2f, t2 = 32.2f;
    // Orders 0 to 6 make the gain a polynomial in t1 alone. For order 1 it is 1 + 0.5 × 33.2 =
    // 17.6.
    for (std::int32_t gorder = 0; gorder <= 6; ++gorder) {
        SCOPED_TRACE(gorder);
        const SDriftModel m = Model(gorder, 0, 0);
        float gain = -1, offset = -1;
        ASSERT_TRUE(ComputeTDrift(m, t1, t2, gain, offset));
        double expected = 0;
        for (int k = 0; k <= gorder; ++k)
            expected += m.G[k] * std::pow(double(t1), k);
        // The tolerance scales with the value, since the gain is a float and grows quickly with
        // the order.
        EXPECT_NEAR(expected, gain, std::fabs(expected) * 1e-5);
        EXPECT_EQ(1.0f, offset); // order 0: C0
    }
    // The exponential gain model with the generic image's constants.
    SDriftModel exp = Model(7, 1, 2);
    exp.G[0] = 1.00074f;
    exp.G[1] = 51.9823f;
    exp.G[2] = 3.11646e-06f;
    exp.G[3] = 303;
    float gain = 0, offset = 0;
    ASSERT_TRUE(ComputeTDrift(exp, t1, t2, gain, offset));
    // The exponential form works in kelvin: 33.2 °C is 306.35, which is 3.35 above the 303 in G[3]
    // and gives a gain of about 0.9998.
    const double k = 33.2 + 273.15;
    EXPECT_NEAR(1.0 / (1.00074 + 51.9823 * (1 - std::exp((k - 303) * 3.11646e-06))), gain, 1e-5);
    // The radiance mix of order 2.
    const double s = 0.5 * 21.9857 / (std::exp(3574.73 / (33.2 + 273.15)) - 1) +
                     0.25 * 21.9857 / (std::exp(3574.73 / (32.2 + 273.15)) - 1);
    EXPECT_NEAR(1 + 2 * s + 3 * s * s, offset, 1e-5);
    // The linear mix.
    ASSERT_TRUE(ComputeTDrift(Model(0, 0, 1), t1, t2, gain, offset));
    // Here the temperatures are weighted in °C as they are: 16.6 + 8.05 = 24.65, so the offset is
    // 1 + 2 × 24.65 = 50.3.
    EXPECT_NEAR(1 + 2 * (t1 * 0.5 + t2 * 0.25), offset, 1e-4);

    struct SBad {
        std::int32_t gorder, mix, order;
    };
    // Each entry puts one selector just outside its range, which is 0 to 7 for gorder, 0 to 1 for
    // the model and 0 to 6 for the order. A refused model must leave gain and offset as the caller
    // had them.
    for (const SBad& bad :
         {SBad{8, 0, 0}, SBad{-1, 0, 0}, SBad{0, 2, 0}, SBad{0, -1, 0}, SBad{0, 0, 7}, SBad{0, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << bad.gorder << "," << bad.mix << "," << bad.order);
        float g = 42, o = 43;
        EXPECT_FALSE(ComputeTDrift(Model(bad.gorder, bad.mix, bad.order), t1, t2, g, o));
        EXPECT_EQ(42, g);
        EXPECT_EQ(43, o);
    }
}

// Reads a little-endian 16-bit word; the offset counts bytes, not words.
std::uint16_t Word(const std::uint8_t* h, int offset) {
    return static_cast<std::uint16_t>(h[offset] | h[offset + 1] << 8);
}

// A field of the packed header record by value (a reference to it may be misaligned).
template <class T> T Value(T field) {
    return field;
}

// The header as the SDK's decoder reads it.
TEST(KdwEmulatorModel, HeaderDecodesThroughTheSdk) {
    std::uint8_t header[kEmuHeaderBytes];
    // Done once per buffer. FillEmuHeader then writes the fields of each frame and can be called
    // again on the same buffer, as happens further down.
    InitEmuHeader(header);
    SEmuHeaderFields f;
    f.preset = 2;
    f.recordStart = true;
    f.ssdTransfer = true;
    f.ssdCounter = 7;
    f.frameCounter = 0x12345678;
    // Both widths are ticks of the 6.25 MHz clock: 12500 / 6250000 s is 2 ms, and 6250000 / 208333
    // is about 30 frames per second.
    f.integrationWidth = 12500;
    f.frameWidth = 208333;
    f.digitalGain = 0.998291f;
    f.digitalOffset = 63;
    f.time = tyx::CDateTime::NewYYDHMS(2026, 365, 23, 59, 58, 987, 654);
    FillEmuHeader(header, f);
    kdwSRawHeader raw;
    std::memcpy(raw.bytes, header, sizeof raw.bytes);
    kdwSHeader h;
    ASSERT_EQ(0u, kdwHeaderFromRawHeader(&h, &raw));
    EXPECT_EQ(15, Value(h.headerId));
    EXPECT_EQ(6250000u, Value(h.clockFrequency));
    EXPECT_EQ(365, Value(h.irigTime.day));
    EXPECT_EQ(23, Value(h.irigTime.hour));
    EXPECT_EQ(59, Value(h.irigTime.minute));
    EXPECT_EQ(58, Value(h.irigTime.second));
    EXPECT_EQ(987, Value(h.irigTime.millisecond));
    EXPECT_EQ(654, Value(h.irigTime.microsecond));
    EXPECT_EQ(2, Value(h.activePreset));
    EXPECT_EQ(1, Value(h.recordStart));
    EXPECT_EQ(0x12345678u, Value(h.frameCounter));
    EXPECT_DOUBLE_EQ(2.0, Value(h.integrationTime));
    EXPECT_NEAR(30.0, Value(h.frameRate), 0.001);
    EXPECT_EQ(16355, Word(header, 54)); // 0.998291f × 16383 = 16355.0007, truncated
    // The offset is stored doubled, so 63 appears as 126.
    EXPECT_EQ(126, Word(header, 56));
    // The two marks share a word with the active preset. They occupy bits 6 and 9, and the mask
    // leaves the preset in the low bits out of the comparison.
    EXPECT_EQ(0x9u << 6, Word(header, 10) & (0xFu << 6));
    EXPECT_EQ(7, Word(header, 32));
    EXPECT_EQ(14, header[90]);

    // Switched off: both marks and the counter clear; clamped gain and offset.
    f.ssdTransfer = false;
    f.recordStart = false;
    f.digitalGain = 10;
    f.digitalOffset = -5;
    FillEmuHeader(header, f);
    // With both marks clear only the preset, 2, is left in the word.
    EXPECT_EQ(2, Word(header, 10));
    // ssdCounter is still 7 in the fields, but it is written only while a transfer is on.
    EXPECT_EQ(0, Word(header, 32));
    // A gain of 10 would need 163830, so it is held at the largest 16-bit value; the negative
    // offset is held at 0.
    EXPECT_EQ(65535, Word(header, 54));
    EXPECT_EQ(0, Word(header, 56));
}

TEST(KdwEmulatorModel, ChamberShiftsCountsAndHeader) {
    float at22 = 22.0f;
    const SSceneCounts plain = SceneCounts(2.0, 30, 90, nullptr);
    // 22 °C is the neutral chamber temperature: it gives the same counts as passing no chamber at
    // all.
    const SSceneCounts same = SceneCounts(2.0, 30, 90, &at22);
    EXPECT_EQ(plain.bb1, same.bb1);
    EXPECT_EQ(3038, plain.bb1);
    float hot = 60.0f;
    const SSceneCounts shifted = SceneCounts(2.0, 30, 90, &hot);
    // The chamber adds one tenth of the difference between the counts at its own temperature and
    // the background. The same shift goes to every level of the scene, and the bright one is still
    // held at full scale.
    const int delta = (fakeCounts(invrbfValue(60, kEmuBandR, kEmuBandB, 1), 2.0) - plain.bg) / 10;
    EXPECT_GT(delta, 0);
    EXPECT_EQ(plain.bg + delta, shifted.bg);
    EXPECT_EQ(plain.mid + delta, shifted.mid);
    EXPECT_EQ(std::min(16383, plain.bb2 + delta), shifted.bb2);
    float cold = -40.0f;
    // A very short integration leaves few counts to take the negative shift from. A level that
    // wrapped below zero in 16 bits would come out far above plain.bg.
    const SSceneCounts colder = SceneCounts(0.01, 30, 90, &cold);
    EXPECT_LE(colder.bg, plain.bg);

    std::uint16_t t[3];
    ChamberHeaderTemperatures(22.0f, t);
    EXPECT_EQ(30634, t[0]);
    EXPECT_EQ(30534, t[1]);
    EXPECT_EQ(30834, t[2]);
    // 25 degrees more raise the first word by 2501, so one unit is a hundredth of a degree, give
    // or take a unit of rounding.
    ChamberHeaderTemperatures(47.0f, t);
    EXPECT_EQ(33135, t[0]);
}

TEST(KdwEmulatorModel, ScenesStayInRangeAndUnknownPatternsDrawNothing) {
    const std::uint16_t w = 7, h = 5;
    // The fill value is above 16383, so it cannot be mistaken for a drawn pixel.
    std::vector<std::uint16_t> frame(w * h, 0xABCD);
    const SSceneCounts counts{100, 200, 16383, 50};
    for (std::int32_t pattern : {0, 4, -1, 99}) {
        DrawScene(frame.data(), w, h, pattern, counts, 1, 0);
        for (std::uint16_t v : frame)
            ASSERT_EQ(0xABCD, v) << pattern;
    }
    DrawScene(frame.data(), w, h, 3, counts, 4, 100);
    for (std::size_t i = 0; i < frame.size(); ++i)
        EXPECT_EQ(i < w ? 0xABCD : 16383, frame[i]) << i; // line 0 is the header's
    // A negative gain takes every product below zero, and the output is held at 0.
    DrawScene(frame.data(), w, h, 3, counts, -1, 0);
    for (std::size_t i = w; i < frame.size(); ++i)
        EXPECT_EQ(0, frame[i]) << i;
    EXPECT_EQ(16383, EmuOutput(100, 1, 1e9f));
    EXPECT_EQ(0, EmuOutput(100, std::nanf(""), 0));
    // The output is count × gain + offset with the fraction cut off: 250 + 0.9 gives 250.
    EXPECT_EQ(250, EmuOutput(100, 2.5f, 0.9f));
    // One line: nothing but the header line, which the scene never touches.
    std::vector<std::uint16_t> line(w, 1);
    DrawScene(line.data(), w, 1, 1, counts, 1, 0);
    EXPECT_EQ(std::vector<std::uint16_t>(w, 1), line);
}

TEST(KdwEmulatorModel, PacingWait) {
    struct SCase {
        std::uint32_t frameWidth, start, now, wait;
    };
    const SCase cases[] = {
        {208333, 1000, 1000, 33},
        {208333, 1000, 1010, 23},
        {208333, 1000, 1033, 0},
        {208333, 1000, 1100, 0},
        {6249, 5, 5, 0},
        {0, 0, 0, 0},
        {208333, 0xFFFFFFF0u, 0x00000002u, 15}, // the tick wrapped: 18 ms elapsed
    };
    // The wait is the frame period in whole milliseconds less the time already spent: 208333 ticks
    // at 6250 per millisecond are 33, and after 10 ms 23 remain. Once the period is used up the
    // wait is 0, never a negative number wrapped into a huge one.
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameWidth << " " << c.start << " " << c.now);
        EXPECT_EQ(c.wait, FrameWaitMs(c.frameWidth, c.start, c.now));
    }
}

} // namespace
