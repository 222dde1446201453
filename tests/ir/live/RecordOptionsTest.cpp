#include "tyx/ir/Recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tyx::ir {
namespace {

using PRT = EPretriggerRecordType;
using PLT = EPretriggerLimitType;

TEST(TimeSpan, ConvertsBothWays) {
    struct Case {
        STimeSpan span;
        std::int64_t ms;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, 3723004},   {{0, 90, 0, 0}, 5400000},
        {{0, 0, 0, 0}, 0},         {{0, 0, 0, 1500}, 1500},
        {{-1, 0, 0, 0}, -3600000}, {{2147483647, 0, 0, 0}, 2147483647LL * 3600000}, // each term in 64 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.span.toMilliseconds(), c.ms) << c.ms;

    const STimeSpan split = STimeSpan::fromMilliseconds(3723004);
    EXPECT_EQ(split.hours, 1);
    EXPECT_EQ(split.minutes, 2);
    EXPECT_EQ(split.seconds, 3);
    EXPECT_EQ(split.milliseconds, 4);
    for (unsigned long long ms : {0ull, 999ull, 59999ull, 3599999ull, 3723004ull, 86400000ull * 400})
        EXPECT_EQ(static_cast<unsigned long long>(STimeSpan::fromMilliseconds(ms).toMilliseconds()), ms);
}

TEST(RecordOptions, DeadTimes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        bool use;
        float rate;
        std::int64_t acquire;
        std::int64_t display;
    };
    const Case cases[] = {
        {true, 30.0f, 33, 33},           {false, 30.0f, 0, 33},         {true, 0.0f, 1000000, 1000000},
        {true, -5.0f, 1000000, 1000000}, {true, nan, 1000000, 1000000}, {true, 1000.0f, 1, 1},
        {true, 3000.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SRecordOptions o;
        o.useAcquisitionRate = c.use;
        o.acquisitionRate = c.rate;
        o.useDisplayRate = false; // the display dead time does not look at the flag
        o.displayRate = c.rate;
        EXPECT_EQ(o.acquireDeadTime(), c.acquire) << c.rate;
        EXPECT_EQ(o.displayDeadTime(), c.display) << c.rate;
    }
}

TEST(PretriggerOptions, DeadTimes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        bool limiter;
        PLT limit;
        PRT type;
        std::uint64_t frames;
        float rate;
        STimeSpan span;
        std::uint32_t dead;
    };
    const Case cases[] = {
        {false, PLT::StretchBuffer, PRT::NumFrames, 100, 25.0f, {0, 0, 10, 0}, 0},
        {true, PLT::StretchBuffer, PRT::NumFrames, 100, 25.0f, {0, 0, 10, 0}, 100},
        {true, PLT::StretchBuffer, PRT::NumFrames, 3, 25.0f, {0, 0, 10, 0}, 3333}, // rounded down
        {true, PLT::StretchBuffer, PRT::NumFrames, 0, 25.0f, {0, 0, 10, 0}, 0},    // nothing to spread
        {true, PLT::StretchBuffer, PRT::TimeSpan, 100, 25.0f, {0, 0, 10, 0}, 40},
        {true, PLT::FrameRate, PRT::NumFrames, 100, 30.0f, {0, 0, 10, 0}, 33},
        {true, PLT::FrameRate, PRT::TimeSpan, 100, 0.0f, {0, 0, 10, 0}, 1000000},
        {true, PLT::FrameRate, PRT::TimeSpan, 100, -1.0f, {0, 0, 10, 0}, 1000000},
        {true, PLT::FrameRate, PRT::TimeSpan, 100, nan, {0, 0, 10, 0}, 1000000},
    };
    for (const Case& c : cases) {
        SPretriggerOptions o;
        o.useFrameRateLimiter = c.limiter;
        o.frameRateLimitType = c.limit;
        o.recordType = c.type;
        o.numFrames = c.frames;
        o.frameRate = c.rate;
        o.timeSpan = c.span;
        EXPECT_EQ(o.deadTime(), c.dead) << c.frames << " " << c.rate;
    }
}

