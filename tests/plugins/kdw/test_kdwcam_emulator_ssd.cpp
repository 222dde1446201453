// The emulated Kdw camera's recorder through the Kdw controller: a few live frames recorded into
// the emulated recorder, then downloaded with DownloadSsdMovie into Zdq movies that the imager-file
// reader opens, every slot holding its recorder frame in order; the recorder and the live stream as
// they were afterwards; and no download from an empty recorder. Without a live stream the
// recorder's own clock feeds it: a recording completes and downloads, playback runs to its end
// frame, and closing the device while the clock records ends it cleanly.
#include "KDWEmulatorDevice.h"

#include "kdw/kdwSDK.h"
#include "tyx/FileSystem.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/kdw/IKDWController.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" bool tyxInitPlugin();

using tyx::TSharedPtr;
using tyx::cam::CEmulatorRecorder;
using tyx::cam::CKDWEmulatorDevice;
using tyx::cam::IDevice;
using tyx::cam::IKDWController;

namespace {

constexpr unsigned char kTriggered = 2;
constexpr unsigned char kComplete = 3;
constexpr unsigned char kPaused = 6;
constexpr unsigned int kRecorded = 6;

std::uint32_t U32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Counts live frames and wakes a waiter at each.
struct SFrames {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;
    static void Callback(void* context, void*, std::uint32_t) {
        auto* self = static_cast<SFrames*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        ++self->count;
        self->changed.notify_all();
    }
    // Waits a frame at a time until done() holds; false after 10 s.
    template <class F> bool WaitUntil(F&& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::unique_lock<std::mutex> guard(lock);
        while (!done()) {
            const int seen = count;
            if (!changed.wait_until(guard, deadline, [&] { return count != seen; }))
                return false;
        }
        return true;
    }
};

// Polls done until it holds; false after 10 s. For what no live frame announces.
bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class KdwEmulatedRecorder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.valid());
        ASSERT_TRUE(tyxInitPlugin());
        TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaceFactory()->Create("KDWEmu");
        ASSERT_TRUE(emulator);
        m_device = emulator->CreateDevice();
        tyx::cam::SDeviceInfo info;
        info.interfaceName = "KDWEmu";
        info.baseType = "KDWEmu";
        ASSERT_TRUE(m_device && m_device->Open(info, IDevice::kCommChannel | IDevice::kVideoChannel));
        m_controller = TSharedPtr<IKDWController>(tyx::cam::controllerFactory()->Create("KDW"));
        ASSERT_TRUE(m_controller && m_controller->Connect(m_device, tyx::cam::SCameraInfo()));
        m_sdk = m_controller->sdk();
        ASSERT_NE(nullptr, m_sdk);
        ASSERT_TRUE(m_controller->SetupVideo(m_device));
        ASSERT_TRUE(m_device->StartContinuous(&SFrames::Callback, &m_frames));
    }
    void TearDown() override {
        if (m_device)
            m_device->StopContinuous();
        if (m_controller)
            m_controller->Disconnect();
        m_controller = {};
        if (m_device)
            m_device->Close();
    }

    // Arms, triggers and waits until the recorder holds its frames: at each live frame, or
    // polling when the live stream is off.
    void Record(unsigned int frames, bool live = true) {
        ASSERT_EQ(0u, kdwSetSsdNumFrames(m_sdk, frames));
        ASSERT_EQ(0u, kdwSsdArm(m_sdk));
        ASSERT_EQ(0u, kdwSsdTrigger(m_sdk));
        unsigned int acquired = 0;
        unsigned char state = 0;
        const auto complete = [&] {
            return kdwGetSsdState(m_sdk, &state) == 0 && state == kComplete &&
                   kdwGetSsdNumFramesAcquired(m_sdk, &acquired) == 0;
        };
        ASSERT_TRUE(live ? m_frames.WaitUntil(complete) : WaitFor(complete));
        ASSERT_EQ(frames, acquired);
    }
    CKDWEmulatorDevice* Emulator() const { return dynamic_cast<CKDWEmulatorDevice*>(m_device.get()); }
    int LiveFrames() {
        std::lock_guard<std::mutex> guard(m_frames.lock);
        return m_frames.count;
    }

    tyx::test::CTempDir m_tmp{"kdwcam-emulated-ssd"};
    TSharedPtr<IDevice> m_device;
    TSharedPtr<IKDWController> m_controller;
    void* m_sdk = nullptr;
    SFrames m_frames;
};

