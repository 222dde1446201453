// The capability record across threads: configure on a worker while another thread reads every
// value (the UI reads on its GUI thread while a pool task configures after a lens change), and two
// controllers configured at once over one SDK handle. Under ThreadSanitizer a read that is not
// atomic, or shared state of configure, shows as a race.
#include "CapabilitySnapshot.h"
#include "KdwCapabilityCamera.h"
#include "KdwTestController.h"

#include "tyx/cam/kdw/CameraCapabilities.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using tyx::cam::CameraCapabilities;
using tyx::cam::test::CKdwCapabilityCamera;
using tyx::cam::test::CKdwTestController;
using tyx::cam::test::Snapshot;

constexpr int kRounds = 200;

// A camera that answers the same in every round, so every round writes the same values.
void* RegisterCamera() {
    auto* camera = new CKdwCapabilityCamera;
    camera->values = {{"GetFOVPresent", 1},
                      {"GetFOVIsContinuous", 1},
                      {"GetSupportedGainLevels", 2},
                      {"GetFlagPresent", 1},
                      {"GetSsdPresent", 1},
                      {"MfgGetCoolerType", 0},
                      {"GetFocusMovePercentAvailable", 1}};
    return sdks().Add(camera);
}

TEST(KdwCapabilitiesThreads, ReadsWhileAWorkerConfigures) {
    void* handle = RegisterCamera();
    ASSERT_NE(nullptr, handle);
    CKdwTestController controller;
    controller.announceSlots = false;
    controller.handle = handle;
    controller.canWindow = true;

    CameraCapabilities capabilities;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i)
            capabilities.configure(&controller);
        done.store(true);
    });
    // Every value read while the worker runs is either its value before or after the worker's
    // write: no flag that the camera turns on ever reads as anything but 0 or 1.
    unsigned reads = 0;
    while (!done.load()) {
        for (const auto& [name, value] : Snapshot(capabilities))
            EXPECT_LE(value, name == "numFPAGainLevels" ? 2u : 1u) << name;
        ++reads;
    }
    worker.join();
    EXPECT_TRUE(capabilities.hasContinuousOpticalZoom());
    EXPECT_TRUE(capabilities.hasWindowSettings());
    EXPECT_EQ(2u, capabilities.numFPAGainLevels());
    EXPECT_TRUE(capabilities.hasTeCooler());
    RecordProperty("reads", static_cast<int>(reads));
    kdwDestroy(handle);
}

TEST(KdwCapabilitiesThreads, TwoControllersConfiguredAtOnce) {
    void* handle = RegisterCamera();
    ASSERT_NE(nullptr, handle);
    CKdwTestController first, second;
    for (CKdwTestController* controller : {&first, &second}) {
        controller->announceSlots = false;
        controller->handle = handle;
    }
    second.canWindowCustom = true;
    CameraCapabilities a, b;
    std::thread one([&] {
        for (int i = 0; i < kRounds; ++i)
            a.configure(&first);
    });
    std::thread two([&] {
        for (int i = 0; i < kRounds; ++i)
            b.configure(&second);
    });
    one.join();
    two.join();
    auto expected = Snapshot(a);
    expected["hasWindowDimensionsThatCanBeArbitrary"] = 1;
    EXPECT_EQ(expected, Snapshot(b));
    EXPECT_TRUE(a.hasFlag());
    EXPECT_TRUE(b.hasSsd());
    EXPECT_FALSE(a.hasWindowDimensionsThatCanBeArbitrary());
    kdwDestroy(handle);
}

} // namespace
