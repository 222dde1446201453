// The Quelm controller's connection in both channels: over camera trees served on loopback TCP
// (whose server keeps the writes) and over the facade double, each refusal with its verbose line
// and the controller unconnected afterwards; the model texts, the case query and the channel
// write; the code tables and the lists a connection offers; disconnection; and the emulated camera
// found and connected end to end through the loaded plug-in.
#include "CorvathScenario.h"
#include "FakeKdwNodeMap.h"
#include "LogCapture.h"
#include "ModelCatalogue.h"
#include "QuelmController.h"
#include "QuelmFixture.h"

#include "restree/ResTree.h"
#include "tyx/Log.h"
#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tyx::cam;
using namespace tyx::cam::test;
using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;
using tyx::CString;
namespace cat = tyx::cam::catalogue;
using namespace tyx::cam::quelm_test;

class QuelmController : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseCorvathScenario(true)); }
    void SetUp() override { cameras()->setEnableAutomationCameras(false); }
    void TearDown() override { cameras()->setEnableAutomationCameras(false); }
};

std::vector<double> Rates(const CQuelmController& controller) {
    return std::vector<double>(controller.getFrameRateList().begin(), controller.getFrameRateList().end());
}

// ---- the code tables ----

TEST(QuelmCodes, RatesAndWindowsByCode) {
    const std::pair<int, double> rates[] = {{1, 30},  {2, 15},  {3, 9},  {4, 7.5}, {5, 3.75}, {6, 120},
                                            {7, 240}, {8, 480}, {0, 60}, {9, 60},  {-1, 60}};
    for (const auto& [code, hz] : rates)
        EXPECT_EQ(IRFrameRateToHertz(code), hz) << code;
    struct SWindow {
        int code;
        std::uint16_t height;
        unsigned char packing;
    };
    for (const SWindow& w : {SWindow{0, 768, 1}, SWindow{1, 384, 2}, SWindow{2, 192, 4}, SWindow{3, 768, 1},
                             SWindow{-2, 768, 1}}) {
        EXPECT_EQ(IRWindowingToSize(w.code).width, 1024) << w.code;
        EXPECT_EQ(IRWindowingToSize(w.code).height, w.height) << w.code;
        EXPECT_EQ(IRWindowingToPacking(w.code), w.packing) << w.code;
    }
}

// Query pieces as strtol reads them; the plain parse passes over what is not a number.
TEST(QuelmCodes, QueryPiecesAsStrtol) {
    struct SRow {
        const char* result;
        std::vector<int> strtol;
        std::vector<int> plain;
    };
    const SRow rows[] = {
        {"ccase: 3 x 7", {3, 0, 7}, {3, 7}},
        {"r:-2 +4 9z  12", {-2, 4, 9, 12}, {-2, 9, 12}},
        {"a:b: 5", {0, 5}, {5}},
        {"ccase:", {}, {}},
        {"3 4 5", {}, {}},
        {"c: 99999999999", {2147483647}, {}},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.result);
        const tyx::TArray<int> strtol = tyx::cam::corvath::ParseCaseQuery(row.result, true);
        const tyx::TArray<int> plain = tyx::cam::corvath::ParseCaseQuery(row.result);
        EXPECT_EQ(std::vector<int>(strtol.begin(), strtol.end()), row.strtol);
        EXPECT_EQ(std::vector<int>(plain.begin(), plain.end()), row.plain);
    }
}

// ---- failures ----

struct SFailure {
    const char* label;
    // A tree (served) and a map: either may be absent.
    std::function<std::unique_ptr<CCameraTree>()> tree;
    std::function<tyx::TSharedPtr<gic::IGenICam>()> map;
    std::vector<std::string> lines;
    bool automation = false;
    // The failure ends in Disconnect, which raises "Connected".
    bool disconnects = false;
};

void PrintTo(const SFailure& f, std::ostream* os) {
    *os << f.label;
}

std::function<std::unique_ptr<CCameraTree>()> Tree(std::function<void(CCameraTree&)> edit) {
    return [edit] { return std::make_unique<CCameraTree>(QuelmTree(edit)); };
}
std::function<tyx::TSharedPtr<gic::IGenICam>()> Map(std::function<void(FakeKdwNodeMap&)> edit) {
    return [edit] {
        tyx::TSharedPtr<FakeKdwNodeMap> m = QuelmMap();
        edit(*m);
        return tyx::TSharedPtr<gic::IGenICam>(m);
    };
}

