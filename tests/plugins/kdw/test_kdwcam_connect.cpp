// The controller's Connect and Disconnect over test devices: a resource tree written for each case
// behind the real resource-tree back-end, a GenICam node map behind the real GenICam back-end, or
// neither. Each case checks the answer, the exact log lines, that a refused connection leaves the
// controller idle without a device, and that no SDK handle is left registered.
#include "FakeKdwCatalogue.h"
#include "KDWController.h"
#include "KdwConnectDevice.h"
#include "KdwControllerCamera.h"
#include "KdwScriptedController.h"

#include "tyx/cam/kdw/KDWControllerC.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwSDK.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using tyx::CString;
using tyx::TSharedPtr;
using tyx::cam::CKDWController;
using tyx::cam::IDevice;
using tyx::cam::test::CKdwConnectDevice;
using tyx::cam::test::CLogLines;
using tyx::cam::test::CScriptedController;
using tyx::res::test::STreeNode;
using Lines = std::vector<std::string>;

// Short names for the SDK's resource types, so that a node in the tables below fits on one line.
constexpr std::uint8_t B = resTypeBool, I = resTypeInt32, A = resTypeASCII;

// A camera whose identity is (type, subtype) of the SDK's model table: "3 0" a plain model, "3 3"
// an automation model, "0 0" no model at all.
std::vector<STreeNode> CameraTree(const std::string& type, const std::string& subtype, bool ready = true) {
    // Each value is text, whatever the node's type, so type and subtype go in as the strings they
    // came in. The calibration flag is "false" and the tree lists no calibrations, so a connection
    // over it has none to read.
    std::vector<STreeNode> nodes = {
        {".system.info.fpa.readoutChannels", I, "4"},
        {".system.info.fpa.clockFrequency", I, "10000000"},
        {".system.info.fpa.lineDeadWidth", I, "10"},
        {".system.info.fpa.preIntegrationDeadWidth", I, "20"},
        {".system.info.fpa.postIntegrationDeadWidth", I, "30"},
        {".system.info.fpa.minimumIntegrationWidth", I, "100"},
        {".system.info.fpa.maximumIntegrationWidth", I, "1000000"},
        {".system.info.fpa.minimumFrameWidth", I, "1000"},
        {".system.info.fpa.maximumFrameWidth", I, "10000000"},
        {".system.info.fpa.pipelineDelay", I, "5"},
        {".system.info.fpa.maximumGainLevel", I, "2"},
        {".system.info.fpa.intDeadWidth", I, "7"},
        {".system.info.fpa.frameDeadWidth", I, "3"},
        {".system.info.fpa.windowLimits.minWidth", I, "64"},
        {".system.info.fpa.windowLimits.maxWidth", I, "640"},
        {".system.info.fpa.windowLimits.minHeight", I, "8"},
        {".system.info.fpa.windowLimits.maxHeight", I, "512"},
        {".system.info.fpa.windowLimits.xIncrement", I, "16"},
        {".system.info.fpa.windowLimits.yIncrement", I, "4"},
        {".version.product.serial", A, "SN-0042"},
        {".version.product.name", A, "Model 3-000-0"},
        {".version.product.cameraType", I, type},
        {".version.product.subType", I, subtype},
        {".version.product.roicType", I, "5"},
        {".system.calib.isFactoryCalibrated", B, "false"},
    };
    // A camera that is not ready lacks the node altogether; it does not carry the value "false".
    // Connect then fails with the kdwCreateResTree line, before any identity is read.
    if (ready)
        nodes.push_back({".system.ready", B, "true"});
    return nodes;
}

