// Kdw camera detection over the fake transports: one table of devices on every transport the
// families accept (resource trees served on loopback TCP or opened from database files, GenICam
// maps of the facade double), with and without the GenTL transport registered. Each case names
// the answer, the family the camera is reported under, the "Control", "BaudRate", "TapGeometry"
// and "HasHeader" entries detection leaves in the device's and the description's lists, and how
// the device was opened; every case ends with no device alive and no connection open. Then the
// cooled-camera switch, a closed port, the pause before a GenCP reopen, the registry's view of the
// detection group, and eight detections at once.
#include "FakeKdwNodeMap.h"
#include "FakeTransports.h"
#include "KDWModelTable.h"
#include "KdwConnectDevice.h"
#include "KdwDetectionRig.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tyx::cam::test {
namespace {

using namespace std::chrono_literals;

enum class EKind { pureGev, gige, qvd, serial, cameraLink, coaxpress, rndis, emu };

struct SCase {
    const char* what;
    bool withGenTL;
    EKind kind;
    std::optional<SKdwTree> tree;            // served over TCP for devices with "IP", else a file
    std::optional<std::string> mapModel;     // the model of the device's GenICam map, if it has one
    std::optional<int> mapLinks = {};        // the map's CoaXPress link count, if it has one
    const char* model = nullptr;             // the device's "Model" entry (GigE Vision transports)
    const char* mode = nullptr;              // the "PureGEV" device's "Mode" entry
    int controlMode = 1;                     // "Control" of serial and grabber devices: 0, 1, 2
    bool videoEntries = true;                // grabber devices have "TapGeometry" and "HasHeader"
    std::vector<std::uint32_t> failing = {}; // open flags that fail
    // Expected.
    bool found = false;
    const char* family = nullptr;
    const char* control = nullptr; // in the three lists ("-": no such entry; null: as it was)
    const char* baud = nullptr;    // in the device's list (null: as it was)
    const char* tap = "-";         // in the description's comm and video lists
    const char* header = "-";
    std::vector<std::uint32_t> opens = {};
    const char* line = nullptr; // a line detection writes
};

SCase Case(const char* what, bool withGenTL, EKind kind) {
    SCase c{};
    c.what = what;
    c.withGenTL = withGenTL;
    c.kind = kind;
    return c;
}

void PrintTo(const SCase& c, std::ostream* os) {
    *os << c.what;
}

const SKdwTree kSingle{"QS5410", "11", true};
const SKdwTree kMulti{"QS8120", "12", true};
const SKdwTree kRange{"QR4720", "13", true};
const SKdwTree kNotReady{"QS5410", "14", false};

std::vector<SCase> Cases() {
    std::vector<SCase> cases;
    auto add = [&](SCase c) { cases.push_back(std::move(c)); };
    SCase c{};

    // "PureGEV": the science and X-series texts pass; "Mode" "USB" goes through the device.
    c = Case("PureGEV science model over TCP", false, EKind::pureGev);
    c.tree = kSingle, c.model = kKDWScienceModel, c.found = true, c.family = "KDW-SC", c.control = "ResTree";
    add(c);
    c = Case("PureGEV board model refused", false, EKind::pureGev);
    c.tree = kSingle, c.model = kKDWBoardModel;
    add(c);
    c = Case("PureGEV USB mode without model through the device", false, EKind::pureGev);
    c.mapModel = "QA1234", c.mode = "USB", c.found = true, c.family = "KDW-A", c.control = "Gen<i>cam";
    c.opens = {0x131};
    add(c);
    c = Case("PureGEV X-series model over GenICam despite IP", false, EKind::pureGev);
    c.tree = kSingle, c.mapModel = "QX9310", c.model = kKDWXSeriesModel, c.found = true, c.family = "KDW-X";
    c.control = "Gen<i>cam", c.opens = {0x131};
    add(c);
    c = Case("PureGEV other mode with IP over TCP", false, EKind::pureGev);
    c.tree = kSingle, c.mode = "Network", c.found = true, c.family = "KDW-SC", c.control = "ResTree";
    add(c);

    // "GigE-Vision" with each model text, without and with the GenTL transport.
    for (bool gentl : {false, true}) {
        c = Case(gentl ? "GigE science model refused beside GenTL" : "GigE science model over TCP", gentl,
                 EKind::gige);
        c.tree = kSingle, c.model = kKDWScienceModel;
        if (!gentl)
            c.found = true, c.family = "KDW-SC", c.control = "ResTree";
        add(c);
        c = Case(gentl ? "GigE X-series model refused beside GenTL" : "GigE X-series model over GenICam",
                 gentl, EKind::gige);
        c.tree = kSingle, c.mapModel = "QX9310", c.model = kKDWXSeriesModel;
        if (!gentl)
            c.found = true, c.family = "KDW-X", c.control = "Gen<i>cam", c.opens = {0x131};
        add(c);
        c = Case(gentl ? "GigE board model over GenICam beside GenTL" : "GigE board model over GenICam",
                 gentl, EKind::gige);
        c.tree = kSingle, c.mapModel = "QS5410", c.model = kKDWBoardModel, c.found = true,
        c.family = "KDW-SC";
        c.control = "Gen<i>cam", c.opens = {0x131};
        add(c);
        c = Case(gentl ? "GigE foreign model refused beside GenTL" : "GigE foreign model refused", gentl,
                 EKind::gige);
        c.tree = kSingle, c.model = "GV-01";
        add(c);
    }
    c = Case("GigE without model over TCP", false, EKind::gige);
    c.tree = kRange, c.found = true, c.family = "KDW-RS", c.control = "ResTree";
    add(c);

    // "QvdGenTL": the science and X-series texts pass.
    c = Case("GenTL science model over TCP", true, EKind::qvd);
    c.tree = kMulti, c.model = kKDWScienceModel, c.found = true, c.family = "KDW-SC", c.control = "ResTree";
    add(c);
    c = Case("GenTL board model refused", true, EKind::qvd);
    c.tree = kMulti, c.model = kKDWBoardModel;
    add(c);

    // Serial lines: the device's tree, else GenCP after a pause.
    c = Case("serial camera over its tree", false, EKind::serial);
    c.tree = kSingle, c.found = true, c.family = "KDW-SC", c.control = "ResTree", c.baud = "38400";
    c.opens = {0x131};
    add(c);
    c = Case("serial camera over GenCP", false, EKind::serial);
    c.mapModel = "QX9310", c.found = true, c.family = "KDW-X", c.control = "Gen<i>cam", c.baud = "9600";
    c.opens = {0x131, 0x31};
    add(c);
    c = Case("serial camera not ready over its tree, then over GenCP", false, EKind::serial);
    c.tree = kNotReady, c.mapModel = "QS5410", c.found = true, c.family = "KDW-SC", c.control = "Gen<i>cam";
    c.baud = "9600", c.opens = {0x131, 0x31};
    add(c);
    c = Case("serial camera already on GenICam is not retried", false, EKind::serial);
    c.controlMode = 2, c.control = "Gen<i>cam", c.baud = "38400", c.opens = {0x131};
    add(c);
    c = Case("serial GenCP retry that finds nothing puts the settings back", false, EKind::serial);
    c.control = "Serial", c.baud = "38400", c.opens = {0x131, 0x31};
    add(c);
    c = Case("serial device that fails to open is retried over GenCP", false, EKind::serial);
    c.mapModel = "QS5410", c.failing = {0x131}, c.found = true, c.family = "KDW-SC", c.control = "Gen<i>cam";
    c.baud = "9600", c.opens = {0x131, 0x31}, c.line = "tyxcamKDW: Finder: Failed to open device.";
    add(c);
    c = Case("serial GenCP reopen that fails puts the settings back", false, EKind::serial);
    c.mapModel = "QS5410", c.failing = {0x31}, c.control = "Serial", c.baud = "38400",
    c.opens = {0x131, 0x31};
    c.line = "tyxcamKDW: Finder: Failed to open device (GenCP).";
    add(c);

    // CameraLink grabbers: tap geometry from the multi-tap verdict.
    c = Case("CameraLink multi-tap camera", false, EKind::cameraLink);
    c.tree = kMulti, c.found = true, c.family = "KDW-SC", c.control = "ResTree", c.baud = "38400";
    c.tap = "1X4-1Y", c.header = "true", c.opens = {0x131};
    add(c);
    c = Case("CameraLink multi-tap camera on a base link", false, EKind::cameraLink);
    c.tree = SKdwTree{"QS8120", "15", true, true, "Base"}, c.found = true, c.family = "KDW-SC";
    c.control = "ResTree", c.baud = "38400", c.tap = "1X-1Y", c.header = "true", c.opens = {0x131};
    add(c);
    c = Case("CameraLink camera over GenCP", false, EKind::cameraLink);
    c.mapModel = "QS8120", c.found = true, c.family = "KDW-SC", c.control = "Gen<i>cam", c.baud = "9600";
    c.tap = "1X4-1Y", c.header = "true", c.opens = {0x131, 0x31};
    add(c);
    c = Case("CameraLink device without tap entries", false, EKind::cameraLink);
    c.tree = kMulti, c.videoEntries = false, c.found = true, c.family = "KDW-SC", c.control = "ResTree";
    c.baud = "38400", c.opens = {0x131};
    add(c);

    // CoaXPress grabbers: two links make "1X2-1Y"; no GenCP retry.
    c = Case("CoaXPress camera with two links", false, EKind::coaxpress);
    c.tree = SKdwTree{"QS5410", "16", true, {}, {}, 2}, c.found = true, c.family = "KDW-SC";
    c.control = "ResTree", c.baud = "38400", c.tap = "1X2-1Y", c.header = "true", c.opens = {0x131};
    add(c);
    c = Case("CoaXPress multi-tap row with one link", false, EKind::coaxpress);
    c.tree = SKdwTree{"QS8120", "17", true, {}, {}, 1}, c.found = true, c.family = "KDW-SC";
    c.control = "ResTree", c.baud = "38400", c.tap = "1X-1Y", c.header = "true", c.opens = {0x131};
    add(c);
    c = Case("CoaXPress camera of a range row", false, EKind::coaxpress);
    c.tree = kRange, c.found = true, c.family = "KDW-RS", c.control = "ResTree", c.baud = "38400";
    c.tap = "1X-1Y", c.header = "true", c.opens = {0x131};
    add(c);
    c = Case("CoaXPress camera over GenICam", false, EKind::coaxpress);
    c.mapModel = "QS5410", c.mapLinks = 2, c.controlMode = 2, c.found = true, c.family = "KDW-SC";
    c.control = "Gen<i>cam", c.baud = "38400", c.tap = "1X2-1Y", c.header = "true", c.opens = {0x131};
    add(c);
    c = Case("CoaXPress camera without a tree is not retried over GenCP", false, EKind::coaxpress);
    c.mapModel = "QS5410", c.control = "Serial", c.baud = "38400", c.opens = {0x131};
    add(c);

    // RNDIS links over TCP, the emulator through its device.
    c = Case("RNDIS camera over TCP", false, EKind::rndis);
    c.tree = kSingle, c.found = true, c.family = "KDW-SC";
    add(c);
    c = Case("emulated camera through its device", false, EKind::emu);
    c.tree = SKdwTree{"QX9310", "18", true}, c.found = true, c.family = "KDW-X", c.opens = {0x131};
    add(c);
    c = Case("emulated camera not ready", false, EKind::emu);
    c.tree = kNotReady, c.opens = {0x131}, c.line = "tyxcamKDW: Finder:  Camera not ready, skipping.";
    add(c);
    return cases;
}

// The device of a case and what it reaches.
struct SRig {
    tyx::test::CTempDir folder{"kdw-detection-rig"};
    std::unique_ptr<tyx::res::test::CServedDatabase> served;
    SDeviceInfo dev;
};

// Describes the case's device, serves or writes its tree and scripts its map and failing opens.
void Prepare(const SCase& c, const std::string& name, SRig& rig) {
    const bool network =
        c.kind == EKind::pureGev || c.kind == EKind::gige || c.kind == EKind::qvd || c.kind == EKind::rndis;
    std::string address, file;
    if (c.tree && network) {
        rig.served = ServeKdwTree(*c.tree);
        ASSERT_TRUE(rig.served->valid());
        address = rig.served->address();
    } else if (c.tree) {
        file = rig.folder.file("camera.db");
        ASSERT_EQ(WriteKdwTree(file, *c.tree), 0);
    }
    switch (c.kind) {
    case EKind::pureGev:
        rig.dev = CFakeTransports::PureGevDevice(name, address, c.model ? c.model : "", c.mode ? c.mode : "");
        break;
    case EKind::gige:
        rig.dev = CFakeTransports::GigEDevice(name, address, 0);
        break;
    case EKind::qvd:
        rig.dev = CFakeTransports::GenTLDevice(name, address, 0);
        break;
    case EKind::serial:
        rig.dev = CFakeTransports::SerialDevice(name, file, c.controlMode);
        break;
    case EKind::cameraLink:
        rig.dev = CFakeTransports::GrabberDevice(kFakeCameraLink, name, file, c.controlMode, c.videoEntries);
        break;
    case EKind::coaxpress:
        rig.dev = CFakeTransports::GrabberDevice(kFakeCoaXPress, name, file, c.controlMode, c.videoEntries);
        break;
    case EKind::rndis:
        rig.dev = CFakeTransports::RndisDevice(name, address);
        break;
    case EKind::emu:
        rig.dev = CFakeTransports::KdwEmuDevice(name, file);
        break;
    }
    if (c.model && c.kind != EKind::pureGev)
        CFakeTransports::SetText(rig.dev, "Model", c.model);
    if (c.mapModel) {
        tyx::TSharedPtr<kdw::test::FakeKdwNodeMap> map(new kdw::test::FakeKdwNodeMap());
        map->AddBoolean("Ready", true).AddString("DeviceModelName", *c.mapModel).AddString("DeviceID", "G1");
        if (c.mapLinks)
            map->AddBoolean("CoaXPressLinkCountAvailable", true)
                .AddInteger("CoaXPressLinkCount", *c.mapLinks);
        CFakeTransports::SetGenICam(name, tyx::TSharedPtr<gic::IGenICam>(map));
    }
    if (!c.failing.empty())
        CFakeTransports::SetFailingOpens(name, c.failing);
}

std::vector<SFakeOpen> OpensOf(const std::string& name) {
    std::vector<SFakeOpen> opens;
    for (const SFakeOpen& open : CFakeTransports::opens())
        if (open.deviceName == name)
            opens.push_back(open);
    return opens;
}

class KdwDetectionCases : public ::testing::TestWithParam<SCase> {
protected:
    void SetUp() override {
        if (!UseKdwDetection(GetParam().withGenTL))
            GTEST_SKIP() << "this process runs the other registry scenario";
        ASSERT_EQ(static_cast<bool>(interfaces()->getByName("QvdGenTL")), GetParam().withGenTL);
        CFakeTransports::Reset();
    }
};

TEST_P(KdwDetectionCases, Detect) {
    const SCase& c = GetParam();
    SRig rig;
    Prepare(c, "cam", rig);
    ASSERT_FALSE(rig.dev.interfaceName.IsEmpty());
    const std::string controlBefore = EntryText(rig.dev.params, "Control");
    const std::string baudBefore = EntryText(rig.dev.params, "BaudRate");
    const std::string control = c.control ? c.control : controlBefore;
    const std::string tapBefore = EntryText(rig.dev.params, "TapGeometry");
    const std::string headerBefore = EntryText(rig.dev.params, "HasHeader");

    CLogLines log;
    SCameraInfo info;
    // The first family, as the registry asks it for every base type.
    const bool found = cameras()->getByName("KDW-A")->Find(info, rig.dev);
    EXPECT_EQ(found, c.found);
    if (found) {
        EXPECT_EQ(info.name, c.family);
        EXPECT_EQ(info.controller, "KDW");
        for (const CParameters* list : {&info.comm.params, &info.video.params}) {
            EXPECT_EQ(EntryText(*list, "Control"), control);
            EXPECT_EQ(EntryText(*list, "BaudRate"), c.baud ? c.baud : baudBefore);
            EXPECT_EQ(EntryText(*list, "TapGeometry"), c.tap);
            EXPECT_EQ(EntryText(*list, "HasHeader"), c.header);
        }
    }
    EXPECT_EQ(EntryText(rig.dev.params, "Control"), control);
    EXPECT_EQ(EntryText(rig.dev.params, "BaudRate"), c.baud ? c.baud : baudBefore);
    // The device's own list keeps its tap entries: the connection reads the description's.
    EXPECT_EQ(EntryText(rig.dev.params, "TapGeometry"), tapBefore);
    EXPECT_EQ(EntryText(rig.dev.params, "HasHeader"), headerBefore);

    std::vector<std::uint32_t> flags;
    for (const SFakeOpen& open : OpensOf("cam"))
        flags.push_back(open.flags);
    EXPECT_EQ(flags, c.opens);
    EXPECT_EQ(CFakeTransports::liveDevices(), 0);
    if (rig.served) {
        EXPECT_TRUE(
            rig.served->server().WaitForConnections(rig.served->server().acceptedConnections(), 0, 5s));
    }
    if (c.line) {
        const auto lines = log.lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KdwDetectionCases, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SCase>& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

class KdwDetection : public ::testing::Test {
protected:
    void SetUp() override {
        if (!UseKdwDetection(false))
            GTEST_SKIP() << "this process runs the scenario with the GenTL transport";
        CFakeTransports::Reset();
    }
    void TearDown() override { cameras()->setEnableCooledCameras(true); }
};

TEST_F(KdwDetection, CooledCamerasDisabledOpenNothing) {
    cameras()->setEnableCooledCameras(false);
    SCase c = Case("serial", false, EKind::serial);
    c.tree = kSingle;
    SRig rig;
    Prepare(c, "cooled", rig);
    for (const char* family : {"KDW-A", "KDW-SC", "KDW-RS", "KDW-X"}) {
        SCameraInfo info;
        EXPECT_FALSE(cameras()->getByName(family)->Find(info, rig.dev)) << family;
    }
    EXPECT_TRUE(CFakeTransports::opens().empty());
    EXPECT_EQ(EntryText(rig.dev.params, "Control"), "Serial");
}

TEST_F(KdwDetection, ClosedPortEndsDetectionWithoutTheDevice) {
    const std::uint16_t port = [] {
        // A port that was just free: bound by a server that then goes.
        return ServeKdwTree(kSingle)->port();
    }();
    SDeviceInfo dev =
        CFakeTransports::PureGevDevice("closed", "127.0.0.1:" + std::to_string(port), kKDWScienceModel);
    SCameraInfo info;
    EXPECT_FALSE(cameras()->getByName("KDW-A")->Find(info, dev));
    EXPECT_TRUE(CFakeTransports::opens().empty());
    EXPECT_EQ(EntryText(dev.params, "Control"), "ResTree");
}

// A device whose interface is unknown, or makes no device object, is refused without an open.
TEST_F(KdwDetection, InterfaceWithoutDeviceRefuses) {
    for (const char* transport : {kNoDeviceInterface, "KdwTestUnknown"}) {
        SDeviceInfo dev = CFakeTransports::SerialDevice("none", "", 1);
        dev.interfaceName = transport;
        SCameraInfo info;
        EXPECT_FALSE(cameras()->getByName("KDW-A")->Find(info, dev)) << transport;
        EXPECT_EQ(EntryText(dev.params, "Control"), "Serial") << transport;
        EXPECT_EQ(EntryText(dev.params, "BaudRate"), "38400") << transport;
    }
    EXPECT_TRUE(CFakeTransports::opens().empty());
}

TEST_F(KdwDetection, GenCPReopenFollowsAPause) {
    SCase c = Case("serial", false, EKind::serial);
    c.mapModel = "QS5410";
    SRig rig;
    Prepare(c, "paused", rig);
    SCameraInfo info;
    ASSERT_TRUE(cameras()->getByName("KDW-A")->Find(info, rig.dev));
    const std::vector<SFakeOpen> opens = OpensOf("paused");
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].control, "Serial");
    EXPECT_EQ(opens[0].baudRate, "38400");
    EXPECT_EQ(opens[1].control, "Gen<i>cam");
    EXPECT_EQ(opens[1].baudRate, "9600");
    EXPECT_GE(opens[1].at - opens[0].at, 250ms);
}

// The registry runs the detection once per device through its group and reports each camera under
// the family the model table names, only when the search asked for that family.
TEST_F(KdwDetection, RegistryReportsUnderTheNamedFamily) {
    SCase rs = Case("coaxpress range", false, EKind::coaxpress);
    rs.tree = kRange;
    SCase x = Case("emulated x", false, EKind::emu);
    x.tree = SKdwTree{"QX9310", "21", true};
    SRig rsRig, xRig;
    Prepare(rs, "rs", rsRig);
    Prepare(x, "x", xRig);
    struct SSearch {
        std::vector<const char*> families;
        std::vector<std::string> reported;
    } searches[] = {
        {{"KDW-A", "KDW-SC", "KDW-RS", "KDW-X"}, {"KDW-RS", "KDW-X"}},
        {{"KDW-X"}, {"KDW-X"}},
        // KDW-RS alone is not asked about the CoaXPress device, and finds an X camera on the other.
        {{"KDW-RS"}, {}},
    };
    for (const SSearch& s : searches) {
        CFakeTransports::Reset();
        CCameras::DeviceInfos devices;
        devices.push_back(rsRig.dev);
        devices.push_back(xRig.dev);
        CCameras::Names names;
        for (const char* family : s.families)
            names.push_back(tyx::CString(family));
        CCameras::CameraInfos found;
        cameras()->Find(found, devices, names);
        std::vector<std::string> reported;
        for (std::size_t i = 0; i < found.size(); ++i)
            reported.push_back(found[i].name.c_str());
        std::sort(reported.begin(), reported.end());
        EXPECT_EQ(reported, s.reported) << s.families.size();
        // One detection per device, whatever the families asked.
        EXPECT_LE(OpensOf("rs").size(), 1u);
        EXPECT_LE(OpensOf("x").size(), 1u);
    }
}

// Eight detections at once on the shared family objects, each over a device of its own.
TEST_F(KdwDetection, EightThreadsAtOnce) {
    struct SThreadCase {
        EKind kind;
        SKdwTree tree;
        bool genCP;
        const char* family;
        const char* tap;
    } plan[8] = {
        {EKind::serial, kSingle, false, "KDW-SC", "-"},
        {EKind::serial, kSingle, true, "KDW-SC", "-"},
        {EKind::cameraLink, kMulti, false, "KDW-SC", "1X4-1Y"},
        {EKind::coaxpress, SKdwTree{"QS5410", "31", true, {}, {}, 2}, false, "KDW-SC", "1X2-1Y"},
        {EKind::coaxpress, kRange, false, "KDW-RS", "1X-1Y"},
        {EKind::rndis, kSingle, false, "KDW-SC", "-"},
        {EKind::pureGev, SKdwTree{"QX9310", "32", true}, false, "KDW-X", "-"},
        {EKind::emu, SKdwTree{"QA1420", "33", true}, false, "KDW-A", "-"},
    };
    std::vector<std::unique_ptr<SRig>> rigs;
    for (int i = 0; i < 8; ++i) {
        SCase c = Case("thread", false, plan[i].kind);
        if (plan[i].genCP)
            c.mapModel = plan[i].tree.name;
        else
            c.tree = plan[i].tree;
        rigs.push_back(std::make_unique<SRig>());
        Prepare(c, "t" + std::to_string(i), *rigs.back());
    }
    const char* families[4] = {"KDW-A", "KDW-SC", "KDW-RS", "KDW-X"};
    SCameraInfo infos[8];
    bool results[8] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back(
            [&, i] { results[i] = cameras()->getByName(families[i % 4])->Find(infos[i], rigs[i]->dev); });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(results[i]) << i;
        EXPECT_EQ(infos[i].name, plan[i].family) << i;
        EXPECT_EQ(EntryText(infos[i].video.params, "TapGeometry"), plan[i].tap) << i;
    }
    EXPECT_EQ(CFakeTransports::liveDevices(), 0);
}

} // namespace
} // namespace tyx::cam::test
