// CQvdGenTLInterface over the plug-in's fixed producer: the descriptions it reports, the subnet
// test of every GigE Vision camera, producer failures, the producer's lifetime and the entry.
#include "QvdFixture.h"
#include "QvdGenTLInterface.h"
#include "QvdSharedGenTL.h"

#include "tyx/Log.h"
#include "tyx/Sync.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/PluginLoader.h"

#include <dlfcn.h>

using tyx::cam::CQvdGenTLInterface;
using tyx::test::CQvdFixture;

namespace {

class QvdGenTLSearch : public CQvdFixture {
protected:
    // Runs one whole search with its own interface object, so the producer is released again on
    // return unless another holder exists. FindDevices is expected to return true even in the
    // tests where the producer fails: such failures show in the log and in a shorter list, not in
    // the result. The cancel event is never set.
    std::vector<tyx::cam::SDeviceInfo> Find() {
        CQvdGenTLInterface iface;
        tyx::CEvent cancel;
        std::vector<tyx::cam::SDeviceInfo> found;
        EXPECT_TRUE(iface.FindDevices(tyx::delegate<void(tyx::cam::SDeviceInfo)>::FromLamda(
                                          [&](tyx::cam::SDeviceInfo info) { found.push_back(info); }),
                                      cancel));
        return found;
    }
    // Returns a std::string so that the text is copied before the temporary from ToString goes
    // away.
    static std::string Text(const tyx::cam::SDeviceInfo& info, const char* name) {
        return info.params[name].value().ToString().c_str();
    }
};

// Mixes a GigE Vision and a U3V interface with three cameras each. The U3V cameras must be
// reported too, with empty MAC and address entries.
TEST_F(QvdGenTLSearch, ReportsEveryCameraWithItsGigEVisionIdentity) {
    ConfigureQvd("interfaces 2\ndevices 3\niftype 1 U3V\ndeviceip 0 2 192.168.1.42\n");
    ResetCalls();
    const std::vector<tyx::cam::SDeviceInfo> found = Find();
    // Has to stop the test on a mismatch, as the loop below uses the index of each found camera in
    // the six rows.
    ASSERT_EQ(found.size(), 6u);
    const struct {
        const char *deviceName, *tlType, *interfaceMac, *deviceMac, *ip;
    } rows[] = {
        {"IF0 IF0.DEV0", "GEV", "00:11:22:33:44:00", "00:40:6A:00:00:00", "192.168.1.100"},
        {"IF0 IF0.DEV1", "GEV", "00:11:22:33:44:00", "00:40:6A:00:00:01", "192.168.1.101"},
        {"IF0 IF0.DEV2", "GEV", "00:11:22:33:44:00", "00:40:6A:00:00:02", "192.168.1.42"},
        {"IF1 IF1.DEV0", "U3V", "", "", ""},
        {"IF1 IF1.DEV1", "U3V", "", "", ""},
        {"IF1 IF1.DEV2", "U3V", "", "", ""},
    };
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(rows[i].deviceName);
        const tyx::cam::SDeviceInfo& info = found[i];
        EXPECT_STREQ(info.deviceName.c_str(), rows[i].deviceName);
        EXPECT_STREQ(info.interfaceName.c_str(), "QvdGenTL");
        EXPECT_STREQ(info.baseType.c_str(), "QvdGenTL");
        EXPECT_EQ(Text(info, "TLType"), rows[i].tlType);
        EXPECT_EQ(Text(info, "GevInterfaceMACAddress"), rows[i].interfaceMac);
        EXPECT_EQ(Text(info, "GevDeviceMACAddress"), rows[i].deviceMac);
        EXPECT_EQ(Text(info, "IP"), rows[i].ip);
        // Cameras come interface by interface, three at a time: index 4 is interface 1, device 1.
        EXPECT_EQ(info.params["InterfaceIndex"].value().ToUInt32(), i / 3);
        EXPECT_EQ(info.params["DeviceIndex"].value().ToUInt32(), i % 3);
        EXPECT_EQ(info.params["Control"].value().ToInt32(), 2);
    }
    // The subnet test ran once for each camera with its own selector (and the "IP" read once more);
    // every camera was inside, so nothing was forced.
    for (const char* reads : {"GevDeviceIPAddress@0", "GevDeviceIPAddress@1", "GevDeviceIPAddress@2"})
        EXPECT_EQ(Calls(reads), 2) << reads;
    EXPECT_EQ(Calls("GevDeviceForceIP") + Calls("GevDeviceAutoForceIP"), 0);
}

// Here the whole producer is of type U3V, not one interface as above. Selecting a camera takes a
// port write, so a count of zero shows that the GigE Vision steps were skipped altogether.
TEST_F(QvdGenTLSearch, AUsb3InterfaceGetsNoSelectorWrites) {
    ConfigureQvd("devices 2\ntltype U3V\n");
    ResetCalls();
    const std::vector<tyx::cam::SDeviceInfo> found = Find();
    ASSERT_EQ(found.size(), 2u);
    for (const auto& info : found) {
        EXPECT_EQ(Text(info, "GevDeviceMACAddress"), "");
        EXPECT_EQ(Text(info, "IP"), "");
    }
    EXPECT_EQ(Calls("GCWritePort"), 0);
}

