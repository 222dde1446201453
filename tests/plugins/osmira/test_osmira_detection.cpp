// The camera type "Osmira" over the fake transports (tests/support/transports): the registries of
// the process hold the camera type of the plug-in's objects and the fake interfaces alone. Every
// case hands one device description to Find, whose device reads a copy of the camera's database
// (edited where the case says) directly or over loopback TCP.
#include "FakeTransports.h"
#include "OsmiraCamera.h"
#include "OsmiraFixture.h"
#include "OsmiraPixelType.h"
#include "ServedDatabase.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tyx::cam::test {
namespace {

// Serves both as the registration key in UseDetection and as the interfaceName of the last case,
// so the two can't drift apart.
constexpr const char kNoDevice[] = "OsmiraTestNoDevice";

// A serial transport whose interface makes no device object.
class CNoDeviceInterface : public IInterface {
public:
    // "Serial" is one of the base types the camera type supports, so when Find refuses this
    // device, the missing device object is the cause and not an unsupported base type.
    CNoDeviceInterface() {
        name = kNoDevice;
        baseType = "Serial";
        comm = true;
    }
    using IInterface::FindDevices;
    TSharedPtr<IDevice> CreateDevice() override { return {}; }
    // Succeeds without calling the delegate, so enumeration yields nothing. The using declaration
    // above keeps the other base overloads visible, which this override would otherwise hide.
    bool FindDevices(delegate<void(SDeviceInfo)>, CEvent&) override { return true; }
};

// The registries with the camera type and the fake transports, the loader run over an empty folder.
bool UseDetection() {
    // The registries belong to the process, so the block below runs once and later calls return
    // the remembered result. The static folder stays in place until the process exits.
    static std::mutex lock;
    static std::unique_ptr<tyx::test::CTempDir> folder;
    static bool ready = false;
    std::lock_guard<std::mutex> guard(lock);
    if (!folder) {
        folder = std::make_unique<tyx::test::CTempDir>("osmira-detection");
        // The folder pointer is already set here, so a failure isn't retried: later calls skip the
        // block and return ready, still false, and each test then stops in SetUp.
        if (!priv::SetPluginDirectoryForTests(folder->path().c_str()))
            return false;
        cameraFactory()->Register<COsmiraCamera>("Osmira");
        CFakeTransports::RegisterTransports();
        interfaceFactory()->Register<CNoDeviceInterface>(kNoDevice);
        priv::LoadDLLs(true);
        // Looks both names up through the public registries after the load, so a registration that
        // doesn't show there fails the fixture rather than a single case.
        ready = cameras()->getByName("Osmira") && interfaces()->getByName(kFakeSerial);
    }
    return ready;
}

// Gives "-" for a missing parameter, which keeps it distinct from one that exists with an empty
// value. The returned string is built before the temporary from ToString goes away.
std::string Text(const CParameters& params, const char* name) {
    return params.Exists(name) ? params[name].value().ToString().c_str() : "-";
}

// Gives each test its own folder and database copy and resets the fake transports, so neither
// edits nor recorded opens pass from one test to the next.
class OsmiraDetection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UseDetection());
        m_tree = PrepareCamera(m_dir);
        ASSERT_FALSE(m_tree.empty());
        CFakeTransports::Reset();
    }
    // The switch lives in the shared registry. Restoring it here also covers a test that ends
    // early on a fatal assertion.
    void TearDown() override { cameras()->setEnableCooledCameras(true); }

    TSharedPtr<ICamera> type() { return cameras()->getByName("Osmira"); }

    tyx::test::CTempDir m_dir{"osmira-detection"};
    std::string m_tree;
};

TEST_F(OsmiraDetection, TypeAndTemplate) {
    TSharedPtr<ICamera> t = type();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->icon, "Osmira");
    EXPECT_EQ(t->description, "Factory and user calibratable science camera.");
    EXPECT_EQ(t->controllerName, "Osmira");
    EXPECT_EQ(t->filterName, "Osmira");
    EXPECT_EQ(t->infoReaderName, "Generic");
    EXPECT_TRUE(t->isCooled);
    std::vector<std::string> bases;
    for (const CString& base : t->supportedBaseDeviceTypes)
        bases.push_back(base.c_str());
    // Compares the whole list, so an added, missing or reordered base type fails.
    EXPECT_EQ(bases, (std::vector<std::string>{"PureGEV", "Serial", "CameraLink", "OsmiraEmu"}));
    const SCameraInfo& d = t->defaultInfo;
    EXPECT_EQ(d.model, "Zephal");
    EXPECT_EQ(d.filter, "Osmira");
    EXPECT_EQ(d.identity, "Unknown");
    EXPECT_TRUE(d.pixelType == guidOsmira);
    EXPECT_EQ(d.adBits, 14);
    // The mask covers exactly the 14 bits of adBits: 2^14 - 1 = 16383 = 0x3FFF. Change the two
    // together.
    EXPECT_EQ(d.adBitsMask, 0x3FFF);
    EXPECT_EQ(d.offset.top, 1);
    EXPECT_EQ(d.offset.left + d.offset.right + d.offset.bottom, 0);
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.height, 512);
}

