// A lost link: the scripted camera stopped (SIGSTOP) while the device streams, then continued.
// The device pauses as link loss, reconnects every few seconds, stops the acquisition the lost
// session left running and resumes with the same callback once the camera has taken its stream
// settings back (a camera that comes back with its defaults is set again, one that refuses them
// stays paused). While lost the stream stands paused and still runs, and the resume clears paused
// and lost together; Close while it waits for the next attempt ends the wait, StopContinuous ends the
// attempts, and stopping or closing while the camera stands still waits for at most one command.
#include "GevDeviceFixture.h"
#include "GevSender.h"

#include "tyx/gev/Gvcp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace gevtest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kMono8 = 0x01080001;
constexpr unsigned kStartReg = 0x3000C;
constexpr unsigned kStopReg = 0x30010;
constexpr unsigned kWidthReg = 0x30000;
constexpr unsigned kHeightReg = 0x30004;
// One command to a quiet camera, and what scheduling adds to it.
constexpr auto kOneCommand = std::chrono::milliseconds(GevControl::kCommandTimeoutMs) + 500ms;

// The config with what the camera comes back with when it is continued.
std::string WithRestart(std::string config, const std::string& restart) {
    config.pop_back();
    config += R"(, "restart": )";
    config += restart;
    return config + "}";
}

// Polls until done() or limit has passed; answers done().
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done() && Clock::now() < end)
        std::this_thread::sleep_for(20ms);
    return done();
}

// Polls until the link is back or limit has passed; answers whether it came back. Running, paused
// and lost are read in this order, which a resume that clears paused and lost together cannot
// mislead: mixed is set when the stream read as lost while not paused or not running.
bool WaitForResume(tyx::cam::IDevice& device, bool& mixed, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
        const bool running = device.continuousRunning();
        const bool paused = device.continuousPaused();
        const bool lost = device.linkLost();
        mixed = mixed || (lost && (!paused || !running));
        if (!lost)
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
}

std::size_t StartWrites(const CScriptedDevice& scripted) {
    std::size_t n = 0;
    for (const SLogged& l : scripted.Log())
        n += l.command == gvcp::eWriteRegCmd && l.address == kStartReg;
    return n;
}

// Where the register writes to address stand in the camera's log, oldest first.
std::vector<std::size_t> WritesTo(const CScriptedDevice& scripted, unsigned address) {
    std::vector<std::size_t> at;
    const std::vector<SLogged> log = scripted.Log();
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].command == gvcp::eWriteRegCmd && log[i].address == address)
            at.push_back(i);
    }
    return at;
}

} // namespace

