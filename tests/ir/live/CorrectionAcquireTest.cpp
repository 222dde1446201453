// The recorder's acquisitions from the live stream, fed by a packet pump on its own thread:
// counts, preset selection and skipping, the ends (abort, a stopped stream, a recording), the
// sample types served, and the queue left behind; and the statistics of whole-frame buffers.
#include "AcquirePump.h"
#include "RecorderProbe.h"

#include "tyx/Memory.h"
#include "tyx/Thread.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace tyx::ir {
namespace {

using P = SRecorderProbe;
using test::CAcquirePump;
using test::ValueOf;
using EMode = CAcquirePump::EMode;
using CorrectionPtr = std::unique_ptr<CRecorder::CCorrectionAcquireBuffer>;
using SimplePtr = std::unique_ptr<CRecorder::CSimpleAcquireBuffer>;

constexpr std::uint16_t kW = 16, kH = 12;
constexpr std::uint32_t kN = kW * kH;

// What every outcome leaves: the feed flag clear and no buffer in the queue.
void ExpectTornDown(CRecorder& r) {
    EXPECT_EQ(P::feedQueue(r).load(), 0u);
    EXPECT_EQ(P::acquireQueue(r).numReadBuffers(), 0u);
    EXPECT_EQ(P::acquireQueue(r).numWriteBuffers(), 0u);
}

CorrectionPtr Acquire(CRecorder& r, std::uint32_t count, std::uint8_t preset,
                      std::atomic<std::uint32_t>& progress) {
    std::atomic<bool> abort{false};
    return CorrectionPtr(r.CorrectionAcquire(count, preset, abort, progress));
}

// The per-pixel sum, min and max of the frames with the given sequence numbers.
void ExpectStatistics(const CRecorder::CCorrectionAcquireBuffer& b, const std::vector<std::uint32_t>& seqs) {
    for (std::uint32_t k = 0; k < b.numPixels; ++k) {
        std::uint64_t sum = 0;
        std::uint16_t lo = 0xFFFF, hi = 0;
        for (std::uint32_t s : seqs) {
            const std::uint16_t v = ValueOf(s, k);
            sum += v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        ASSERT_EQ(b.sum[k], sum) << k;
        ASSERT_EQ(b.min[k], lo) << k;
        ASSERT_EQ(b.max[k], hi) << k;
        ASSERT_EQ(b.span[k], hi - lo) << k;
        ASSERT_EQ(b.average[k], static_cast<double>(sum) / seqs.size()) << k;
    }
}

TEST(CorrectionAcquire, ACountOfZeroGivesAnUnfilledBuffer) {
    CAcquirePump pump(tyx::pixelUInt16PS, kW, kH);
    std::atomic<std::uint32_t> progress{7};
    const CorrectionPtr b = Acquire(pump.recorder, 0, 0, progress);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->numFrames, 0u);
    EXPECT_EQ(b->numPixels, kN);
    EXPECT_EQ(b->width, kW);
    EXPECT_EQ(b->height, kH);
    EXPECT_EQ(progress.load(), 0u);
    for (std::uint32_t k = 0; k < kN; ++k) {
        ASSERT_EQ(b->min[k], 0xFFFF);
        ASSERT_EQ(b->max[k], 0);
        ASSERT_EQ(b->sum[k], 0u);
    }
    ExpectTornDown(pump.recorder);
    const SimplePtr s(pump.recorder.SimpleAcquire(0, -1));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->frames.empty());
    ExpectTornDown(pump.recorder);
}

TEST(CorrectionAcquire, AlternatingPresetsTakeEveryOtherFrame) {
    CAcquirePump pump(tyx::pixelUInt16PS, kW, kH, [](std::uint32_t seq) { return std::uint8_t(seq % 2); });
    pump.Start(EMode::LockStep);
    std::atomic<std::uint32_t> progress{0};
    const CorrectionPtr b = Acquire(pump.recorder, 6, 1, progress);
    pump.Stop();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->preset, 1);
    EXPECT_EQ(b->numFrames, 6u);
    EXPECT_EQ(progress.load(), 6u);
    // Frames 0 to 11 alternate; a skip counter above 1 would have needed two other frames in a
    // row. The frame after the last one taken may also have arrived.
    EXPECT_GE(pump.sent.load(), 12u);
    EXPECT_LE(pump.sent.load(), 13u);
    ExpectStatistics(*b, {1, 3, 5, 7, 9, 11});
    ExpectTornDown(pump.recorder);
}

