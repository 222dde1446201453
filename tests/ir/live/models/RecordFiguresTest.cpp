// The duration, rate and frame figures of the record settings, with the rates that cannot be
// divided by: 0, negative, NaN and infinite.
#include "tyxir/live/RecordFigures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace tyx::ir {
namespace {

// NaN is unequal to itself, so an expected NaN has to be checked with isnan and not with
// EXPECT_EQ.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// An invalid time of a day or more that still carries its milliseconds.
QTime Carried(int ms) {
    return QTime::fromMSecsSinceStartOfDay(ms);
}

// The duration is frames / rate, cut to whole milliseconds: 3000 / 30 is 100 s, and one frame more
// adds 33 ms. Rates that cannot be used give a valid time of 0:00, unlike ExpectedDuration, which
// gives a null QTime. From 86400 s on the time is invalid but keeps its milliseconds, and a longer
// one stops at INT_MAX.
TEST(RecordFigures, MaxDurationPossible) {
    struct SCase {
        std::uint64_t frames;
        float rate;
        QTime time;
    };
    const SCase cases[] = {
        {3000, 30.0f, QTime(0, 1, 40)},
        {3001, 30.0f, QTime(0, 1, 40, 33)},
        {0, 30.0f, QTime(0, 0)},
        {3000, 0.0f, QTime(0, 0)},
        {3000, -30.0f, QTime(0, 0)},
        {3000, kNaN, QTime(0, 0)},
        {3000, kInf, QTime(0, 0)},
        {30 * 86399, 30.0f, QTime(23, 59, 59)},
        {30 * 86400, 30.0f, Carried(86400000)},
        {UINT64_MAX, 1e-30f, Carried(INT_MAX)},
    };
    for (const SCase& c : cases) {
        const QTime time = MaxDurationPossible(c.frames, c.rate);
        EXPECT_EQ(time, c.time) << c.frames << " at " << c.rate;
        EXPECT_EQ(time.isValid(), c.time.isValid()) << c.frames << " at " << c.rate;
    }
    // These two lines back the table: a time of a full day is invalid, yet it differs from a null
    // QTime, so an overlong duration can be told from none.
    EXPECT_FALSE(Carried(86400000).isValid());
    EXPECT_NE(Carried(86400000), QTime());
}

// Both a frame count of 100 and a span of 10 s are filled in. The record type decides which one
// counts, except for the stretched buffer, which spreads the 100 frames over the 10 s and so runs
// at 10 Hz whatever the camera rate.
SPretriggerOptions Phase(EPretriggerRecordType type, bool limiter, EPretriggerLimitType limit, float rate) {
    SPretriggerOptions p;
    p.enabled = true;
    p.recordType = type;
    p.numFrames = 100;
    p.useFrameRateLimiter = limiter;
    p.frameRateLimitType = limit;
    p.frameRate = rate;
    p.timeSpan = {0, 0, 10, 0};
    return p;
}

TEST(RecordFigures, PhaseFigures) {
    using RT = EPretriggerRecordType;
    using LT = EPretriggerLimitType;
    struct SCase {
        const char* what;
        SPretriggerOptions phase;
        float cameraRate;
        QTime duration;
        double rate;
        std::uint64_t frames;
    };
    // By frame count, the duration is 100 / rate: 4 s at 25 Hz, 20 s at 5 Hz, and null for 0,
    // negative or NaN. By span, the duration stays 10 s and the frames are rate * 10: 250 at 25
    // Hz, 50 at 5 Hz, 0 for rate 0 or NaN, and UINT64_MAX for an infinite rate. The rate itself is
    // passed on unchanged, even when it cannot be used.
    const SCase cases[] = {
        {"frames at the camera's rate", Phase(RT::NumFrames, false, LT::FrameRate, 5), 25, QTime(0, 0, 4), 25,
         100},
        {"frames at camera rate 0", Phase(RT::NumFrames, false, LT::FrameRate, 5), 0, QTime(), 0, 100},
        {"frames at camera rate NaN", Phase(RT::NumFrames, false, LT::FrameRate, 5), kNaN, QTime(), kNaN,
         100},
        {"frames at camera rate -1", Phase(RT::NumFrames, false, LT::FrameRate, 5), -1, QTime(), -1, 100},
        {"frames at the limiter's rate", Phase(RT::NumFrames, true, LT::FrameRate, 5), 25, QTime(0, 0, 20), 5,
         100},
        {"frames at limiter rate 0", Phase(RT::NumFrames, true, LT::FrameRate, 0), 25, QTime(), 0, 100},
        {"frames in a stretched buffer", Phase(RT::NumFrames, true, LT::StretchBuffer, 5), 25,
         QTime(0, 0, 10), 10, 100},
        {"span at the camera's rate", Phase(RT::TimeSpan, false, LT::FrameRate, 5), 25, QTime(0, 0, 10), 25,
         250},
        {"span at camera rate 0", Phase(RT::TimeSpan, false, LT::FrameRate, 5), 0, QTime(0, 0, 10), 0, 0},
        {"span at camera rate NaN", Phase(RT::TimeSpan, false, LT::FrameRate, 5), kNaN, QTime(0, 0, 10), kNaN,
         0},
        {"span at camera rate infinite", Phase(RT::TimeSpan, false, LT::FrameRate, 5), kInf, QTime(0, 0, 10),
         kInf, UINT64_MAX},
        {"span at the limiter's rate", Phase(RT::TimeSpan, true, LT::FrameRate, 5), 25, QTime(0, 0, 10), 5,
         50},
        {"span in a stretched buffer", Phase(RT::TimeSpan, true, LT::StretchBuffer, 5), 25, QTime(0, 0, 10),
         10, 100},
    };
    for (const SCase& c : cases) {
        const QTime duration = ExpectedDuration(c.phase, c.cameraRate);
        EXPECT_EQ(duration, c.duration) << c.what;
        // Separates a null duration from a valid one of 0:00.
        EXPECT_EQ(duration.isValid(), c.duration.isValid()) << c.what;
        const double rate = ExpectedRecordRate(c.phase, c.cameraRate);
        if (std::isnan(c.rate))
            EXPECT_TRUE(std::isnan(rate)) << c.what;
        else
            EXPECT_EQ(rate, c.rate) << c.what;
        EXPECT_EQ(ExpectedFrames(c.phase, c.cameraRate), c.frames) << c.what;
    }
}

TEST(RecordFigures, StretchedBufferOfNoSpanHasNoRate) {
    SPretriggerOptions phase =
        Phase(EPretriggerRecordType::TimeSpan, true, EPretriggerLimitType::StretchBuffer, 5);
    // 100 frames over 0 s would be an infinite rate; the result is 0 instead, and the duration is
    // a valid 0:00 and not null.
    phase.timeSpan = {0, 0, 0, 0};
    EXPECT_EQ(ExpectedRecordRate(phase, 25), 0.0);
    EXPECT_EQ(ExpectedDuration(phase, 25), QTime(0, 0));
}

TEST(RecordFigures, DurationsKeep32BitsOfMilliseconds) {
    // 4294968 frames at 1 Hz are 4294968000 ms, 2^32 + 704.
    SPretriggerOptions phase =
        Phase(EPretriggerRecordType::NumFrames, false, EPretriggerLimitType::FrameRate, 5);
    // Without the limiter the camera's 1 Hz applies. The milliseconds wrap at 2^32 here, while
    // MaxDurationPossible stops at INT_MAX, so the two functions must not share their conversion.
    phase.numFrames = 4294968;
    EXPECT_EQ(ExpectedDuration(phase, 1.0f), QTime(0, 0, 0, 704));
}

} // namespace
} // namespace tyx::ir