TEST_F(KdwEmulatedRecorder, RecordedFramesDownloadIntoAMovie) {
    ASSERT_NO_FATAL_FAILURE(Record(kRecorded));
    unsigned short x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(0u, kdwGetWindow(m_sdk, 0, &x, &y, &width, &height));

    struct SCase {
        const char* name;
        unsigned int first, last; // the frames asked for
        unsigned int count;       // the frames the movie holds
    };
    const SCase cases[] = {
        {"whole movie", 0, IKDWController::kLastFrame, kRecorded},
        {"middle frames", 2, 4, 3},
        {"last frame alone", kRecorded - 1, kRecorded - 1, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_tmp.file(std::string(c.name) + ".zdq");
        ASSERT_TRUE(m_controller->DownloadSsdMovie(path.c_str(), {}, c.first, c.last));

        auto movie = tyx::file::imagerFileFactory().Open(tyx::fileSystem(), path.c_str(), 0);
        ASSERT_TRUE(movie) << tyx::file::imagerFileFactory().lastError().c_str();
        ASSERT_EQ(c.count, movie->nFrames());
        const std::uint32_t frameBytes = static_cast<std::uint32_t>(width) * (height + 1u) * 2u;
        ASSERT_EQ(frameBytes, movie->GetStoredFrameSize());
        std::vector<std::uint8_t> frame(frameBytes);
        std::uint32_t previousCounter = 0;
        for (unsigned int k = 0; k < c.count; ++k) {
            ASSERT_TRUE(movie->GetFrame(frame.data(), k)) << "slot " << k;
            // The recorder's frame number in word 16, and the camera's frame counter of the live
            // frame it recorded: one more than the slot before.
            EXPECT_EQ(c.first + k, static_cast<unsigned int>(frame[32] | (frame[33] << 8))) << "slot " << k;
            const std::uint32_t counter = U32(&frame[20]);
            if (k > 0) {
                EXPECT_EQ(previousCounter + 1, counter) << "slot " << k;
            }
            previousCounter = counter;
        }
        movie = {};

        // The recorder keeps its range and the live stream goes on.
        unsigned char state = 0;
        unsigned int start = 99, end = 99;
        EXPECT_EQ(0u, kdwGetSsdState(m_sdk, &state));
        EXPECT_EQ(kComplete, state);
        EXPECT_EQ(0u, kdwGetSsdStartFrame(m_sdk, &start));
        EXPECT_EQ(0u, kdwGetSsdEndFrame(m_sdk, &end));
        EXPECT_EQ(0u, start);
        EXPECT_EQ(kRecorded - 1, end);
        int seen = 0;
        {
            std::lock_guard<std::mutex> guard(m_frames.lock);
            seen = m_frames.count;
        }
        EXPECT_TRUE(m_frames.WaitUntil([&] { return m_frames.count > seen + 1; }));
    }
}

TEST_F(KdwEmulatedRecorder, AnEmptyRecorderDownloadsNothing) {
    unsigned int acquired = 1;
    ASSERT_EQ(0u, kdwGetSsdNumFramesAcquired(m_sdk, &acquired));
    ASSERT_EQ(0u, acquired);
    const std::string path = m_tmp.file("empty.zdq");
    EXPECT_FALSE(m_controller->DownloadSsdMovie(path.c_str(), {}, 0, IKDWController::kLastFrame));
    EXPECT_FALSE(tyx::fileSystem()->FileExists(path.c_str()));
}

// The camera's recorder records what its sensor sees with no host taking the live stream: the
// recording completes, holds consecutive camera frames and downloads whole.
TEST_F(KdwEmulatedRecorder, WithoutALiveStreamTheRecorderRecordsAndDownloads) {
    ASSERT_TRUE(m_device->StopContinuous());
    const int live = LiveFrames();
    ASSERT_NO_FATAL_FAILURE(Record(kRecorded, false));
    EXPECT_EQ(live, LiveFrames()) << "no live frame reached the host";

    const std::string path = m_tmp.file("unstreamed.zdq");
    ASSERT_TRUE(m_controller->DownloadSsdMovie(path.c_str(), {}, 0, IKDWController::kLastFrame));
    auto movie = tyx::file::imagerFileFactory().Open(tyx::fileSystem(), path.c_str(), 0);
    ASSERT_TRUE(movie) << tyx::file::imagerFileFactory().lastError().c_str();
    ASSERT_EQ(kRecorded, movie->nFrames());
    std::vector<std::uint8_t> frame(movie->GetStoredFrameSize());
    ASSERT_GT(frame.size(), 34u);
    std::uint32_t previousCounter = 0;
    for (unsigned int k = 0; k < kRecorded; ++k) {
        ASSERT_TRUE(movie->GetFrame(frame.data(), k)) << "slot " << k;
        EXPECT_EQ(k, static_cast<unsigned int>(frame[32] | (frame[33] << 8))) << "slot " << k;
        const std::uint32_t counter = U32(&frame[20]);
        if (k > 0) {
            EXPECT_EQ(previousCounter + 1, counter) << "slot " << k;
        }
        previousCounter = counter;
    }
}

// A host that never set a frame size (a control panel opens no video) still gets the camera's
// frames recorded: the active preset's window below the header line.
TEST_F(KdwEmulatedRecorder, WithoutAFrameSizeTheClockRecordsTheWindow) {
    m_device->StopContinuous();
    m_controller->Disconnect();
    m_device->Close();
    TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaceFactory()->Create("KDWEmu");
    ASSERT_TRUE(emulator);
    m_device = emulator->CreateDevice();
    tyx::cam::SDeviceInfo info;
    info.interfaceName = "KDWEmu";
    info.baseType = "KDWEmu";
    ASSERT_TRUE(m_device && m_device->Open(info, IDevice::kCommChannel));
    ASSERT_TRUE(m_controller->Connect(m_device, tyx::cam::SCameraInfo()));
    m_sdk = m_controller->sdk();
    ASSERT_NO_FATAL_FAILURE(Record(2, false));
    unsigned short x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(0u, kdwGetWindow(m_sdk, 0, &x, &y, &width, &height));
    CKDWEmulatorDevice* device = Emulator();
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(static_cast<std::size_t>(width) * (height + 1u), device->recorder().frameSamples(0));
}

// Playback without a live stream advances through the range and pauses on its end frame, as it
// does with one; played again from the pause it runs on in the same way.
TEST_F(KdwEmulatedRecorder, WithoutALiveStreamPlaybackRunsToTheEndFrame) {
    ASSERT_TRUE(m_device->StopContinuous());
    ASSERT_NO_FATAL_FAILURE(Record(kRecorded, false));
    ASSERT_EQ(0u, kdwSetSsdLoopPlayback(m_sdk, false));
    ASSERT_EQ(0u, kdwSetSsdStartFrame(m_sdk, 1));
    ASSERT_EQ(0u, kdwSetSsdEndFrame(m_sdk, 4));
    ASSERT_EQ(0u, kdwSsdPlayBuffer(m_sdk));
    unsigned char state = 0;
    unsigned int at = 0;
    const auto pausedOnEnd = [&] {
        return kdwGetSsdState(m_sdk, &state) == 0 && state == kPaused &&
               kdwGetSsdPlaybackFrame(m_sdk, &at) == 0 && at == 4;
    };
    ASSERT_TRUE(WaitFor(pausedOnEnd)) << "state " << int(state) << ", frame " << at;
    ASSERT_EQ(0u, kdwSsdSkipToFrame(m_sdk, 2));
    ASSERT_EQ(0u, kdwSsdResumeBuffer(m_sdk));
    EXPECT_TRUE(WaitFor(pausedOnEnd)) << "state " << int(state) << ", frame " << at;
}

// The camera goes away while its recorder's clock records: the clock stops with the device, the
// recording is gone, and the device opened again records from its clock once more.
TEST_F(KdwEmulatedRecorder, ClosingTheDeviceWhileTheClockRecordsEndsTheRecording) {
    CKDWEmulatorDevice* emulator = Emulator();
    ASSERT_NE(nullptr, emulator);
    ASSERT_TRUE(m_device->StopContinuous());
    ASSERT_EQ(0u, kdwSetSsdNumFrames(m_sdk, CEmulatorRecorder::kMaxFrames));
    ASSERT_EQ(0u, kdwSsdArm(m_sdk));
    ASSERT_EQ(0u, kdwSsdTrigger(m_sdk));
    unsigned char state = 0;
    ASSERT_EQ(0u, kdwGetSsdState(m_sdk, &state));
    ASSERT_EQ(kTriggered, state);
    ASSERT_TRUE(WaitFor([&] { return emulator->recorder().framesHeld() >= 2; }));

    m_device->Close();
    EXPECT_FALSE(m_device->commOpen());
    EXPECT_EQ(0u, emulator->recorder().framesHeld());
    m_controller->Disconnect();

    tyx::cam::SDeviceInfo info;
    info.interfaceName = "KDWEmu";
    info.baseType = "KDWEmu";
    ASSERT_TRUE(m_device->Open(info, IDevice::kCommChannel | IDevice::kVideoChannel));
    ASSERT_TRUE(m_controller->Connect(m_device, tyx::cam::SCameraInfo()));
    m_sdk = m_controller->sdk();
    ASSERT_TRUE(m_controller->SetupVideo(m_device));
    ASSERT_NO_FATAL_FAILURE(Record(3, false));
}

} // namespace