TEST(CorrectionAcquire, APresetNeverSentEndsAfterAHundredSkips) {
    CAcquirePump pump(tyx::pixelUInt16PS, kW, kH);
    pump.Start(EMode::LockStep);
    std::atomic<std::uint32_t> progress{0};
    const CorrectionPtr b = Acquire(pump.recorder, 3, 2, progress);
    pump.Stop();
    EXPECT_FALSE(b);
    EXPECT_EQ(progress.load(), 0u);
    // 100 frames passed over, the 101st ends it.
    EXPECT_GE(pump.sent.load(), 101u);
    EXPECT_LE(pump.sent.load(), 102u);
    ExpectTornDown(pump.recorder);

    pump.sent = 0;
    pump.Start(EMode::LockStep);
    const SimplePtr s(pump.recorder.SimpleAcquire(1, 3));
    pump.Stop();
    EXPECT_FALSE(s);
    EXPECT_GE(pump.sent.load(), 101u);
    EXPECT_LE(pump.sent.load(), 102u);
    ExpectTornDown(pump.recorder);
}

TEST(CorrectionAcquire, AStoppedStreamEndsAboutASecondAfterTheLastFrame) {
    CAcquirePump pump(tyx::pixelUInt16PS, kW, kH);
    pump.Start(EMode::LockStep, 4);
    std::atomic<std::uint32_t> progress{0};
    const CorrectionPtr b = Acquire(pump.recorder, 10, 0, progress);
    const std::uint32_t waited = tyx::CThread::GetTick() - pump.lastSendTick.load();
    pump.Stop();
    EXPECT_FALSE(b);
    EXPECT_EQ(progress.load(), 4u);
    EXPECT_GE(waited, 1000u);
    EXPECT_LT(waited, 5000u);
    ExpectTornDown(pump.recorder);
}

TEST(CorrectionAcquire, AbortGivesNullAndKeepsTheProgress) {
    CAcquirePump pump(tyx::pixelUInt16PS, kW, kH);
    pump.Start(EMode::LockStep);
    std::atomic<bool> abort{false};
    std::atomic<std::uint32_t> progress{0};
    std::thread aborter([&] {
        while (progress.load() < 3)
            std::this_thread::yield();
        abort = true;
    });
    const CorrectionPtr b(pump.recorder.CorrectionAcquire(1000000, 0, abort, progress));
    aborter.join();
    pump.Stop();
    EXPECT_FALSE(b);
    EXPECT_GE(progress.load(), 3u);
    EXPECT_LT(progress.load(), 1000000u);
    ExpectTornDown(pump.recorder);
}

TEST(CorrectionAcquire, SampleTypesServed) {
    struct SCase {
        const char* name;
        const tyx::SGuid* pixelType;
        tyx::EDataType type;
        bool corrections; // CorrectionAcquire serves it
    };
    const SCase cases[] = {
        {"14-bit in UInt16", &tyx::pixelUInt16PS, tyx::UInt16, true},
        {"8-bit", &tyx::pixelUInt8, tyx::UInt8, false},
        {"float", &tyx::pixelFlt32, tyx::Flt32, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAcquirePump pump(*c.pixelType, kW, kH);
        pump.Start(EMode::LockStep);
        std::atomic<std::uint32_t> progress{0};
        const CorrectionPtr b = Acquire(pump.recorder, 2, 0, progress);
        EXPECT_EQ(static_cast<bool>(b), c.corrections);
        if (b)
            ExpectStatistics(*b, {0, 1});
        ExpectTornDown(pump.recorder);
        const std::uint32_t first = pump.SettledSent();
        const SimplePtr s(pump.recorder.SimpleAcquire(2, -1));
        pump.Stop();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->dataType, c.type);
        EXPECT_EQ(s->width, kW);
        EXPECT_EQ(s->height, kH);
        ASSERT_EQ(s->frames.size(), 2u);
        // The frames come in arrival order, decoded into the camera's own type.
        const std::vector<std::uint8_t> raw = pump.Frame(first);
        for (std::uint32_t k = 0; k < kN; ++k) {
            const double want = c.type == tyx::UInt16
                                    ? ValueOf(first, k)
                                    : tyx::GetSampleAsDouble(
                                          tyx::STypedData(const_cast<std::uint8_t*>(raw.data()), c.type), k);
            ASSERT_EQ(tyx::GetSampleAsDouble(s->frames[0].data, k), want) << k;
        }
        EXPECT_EQ(s->frames[0].data.type, c.type);
        EXPECT_EQ(s->frames[0].preset, 0u);
        ExpectTornDown(pump.recorder);
    }
}

TEST(CorrectionAcquire, TwoCallersRunOneAfterTheOther) {
    CAcquirePump pump(tyx::pixelUInt16PS, kW, kH);
    pump.Start(EMode::LockStep);
    CorrectionPtr results[2];
    std::atomic<std::uint32_t> progress[2] = {{0}, {0}};
    std::thread callers[2];
    for (int c = 0; c < 2; ++c)
        callers[c] = std::thread([&, c] { results[c] = Acquire(pump.recorder, 5, 0, progress[c]); });
    for (std::thread& t : callers)
        t.join();
    pump.Stop();
    // Each took five whole frames of its own: had they shared the queue, one would have ended
    // with fewer or with frames the other took, and their sequences would interleave.
    ASSERT_TRUE(results[0] && results[1]);
    const int first = results[0]->sum[0] <= results[1]->sum[0] ? 0 : 1;
    for (const CorrectionPtr& r : results)
        EXPECT_EQ(r->numFrames, 5u);
    ExpectTornDown(pump.recorder);
    // The first ran on frames 0 to 4; the second began on a later run of five consecutive frames.
    std::vector<std::uint32_t> firstSeqs{0, 1, 2, 3, 4};
    ExpectStatistics(*results[first], firstSeqs);
}

