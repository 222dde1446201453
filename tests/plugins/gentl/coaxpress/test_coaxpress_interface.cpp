// The CoaXPress grabber interface against the test producer, the device it creates, and the
// plug-in entry of the test build (whose default producer is the test producer) and of the
// installed one.
#include "CoaxFixture.h"
#include "EuresysGenTLInterface.h"

#include "tyx/Event.h"
#include "tyx/cam/Factories.h"
#include "tyx/test/Environment.h"

#include <dlfcn.h>

using namespace tyx::cam;
using gentltest::CEnvVar;

namespace {

class CoaxInterface : public coaxtest::CCoaxBench {
protected:
    // Runs one whole search; the cancel event is never set. The search has to answer true even
    // when it finds nothing, so every caller also checks that an empty result is not reported as
    // an error.
    std::vector<SDeviceInfo> Find() {
        CEuresysGenTLInterface iface;
        std::vector<SDeviceInfo> found;
        tyx::CEvent cancel;
        auto collect = [&](SDeviceInfo info) { found.push_back(info); };
        EXPECT_TRUE(iface.FindDevices(tyx::delegate<void(SDeviceInfo)>::FromLamda(collect), cancel));
        return found;
    }
};

TEST_F(CoaxInterface, DescribesTheTransport) {
    CEuresysGenTLInterface iface;
    EXPECT_EQ(std::string(iface.name.c_str()), "EuresysGenTL");
    EXPECT_EQ(std::string(iface.displayName.c_str()), "CoaXPress (Euresys Coaxlink)");
    EXPECT_EQ(std::string(iface.baseType.c_str()), "CoaXPress");
    EXPECT_TRUE(iface.comm && iface.video);
    const char* names[] = {"InterfaceIndex", "InterfaceID", "DeviceIndex", "DeviceID"};
    // Reads the parameters by position, so their order is fixed as well as their names.
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::string(iface.defaultDevice.params[i].name.c_str()), names[i]);
        EXPECT_EQ(iface.defaultDevice.params[i].editLevel, CParameters::CustomSelect);
    }
    // Looking up a name that is not there yields an entry whose exists is false.
    EXPECT_FALSE(iface.defaultDevice.params["Control"].exists);
}

TEST_F(CoaxInterface, ReportsEveryDeviceOfEveryInterface) {
    // Each name is the interface ID, a blank and the device ID, and the checks below cut it apart
    // again. In the last failing row two calls of IFGetDeviceID pass and the third fails, which
    // costs IF0 its second device but leaves IF1 whole.
    const struct {
        const char* lines;
        std::vector<std::string> names;
    } rows[] = {
        {"interfaces 2\ndevices 2\n", {"IF0 IF0.DEV0", "IF0 IF0.DEV1", "IF1 IF1.DEV0", "IF1 IF1.DEV1"}},
        // The first interface cannot be opened: skipped, the second still reported.
        {"interfaces 2\ndevices 2\nfail TLOpenInterface -1001 0 1\n", {"IF1 IF1.DEV0", "IF1 IF1.DEV1"}},
        // A device ID that cannot be read ends its interface only.
        {"interfaces 2\ndevices 2\nfail IFGetDeviceID -1001 2 1\n",
         {"IF0 IF0.DEV0", "IF1 IF1.DEV0", "IF1 IF1.DEV1"}},
        {"interfaces 0\n", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines);
        Configure(std::string("tltype CXP\n") + row.lines);
        gentltest::CLog log;
        const std::vector<SDeviceInfo> found = Find();
        // Stops the test on a mismatch, because the loop indexes row.names by the devices found.
        ASSERT_EQ(found.size(), row.names.size());
        for (std::size_t k = 0; k < found.size(); ++k) {
            const std::string& name = row.names[k];
            EXPECT_EQ(std::string(found[k].deviceName.c_str()), name);
            EXPECT_EQ(std::string(found[k].params["InterfaceID"].value().ToString().c_str()),
                      name.substr(0, 3));
            EXPECT_EQ(std::string(found[k].params["DeviceID"].value().ToString().c_str()), name.substr(4));
            // For "IF1 IF1.DEV0" the character at 2 gives interface index 1 and the last one
            // device index 0, so indices are limited to one digit. IF1 keeps index 1 even when IF0
            // was skipped.
            EXPECT_EQ(found[k].params["InterfaceIndex"].value().ToUInt32(), std::uint32_t(name[2] - '0'));
            EXPECT_EQ(found[k].params["DeviceIndex"].value().ToUInt32(), std::uint32_t(name.back() - '0'));
        }
        // Interfaces and devices left out of the search are passed over without a log line.
        EXPECT_FALSE(log.Contains("CEuresysGenTLInterface"));
    }
}

