// The Tessil controller against camera trees served over loopback TCP (or a database file for
// the USB transport): connection and its model table, refusals with their log lines, events,
// calibration cases and the gas-imaging user tables, switching the active case, and the camera
// operations as seen in the server's write log.
#include "CalibrationCases.h"
#include "CorvathScenario.h"
#include "ModelCatalogue.h"
#include "TessilController.h"

#include "tyx/Log.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tyx::cam;
using namespace tyx::cam::test;
using tyx::CString;
using tyx::res::test::SWrite;
namespace cat = tyx::cam::catalogue;

constexpr const char kIdentity[] = "cam-under-test";

// Joins texts by appending (GCC's bounds warnings misread "literal" + std::string).
template <class... T> std::string Cat(const T&... parts) {
    std::string text;
    (text.append(std::string_view(parts)), ...);
    return text;
}

// The verbose log lines written while it lives.
class CLogCapture {
public:
    CLogCapture() {
        m_verbose = tyx::logger().verbose();
        tyx::logger().setVerbose(true);
        m_id = tyx::logger().AddListener([this](const CString& line) { m_lines.push_back(line.c_str()); });
    }
    ~CLogCapture() {
        tyx::logger().RemoveListener(m_id);
        tyx::logger().setVerbose(m_verbose);
    }
    bool Has(const std::string& line) const {
        for (const std::string& l : m_lines)
            if (l == line)
                return true;
        return false;
    }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
    int m_id = 0;
    bool m_verbose = false;
};

// A camera on a fake transport, its device opened for control and a controller for it.
struct SCamera {
    SCamera(ETransport transport, const CCameraTree& tree, int control = 0) : rig(transport, tree, control) {
        controller.ValueChanged +=
            tyx::delegate<void(CString)>::FromLamda([this](CString name) { events.push_back(name.c_str()); });
        controller.ReduceObjectsChanged += tyx::delegate<void(bool)>::FromLamda([this](bool changed) {
            events.push_back(changed ? "ReduceObjects(true)" : "ReduceObjects(false)");
        });
    }
    bool Connect() {
        if (!rig.valid())
            return false;
        tyx::TSharedPtr<IInterface> transport = interfaces()->getByName(rig.dev.interfaceName);
        if (!transport)
            return false;
        device = transport->CreateDevice();
        if (!device || !device->Open(rig.dev, 1))
            return false;
        SCameraInfo info;
        info.identity = kIdentity;
        return controller.Connect(device, info);
    }
    std::vector<SWrite> writes() {
        return rig.served ? rig.served->server().writes() : std::vector<SWrite>{};
    }
    void ClearLogs() {
        if (rig.served)
            rig.served->server().ClearWrites();
        events.clear();
        CFakeTransports::Reset();
    }

    CCameraRig rig;
    tyx::TSharedPtr<IDevice> device;
    std::vector<std::string> events;
    CTessilController controller; // last: disconnects before the device goes
};

std::string Line(const char* operation, const char* text) {
    std::string line = "CTessilController::";
    line += operation;
    line += "(";
    line += kIdentity;
    line += "): ";
    line += text;
    return line;
}

class TessilController : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseCorvathScenario(true)); }
    void SetUp() override {
        CFakeTransports::Reset();
        cameras()->setEnableAutomationCameras(false);
    }
    void TearDown() override { cameras()->setEnableAutomationCameras(false); }
};

CCameraTree Tessil(const std::string& name) {
    return CCameraTree::ForKind(ECameraKind::tessil).Text(".version.product.name", name);
}

// ---- connection ----

TEST_F(TessilController, EveryModelRowGivesItsClassAndModelText) {
    struct SRow {
        int row; // 1-based row of the controller's table
        bool gcam;
        int modelClass;
        const char* model;
    };
    const std::vector<SRow> rows = {
        {1, false, 0, cat::kTessil1},   {2, false, 0, cat::kTessil2},   {3, false, 2, cat::kTessil3},
        {4, false, 2, cat::kTessil4},   {5, false, 0, cat::kTessil6},   {6, false, 0, cat::kTessil6},
        {7, false, 1, "Tessil"},        {7, true, 0, cat::kTessil6},    {8, false, 1, cat::kTessil8},
        {9, false, 0, cat::kTessil9},   {10, false, 2, cat::kTessil10}, {11, false, 2, cat::kTessil11},
        {12, false, 3, "Hollex"},       {13, false, 1, cat::kTessil12}, {14, false, 1, cat::kTessil13},
        {15, false, 0, cat::kTessil14}, {16, false, 2, cat::kTessil15},
    };
    for (const SRow& r : rows) {
        const std::string pattern = cat::kTessilControllerModels[r.row - 1].pattern;
        const std::string name = Cat("VURK ", pattern, " camera");
        SCOPED_TRACE(name + (r.gcam ? " with .gcam" : ""));
        CCameraTree tree = r.row == 12 ? CCameraTree::ForKind(ECameraKind::hollex)
                                       : CCameraTree::ForKind(ECameraKind::tessil);
        tree.Text(".version.product.name", name).Text(".version.product.serial", "4711");
        if (r.gcam)
            tree.Entry(".gcam");
        SCamera cam(ETransport::rtsp, tree);
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(cam.controller.getModelClass(), r.modelClass);
        EXPECT_STREQ(cam.controller.getModelText().c_str(), r.model);
        EXPECT_STRNE(cam.controller.getModelText().c_str(), name.c_str());
        EXPECT_EQ(std::string(cam.controller.uniqueIdentity().c_str()), std::string(r.model) + " 4711");
        EXPECT_STREQ(cam.controller.getProductName().c_str(), name.c_str());
        EXPECT_STREQ(cam.controller.getSerialNumber().c_str(), "4711");
        EXPECT_STREQ(cam.controller.getArticleNumber().c_str(), "T0A1042");
        EXPECT_TRUE(cam.controller.connected());
        EXPECT_TRUE(cam.controller.IsRTP());
        EXPECT_FALSE(cam.controller.IsUVC());
    }
}

