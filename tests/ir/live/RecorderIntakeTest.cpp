// The recorder's frame intake driven by a synthetic packet pump over a header-row test filter,
// with a stepped millisecond tick.
#include "HeaderRowFilter.h"
#include "RecorderProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tyx::ir {
namespace {

using P = SRecorderProbe;
using test::MakePacket;
using test::SeqOf;
using test::SPacketSpec;

std::atomic<std::uint32_t> g_tick{1000};
std::uint32_t SteppedTick() {
    return g_tick.load();
}

// Frames of 512 × 1023 UInt16 samples: slots of 1,047,560 bytes, 32 to a block.
constexpr std::uint16_t kWidth = 512;
constexpr std::uint16_t kHeight = 1023;
constexpr unsigned int kFrame = 2u * kWidth * kHeight;
constexpr std::uint32_t kPerBlock = 32;

class CountingListener : public IRecordListener {
public:
    void RecordStarted() override {}
    void RecordFinished() override {}
    void TriggerStart() override { ++triggerStarts; }
    void FileRecorded(QString) override {}
    void SaveRecordCount(unsigned int c) override { count = c; }
    unsigned int LoadRecordCount() override { return count; }
    unsigned int GetRecordCount(unsigned int) override { return count; }
    tyx::CString GetCameraIdentity() override { return "test"; }
    int triggerStarts = 0;
    unsigned int count = 0;
};

// A recorder connected to the test filter and a pump that hands it packets of numbered frames,
// the tick advancing by stepMs before each packet.
class Pump {
public:
    explicit Pump(std::uint16_t framesPerPacket = 1, std::uint32_t stepMs = 20)
        : m_spec{kWidth, kHeight, framesPerPacket}, m_step(stepMs) {
        test::CHeaderRowFilter::Register();
        P::setTick(recorder, &SteppedTick);
        recorder.Connect(kWidth, kHeight, framesPerPacket, test::kHeaderRowPixel, kFrame);
    }
    ~Pump() {
        recorder.Disconnect();
        P::UnlimitBudget();
    }
    static constexpr unsigned int kWhole = ~0u;
    bool Send(bool start = false, bool stop = false, unsigned int size = kWhole) {
        g_tick += m_step;
        auto packet = MakePacket(m_spec, m_seq, start, stop);
        m_seq += m_spec.frames ? m_spec.frames : 1;
        const unsigned int bytes = size != kWhole ? size : static_cast<unsigned int>(packet.size() * 2);
        return recorder.GotFrame(packet.data(), bytes);
    }
    void SendMany(int packets) {
        for (int i = 0; i < packets; ++i)
            Send();
    }
    std::uint32_t seq() const { return m_seq; }

