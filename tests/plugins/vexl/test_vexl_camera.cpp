// The Vexl plug-in's entry as the loader calls it, and the camera type's detection of Korrin
// cameras among the devices of the fake "QvdGenTL" and "GigE-Vision" transports, whose devices
// hand out the test camera's node map.
#include "FakeTransports.h"
#include "PluginFolder.h"
#include "VexlCamera.h"
#include "VexlTestCamera.h"

#include "tyx/cam/Factories.h"
#include "tyx/cam/PluginLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tyx::cam;
using tyx::cam::test::CFakeTransports;
using tyx::cam::vexl::test::CVexlTestCamera;
using tyx::cam::vexl::test::MakeCamera;

// The loader's folder: the plug-in and both fake transport plug-ins, loaded once per process.
class VexlCamera : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<tyx::cam::test::CPluginFolder>();
        folder->Link(TYX_VEXL_PLUGIN, "libtyxcamVexl.so");
        folder->Link("libtyxcamTestFakeTransports.so");
        folder->Link("libtyxcamTestFakeGenTL.so");
        // The links must be in place and the directory set before LoadDLLs runs. If setting it
        // fails, the assertion leaves this function and nothing is loaded.
        ASSERT_TRUE(priv::SetPluginDirectoryForTests(folder->path().c_str()));
        priv::LoadDLLs(true);
    }
    // The fake transports keep their state in statics, so it is reset on both sides of a test to
    // keep served maps and recorded opens from reaching the next one.
    void SetUp() override { CFakeTransports::Reset(); }
    void TearDown() override { CFakeTransports::Reset(); }

    // A Korrin camera as the GenTL transport reports it, whose device serves the test camera.
    SDeviceInfo Korrin(const std::string& name, int control = 0) {
        SDeviceInfo device = CFakeTransports::GenTLDevice(name, "", control);
        CFakeTransports::SetText(device, "Model", "VURK Korrin");
        // Deliberately different from the 4711 in the test camera's register, so a test can tell
        // whether a serial number came from the transport or from the camera.
        CFakeTransports::SetText(device, "SerialNumber", "SN-17");
        CFakeTransports::SetText(device, "Vender", CVexlCamera::kDefaultVendor);
        return device;
    }
    // The map the devices of that name hand out.
    CVexlTestCamera* Serve(const std::string& name) {
        // MakeCamera fills the pointer in while the map goes to the fake transport. The map owns
        // the camera, so the returned pointer is borrowed and must not be deleted.
        CVexlTestCamera* camera = nullptr;
        CFakeTransports::SetGenICam(name, MakeCamera(camera));
        return camera;
    }

    static std::unique_ptr<tyx::cam::test::CPluginFolder> folder;
    // A new object for each test, so a changed vendorText does not carry over.
    CVexlCamera type;
};

std::unique_ptr<tyx::cam::test::CPluginFolder> VexlCamera::folder;

// Creating both objects by name shows that the plug-in was loaded and its entry has run, since the
// registrations are looked up in the factories and not in the classes linked into the test.
TEST_F(VexlCamera, TheEntryRegistersTheCameraTypeAndTheController) {
    EXPECT_TRUE(cameraFactory()->IsRegistered("Vexl"));
    EXPECT_TRUE(controllerFactory()->IsRegistered("Vexl"));
    const tyx::TSharedPtr<ICamera> camera = cameraFactory()->Create("Vexl");
    ASSERT_TRUE(camera);
    EXPECT_EQ(std::string(camera->displayName.c_str()), "Korrin");
    EXPECT_EQ(std::string(camera->controllerName.c_str()), "Vexl");
    EXPECT_EQ(camera->sortOrder, 300);
    // Fatal on a mismatch, because the next lines index both entries.
    ASSERT_EQ(camera->supportedBaseDeviceTypes.size(), 2u);
    EXPECT_EQ(std::string(camera->supportedBaseDeviceTypes[0].c_str()), "QvdGenTL");
    EXPECT_EQ(std::string(camera->supportedBaseDeviceTypes[1].c_str()), "GigE-Vision");
    const tyx::TSharedPtr<IController> controller = controllerFactory()->Create("Vexl");
    ASSERT_TRUE(controller);
    EXPECT_EQ(std::string(controller->uniqueIdentity().c_str()), "Korrin Unknown");
    EXPECT_FALSE(controller->connected());
}

TEST_F(VexlCamera, TheTemplateDescription) {
    const SCameraInfo& info = type.defaultInfo;
    EXPECT_EQ(std::string(info.name.c_str()), "Vexl");
    EXPECT_EQ(std::string(info.icon.c_str()), "Korrin");
    EXPECT_EQ(std::string(info.controller.c_str()), "Vexl");
    EXPECT_EQ(info.adBits, 16);
    // The mask covers exactly the 16 bits of adBits: 2^16 - 1 = 0xFFFF.
    EXPECT_EQ(info.adBitsMask, 0xFFFF);
    EXPECT_EQ(info.offset.bottom, 6);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 256);
}