// A USB device of the test's own over a database tree, with the property that gas-imaging
// cameras are given, which no transport has: what is written to it is kept with whether the
// controller had read the serial number and the cases at that moment.
class CGasImagingDevice : public IDevice {
public:
    CGasImagingDevice(const std::string& file, const CTessilController& controller) {
        interfaceName = kFakeUsb;
        secondInterfaceName = kFakeUsb;
        resOpenDB(&m_tree, file.c_str());
        auto getter = CProperties::FGetter::FromLamda([](CString, tyx::CVariant&) { return false; });
        auto setter = CProperties::FSetter::FromLamda([this, &controller](CString path, tyx::CVariant value) {
            writes.push_back(Cat(path.c_str(), "=", value.ToString().c_str()));
            beforeSerialAndCases = controller.getSerialNumber().IsEmpty() && controller.getCases().empty();
            return true;
        });
        properties.add(kGasImagingDeviceProperty, CProperties::kindValue, CProperties::accessWrite,
                       tyx::CVariant::typeBool, getter, setter);
    }
    ~CGasImagingDevice() override { Close(); }
    bool Open(const SDeviceInfo&, std::uint32_t) override { return m_tree != nullptr; }
    bool videoOpen() override { return false; }
    bool commOpen() override { return m_tree != nullptr; }
    void Close() override {
        if (m_tree)
            resDestroy(m_tree);
        m_tree = nullptr;
    }
    resSResTree* GetResTree() override { return m_tree; }

    std::vector<std::string> writes;
    bool beforeSerialAndCases = false;

private:
    resSResTree* m_tree = nullptr;
};

TEST_F(TessilController, GasImagingCamerasSetTheirDevicePropertyBeforeSerialAndCases) {
    tyx::test::CTempDir folder("tessil-gas");
    const std::string file = folder.file("camera.db");
    ASSERT_EQ(CCameraTree::ForKind(ECameraKind::hollex).Write(file), 0);
    CTessilController controller;
    tyx::TSharedPtr<CGasImagingDevice> device(new CGasImagingDevice(file, controller));
    SCameraInfo info;
    info.identity = kIdentity;
    ASSERT_TRUE(controller.Connect(device, info));
    EXPECT_EQ(device->writes, (std::vector<std::string>{"/HackedUpBullshit=true"}));
    EXPECT_TRUE(device->beforeSerialAndCases);
    controller.Disconnect();
    // Other models leave it alone; the transports' own devices lack it, and the write changes nothing.
    ASSERT_EQ(CCameraTree::ForKind(ECameraKind::tessil).Write(folder.file("tessil.db")), 0);
    tyx::TSharedPtr<CGasImagingDevice> other(new CGasImagingDevice(folder.file("tessil.db"), controller));
    ASSERT_TRUE(controller.Connect(other, info));
    EXPECT_TRUE(other->writes.empty());
    controller.Disconnect();
    SCamera usb(ETransport::usb, CCameraTree::ForKind(ECameraKind::hollex));
    EXPECT_TRUE(usb.Connect());
    EXPECT_TRUE(CFakeTransports::propertyWrites().empty());
}

TEST_F(TessilController, NameMatchingNoRowIsKeptAsModelText) {
    SCamera cam(ETransport::gige, Tessil("Q9 prototype"));
    ASSERT_TRUE(cam.Connect());
    EXPECT_STREQ(cam.controller.getModelText().c_str(), "Q9 prototype");
    EXPECT_STREQ(cam.controller.uniqueIdentity().c_str(), "Q9 prototype 10001");
    EXPECT_TRUE(cam.controller.IsGEV());
}

TEST_F(TessilController, UnreadableNameKeepsTheFallbackIdentityAndConnects) {
    for (ENode kind : {ENode::unreadable, ENode::missing, ENode::wrongType}) {
        CCameraTree tree = CCameraTree::ForKind(ECameraKind::tessil).Make(".version.product.name", kind);
        SCamera cam(ETransport::usb, tree);
        ASSERT_TRUE(cam.Connect());
        EXPECT_STREQ(cam.controller.uniqueIdentity().c_str(), cat::kTessil5);
        EXPECT_TRUE(cam.controller.IsUVC());
    }
}

TEST_F(TessilController, AutomationCamerasAreRefusedWhileTheRegistryRefusesThem) {
    struct SCase {
        const char* segment;
        ENode node;
        bool enabled;
        bool connects;
    };
    const SCase cases[] = {
        {"AUTOMATION", ENode::text, false, false}, {"line automation 2", ENode::text, false, false},
        {"AUTOMATION", ENode::text, true, true},   {"AUTOMATION", ENode::unreadable, false, true},
        {"scientific", ENode::text, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.segment) + (c.enabled ? " enabled" : ""));
        cameras()->setEnableAutomationCameras(c.enabled);
        CLogCapture log;
        SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::tessil)
                                          .Text(".caps.config.segment", c.segment)
                                          .Make(".caps.config.segment", c.node));
        EXPECT_EQ(cam.Connect(), c.connects);
        EXPECT_EQ(cam.controller.connected(), c.connects);
        EXPECT_EQ(log.Has(Line("Connect", "Skipping automation camera.")), !c.connects);
    }
}