// clang-format off
const SFailure kFailures[] = {
    {"NeitherChannel", {}, {}, {Line("Failed to open genicam and resource tree.")}},
    {"TreeHardwareTypeUnreadable", Tree([](CCameraTree& t) { t.Unreadable(".version.hwtype"); }), {},
     {Line("Failed to read hwtype, segment, name, or serial.")}},
    {"TreeSegmentMissing", Tree([](CCameraTree& t) { t.Remove(".caps.config.segment"); }), {},
     {Line("Failed to read hwtype, segment, name, or serial.")}},
    {"TreeNameMissing", Tree([](CCameraTree& t) { t.Remove(".version.product.name"); }), {},
     {Line("Failed to read hwtype, segment, name, or serial.")}},
    {"TreeSerialUnreadable", Tree([](CCameraTree& t) { t.Unreadable(".version.product.serial"); }), {},
     {Line("Failed to read hwtype, segment, name, or serial.")}},
    {"TreeWrongHardwareType", Tree([](CCameraTree& t) { t.Text(".version.hwtype", "S6"); }), {},
     {Line("Unrecognized hwtype S6.")}},
    {"TreeSegmentNotScientific", Tree([](CCameraTree& t) { t.Text(".caps.config.segment", "automation"); }), {},
     {Line("Error segment is not scientific.")}},
    {"TreeLensNameUnreadable", Tree([](CCameraTree& t) { t.Unreadable(".image.flow.lens.name"); }), {}, {}},
    {"TreeLensFlagUnreadable",
     Tree([](CCameraTree& t) { t.Bool(".image.flow.lensExt.lensConnected", true).Unreadable(".image.flow.lensExt.lensConnected"); }),
     {}, {}},
    {"TreeCaseDescriptionUnreadable", Tree([](CCameraTree& t) { t.Unreadable(".calib.ccase.1.descr"); }), {}, {}},
    {"TreeCaseLimitMissing", Tree([](CCameraTree& t) { t.Remove(".calib.ccase.0.TMax"); }), {}, {}},
    {"MapSegmentMissing", {}, Map([](FakeKdwNodeMap& m) { m.Remove("Segment"); }),
     {Line("serial, model, or segment registers are missing.")}},
    {"MapSerialOfAnotherKind", {}, Map([](FakeKdwNodeMap& m) { m.AddInteger("CameraSerialNumber", 7); }),
     {Line("serial, model, or segment registers are missing.")}},
    {"MapNameReadRaises", {}, Map([](FakeKdwNodeMap& m) { m.Fail("CameraName", EAccess::Value, EFault::Timeout); }),
     {Line("Failed to read serial, model, or segment register.")}},
    {"MapSegmentReadRaisesNonStandard", {},
     Map([](FakeKdwNodeMap& m) { m.Fail("Segment", EAccess::Value, EFault::NonStandard); }),
     {Line("Failed to read serial, model, or segment register.")}},
    {"MapSegmentNotScientific", {}, Map([](FakeKdwNodeMap& m) { m.PokeText("Segment", "automation"); }),
     {Line("Error segment is not scientific.")}},
    {"MapCaseCountMissing", {}, Map([](FakeKdwNodeMap& m) { m.Remove("NumCases"); }),
     {Line("Missing calibration registers.")}, false, true},
    {"MapCaseEnabledOfAnotherKind", {}, Map([](FakeKdwNodeMap& m) { m.AddInteger("QueryCaseEnabled", 1); }),
     {Line("Missing calibration registers.")}, false, true},
    {"MapCaseLimitReadRaises", {},
     Map([](FakeKdwNodeMap& m) { m.Fail("QueryCaseLowLimit", EAccess::Value, EFault::Access); }),
     {Line("Failed to read calibration gisters.")}, false, true},
    {"MapCaseSelectRaises", {}, Map([](FakeKdwNodeMap& m) { m.Fail("QueryCase", EAccess::SetValue, EFault::Runtime); }),
     {Line("Failed to read calibration gisters.")}, false, true},
    {"MapCurrentCaseMissing", {}, Map([](FakeKdwNodeMap& m) { m.Remove("CurrentCase"); }),
     {Line("Failed to read active calibration.")}, false, true},
    {"MapCurrentCaseRaises", {}, Map([](FakeKdwNodeMap& m) { m.Fail("CurrentCase", EAccess::Value, EFault::Logic); }),
     {Line("Failed to read active calibration.")}, false, true},
    {"MapWindowingNoEnumeration", {}, Map([](FakeKdwNodeMap& m) { m.AddInteger("IRWindowing", 0); }),
     {Line("Failed to read active calibration.")}, false, true},
    {"MapFrameRateRaises", {}, Map([](FakeKdwNodeMap& m) { m.Fail("IRFrameRate", EAccess::Value, EFault::Timeout); }),
     {Line("Failed to read active calibration.")}, false, true},
    {"MapWorkEnvironmentReadRaises", {},
     Map([](FakeKdwNodeMap& m) { m.Fail("QueryWECase", EAccess::Value, EFault::OutOfRange); }),
     {Line("Failed to read work env registers.")}, false, true},
    {"MapWorkEnvironmentDescriptionRaises", {},
     Map([](FakeKdwNodeMap& m) { m.Fail("QueryWEDescription", EAccess::Value, EFault::NonStandard); }),
     {Line("Failed to read work env registers.")}, false, true},
};
// clang-format on

