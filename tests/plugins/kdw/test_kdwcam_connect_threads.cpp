// A borrower of the controller's SDK handle working on another thread while the controller
// disconnects: its calls reach the camera until the handle is destroyed and answer 0xFFFFFFFF
// afterwards, never a destroyed back-end.
#include "KdwConnectDevice.h"
#include "KdwScriptedController.h"

#include "kdw/kdwSDK.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using tyx::TSharedPtr;
using tyx::cam::IDevice;
using tyx::cam::test::CKdwConnectDevice;
using tyx::cam::test::CScriptedController;

TEST(KdwConnectThreads, BorrowerCallsAnswerUnknownHandleOnceDisconnected) {
    ASSERT_TRUE(tyx::cam::test::EmptyPluginFolder());
    tyx::cam::cameras()->setEnableCooledCameras(true);
    tyx::cam::cameras()->setEnableAutomationCameras(false);
    auto* raw = new CKdwConnectDevice({{".system.ready", resTypeBool, "true"}});
    TSharedPtr<IDevice> device(raw);
    ASSERT_NE(nullptr, raw->tree());
    CScriptedController controller([](tyx::cam::test::CKdwControllerCamera&) {});
    ASSERT_TRUE(controller.Connect(device, tyx::cam::SCameraInfo()));

    void* handle = controller.sdk();
    std::mutex lock;
    std::condition_variable changed;
    int answered = 0;
    std::atomic<bool> refused{false};
    std::thread worker([&] {
        // Bounded: the handle is destroyed within the wait below, or the test has failed anyway.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            unsigned char type = 0;
            const std::uint32_t code = kdwGetCameraType(handle, &type);
            std::lock_guard<std::mutex> held(lock);
            if (code == 0xFFFFFFFFu) {
                refused = true;
                changed.notify_all();
                return;
            }
            EXPECT_EQ(0u, code);
            ++answered;
            changed.notify_all();
        }
    });
    {
        std::unique_lock<std::mutex> held(lock);
        ASSERT_TRUE(changed.wait_for(held, std::chrono::seconds(30), [&] { return answered >= 10; }));
    }
    controller.Disconnect();
    worker.join();
    EXPECT_TRUE(refused.load());
    EXPECT_EQ(nullptr, controller.sdk());
    unsigned char type = 0;
    EXPECT_EQ(0xFFFFFFFFu, kdwGetCameraType(handle, &type));
}

} // namespace