// Every refusal with its line, the controller left unconnected.
TEST_F(TessilController, EveryRefusalLogsItsLineAndLeavesTheControllerUnconnected) {
    struct SCase {
        const char* name;
        ETransport transport;
        int control;
        std::function<CCameraTree()> tree;
        const char* line; // null: no line
    };
    auto tessil = [] { return CCameraTree::ForKind(ECameraKind::tessil); };
    auto hollex = [] { return CCameraTree::ForKind(ECameraKind::hollex); };
    const std::string table0 = ".calib.detector.iTimeScaling.userTable.0";
    const std::vector<SCase> cases = {
        {"no resource tree", ETransport::gentlIp, 2, tessil, "Failed to open resource tree."},
        {"automation", ETransport::rtsp, 0,
         [&] { return tessil().Text(".caps.config.segment", "AUTOMATION"); }, "Skipping automation camera."},
        {"RTSP not ready", ETransport::rtsp, 0, [&] { return tessil().Remove(".rtp.frequency"); },
         "Error: RTSP not ready."},
        {"lens name unreadable", ETransport::rtsp, 0,
         [&] { return tessil().Unreadable(".image.flow.lens.name"); }, "ReloadCalibrations failed."},
        {"case value unreadable", ETransport::rtsp, 0,
         [&] { return tessil().Unreadable(".calib.ccase.1.TMax"); }, "ReloadCalibrations failed."},
        {"active case unreadable", ETransport::rtsp, 0,
         [&] { return tessil().Unreadable(".image.ccase.ccase"); }, "ReloadCalibrations failed."},
        {"active case path without a number", ETransport::rtsp, 0,
         [&] { return tessil().Text(".image.ccase.ccase", ".calib.ccase."); }, "ReloadCalibrations failed."},
        {"active case path short", ETransport::rtsp, 0,
         [&] { return tessil().Text(".image.ccase.ccase", "0"); }, "ReloadCalibrations failed."},
        {"active case path not a number", ETransport::rtsp, 0,
         [&] { return tessil().Text(".image.ccase.ccase", ".calib.ccase.x1"); },
         "ReloadCalibrations failed."},
        {"user table unreadable", ETransport::rtsp, 0, [&] { return hollex().Unreadable(table0 + ".TMax"); },
         "Error: Failed to get calibration table."},
        {"user table data set missing", ETransport::rtsp, 0, [&] { return hollex().Remove(table0 + ".ds"); },
         "Error: Failed to get calibration table."},
        {"no case covers a user table", ETransport::rtsp, 0,
         [&] { return hollex().Double(table0 + ".TMin", -21.1); }, nullptr},
        {"active user table unreadable", ETransport::rtsp, 0,
         [&] { return hollex().Unreadable(".image.services.TMax.arrayIndex"); },
         "Error: Failed to get active calibration."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        SCamera cam(c.transport, c.tree(), c.control);
        EXPECT_FALSE(cam.Connect());
        EXPECT_FALSE(cam.controller.connected());
        if (c.line)
            EXPECT_TRUE(log.Has(Line("Connect", c.line)));
        else
            EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(TessilController, RtspReadinessIsAskedOfRtspCamerasOnly) {
    SCamera cam(ETransport::gige, CCameraTree::ForKind(ECameraKind::tessil).Remove(".rtp.frequency"));
    EXPECT_TRUE(cam.Connect());
}

TEST_F(TessilController, ConnectRaisesFrameRatesThenConnectedAndDisconnectConnected) {
    SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::tessil));
    ASSERT_TRUE(cam.Connect());
    EXPECT_EQ(cam.events, (std::vector<std::string>{"FrameRates", "Connected"}));
    tyx::TArray<double> rates;
    ASSERT_TRUE(cam.controller.GetFrameRates(0, rates));
    EXPECT_EQ(std::vector<double>(rates.begin(), rates.end()), (std::vector<double>{60, 30, 15, 9, 7, 4}));
    cam.events.clear();
    cam.controller.Disconnect();
    EXPECT_EQ(cam.events, (std::vector<std::string>{"Connected"}));
    EXPECT_FALSE(cam.controller.connected());
    EXPECT_TRUE(cam.controller.getCases().empty());
}

// ---- calibration cases ----

TEST(TessilCaseHelpers, QueryResultsGiveTheirCaseNumbers) {
    struct SCase {
        const char* result;
        std::vector<int> numbers;
    };
    const SCase cases[] = {
        {"", {}}, {"ccase 0 1", {}}, {"ccase:", {}}, {"ccase: 3  5", {3, 5}}, {"a:1 b:2", {1}}, {":7", {7}},
    };
    for (const SCase& c : cases) {
        const tyx::TArray<int> numbers = corvath::ParseCaseQuery(c.result);
        EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.end()), c.numbers) << c.result;
    }
}