TEST_F(CoaxInterface, UnloadableProducerFindsNothing) {
    // Overrides the producer that SetUp named, for this test alone.
    CEnvVar producer("EURESYS_COAXLINK_GENTL64_CTI", (m_dir.path() + "/none.cti").c_str());
    EXPECT_TRUE(Find().empty());
    CEuresysGenTLInterface iface;
    // The search treats a producer that cannot be loaded as no devices, whereas creating a device
    // answers with an empty pointer.
    EXPECT_FALSE(iface.CreateDevice());
}

TEST_F(CoaxInterface, CreatesTheGrabberDevice) {
    CEuresysGenTLInterface iface;
    tyx::TSharedPtr<IDevice> device = iface.CreateDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(std::string(device->interfaceName.c_str()), "EuresysGenTL");
    EXPECT_EQ(std::string(device->secondInterfaceName.c_str()), "CoaXPress");
    // The device has only been created, not opened, so it has no resource tree and no
    // communication ID yet.
    EXPECT_FALSE(device->GetResTree());
    EXPECT_EQ(device->GetCommID(), -1);
}

using InitPlugin = bool (*)();

struct SEntryCase {
    const char* name;
    bool testBuild;   // the build whose default producer is the test producer
    bool variableSet; // "EURESYS_COAXLINK_GENTL64_CTI" set before the entry runs
    bool registers;
};

class CoaxEntry : public CoaxInterface, public ::testing::WithParamInterface<SEntryCase> {};

TEST_P(CoaxEntry, RegistersOnlyWithTheDefaultProducerAndNoVariable) {
    const SEntryCase& c = GetParam();
    // SetUp has already set this variable, so a row without it must take it away; the null value
    // does that.
    CEnvVar variable("EURESYS_COAXLINK_GENTL64_CTI", c.variableSet ? TYX_GENTL_PRODUCER : nullptr);
    const std::string path = c.testBuild ? std::string(TYX_COAXPRESS_TEST_PLUGIN)
                                         : tyx::test::LibDir() + "/libtyxcamEuresysGenTL.so";
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call, and RTLD_LOCAL
    // keeps the plug-in's symbols from being used to resolve those of other libraries.
    void* plugin = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto init = reinterpret_cast<InitPlugin>(dlsym(plugin, "tyxInitPlugin"));
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init(), c.registers);
    // The registry is shared by the whole process, so the rows expecting false hold only while the
    // registering row has not run; changing their order would break them.
    EXPECT_EQ(interfaceFactory()->IsRegistered("EuresysGenTL"), c.registers);
    if (c.registers) {
        // The entry itself sets the variable to its default producer when it registers, as this
        // row starts without one.
        ASSERT_NE(std::getenv("EURESYS_COAXLINK_GENTL64_CTI"), nullptr);
        EXPECT_EQ(std::string(std::getenv("EURESYS_COAXLINK_GENTL64_CTI")), TYX_GENTL_PRODUCER);
        // The name is already taken by the plug-in, so a second registration is refused.
        EXPECT_FALSE(interfaceFactory()->Register<CEuresysGenTLInterface>("EuresysGenTL"));
        // The plug-in stays loaded: the registry points into it.
        return;
    }
    // An entry that declines must leave the environment as it found it.
    if (!c.variableSet) {
        EXPECT_EQ(std::getenv("EURESYS_COAXLINK_GENTL64_CTI"), nullptr);
    }
    // Reached only when nothing was registered, so no registry entry is left pointing into the
    // unloaded library.
    dlclose(plugin);
}

// The registering case last: its registration stays for the rest of the program.
const SEntryCase kEntryCases[] = {
    {"VariableSet", true, true, false},
    {"InstalledBuildWithoutDefaultFile", false, false, false},
    {"TestBuildWithItsProducer", true, false, true},
};

// The row's name becomes part of the test's name, so it must be unique and hold no blanks.
INSTANTIATE_TEST_SUITE_P(Entry, CoaxEntry, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
