// The emulated Kdw camera's lens and event queue, driven through the SDK's resource-tree back-end
// as a controller drives them: the QX9310 image's motorised focus and zoom travel to their targets
// and stop at the ends of their range, focus to a distance and auto-focus move the focus,
// lens states are files of the camera that bring the lens back, and a change of the lens
// controller kind raises event 1. Images without a motorised lens keep their lens nodes as plain
// values.
#include "KDWEmulatorDevice.h"

#include "kdw/kdwRegistry.h"
#include "kdw/kdwSDK.h"
#include "kdw/kdwSDK.hpp"
#include "restree/ResTree.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// Declared by hand here; SEmuLens calls it before it asks the interface factory for "KDWEmu".
extern "C" bool tyxInitPlugin();

using tyx::CVariant;
using tyx::TSharedPtr;
using tyx::cam::CEmulatorLens;
using tyx::cam::CKDWEmulatorDevice;
using tyx::cam::IDevice;
using tyx::cam::SDeviceInfo;

namespace {

// Value of the "Model" open parameter that SEmuLens uses by default. Model 0 gives an image whose
// lens does not run.
constexpr int kQX9310 = 3;
// Ends of the two travels in lens positions. The focus pair is checked against kdwGetFocusRange;
// the zoom pair only by running to the wide and narrow ends.
constexpr unsigned kFocusMin = 1000, kFocusMax = 9000, kZoomMin = 0, kZoomMax = 4000;

// Polls until the condition holds, for at most ten seconds (a full travel takes about one).
bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the clock, so one that already holds returns without a sleep,
    // and it gets a last test after the final sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// An emulated camera's tree with an SDK handle over it.
struct SEmuLens {
    // Holds the camera for the whole test. emu and tree are plain pointers obtained from it, so
    // they must not be used once it is released.
    TSharedPtr<IDevice> device;
    CKDWEmulatorDevice* emu = nullptr;
    resSResTree* tree = nullptr;
    // Null unless each step of the constructor succeeded, which is what ok() reports.
    void* sdk = nullptr;

    // A constructor cannot return a failure, so a failed step just leaves sdk null. Each test
    // therefore asserts ok() before it touches emu, tree or sdk.
    explicit SEmuLens(int model = kQX9310) {
        // A function-local static runs the plugin initialisation once per process; later fixtures
        // reuse its result, a failure included.
        static const bool loaded = tyxInitPlugin();
        if (!loaded)
            return;
        TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaceFactory()->Create("KDWEmu");
        device = emulator ? emulator->CreateDevice() : TSharedPtr<IDevice>();
        // A null result covers both a missing device and one of another class, so testing emu
        // below is enough before device is dereferenced.
        emu = dynamic_cast<CKDWEmulatorDevice*>(device.get());
        SDeviceInfo info;
        info.interfaceName = "KDWEmu";
        info.params.Add(tyx::cam::CParameters::CEntry("Model", "Model", "", tyx::cam::CParameters::Never,
                                                      CVariant(model)));
        if (emu && device->Open(info, IDevice::kCommChannel))
            tree = device->GetResTree();
        // The SDK returns 0 for success. Resetting the handle on failure keeps ok() false and the
        // destructor from destroying it.
        if (tree && kdwCreateResTree(&sdk, tree) != 0)
            sdk = nullptr;
    }
    // The SDK handle works over the device's tree, so it goes before the device is closed.
    ~SEmuLens() {
        if (sdk)
            kdwDestroy(sdk);
        if (device)
            device->Close();
    }
    bool ok() const { return sdk != nullptr; }
    unsigned Focus() const {
        unsigned position = 0;
        // A failed read gives 0xFFFFFFFF, which lies outside both ranges, so FocusReaches and
        // ZoomReaches cannot take it for an arrival.
        return kdwGetFocusCurrentPos(sdk, &position) == 0 ? position : 0xFFFFFFFFu;
    }
    unsigned Zoom() const {
        unsigned position = 0;
        return kdwGetFOVCurrentPos(sdk, &position) == 0 ? position : 0xFFFFFFFFu;
    }
    bool FocusReaches(unsigned position) const {
        // The position alone would also match while the lens merely passes through it, so the axis
        // must have stopped there as well.
        return WaitFor([&] { return Focus() == position && !emu->lens().moving(CEmulatorLens::eFocus); });
    }
    bool ZoomReaches(unsigned position) const {
        return WaitFor([&] { return Zoom() == position && !emu->lens().moving(CEmulatorLens::eZoom); });
    }
};

} // namespace