class QuelmConnectFailures : public QuelmController, public ::testing::WithParamInterface<SFailure> {};

TEST_P(QuelmConnectFailures, LogItsLineAndLeaveTheControllerUnconnected) {
    const SFailure& f = GetParam();
    cameras()->setEnableAutomationCameras(f.automation);
    std::unique_ptr<CCameraTree> tree = f.tree ? f.tree() : nullptr;
    SConnection c;
    {
        CLogCapture log;
        EXPECT_FALSE(c.Connect(tree.get(), f.map ? f.map() : tyx::TSharedPtr<gic::IGenICam>()));
        EXPECT_EQ(log.lines(), f.lines);
    }
    EXPECT_FALSE(c.controller.connected());
    EXPECT_FALSE(c.controller.usesResTree());
    EXPECT_FALSE(c.controller.usesGenICam());
    EXPECT_TRUE(c.controller.getCases().empty());
    EXPECT_TRUE(c.controller.getWorkEnvironments().empty());
    // The device went with the controller's reference.
    EXPECT_EQ(CChannelDevice::live.load(), 0);
    EXPECT_EQ(c.events, f.disconnects ? std::vector<std::string>{"Connected"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, QuelmConnectFailures, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<SFailure>& info) { return info.param.label; });

TEST_F(QuelmController, NullDeviceIsRefused) {
    SConnection c;
    CLogCapture log;
    EXPECT_FALSE(c.Connect(tyx::TSharedPtr<IDevice>()));
    EXPECT_EQ(log.lines(), std::vector<std::string>{Line("Failed to open genicam and resource tree.")});
    EXPECT_FALSE(c.controller.connected());
}

// The segment passes in any letter case, and any segment while automation cameras are enabled.
TEST_F(QuelmController, SegmentTestInBothChannels) {
    struct SRow {
        const char* segment;
        bool automation;
        bool connects;
    };
    for (const SRow& row : {SRow{"SCIENTIFIC", false, true}, SRow{"Scientific", false, true},
                            SRow{"automation", true, true}, SRow{"scientific lab", false, false}}) {
        SCOPED_TRACE(row.segment);
        cameras()->setEnableAutomationCameras(row.automation);
        SConnection overTree;
        const CCameraTree tree =
            QuelmTree([&](CCameraTree& t) { t.Text(".caps.config.segment", row.segment); });
        EXPECT_EQ(overTree.Connect(&tree), row.connects);
        SConnection overMap;
        EXPECT_EQ(
            overMap.Connect(nullptr, Map([&](FakeKdwNodeMap& m) { m.PokeText("Segment", row.segment); })()),
            row.connects);
    }
}

// ---- successful connections ----

TEST_F(QuelmController, BothChannelsConnectOverTheTreeWithoutAskingForTheMap) {
    SConnection c;
    const CCameraTree tree = QuelmTree();
    c.served = std::make_unique<CServedTree>(tree);
    tyx::TSharedPtr<CChannelDevice> device(new CChannelDevice(c.served->address(), QuelmMap()));
    ASSERT_TRUE(c.Connect(tyx::TSharedPtr<IDevice>(device)));
    EXPECT_TRUE(c.controller.connected());
    EXPECT_TRUE(c.controller.usesResTree());
    EXPECT_FALSE(c.controller.usesGenICam());
    EXPECT_EQ(device->mapAsked, 0);
    EXPECT_EQ(c.controller.uniqueIdentity(), CString("VURK Quelm 10005"));
    // The tree's steps read neither the active case nor the camera's codes; no windowing, the
    // tree's three rates.
    EXPECT_EQ(c.controller.getActiveCase(), 0);
    EXPECT_EQ(c.controller.getIRWindowing(), 0);
    EXPECT_EQ(c.controller.getIRFrameRate(), 0);
    EXPECT_FALSE(c.controller.getCanWindow());
    ASSERT_EQ(c.controller.getWindowSizes().size(), 1u);
    EXPECT_EQ(c.controller.getWindowSizes()[0].height, 768);
    EXPECT_EQ(Rates(c.controller), (std::vector<double>{30.0, 15.0, 10.0}));
    EXPECT_EQ(c.events.back(), "Connected");
}

// The fake transports' devices, opened for control as the framework opens them: the RTSP device's
// tree is served (the server keeps the channel writes), the USB device's a database file.
TEST_F(QuelmController, ConnectsOverTheFakeTransports) {
    for (const ETransport transport : {ETransport::rtsp, ETransport::usb}) {
        SCOPED_TRACE(transport == ETransport::rtsp ? "rtsp" : "usb");
        CFakeTransports::Reset();
        CCameraRig rig(transport, QuelmTree());
        ASSERT_TRUE(rig.valid());
        tyx::TSharedPtr<IDevice> device = interfaces()->getByName(rig.dev.interfaceName)->CreateDevice();
        ASSERT_TRUE(device->Open(rig.dev, 1));
        SConnection c;
        ASSERT_TRUE(c.Connect(device));
        EXPECT_TRUE(c.controller.usesResTree());
        EXPECT_EQ(c.controller.uniqueIdentity(), CString("VURK Quelm 10005"));
        EXPECT_EQ(c.controller.getCases().size(), 2u);
        if (rig.served) {
            std::vector<std::string> writes;
            for (const auto& w : rig.served->server().writes())
                if (w.path.rfind(".image.services.channel.", 0) == 0)
                    writes.push_back(w.path + "=" + w.value + (w.notify ? " notify" : ""));
            EXPECT_EQ(writes, (std::vector<std::string>{".image.services.channel.active=FUSION notify",
                                                        ".image.services.channel.commit=true notify"}));
        }
        c.controller.Disconnect();
    }
    EXPECT_EQ(CFakeTransports::liveDevices(), 0);
}

// Resource-tree cases: the enabled ones of the query, in query order, named by their description,
// lens and filter.
TEST_F(QuelmController, TreeCasesFromTheQuery) {
    SConnection c;
    const CCameraTree tree = QuelmTree();
    ASSERT_TRUE(c.Connect(&tree));
    const tyx::TArray<CQuelmController::SCase>& cases = c.controller.getCases();
    ASSERT_EQ(cases.size(), 2u); // case 2 is disabled
    EXPECT_EQ(cases[0].number, 0);
    EXPECT_EQ(cases[0].description, CString("-20 to 150"));
    EXPECT_EQ(cases[0].id, CString("le38_ds0_ap0"));
    EXPECT_EQ(cases[0].lens, CString("38 mm"));
    EXPECT_EQ(cases[0].filter, CString("No Filter"));
    EXPECT_EQ(cases[1].filter, CString("ND 2.0"));
    EXPECT_EQ(cases[1].filterPartNumber, CString("T198586"));
    EXPECT_EQ(cases[1].lensSerialNumber, CString("53001"));
    EXPECT_EQ(cases[1].minTemp, 100);
    EXPECT_EQ(cases[1].maxTemp, 650);
    // The query was asked with the lens name.
    std::vector<std::string> query;
    for (const auto& w : c.served->server().writes())
        if (w.path.rfind(".image.ccase.query.", 0) == 0)
            query.push_back(w.path + "=" + w.value);
    EXPECT_EQ(query, (std::vector<std::string>{".image.ccase.query.le=le38", ".image.ccase.query.ds=ds",
                                               ".image.ccase.query.ap=ap", ".image.ccase.query.fi=fi"}));
}

// Query pieces read as strtol reads them: "x" is case 0.
TEST_F(QuelmController, QueryPiecesReadAsNumbers) {
    SConnection c;
    const CCameraTree tree = QuelmTreeWithCases("ccase: 3 x 7", {3, 7}, 250, 400, "le38");
    ASSERT_TRUE(c.Connect(&tree));
    std::vector<int> numbers;
    for (const CQuelmController::SCase& k : c.controller.getCases())
        numbers.push_back(k.number);
    EXPECT_EQ(numbers, (std::vector<int>{3, 0, 7}));
}

// The channel is switched to fusion, with its commit, only when it holds something else; an
// unreadable channel is left alone.
TEST_F(QuelmController, TreeChannelBecomesFusion) {
    struct SRow {
        const char* label;
        std::function<void(CCameraTree&)> edit;
        std::vector<std::string> writes;
    };
    const SRow rows[] = {
        {"IR", {}, {".image.services.channel.active=FUSION", ".image.services.channel.commit=true"}},
        {"FUSION", [](CCameraTree& t) { t.Text(".image.services.channel.active", "FUSION"); }, {}},
        {"fusion",
         [](CCameraTree& t) { t.Text(".image.services.channel.active", "fusion"); },
         {".image.services.channel.active=FUSION", ".image.services.channel.commit=true"}},
        {"unreadable", [](CCameraTree& t) { t.Unreadable(".image.services.channel.active"); }, {}},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.label);
        SConnection c;
        const CCameraTree tree = QuelmTree(row.edit);
        ASSERT_TRUE(c.Connect(&tree));
        std::vector<std::string> writes;
        for (const auto& w : c.served->server().writes())
            if (w.path.rfind(".image.services.channel.", 0) == 0)
                writes.push_back(w.path + "=" + w.value);
        EXPECT_EQ(writes, row.writes);
        EXPECT_EQ(c.controller.getDataMode(), 0);
    }
}