TEST(TessilCaseHelpers, ActiveCasePathsAndNames) {
    int number = -1;
    EXPECT_TRUE(corvath::ParseActiveCase(".calib.ccase.12", number));
    EXPECT_EQ(number, 12);
    for (const char* bad : {"", ".calib.ccase", ".calib.ccase.", ".calib.ccase.x"})
        EXPECT_FALSE(corvath::ParseActiveCase(bad, number)) << bad;
    EXPECT_EQ(number, 12);
    EXPECT_STREQ(corvath::CaseName("38 mm", "No Filter", 273.1499, 423.15, true).c_str(),
                 "38 mm, No Filter, 0.00 - 150.00");
    EXPECT_STREQ(corvath::CaseName("L", "F", 273.1499, 273.15, false).c_str(), "L, F, -0.00 - 0.00");
    EXPECT_EQ(CTessilController::DontBeStuipd(-0.0009), 0.0);
    EXPECT_EQ(CTessilController::DontBeStuipd(-0.002), -0.002);
}

TEST(TessilCaseHelpers, KeyLookupTriesKeyThenBaseThenMakesOneUp) {
    tyx::TArray<corvath::SLensInfo> list;
    list.push_back({"le38$2", "le38", "38 mm second", "S2", "P2"});
    list.push_back({"LE12", "LE12", "12 mm", "S1", "P1"});
    EXPECT_STREQ(corvath::LookupLens(list, "le12").descr.c_str(), "12 mm");
    EXPECT_STREQ(corvath::LookupLens(list, "LE38").descr.c_str(), "38 mm second");
    const corvath::SLensInfo made = corvath::LookupLens(list, "fiXY9");
    EXPECT_STREQ(made.descr.c_str(), "XY9");
    EXPECT_TRUE(made.partNumber.IsEmpty());
    EXPECT_TRUE(corvath::LookupLens(list, "").descr.IsEmpty());
}

TEST_F(TessilController, CasesAreReadNamedAndListed) {
    SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::tessil));
    ASSERT_TRUE(cam.Connect());
    const tyx::TArray<CTessilController::SCase>& cases = cam.controller.getCases();
    ASSERT_EQ(cases.size(), 2u); // case 2 is disabled
    EXPECT_STREQ(cases[0].name.c_str(), "38 mm, No Filter, -293.15 - -123.15");
    EXPECT_STREQ(cases[0].lensPartNumber.c_str(), "T197922");
    EXPECT_STREQ(cases[1].name.c_str(), "38 mm, ND 2.0, -173.15 - 376.85");
    EXPECT_STREQ(cases[1].filterSerialNumber.c_str(), "54002");
    EXPECT_EQ(cases[1].number, 1);
    tyx::TArray<IController::SFactoryCalibration> list;
    ASSERT_TRUE(cam.controller.GetFactoryCalibrations(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[1].minTemp, static_cast<float>(100 - 273.15));
    EXPECT_STREQ(list[1].filter.c_str(), "ND 2.0");
    EXPECT_TRUE(list[1].lensFilter.IsEmpty());
    // The query went out in its order with the mounted lens.
    std::vector<std::string> query;
    for (const SWrite& w : cam.writes())
        query.push_back(Cat(w.path, "=", w.value));
    const std::vector<std::string> expected = {".image.ccase.query.le=le38", ".image.ccase.query.ds=ds",
                                               ".image.ccase.query.ap=ap", ".image.ccase.query.fi=fi"};
    EXPECT_EQ(query, expected);
}