TEST(KdwEmulatorLens, FocusRunsToTargetsHeldInsideItsRange) {
    SEmuLens t;
    ASSERT_TRUE(t.ok());
    // A fresh camera rests at the middle of its range: (1000 + 9000) / 2 = 5000.
    ASSERT_EQ(5000u, t.Focus());
    unsigned minimum = 0, maximum = 0;
    ASSERT_EQ(0u, kdwGetFocusRange(t.sdk, &minimum, &maximum));
    EXPECT_EQ(kFocusMin, minimum);
    EXPECT_EQ(kFocusMax, maximum);
    struct SCase {
        const char* what;
        std::function<std::uint32_t(void*)> command;
        unsigned expected;
    };
    // The cases build on each other, so their order matters: "move by" ends at 6500 - 500 = 6000
    // only because the case before it arrived at 6500. Each target also differs from the one
    // before it, so a command that does nothing fails.
    const SCase cases[] = {
        {"move to", [](void* h) { return kdwFocusMoveTo(h, 3000); }, 3000},
        {"set position", [](void* h) { return kdwSetFocusPos(h, 6500); }, 6500},
        {"move by", [](void* h) { return kdwFocusMoveBy(h, -500); }, 6000},
        {"beyond the far end", [](void* h) { return kdwFocusMoveTo(h, 20000); }, kFocusMax},
        {"near end", [](void* h) { return kdwFocusNear(h); }, kFocusMin},
        {"far end", [](void* h) { return kdwFocusFar(h); }, kFocusMax},
        {"fast towards near until the end", [](void* h) { return kdwFocusMove(h, -3); }, kFocusMin},
        {"paced towards far until the end", [](void* h) { return kdwFocusMovePercent(h, 100.0f); },
         kFocusMax},
    };
    for (const SCase& c : cases) {
        // A refused command ends the test, while a missed target is reported with the position
        // reached and the remaining cases still run.
        ASSERT_EQ(0u, c.command(t.sdk)) << c.what;
        EXPECT_TRUE(t.FocusReaches(c.expected)) << c.what << ": at " << t.Focus();
    }
}

TEST(KdwEmulatorLens, AMoveAtSpeedTravelsUntilStopped) {
    SEmuLens t;
    ASSERT_TRUE(t.ok());
    // The sign gives the direction, negative towards the near end, and 0 stops the travel.
    ASSERT_EQ(0u, kdwFocusMove(t.sdk, -1));
    // It leaves its position and passes through the positions between, not in one jump.
    ASSERT_TRUE(WaitFor([&] { return t.Focus() < 5000; }));
    // A lens that jumped would already be at 1000 here.
    EXPECT_GT(t.Focus(), kFocusMin);
    ASSERT_EQ(0u, kdwFocusMove(t.sdk, 0));
    // The position may still change until the axis reports that it stopped, so it is read only
    // after this wait.
    ASSERT_TRUE(WaitFor([&] { return !t.emu->lens().moving(CEmulatorLens::eFocus); }));
    const unsigned stopped = t.Focus();
    EXPECT_GT(stopped, kFocusMin);
    EXPECT_LT(stopped, 5000u);
    // The SDK's reading and the emulated lens's own position must agree once at rest.
    EXPECT_EQ(stopped, t.emu->lens().position(CEmulatorLens::eFocus));
}

TEST(KdwEmulatorLens, ZoomAndTheTwoFieldsOfView) {
    SEmuLens t;
    ASSERT_TRUE(t.ok());
    ASSERT_EQ(kZoomMax, t.Zoom());
    // 9 is neither field of view, so a call that returned 0 without writing the value would be
    // noticed.
    unsigned char fov = 9;
    ASSERT_EQ(0u, kdwGetFOV(t.sdk, &fov));
    EXPECT_EQ(0, fov); // narrow
    struct SCase {
        const char* what;
        std::function<std::uint32_t(void*)> command;
        unsigned expected;
    };
    // The lens starts at 4000 and every case ends somewhere other than the case before, so each
    // has to cause a real travel. A field of view of 1 means wide and position 0; 0 means narrow
    // and 4000.
    const SCase cases[] = {
        {"wide", [](void* h) { return kdwSetFOV(h, 1); }, kZoomMin},
        {"narrow", [](void* h) { return kdwSetFOV(h, 0); }, kZoomMax},
        {"move to", [](void* h) { return kdwFOVMoveTo(h, 1234); }, 1234},
        {"widest", [](void* h) { return kdwFOVMin(h); }, kZoomMin},
        {"narrowest", [](void* h) { return kdwFOVMax(h); }, kZoomMax},
        {"towards wide until the end", [](void* h) { return kdwFOVMove(h, -2); }, kZoomMin},
        {"paced towards narrow until the end", [](void* h) { return kdwFOVMovePercent(h, 50.0f); }, kZoomMax},
    };
    for (const SCase& c : cases) {
        ASSERT_EQ(0u, c.command(t.sdk)) << c.what;
        EXPECT_TRUE(t.ZoomReaches(c.expected)) << c.what << ": at " << t.Zoom();
    }
    EXPECT_EQ(5000u, t.Focus()); // the focus stayed where it was
}