// The model text drops a leading "Vurk " and becomes the fixed name for any Quelm; the identity is
// the fixed name and the serial (a tree camera without a serial gets no trailing blank).
TEST_F(QuelmController, ModelTextsInBothChannels) {
    struct SRow {
        const char* name;
        const char* serial;
        std::string model;
        std::string treeIdentity;
        std::string mapIdentity;
    };
    const std::string fixed = cat::kQuelmModelText;
    const SRow rows[] = {
        {"Vurk Quelm 2", "77", fixed, fixed + " 77", fixed + " 77"},
        {"VURK quelm", "77", "quelm", fixed + " 77", fixed + " 77"},
        {"vurk QL-8600", "77", "QL-8600", fixed + " 77", fixed + " 77"},
        {"Quelmish", "", fixed, fixed, fixed + " "},
        {"VurkQuelm", "5", fixed, fixed + " 5", fixed + " 5"},
        {"", "", "", fixed, fixed + " "},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        SConnection overTree;
        const CCameraTree tree = QuelmTree([&](CCameraTree& t) {
            t.Text(".version.product.name", row.name).Text(".version.product.serial", row.serial);
        });
        ASSERT_TRUE(overTree.Connect(&tree));
        EXPECT_EQ(overTree.controller.getModelText(), CString(row.model.c_str()));
        EXPECT_EQ(overTree.controller.getProductName(), CString(row.name));
        EXPECT_EQ(overTree.controller.getSerialNumber(), CString(row.serial));
        EXPECT_EQ(overTree.controller.uniqueIdentity(), CString(row.treeIdentity.c_str()));
        SConnection overMap;
        ASSERT_TRUE(overMap.Connect(nullptr, Map([&](FakeKdwNodeMap& m) {
                                        m.PokeText("CameraName", row.name);
                                        m.PokeText("CameraSerialNumber", row.serial);
                                    })()));
        EXPECT_EQ(overMap.controller.getModelText(), CString(row.model.c_str()));
        EXPECT_EQ(overMap.controller.uniqueIdentity(), CString(row.mapIdentity.c_str()));
    }
}