TEST_F(TessilController, CaseEdges) {
    struct SCase {
        const char* name;
        std::function<void(CCameraTree&)> edit;
        std::vector<std::string> names;
        std::vector<int> numbers;
    };
    const std::vector<SCase> cases = {
        {"result without a colon",
         [](CCameraTree& t) { t.Text(".image.ccase.query.result", "0 1"); },
         {},
         {}},
        {"blanks around the numbers",
         [](CCameraTree& t) {
             t.Text(".image.ccase.query.result", "ccase: 3  5");
             for (int n : {3, 5}) {
                 const std::string base = Cat(".calib.ccase.", std::to_string(n));
                 t.Double(Cat(base, ".TMin"), 273.1499)
                     .Double(Cat(base, ".TMax"), 373.15)
                     .Bool(Cat(base, ".enabled"), true);
                 t.Text(Cat(base, ".ID"), n == 3 ? "ds3_ap0" : "le38_fiXY9_ds5");
             }
             t.Text(".image.ccase.ccase", ".calib.ccase.5");
         },
         {"Default Lens, No Filter, 0.00 - 100.00", "38 mm, XY9, 0.00 - 100.00"},
         {3, 5}},
        {"lens without a description is named by its key",
         [](CCameraTree& t) { t.Text(".calib.ccase.0.ID", "le12_ds0"); },
         {"12, No Filter, -293.15 - -123.15", "38 mm, ND 2.0, -173.15 - 376.85"},
         {0, 1}},
        {"lens list not listable",
         [](CCameraTree& t) { t.Remove(".calib.lens"); },
         {"38, No Filter, -293.15 - -123.15", "38, ND 2.0, -173.15 - 376.85"},
         {0, 1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCameraTree tree = CCameraTree::ForKind(ECameraKind::tessil);
        c.edit(tree);
        SCamera cam(ETransport::rtsp, tree);
        ASSERT_TRUE(cam.Connect());
        std::vector<std::string> names;
        std::vector<int> numbers;
        for (const CTessilController::SCase& k : cam.controller.getCases()) {
            names.push_back(k.name.c_str());
            numbers.push_back(k.number);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST_F(TessilController, ActiveFactoryCalibrationCountsEnabledCasesOnly) {
    struct SCase {
        bool case1Enabled;
        const char* active;
        bool found;
        int index;
    };
    const SCase cases[] = {
        {true, ".calib.ccase.2", true, 2},
        {false, ".calib.ccase.2", true, 1},
        {true, ".calib.ccase.1", true, 1},
        {true, ".calib.ccase.7", false, 7},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.active);
        SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::tessil)
                                          .Bool(".calib.ccase.2.enabled", true)
                                          .Bool(".calib.ccase.1.enabled", c.case1Enabled)
                                          .Text(".image.ccase.ccase", c.active));
        ASSERT_TRUE(cam.Connect());
        int index = -5;
        EXPECT_EQ(cam.controller.GetActiveFactoryCalibration(0, index), c.found);
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(TessilController, UserTablesWithinOneKelvinReplaceTheCases) {
    struct SCase {
        double tMin, tMax;
        bool connects;
        const char* name;
    };
    const SCase cases[] = {
        {-10, 100, true, "38 mm, No Filter, -283.15 - -173.15"},
        {-20.9, 150.9, true, "38 mm, No Filter, -294.05 - -122.25"},
        {-21.1, 100, false, nullptr},
        {-10, 651.5, false, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.tMin);
        SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::hollex)
                                          .Double(".calib.detector.iTimeScaling.userTable.0.TMin", c.tMin)
                                          .Double(".calib.detector.iTimeScaling.userTable.0.TMax", c.tMax)
                                          .Int(".image.services.TMax.arrayIndex", 1));
        ASSERT_EQ(cam.Connect(), c.connects);
        if (!c.connects)
            continue;
        const tyx::TArray<CTessilController::SCase>& tables = cam.controller.getCases();
        ASSERT_EQ(tables.size(), 2u);
        EXPECT_STREQ(tables[0].name.c_str(), c.name);
        EXPECT_EQ(tables[0].number, 0);
        EXPECT_EQ(tables[1].number, 1); // 120 to 600 lies in case 1 only
        EXPECT_EQ(tables[1].minTemp, 120);
        EXPECT_EQ(cam.controller.getActiveCase(), 1);
        int index = -1;
        EXPECT_TRUE(cam.controller.GetActiveFactoryCalibration(0, index));
        EXPECT_EQ(index, 1);
    }
}

TEST_F(TessilController, NoUserTablesLeaveNoCases) {
    SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::hollex).Remove(".calib.detector"));
    ASSERT_TRUE(cam.Connect());
    EXPECT_TRUE(cam.controller.getCases().empty());
}

// ---- switching the active case ----

std::vector<std::string> Writes(SCamera& cam) {
    std::vector<std::string> out;
    for (const SWrite& w : cam.writes()) {
        out.push_back(Cat(w.path, "=", w.value));
        EXPECT_TRUE(w.notify) << w.path;
    }
    return out;
}

TEST_F(TessilController, GasImagingCaseSwitchPausesTheStreamAroundItsWrites) {
    SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::hollex));
    ASSERT_TRUE(cam.Connect());
    cam.ClearLogs();
    ASSERT_TRUE(cam.controller.SetActiveFactoryCalibration(0, 1, true));
    const std::vector<std::string> expected = {
        ".image.state.freeze.set=true",      ".image.services.TMax.TMin=120",
        ".image.services.TMax.TMax=600",     ".image.services.TMax.arrayIndex=1",
        ".image.services.TMax.commit=true",  ".image.services.range.caseIndex=1",
        ".image.services.range.commit=true", ".image.state.live.set=true",
    };
    EXPECT_EQ(Writes(cam), expected);
    const std::vector<SFakePropertyWrite> paused = CFakeTransports::propertyWrites();
    ASSERT_EQ(paused.size(), 2u);
    EXPECT_EQ(Cat(paused[0].path, "=", paused[0].value), "/Paused=true");
    EXPECT_EQ(Cat(paused[1].path, "=", paused[1].value), "/Paused=false");
    EXPECT_EQ(cam.events, (std::vector<std::string>{"ReduceObjects(true)", "PS0.ActiveFactoryCalibration"}));
    EXPECT_EQ(cam.controller.getActiveCase(), 1);
    // A position beyond the tables does nothing.
    cam.ClearLogs();
    EXPECT_FALSE(cam.controller.SetActiveFactoryCalibration(0, 2, true));
    cam.controller.setActiveCase(2);
    EXPECT_TRUE(Writes(cam).empty());
    EXPECT_TRUE(cam.events.empty());
}