    CountingListener listener;
    CRecorder recorder{nullptr, &listener};

private:
    SPacketSpec m_spec;
    std::uint32_t m_step;
    std::uint32_t m_seq = 0;
};

CRecorder::SRecordOptions Options(CRecorder::ERecordMode mode, CRecorder::ERecordType type,
                                  std::uint64_t frames = 100) {
    CRecorder::SRecordOptions o;
    o.mode = mode;
    o.type = type;
    o.numFrames = frames;
    o.useDisplayRate = false;
    return o;
}

CRecorder::SPretriggerOptions FrameRing(std::uint64_t frames) {
    CRecorder::SPretriggerOptions o;
    o.enabled = true;
    o.recordType = CRecorder::EPretriggerRecordType::NumFrames;
    o.numFrames = frames;
    return o;
}

// What a prepared manual record does before its first packet.
void StartRecord(CRecorder& r) {
    r.InitRecordSet();
    r.InitRecord();
    r.StartAcquire();
}

// Takes every queued frame of a record to disk at the read index, as the file writer does.
std::vector<std::uint32_t> Drain(CRecorder& r) {
    std::vector<std::uint32_t> seqs;
    while (P::queued(r).load() > 0) {
        seqs.push_back(SeqOf(r.QueueSlot(P::layout(r), P::readIndex(r))));
        ++P::readIndex(r);
        P::queued(r).fetch_sub(1);
    }
    return seqs;
}

std::uint32_t MemorySeq(CRecorder& r, std::uint64_t k) {
    return SeqOf(r.QueueSlot(P::layout(r), k));
}

TEST(RecorderIntake, TriggerCodes) {
    Pump pump;
    CRecorder& r = pump.recorder;
    struct Case {
        const char* field;
        bool invert, enabled;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"Start", true, true, 0x1004}, {"start", false, true, 4}, {"STOP", true, true, 0x1005},
        {"Preset", false, true, 1},    {"Start", true, false, 0}, {"Nowhere", false, true, 0},
    };
    r.Arm();
    for (const Case& c : cases) {
        r.SetStartTriggerField(c.field, c.invert, c.enabled);
        EXPECT_EQ(r.startTriggerCode(), c.code) << c.field;
        EXPECT_EQ(r.lastStartTriggerCode(), c.code) << c.field;
        r.SetStopTriggerField(c.field, c.invert, c.enabled);
        EXPECT_EQ(r.stopTriggerCode(), c.code) << c.field;
    }
    // Not armed: nothing resolves; arming resolves the fields as last set.
    r.Disarm();
    r.SetStartTriggerField("Start", true, true);
    EXPECT_EQ(r.startTriggerCode(), 0u);
    r.Arm();
    EXPECT_EQ(r.startTriggerCode(), 0x1004u);
    // Not connected: nothing resolves, and disconnecting disarms.
    r.Disconnect();
    EXPECT_FALSE(r.isArmed());
    EXPECT_EQ(r.startTriggerCode(), 0u);
    r.Arm();
    EXPECT_EQ(r.startTriggerCode(), 0u);
    tyx::TArray<tyx::CString> names;
    EXPECT_FALSE(r.GetTriggerFields(names));
}

TEST(RecorderIntake, UnpreparedStartTriggerCallsTheListenerOnceAndClears) {
    Pump pump;
    CRecorder& r = pump.recorder;
    r.Arm();
    r.SetStartTriggerField("Start", false, true);
    EXPECT_TRUE(pump.Send(false));
    EXPECT_EQ(pump.listener.triggerStarts, 0);
    EXPECT_TRUE(pump.Send(true));
    EXPECT_EQ(pump.listener.triggerStarts, 1);
    EXPECT_EQ(r.startTriggerCode(), 0u);
    EXPECT_EQ(r.lastStartTriggerCode(), 4u);
    EXPECT_TRUE(pump.Send(true));
    EXPECT_EQ(pump.listener.triggerStarts, 1);
    EXPECT_EQ(P::acquireState(r), 0u);
}

TEST(RecorderIntake, PreparedStartTriggerRecordsFromTheFiringPacket) {
    Pump pump(4);
    CRecorder& r = pump.recorder;
    r.setRecordOptions(Options(CRecorder::ERecordMode::ToMemory, CRecorder::ERecordType::NumFrames, 6));
    ASSERT_TRUE(r.Prepare());
    r.Arm();
    r.SetStartTriggerField("Start", false, true);
    r.SetStopTriggerField("Stop", false, true);
    pump.SendMany(2); // frames 0 to 7, idle
    const std::uint32_t first = pump.seq();
    EXPECT_TRUE(pump.Send(true));
    EXPECT_EQ(pump.listener.triggerStarts, 0);
    EXPECT_EQ(r.startTriggerCode(), 0u);
    EXPECT_EQ(P::acquireState(r), 2u);
    EXPECT_EQ(r.recordStatus().status, SRecordStatus::RECORDING);
    ASSERT_FALSE(pump.Send()); // frames 4 and 5 of the record end it
    EXPECT_EQ(r.recordStatus().framesAcquired, 6u);
    for (std::uint64_t k = 0; k < 6; ++k)
        EXPECT_EQ(MemorySeq(r, k), first + k);
    EXPECT_EQ(r.recordStatus().status, SRecordStatus::WRITING);
    r.WaitForAcquireDone(); // signalled
    // A level that stays set fires again once re-armed; the claimed buffer came back.
    r.FiniRecord();
    r.Arm();
    EXPECT_TRUE(pump.Send(true));
    EXPECT_EQ(P::acquireState(r), 2u);
}