// GenICam cases, every one in the camera's order; working environments; the camera's codes.
TEST_F(QuelmController, MapCasesEnvironmentsAndCodes) {
    SConnection c;
    ASSERT_TRUE(c.Connect(nullptr, QuelmMap()));
    EXPECT_TRUE(c.controller.usesGenICam());
    const tyx::TArray<CQuelmController::SCase>& cases = c.controller.getCases();
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[0].description, CString("5C - 500C"));
    EXPECT_EQ(cases[0].lens, CString("KRB21"));
    EXPECT_EQ(cases[0].filter, CString("No Filter"));
    EXPECT_TRUE(cases[0].id.IsEmpty());
    EXPECT_TRUE(cases[0].enabled);
    EXPECT_EQ(cases[0].minTemp, 278.0);
    EXPECT_EQ(cases[1].number, 1);
    EXPECT_FALSE(cases[1].enabled);
    EXPECT_EQ(cases[1].maxTemp, 373.15);
    EXPECT_EQ(c.controller.getActiveCase(), 0);
    EXPECT_EQ(c.controller.getIRWindowing(), 0);
    EXPECT_EQ(c.controller.getIRFrameRate(), 6);
    const tyx::TArray<CQuelmController::SWorkEnv>& envs = c.controller.getWorkEnvironments();
    ASSERT_EQ(envs.size(), 2u);
    EXPECT_EQ(envs[1].rateCode, 6);
    EXPECT_EQ(envs[1].description, CString("120 Hz full"));
    // The environments of case 0 at windowing code 0: 30 and 120 Hz, the camera at 120.
    EXPECT_EQ(Rates(c.controller), (std::vector<double>{30.0, 120.0}));
    EXPECT_EQ(c.controller.getFrameRateIndex(), 1);
    // Connected last, after the lists.
    ASSERT_GE(c.events.size(), 1u);
    EXPECT_EQ(c.events.back(), "Connected");
}