// One device and what Find makes of it.
struct SCase {
    const char* what;
    // Edits the tree file; false when the edit failed.
    std::function<bool(const std::string& tree)> edit;
    // The device, given the tree file and the served tree's address.
    std::function<SDeviceInfo(const std::string& tree, const std::string& address)> device;
    // A refusal can come before or after the probe opens; this flag and the open text together
    // tell which.
    bool found;
    // Opens the probe made ("": none; otherwise the control and baud rate of the first).
    std::string open;
    // "TapGeometry" of the found description's video and comm lists ("-": none).
    std::string tap = "-";
};

TEST_F(OsmiraDetection, FindsOrRefusesEachDevice) {
    // Reports success because the loop asserts the result of each edit, even when there is nothing
    // to change.
    const auto none = [](const std::string&) { return true; };
    const auto camlink = [](const char* mode) {
        return [mode](const std::string& tree) {
            return SetRawText(tree, ".irdetector.config.CamlinkMode", mode);
        };
    };
    const auto removed = [](const char* path) {
        return [path](const std::string& tree) { return RemoveRawNode(tree, path); };
    };
    const auto serial = [](const std::string& tree, const std::string&) {
        return CFakeTransports::SerialDevice("line", tree, 0);
    };
    // With videoEntries false the description has no tap geometry to set, and the expected result
    // is that Find adds none, even in medium mode.
    const auto grabber = [](bool videoEntries) {
        return [videoEntries](const std::string& tree, const std::string&) {
            return CFakeTransports::GrabberDevice(kFakeCameraLink, "grabber", tree, 1, videoEntries);
        };
    };
    // Ignores the tree path: this device reaches the database through the served address, while
    // the serial and grabber devices take the file itself.
    const auto gev = [](const char* model) {
        return [model](const std::string&, const std::string& address) {
            return CFakeTransports::PureGevDevice("gev", address, model);
        };
    };
    // Only the exact text "medium" selects 1X2-1Y. "Medium" and a removed node both give 1X-1Y, so
    // the match is case-sensitive and an unreadable mode is no reason to refuse. Rows that leave
    // out the last member expect "-".
    const std::vector<SCase> cases = {
        {"a listed GigE Vision model", none, gev("OSM-GV640"), true, "ResTree -"},
        {"a GigE Vision device without a model", none, gev(""), true, "ResTree -"},
        {"an unlisted GigE Vision model", none, gev("OSM-GV641"), false, ""},
        {"a serial line at 115200 with control Serial", none, serial, true, "Serial 115200"},
        {"a medium CameraLink mode", camlink("medium"), grabber(true), true, "Serial 115200", "1X2-1Y"},
        {"a base CameraLink mode", none, grabber(true), true, "Serial 115200", "1X-1Y"},
        {"another CameraLink mode", camlink("Medium"), grabber(true), true, "Serial 115200", "1X-1Y"},
        {"an unreadable CameraLink mode", removed(".irdetector.config.CamlinkMode"), grabber(true), true,
         "Serial 115200", "1X-1Y"},
        {"a description without a tap geometry", camlink("medium"), grabber(false), true, "Serial 115200"},
        {"no camera name", removed(".tools.CameraName"), serial, false, "Serial 115200"},
        {"no serial number", removed(".tools.SerialNumber"), serial, false, "Serial 115200"},
        {"no resource tree", none,
         [](const std::string&, const std::string&) { return CFakeTransports::SerialDevice("line", "", 1); },
         false, "Serial 115200"},
        {"an unknown interface", none,
         [](const std::string& tree, const std::string&) {
             // Starts from an ordinary serial device and changes the interface name alone, so the
             // name is what causes the refusal.
             SDeviceInfo d = CFakeTransports::SerialDevice("line", tree);
             d.interfaceName = "NoSuchTransport";
             return d;
         },
         false, ""},
        {"an interface that makes no device", none,
         [](const std::string& tree, const std::string&) {
             SDeviceInfo d = CFakeTransports::SerialDevice("line", tree);
             d.interfaceName = kNoDevice;
             return d;
         },
         false, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case keeps one row's edit out of the next.
        tyx::test::CTempDir dir("osmira-case");
        const std::string tree = dir.file("osmira.resdb");
        std::filesystem::copy_file(m_tree, tree);
        // The edit must come before the server is built, since the server copies this tree and
        // both routes have to show the same content.
        ASSERT_TRUE(c.edit(tree));
        // The callback fills the served file and returns 0 for success. The error_code overload
        // turns a failed copy into a nonzero result instead of an exception.
        tyx::res::test::CServedDatabase served("osmira-served", [&](const std::string& file) {
            std::error_code error;
            std::filesystem::copy_file(tree, file, std::filesystem::copy_options::overwrite_existing, error);
            return error ? 1 : 0;
        });
        ASSERT_TRUE(served.valid());
        CFakeTransports::Reset();
        SDeviceInfo device = c.device(tree, served.address());
        SCameraInfo info;
        EXPECT_EQ(type()->Find(info, device), c.found);

        const std::vector<SFakeOpen> opens = CFakeTransports::opens();
        if (c.open.empty()) {
            EXPECT_TRUE(opens.empty());
        } else {
            // Fatal, because the lines below index the first element.
            ASSERT_FALSE(opens.empty());
            EXPECT_EQ(opens[0].flags, 0x31u);
            // An empty part becomes "-", so control "ResTree" without a baud rate reads "ResTree
            // -", and a serial line reads "Serial 115200".
            EXPECT_EQ((opens[0].control.empty() ? "-" : opens[0].control) + " " +
                          (opens[0].baudRate.empty() ? "-" : opens[0].baudRate),
                      c.open);
        }
        // The probe's device went with Find.
        EXPECT_EQ(CFakeTransports::liveDevices(), 0);
        if (!c.found)
            continue;
        // The identity is the camera name, one space and the serial number: "OSM-640 SLS" and
        // "20241107".
        EXPECT_EQ(info.identity, "OSM-640 SLS 20241107");
        EXPECT_EQ(info.model, "OSM-640 SLS");
        EXPECT_EQ(info.displayName, "OSM-640 SLS");
        EXPECT_EQ(info.serial, "20241107");
        EXPECT_EQ(info.name, "Osmira");
        EXPECT_EQ(info.controller, "Osmira");
        EXPECT_EQ(info.baseModel, "Osmira");
        // Differs from the type's template, where filter is "Osmira"; a found camera carries
        // "Generic".
        EXPECT_EQ(info.filter, "Generic");
        EXPECT_EQ(info.icon, "Osmira");
        EXPECT_EQ(info.comm.interfaceName, device.interfaceName);
        EXPECT_EQ(info.video.deviceName, device.deviceName);
        // Both lists must agree, since the one device serves for commands and for video.
        for (const CParameters* list : {&info.comm.params, &info.video.params}) {
            EXPECT_EQ(Text(*list, "TapGeometry"), c.tap);
            // Devices described without a baud rate skip these two checks.
            if (device.params.Exists("BaudRate")) {
                EXPECT_EQ(Text(*list, "BaudRate"), "115200");
                EXPECT_EQ(Text(*list, "Control"), "Serial");
            }
        }
    }
}

// The type is marked as cooled, so with the switch off Find refuses a serial device before it
// opens any probe.
TEST_F(OsmiraDetection, CooledCamerasOffRecogniseNothing) {
    cameras()->setEnableCooledCameras(false);
    SDeviceInfo device = CFakeTransports::SerialDevice("line", m_tree);
    SCameraInfo info;
    EXPECT_FALSE(type()->Find(info, device));
    EXPECT_TRUE(CFakeTransports::opens().empty());
}

// Name and serial are joined by one space without trimming or escaping. Two empty strings give "
// ", and "Zéphyr  <x>" with " 7 " keeps its double space and its trailing one. Empty input still
// returns true here, whereas Find refuses a tree whose name or serial node is gone.
TEST_F(OsmiraDetection, IdentityKeepsEveryCharacter) {
    const struct {
        const char* name;
        const char* serial;
        const char* identity;
    } rows[] = {
        {"OSM 640", "A-1", "OSM 640 A-1"},
        {"", "", " "},
        {"Zéphyr  <x>", " 7 ", "Zéphyr  <x>  7 "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.identity);
        SCameraInfo info = type()->defaultInfo;
        // A marker value, so the icon check below passes only if the call itself sets the icon.
        info.icon = "before";
        EXPECT_TRUE(COsmiraCamera::CameraFromNameAndSerial(info, row.name, row.serial));
        EXPECT_EQ(info.identity, row.identity);
        EXPECT_EQ(info.model, row.name);
        EXPECT_EQ(info.displayName, row.name);
        EXPECT_EQ(info.serial, row.serial);
        EXPECT_EQ(info.icon, "Osmira");
    }
}

} // namespace
} // namespace tyx::cam::test