// A GenICam camera of the SDK's model table (type, subtype); without the calibration flag it
// cannot tell whether it is factory calibrated.
CKdwConnectDevice* GenICamCamera(long long type, long long subtype, bool calibrationFlag = true) {
    auto map = kdw::test::CatalogueCamera(1);
    // The flag has to go before the map is handed to the device below. Connect still reads the
    // identity from such a camera and fails later, in ReloadCalibration.
    if (!calibrationFlag)
        map->Remove("CalibrationIsFactoryCalibrated");
    map->PokeInteger("CameraType", type);
    map->PokeInteger("CameraSubtype", subtype);
    // The same name and serial number as in CameraTree, so both kinds of device present the same
    // camera.
    map->AddString("DeviceModelName", "Model 3-000-0");
    map->AddString("DeviceSerialNumber", "SN-0042");
    // The caller gets a raw pointer and has to wrap it in a TSharedPtr itself; the tests do so
    // before the first Connect.
    return new CKdwConnectDevice(tyx::TSharedPtr<tyx::cam::gic::IGenICam>(map));
}

// The switches of cameras() and the handle registry sdks() are shared by the whole process, so
// each test starts from known switches and counts handles relative to its own start.
class KdwConnect : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no case runs with a plugin
        // folder that could not be emptied.
        ASSERT_TRUE(tyx::cam::test::EmptyPluginFolder());
        tyx::cam::cameras()->setEnableCooledCameras(true);
        tyx::cam::cameras()->setEnableAutomationCameras(false);
        // The baseline for the handle checks: m_handles means nothing is left open, m_handles + 1
        // means exactly one connection holds a handle.
        m_handles = sdks().Count();
    }
    void TearDown() override {
        // Tests flip these switches midway, and an ASSERT may leave a test early, so the values
        // are put back here and not at the end of each test.
        tyx::cam::cameras()->setEnableCooledCameras(true);
        tyx::cam::cameras()->setEnableAutomationCameras(false);
    }
    std::size_t m_handles = 0;
};

// Says what the test builds for a case: a tree, a tree with one node left out, a GenICam map
// without its calibration flag, or a device with neither.
enum class EDevice { Tree, TreeNotReady, TreeWithoutSerial, GenICamWithoutCalibrationFlag, None };

// One connection that has to fail. The type and subtype are text for the tree and are converted to
// numbers for a GenICam device; with EDevice::None they are not used.
struct SRefusedCase {
    const char* name;
    EDevice device;
    const char* type;
    const char* subtype;
    bool cooled;
    bool automation;
    Lines log;
    int asked; // how often the device was asked for its tree or map
};

// The asked counts show how far Connect gets. With cooled cameras off it stops before touching the
// device (0). A device with a tree is asked once, as the map is then not needed (1). Without a
// tree it is asked for the tree and then for the map (2), whether or not there is a map. A model
// missing from the table gives the same line as an automation model that is switched off.
const SRefusedCase kRefused[] = {
    {"cooled cameras off",
     EDevice::Tree,
     "3",
     "0",
     false,
     false,
     {"CKDWController::Connect(): Cooled cameras are not supported."},
     0},
    {"neither tree nor map",
     EDevice::None,
     "3",
     "0",
     true,
     false,
     {"CKDWController::Connect(): Failed to get comm. handle."},
     2},
    {"tree not ready",
     EDevice::TreeNotReady,
     "3",
     "0",
     true,
     false,
     {"CKDWController::Connect(): kdwCreateResTree failed."},
     1},
    {"automation model, switch off",
     EDevice::Tree,
     "3",
     "3",
     true,
     false,
     {"CKDWController::Connect(): Automation cameras are not supported."},
     1},
    {"model missing from the table",
     EDevice::Tree,
     "0",
     "0",
     true,
     false,
     {"CKDWController::Connect(): Automation cameras are not supported."},
     1},
    // A tree without the serial number cannot give the camera's identity.
    {"identity unreadable over a tree",
     EDevice::TreeWithoutSerial,
     "3",
     "0",
     true,
     false,
     {"CKDWController::Connect(): Failed to read camera information."},
     1},
    // A GenICam camera without the flag cannot tell whether it is factory calibrated.
    {"calibrations unreadable over GenICam",
     EDevice::GenICamWithoutCalibrationFlag,
     "3",
     "0",
     true,
     false,
     {"CKDWController::ReloadCalibration(): kdwIsFactoryCalibrated failed.",
      "CKDWController::Connect(): Failed to read calibrations."},
     2},
};