std::uint32_t ReadRegister(CTestDevice& device, std::uint32_t address) {
    std::uint8_t b[4] = {};
    if (!device.Read(address, b, 4))
        return 0;
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

TEST(GevDeviceLink, ReconnectsAndResumesWithTheSameCallback) {
    // On the stream tests' camera address, so that the sender's frames are accepted.
    CScriptedDevice scripted(kCamera, CameraConfig("camera.xml", false));
    CTestDevice device;
    ASSERT_TRUE(device.Open(DeviceInfo(scripted.address(), 2), 3));
    SFrames frames;
    ASSERT_TRUE(device.StartContinuous(&SFrames::Callback, &frames));
    const auto port = static_cast<std::uint16_t>(ReadRegister(device, gvcp::eRegSCP0));
    ASSERT_NE(port, 0u);
    // Raw 8 x 2 frames all the while, so that the callback runs across the loss and the resume.
    const Bytes frame = Packet(1, eAllIn, 0, [] {
        Bytes f = ImageFields(kMono8, 8, 2);
        f.resize(f.size() + 16, 0x33);
        return f;
    }());
    pid_t sender = Flood(port, {frame}, 40, 2);
    EXPECT_GT(frames.WaitFor(5, 5s), 4u);

    ::kill(scripted.pid(), SIGSTOP);
    EXPECT_TRUE(WaitUntil([&] { return device.continuousPaused(); }, 10s)) << "the heartbeat saw the loss";
    EXPECT_TRUE(device.linkLost());
    EXPECT_TRUE(device.continuousRunning()) << "a lost stream stands paused and still runs";
    // At least one attempt fails while the camera stands still; the next one, after the pause,
    // finds it again.
    EXPECT_TRUE(device.WaitForFailedReconnects(1, 30s)) << "a reconnection attempt failed";
    const std::size_t before = frames.WaitFor(0, 0ms);
    ::kill(scripted.pid(), SIGCONT);
    bool mixed = false;
    EXPECT_TRUE(WaitForResume(device, mixed, 45s)) << "reconnected and resumed";
    EXPECT_FALSE(mixed) << "lost while not paused, or not running";
    EXPECT_TRUE(device.continuousRunning());
    EXPECT_FALSE(device.continuousPaused());
    tyx::cam::IDevice::FrameCallback callback = nullptr;
    void* context = nullptr;
    device.GetContinuousCallback(callback, context);
    EXPECT_EQ(callback, &SFrames::Callback);
    EXPECT_EQ(context, &frames);
    EXPECT_EQ(StartWrites(scripted), 2u) << "acquisition started again";
    // The acquisition that the lost session left running is stopped before the stream is announced
    // and started again, so that a camera that takes a new destination only when an acquisition
    // starts sends to the resumed socket.
    const std::vector<std::size_t> starts = WritesTo(scripted, kStartReg);
    const std::vector<std::size_t> stops = WritesTo(scripted, kStopReg);
    const std::vector<std::size_t> ports = WritesTo(scripted, gvcp::eRegSCP0);
    const bool stoppedFirst = starts.size() == 2 && !ports.empty() && ports.back() < starts[1] &&
                              std::any_of(stops.begin(), stops.end(), [&](std::size_t at) {
                                  return at > starts[0] && at < ports.back();
                              });
    EXPECT_TRUE(stoppedFirst) << "the acquisition was not stopped before the stream was announced again";
    // The resumed stream has a socket of its own, announced to the camera again.
    tyx::test::Stop(sender);
    const auto resumedPort = static_cast<std::uint16_t>(ReadRegister(device, gvcp::eRegSCP0));
    sender = Flood(resumedPort, {frame}, 20, 2);
    EXPECT_GT(frames.WaitFor(before + 5, 5s), before + 4) << "frames flow again";
    device.Close();
    tyx::test::Stop(sender);
}

TEST(GevDeviceLink, CloseEndsTheWaitForTheNextAttempt) {
    CScriptedDevice scripted("127.71.0.124", CameraConfig("camera.xml", false));
    CTestDevice device;
    ASSERT_TRUE(device.Open(DeviceInfo(scripted.address(), 2), 3));
    SFrames frames;
    ASSERT_TRUE(device.StartContinuous(&SFrames::Callback, &frames));
    ::kill(scripted.pid(), SIGSTOP);
    ASSERT_TRUE(WaitUntil([&] { return device.continuousPaused(); }, 10s));
    // The first attempt has failed: the device waits for the next one.
    ASSERT_TRUE(device.WaitForFailedReconnects(1, 30s)) << "a reconnection attempt failed";
    const auto start = Clock::now();
    device.Close();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(tyx::cam::CGevDevice::kReconnectMs))
        << "Close does not wait out the pause between attempts";
    EXPECT_FALSE(device.commOpen());
    EXPECT_FALSE(device.continuousRunning());
    ::kill(scripted.pid(), SIGCONT);
}

TEST(GevDeviceLink, ResumeWritesTheFrameSizeBackOrStaysPaused) {
    struct SCase {
        const char* address;
        const char* restart; // the camera's state when it comes back
        bool taken;
    };
    const SCase cases[] = {
        {"127.71.0.132", R"({"registers": {"0x30000": 4, "0x30004": 4}})", true},
        {"127.71.0.133",
         R"({"registers": {"0x30004": 4}, "rules": [{"address": "0x30000", "kind": "fixed", "value": 4}]})",
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.address);
        CScriptedDevice scripted(c.address, WithRestart(CameraConfig("camera.xml", false), c.restart));
        CTestDevice device;
        CLogLines log;
        ASSERT_TRUE(device.Open(DeviceInfo(scripted.address(), 0), 3));
        ASSERT_TRUE(device.SetFrameSize(8, 2, tyx::pixelUInt8, tyx::cam::tap1X_1Y));
        SFrames frames;
        ASSERT_TRUE(device.StartContinuous(&SFrames::Callback, &frames));
        EXPECT_FALSE(device.linkLost());

        ::kill(scripted.pid(), SIGSTOP);
        ASSERT_TRUE(WaitUntil([&] { return device.linkLost(); }, 10s)) << "the heartbeat saw the loss";
        EXPECT_TRUE(device.continuousRunning()) << "a lost stream stands paused and still runs";
        EXPECT_TRUE(device.continuousPaused());
        EXPECT_FALSE(device.ResumeContinuous()) << "the device resumes by itself";
        tyx::cam::IDevice::FrameCallback callback = nullptr;
        void* context = nullptr;
        device.GetContinuousCallback(callback, context);
        EXPECT_EQ(context, &frames) << "the paused callback is kept";
        ASSERT_TRUE(device.WaitForFailedReconnects(1, 30s));
        ::kill(scripted.pid(), SIGCONT);

        if (c.taken) {
            bool mixed = false;
            EXPECT_TRUE(WaitForResume(device, mixed, 45s)) << "reconnected and resumed";
            EXPECT_FALSE(mixed) << "lost while not paused, or not running";
            EXPECT_TRUE(device.continuousRunning());
            EXPECT_FALSE(device.continuousPaused());
            EXPECT_EQ(ReadRegister(device, kWidthReg), 8u);
            EXPECT_EQ(ReadRegister(device, kHeightReg), 2u);
            EXPECT_EQ(StartWrites(scripted), 2u) << "acquisition started again";
        } else {
            EXPECT_TRUE(
                WaitUntil([&] { return log.Contains("did not take back its stream settings (Width)"); }, 45s))
                << "the log says why";
            EXPECT_TRUE(device.linkLost());
            EXPECT_TRUE(device.continuousPaused());
            EXPECT_TRUE(device.continuousRunning());
            EXPECT_EQ(StartWrites(scripted), 1u) << "acquisition never started at the camera's own size";
            EXPECT_TRUE(device.StopContinuous()) << "a stream paused by the loss stops";
            EXPECT_FALSE(device.linkLost());
            EXPECT_FALSE(device.continuousPaused());
            EXPECT_FALSE(device.continuousRunning());
        }
        device.Close();
    }
}