TEST(CorrectionAcquire, DuringARecordingNoFrameComes) {
    CAcquirePump pump(tyx::pixelUInt16PS, kW, kH);
    CRecorder& r = pump.recorder;
    CRecorder::SRecordOptions o;
    o.mode = CRecorder::ERecordMode::ToMemory;
    o.type = CRecorder::ERecordType::StartStop;
    o.numFrames = 100000;
    o.useDisplayRate = false;
    r.setRecordOptions(o);
    ASSERT_TRUE(r.Prepare());
    r.InitRecordSet();
    r.InitRecord();
    r.StartAcquire();
    pump.Start(EMode::FreeRunning);
    std::atomic<std::uint32_t> progress{0};
    const std::uint32_t start = tyx::CThread::GetTick();
    const CorrectionPtr b = Acquire(r, 2, 0, progress);
    const std::uint32_t waited = tyx::CThread::GetTick() - start;
    pump.Stop();
    EXPECT_FALSE(b);
    EXPECT_EQ(progress.load(), 0u);
    EXPECT_GE(waited, 1000u);
    EXPECT_GT(pump.sent.load(), 0u);
    ExpectTornDown(r);
}

TEST(CorrectionAcquire, NotConnectedGivesNull) {
    CAcquirePump pump(tyx::pixelUInt16PS, kW, kH);
    pump.recorder.Disconnect();
    std::atomic<std::uint32_t> progress{0};
    EXPECT_FALSE(Acquire(pump.recorder, 1, 0, progress));
    EXPECT_FALSE(SimplePtr(pump.recorder.SimpleAcquire(1, -1)));
}

// Statistics of whole frames -------------------------------------------------------------------

// A buffer of the frames' samples (given as doubles) in the type.
SimplePtr Frames(tyx::EDataType type, std::uint32_t w, std::uint32_t h,
                 const std::vector<std::vector<double>>& values) {
    SimplePtr b(new CRecorder::CSimpleAcquireBuffer);
    b->dataType = type;
    b->width = w;
    b->height = h;
    for (const auto& frame : values) {
        CRecorder::CSimpleAcquireBuffer::FRAME f;
        f.data = tyx::STypedData(tyx::Alloc(frame.size() * tyx::DataTypeSize(type)), type);
        for (std::size_t k = 0; k < frame.size(); ++k)
            tyx::SetSampleFromDouble(f.data, k, frame[k]);
        b->frames.push_back(f);
    }
    return b;
}

TEST(SimpleAcquireBuffer, MinMaxSpanAverage) {
    struct SCase {
        const char* name;
        tyx::EDataType type;
        std::vector<std::vector<double>> frames;
        std::vector<double> min, max, span, average;
    };
    const SCase cases[] = {
        {"UInt16",
         tyx::UInt16,
         {{10, 200, 7}, {30, 100, 7}, {20, 150, 8}},
         {10, 100, 7},
         {30, 200, 8},
         {20, 100, 1},
         {20, 150, 22.0 / 3}},
        {"Flt32",
         tyx::Flt32,
         {{-1.5, 2.25, 0}, {0.5, 0.25, 0}},
         {-1.5, 0.25, 0},
         {0.5, 2.25, 0},
         {2, 2, 0},
         {-0.5, 1.25, 0}},
        // RGB samples read as the mean of their channels; a number written sets every channel.
        {"RGB24",
         tyx::RGB24,
         {{10, 40, 90}, {30, 20, 90}},
         {10, 20, 90},
         {30, 40, 90},
         {20, 20, 0},
         {20, 30, 90}},
        {"no frames", tyx::UInt16, {}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SimplePtr b = Frames(c.type, 3, 1, c.frames);
        b->CalculateMinMaxSpanAverage();
        // Run twice: the statistics are made anew, not added to.
        b->CalculateMinMaxSpanAverage();
        EXPECT_EQ(b->min.type, c.type);
        EXPECT_EQ(b->max.type, c.type);
        EXPECT_EQ(b->span.type, c.type);
        EXPECT_EQ(b->average.type, tyx::Flt64);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(tyx::GetSampleAsDouble(b->min, k), c.min[k]) << k;
            EXPECT_EQ(tyx::GetSampleAsDouble(b->max, k), c.max[k]) << k;
            EXPECT_EQ(tyx::GetSampleAsDouble(b->span, k), c.span[k]) << k;
            EXPECT_DOUBLE_EQ(b->average.as<double>()[k], c.average[k]) << k;
        }
    }
}

} // namespace
} // namespace tyx::ir