TEST_F(KdwConnect, RefusedOrFailedConnectionsLeaveTheControllerIdle) {
    for (const SRefusedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, since SetUp runs once for the whole loop and the previous case
        // may have changed both switches.
        tyx::cam::cameras()->setEnableCooledCameras(c.cooled);
        tyx::cam::cameras()->setEnableAutomationCameras(c.automation);
        CKdwConnectDevice* raw = nullptr;
        if (c.device == EDevice::None)
            raw = new CKdwConnectDevice();
        else if (c.device == EDevice::GenICamWithoutCalibrationFlag)
            raw = GenICamCamera(std::stoll(c.type), std::stoll(c.subtype), false);
        else {
            // Only TreeNotReady passes false here; the tree without a serial number is otherwise
            // ready, so Connect gets as far as reading the identity.
            std::vector<STreeNode> nodes = CameraTree(c.type, c.subtype, c.device != EDevice::TreeNotReady);
            if (c.device == EDevice::TreeWithoutSerial)
                std::erase_if(nodes, [](const STreeNode& n) { return n.path == ".version.product.serial"; });
            raw = new CKdwConnectDevice(nodes);
        }
        TSharedPtr<IDevice> device(raw);
        // Makes sure the tree was really built, so that a refusal comes from the case and not from
        // a broken setup. Calling tree() does not count as asking: the first case still expects 0.
        if (c.device != EDevice::None && c.device != EDevice::GenICamWithoutCalibrationFlag) {
            ASSERT_NE(nullptr, raw->tree());
        }

        CKDWController controller;
        Lines announced;
        // Subscribed before Connect, so that an announcement made during a failed attempt would be
        // caught too.
        controller.ValueChanged +=
            tyx::delegate<void(CString)>::FromLamda([&](CString name) { announced.push_back(name.c_str()); });
        CLogLines log;
        EXPECT_FALSE(controller.Connect(device, tyx::cam::SCameraInfo()));
        // The whole list is compared, so an extra line or a different order fails just as a
        // missing line does.
        EXPECT_EQ(c.log, log.lines());
        EXPECT_EQ(c.asked, raw->asked.load());
        EXPECT_FALSE(controller.connected());
        EXPECT_EQ(nullptr, controller.sdk());
        EXPECT_FALSE(controller.device());
        EXPECT_TRUE(announced.empty());
        // Matters most for the cases that fail late, on identity or calibrations: by then a handle
        // was open, and Connect itself has to destroy it, as nobody calls Disconnect here.
        EXPECT_EQ(m_handles, sdks().Count());
        // Only the test holds the device.
        EXPECT_EQ(1, device.use_count());
    }
}

// A factory-calibrated GenICam camera connects: its calibrations are listed and described and each
// preset's active tag is read through the real GenICam back-end.
TEST_F(KdwConnect, FactoryCalibratedCameraOverGenICam) {
    auto* raw = GenICamCamera(3, 0);
    TSharedPtr<IDevice> device(raw);
    CKDWController controller;
    Lines announced;
    controller.ValueChanged +=
        tyx::delegate<void(CString)>::FromLamda([&](CString name) { announced.push_back(name.c_str()); });
    CLogLines log;
    ASSERT_TRUE(controller.Connect(device, tyx::cam::SCameraInfo()));
    EXPECT_EQ(Lines{}, log.lines());
    EXPECT_TRUE(controller.connected());
    // "Connected" is the name of the value that changed, not its new state; Disconnect announces
    // the same name.
    EXPECT_EQ(Lines{"Connected"}, announced);
    bool calibrated = false;
    // The return value says whether the flag could be read, the argument what it holds, so both
    // are checked.
    EXPECT_TRUE(controller.GetIsFactoryCalibrated(calibrated));
    EXPECT_TRUE(calibrated);
    EXPECT_EQ(m_handles + 1, sdks().Count());
    controller.Disconnect();
    EXPECT_FALSE(controller.connected());
    EXPECT_EQ(m_handles, sdks().Count());
}

