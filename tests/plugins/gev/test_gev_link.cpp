// A lost link: the scripted camera stopped (SIGSTOP) while the device streams, then continued.
// The device pauses, reconnects every few seconds and resumes with the same callback; Close while
// it waits for the next attempt ends the wait.
#include "GevDeviceFixture.h"
#include "GevSender.h"

#include "tyx/gev/Gvcp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>

namespace {

using namespace gevtest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kMono8 = 0x01080001;
constexpr unsigned kStartReg = 0x3000C;

// Polls until done() or limit has passed; answers done().
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done() && Clock::now() < end)
        std::this_thread::sleep_for(20ms);
    return done();
}

std::size_t StartWrites(const CScriptedDevice& scripted) {
    std::size_t n = 0;
    for (const SLogged& l : scripted.Log())
        n += l.command == gvcp::eWriteRegCmd && l.address == kStartReg;
    return n;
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
    // At least one attempt fails while the camera stands still; the next one, after the pause,
    // finds it again.
    EXPECT_TRUE(device.WaitForFailedReconnects(1, 30s)) << "a reconnection attempt failed";
    const std::size_t before = frames.WaitFor(0, 0ms);
    ::kill(scripted.pid(), SIGCONT);
    EXPECT_TRUE(WaitUntil([&] { return !device.continuousPaused(); }, 15s)) << "reconnected and resumed";
    EXPECT_TRUE(device.continuousRunning());
    tyx::cam::IDevice::FrameCallback callback = nullptr;
    void* context = nullptr;
    device.GetContinuousCallback(callback, context);
    EXPECT_EQ(callback, &SFrames::Callback);
    EXPECT_EQ(context, &frames);
    EXPECT_EQ(StartWrites(scripted), 2u) << "acquisition started again";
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