TEST(KdwEmulatorLens, FocusToADistanceFollowsTheInverseDistance) {
    SEmuLens t;
    ASSERT_TRUE(t.ok());
    bool available = false;
    ASSERT_EQ(0u, kdwGetFocusToDistanceAvailable(t.sdk, &available));
    EXPECT_TRUE(available);
    // 0.5 m to 100 m over the focus range: 1 m lies at (2 - 1) / (2 - 0.01) of it.
    const struct {
        float metres;
        // For 1 m the fraction is 1 / 1.99 = 0.5025; times the 8000 positions of the range that is
        // 4020, plus the near end's 1000 gives 5020. Distances outside 0.5 m to 100 m are held at
        // the nearer end, so 0.1 m gives 1000 and 1000 m gives 9000.
        unsigned position;
    } cases[] = {
        {0.5f, kFocusMin}, {100.0f, kFocusMax}, {1.0f, 5020}, {0.1f, kFocusMin}, {1000.0f, kFocusMax}};
    for (const auto& c : cases) {
        ASSERT_EQ(0u, kdwFocusToDistance(t.sdk, c.metres)) << c.metres;
        EXPECT_TRUE(t.FocusReaches(c.position)) << c.metres << " m: at " << t.Focus();
    }
}

TEST(KdwEmulatorLens, AutoFocusReportsDoneOnceTheFocusArrived) {
    SEmuLens t;
    ASSERT_TRUE(t.ok());
    // Auto-focus ends at 5000, where a fresh lens already rests. Moving to the near end first
    // gives it a way to travel, so that "Focusing" can be seen.
    ASSERT_EQ(0u, kdwFocusNear(t.sdk));
    ASSERT_TRUE(t.FocusReaches(kFocusMin));
    // With false the call returns at once, and the status is read while the lens is still on its
    // way.
    ASSERT_EQ(0u, kdwAutoFocusFast(t.sdk, false));
    unsigned short code = 0;
    char text[64] = {};
    ASSERT_EQ(0u, kdwGetAutoFocusStatus(t.sdk, &code, text, sizeof text));
    EXPECT_EQ(2, code);
    EXPECT_STREQ("Focusing", text);
    // The waiting form returns once the status reads "Done".
    ASSERT_EQ(0u, kdwAutoFocusFast(t.sdk, true));
    // No polling is needed: the waiting call has already seen the travel end.
    EXPECT_EQ(5000u, t.Focus());
    ASSERT_EQ(0u, kdwGetAutoFocusStatus(t.sdk, &code, text, sizeof text));
    EXPECT_EQ(1, code);
    EXPECT_STREQ("Done", text);
    // Status and result are separate codes: the status is 1 when done, whereas the result is 0
    // when all went well.
    ASSERT_EQ(0u, kdwGetAutoFocusResult(t.sdk, &code, text, sizeof text));
    EXPECT_EQ(0, code);
    EXPECT_STREQ("Okay", text);
}

TEST(KdwEmulatorLens, LensStatesBringTheLensBack) {
    SEmuLens t;
    ASSERT_TRUE(t.ok());
    // Both axes leave their starting positions, 5000 and 4000, so the saved state differs from a
    // fresh lens.
    ASSERT_EQ(0u, kdwFocusMoveTo(t.sdk, 2000));
    ASSERT_TRUE(t.FocusReaches(2000));
    ASSERT_EQ(0u, kdwSetFOV(t.sdk, 1));
    ASSERT_TRUE(t.ZoomReaches(kZoomMin));
    bool modified = false;
    ASSERT_EQ(0u, kdwGetLensStateModified(t.sdk, &modified));
    EXPECT_TRUE(modified);
    // Saving makes the present lens the reference, so the modified mark clears without any
    // movement.
    ASSERT_EQ(0u, kdwSaveLensStateAs(t.sdk, "bench"));
    ASSERT_EQ(0u, kdwGetLensStateModified(t.sdk, &modified));
    EXPECT_FALSE(modified);
    tyx::TArray<kdwSDirEntry> states;
    ASSERT_EQ(0u, kdwListLensStates(t.sdk, states));
    ASSERT_EQ(1u, states.size());
    EXPECT_STREQ("bench", states[0].name.c_str());
    EXPECT_GT(states[0].size, 0u);

    // Moves both axes away again so that loading has something to undo. Only the focus is awaited;
    // the zoom may still be travelling when the load redirects it.
    ASSERT_EQ(0u, kdwFocusMoveTo(t.sdk, 8000));
    ASSERT_EQ(0u, kdwSetFOV(t.sdk, 0));
    ASSERT_TRUE(t.FocusReaches(8000));
    ASSERT_EQ(0u, kdwLoadLensState(t.sdk, "bench"));
    EXPECT_TRUE(t.FocusReaches(2000));
    EXPECT_TRUE(t.ZoomReaches(kZoomMin));
    unsigned char fov = 9;
    ASSERT_EQ(0u, kdwGetFOV(t.sdk, &fov));
    EXPECT_EQ(1, fov);
    char name[64] = {};
    ASSERT_EQ(0u, kdwGetLensStateName(t.sdk, name, sizeof name));
    EXPECT_STREQ("bench", name);

    // A state that was never saved loads nothing; the lens stays.
    ASSERT_EQ(0u, kdwLoadLensState(t.sdk, "missing"));
    EXPECT_TRUE(t.FocusReaches(2000));
    ASSERT_EQ(0u, kdwDeleteLensState(t.sdk, "bench"));
    // The array still holds "bench" from the first listing, so a size of 0 also shows that the
    // call replaces its contents.
    ASSERT_EQ(0u, kdwListLensStates(t.sdk, states));
    EXPECT_EQ(0u, states.size());
}

