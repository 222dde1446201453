// CGenTLDevice streaming over the test producer's frame thread: buffer sizes, the filled size,
// incomplete frames, stopping when no frame follows, and restarts while frames flow.
#include "GenTLDevice.h"
#include "GenTLPluginFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

using tyx::cam::CGenTLDevice;
using tyx::test::CGenTLPluginFixture;

namespace {

struct SFrames {
    std::atomic<int> count{0};
    std::atomic<std::uint32_t> bytes{0};
    std::atomic<bool> patternOk{true};
    std::atomic<std::uint64_t> lastFrame{0};
};

void OnFrame(void* context, void* data, std::uint32_t bytes) {
    auto* frames = static_cast<SFrames*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint64_t frame = 0;
    for (int i = 0; i < 8 && i < static_cast<int>(bytes); ++i)
        frame |= std::uint64_t{p[i]} << (8 * i);
    for (std::uint32_t i = 8; i < bytes; ++i)
        if (p[i] != static_cast<std::uint8_t>(frame + i))
            frames->patternOk = false;
    frames->lastFrame = frame;
    frames->bytes = bytes;
    ++frames->count;
}

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

class GenTLStreaming : public CGenTLPluginFixture {};

TEST_F(GenTLStreaming, BufferSizeAndDeliveredBytes) {
    const struct {
        const char* tlType;
        int payload, filled, width, height;
        const char* more;
        std::uint32_t delivered;
    } rows[] = {
        // Rounded up to 1 KiB, the filled size cut to the buffer.
        {"U3V", 1000, 5000, 0, 0, "", 1024},
        // Not rounded.
        {"GEV", 1000, 5000, 0, 0, "", 1000},
        // The frame product wins over the payload.
        {"GEV", 1000, 5000, 100, 10, "", 2000},
        // The filled size, not the buffer's.
        {"GEV", 4096, 100, 0, 0, "", 100},
        // A producer that refuses the filled size: the buffer's.
        {"GEV", 1000, 10, 0, 0, "refuse DSGetBufferInfo 9\n", 1000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.tlType) + " " + std::to_string(row.payload));
        ConfigureCamera("tltype " + std::string(row.tlType) + "\npayload " + std::to_string(row.payload) +
                        "\nfilled " + std::to_string(row.filled) + "\n" + row.more);
        CGenTLDevice device;
        ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", row.tlType), 3));
        ASSERT_TRUE(device.SetFrameSize(row.width, row.height, tyx::pixelInt16, tyx::cam::tap1X_1Y));
        SFrames frames;
        ASSERT_TRUE(device.StartContinuous(OnFrame, &frames));
        EXPECT_FALSE(device.StartContinuous(OnFrame, &frames));
        EXPECT_TRUE(WaitFor([&] { return frames.count >= 20; }));
        EXPECT_TRUE(device.StopContinuous());
        EXPECT_EQ(frames.bytes.load(), row.delivered);
        // Bytes the frame filled carry its pattern; past them the buffer holds what it held.
        if (row.delivered <= static_cast<std::uint32_t>(row.filled)) {
            EXPECT_TRUE(frames.patternOk);
        }
        EXPECT_EQ(Calls("DSAllocAndAnnounceBuffer"), 16 * (&row - rows + 1));
        EXPECT_TRUE(device.continuousRunning());
    }
}

TEST_F(GenTLStreaming, IncompleteFramesAreRequeuedUnseen) {
    ConfigureCamera("incomplete 2\nframes 40\n");
    CGenTLDevice device;
    ASSERT_TRUE(device.Open(Info(), 3));
    SFrames frames;
    ASSERT_TRUE(device.StartContinuous(OnFrame, &frames));
    EXPECT_TRUE(WaitFor([&] { return frames.count >= 20; }));
    // The 40th frame, incomplete, has gone back to the producer: 16 buffers queued at the start
    // and one again for each frame.
    EXPECT_TRUE(WaitFor([&] { return Calls("DSQueueBuffer") >= 16 + 40; }));
    // The stop returns although no frame follows the 40th.
    EXPECT_TRUE(device.StopContinuous());
    EXPECT_EQ(frames.count.load(), 20);
    EXPECT_EQ(frames.lastFrame.load() % 2, 1u);
    EXPECT_FALSE(device.StopContinuous());
}

TEST_F(GenTLStreaming, PauseResumeAndRestartBySetFrameSize) {
    ConfigureCamera("interval 200\n");
    CGenTLDevice device;
    ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", "GEV", 0), 3));
    SFrames frames;
    EXPECT_FALSE(device.ResumeContinuous());
    ASSERT_TRUE(device.StartContinuous(OnFrame, &frames));
    EXPECT_FALSE(device.ResumeContinuous());
    EXPECT_TRUE(device.PauseContinuous());
    EXPECT_TRUE(device.continuousPaused());
    EXPECT_TRUE(device.ResumeContinuous());
    EXPECT_FALSE(device.continuousPaused());
    for (int i = 0; i < 5; ++i) {
        const int before = frames.count;
        EXPECT_TRUE(
            device.SetFrameSize(static_cast<std::uint16_t>(16 + i), 8, tyx::pixelInt16, tyx::cam::tap1X_1Y));
        EXPECT_TRUE(WaitFor([&] { return frames.count > before; }));
    }
    EXPECT_TRUE(device.StopContinuous());
    // Stopped once, a frame-size change starts streaming again.
    EXPECT_TRUE(device.SetFrameSize(20, 8, tyx::pixelInt16, tyx::cam::tap1X_1Y));
    const int before = frames.count;
    EXPECT_TRUE(WaitFor([&] { return frames.count > before; }));
    device.Close();
}

TEST_F(GenTLStreaming, StartFailuresAnswerFalse) {
    const struct {
        const char* lines;
        const char* line;
    } rows[] = {
        {"fail DevOpenDataStream -1004",
         "CGenTLDevice::StartContinuous: Caught exception while trying to open stream"},
        {"moduleurl D bad", "CGenTLDevice::StartContinuous: Caught exception"},
        {"moduleurl S bad", "CGenTLDevice::StartContinuous: Caught exception"},
        {"fail DSAllocAndAnnounceBuffer -1021 3", "CGenTLDevice::StartContinuous: Caught exception"},
        {"fail GCRegisterEvent -1001", "CGenTLDevice::StartContinuous: Caught exception"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines);
        ConfigureCamera(std::string(row.lines) + "\n");
        CGenTLDevice device;
        ASSERT_TRUE(device.Open(Info(), 3));
        SFrames frames;
        const int before = LogCount(row.line);
        EXPECT_FALSE(device.StartContinuous(OnFrame, &frames));
        EXPECT_EQ(LogCount(row.line), before + 1);
        EXPECT_TRUE(device.continuousRunning());
        device.Close();
        EXPECT_EQ(OpenHandles(), 0);
    }
}

} // namespace