TEST_F(TessilController, CaseSwitchGoesByCaseNumber) {
    CCameraTree tree =
        CCameraTree::ForKind(ECameraKind::tessil).Text(".image.ccase.query.result", "ccase: 3 5");
    for (int n : {3, 5}) {
        const std::string base = Cat(".calib.ccase.", std::to_string(n));
        tree.Double(Cat(base, ".TMin"), 250)
            .Double(Cat(base, ".TMax"), 400)
            .Bool(Cat(base, ".enabled"), true);
        tree.Text(Cat(base, ".ID"), "le38");
    }
    tree.Text(".image.ccase.ccase", ".calib.ccase.3");
    SCamera cam(ETransport::gige, tree);
    ASSERT_TRUE(cam.Connect());
    cam.ClearLogs();
    ASSERT_TRUE(cam.controller.SetActiveFactoryCalibration(0, 1, false));
    EXPECT_EQ(Writes(cam), (std::vector<std::string>{".image.services.range.caseIndex=5",
                                                     ".image.services.range.commit=true"}));
    EXPECT_EQ(cam.events, (std::vector<std::string>{"ReduceObjects(true)", "PS0.ActiveFactoryCalibration"}));
    EXPECT_TRUE(CFakeTransports::propertyWrites().empty());
    int index = -1;
    EXPECT_TRUE(cam.controller.GetActiveFactoryCalibration(0, index));
    EXPECT_EQ(index, 1);
    // A number no case carries changes nothing.
    cam.ClearLogs();
    cam.controller.setActiveCase(1);
    EXPECT_TRUE(Writes(cam).empty());
    EXPECT_EQ(cam.controller.getActiveCase(), 5);
    EXPECT_FALSE(cam.controller.SetActiveFactoryCalibration(0, 2, false));
    EXPECT_FALSE(cam.controller.SetActiveFactoryCalibration(0, -1, false));
}

// ---- camera operations ----

struct SOperation {
    const char* name;
    std::function<bool(CTessilController&)> call;
    bool answer;
    std::vector<std::string> writes;
};

void RunOperations(ECameraKind kind, const std::string& name, const std::vector<SOperation>& operations,
                   const std::function<void(CCameraTree&)>& edit = {}) {
    CCameraTree tree = CCameraTree::ForKind(kind);
    if (!name.empty())
        tree.Text(".version.product.name", name);
    if (edit)
        edit(tree);
    SCamera cam(ETransport::rtsp, tree);
    ASSERT_TRUE(cam.Connect());
    for (const SOperation& op : operations) {
        SCOPED_TRACE(op.name);
        cam.ClearLogs();
        EXPECT_EQ(op.call(cam.controller), op.answer);
        EXPECT_EQ(Writes(cam), op.writes);
    }
}

TEST_F(TessilController, FocusByClass) {
    using C = CTessilController;
    const std::vector<SOperation> speedOps = {
        {"near", &C::FocusNear, true, {".system.focus.speed=-50"}},
        {"far", &C::FocusFar, true, {".system.focus.speed=50"}},
        {"plus", &C::FocusPlus, true, {".system.focus.speed=20"}},
        {"minus", &C::FocusMinus, true, {".system.focus.speed=-20"}},
        {"stop", &C::FocusStop, true, {".system.focus.speed=0"}},
        {"auto", &C::AutoFocus, true, {".system.focus.autofull=true"}},
    };
    RunOperations(ECameraKind::tessil, "", speedOps);            // class 0
    RunOperations(ECameraKind::tessil, cat::kTessil8, speedOps); // class 1
    RunOperations(ECameraKind::hollex, "", speedOps);            // class 3
    RunOperations(ECameraKind::tessil, cat::kTessil3,
                  {{"near", &C::FocusNear, true, {".system.focus.position=1000"}},
                   {"far", &C::FocusFar, true, {".system.focus.position=0"}},
                   {"plus", &C::FocusPlus, true, {".system.focus.speed=20"}}}); // class 2
    RunOperations(ECameraKind::tessil, cat::kTessil3,
                  {{"near, end unreadable", &C::FocusNear, false, {}},
                   {"far, end readable", &C::FocusFar, true, {".system.focus.position=0"}}},
                  [](CCameraTree& t) { t.Unreadable(".system.focus.motor.maxPos"); });
    RunOperations(ECameraKind::tessil, "",
                  {{"speed refused", &C::FocusPlus, false, {".system.focus.speed=20"}}},
                  [](CCameraTree& t) { t.ReadOnly(".system.focus.speed"); });
}

TEST_F(TessilController, CorrectionNoiseAndGraphics) {
    using C = CTessilController;
    RunOperations(ECameraKind::tessil, "",
                  {
                      {"correction, not internal", [](C& c) { return c.UpdateCorrection(false); }, false, {}},
                      {"correction",
                       [](C& c) { return c.UpdateCorrection(true); },
                       true,
                       {".image.services.nuc.shutter=true", ".image.services.nuc.commit=true"}},
                      {"auto correction off",
                       [](C& c) { return c.SetAutomaticCorrectionUpdateEnabled(false); },
                       true,
                       {".tcomp.services.autoNuc.active=false"}},
                      {"auto correction read",
                       [](C& c) {
                           bool on = true;
                           return c.GetAutomaticCorrectionUpdateEnabled(on) && !on;
                       },
                       true,
                       {}},
                      {"noise on",
                       [](C& c) { return c.SetNoiseReduction(ICorvathController::noiseReductionHigh); },
                       true,
                       {".image.flow.digitalFilter.globEnabled=true"}},
                      {"noise read",
                       [](C& c) {
                           ICorvathController::ENoiseReduction mode = ICorvathController::noiseReductionOff;
                           return c.GetNoiseReduction(mode) && mode == ICorvathController::noiseReductionOn;
                       },
                       true,
                       {}},
                      {"graphics shown on class 0",
                       [](C& c) { return c.SetShowGraphics(true); },
                       true,
                       {".gui.system.hideGraphics=false"}},
                      {"graphics not offered on class 0",
                       [](C& c) {
                           bool supported = true, shown = true;
                           return c.GetShowGraphicsSupported(supported) && !supported &&
                                  c.GetShowGraphics(shown) && !shown;
                       },
                       true,
                       {}},
                  });
    RunOperations(ECameraKind::tessil, "",
                  {{"correction, shutter refused: no commit",
                    [](C& c) { return c.UpdateCorrection(true); },
                    false,
                    {".image.services.nuc.shutter=true"}}},
                  [](CCameraTree& t) { t.ReadOnly(".image.services.nuc.shutter"); });
}