// A camera over a real resource tree, plain or automation model with the switch on: Connect reads
// its identity and calibrations through the tree back-end itself.
TEST_F(KdwConnect, RealTreeConnectsAndDisconnectsOnce) {
    for (const char* subtype : {"0", "3"}) {
        SCOPED_TRACE(subtype);
        // The switch is on only for subtype "3"; the plain model "0" has to connect with it off.
        tyx::cam::cameras()->setEnableAutomationCameras(std::string(subtype) == "3");
        // Two separate devices of the same model, so that the pointer checks below can tell which
        // connection the controller holds.
        TSharedPtr<IDevice> first(new CKdwConnectDevice(CameraTree("3", subtype)));
        TSharedPtr<IDevice> second(new CKdwConnectDevice(CameraTree("3", subtype)));
        CKDWController controller;
        Lines announced;
        controller.ValueChanged +=
            tyx::delegate<void(CString)>::FromLamda([&](CString name) { announced.push_back(name.c_str()); });
        CLogLines log;
        ASSERT_TRUE(controller.Connect(first, tyx::cam::SCameraInfo()));
        EXPECT_TRUE(log.lines().empty());
        EXPECT_TRUE(controller.connected());
        // The identity is the product name, a space and the serial number: "Model 3-000-0" and
        // "SN-0042" from the tree's nodes.
        EXPECT_STREQ("Model 3-000-0 SN-0042", controller.uniqueIdentity().c_str());
        EXPECT_EQ(Lines{"Connected"}, announced);
        EXPECT_EQ(m_handles + 1, sdks().Count());

        // Connecting while connected, with no Disconnect between, replaces the old connection. The
        // count stays at m_handles + 1 because one handle closes and one opens.
        ASSERT_TRUE(controller.Connect(second, tyx::cam::SCameraInfo()));
        EXPECT_EQ(m_handles + 1, sdks().Count()) << "the first handle went with the first connection";
        EXPECT_EQ(second.get(), controller.device().get());
        // The one reference left is the test's own, so the controller has let go of the first
        // device.
        EXPECT_EQ(1, first.use_count());

        // Drops what the two connections announced, so that the single entry expected below
        // belongs to Disconnect. The second Disconnect finds nothing to close and announces
        // nothing.
        announced.clear();
        controller.Disconnect();
        controller.Disconnect();
        EXPECT_EQ(Lines{"Connected"}, announced);
        EXPECT_FALSE(controller.connected());
        EXPECT_EQ(nullptr, controller.sdk());
        EXPECT_EQ(m_handles, sdks().Count());
    }
}

// One connection to a scripted camera. A null failing means that no operation fails, and answer is
// what Connect has to return.
struct SScriptedCase {
    const char* name;
    unsigned char subtype; // of camera type 3: 0 a plain model, 3 an automation model
    bool automation;       // the registry's switch
    const char* failing;   // an operation that answers 165
    // Has to be true for the case where GetCalTags fails: a camera that is not factory calibrated
    // connects without that failure coming up.
    bool calibrated;
    bool answer;
    Lines log;
};

