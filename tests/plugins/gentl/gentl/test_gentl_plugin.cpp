// The plug-in as the camera framework loads it: a scenario folder holding the plug-in, the
// registered "GenTL" interface, and a search through the interface registry over producers found
// by "GENICAM_GENTL64_PATH". The loader runs once per process, so this program holds one scenario.
#include "GenTLPluginFixture.h"

#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"

#include <filesystem>
#include <fstream>

using tyx::test::CGenTLPluginFixture;

namespace {

class GenTLPlugin : public CGenTLPluginFixture {};

TEST_F(GenTLPlugin, LoadedFromAFolderItReportsTheDevicesOfEveryProducer) {
    const std::string plugins = m_dir.file("plugins"), producers = m_dir.file("producers");
    std::filesystem::create_directories(plugins);
    std::filesystem::create_directories(producers);
    std::filesystem::create_symlink(TYX_GENTL_PLUGIN, plugins + "/libtyxcamGenTL.so");
    for (const char* name : {"a.cti", "Grablink.cti", "x_VURK_GenTL.cti"})
        std::filesystem::create_symlink(TYX_GENTL_PRODUCER, producers + "/" + name);
    std::ofstream(producers + "/broken.cti") << "not a producer";
    setenv("GENICAM_GENTL64_PATH", producers.c_str(), 1);
    Configure("interfaces 2\ndevices 2\niftype 1 CL\n");
    ASSERT_TRUE(tyx::cam::priv::SetPluginDirectoryForTests(plugins.c_str()));

    tyx::TSharedPtr<tyx::cam::IInterface> gentl = tyx::cam::interfaces()->getByName("GenTL");
    ASSERT_TRUE(gentl);
    EXPECT_STREQ(gentl->description.c_str(), "Generic Transport Layour frame grabber.");
    EXPECT_STREQ(gentl->baseType.c_str(), "CoaXPress");
    EXPECT_TRUE(gentl->comm && gentl->video);
    ASSERT_EQ(gentl->defaultDevice.params.count(), 17u);
    EXPECT_STREQ(gentl->defaultDevice.params[0].name.c_str(), "TLName");
    EXPECT_STREQ(gentl->defaultDevice.params[16].name.c_str(), "Control");

    tyx::TArray<tyx::cam::SDeviceInfo> devices;
    tyx::TArray<tyx::CString> names;
    names.push_back("GenTL");
    EXPECT_TRUE(tyx::cam::interfaces()->FindDevices(devices, names, 3));
    ASSERT_EQ(devices.size(), 4u);
    const struct {
        const char *name, *baseType, *icon;
    } rows[] = {{"IF0 IF0.DEV0", "GigE-Vision", "Ethernet"},
                {"IF0 IF0.DEV1", "GigE-Vision", "Ethernet"},
                {"IF1 IF1.DEV0", "CameraLink", "CameraLink"},
                {"IF1 IF1.DEV1", "CameraLink", "CameraLink"}};
    for (std::size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(devices[i].interfaceName.c_str(), "GenTL");
        EXPECT_STREQ(devices[i].deviceName.c_str(), rows[i].name);
        EXPECT_STREQ(devices[i].baseType.c_str(), rows[i].baseType);
        EXPECT_STREQ(devices[i].icon.c_str(), rows[i].icon);
        EXPECT_STREQ(devices[i].params["TLName"].value().ToString().c_str(), "a.cti");
    }
    EXPECT_EQ(LogCount("CGenTLInterface::FindDevices: Caught exception while scanning for interfaces"), 1);

    // A device of the registry's interface opens by what the search reported.
    tyx::TSharedPtr<tyx::cam::IDevice> device = gentl->CreateDevice();
    Configure("xml " + WriteCameraXml() +
              "\nxmlname camera.zip\nxmlpad\ninterfaces 2\ndevices 2\niftype 1 CL\n");
    EXPECT_TRUE(device->Open(devices[3], 3));
    EXPECT_TRUE(device->videoOpen());
    device->Close();
    unsetenv("GENICAM_GENTL64_PATH");
}

} // namespace