TEST_F(QuelmController, MapCaseWithRaisingEnabledIsOffered) {
    SConnection c;
    ASSERT_TRUE(c.Connect(nullptr, Map([](FakeKdwNodeMap& m) {
                              m.Fail("QueryCaseEnabled", EAccess::Value, EFault::Timeout, 2);
                          })()));
    ASSERT_EQ(c.controller.getCases().size(), 2u);
    EXPECT_TRUE(c.controller.getCases()[0].enabled);
    EXPECT_TRUE(c.controller.getCases()[1].enabled);
}

// "CameraCapabilities": missing offers windowing, a raising read none, else its bit 8.
TEST_F(QuelmController, WindowingFromTheCapabilities) {
    struct SRow {
        const char* label;
        std::function<void(FakeKdwNodeMap&)> edit;
        bool canWindow;
    };
    const SRow rows[] = {
        {"missing", [](FakeKdwNodeMap&) {}, true},
        {"raising",
         [](FakeKdwNodeMap& m) {
             m.AddInteger("CameraCapabilities", 8);
             m.Fail("CameraCapabilities", EAccess::Value, EFault::Access);
         },
         false},
        {"bit set", [](FakeKdwNodeMap& m) { m.AddInteger("CameraCapabilities", 8 | 1); }, true},
        {"bit clear", [](FakeKdwNodeMap& m) { m.AddInteger("CameraCapabilities", 255 & ~8); }, false},
        {"of another kind", [](FakeKdwNodeMap& m) { m.AddString("CameraCapabilities", "0"); }, true},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.label);
        SConnection c;
        ASSERT_TRUE(c.Connect(nullptr, Map(row.edit)()));
        EXPECT_EQ(c.controller.getCanWindow(), row.canWindow);
        // The window list of the active case's environments, or the full frame alone.
        ASSERT_EQ(c.controller.getWindowSizes().size(), 1u);
        EXPECT_EQ(c.controller.getWindowSizes()[0].height, 768);
    }
}

TEST_F(QuelmController, MapWithoutEnvironmentFeaturesOffersTheDefaults) {
    SConnection c;
    ASSERT_TRUE(c.Connect(nullptr, Map([](FakeKdwNodeMap& m) { m.Remove("QueryWEDescription"); })()));
    EXPECT_TRUE(c.controller.getWorkEnvironments().empty());
    EXPECT_TRUE(c.controller.getCanWindow());
    std::vector<int> heights;
    for (const IController::SWindowSize& s : c.controller.getWindowSizes())
        heights.push_back(s.height);
    EXPECT_EQ(heights, (std::vector<int>{768, 384, 192}));
    EXPECT_EQ(Rates(c.controller), (std::vector<double>{120.0, 60.0, 30.0}));
    EXPECT_EQ(c.controller.getFrameRateIndex(), 0);
}