// A failing GetCameraType is refused with the automation line, just like an automation model with
// the switch off: when the query fails, Connect does not go on as if the model were plain.
const SScriptedCase kScripted[] = {
    {"plain model", 0, false, nullptr, false, true, {}},
    {"automation model, switch on", 3, true, nullptr, false, true, {}},
    {"automation model, switch off",
     3,
     false,
     nullptr,
     false,
     false,
     {"CKDWController::Connect(): Automation cameras are not supported."}},
    {"automation query fails",
     0,
     false,
     "GetCameraType",
     false,
     false,
     {"CKDWController::Connect(): Automation cameras are not supported."}},
    {"serial unreadable",
     0,
     false,
     "GetCameraSN",
     false,
     false,
     {"CKDWController::Connect(): Failed to read camera information."}},
    {"readout unreadable",
     0,
     false,
     "GetReadout",
     false,
     false,
     {"CKDWController::Connect(): Failed to read camera information."}},
    {"calibration tags unreadable",
     0,
     false,
     "GetCalTags",
     true,
     false,
     {"CKDWController::ReloadCalibration(): kdwGetCalTags failed.",
      "CKDWController::Connect(): Failed to read calibrations."}},
};

TEST_F(KdwConnect, ScriptedCamerasOverATree) {
    for (const SScriptedCase& c : kScripted) {
        SCOPED_TRACE(c.name);
        tyx::cam::cameras()->setEnableAutomationCameras(c.automation);
        // The tree is the same for every case and only gets Connect past the device. The model
        // comes from the scripted camera: the case of subtype 3 with the switch off is refused
        // although this tree says "0".
        auto* raw = new CKdwConnectDevice(CameraTree("3", "0"));
        TSharedPtr<IDevice> device(raw);
        ASSERT_NE(nullptr, raw->tree());
        CScriptedController controller([&](tyx::cam::test::CKdwControllerCamera& camera) {
            camera.subtype = c.subtype;
            camera.calibrated = c.calibrated;
            // Guards against a null name being used as a key of failures.
            if (c.failing)
                camera.failures[c.failing] = 165;
        });
        Lines announced;
        controller.ValueChanged +=
            tyx::delegate<void(CString)>::FromLamda([&](CString name) { announced.push_back(name.c_str()); });
        CLogLines log;
        EXPECT_EQ(c.answer, controller.Connect(device, tyx::cam::SCameraInfo()));
        EXPECT_EQ(c.log, log.lines());
        // One handle was made even where Connect refuses, so the model check comes after the
        // handle is opened, and the else branch below proves that it was closed again.
        ASSERT_EQ(1u, controller.handles.size());
        EXPECT_EQ(c.answer, controller.connected());
        if (c.answer) {
            EXPECT_STREQ("Model 3-000-0 SN-0042", controller.uniqueIdentity().c_str());
            EXPECT_EQ(controller.handles[0], controller.sdk());
            EXPECT_EQ(device.get(), controller.device().get());
            EXPECT_EQ(Lines{"Connected"}, announced);
            EXPECT_EQ(m_handles + 1, sdks().Count());
        } else {
            EXPECT_EQ(nullptr, controller.sdk());
            EXPECT_FALSE(controller.device());
            EXPECT_TRUE(announced.empty());
            EXPECT_EQ(m_handles, sdks().Count());
        }
        // Closes the handle of a case that connected; after a refusal it has to do no harm, so the
        // count is the same either way.
        controller.Disconnect();
        EXPECT_EQ(m_handles, sdks().Count());
    }
}