TEST_F(QvdGenTLSearch, ForcedCamerasAreListedAfterTheWaitAtTheirNewAddress) {
    ConfigureQvd("devices 2\ndeviceip 0 1 169.254.7.9\niffeature +GevDeviceAutoForceIP\n");
    ResetCalls();
    const std::vector<tyx::cam::SDeviceInfo> found = Find();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(Text(found[0], "IP"), "192.168.1.100");
    EXPECT_EQ(Text(found[1], "IP"), "192.168.1.200");
    EXPECT_EQ(Calls("GevDeviceAutoForceIP"), 1);
    EXPECT_EQ(Calls("IFUpdateDeviceList"), 2);
}

// A failure ends part of the search but keeps the cameras already reported. In the first two rows
// one camera remains; in the third no interface can be used because of its module URL, and the
// list is empty.
TEST_F(QvdGenTLSearch, ProducerFailuresGiveTheirLinesAndWhatWasFound) {
    const struct {
        const char* more;
        std::size_t found;
        const char* line;
    } rows[] = {
        {"interfaces 2\nfail IFGetNumDevices -1001 1\n", 1,
         "CQvdGenTLInterface::FindDevices: Caught exception while scanning for devices: "},
        {"interfaces 3\nfail TLGetInterfaceID -1001 2\n", 1,
         "CQvdGenTLInterface::FindDevices: Caught exception while scanning for interfaces: "},
        {"interfaces 2\nmoduleurl I Local:x.xml;0;0\\0\n", 0,
         "CQvdGenTLInterface::FindDevices: Caught exception while scanning for devices: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.more);
        ConfigureQvd(row.more);
        // The log is not cleared between rows, and the first and third expect the same line, so
        // the count is compared with its value just before the search.
        const int before = LogCount(row.line);
        EXPECT_EQ(Find().size(), row.found);
        EXPECT_GE(LogCount(row.line), before + 1);
        // A failed search must also give up its hold on the producer, or the next row would run
        // against the old one.
        EXPECT_EQ(tyx::cam::SharedGenTL::holders(), 0u);
    }
}

// The producer is loaded for the length of a search and not kept between two of them, so each Find
// adds one init and one close. Afterwards get() returns null, as there is no holder left.
TEST_F(QvdGenTLSearch, TwoSearchesLoadAndUnloadTheProducerTwice) {
    ConfigureQvd();
    ResetCalls();
    Find();
    Find();
    EXPECT_EQ(Calls("GCInitLib"), 2);
    EXPECT_EQ(Calls("GCCloseLib"), 2);
    EXPECT_EQ(tyx::cam::SharedGenTL::holders(), 0u);
    EXPECT_EQ(tyx::cam::SharedGenTL::get(), nullptr);
}

TEST_F(QvdGenTLSearch, AProducerThatCannotBeLoadedFailsEveryCallUntilTheLastHolderGoes) {
    ConfigureQvd();
    {
        // The first holder's load fails; the search shares the unloaded producer.
        TSharedGenTL<tyx::cam::SQvdProducerPolicy> unloadable(m_dir.file("missing.cti"));
        EXPECT_TRUE(Find().empty());
        EXPECT_EQ(
            LogCount(
                "CQvdGenTLInterface::FindDevices: Caught exception while scanning for interfaces: GenTL: "
                "Not Initialized"),
            1);
    }
    // With the last holder gone, the next search loads the producer again.
    EXPECT_EQ(Find().size(), 1u);
}

// Open does not return null when the library cannot be loaded. It gives an object that reports
// itself as not loaded and throws on use, so callers meet the failure in their normal exception
// handling.
TEST_F(QvdGenTLSearch, AProducerThatCannotBeLoadedIsKeptUnloaded) {
    tyx::logger().setVerbose(true);
    auto gentl = tyx::cam::SQvdProducerPolicy::Open(m_dir.file("missing.cti"));
    // Switched back before the first ASSERT, which could leave the test early and keep the verbose
    // log on for the tests that follow.
    tyx::logger().setVerbose(false);
    ASSERT_NE(gentl, nullptr);
    EXPECT_FALSE(gentl->isLoaded());
    EXPECT_EQ(LogCount("QvdGenTL: Failed to load library: " + m_dir.file("missing.cti")), 1);
    EXPECT_THROW(gentl->tlOpen(), std::exception);
}

TEST_F(QvdGenTLSearch, TheDefaultDeviceAndTheEntry) {
    CQvdGenTLInterface iface;
    EXPECT_STREQ(iface.name.c_str(), "QvdGenTL");
    EXPECT_STREQ(iface.displayName.c_str(), "QVD GenTL");
    EXPECT_STREQ(iface.description.c_str(), "Pellisk GenTL frame grabber.");
    EXPECT_STREQ(iface.defaultDevice.deviceName.c_str(), "Default");
    EXPECT_EQ(iface.defaultDevice.params["IP"].editLevel, tyx::cam::CParameters::Always);
    // No plug-in folder of the build: the registry must not have loaded this plug-in already.
    ASSERT_TRUE(tyx::cam::priv::SetPluginDirectoryForTests(m_dir.path().c_str()));
    // RTLD_NOW resolves the plug-in's functions at once, so an unresolved one fails here with a
    // message and not at a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // afterwards, so the entry is looked up through the handle.
    void* plugin = dlopen(TYX_QVDGENTL_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto init = reinterpret_cast<bool (*)()>(dlsym(plugin, "tyxInitPlugin"));
    ASSERT_NE(init, nullptr);
    EXPECT_TRUE(init());
    // A second call registers nothing more and says so by returning false.
    EXPECT_FALSE(init());
    // The registration points into the plug-in, which therefore stays loaded.
}

} // namespace