TEST_F(TessilController, GasImagingGraphicsOverUsb) {
    CCameraTree tree = CCameraTree::ForKind(ECameraKind::hollex).Bool(".gui.system.hideGraphics", true);
    SCamera cam(ETransport::usb, tree);
    ASSERT_TRUE(cam.Connect());
    bool supported = false, shown = true;
    EXPECT_TRUE(cam.controller.GetShowGraphicsSupported(supported));
    EXPECT_TRUE(supported);
    EXPECT_TRUE(cam.controller.GetShowGraphics(shown));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(cam.controller.SetShowGraphics(true));
    EXPECT_TRUE(cam.controller.GetShowGraphics(shown));
    EXPECT_TRUE(shown);
    int inputs = -1, outputs = -1;
    EXPECT_TRUE(cam.controller.GetNumInputs(inputs) && cam.controller.GetNumOutputs(outputs));
    EXPECT_EQ(inputs + outputs, 0);
}

TEST_F(TessilController, DigitalInputsAndOutputs) {
    using C = CTessilController;
    using I = ICorvathController;
    auto readsInput = [](int input, I::EInputAction expected) {
        return [=](C& c) {
            I::EInputAction action = I::inputSyncFpaFall;
            return c.GetInputAction(input, action) && action == expected;
        };
    };
    auto readsOutput = [](int output, I::EOutputSelection expected) {
        return [=](C& c) {
            I::EOutputSelection selection = I::outputDigin;
            return c.GetOutputSelection(output, selection) && selection == expected;
        };
    };
    RunOperations(
        ECameraKind::tessil, "",
        {
            {"input 0 action",
             [](C& c) { return c.SetInputAction(0, I::inputSyncFpaRise); },
             true,
             {".power.settings.diginFunc1=syncFPArise"}},
            {"input 1 action",
             [](C& c) { return c.SetInputAction(1, I::inputMarkFall); },
             true,
             {".power.settings.diginFunc2=markFall"}},
            {"input 2 refused", [](C& c) { return c.SetInputAction(2, I::inputMarkRise); }, false, {}},
            {"input -1 refused", [](C& c) { return c.SetInputAction(-1, I::inputMarkRise); }, false, {}},
            {"action 5 refused",
             [](C& c) { return c.SetInputAction(0, static_cast<I::EInputAction>(5)); },
             false,
             {}},
            {"output 1 selection",
             [](C& c) { return c.SetOutputSelection(1, I::outputDigin); },
             true,
             {".power.settings.digoutFunc2=digin"}},
            {"selection 6 refused",
             [](C& c) { return c.SetOutputSelection(0, static_cast<I::EOutputSelection>(6)); },
             false,
             {}},
            {"output 2 refused", [](C& c) { return c.SetOutputSelection(2, I::outputHigh); }, false, {}},
            {"input 0 reads", readsInput(0, I::inputSyncFpaRise), true, {}},
            {"input 1 reads", readsInput(1, I::inputMarkFall), true, {}},
            {"input 2 read refused",
             [](C& c) {
                 I::EInputAction a;
                 return c.GetInputAction(2, a);
             },
             false,
             {}},
            {"output 1 reads", readsOutput(1, I::outputDigin), true, {}},
            {"output 2 read refused",
             [](C& c) {
                 I::EOutputSelection s;
                 return c.GetOutputSelection(2, s);
             },
             false,
             {}},
            {"counts and lists",
             [](C& c) {
                 int inputs = 0, outputs = 0;
                 tyx::TArray<I::EInputAction> actions;
                 tyx::TArray<I::EOutputSelection> selections;
                 return c.GetNumInputs(inputs) && inputs == 2 && c.GetNumOutputs(outputs) && outputs == 2 &&
                        c.GetSupportedInputActions(7, actions) && actions.size() == 5 &&
                        c.GetSupportedOutputSelections(0, selections) && selections.size() == 6 &&
                        selections[5] == I::outputDigin;
             },
             true,
             {}},
        });
    // A text that differs only in letter case, or no text of the list, reads as the first value.
    RunOperations(ECameraKind::tessil, "",
                  {{"markrise reads as off", readsInput(1, I::inputNothing), true, {}},
                   {"unknown selection reads as not used", readsOutput(0, I::outputNotUsed), true, {}}},
                  [](CCameraTree& t) {
                      t.Text(".power.settings.diginFunc2", "MarkRise");
                      t.Text(".power.settings.digoutFunc1", "pulse");
                  });
}