// The active case read over the tree: the number behind ".calib.ccase."; anything else fails.
TEST_F(QuelmController, ActiveCaseOverTheTree) {
    struct SRow {
        const char* path; // null: unreadable
        bool read;
        int number;
    };
    for (const SRow& row : {SRow{".calib.ccase.5", true, 5}, SRow{".calib.ccase.12x", true, 12},
                            SRow{".calib.ccase.", false, -1}, SRow{".calib.ccase.x", false, -1},
                            SRow{".calib", false, -1}, SRow{"", false, -1}, SRow{nullptr, false, -1}}) {
        SCOPED_TRACE(row.path ? row.path : "unreadable");
        SConnection c;
        const CCameraTree tree = QuelmTree([&](CCameraTree& t) {
            if (row.path)
                t.Text(".image.ccase.ccase", row.path);
            else
                t.Unreadable(".image.ccase.ccase");
        });
        ASSERT_TRUE(c.Connect(&tree));
        int number = -1;
        EXPECT_EQ(c.controller.GetActiveCase(number), row.read);
        EXPECT_EQ(number, row.number);
    }
}

TEST_F(QuelmController, ChannelHelpersWithoutAConnection) {
    CQuelmController controller;
    int number = 42;
    EXPECT_TRUE(controller.GetActiveCase(number));
    EXPECT_EQ(number, 42);
    int code = 0;
    EXPECT_FALSE(controller.GetIRWindowing(code));
    EXPECT_FALSE(controller.GetIRFrameRate(code));
    EXPECT_FALSE(controller.GetLongResource(".image.framegrab.ir.geom.width", code));
    double value = 0;
    EXPECT_FALSE(controller.GetDoubleResource(".image.flow.lens.focLen", value));
    EXPECT_FALSE(controller.connected());
}

TEST_F(QuelmController, ResourceHelpersOverTheTree) {
    SConnection c;
    const CCameraTree tree = QuelmTree();
    ASSERT_TRUE(c.Connect(&tree));
    int width = 0;
    EXPECT_TRUE(c.controller.GetLongResource(".image.framegrab.ir.geom.width", width));
    EXPECT_EQ(width, 640);
    double focal = 0;
    EXPECT_TRUE(c.controller.GetDoubleResource(".image.flow.lens.focLen", focal));
    EXPECT_EQ(focal, 18.0);
    EXPECT_FALSE(c.controller.GetLongResource(".no.such.node", width));
    EXPECT_EQ(width, 640);
}

TEST_F(QuelmController, DisconnectForgetsTheConnection) {
    for (const bool overTree : {true, false}) {
        SCOPED_TRACE(overTree ? "tree" : "map");
        SConnection c;
        const CCameraTree tree = QuelmTree();
        ASSERT_TRUE(overTree ? c.Connect(&tree) : c.Connect(nullptr, QuelmMap()));
        ASSERT_FALSE(c.controller.getCases().empty());
        c.events.clear();
        c.controller.Disconnect();
        EXPECT_FALSE(c.controller.connected());
        EXPECT_TRUE(c.controller.getCases().empty());
        EXPECT_TRUE(c.controller.getWorkEnvironments().empty());
        EXPECT_FALSE(c.controller.usesResTree());
        EXPECT_FALSE(c.controller.usesGenICam());
        EXPECT_EQ(c.events, std::vector<std::string>{"Connected"});
        EXPECT_EQ(CChannelDevice::live.load(), 0);
    }
}