TEST(RecorderIntake, StampsAndRate) {
    Pump pump(4, 20);
    CRecorder& r = pump.recorder;
    r.setPretriggerOptions(FrameRing(40));
    P::Ring& g = P::ring(r);
    EXPECT_TRUE(pump.Send());
    EXPECT_EQ(r.frameRate(), 0.0f); // the first packet starts the measurement
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g.stamps[i], 0u);
    EXPECT_TRUE(pump.Send());
    EXPECT_FLOAT_EQ(r.frameRate(), 200.0f); // 4 frames in 20 ms
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g.stamps[4 + i], 2000u + 500u * i) << i; // base + i × 5 ms
    // A slower camera: the rate moves three quarters of the way.
    g_tick += 20;
    EXPECT_TRUE(pump.Send());
    const float instant = 1000.0f / (60.0f / 8.0f);
    EXPECT_FLOAT_EQ(r.frameRate(), 0.75f * instant + 0.25f * 200.0f);
}

TEST(RecorderIntake, DisplayDecision) {
    struct Case {
        bool useDisplay, useDisplayRate;
        const char* shown; // one letter per packet of the record
    };
    const Case cases[] = {
        {true, true, "nnnnnynnnny"}, {true, false, "yyyyyyyyyyy"}, {false, true, "nnnnnnnnnnn"}};
    for (const Case& c : cases) {
        Pump pump(1, 20);
        CRecorder& r = pump.recorder;
        auto o = Options(CRecorder::ERecordMode::ToDisk, CRecorder::ERecordType::StartStop);
        o.useDisplay = c.useDisplay;
        o.useDisplayRate = c.useDisplayRate;
        o.displayRate = 10.0f; // one packet in 100 ms
        r.setRecordOptions(o);
        ASSERT_TRUE(r.Prepare());
        EXPECT_TRUE(pump.Send()); // idle
        StartRecord(r);
        std::string shown;
        for (int i = 0; i < 11; ++i)
            shown += pump.Send() ? 'y' : 'n';
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(RecorderIntake, EndTests) {
    struct Case {
        CRecorder::ERecordType type;
        std::uint64_t frames;
        int spanMs;
        std::uint16_t framesPerPacket;
        int packets; // the last one ends the record
        std::uint64_t acquired;
    };
    const Case cases[] = {
        {CRecorder::ERecordType::NumFrames, 10, 0, 4, 3, 10},  // mid-packet
        {CRecorder::ERecordType::TimeSpan, 100, 100, 1, 6, 6}, // 0, 20 … 100 ms
        {CRecorder::ERecordType::StartStop, 32, 0, 4, 9, 32},  // the next block is refused
    };
    for (const Case& c : cases) {
        Pump pump(c.framesPerPacket, 20);
        CRecorder& r = pump.recorder;
        auto o = Options(CRecorder::ERecordMode::ToMemory, c.type, c.frames);
        o.timeSpan = STimeSpan::fromMilliseconds(c.spanMs);
        r.setRecordOptions(o);
        pump.SendMany(3); // the rate is measured: 50 frames per second and more
        ASSERT_TRUE(r.Prepare());
        P::LimitBudget(0, 0);
        StartRecord(r);
        for (int i = 1; i < c.packets; ++i)
            ASSERT_TRUE(pump.Send()) << i;
        ASSERT_FALSE(pump.Send());
        const SRecordStatus s = r.recordStatus();
        EXPECT_EQ(s.framesAcquired, c.acquired);
        EXPECT_EQ(s.status, SRecordStatus::WRITING);
        EXPECT_EQ(P::acquireState(r), 0u);
        // A growth the budget refused leaves its trace.
        EXPECT_EQ(s.memoryLimitExceeded, c.type == CRecorder::ERecordType::StartStop);
        EXPECT_EQ(r.IsDone(), c.type != CRecorder::ERecordType::StartStop);
        r.WaitForAcquireDone();
    }
}

TEST(RecorderIntake, PosttriggerOfTenFrames) {
    Pump pump(4);
    CRecorder& r = pump.recorder;
    r.setRecordOptions(Options(CRecorder::ERecordMode::ToMemory, CRecorder::ERecordType::NumFrames, 5));
    auto post = FrameRing(10);
    r.setPosttriggerOptions(post);
    ASSERT_TRUE(r.Prepare());
    StartRecord(r);
    EXPECT_TRUE(pump.Send()); // 0 to 3
    EXPECT_TRUE(pump.Send()); // 4 meets the end test; 5 to 7 are not stored
    EXPECT_TRUE(P::stopRequested(r));
    EXPECT_TRUE(pump.Send());  // post-trigger 8 to 11
    EXPECT_TRUE(pump.Send());  // 12 to 15
    EXPECT_FALSE(pump.Send()); // 16 and 17 end it
    const SRecordStatus s = r.recordStatus();
    EXPECT_EQ(s.framesAcquired, 5u);
    EXPECT_EQ(s.posttriggerFrames, 10u);
    EXPECT_TRUE(r.PosttriggerIsDone());
    const std::uint32_t expected[] = {0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    for (std::uint64_t k = 0; k < 15; ++k)
        EXPECT_EQ(MemorySeq(r, k), expected[k]) << k;
}

TEST(RecorderIntake, StopTrigger) {
    struct Case {
        bool post;
        std::uint64_t stored; // frames of the record in all
    };
    for (const Case c : {Case{false, 8}, Case{true, 11}}) {
        Pump pump(4);
        CRecorder& r = pump.recorder;
        r.setRecordOptions(Options(CRecorder::ERecordMode::ToDisk, CRecorder::ERecordType::StartStop));
        auto post = FrameRing(3);
        post.enabled = c.post;
        r.setPosttriggerOptions(post);
        ASSERT_TRUE(r.Prepare());
        r.Arm();
        r.SetStopTriggerField("Stop", false, true);
        StartRecord(r);
        EXPECT_TRUE(pump.Send());
        EXPECT_EQ(pump.Send(false, true), c.post); // the stop packet is stored whole
        if (c.post) {
            ASSERT_FALSE(pump.Send(false, true)); // the stop trigger is not tested again
        }
        EXPECT_EQ(P::acquireState(r), 0u);
        const std::vector<std::uint32_t> seqs = Drain(r);
        ASSERT_EQ(seqs.size(), c.stored);
        for (std::size_t k = 0; k < seqs.size(); ++k)
            EXPECT_EQ(seqs[k], k);
        EXPECT_EQ(r.stopTriggerCode(), 5u); // stays in force
        r.WaitForAcquireDone();             // signalled to the queue's writer as well
    }
}

TEST(RecorderIntake, PretriggerDeadTimeSpanAndFrameCount) {
    {
        Pump pump(1, 20);
        CRecorder& r = pump.recorder;
        auto o = FrameRing(40);
        o.useFrameRateLimiter = true;
        o.frameRate = 10.0f; // one packet in 100 ms
        r.setPretriggerOptions(o);
        pump.SendMany(50);
        EXPECT_EQ(P::ring(r).stored, 10u);
        EXPECT_EQ(r.pretriggerStatus().framesStored, 10u);
    }
    {
        Pump pump(1, 20);
        CRecorder& r = pump.recorder;
        CRecorder::SPretriggerOptions o;
        o.enabled = true;
        o.recordType = CRecorder::EPretriggerRecordType::TimeSpan;
        o.timeSpan = STimeSpan::fromMilliseconds(100);
        r.setPretriggerOptions(o); // the rate is not measured yet: the smallest ring
        pump.SendMany(40);
        // Frames 20 ms apart: the newest and the second oldest stay within 100 ms.
        EXPECT_EQ(P::ring(r).stored, 7u);
        EXPECT_EQ(r.pretriggerStatus().durationStoredMs, 120u);
        EXPECT_TRUE(r.pretriggerStatus().full);
    }
    {
        Pump pump(1, 20);
        CRecorder& r = pump.recorder;
        r.setPretriggerOptions(FrameRing(20));
        pump.SendMany(50);
        P::Ring& g = P::ring(r);
        ASSERT_EQ(g.stored, 20u);
        for (std::uint64_t i = 0; i < 20; ++i) {
            const std::uint64_t k = (g.oldest + i) % g.capacity;
            const auto* block = static_cast<unsigned char*>(g.blocks[k / g.framesPerBlock]);
            EXPECT_EQ(SeqOf(block + (k % g.framesPerBlock) * g.slotSize), 30 + i);
        }
    }
}

TEST(RecorderIntake, RecordsToDiskTakeTheRingAsTheirQueueHead) {
    Pump pump(2, 20);
    CRecorder& r = pump.recorder;
    r.setRecordOptions(Options(CRecorder::ERecordMode::ToDisk, CRecorder::ERecordType::StartStop));
    r.setPretriggerOptions(FrameRing(20));
    ASSERT_TRUE(r.Prepare()); // a queue of 384 frames
    r.Arm();
    r.SetStopTriggerField("Stop", false, true);
    for (int round = 0; round < 2; ++round) {
        pump.SendMany(15 + round * 7);
        const std::uint32_t firstKept = pump.seq() - 20;
        StartRecord(r);
        EXPECT_EQ(r.recordStatus().pretriggerFrames, 0u);
        // No reader while 250 packets come: the queue grows and absorbs the ring.
        pump.SendMany(250);
        EXPECT_EQ(r.recordStatus().pretriggerFrames, 20u);
        if (round == 0) { // later records find room in the grown queue
            EXPECT_EQ(P::layout(r)->headFrames, 0u);
            EXPECT_TRUE(P::ring(r).absorbed);
        }
        EXPECT_FALSE(pump.Send(false, true));
        const std::vector<std::uint32_t> seqs = Drain(r);
        ASSERT_EQ(seqs.size(), pump.seq() - firstKept) << round;
        for (std::size_t k = 0; k < seqs.size(); ++k)
            ASSERT_EQ(seqs[k], firstKept + k) << round << " " << k;
        r.FiniRecord();
        EXPECT_TRUE(r.isPrepared());
        EXPECT_TRUE(r.pretriggerStatus().active); // fresh blocks
    }
}

TEST(RecorderIntake, Options) {
    Pump pump;
    CRecorder& r = pump.recorder;
    auto o = Options(CRecorder::ERecordMode::ToMemory, CRecorder::ERecordType::NumFrames, 10);
    r.setRecordOptions(o);
    ASSERT_TRUE(r.Prepare());
    auto other = o;
    other.numFrames = 99;
    r.setRecordOptions(other);
    auto post = FrameRing(7);
    r.setPosttriggerOptions(post);
    CRecorder::SFileNameOptions names;
    names.prefix = "Other";
    r.setFileNameOptions(names);
    EXPECT_EQ(r.recordOptions().numFrames, 10u);
    EXPECT_FALSE(r.posttriggerOptions().enabled);
    EXPECT_EQ(r.fileNameOptions().prefix, tyx::CString("Rec"));
    ASSERT_TRUE(r.Unprepare());
    r.setRecordOptions(other);
    EXPECT_EQ(r.recordOptions().numFrames, 99u);

    // Equal options keep the ring and its frames; the limiter's rate counts only while it is on.
    auto ring = FrameRing(20);
    r.setPretriggerOptions(ring);
    pump.SendMany(5);
    ring.frameRate = 5.0f;
    r.setPretriggerOptions(ring);
    EXPECT_EQ(P::ring(r).stored, 5u);
    EXPECT_EQ(r.pretriggerOptions().frameRate, 5.0f);
    ring.numFrames = 21;
    r.setPretriggerOptions(ring);
    EXPECT_EQ(P::ring(r).stored, 0u);
    EXPECT_EQ(P::ring(r).target, 21u);
}

TEST(RecorderIntake, FeedQueueOnlyWhileIdle) {
    Pump pump(2);
    CRecorder& r = pump.recorder;
    CBufferQueue& queue = P::acquireQueue(r);
    queue.SetBufferSize(kFrame);
    queue.SetQueueSize(4);
    pump.Send();
    EXPECT_EQ(queue.numReadBuffers(), 0u);
    P::feedQueue(r).store(1);
    pump.SendMany(3); // frames 2 to 7; the oldest are overwritten
    ASSERT_EQ(queue.numReadBuffers(), 4u);
    void* data = nullptr;
    std::uint32_t size = 0;
    ASSERT_TRUE(queue.GetReadBuffer(&data, &size));
    EXPECT_EQ(SeqOf(static_cast<unsigned char*>(data)), 4u);
    queue.ReleaseBuffer(data, false);
    queue.Empty();
    r.setRecordOptions(Options(CRecorder::ERecordMode::ToDisk, CRecorder::ERecordType::StartStop));
    ASSERT_TRUE(r.Prepare());
    StartRecord(r);
    pump.SendMany(3);
    EXPECT_EQ(queue.numReadBuffers(), 0u);
    queue.Destroy();
}

TEST(RecorderIntake, BadInput) {
    // Short packets and an unreadable field store and fire nothing.
    {
        Pump pump(2);
        CRecorder& r = pump.recorder;
        r.setPretriggerOptions(FrameRing(20));
        r.setRecordOptions(Options(CRecorder::ERecordMode::ToMemory, CRecorder::ERecordType::NumFrames, 10));
        ASSERT_TRUE(r.Prepare());
        r.Arm();
        r.SetStartTriggerField("Start", false, true);
        for (unsigned int size : {0u, 1u, kFrame - 1})
            EXPECT_TRUE(pump.Send(true, false, size));
        EXPECT_EQ(P::ring(r).stored, 0u);
        EXPECT_EQ(r.startTriggerCode(), 4u);
        EXPECT_TRUE(pump.Send(false, false, kFrame)); // frame 0 whole, frame 1 cut off
        EXPECT_EQ(P::ring(r).stored, 1u);
        r.SetStartTriggerField("Broken", false, true);
        EXPECT_EQ(r.startTriggerCode(), 6u);
        EXPECT_TRUE(pump.Send(true));
        EXPECT_EQ(P::acquireState(r), 0u);
        StartRecord(r);
        for (unsigned int size : {0u, 7u, kFrame - 2})
            EXPECT_TRUE(pump.Send(false, false, size));
        EXPECT_EQ(r.recordStatus().framesAcquired, 0u);
    }
    // No frames per packet counts as one.
    {
        Pump pump(0, 20);
        CRecorder& r = pump.recorder;
        r.setPretriggerOptions(FrameRing(20));
        pump.SendMany(3);
        EXPECT_EQ(P::ring(r).stored, 3u);
        EXPECT_FLOAT_EQ(r.frameRate(), 50.0f);
    }
    // Pre-trigger rates of 0 and not-a-number: the longest dead time, the smallest ring.
    for (float rate : {0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        Pump pump(1, 20);
        CRecorder& r = pump.recorder;
        CRecorder::SPretriggerOptions o;
        o.enabled = true;
        o.recordType = CRecorder::EPretriggerRecordType::TimeSpan;
        o.useFrameRateLimiter = true;
        o.frameRate = rate;
        r.setPretriggerOptions(o);
        EXPECT_EQ(P::ring(r).deadTime, 1000000u);
        EXPECT_EQ(P::ring(r).target, 1u);
        pump.SendMany(20);
        EXPECT_EQ(P::ring(r).stored, 0u);
        o.useFrameRateLimiter = false;
        r.setPretriggerOptions(o); // the measured rate, 50 frames per second: 10 s of them
        EXPECT_EQ(P::ring(r).target, 500u);
    }
}

TEST(RecorderIntake, BeforeConnectAndAfterDisconnect) {
    test::CHeaderRowFilter::Register();
    CRecorder r(nullptr, nullptr);
    auto packet = MakePacket({kWidth, kHeight, 1}, 0, true);
    EXPECT_TRUE(r.GotFrame(packet.data(), kFrame));
    r.Connect(kWidth, kHeight, 1, test::kHeaderRowPixel, kFrame);
    r.setPretriggerOptions(FrameRing(5));
    r.Disconnect();
    EXPECT_TRUE(r.GotFrame(packet.data(), kFrame));
    EXPECT_EQ(P::ring(r).stored, 0u);
    EXPECT_FALSE(r.pretriggerStatus().active);
}

} // namespace
} // namespace tyx::ir