TEST(PretriggerOptions, EqualsComparesTheRateOnlyThroughTheDeadTime) {
    struct Case {
        bool limiter;
        float a, b;
        bool equal;
    };
    const Case cases[] = {
        {false, 30.0f, 5.0f, true},
        {true, 30.0f, 30.2f, true}, // both 33 ms
        {true, 30.0f, 25.0f, false},
        {true, 0.0f, -1.0f, true},
    };
    for (const Case& c : cases) {
        SPretriggerOptions x, y;
        x.useFrameRateLimiter = y.useFrameRateLimiter = c.limiter;
        x.frameRate = c.a;
        y.frameRate = c.b;
        EXPECT_EQ(x.equals(y), c.equal) << c.a << " " << c.b;
    }

    // Every other field counts; the time span by its milliseconds.
    const SPretriggerOptions base;
    auto differs = [&](auto change) {
        SPretriggerOptions o = base;
        change(o);
        return !o.equals(base);
    };
    EXPECT_TRUE(differs([](SPretriggerOptions& o) { o.enabled = true; }));
    EXPECT_TRUE(differs([](SPretriggerOptions& o) { o.recordType = PRT::NumFrames; }));
    EXPECT_TRUE(differs([](SPretriggerOptions& o) { o.numFrames = 7; }));
    EXPECT_TRUE(differs([](SPretriggerOptions& o) { o.useFrameRateLimiter = true; }));
    EXPECT_TRUE(differs([](SPretriggerOptions& o) { o.frameRateLimitType = PLT::StretchBuffer; }));
    EXPECT_TRUE(differs([](SPretriggerOptions& o) { o.timeSpan = STimeSpan(0, 0, 11, 0); }));
    EXPECT_FALSE(differs([](SPretriggerOptions& o) { o.timeSpan = STimeSpan(0, 0, 0, 10000); }));
}

TEST(RecordRecords, Defaults) {
    const CRecorder::SRecordOptions r;
    EXPECT_EQ(r.mode, CRecorder::ERecordMode::ToDisk);
    EXPECT_EQ(r.type, CRecorder::ERecordType::StartStop);
    EXPECT_EQ(r.numFrames, 100u);
    EXPECT_EQ(r.timeSpanMS(), 60000);
    EXPECT_EQ(r.periodicTimeSpanMS(), 60000);
    EXPECT_FALSE(r.periodic);
    EXPECT_FALSE(r.periodicManualStop);
    EXPECT_EQ(r.periodicNumSamples, 10u);
    EXPECT_TRUE(r.periodicSingleFile);
    EXPECT_FALSE(r.useAcquisitionRate);
    EXPECT_EQ(r.acquisitionRate, 30.0f);
    EXPECT_TRUE(r.useDisplay);
    EXPECT_TRUE(r.useDisplayRate);
    EXPECT_EQ(r.displayRate, 30.0f);

    const CRecorder::SPretriggerOptions p;
    EXPECT_FALSE(p.enabled);
    EXPECT_EQ(p.recordType, CRecorder::EPretriggerRecordType::TimeSpan);
    EXPECT_EQ(p.numFrames, 100u);
    EXPECT_FALSE(p.useFrameRateLimiter);
    EXPECT_EQ(p.frameRateLimitType, CRecorder::EPretriggerLimitType::FrameRate);
    EXPECT_EQ(p.frameRate, 30.0f);
    EXPECT_EQ(p.timeSpan.toMilliseconds(), 10000);

    const CRecorder::SFileNameOptions f;
    EXPECT_TRUE(f.directory.empty());
    EXPECT_TRUE(f.usePrefix);
    EXPECT_EQ(f.prefix, tyx::CString("Rec"));
    EXPECT_FALSE(f.useCameraIdentity);
    EXPECT_FALSE(f.useSuffix);
    EXPECT_EQ(f.suffix, tyx::CString("IR"));
    EXPECT_TRUE(f.useCount);
    EXPECT_EQ(f.countStep, 1u);
    EXPECT_EQ(f.countDigits, 4u);
    EXPECT_FALSE(f.useTime);
    EXPECT_TRUE(f.useOverwriteProtection);
    EXPECT_FALSE(f.preview);
    EXPECT_TRUE(f.previewTime.empty());

    const CRecorder::SRecordStatus s;
    EXPECT_EQ(s.status, CRecorder::SRecordStatus::NOT_STARTED);
    EXPECT_EQ(s.framesAcquired, 0u);
    EXPECT_EQ(s.periodicDroppedFrames, 0u);
    EXPECT_EQ(s.memoryUsed, 0u);
    EXPECT_FALSE(s.memoryLimitExceeded);
    EXPECT_FALSE(s.queueUsed);
    EXPECT_TRUE(s.filename.empty());
    EXPECT_TRUE(s.startTime.IsZero());

    const CRecorder::SPretriggerStatus ps;
    EXPECT_FALSE(ps.enabled);
    EXPECT_FALSE(ps.active);
    EXPECT_EQ(ps.framesStored, 0u);
    EXPECT_EQ(ps.memoryUsed, 0u);
}

} // namespace
} // namespace tyx::ir