TEST_F(KdwConnect, DisconnectClosesOnceAndASecondConnectKeepsOneHandle) {
    TSharedPtr<IDevice> first(new CKdwConnectDevice(CameraTree("3", "0")));
    TSharedPtr<IDevice> second(new CKdwConnectDevice(CameraTree("3", "0")));
    CScriptedController controller([](tyx::cam::test::CKdwControllerCamera&) {});
    Lines announced;
    controller.ValueChanged +=
        tyx::delegate<void(CString)>::FromLamda([&](CString name) { announced.push_back(name.c_str()); });

    ASSERT_TRUE(controller.Connect(first, tyx::cam::SCameraInfo()));
    ASSERT_TRUE(controller.Connect(second, tyx::cam::SCameraInfo()));
    // The first handle went with the first connection: one handle registered, the second.
    ASSERT_EQ(2u, controller.handles.size());
    EXPECT_EQ(m_handles + 1, sdks().Count());
    // The count alone could hide a mix-up of the two handles, so the first is looked up by value
    // and must be gone.
    EXPECT_FALSE(sdks().Find(controller.handles[0]));
    EXPECT_EQ(controller.handles[1], controller.sdk());
    EXPECT_EQ(second.get(), controller.device().get());
    // The C exports reach the connected controller; its video channel is closed.
    TSharedPtr<tyx::cam::IController> borrowed(&controller,
                                               TSharedPtr<tyx::cam::IController>::BorrowedDeleter());
    // The exports take the address of a TSharedPtr. The controller lives on the stack, so borrowed
    // is made with BorrowedDeleter and not with a deleter that would delete it.
    EXPECT_EQ(controller.handles[1], tyxcamkdwKDWController_sdk(&borrowed));
    EXPECT_TRUE(tyxcamkdwIsKDWController(&borrowed));
    EXPECT_FALSE(tyxcamkdwKDWController_canDownloadSsdMovie(&borrowed));
    EXPECT_EQ(1, first.use_count());
    // Three announcements for two calls: the first connects, the second drops the old connection
    // and then makes the new one.
    EXPECT_EQ((Lines{"Connected", "Connected", "Connected"}), announced);

    announced.clear();
    controller.Disconnect();
    EXPECT_FALSE(controller.connected());
    EXPECT_EQ(nullptr, controller.sdk());
    EXPECT_FALSE(controller.device());
    EXPECT_EQ(m_handles, sdks().Count());
    controller.Disconnect();
    EXPECT_EQ(Lines{"Connected"}, announced);
    // What Connect read stays.
    EXPECT_STREQ("Model 3-000-0 SN-0042", controller.uniqueIdentity().c_str());
}

// The cooled-camera switch is checked before the old connection is dropped. A Connect that is
// refused there leaves the first device in place, whereas an accepted one would have replaced it.
TEST_F(KdwConnect, CooledCamerasOffLeavesAConnectedControllerAsItIs) {
    TSharedPtr<IDevice> device(new CKdwConnectDevice(CameraTree("3", "0")));
    CScriptedController controller([](tyx::cam::test::CKdwControllerCamera&) {});
    ASSERT_TRUE(controller.Connect(device, tyx::cam::SCameraInfo()));
    // Turned off only after the first Connect, which needs it on; TearDown turns it on again.
    tyx::cam::cameras()->setEnableCooledCameras(false);
    TSharedPtr<IDevice> other(new CKdwConnectDevice(CameraTree("3", "0")));
    EXPECT_FALSE(controller.Connect(other, tyx::cam::SCameraInfo()));
    EXPECT_TRUE(controller.connected());
    EXPECT_EQ(device.get(), controller.device().get());
}

TEST_F(KdwConnect, ReconfiguringCapabilitiesAsksTheConnectedCameraAgain) {
    TSharedPtr<IDevice> device(new CKdwConnectDevice(CameraTree("3", "0")));
    tyx::cam::test::CKdwControllerCamera* camera = nullptr;
    // Keeps a pointer to the camera the controller makes, so the test can change its answers while
    // it is connected. The camera is not the test's to delete.
    CScriptedController controller([&](tyx::cam::test::CKdwControllerCamera& made) { camera = &made; });
    ASSERT_TRUE(controller.Connect(device, tyx::cam::SCameraInfo()));
    ASSERT_NE(nullptr, camera);
    // The bad-pixel method may be chosen on every board but the Brakka board (2).
    EXPECT_TRUE(controller.capabilities().hasBadPixelCorrection());
    // Capabilities are worked out once and kept. With the board changed to 2 the old answer, true,
    // still stands, and it turns false only when ReconfigureCapabilities asks the camera again.
    camera->board = 2;
    EXPECT_TRUE(controller.capabilities().hasBadPixelCorrection());
    controller.ReconfigureCapabilities();
    EXPECT_FALSE(controller.capabilities().hasBadPixelCorrection());
}

} // namespace
