// The Osmira controller's notifications over a real serial link: restree-testserver serves the
// camera's database over a socat pty pair and over TCP at once; the controller connects on the
// serial side, where notifications travel, and a second client writes the camera's nodes over
// TCP as the camera would change them.
#include "OsmiraController.h"
#include "OsmiraFixture.h"
#include "ResTreeRecorder.h"
#include "TestTransports.h"
#include "linklayer/LinkLayer.h"
#include "linklayer/SerialControl.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/test/Environment.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using tyx::cam::COsmiraController;
using tyx::cam::test::CTreeDevice;
using tyx::res::test::CChild;
using tyx::res::test::CResTreeRecorder;
using tyx::res::test::SResCall;
using namespace std::chrono_literals;

constexpr auto kWait = 10s;

// Waits until done() holds or the time-out passes; answers done().
template <class F> bool WaitFor(F&& done, std::chrono::milliseconds timeout = kWait) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The acquisition requests the controller raised, and the threads they arrived on.
struct SRequests {
    std::mutex lock;
    std::condition_variable raised;
    std::vector<std::thread::id> threads;

    void Add() {
        std::lock_guard<std::mutex> hold(lock);
        threads.push_back(std::this_thread::get_id());
        raised.notify_all();
    }
    bool WaitForCount(std::size_t count) {
        std::unique_lock<std::mutex> hold(lock);
        return raised.wait_for(hold, kWait, [&] { return threads.size() >= count; });
    }
    std::size_t count() {
        std::lock_guard<std::mutex> hold(lock);
        return threads.size();
    }
};

class OsmiraSerial : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = tyx::cam::test::PrepareCamera(m_dir);
        ASSERT_FALSE(m_file.empty());
        const std::string a = m_dir.file("ptyA"), b = m_dir.file("ptyB");
        ASSERT_TRUE(
            m_socat.Start({"/usr/bin/socat", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b}, false));
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(a) && std::filesystem::exists(b); }));
        // Both links of one server, so that a TCP client's writes notify the serial side.
        ASSERT_TRUE(m_server.Start(
            {tyx::test::BuildDir() + "/bin/restree-testserver", "--db", m_file, "--tcp", "--serial", a},
            true));
        const std::string port = m_server.ReadLine(10000);
        ASSERT_EQ(port.rfind("tcp ", 0), 0u) << port;
        ASSERT_EQ(m_server.ReadLine(10000), "ready");
        ASSERT_EQ(commOpenSerialControl(b.c_str(), 115200, &m_control), 0);
        ASSERT_EQ(resOpen(&m_serial, static_cast<std::uint32_t>(m_control)), reserrOk);
        m_host = "127.0.0.1:" + port.substr(4);
        ASSERT_EQ(resConnect(&m_tcp, m_host.c_str(), nullptr), reserrOk);
        m_controller = std::make_unique<COsmiraController>(CResTreeRecorder::Api());
        m_controller->StartAcquisitionChanged +=
            tyx::delegate<void()>::FromLamda([this] { m_requests.Add(); });
    }
    void TearDown() override {
        m_controller.reset();
        if (m_serial)
            resDestroy(m_serial);
        if (m_control >= 0)
            commCloseControl(m_control);
        if (m_tcp)
            resDestroy(m_tcp);
        m_server.Stop();
        m_socat.Stop();
    }

    bool Connect(resSResTree* tree) {
        return m_controller->Connect(tyx::TSharedPtr<tyx::cam::IDevice>(new CTreeDevice(tree)),
                                     tyx::cam::SCameraInfo());
    }
    // The heartbeat as the second client reads it.
    bool Heartbeat() {
        bool present = false;
        return resGetBool(m_tcp, COsmiraController::REG_HEART_BEAT, &present) == reserrOk && present;
    }
    // Clears the heartbeat over TCP and waits until the controller has set it again: every
    // notification written before has then been delivered, in order, on the serial side.
    // The controller's answer counts once its request has returned (the recorder logs it then).
    bool ClearHeartbeatAndWaitForTheAnswer() {
        const std::size_t before = HeartbeatAnswers();
        return resSetBool(m_tcp, COsmiraController::REG_HEART_BEAT, false, true) == reserrOk &&
               WaitFor([&] { return HeartbeatAnswers() > before && Heartbeat(); });
    }
    std::size_t HeartbeatAnswers() const {
        std::size_t answers = 0;
        for (const SResCall& call : m_recorder.CallsOn(COsmiraController::REG_HEART_BEAT))
            answers += call.function == "resSetBool" && call.value == "true" && call.code == reserrOk;
        return answers;
    }

    tyx::test::CTempDir m_dir{"osmira-serial"};
    std::string m_file;
    std::string m_host;
    CChild m_socat;
    CChild m_server;
    int m_control = -1;
    resSResTree* m_serial = nullptr;
    resSResTree* m_tcp = nullptr;
    CResTreeRecorder m_recorder;
    SRequests m_requests;
    std::unique_ptr<COsmiraController> m_controller;
};

TEST_F(OsmiraSerial, AClearedHeartbeatIsAnsweredWithTrue) {
    ASSERT_TRUE(Connect(m_serial));
    ASSERT_TRUE(m_controller->connected());
    EXPECT_TRUE(Heartbeat()) << "Connect tells the camera that a host is there";
    m_recorder.Clear();
    ASSERT_TRUE(ClearHeartbeatAndWaitForTheAnswer());
    // The answer is one write of true, made on the notification thread.
    const std::vector<SResCall> writes = m_recorder.CallsOn(COsmiraController::REG_HEART_BEAT);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].function, "resSetBool");
    EXPECT_EQ(writes[0].value, "true");
    EXPECT_TRUE(writes[0].notify);
    // A true value is no reason to answer.
    m_recorder.Clear();
    ASSERT_EQ(resSetBool(m_tcp, COsmiraController::REG_START_ACQUI, true, true), reserrOk);
    ASSERT_TRUE(m_requests.WaitForCount(1));
    ASSERT_EQ(resSetBool(m_tcp, COsmiraController::REG_HEART_BEAT, true, true), reserrOk);
    ASSERT_EQ(resSetBool(m_tcp, COsmiraController::REG_START_ACQUI, false, true), reserrOk);
    ASSERT_TRUE(m_requests.WaitForCount(2));
    EXPECT_TRUE(m_recorder.CallsOn(COsmiraController::REG_HEART_BEAT).empty());
}

