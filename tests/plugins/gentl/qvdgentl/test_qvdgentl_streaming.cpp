// CQvdGenTLDevice streaming over the plug-in's fixed producer: start, stop, pause and resume
// rules, filled sizes, incomplete buffers, the stop's wake-up, and a search while a device streams.
#include "QvdFixture.h"
#include "QvdGenTLDevice.h"
#include "QvdGenTLInterface.h"

#include "tyx/Sync.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using tyx::cam::CQvdGenTLDevice;
using tyx::test::CQvdFixture;

namespace {

class QvdGenTLStreaming : public CQvdFixture {
protected:
    // The device's delivering thread writes these while the test thread reads them, so each field
    // is atomic.
    struct SSink {
        std::atomic<int> frames{0};
        std::atomic<std::uint32_t> bytes{0};
        std::atomic<std::uint64_t> lastFrame{0};
        std::atomic<int> evenFrames{0};
    };
    // The first eight bytes of the buffer hold the frame number; memcpy reads them without
    // assuming alignment. The frame counter goes up last, so a test that has seen n frames also
    // sees the number and size stored by the n-th frame or a later one.
    static void Deliver(void* context, void* data, std::uint32_t bytes) {
        auto* sink = static_cast<SSink*>(context);
        std::uint64_t frame = 0;
        std::memcpy(&frame, data, sizeof frame);
        sink->lastFrame = frame;
        // The comparison adds 0 or 1: frame 4 raises the count, frame 5 leaves it.
        sink->evenFrames += frame % 2 == 0;
        sink->bytes = bytes;
        ++sink->frames;
    }
    // Waits at most five seconds for at least count frames.
    static bool WaitFrames(const SSink& sink, int count) {
        for (int i = 0; i < 500 && sink.frames.load() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The counter is read once more, so a frame that arrives during the last sleep still
        // counts.
        return sink.frames.load() >= count;
    }
    void OpenVideo(CQvdGenTLDevice& device) { ASSERT_TRUE(device.Open(GevInfo("00:40:6A:00:00:00"), 3)); }
};

TEST_F(QvdGenTLStreaming, StartStopPauseAndResumeRules) {
    ConfigureQvd();
    CQvdGenTLDevice device;
    OpenVideo(device);
    SSink sink;
    // With nothing started, stop, resume and pause each refuse.
    EXPECT_FALSE(device.StopContinuous());
    EXPECT_FALSE(device.ResumeContinuous());
    EXPECT_FALSE(device.PauseContinuous());
    ASSERT_TRUE(device.StartContinuous(&Deliver, &sink));
    // A second start is refused even with the same callback and context, and the running stream
    // goes on.
    EXPECT_FALSE(device.StartContinuous(&Deliver, &sink));
    EXPECT_TRUE(device.continuousRunning());
    ASSERT_TRUE(WaitFrames(sink, 3));
    EXPECT_TRUE(device.PauseContinuous());
    EXPECT_TRUE(device.continuousPaused());
    EXPECT_TRUE(device.ResumeContinuous());
    EXPECT_FALSE(device.continuousPaused());
    // The count is taken after the resume, so the three further frames can't be ones left over
    // from before the pause.
    const int before = sink.frames.load();
    ASSERT_TRUE(WaitFrames(sink, before + 3));
    EXPECT_TRUE(device.StopContinuous());
    // The stop wakes the waiting grab thread by killing the event.
    EXPECT_EQ(Calls("EventKill"), 2);
    // 32 is two rounds of the 16 buffers, in step with the two event kills counted above.
    EXPECT_EQ(Calls("DSRevokeBuffer"), 32);
    // The callback stays stored after a stop.
    EXPECT_TRUE(device.continuousRunning());
    // Once the stop has returned, no callback may run any more; a late delivery would raise the
    // count within the 30 ms.
    const int stopped = sink.frames.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(sink.frames.load(), stopped);
}

TEST_F(QvdGenTLStreaming, FramesCarryTheFilledSizeAndIncompleteBuffersAreRequeued) {
    // The reported size is the filled one where the producer gives it (1000 of 4096), otherwise
    // the whole payload.
    const struct {
        const char* more;
        std::uint32_t bytes;
    } rows[] = {
        {"payload 4096\nfilled 1000\n", 1000},
        {"payload 4096\n", 4096},
        {"payload 4096\nincomplete 2\n", 4096},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.more);
        ConfigureQvd(row.more);
        CQvdGenTLDevice device;
        OpenVideo(device);
        SSink sink;
        ASSERT_TRUE(device.StartContinuous(&Deliver, &sink));
        // 40 frames need more than two rounds of 16 buffers, so delivery would dry up if buffers
        // were not queued again.
        ASSERT_TRUE(WaitFrames(sink, 40));
        device.StopContinuous();
        EXPECT_EQ(sink.bytes.load(), row.bytes);
        // Far more frames than the 16 buffers: every buffer went back to the producer, incomplete
        // ones (the even frame numbers) without reaching the callback.
        if (std::string(row.more).find("incomplete") != std::string::npos) {
            EXPECT_EQ(sink.evenFrames.load(), 0);
        } else {
            // Complete streams do deliver even numbers, which gives the zero of the incomplete row
            // its meaning.
            EXPECT_GT(sink.evenFrames.load(), 0);
        }
    }
}

TEST_F(QvdGenTLStreaming, AFailedAnnouncementLeavesNoStreamOpen) {
    ConfigureQvd("fail DSAllocAndAnnounceBuffer -1010 3 1\n");
    CQvdGenTLDevice device;
    OpenVideo(device);
    SSink sink;
    EXPECT_FALSE(device.StartContinuous(&Deliver, &sink));
    // Just the three buffers announced before the failing call are revoked; the error is caught
    // inside the start and becomes its false result.
    EXPECT_EQ(Calls("DSRevokeBuffer"), 3);
    EXPECT_EQ(LogCount("CQvdGenTLDevice::StartContinuous: Caught exception: "), 1);
    // The next start works.
    EXPECT_TRUE(device.StartContinuous(&Deliver, &sink));
    EXPECT_TRUE(WaitFrames(sink, 2));
}

TEST_F(QvdGenTLStreaming, ASearchWhileADeviceStreams) {
    ConfigureQvd("devices 2\n");
    CQvdGenTLDevice device;
    OpenVideo(device);
    SSink sink;
    ASSERT_TRUE(device.StartContinuous(&Deliver, &sink));
    tyx::cam::CQvdGenTLInterface iface;
    tyx::CEvent cancel;
    for (int round = 0; round < 3; ++round) {
        // The count is read straight after FindDevices returns, so a search has to report its
        // devices before that. The cancel event is never set.
        int found = 0;
        iface.FindDevices(
            tyx::delegate<void(tyx::cam::SDeviceInfo)>::FromLamda([&](tyx::cam::SDeviceInfo) { ++found; }),
            cancel);
        // The device that is open and streaming is listed along with the idle one.
        EXPECT_EQ(found, 2);
    }
    EXPECT_TRUE(WaitFrames(sink, 5));
    EXPECT_TRUE(device.StopContinuous());
}

} // namespace
