// The grabber interface against the GenTL test producer, the device it creates, and the plug-in
// entry of the test build (whose default producer is the test producer) and of the real one.
#include "EuresysGrablinkInterface.h"
#include "GrablinkFixture.h"

#include "tyx/Event.h"
#include "tyx/cam/Factories.h"
#include "tyx/test/Environment.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace tyx::cam;
using grablinktest::CEnvVar;
using grablinktest::CLog;

namespace {

class GrablinkInterface : public grablinktest::CGrablinkBench {
protected:
    std::vector<SDeviceInfo> Find() {
        CEuresysGrablinkInterface iface;
        std::vector<SDeviceInfo> found;
        tyx::CEvent cancel;
        auto collect = [&](SDeviceInfo info) { found.push_back(info); };
        EXPECT_TRUE(iface.FindDevices(tyx::delegate<void(SDeviceInfo)>::FromLamda(collect), cancel));
        return found;
    }
};

TEST_F(GrablinkInterface, DescribesTheTransport) {
    CEuresysGrablinkInterface iface;
    EXPECT_EQ(std::string(iface.name.c_str()), "EuresysGrablink");
    EXPECT_EQ(std::string(iface.displayName.c_str()), "CameraLink (Euresys Grablink)");
    EXPECT_EQ(std::string(iface.baseType.c_str()), "CameraLink");
    EXPECT_TRUE(iface.comm && iface.video);
    const char* names[] = {"InterfaceIndex", "InterfaceID", "DeviceIndex", "DeviceID",
                           "BaudRate",       "Control",     "TapGeometry"};
    for (std::uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(std::string(iface.defaultDevice.params[i].name.c_str()), names[i]);
    EXPECT_EQ(iface.defaultDevice.params["BaudRate"].value().ToUInt32(), 38400u);
    EXPECT_EQ(iface.defaultDevice.params["Control"].value().ToUInt32(), 1u);
}

TEST_F(GrablinkInterface, FourDevicesOfTwoInterfaces) {
    Configure("tltype CL\ninterfaces 2\ndevices 2\n");
    const std::vector<SDeviceInfo> found = Find();
    ASSERT_EQ(found.size(), 4u);
    const struct {
        const char* name;
        std::uint32_t i, j;
    } expected[] = {
        {"IF0 IF0.DEV0", 0, 0}, {"IF0 IF0.DEV1", 0, 1}, {"IF1 IF1.DEV0", 1, 0}, {"IF1 IF1.DEV1", 1, 1}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(std::string(found[k].deviceName.c_str()), expected[k].name);
        EXPECT_EQ(found[k].params["InterfaceIndex"].value().ToUInt32(), expected[k].i);
        EXPECT_EQ(found[k].params["DeviceIndex"].value().ToUInt32(), expected[k].j);
        const std::string name = expected[k].name;
        EXPECT_EQ(std::string(found[k].params["InterfaceID"].value().ToString().c_str()), name.substr(0, 3));
        EXPECT_EQ(std::string(found[k].params["DeviceID"].value().ToString().c_str()), name.substr(4));
    }
}

TEST_F(GrablinkInterface, InterfaceThatCannotOpenIsSkipped) {
    Configure("tltype CL\ninterfaces 2\ndevices 2\nfail TLOpenInterface -1001 0 1\n");
    CLog log;
    const std::vector<SDeviceInfo> found = Find();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(std::string(found[0].deviceName.c_str()), "IF1 IF1.DEV0");
    EXPECT_TRUE(log.Contains(
        "CEuresysGrablinkInterface::FindDevices: Caught exception while scanning for devices: "));
}

TEST_F(GrablinkInterface, UnloadableProducerIsLogged) {
    CEnvVar producer("EURESYS_GRABLINK_GENTL64_CTI", (m_dir.path() + "/none.cti").c_str());
    CLog log;
    EXPECT_TRUE(Find().empty());
    EXPECT_TRUE(log.Contains(
        "CEuresysGrablinkInterface::FindDevices: Caught exception while scanning for interfaces: "));
}

TEST_F(GrablinkInterface, DeviceThatCannotBeConstructedIsEmpty) {
    tyx::test::CTempDir empty("clser-none");
    CEnvVar folder("EURESYS_EGRABBER_LIB64", empty.path().c_str());
    CLog log;
    CEuresysGrablinkInterface iface;
    EXPECT_FALSE(iface.CreateDevice());
    EXPECT_TRUE(
        log.Contains("CEuresysGrablinkInterface::CreateDevice: Caught exception: Unable to load dll"));
    m_libFolder.reset();
    UseLibrary("full");
    tyx::TSharedPtr<IDevice> device = iface.CreateDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(std::string(device->interfaceName.c_str()), "EuresysGrablink");
    EXPECT_EQ(std::string(device->secondInterfaceName.c_str()), "CameraLink");
}

using InitPlugin = bool (*)();

TEST_F(GrablinkInterface, EntryRefusesWhileTheVariableIsSet) {
    // The bench sets the variable.
    void* plugin = dlopen(TYX_GRABLINK_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto init = reinterpret_cast<InitPlugin>(dlsym(plugin, "tyxInitPlugin"));
    ASSERT_NE(init, nullptr);
    EXPECT_FALSE(init());
    EXPECT_FALSE(interfaceFactory()->IsRegistered("EuresysGrablink"));
    dlclose(plugin);
}

TEST_F(GrablinkInterface, EntryOfTheInstalledBuildNeedsTheDefaultProducer) {
    CEnvVar unset("EURESYS_GRABLINK_GENTL64_CTI", nullptr);
    void* plugin =
        dlopen((tyx::test::LibDir() + "/libtyxcamEuresysGrablink.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto init = reinterpret_cast<InitPlugin>(dlsym(plugin, "tyxInitPlugin"));
    ASSERT_NE(init, nullptr);
    EXPECT_FALSE(init());
    EXPECT_FALSE(interfaceFactory()->IsRegistered("EuresysGrablink"));
    EXPECT_EQ(std::getenv("EURESYS_GRABLINK_GENTL64_CTI"), nullptr);
    dlclose(plugin);
}

TEST_F(GrablinkInterface, EntryRegistersWithTheDefaultProducer) {
    CEnvVar unset("EURESYS_GRABLINK_GENTL64_CTI", nullptr);
    void* plugin = dlopen(TYX_GRABLINK_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto init = reinterpret_cast<InitPlugin>(dlsym(plugin, "tyxInitPlugin"));
    ASSERT_NE(init, nullptr);
    EXPECT_TRUE(init());
    EXPECT_TRUE(interfaceFactory()->IsRegistered("EuresysGrablink"));
    ASSERT_NE(std::getenv("EURESYS_GRABLINK_GENTL64_CTI"), nullptr);
    EXPECT_EQ(std::string(std::getenv("EURESYS_GRABLINK_GENTL64_CTI")), TYX_GENTL_PRODUCER);
    // A second registration under the name is refused.
    EXPECT_FALSE(interfaceFactory()->Register<CEuresysGrablinkInterface>("EuresysGrablink"));
    // The plug-in stays loaded: the registry points into it.
}

} // namespace