TEST(GevDeviceLink, StopAndCloseOfAQuietCameraWaitForOneCommandAtMost) {
    CScriptedDevice scripted("127.71.0.134", CameraConfig("camera.xml", false));
    CTestDevice device;
    ASSERT_TRUE(device.Open(DeviceInfo(scripted.address(), 2), 3));
    SFrames frames;
    ASSERT_TRUE(device.StartContinuous(&SFrames::Callback, &frames));
    ::kill(scripted.pid(), SIGSTOP);

    // Before the heartbeat has noticed: the stop's own command times out, the ones after it are
    // skipped. The state queries meanwhile never wait for it.
    std::atomic<bool> stopped{false};
    bool result = false;
    Clock::duration stopTook{};
    std::thread stopper([&] {
        const auto start = Clock::now();
        result = device.StopContinuous();
        stopTook = Clock::now() - start;
        stopped = true;
    });
    Clock::duration slowestQuery{};
    while (!stopped) {
        const auto start = Clock::now();
        tyx::cam::IDevice::FrameCallback callback = nullptr;
        void* context = nullptr;
        device.continuousRunning();
        device.continuousPaused();
        device.linkLost();
        device.GetContinuousCallback(callback, context);
        slowestQuery = std::max(slowestQuery, Clock::now() - start);
        std::this_thread::sleep_for(5ms);
    }
    stopper.join();
    EXPECT_TRUE(result);
    EXPECT_LT(stopTook, kOneCommand);
    EXPECT_LT(slowestQuery, 100ms);

    const auto start = Clock::now();
    device.Close();
    EXPECT_LT(Clock::now() - start, kOneCommand);
    EXPECT_FALSE(device.commOpen());
    ::kill(scripted.pid(), SIGCONT);
}

TEST(GevDeviceLink, StopWhilePausedByTheLossEndsTheAttempts) {
    CScriptedDevice scripted("127.71.0.135", CameraConfig("camera.xml", false));
    CTestDevice device;
    ASSERT_TRUE(device.Open(DeviceInfo(scripted.address(), 2), 3));
    SFrames frames;
    ASSERT_TRUE(device.StartContinuous(&SFrames::Callback, &frames));
    ::kill(scripted.pid(), SIGSTOP);
    ASSERT_TRUE(WaitUntil([&] { return device.linkLost(); }, 10s));
    ASSERT_TRUE(device.WaitForFailedReconnects(1, 30s));

    const auto start = Clock::now();
    EXPECT_TRUE(device.StopContinuous());
    EXPECT_LT(Clock::now() - start, kOneCommand);
    EXPECT_FALSE(device.linkLost());
    EXPECT_FALSE(device.continuousPaused());
    EXPECT_FALSE(device.continuousRunning());
    EXPECT_FALSE(device.StopContinuous()) << "nothing left to stop";
    // A link-loss thread still running would fail its next attempt within this time.
    EXPECT_FALSE(device.WaitForFailedReconnects(
        2,
        std::chrono::milliseconds(tyx::cam::CGevDevice::kReconnectMs + GevControl::kCommandTimeoutMs) + 1s))
        << "no attempt after the stop";
    const auto closing = Clock::now();
    device.Close();
    EXPECT_LT(Clock::now() - closing, kOneCommand);
    ::kill(scripted.pid(), SIGCONT);
}