// A second Connect starts afresh: a tree camera after a GenICam one keeps no map or environments.
TEST_F(QuelmController, ReconnectingKeepsNothingOfTheLastConnection) {
    SConnection c;
    ASSERT_TRUE(c.Connect(nullptr, Map([](FakeKdwNodeMap& m) {
                              m.PokeInteger("CurrentCase", 1);
                              m.PokeInteger("IRWindowing", 2);
                          })()));
    ASSERT_EQ(c.controller.getWorkEnvironments().size(), 2u);
    ASSERT_EQ(c.controller.getActiveCase(), 1);
    const CCameraTree tree = QuelmTree();
    ASSERT_TRUE(c.Connect(&tree));
    EXPECT_EQ(c.controller.getActiveCase(), 0);
    EXPECT_EQ(c.controller.getIRWindowing(), 0);
    EXPECT_EQ(c.controller.getIRFrameRate(), 0);
    EXPECT_TRUE(c.controller.usesResTree());
    EXPECT_FALSE(c.controller.usesGenICam());
    EXPECT_TRUE(c.controller.getWorkEnvironments().empty());
    EXPECT_EQ(CChannelDevice::live.load(), 1);
}

// ---- end to end ----

// The emulated camera through the loaded plug-in: its interface, the camera type "Quelm" and the
// controller the description names, connected over the emulator's own feature map.
TEST_F(QuelmController, EmulatorFoundAndConnectedEndToEnd) {
    CCameraFinder::setEnableEmulators(true);
    tyx::TSharedPtr<IInterface> emulator = interfaces()->getByName("CorvathEmu");
    ASSERT_TRUE(emulator);
    tyx::TArray<SDeviceInfo> devices;
    tyx::CEvent cancel(false, true);
    ASSERT_TRUE(emulator->FindDevices(devices, cancel));
    ASSERT_EQ(devices.size(), 1u);
    SCameraInfo info;
    SDeviceInfo dev = devices[0];
    ASSERT_TRUE(cameras()->getByName("Quelm")->Find(info, dev));
    EXPECT_EQ(info.model, CString("VURK Quelm"));
    EXPECT_EQ(info.serial, CString("Emulator"));
    EXPECT_EQ(info.controller, CString("Quelm"));
    EXPECT_EQ(info.filter, CString("Quelm"));

    // The events outlive the controller, whose destruction raises "Connected" once more.
    std::vector<std::string> events;
    tyx::TSharedPtr<IDevice> device = emulator->CreateDevice();
    ASSERT_TRUE(device->Open(info.comm, 1));
    tyx::TSharedPtr<IController> controller = controllerFactory()->Create(info.controller);
    ASSERT_TRUE(controller);
    auto* quelm = dynamic_cast<ICorvathController*>(controller.get());
    ASSERT_NE(quelm, nullptr);
    controller->ValueChanged +=
        tyx::delegate<void(CString)>::FromLamda([&events](CString name) { events.push_back(name.c_str()); });
    ASSERT_TRUE(controller->Connect(device, info));
    EXPECT_TRUE(controller->connected());
    EXPECT_EQ(controller->uniqueIdentity(), CString("VURK Quelm Emulator"));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "Connected");
    controller->Disconnect();
    EXPECT_FALSE(controller->connected());
}

// The same emulator device with the white-box controller: the one case, the one working
// environment and the codes read through the emulator's port.
TEST_F(QuelmController, EmulatorCasesAndEnvironment) {
    tyx::TSharedPtr<IDevice> device = OpenEmulatorDevice();
    ASSERT_TRUE(device);
    SConnection c;
    ASSERT_TRUE(c.Connect(device));
    EXPECT_EQ(c.controller.uniqueIdentity(), CString("VURK Quelm Emulator"));
    EXPECT_TRUE(c.controller.usesGenICam());
    ASSERT_EQ(c.controller.getCases().size(), 1u);
    EXPECT_EQ(c.controller.getCases()[0].description, CString("5C - 500C"));
    EXPECT_EQ(c.controller.getCases()[0].lens, CString("KRB21"));
    EXPECT_FLOAT_EQ(static_cast<float>(c.controller.getCases()[0].minTemp), 278.0f);
    ASSERT_EQ(c.controller.getWorkEnvironments().size(), 1u);
    const CQuelmController::SWorkEnv& env = c.controller.getWorkEnvironments()[0];
    EXPECT_EQ(env.caseNumber, 0);
    EXPECT_EQ(env.rateCode, 1);
    EXPECT_EQ(env.windowingCode, 0);
    // "IRFrameRate" starts at 0, outside its entries: read as its integer all the same.
    EXPECT_EQ(c.controller.getIRFrameRate(), 0);
    EXPECT_EQ(Rates(c.controller), (std::vector<double>{30.0}));
    EXPECT_TRUE(c.controller.getCanWindow());
}

} // namespace