TEST(KdwEmulatorLens, ALensControllerChangeRaisesEventOne) {
    SEmuLens t;
    ASSERT_TRUE(t.ok());
    // 7 is neither "no event" (0) nor the lens event (1), so the read has to overwrite it.
    kdwEEventType event = static_cast<kdwEEventType>(7);
    ASSERT_EQ(0u, kdwReadEventQueue(t.sdk, &event));
    EXPECT_EQ(0u, static_cast<unsigned>(event));
    bool continuous = true;
    ASSERT_EQ(0u, kdwGetFOVIsContinuous(t.sdk, &continuous));
    EXPECT_FALSE(continuous);
    // Control type 2 also turns the field of view from two fixed settings into a continuous one,
    // which the flag read below shows.
    ASSERT_EQ(0u, kdwSetLensControlType(t.sdk, 2));
    ASSERT_EQ(0u, kdwReadEventQueue(t.sdk, &event));
    EXPECT_EQ(1u, static_cast<unsigned>(event));
    ASSERT_EQ(0u, kdwGetFOVIsContinuous(t.sdk, &continuous));
    EXPECT_TRUE(continuous);
    // The queue holds its event until it is acknowledged with 0.
    ASSERT_EQ(0u, kdwReadEventQueue(t.sdk, &event));
    EXPECT_EQ(1u, static_cast<unsigned>(event));
    // The acknowledgement is written straight to the tree while the SDK handle does the reading;
    // both work on the same node.
    ASSERT_EQ(reserrOk, resSetUInt32(t.tree, ".system.eventQueue", 0, true));
    ASSERT_EQ(0u, kdwReadEventQueue(t.sdk, &event));
    EXPECT_EQ(0u, static_cast<unsigned>(event));
}

TEST(KdwEmulatorLens, ImagesWithoutAMotorisedLensKeepPlainLensNodes) {
    SEmuLens t(0);
    ASSERT_TRUE(t.ok());
    EXPECT_FALSE(t.emu->lens().running());
    kdwEEventType event = static_cast<kdwEEventType>(7);
    ASSERT_EQ(0u, kdwReadEventQueue(t.sdk, &event));
    EXPECT_EQ(0u, static_cast<unsigned>(event));
    // With no lens running, the node simply returns what was written. The variable read into
    // starts as false, so the true must come from the tree.
    ASSERT_EQ(reserrOk, resSetBool(t.tree, ".system.lens.lensAthermalizationEnabled", true, true));
    bool enabled = false;
    ASSERT_EQ(reserrOk, resGetBool(t.tree, ".system.lens.lensAthermalizationEnabled", &enabled));
    EXPECT_TRUE(enabled);
}

TEST(KdwEmulatorLens, ClosingWhileTheLensTravelsEndsItsThread) {
    SEmuLens t;
    ASSERT_TRUE(t.ok());
    // Each axis is sent towards the end it has room to reach: focus from 5000 up, zoom from 4000
    // down.
    ASSERT_EQ(0u, kdwFocusMove(t.sdk, 1));
    ASSERT_EQ(0u, kdwFOVMove(t.sdk, -1));
    // Closing must happen during the travel, so the test first waits until the focus has left its
    // start.
    ASSERT_TRUE(WaitFor([&] { return t.Focus() > 5000; }));
    kdwDestroy(t.sdk);
    // Clearing the handle keeps the fixture's destructor from destroying it a second time.
    t.sdk = nullptr;
    t.device->Close();
    // emu may still be read here, because closing does not release the device that the fixture
    // holds.
    EXPECT_FALSE(t.emu->lens().running());
}