// The empty list of opens is the point: the decision must come from the device description alone,
// without disturbing a device that belongs to some other camera type.
TEST_F(VexlCamera, DevicesThatAreNoKorrinCamerasAreRefusedUnopened) {
    struct SCase {
        const char* what;
        SDeviceInfo device;
    };
    // Carries the accepted model and vendor, so neither of them can be the reason for the refusal.
    SDeviceInfo gige = CFakeTransports::GigEDevice("gige", "127.0.0.1:1", 2);
    CFakeTransports::SetText(gige, "Model", "VURK Korrin");
    CFakeTransports::SetText(gige, "Vender", CVexlCamera::kDefaultVendor);
    SDeviceInfo vendor = Korrin("vendor");
    CFakeTransports::SetText(vendor, "Vender", "Another");
    SDeviceInfo model = Korrin("model");
    // Begins with the accepted model name, so a comparison of the beginning alone would wrongly
    // claim it.
    CFakeTransports::SetText(model, "Model", "VURK Korrin 2");
    SDeviceInfo bare = CFakeTransports::GenTLDevice("bare", "", 2);
    const SCase cases[] = {{"a GigE Vision device", gige},
                           {"another vendor", vendor},
                           {"another model", model},
                           {"no vendor and no model", bare}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A node map is there for the refused device too, so a missing map cannot explain the
        // refusal.
        Serve(c.device.deviceName.c_str());
        SCameraInfo info;
        // Find takes the device by reference and may change its parameters, so it works on a copy
        // of the constant case.
        SDeviceInfo device = c.device;
        EXPECT_FALSE(type.Find(info, device));
        EXPECT_TRUE(CFakeTransports::opens().empty());
    }
}

TEST_F(VexlCamera, AKorrinCameraIsClaimedWithTheSerialNumberItReports) {
    Serve("korrin");
    SDeviceInfo device = Korrin("korrin", 0);
    SCameraInfo info;
    ASSERT_TRUE(type.Find(info, device));
    // The device goes over to GenICam control, and was opened for control only, then dropped.
    EXPECT_EQ(device.params["Control"].value().getEnumValue(), 2);
    const std::vector<tyx::cam::test::SFakeOpen> opens = CFakeTransports::opens();
    // Fatal on a mismatch, because opens[0] is read next.
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].flags, 49u);
    EXPECT_EQ(opens[0].control, "Gen<i>cam");
    // Detection must let go of the device it opened, or the device would still be held when the
    // camera is connected later.
    EXPECT_EQ(CFakeTransports::liveDevices(), 0);

    // The camera's own number wins over the transport's "SN-17", and the identity is built from
    // the model and that number.
    EXPECT_EQ(std::string(info.serial.c_str()), "4711");
    EXPECT_EQ(std::string(info.identity.c_str()), "VURK Korrin 4711");
    EXPECT_EQ(std::string(info.model.c_str()), "VURK Korrin");
    EXPECT_EQ(std::string(info.controller.c_str()), "Vexl");
    EXPECT_EQ(std::string(info.comm.deviceName.c_str()), "korrin");
    EXPECT_EQ(std::string(info.video.deviceName.c_str()), "korrin");
    // The copy inside the camera info must carry the switched control as well, since it was taken
    // from a device that started with 0.
    EXPECT_EQ(info.comm.params["Control"].value().getEnumValue(), 2);
    EXPECT_TRUE(info.canConnect);
}

TEST_F(VexlCamera, ACameraWithoutItsOwnSerialNumberKeepsTheTransports) {
    // No node map at all, and a "CameraSN" that cannot be read.
    for (bool map : {false, true}) {
        SCOPED_TRACE(map ? "unreadable CameraSN" : "no node map");
        // SetUp runs once per test and not per pass, so the second pass clears the first one's
        // state itself.
        CFakeTransports::Reset();
        // A refusal, not a time-out: the access functions retry time-outs after real pauses, and
        // no recorded sleeps stand in for them here.
        if (map)
            Serve("korrin")->Refuse("CameraSN");
        SDeviceInfo device = Korrin("korrin");
        SCameraInfo info;
        ASSERT_TRUE(type.Find(info, device));
        EXPECT_EQ(std::string(info.serial.c_str()), "SN-17");
        EXPECT_EQ(std::string(info.identity.c_str()), "VURK Korrin SN-17");
    }
}

TEST_F(VexlCamera, ADeviceThatDoesNotOpenIsNotClaimed) {
    Serve("korrin");
    // The same flags that the successful claim opens with, so the one open that detection makes is
    // the one that fails.
    CFakeTransports::SetFailingOpens("korrin", {49});
    SDeviceInfo device = Korrin("korrin");
    SCameraInfo info;
    EXPECT_FALSE(type.Find(info, device));
    // Exactly one attempt: a failed open is not tried again with other flags.
    ASSERT_EQ(CFakeTransports::opens().size(), 1u);
    EXPECT_FALSE(CFakeTransports::opens()[0].opened);
    EXPECT_EQ(CFakeTransports::liveDevices(), 0);
}

// A device that cannot be connected is still claimed, so the user can see the camera together with
// the reason.
TEST_F(VexlCamera, TheDevicesConnectionStateIsCopied) {
    Serve("korrin");
    SDeviceInfo device = Korrin("korrin");
    device.canConnect = false;
    device.errorSummary = "In use";
    device.errorMessage = "Another host controls the camera.";
    SCameraInfo info;
    ASSERT_TRUE(type.Find(info, device));
    EXPECT_FALSE(info.canConnect);
    EXPECT_EQ(std::string(info.errorSummary.c_str()), "In use");
    EXPECT_EQ(std::string(info.errorMessage.c_str()), "Another host controls the camera.");
}

TEST_F(VexlCamera, TheVendorTextIsASetting) {
    Serve("korrin");
    SDeviceInfo device = Korrin("korrin");
    CFakeTransports::SetText(device, "Vender", "Elsewhere");
    SCameraInfo info;
    EXPECT_FALSE(type.Find(info, device));
    // The same device that was just refused is now accepted, so the setting is read at each call
    // of Find.
    type.vendorText = "Elsewhere";
    EXPECT_TRUE(type.Find(info, device));
}

} // namespace