TEST_F(TessilController, KeypadTextsAndOrder) {
    struct SKey {
        const char* name;
        int (CTessilController::*call)();
        std::vector<std::string> texts;
    };
    using C = CTessilController;
    const SKey keys[] = {
        {"up", &C::ButtonUp, {"-P -u", "-R -u"}},
        {"up press", &C::ButtonUpPress, {"-P -u"}},
        {"up release", &C::ButtonUpRelease, {"-R -u"}},
        {"down", &C::ButtonDown, {"-P -d", "-R -d"}},
        {"down press", &C::ButtonDownPress, {"-P -d"}},
        {"down release", &C::ButtonDownRelease, {"-R -d"}},
        {"left", &C::ButtonLeft, {"-P -l", "-R -l"}},
        {"left press", &C::ButtonLeftPress, {"-P -l"}},
        {"left release", &C::ButtonLeftRelease, {"-R -l"}},
        {"right", &C::ButtonRight, {"-P -r", "-R -r"}},
        {"right press", &C::ButtonRightPress, {"-P -r"}},
        {"right release", &C::ButtonRightRelease, {"-R -r"}},
        {"enter", &C::ButtonEnter, {"-e"}},
        {"menu", &C::ButtonMenu, {"-c"}},
        {"user 1", &C::ButtonUser1, {"-u1"}},
        {"user 2", &C::ButtonUser2, {"-u2"}},
        {"auto/manual", &C::ButtonAutoManual, {"-A"}},
        {"save", &C::ButtonSave, {"-f"}},
    };
    SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::tessil));
    ASSERT_TRUE(cam.Connect());
    for (const SKey& k : keys) {
        SCOPED_TRACE(k.name);
        cam.ClearLogs();
        EXPECT_EQ((cam.controller.*k.call)(), 0);
        std::vector<std::string> expected;
        for (const std::string& t : k.texts)
            expected.push_back(Cat(".gui.button=", t));
        EXPECT_EQ(Writes(cam), expected);
    }
    // A refused write answers the tree's code, and a press-and-release answers the release's.
    cam.rig.served->server().InjectResult(".gui.button", reserrPermissionDenied);
    EXPECT_EQ(cam.controller.ButtonEnter(), reserrPermissionDenied);
    EXPECT_EQ(cam.controller.ButtonUp(), reserrPermissionDenied);
}

TEST_F(TessilController, TemperaturesIntegrationTimeAndFieldOfView) {
    SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::tessil));
    ASSERT_TRUE(cam.Connect());
    using C = CTessilController;
    const std::pair<bool (C::*)(double&), double> temperatures[] = {
        {&C::GetAperatureTemperature, 303.5}, {&C::GetFrontTemperature, 301.25},
        {&C::GetLensTemperature, 299.0},      {&C::GetShutterTemperature, 305.75},
        {&C::GetFPATemperature, 77.5},
    };
    for (const auto& [get, expected] : temperatures) {
        double value = 0;
        EXPECT_TRUE((cam.controller.*get)(value));
        EXPECT_EQ(value, expected);
    }
    cam.ClearLogs();
    EXPECT_DOUBLE_EQ(cam.controller.GetIntegrationTime(0), 1.5);
    EXPECT_EQ(cam.controller.GetIntegrationTime(1), 0.0);
    double h = 0, v = 0;
    ASSERT_TRUE(cam.controller.CalculateIFOV(h, v));
    const double expected = 2 * std::atan(0.0125 / 18) * 1e6;
    EXPECT_NEAR(h, expected, 1e-9);
    EXPECT_EQ(v, h);
    EXPECT_NEAR(h, 1.39e3, 5);
    EXPECT_TRUE(Writes(cam).empty());
    double low = 0, high = 0;
    EXPECT_TRUE(cam.controller.GetBandpass(low, high));
    EXPECT_EQ(low, 8.0);
    EXPECT_EQ(high, 12.0);
}

TEST_F(TessilController, FieldOfViewFailsOnAnyUnreadableValue) {
    for (const char* node : {".image.flow.lensInt.focLen", ".image.flow.detector.geom.width",
                             ".image.flow.detector.geom.height", ".image.flow.detector.geom.pitch",
                             ".image.framegrab.ir.geom.width", ".image.framegrab.ir.geom.height"}) {
        SCOPED_TRACE(node);
        SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::tessil).Unreadable(node));
        ASSERT_TRUE(cam.Connect());
        double h = 5, v = 5;
        EXPECT_FALSE(cam.controller.CalculateIFOV(h, v));
        EXPECT_EQ(h, 0.0);
        EXPECT_EQ(v, 0.0);
    }
    // The gas-imaging camera reads its own lens.
    SCamera gas(ETransport::rtsp,
                CCameraTree::ForKind(ECameraKind::hollex).Unreadable(".image.flow.lensInt.focLen"));
    ASSERT_TRUE(gas.Connect());
    double h = 0, v = 0;
    EXPECT_TRUE(gas.controller.CalculateIFOV(h, v));
}

TEST_F(TessilController, OperationsAfterDisconnectAnswerFalse) {
    SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::tessil));
    ASSERT_TRUE(cam.Connect());
    cam.controller.Disconnect();
    cam.ClearLogs();
    double value = 0;
    bool flag = false;
    EXPECT_FALSE(cam.controller.FocusPlus());
    EXPECT_FALSE(cam.controller.UpdateCorrection(true));
    EXPECT_FALSE(cam.controller.GetFPATemperature(value));
    EXPECT_FALSE(cam.controller.GetAutomaticCorrectionUpdateEnabled(flag));
    EXPECT_FALSE(cam.controller.SetInputAction(0, ICorvathController::inputMarkRise));
    EXPECT_NE(cam.controller.ButtonEnter(), 0);
    EXPECT_FALSE(cam.controller.SetActiveFactoryCalibration(0, 0, true));
    EXPECT_FALSE(cam.controller.ReloadCalibrations());
    double h = 0, v = 0;
    EXPECT_FALSE(cam.controller.CalculateIFOV(h, v));
    EXPECT_TRUE(Writes(cam).empty());
}

} // namespace