TEST_F(OsmiraSerial, AnAcquisitionRequestArrivesOnTheNotificationThreadWhileOperationsRun) {
    ASSERT_TRUE(Connect(m_serial));
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::thread caller([&] {
        while (!stop.load()) {
            tyx::CString serial;
            double rate = 0;
            if (m_controller->GetSerialNumber(serial) && m_controller->GetFrameRate(rate))
                answered.fetch_add(1);
        }
    });
    ASSERT_TRUE(WaitFor([&] { return answered.load() > 0; }));
    ASSERT_EQ(resSetBool(m_tcp, COsmiraController::REG_START_ACQUI, true, true), reserrOk);
    const bool raised = m_requests.WaitForCount(1);
    stop = true;
    caller.join();
    ASSERT_TRUE(raised);
    std::lock_guard<std::mutex> hold(m_requests.lock);
    EXPECT_NE(m_requests.threads[0], std::this_thread::get_id());
    EXPECT_NE(m_requests.threads[0], caller.get_id());
}

TEST_F(OsmiraSerial, AControllerDestroyedWhileNotificationsArriveIsNotCalledAgain) {
    ASSERT_TRUE(Connect(m_serial));
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    // The camera keeps changing the node until the test has seen what it waits for (bounded).
    std::thread writer([&] {
        for (int i = 0; i < 20000 && !stop.load(); ++i)
            if (resSetBool(m_tcp, COsmiraController::REG_START_ACQUI, i % 2 == 0, true) == reserrOk)
                written.fetch_add(1);
    });
    const bool arriving = m_requests.WaitForCount(3);
    m_controller.reset();
    const std::size_t seen = m_requests.count();
    // A hundred more changes while the handle stays with the device.
    const int after = written.load();
    const bool more = WaitFor([&] { return written.load() >= after + 100; });
    // The test's own callback on the handle the device keeps: once it sees a change written after
    // the controller went, every notification before it has been delivered.
    struct SSeen {
        std::atomic<bool> heartbeatCleared{false};
    } own;
    resSetNotifyCallback(
        m_serial,
        [](void*, const char* path, const resSValue* value, void* user) {
            if (std::string(path) == COsmiraController::REG_HEART_BEAT && value->type == resTypeBool &&
                !value->value.boolValue)
                static_cast<SSeen*>(user)->heartbeatCleared = true;
        },
        &own);
    EXPECT_EQ(resSubscribe(m_serial, COsmiraController::REG_HEART_BEAT), reserrOk);
    EXPECT_EQ(resSetBool(m_tcp, COsmiraController::REG_HEART_BEAT, false, true), reserrOk);
    const bool delivered = WaitFor([&] { return own.heartbeatCleared.load(); });
    stop = true;
    writer.join();
    resSetNotifyCallback(m_serial, nullptr, nullptr);
    EXPECT_TRUE(arriving);
    EXPECT_TRUE(more);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(m_requests.count(), seen);
    EXPECT_FALSE(Heartbeat()) << "a controller that has gone no longer answers the heartbeat";
}

TEST_F(OsmiraSerial, AReconnectionDoesNotDoubleTheNotifications) {
    ASSERT_TRUE(Connect(m_serial));
    m_recorder.Clear();
    ASSERT_TRUE(Connect(m_serial));
    // The earlier subscriptions go before the new ones are made.
    std::vector<std::string> order;
    for (const SResCall& call : m_recorder.Calls())
        if (call.function == "resUnsubscribeAll" || call.function == "resSubscribe")
            order.push_back(call.function + " " + call.path);
    EXPECT_EQ(order, (std::vector<std::string>{"resUnsubscribeAll ", "resSubscribe .motors.startAcquisition",
                                               "resSubscribe .tools.QVLConnected"}));
    ASSERT_EQ(resSetBool(m_tcp, COsmiraController::REG_START_ACQUI, true, true), reserrOk);
    ASSERT_TRUE(m_requests.WaitForCount(1));
    ASSERT_TRUE(ClearHeartbeatAndWaitForTheAnswer());
    EXPECT_EQ(m_requests.count(), 1u);
}

TEST_F(OsmiraSerial, OverTcpConnectFailsAtTheSubscriptionAndTakesBackTheCallback) {
    EXPECT_FALSE(Connect(m_tcp));
    EXPECT_FALSE(m_controller->connected());
    std::vector<std::string> tail;
    for (const SResCall& call : m_recorder.Calls())
        if (call.function == "resSubscribe" || call.function == "resSetNotifyCallback" ||
            call.function == "resUnsubscribeAll")
            tail.push_back(call.function + " " + call.path + " " + call.value + " " +
                           std::to_string(call.code));
    EXPECT_EQ(tail, (std::vector<std::string>{"resUnsubscribeAll   2", "resSetNotifyCallback  set 0",
                                              "resSubscribe .motors.startAcquisition  2",
                                              "resSetNotifyCallback  cleared 0", "resUnsubscribeAll   2"}));
    EXPECT_TRUE(Heartbeat()) << "the heartbeat was set before the subscription";
}

} // namespace
