// The Tessil controller against camera trees served over loopback TCP (or a database file for
// the USB transport): connection and its model table, refusals with their log lines, events,
// calibration cases and the gas-imaging user tables, switching the active case, and the camera
// operations as seen in the server's write log.
#include "CalibrationCases.h"
#include "ControllerRig.h"
#include "CorvathPixelTypes.h"
#include "CorvathRates.h"
#include "CorvathScenario.h"
#include "ModelCatalogue.h"
#include "TessilController.h"

#include "tyx/Log.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/gic/GenICamAdapter.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/Filter.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {
// The other sources of this program, compiled in one batch with this one, use some of the same
// names.
namespace tessil {

using namespace tyx::cam;
using namespace tyx::cam::test;
using tyx::CString;
using tyx::res::test::SWrite;
namespace cat = tyx::cam::catalogue;

// The one identity both kinds of test camera use: the rig's constant is taken over here, and the
// tests that fill an SCameraInfo by hand assign it too. Line() builds the expected log prefix from
// it, so a rig with another identity would make the log expectations fail although the controller
// is right.
constexpr const char* kIdentity = kControllerRigIdentity;

// Joins texts by appending (GCC's bounds warnings misread "literal" + std::string).
template <class... T> std::string Cat(const T&... parts) {
    // The fold runs left to right, so the parts land in argument order. Each part must convert to
    // std::string_view: a number has to go through std::to_string first and a CString through
    // c_str(), as the callers do. Cat("a", "=", "1") gives "a=1".
    std::string text;
    (text.append(std::string_view(parts)), ...);
    return text;
}

// The verbose log lines written while it lives.
class CLogCapture {
public:
    // The old verbose setting is read before it is switched on, so that the destructor can put it
    // back. The listener holds this object's address, so a capture must stay where it was made
    // until it is destroyed. Tests declare it before the camera, which lets it see the lines of
    // the camera's whole life.
    CLogCapture() {
        m_verbose = tyx::logger().verbose();
        tyx::logger().setVerbose(true);
        m_id = tyx::logger().AddListener([this](const CString& line) { m_lines.push_back(line.c_str()); });
    }
    // The listener goes first, because it writes into m_lines, which dies right after this body.
    // The logger outlives the capture, so the verbose setting is restored for the next test.
    ~CLogCapture() {
        tyx::logger().RemoveListener(m_id);
        tyx::logger().setVerbose(m_verbose);
    }
    // Compares whole lines, not parts of them. A line with another prefix or one more character at
    // the end does not count as found, which is why expected lines are built with Line().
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
using SCamera = TControllerRig<CTessilController>;

// Builds a controller log line in full. Line("Connect", "Skipping automation camera.") gives
// "CTessilController::Connect(", then kIdentity, then "): Skipping automation camera."
std::string Line(const char* operation, const char* text) {
    std::string line = "CTessilController::";
    line += operation;
    line += "(";
    line += kIdentity;
    line += "): ";
    line += text;
    return line;
}

// The camera registry's automation switch and the fake transports are reached through static calls
// and so outlive a single test. The fixture puts them into a known state before a test and
// switches automation cameras off again afterwards, so a test that enabled them leaves nothing
// behind for the next one.
class TessilController : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The tests that need no camera use plain TEST
    // with suite names of their own and so do without this scenario.
    static void SetUpTestSuite() { ASSERT_TRUE(UseCorvathScenario(true)); }
    void SetUp() override {
        CFakeTransports::Reset();
        cameras()->setEnableAutomationCameras(false);
    }
    void TearDown() override { cameras()->setEnableAutomationCameras(false); }
};

// Replaces the product name and leaves the rest of the default tree as it is, including the serial
// number 10001 that shows up in the identities expected below.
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
    // Row 7 appears twice because its result depends on the ".gcam" node: without it the camera is
    // class 1 with the text "Tessil", with it class 0 with the text of rows 5 and 6. Row 12 is the
    // single class 3 row and is served from a hollex tree. A row added to the controller's table
    // needs a line here, as the rows are listed by hand.
    const std::vector<SRow> rows = {
        {1, false, 0, cat::kTessil1},   {2, false, 0, cat::kTessil2},   {3, false, 2, cat::kTessil3},
        {4, false, 2, cat::kTessil4},   {5, false, 0, cat::kTessil6},   {6, false, 0, cat::kTessil6},
        {7, false, 1, "Tessil"},        {7, true, 0, cat::kTessil6},    {8, false, 1, cat::kTessil8},
        {9, false, 0, cat::kTessil9},   {10, false, 2, cat::kTessil10}, {11, false, 2, cat::kTessil11},
        {12, false, 3, "Hollex"},       {13, false, 1, cat::kTessil12}, {14, false, 1, cat::kTessil13},
        {15, false, 0, cat::kTessil14}, {16, false, 2, cat::kTessil15},
    };
    for (const SRow& r : rows) {
        // The table rows are counted from 1 and the array from 0, hence the minus one. The pattern
        // is then wrapped in other words, so the row has to be found by a part of the product name
        // and not by the whole of it.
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
        // A name that matches no row is kept as the model text. Requiring the two to differ proves
        // that the text came from the table and not from that fallback.
        EXPECT_STRNE(cam.controller.getModelText().c_str(), name.c_str());
        // The identity is the model text, one blank and the serial number, so it changes with the
        // table's text while getProductName() below still gives the camera's own name.
        EXPECT_EQ(std::string(cam.controller.uniqueIdentity().c_str()), std::string(r.model) + " 4711");
        EXPECT_STREQ(cam.controller.getProductName().c_str(), name.c_str());
        EXPECT_STREQ(cam.controller.getSerialNumber().c_str(), "4711");
        EXPECT_STREQ(cam.controller.getArticleNumber().c_str(), "T0A1042");
        EXPECT_TRUE(cam.controller.connected());
        EXPECT_TRUE(cam.controller.IsRTP());
        EXPECT_FALSE(cam.controller.IsUVC());
    }
}

// A device of the test's own over a database tree, reporting the transport it is told: device
// properties the test adds (their writes kept as "path=value"), the video formats it lists and
// the frame size the controller sets on it.
class CTreeDevice : public IDevice {
public:
    // The transport is nothing but a reported name. The same database tree is treated as an RTSP,
    // USB or GigE Vision camera depending on the text passed here, with no network behind it. The
    // file must have been written before, since the tree is opened at once.
    CTreeDevice(const std::string& file, const char* transport) {
        interfaceName = transport;
        secondInterfaceName = transport;
        resOpenDB(&m_tree, file.c_str());
    }
    ~CTreeDevice() override { Close(); }
    bool Open(const SDeviceInfo&, std::uint32_t) override { return m_tree != nullptr; }
    bool videoOpen() override { return false; }
    bool commOpen() override { return m_tree != nullptr; }
    // Clearing the pointer makes a second call harmless, which is needed because the destructor
    // closes again after anyone else has closed. From then on GetResTree() gives null and
    // commOpen() answers false.
    void Close() override {
        if (m_tree)
            resDestroy(m_tree);
        m_tree = nullptr;
    }
    resSResTree* GetResTree() override { return m_tree; }

    // A readable and writable property.
    void AddValue(const char* path, tyx::CVariant initial) {
        // The type of the initial value becomes the property's declared type, so "/Packing" is
        // added as an unsigned char and "/FrameRate" as a double. Properties that the controller
        // should find while connecting have to be added before Connect.
        values[path] = initial;
        // Reads come straight from the values map. A test can therefore change values[path]
        // directly to play a camera whose state changed, without an entry appearing in writes.
        auto getter = CProperties::FGetter::FromLamda([this](CString p, tyx::CVariant& value) {
            value = values[p.c_str()];
            return true;
        });
        // The write is noted as text before the new value is stored, and later reads return that
        // value. The texts come from CVariant::ToString, so a rate of 50.0 appears as
        // "/FrameRate=50".
        auto setter = CProperties::FSetter::FromLamda([this](CString p, tyx::CVariant value) {
            writes.push_back(Cat(p.c_str(), "=", value.ToString().c_str()));
            values[p.c_str()] = value;
            return true;
        });
        properties.add(path, CProperties::kindValue, CProperties::accessRead | CProperties::accessWrite,
                       initial.getType(), getter, setter);
    }
    // The list is cleared first, so leftovers of the caller do not mix in. An empty format list
    // answers false, which is how the "nothing listed" case of the video test plays a device
    // without formats.
    bool EnumFormats(tyx::TArray<SFormat>& list) override {
        list.clear();
        for (const SFormat& f : formats)
            list.push_back(f);
        return !formats.empty();
    }
    // Accepts whatever it is told and keeps the last call, dropping the tap geometry. Tests read
    // frameSize to see which format the controller settled on.
    bool SetFrameSize(std::uint16_t w, std::uint16_t h, tyx::SGuid type, ETapGeometry) override {
        frameSize = SFormat(w, h, type);
        return true;
    }

    std::map<std::string, tyx::CVariant> values;
    std::vector<std::string> writes;
    std::vector<SFormat> formats;
    SFormat frameSize;

private:
    resSResTree* m_tree = nullptr;
};

// A USB device over a database tree with the property that gas-imaging cameras are given, which
// no transport has: what is written to it is kept with whether the controller had read the
// serial number and the cases at that moment.
class CGasImagingDevice : public CTreeDevice {
public:
    // The setter keeps a reference to the controller and asks it questions during the write, so
    // the controller has to exist before this device and still be alive when the property is
    // written.
    CGasImagingDevice(const std::string& file, const CTessilController& controller)
        : CTreeDevice(file, kFakeUsb) {
        // The property is registered for writing, and its getter answers false in any case. A
        // controller that tried to read it back would get no value.
        auto getter = CProperties::FGetter::FromLamda([](CString, tyx::CVariant&) { return false; });
        auto setter = CProperties::FSetter::FromLamda([this, &controller](CString path, tyx::CVariant value) {
            writes.push_back(Cat(path.c_str(), "=", value.ToString().c_str()));
            // Evaluated at the moment of the write, because after Connect the serial number and
            // the cases are both filled and the order could no longer be seen. The flag starts
            // false, so it turns true only if the write happened and came before both reads.
            beforeSerialAndCases = controller.getSerialNumber().IsEmpty() && controller.getCases().empty();
            return true;
        });
        properties.add(kGasImagingDeviceProperty, CProperties::kindValue, CProperties::accessWrite,
                       tyx::CVariant::typeBool, getter, setter);
    }

    bool beforeSerialAndCases = false;
};

TEST_F(TessilController, GasImagingCamerasSetTheirDevicePropertyBeforeSerialAndCases) {
    tyx::test::CTempDir folder("tessil-gas");
    const std::string file = folder.file("camera.db");
    ASSERT_EQ(CCameraTree::ForKind(ECameraKind::hollex).Write(file), 0);
    // Made before the device, whose setter refers to it. The same controller is reused for the
    // second device after Disconnect, so nothing learned from the gas-imaging camera may leak into
    // the next connection.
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
    // This device does offer the property, so the empty write list shows that the controller chose
    // not to write for this model, and not that there was nothing to write to.
    tyx::TSharedPtr<CGasImagingDevice> other(new CGasImagingDevice(folder.file("tessil.db"), controller));
    ASSERT_TRUE(controller.Connect(other, info));
    EXPECT_TRUE(other->writes.empty());
    controller.Disconnect();
    // Here the device comes from the fake USB transport, which has no such property. The
    // connection must succeed all the same, and no property write may be recorded.
    SCamera usb(ETransport::usb, CCameraTree::ForKind(ECameraKind::hollex));
    EXPECT_TRUE(usb.Connect());
    EXPECT_TRUE(CFakeTransports::propertyWrites().empty());
}

TEST_F(TessilController, NameMatchingNoRowIsKeptAsModelText) {
    // The text matches no row of the table, so it is taken over unchanged, and the identity is
    // built from it in the usual way with the tree's default serial number.
    SCamera cam(ETransport::gige, Tessil("Q9 prototype"));
    ASSERT_TRUE(cam.Connect());
    EXPECT_STREQ(cam.controller.getModelText().c_str(), "Q9 prototype");
    EXPECT_STREQ(cam.controller.uniqueIdentity().c_str(), "Q9 prototype 10001");
    EXPECT_TRUE(cam.controller.IsGEV());
}

TEST_F(TessilController, UnreadableNameKeepsTheFallbackIdentityAndConnects) {
    // Three ways for a read to fail: the node refuses, is absent, or holds another type. All of
    // them must end the same way, with a connected camera whose identity is the fallback text
    // alone, without a serial number behind it.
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
    // "line automation 2" is refused like "AUTOMATION", so the word is found anywhere in the
    // segment and in any letter case. An unreadable segment does not refuse the camera: the fourth
    // row connects although automation cameras are disabled.
    const SCase cases[] = {
        {"AUTOMATION", ENode::text, false, false}, {"line automation 2", ENode::text, false, false},
        {"AUTOMATION", ENode::text, true, true},   {"AUTOMATION", ENode::unreadable, false, true},
        {"scientific", ENode::text, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.segment) + (c.enabled ? " enabled" : ""));
        cameras()->setEnableAutomationCameras(c.enabled);
        CLogCapture log;
        // Text comes first and Make second, so one chain serves all rows: the value is set, then
        // the node is given the kind of the row, which for one of them makes it unreadable.
        SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::tessil)
                                          .Text(".caps.config.segment", c.segment)
                                          .Make(".caps.config.segment", c.node));
        EXPECT_EQ(cam.Connect(), c.connects);
        EXPECT_EQ(cam.controller.connected(), c.connects);
        // Checks both directions at once: the line has to be there when the camera was refused and
        // has to be absent when it connected.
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
    // The trees are given as functions, so a case builds its own tree when its turn comes and no
    // edit of one case can reach another. The lambdas in the table use these two and table0 by
    // reference, so all three must live as long as the table.
    auto tessil = [] { return CCameraTree::ForKind(ECameraKind::tessil); };
    auto hollex = [] { return CCameraTree::ForKind(ECameraKind::hollex); };
    const std::string table0 = ".calib.detector.iTimeScaling.userTable.0";
    // The cases are roughly in the order in which a connection gets that far: tree, automation,
    // RTSP, calibrations, user tables, active calibration. The one without a line moves a user
    // table's lower end to -21.1, more than one kelvin below the lowest case's -20, so no case
    // covers it and the refusal is silent.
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
        // Declared before the camera, so lines written while the camera is being set up are caught
        // as well. For the case without a line the whole capture must be empty, not just free of
        // one text.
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
    // The same missing node refuses an RTSP camera in the table above. Over GigE Vision it must
    // not matter, which shows that the check depends on the transport and not on the model.
    SCamera cam(ETransport::gige, CCameraTree::ForKind(ECameraKind::tessil).Remove(".rtp.frequency"));
    EXPECT_TRUE(cam.Connect());
}

TEST_F(TessilController, ConnectRaisesFrameRatesThenConnectedAndDisconnectConnected) {
    // The order counts: the frame rates are announced before the connection, so a listener that
    // reacts to "Connected" can already ask for them. Disconnect raises the same "Connected"
    // event, and the new state has to be read from connected().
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
    // Disconnect also empties the case list, so a caller must not hold on to the reference that
    // getCases() gave while the camera was connected and expect the old cases in it.
    EXPECT_TRUE(cam.controller.getCases().empty());
}

// ---- calibration cases ----

TEST(TessilCaseHelpers, QueryResultsGiveTheirCaseNumbers) {
    struct SCase {
        const char* result;
        std::vector<int> numbers;
    };
    // Numbers count from behind the first colon, whatever stands before it, even nothing. Several
    // blanks are skipped, and reading ends at the first thing that is not a number: "a:1 b:2"
    // yields 1 and stops at "b". Without a colon there are no cases.
    const SCase cases[] = {
        {"", {}}, {"ccase 0 1", {}}, {"ccase:", {}}, {"ccase: 3  5", {3, 5}}, {"a:1 b:2", {1}}, {":7", {7}},
    };
    for (const SCase& c : cases) {
        const tyx::TArray<int> numbers = corvath::ParseCaseQuery(c.result);
        EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.end()), c.numbers) << c.result;
    }
}

TEST(TessilCaseHelpers, ActiveCasePathsAndNames) {
    // Starts at a value no path yields. After the first success it is 12, and the check behind the
    // loop shows that the failing paths leave the caller's number alone.
    int number = -1;
    EXPECT_TRUE(corvath::ParseActiveCase(".calib.ccase.12", number));
    EXPECT_EQ(number, 12);
    for (const char* bad : {"", ".calib.ccase", ".calib.ccase.", ".calib.ccase.x"})
        EXPECT_FALSE(corvath::ParseActiveCase(bad, number)) << bad;
    EXPECT_EQ(number, 12);
    // Temperatures arrive in kelvin and are shown minus 273.15. The lower end 273.1499 becomes
    // -0.0001, which prints as "-0.00"; with true as the last argument it is turned into 0 first
    // and prints as "0.00". The upper end is 423.15 - 273.15 = 150.
    EXPECT_STREQ(corvath::CaseName("38 mm", "No Filter", 273.1499, 423.15, true).c_str(),
                 "38 mm, No Filter, 0.00 - 150.00");
    EXPECT_STREQ(corvath::CaseName("L", "F", 273.1499, 273.15, false).c_str(), "L, F, -0.00 - 0.00");
    // The limit for this lies between the two values tested: -0.0009 becomes zero, while -0.002
    // counts as a real negative temperature and is kept.
    EXPECT_EQ(CTessilController::DontBeStuipd(-0.0009), 0.0);
    EXPECT_EQ(CTessilController::DontBeStuipd(-0.002), -0.002);
}

TEST(TessilCaseHelpers, KeyLookupTriesKeyThenBaseThenMakesOneUp) {
    // The first entry has a key with a suffix and the base "le38", so it can be found by either.
    // "le12" matches a key regardless of letter case, and "LE38" matches no key but does match
    // that base.
    tyx::TArray<corvath::SLensInfo> list;
    list.push_back({"le38$2", "le38", "38 mm second", "S2", "P2"});
    list.push_back({"LE12", "LE12", "12 mm", "S1", "P1"});
    EXPECT_STREQ(corvath::LookupLens(list, "le12").descr.c_str(), "12 mm");
    EXPECT_STREQ(corvath::LookupLens(list, "LE38").descr.c_str(), "38 mm second");
    // Nothing matches, so an entry is made up: the two leading letters are dropped, "fiXY9" is
    // described as "XY9", and the part number stays empty. An empty key must give an empty
    // description.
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
    // Case 0 runs from -20 to 150 and case 1 from 100 to 650 in the tree. Less 273.15 that gives
    // -293.15 to -123.15 and -173.15 to 376.85, the ranges in the two names.
    EXPECT_STREQ(cases[0].name.c_str(), "38 mm, No Filter, -293.15 - -123.15");
    EXPECT_STREQ(cases[0].lensPartNumber.c_str(), "T197922");
    EXPECT_STREQ(cases[1].name.c_str(), "38 mm, ND 2.0, -173.15 - 376.85");
    EXPECT_STREQ(cases[1].filterSerialNumber.c_str(), "54002");
    EXPECT_EQ(cases[1].number, 1);
    tyx::TArray<IController::SFactoryCalibration> list;
    ASSERT_TRUE(cam.controller.GetFactoryCalibrations(list));
    ASSERT_EQ(list.size(), 2u);
    // The list given to callers has the same shift applied and holds floats, so the expected value
    // is narrowed to float too before it is compared.
    EXPECT_FLOAT_EQ(list[1].minTemp, static_cast<float>(100 - 273.15));
    EXPECT_STREQ(list[1].filter.c_str(), "ND 2.0");
    EXPECT_TRUE(list[1].lensFilter.IsEmpty());
    // The query went out in its order with the mounted lens.
    std::vector<std::string> query;
    // The write log is not cleared after Connect, so this compares everything written during the
    // connection. The four query fields must be the sole writes, and a new write while connecting
    // will show up here.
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
    // All four edits still connect. A result without a colon means no cases. The lens "le12" is
    // listed without a description, so the name falls back to "12" from its key. With the lens
    // list removed "le38" becomes "38", while the filter is still called "ND 2.0", as it does not
    // depend on that list.
    const std::vector<SCase> cases = {
        {"result without a colon",
         [](CCameraTree& t) { t.Text(".image.ccase.query.result", "0 1"); },
         {},
         {}},
        {"blanks around the numbers",
         [](CCameraTree& t) {
             // Two blanks between the numbers, and numbers that differ from their list positions.
             // The cases 3 and 5 have to be given their values below, since a case value that
             // cannot be read would refuse the connection.
             t.Text(".image.ccase.query.result", "ccase: 3  5");
             for (int n : {3, 5}) {
                 const std::string base = Cat(".calib.ccase.", std::to_string(n));
                 t.Double(Cat(base, ".TMin"), 273.1499)
                     .Double(Cat(base, ".TMax"), 373.15)
                     .Bool(Cat(base, ".enabled"), true);
                 // Case 3 has an ID without a lens or filter part and so gets "Default Lens" and
                 // "No Filter". Case 5 has a known lens and the filter key "fiXY9", which ends up
                 // as "XY9".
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
    // The index is a position among the enabled cases. With cases 0, 1 and 2 enabled, number 2 is
    // at position 2; with case 1 disabled it moves up to position 1. Number 7 is in no position:
    // the call answers false and still hands back the number 7 as the index.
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
        // Starts at a value that neither a position nor a case number takes, so an index the
        // controller did not set would be noticed.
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
    // The cases cover -20 to 150 and 100 to 650, and a table may exceed its case by up to one
    // kelvin at either end. -20.9 and 150.9 still fit case 0. -21.1 fits none, and 651.5 lies
    // beyond 651, so both refuse the connection.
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
        // Lens and filter in the name come from the covering case, the range from the table
        // itself: -10 - 273.15 = -283.15 and 100 - 273.15 = -173.15. The number is the table's
        // position, not the number of the case that covers it.
        EXPECT_STREQ(tables[0].name.c_str(), c.name);
        EXPECT_EQ(tables[0].number, 0);
        EXPECT_EQ(tables[1].number, 1); // 120 to 600 lies in case 1 only
        EXPECT_EQ(tables[1].minTemp, 120);
        // The active case comes from ".image.services.TMax.arrayIndex", set to 1 above, so for
        // this kind of camera the active case and the active index are the same number.
        EXPECT_EQ(cam.controller.getActiveCase(), 1);
        int index = -1;
        EXPECT_TRUE(cam.controller.GetActiveFactoryCalibration(0, index));
        EXPECT_EQ(index, 1);
    }
}

TEST_F(TessilController, NoUserTablesLeaveNoCases) {
    // A table with a missing part refuses the connection, but having no tables at all does not.
    // The camera then has an empty case list.
    SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::hollex).Remove(".calib.detector"));
    ASSERT_TRUE(cam.Connect());
    EXPECT_TRUE(cam.controller.getCases().empty());
}

// ---- switching the active case ----

std::vector<std::string> Writes(SCamera& cam) {
    // Gives the log as "path=value" texts in the order written, and on the way requires that a
    // write asked for a notification. The check applies wherever a test compares its writes
    // through this function, including those that expect none.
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
    // The range and index of the user table are written between freeze and live. Both groups end
    // with their own commit, and the table's comes before the one of the range service. The values
    // 120 and 600 are those of table 1.
    const std::vector<std::string> expected = {
        ".image.state.freeze.set=true",      ".image.services.TMax.TMin=120",
        ".image.services.TMax.TMax=600",     ".image.services.TMax.arrayIndex=1",
        ".image.services.TMax.commit=true",  ".image.services.range.caseIndex=1",
        ".image.services.range.commit=true", ".image.state.live.set=true",
    };
    EXPECT_EQ(Writes(cam), expected);
    // The device's "/Paused" property is a log of its own, so its two writes do not appear among
    // the tree writes above. There have to be exactly two, or the stream would be left paused or
    // be paused twice.
    const std::vector<SFakePropertyWrite> paused = CFakeTransports::propertyWrites();
    ASSERT_EQ(paused.size(), 2u);
    EXPECT_EQ(Cat(paused[0].path, "=", paused[0].value), "/Paused=true");
    EXPECT_EQ(Cat(paused[1].path, "=", paused[1].value), "/Paused=false");
    // Listeners hear that the reduce objects changed before they hear that the preset's
    // calibration changed.
    EXPECT_EQ(cam.events, (std::vector<std::string>{"ReduceObjects(true)", "PS0.ActiveFactoryCalibration"}));
    EXPECT_EQ(cam.controller.getActiveCase(), 1);
    // A position beyond the tables does nothing.
    cam.ClearLogs();
    EXPECT_FALSE(cam.controller.SetActiveFactoryCalibration(0, 2, true));
    // setActiveCase has no return value, so the empty logs below are what shows that the number 2
    // was ignored.
    cam.controller.setActiveCase(2);
    EXPECT_TRUE(Writes(cam).empty());
    EXPECT_TRUE(cam.events.empty());
}

TEST_F(TessilController, CaseSwitchGoesByCaseNumber) {
    // The camera lists cases 3 and 5, so position and number differ everywhere in this test:
    // position 0 is case 3 and position 1 is case 5.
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
    // Position 1 goes in and case number 5 is written to the camera. Compared with the gas-imaging
    // camera there is no freeze, no user table and no pause of the stream, just the range service
    // with its commit.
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
    // setActiveCase takes a case number and SetActiveFactoryCalibration a list position. The
    // number 1 belongs to no case here although position 1 exists, so case 5 stays active.
    cam.controller.setActiveCase(1);
    EXPECT_TRUE(Writes(cam).empty());
    EXPECT_EQ(cam.controller.getActiveCase(), 5);
    EXPECT_FALSE(cam.controller.SetActiveFactoryCalibration(0, 2, false));
    EXPECT_FALSE(cam.controller.SetActiveFactoryCalibration(0, -1, false));
}

// ---- camera operations ----

struct SOperation {
    // One step of RunOperations: what to call, what it must answer and the complete ordered list
    // of its writes. An empty list is a statement as well, that the operation must not touch the
    // camera.
    const char* name;
    std::function<bool(CTessilController&)> call;
    bool answer;
    std::vector<std::string> writes;
};

void RunOperations(ECameraKind kind, const std::string& name, const std::vector<SOperation>& operations,
                   const std::function<void(CCameraTree&)>& edit = {}) {
    // One camera serves the whole list, so a later operation sees what an earlier one wrote, and
    // the read steps rely on that. An empty name keeps the kind's own product name. The edit comes
    // last, so it can override anything set before it.
    CCameraTree tree = CCameraTree::ForKind(kind);
    if (!name.empty())
        tree.Text(".version.product.name", name);
    if (edit)
        edit(tree);
    SCamera cam(ETransport::rtsp, tree);
    ASSERT_TRUE(cam.Connect());
    for (const SOperation& op : operations) {
        SCOPED_TRACE(op.name);
        // Clears the writes of the connection and of the previous step, so the comparison below
        // covers this one operation. Changed camera values are not reset by it.
        cam.ClearLogs();
        EXPECT_EQ(op.call(cam.controller), op.answer);
        EXPECT_EQ(Writes(cam), op.writes);
    }
}

TEST_F(TessilController, FocusByClass) {
    using C = CTessilController;
    // Near and far drive at a speed of 50 and plus and minus at 20, with the sign giving the
    // direction; stop is a speed of 0. The list is shared, as classes 0, 1 and 3 have to behave
    // the same.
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
    // Class 2 goes to an end position instead of running at a speed: near writes the upper end,
    // 1000, and far writes 0. Plus still uses the speed node, so just near and far differ by
    // class.
    RunOperations(ECameraKind::tessil, cat::kTessil3,
                  {{"near", &C::FocusNear, true, {".system.focus.position=1000"}},
                   {"far", &C::FocusFar, true, {".system.focus.position=0"}},
                   {"plus", &C::FocusPlus, true, {".system.focus.speed=20"}}}); // class 2
    // The upper end is read from the motor's maxPos node. If that fails, near answers false and
    // writes nothing, while far needs no such read, its end being 0.
    RunOperations(ECameraKind::tessil, cat::kTessil3,
                  {{"near, end unreadable", &C::FocusNear, false, {}},
                   {"far, end readable", &C::FocusFar, true, {".system.focus.position=0"}}},
                  [](CCameraTree& t) { t.Unreadable(".system.focus.motor.maxPos"); });
    // A refused write still appears in the server's log, so the expected list holds it although
    // the answer is false. The log shows attempts, not successes.
    RunOperations(ECameraKind::tessil, "",
                  {{"speed refused", &C::FocusPlus, false, {".system.focus.speed=20"}}},
                  [](CCameraTree& t) { t.ReadOnly(".system.focus.speed"); });
}

TEST_F(TessilController, CorrectionNoiseAndGraphics) {
    using C = CTessilController;
    // The order of the rows matters: the two read rows check the values that the rows before them
    // have written. UpdateCorrection(false) is refused before anything is written.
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
                           // Starts as true while the row before has written false, so the step
                           // passes only if the value was really read from the camera.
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
                           // High was set in the step before, but what went to the camera is a
                           // plain true. Read back it can be no more than "on", so the level does
                           // not survive the round trip.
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
                           // Class 0 accepts SetShowGraphics and writes it, yet reports that
                           // showing graphics is not supported. Both getters succeed, and
                           // GetShowGraphics gives false even though the step before has written
                           // hideGraphics=false.
                           bool supported = true, shown = true;
                           return c.GetShowGraphicsSupported(supported) && !supported &&
                                  c.GetShowGraphics(shown) && !shown;
                       },
                       true,
                       {}},
                  });
    // The shutter has to be set before the commit. When that write is refused the operation stops
    // there, so no commit is sent for a correction that was not prepared.
    RunOperations(ECameraKind::tessil, "",
                  {{"correction, shutter refused: no commit",
                    [](C& c) { return c.UpdateCorrection(true); },
                    false,
                    {".image.services.nuc.shutter=true"}}},
                  [](CCameraTree& t) { t.ReadOnly(".image.services.nuc.shutter"); });
}

TEST_F(TessilController, GasImagingGraphicsOverUsb) {
    // The node says "hide" and the controller's calls say "show", so the value is inverted in both
    // directions: true here must read as not shown, and SetShowGraphics(true) has to make it read
    // as shown.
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
    // Both start at -1, so counts that were left unset cannot add up to the expected zero.
    int inputs = -1, outputs = -1;
    EXPECT_TRUE(cam.controller.GetNumInputs(inputs) && cam.controller.GetNumOutputs(outputs));
    EXPECT_EQ(inputs + outputs, 0);
}

TEST_F(TessilController, DigitalInputsAndOutputs) {
    using C = CTessilController;
    using I = ICorvathController;
    // Makes a step that reads one input and compares. The local starts with an action that no row
    // expects, so a call that answers true without setting it still fails.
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
    // Inputs and outputs count from 0 in the calls and from 1 in the node names: input 0 is
    // diginFunc1 and output 1 is digoutFunc2. Numbers outside 0 and 1 and values past the lists
    // are refused without a write. The reading rows depend on the setting rows above them, so they
    // must stay behind them.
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
                 // The lists are the same for all inputs and outputs: even input 7, which does not
                 // exist, gets its five actions. Five and six entries also explain why the values
                 // 5 and 6 are refused above.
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
    // The key functions are kept as member pointers and return an int, the tree's result code, so
    // 0 means success here, unlike the bool of the other operations.
    struct SKey {
        const char* name;
        int (CTessilController::*call)();
        std::vector<std::string> texts;
    };
    using C = CTessilController;
    // "-P" is a press and "-R" a release, followed by the letter of the direction. The plain arrow
    // calls send both as two separate writes, press first, so a key is not left held down. The
    // remaining keys are a single write.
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
    // Pairs a getter with the value its own node holds. The five values all differ, so two getters
    // that read each other's node would be noticed.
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
    // The integration time belongs to preset 0. Another preset has no error to return and answers
    // 0.0.
    EXPECT_DOUBLE_EQ(cam.controller.GetIntegrationTime(0), 1.5);
    EXPECT_EQ(cam.controller.GetIntegrationTime(1), 0.0);
    double h = 0, v = 0;
    ASSERT_TRUE(cam.controller.CalculateIFOV(h, v));
    // 0.0125 / 18 is about 0.000694; twice its arc tangent is about 0.001389, and times 1e6 that
    // gives roughly 1388.9. The check against 1.39e3 below is a second one with a number worked
    // out by hand, in case this formula and the controller's were changed together.
    const double expected = 2 * std::atan(0.0125 / 18) * 1e6;
    EXPECT_NEAR(h, expected, 1e-9);
    EXPECT_EQ(v, h);
    EXPECT_NEAR(h, 1.39e3, 5);
    // None of the reads since ClearLogs may have written to the camera.
    EXPECT_TRUE(Writes(cam).empty());
    double low = 0, high = 0;
    EXPECT_TRUE(cam.controller.GetBandpass(low, high));
    EXPECT_EQ(low, 8.0);
    EXPECT_EQ(high, 12.0);
}

TEST_F(TessilController, FieldOfViewFailsOnAnyUnreadableValue) {
    // All six nodes are needed for the result. Making one unreadable must not stop the connection,
    // but it must fail the calculation.
    for (const char* node : {".image.flow.lensInt.focLen", ".image.flow.detector.geom.width",
                             ".image.flow.detector.geom.height", ".image.flow.detector.geom.pitch",
                             ".image.framegrab.ir.geom.width", ".image.framegrab.ir.geom.height"}) {
        SCOPED_TRACE(node);
        SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::tessil).Unreadable(node));
        ASSERT_TRUE(cam.Connect());
        // Both start at 5, so the zeros expected below prove that a failing call resets its
        // outputs and does not leave the old numbers standing.
        double h = 5, v = 5;
        EXPECT_FALSE(cam.controller.CalculateIFOV(h, v));
        EXPECT_EQ(h, 0.0);
        EXPECT_EQ(v, 0.0);
    }
    // The gas-imaging camera reads its own lens.
    SCamera gas(ETransport::rtsp,
                CCameraTree::ForKind(ECameraKind::hollex).Unreadable(".image.flow.lensInt.focLen"));
    // The same node that fails the calculation above is unreadable here too, and the calculation
    // still succeeds, so this camera's focal length comes from elsewhere in the tree.
    ASSERT_TRUE(gas.Connect());
    double h = 0, v = 0;
    EXPECT_TRUE(gas.controller.CalculateIFOV(h, v));
}

TEST_F(TessilController, OperationsAfterDisconnectAnswerFalse) {
    SCamera cam(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::tessil));
    ASSERT_TRUE(cam.Connect());
    cam.controller.Disconnect();
    // Cleared after Disconnect, so the query writes made while connecting do not count. The empty
    // log at the end then shows that none of the calls reached the camera.
    cam.ClearLogs();
    double value = 0;
    bool flag = false;
    EXPECT_FALSE(cam.controller.FocusPlus());
    EXPECT_FALSE(cam.controller.UpdateCorrection(true));
    EXPECT_FALSE(cam.controller.GetFPATemperature(value));
    EXPECT_FALSE(cam.controller.GetAutomaticCorrectionUpdateEnabled(flag));
    EXPECT_FALSE(cam.controller.SetInputAction(0, ICorvathController::inputMarkRise));
    // The key functions return a result code, so failure is a value other than 0 and not false.
    EXPECT_NE(cam.controller.ButtonEnter(), 0);
    EXPECT_FALSE(cam.controller.SetActiveFactoryCalibration(0, 0, true));
    EXPECT_FALSE(cam.controller.ReloadCalibrations());
    double h = 0, v = 0;
    EXPECT_FALSE(cam.controller.CalculateIFOV(h, v));
    EXPECT_TRUE(Writes(cam).empty());
}

// ---- frame rates, windows and video formats ----

// The product name of a row of the controller's table (1-based).
std::string RowName(int row) {
    return Cat("VURK ", cat::kTessilControllerModels[row - 1].pattern, " camera");
}
// One example row for classes 0, 1 and 2, as the model test above confirms them. If rows are
// inserted or moved in the controller's table these numbers have to follow. Class 3 has no
// constant because its tests use the hollex tree.
constexpr int kClass0Row = 1;
constexpr int kClass1Row = 7;
constexpr int kClass2Row = 3;

// The field text counts only while windowing is on: "2" stands for 640 x 240 (480 / 2) and "4" for
// 640 x 120 (480 / 4). With windowing off the camera is at the full 640 x 480 whatever the text
// says.
CCameraTree Windowed(int row, bool on, const char* fields) {
    return Tessil(RowName(row))
        .Bool(".image.flow.detector.windowing", on)
        .Text(".image.flow.detector.windowingFields", fields);
}

// A camera over a device of the test's own (CTreeDevice) with the transport's name.
struct STreeCamera {
    // The tree must be in the file before the device is made, since the device opens it in its
    // constructor. A failed write is remembered in written, so that Connect can answer false
    // instead of going on with a bad file.
    STreeCamera(const CCameraTree& tree, const char* transport) : folder("tessil-device") {
        const std::string file = folder.file("camera.db");
        written = tree.Write(file) == 0;
        device = tyx::TSharedPtr<CTreeDevice>(new CTreeDevice(file, transport));
        // The three handlers put their texts into one list, so the order between different events
        // can be compared. They hold this object's address, so the camera must not be copied or
        // moved once it is made.
        controller.ValueChanged +=
            tyx::delegate<void(CString)>::FromLamda([this](CString name) { events.push_back(name.c_str()); });
        controller.FrameSizeChanged +=
            tyx::delegate<void()>::FromLamda([this] { events.push_back("FrameSize"); });
        controller.ReduceObjectsChanged += tyx::delegate<void(bool)>::FromLamda([this](bool changed) {
            // Appended: GCC 12 at -O3 reports a false out-of-bounds copy (-Warray-bounds) for
            // a choice between two literals pushed whole.
            std::string text = "ReduceObjects(";
            text += changed ? "true)" : "false)";
            events.push_back(std::move(text));
        });
    }
    bool Connect() {
        SCameraInfo info;
        info.identity = kIdentity;
        return written && controller.Connect(device, info);
    }
    // The folder is the first member and so the last to be destroyed: the device still has a
    // database open in it and has to be gone before the folder is.
    tyx::test::CTempDir folder;
    bool written = false;
    tyx::TSharedPtr<CTreeDevice> device;
    std::vector<std::string> events;
    CTessilController controller; // last: disconnects before the device goes
};

// The rates of preset 0 as a plain vector for EXPECT_EQ. A failing call is reported without ending
// the test, and the comparison then works with whatever was filled in.
std::vector<double> Rates(CTessilController& controller) {
    tyx::TArray<double> rates;
    EXPECT_TRUE(controller.GetFrameRates(0, rates));
    return std::vector<double>(rates.begin(), rates.end());
}

TEST(TessilRates, EnumerationTextsAndTheirEdges) {
    struct SToText {
        double rate;
        bool vga;
        const char* text;
    };
    // The text belongs to the fastest listed rate that is not above the one asked for: 59.99 gives
    // 30 and 8.99 gives 7. Rates below the list get its slowest entry, so 0 gives 4 Hz and -1
    // gives 3 Hz, and rates above it get the fastest, so 100 gives 50 in the second table.
    const SToText toText[] = {
        {60, false, "Rate60Hz"},  {59.99, false, "Rate30Hz"}, {9, false, "Rate9Hz"},
        {8.99, false, "Rate7Hz"}, {6.9, false, "Rate4Hz"},    {0, false, "Rate4Hz"},
        {100, true, "Rate50Hz"},  {12.5, true, "Rate12Hz"},   {6.25, true, "Rate6Hz"},
        {6.2, true, "Rate3Hz"},   {-1, true, "Rate3Hz"},
    };
    for (const SToText& c : toText) {
        EXPECT_STREQ(corvath::RateToEnumValue(c.rate, c.vga).c_str(), c.text) << c.rate << " " << c.vga;
        // The function with the flag and the one for a single table are both public, so they are
        // checked against the same text and cannot drift apart.
        const CString direct =
            c.vga ? corvath::RateToEnumValueVga(c.rate) : corvath::RateToEnumValueQvga(c.rate);
        EXPECT_STREQ(direct.c_str(), c.text);
    }
    struct SToRate {
        const char* text;
        bool vga;
        double rate;
    };
    // Letter case is ignored here. The texts drop the fraction, so "Rate12Hz" means 12.5,
    // "Rate6Hz" 6.25 and "Rate3Hz" 3.125. A text the table lacks gives the table's slowest rate:
    // "Rate50Hz" in the first gives 4, and "Rate60Hz" in the second 3.125.
    const SToRate toRate[] = {
        {"Rate60Hz", false, 60},  {"rate30hz", false, 30},
        {"RATE7HZ", false, 7},    {"Rate50Hz", false, 4},
        {"", false, 4},           {"Rate12Hz", true, 12.5},
        {"rate6hz", true, 6.25},  {"Rate60Hz", true, 3.125},
        {"Rate3Hz", true, 3.125},
    };
    for (const SToRate& c : toRate) {
        EXPECT_DOUBLE_EQ(corvath::EnumValueToRate(c.text, c.vga), c.rate) << c.text << " " << c.vga;
        const double direct =
            c.vga ? corvath::EnumValueToRateVga(c.text) : corvath::EnumValueToRateQvga(c.text);
        EXPECT_DOUBLE_EQ(direct, c.rate);
    }
}

// One table over class, transport and the window the camera was left in: the rate list, the
// windows and the current one, the image and frame sizes.
TEST_F(TessilController, RatesAndWindowsByClassTransportAndWindow) {
    struct SCase {
        const char* name;
        CCameraTree tree;
        ETransport transport;
        std::vector<double> rates;
        int windows;
        int index;
        // The frame is higher than the image by lines that depend on the transport: 4 over RTSP
        // and USB, while over GigE Vision it is 6 for the 320-wide camera (246) and 3 for the
        // 640-wide one (243).
        std::uint16_t width, height, frameHeight;
        bool canWindow;
    };
    // Two lists that do not depend on a window: the fast one for class 0, the slow one for class 1
    // and for class 3 over RTSP. The other lists are written out in their rows.
    const std::vector<double> fast = {60, 30, 15, 9, 7, 4};
    const std::vector<double> slow = {10, 5, 2.5, 1, 0.5, 0.1};
    // For class 2 the rates double whenever the window's height halves: 50 at 480 lines, 100 at
    // 240 and 200 at 120. Over USB windowing is not offered, so a camera left at 240 lines reports
    // the full window and a shorter list that starts at 25.
    const SCase cases[] = {
        {"class 0 over RTSP", Tessil(RowName(kClass0Row)), ETransport::rtsp, fast, 1, 0, 320, 240, 244,
         false},
        {"class 0 over USB", Tessil(RowName(kClass0Row)), ETransport::usb, fast, 1, 0, 320, 240, 244, false},
        {"class 0 over GigE Vision", Tessil(RowName(kClass0Row)), ETransport::gige, fast, 1, 0, 320, 240, 246,
         false},
        {"class 1 over RTSP", Tessil(RowName(kClass1Row)), ETransport::rtsp, slow, 1, 0, 320, 240, 244,
         false},
        {"class 2 full window",
         Windowed(kClass2Row, false, "2"),
         ETransport::rtsp,
         {50, 25, 12.5, 6.25, 3.125},
         3,
         0,
         640,
         480,
         484,
         true},
        {"class 2 at 640 x 240",
         Windowed(kClass2Row, true, "2"),
         ETransport::rtsp,
         {100, 50, 25, 12.5, 6.25},
         3,
         1,
         640,
         240,
         244,
         true},
        {"class 2 at 640 x 120",
         Windowed(kClass2Row, true, "4"),
         ETransport::rtsp,
         {200, 100, 50, 25, 12.5},
         3,
         2,
         640,
         120,
         124,
         true},
        {"class 2 over GigE Vision",
         Windowed(kClass2Row, true, "2"),
         ETransport::gige,
         {100, 50, 25, 12.5, 6.25},
         3,
         1,
         640,
         240,
         243,
         true},
        // Left in 8-field windowing, which has no window of the list: the full window.
        {"class 2 left at 8 fields",
         Windowed(kClass2Row, true, "8"),
         ETransport::rtsp,
         {50, 25, 12.5, 6.25, 3.125},
         3,
         0,
         640,
         480,
         484,
         true},
        {"class 2 without windowing",
         Windowed(kClass2Row, true, "2").Bool(".caps.config.image.flow.detector.windowing.enabled", false),
         ETransport::rtsp,
         {50, 25, 12.5, 6.25, 3.125},
         1,
         0,
         640,
         480,
         484,
         false},
        {"class 2 over USB",
         Windowed(kClass2Row, true, "2"),
         ETransport::usb,
         {25, 12.5, 6.25},
         1,
         0,
         640,
         480,
         484,
         false},
        {"class 3 over RTSP", CCameraTree::ForKind(ECameraKind::hollex), ETransport::rtsp, slow, 1, 0, 320,
         240, 244, false},
        {"class 3 over USB",
         CCameraTree::ForKind(ECameraKind::hollex),
         ETransport::usb,
         {30, 15, 7.5},
         1,
         0,
         320,
         240,
         244,
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SCamera cam(c.transport, c.tree);
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(Rates(cam.controller), c.rates);
        tyx::TArray<IController::SWindowSize> windows;
        EXPECT_TRUE(cam.controller.GetWindowSizes(windows));
        EXPECT_EQ(static_cast<int>(windows.size()), c.windows);
        EXPECT_EQ(cam.controller.windowIndex(), c.index);
        // Starts as the opposite of what is expected, so a call that does not set it fails the
        // comparison.
        bool can = !c.canWindow;
        EXPECT_TRUE(cam.controller.GetCanWindow(can));
        EXPECT_EQ(can, c.canWindow);
        std::uint16_t w = 0, h = 0;
        ASSERT_TRUE(cam.controller.GetImageSize(w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        // Reuses both variables, so the image size has to be compared before this call. Of the
        // frame, just the height is checked.
        ASSERT_TRUE(cam.controller.GetFrameSize(w, h));
        EXPECT_EQ(h, c.frameHeight);
        // Frames per transfer: the packing factor over USB, 1 elsewhere.
        std::uint16_t frames = 0;
        EXPECT_TRUE(cam.controller.GetNumFramesPerPacket(frames));
        EXPECT_EQ(frames, 1);
    }
}

// The index the camera reports, from its windowing nodes; the 8-field window the list lacks and
// unreadable nodes answer false.
TEST_F(TessilController, WindowIndexFromTheCamera) {
    SCamera cam(ETransport::usb, Windowed(kClass2Row, false, "2"));
    // Over USB the list has one window; a camera tree of its own with windowing serves the rest.
    STreeCamera rtsp(Windowed(kClass2Row, false, "2"), kFakeRtsp);
    // This camera is connected at the full window, and its windowing nodes are then changed
    // underneath it in the loop.
    ASSERT_TRUE(rtsp.Connect());
    struct SCase {
        bool on;
        const char* fields;
        bool answers;
        int index;
    };
    // With windowing off the answer is 0 even for the odd text "16". The failing rows expect -1,
    // the starting value, so a call that answers false must not touch the caller's index.
    const SCase cases[] = {{false, "16", true, 0}, {true, "2", true, 1},   {true, "4", true, 2},
                           {true, "8", false, -1}, {true, "3", false, -1}, {true, "x2", false, -1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fields);
        // Writes the nodes directly and not through SetWindowSizeIndex, so the controller's own
        // idea of the window stays behind. GetWindowSizeIndex can pass only by asking the camera.
        ASSERT_TRUE(rtsp.controller.SetBoolResource(".image.flow.detector.windowing", c.on));
        ASSERT_TRUE(rtsp.controller.SetStringResource(".image.flow.detector.windowingFields", c.fields));
        int index = -1;
        EXPECT_EQ(rtsp.controller.GetWindowSizeIndex(index), c.answers);
        EXPECT_EQ(index, c.index);
    }
    // Without windowing the index is 0 without a question to the camera.
    ASSERT_TRUE(cam.Connect());
    int index = -1;
    EXPECT_TRUE(cam.controller.GetWindowSizeIndex(index));
    EXPECT_EQ(index, 0);
}

TEST_F(TessilController, WindowingOfferAtConnection) {
    struct SCase {
        const char* name;
        CCameraTree tree;
        bool canWindow;
    };
    // The older node is the parent of the newer one. That is why the rows for the older node
    // remove the newer one first and then give the parent a value of its own.
    const char* enabled = ".caps.config.image.flow.detector.windowing.enabled";
    const char* legacy = ".caps.config.image.flow.detector.windowing";
    const SCase cases[] = {
        {"enabled node", Windowed(kClass2Row, false, "2"), true},
        {"enabled node off", Windowed(kClass2Row, false, "2").Bool(enabled, false), false},
        {"older node", Windowed(kClass2Row, false, "2").Remove(enabled).Bool(legacy, true), true},
        {"older node off", Windowed(kClass2Row, false, "2").Remove(enabled).Bool(legacy, false), false},
        {"neither", Windowed(kClass2Row, false, "2").Remove(enabled), false},
        // A tree cannot give the older node a value beside the newer one below it: the newer
        // node, when it exists, is the only one read.
        {"unreadable", Windowed(kClass2Row, false, "2").Unreadable(enabled), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        STreeCamera cam(c.tree, kFakeRtsp);
        ASSERT_TRUE(cam.Connect());
        // The answer of the call below is not looked at; starting from the opposite value makes
        // sure that the flag was at least set.
        bool can = !c.canWindow;
        cam.controller.GetCanWindow(can);
        EXPECT_EQ(can, c.canWindow);
    }
    // A 640-wide camera over USB found windowed is switched back to the full window.
    SCamera usb(ETransport::usb, Windowed(kClass2Row, true, "4"));
    ASSERT_TRUE(usb.Connect());
    // Starts as true, the value the tree was written with, so reading false shows that the
    // connection itself has changed the node.
    bool on = true;
    ASSERT_TRUE(usb.controller.GetBoolResource(".image.flow.detector.windowing", on));
    EXPECT_FALSE(on);
}

// The connection tells "/Packing" the current window's factor where the device has it;
// SetWindowSizeIndex writes the table's value (0 for the full window).
TEST_F(TessilController, PackingPropertyFollowsTheWindow) {
    STreeCamera cam(Windowed(kClass2Row, true, "2"), kFakeRtsp);
    // Added before Connect, because the connection writes this property. The unsigned char sets
    // the property's type, and the getter would answer the initial 0 if it were read.
    cam.device->AddValue("/Packing", tyx::CVariant(static_cast<unsigned char>(0)));
    ASSERT_TRUE(cam.Connect());
    EXPECT_EQ(cam.device->writes, (std::vector<std::string>{"/Packing=2"}));
    // Removes the entry of the connection, so that the list below holds the two window changes
    // alone: index 2 writes 4 and index 0 writes 0.
    cam.device->writes.clear();
    ASSERT_TRUE(cam.controller.SetWindowSizeIndex(2));
    ASSERT_TRUE(cam.controller.SetWindowSizeIndex(0));
    EXPECT_EQ(cam.device->writes, (std::vector<std::string>{"/Packing=4", "/Packing=0"}));
    // The 8-field camera connects at the full window and tells its factor 1.
    STreeCamera eight(Windowed(kClass2Row, true, "8"), kFakeRtsp);
    eight.device->AddValue("/Packing", tyx::CVariant(static_cast<unsigned char>(0)));
    ASSERT_TRUE(eight.Connect());
    EXPECT_EQ(eight.device->writes, (std::vector<std::string>{"/Packing=1"}));
    EXPECT_EQ(eight.controller.windowIndex(), 0);
}

TEST_F(TessilController, SetWindowSizeIndexWritesInOrderAndRaisesItsEvents) {
    SCamera cam(ETransport::rtsp, Windowed(kClass2Row, false, "2"));
    ASSERT_TRUE(cam.Connect());
    cam.ClearLogs();
    ASSERT_TRUE(cam.controller.SetWindowSizeIndex(2));
    // The field count is written both before and after windowing is switched on, and the two
    // writes are part of the expected sequence. Going back to the full window needs a single
    // write, as the field count has no meaning while windowing is off.
    EXPECT_EQ(Writes(cam), (std::vector<std::string>{".image.flow.detector.windowingFields=4",
                                                     ".image.flow.detector.windowing=true",
                                                     ".image.flow.detector.windowingFields=4"}));
    // The general changes come first and the window's own two names last. The rates are in the
    // list because they depend on the window: after this change they start at 200.
    EXPECT_EQ(cam.events, (std::vector<std::string>{"FrameRates", "FrameSize", "ReduceObjects(true)",
                                                    "Window", "WindowSizeIndex"}));
    EXPECT_EQ(Rates(cam.controller), (std::vector<double>{200, 100, 50, 25, 12.5}));
    std::uint16_t w = 0, h = 0;
    ASSERT_TRUE(cam.controller.GetImageSize(w, h));
    EXPECT_EQ(h, 120);
    cam.ClearLogs();
    ASSERT_TRUE(cam.controller.SetWindowSizeIndex(0));
    EXPECT_EQ(Writes(cam), (std::vector<std::string>{".image.flow.detector.windowing=false"}));
    EXPECT_EQ(cam.controller.windowIndex(), 0);
    // Outside the list: nothing happens.
    cam.ClearLogs();
    // The list has three windows, so 3 is the first index past its end. Neither call may write or
    // raise anything.
    EXPECT_FALSE(cam.controller.SetWindowSizeIndex(3));
    EXPECT_FALSE(cam.controller.SetWindowSizeIndex(-1));
    EXPECT_TRUE(Writes(cam).empty());
    EXPECT_TRUE(cam.events.empty());
}

TEST_F(TessilController, FailingWindowWriteKeepsTheIndexAndRaisesNothing) {
    SCamera cam(ETransport::rtsp,
                Windowed(kClass2Row, false, "2").ReadOnly(".image.flow.detector.windowing"));
    ASSERT_TRUE(cam.Connect());
    cam.ClearLogs();
    // The windowing node refuses the write, so the change fails part of the way. Index and rates
    // must still describe the full window, and since no event was raised listeners have nothing to
    // take back.
    EXPECT_FALSE(cam.controller.SetWindowSizeIndex(1));
    EXPECT_EQ(cam.controller.windowIndex(), 0);
    EXPECT_TRUE(cam.events.empty());
    EXPECT_EQ(Rates(cam.controller), (std::vector<double>{50, 25, 12.5, 6.25, 3.125}));
    // Without windowing only index 0 answers true, and nothing is written.
    SCamera plain(ETransport::rtsp, Tessil(RowName(kClass0Row)));
    ASSERT_TRUE(plain.Connect());
    // This camera has a single window. Index 0 is the state it is already in, so asking for it
    // succeeds without a write or an event.
    plain.ClearLogs();
    EXPECT_TRUE(plain.controller.SetWindowSizeIndex(0));
    EXPECT_FALSE(plain.controller.SetWindowSizeIndex(1));
    EXPECT_TRUE(Writes(plain).empty());
    EXPECT_TRUE(plain.events.empty());
}

// The rate through each transport, with packing, and the fallbacks of 5 Hz.
TEST_F(TessilController, FrameRateThroughEachTransport) {
    const char* stream = "/genicam/ImageStreamControl/IRFrameRate";
    const char* root = "/genicam/Root/ImageStreamControl/IRFrameRate";
    struct SCase {
        const char* name;
        const char* transport;
        CCameraTree tree;
        std::vector<std::pair<const char*, tyx::CVariant>> values;
        double rate;
        // The second half of a row: what reaches the device when 100 Hz is asked for. An empty
        // list stands for a device without a usable frame rate path.
        std::vector<std::string> writesOf100; // what setFrameRate(100) writes
    };
    // The camera's own rate times the packing is the rate reported: 12.5 * 2 = 25, and backwards
    // 100 / 2 = 50 is written. Where the path holds a text it is converted by the table of the
    // class: "rate12hz" is 12.5, again times 2. If both paths exist the first is read and written
    // and the second is left alone. The 5 Hz fallback is not multiplied.
    const SCase cases[] = {
        {"RTSP, packing 2",
         kFakeRtsp,
         Windowed(kClass2Row, true, "2"),
         {{"/FrameRate", tyx::CVariant(12.5)}},
         25,
         {"/FrameRate=50"}},
        {"USB, class 0",
         kFakeUsb,
         Tessil(RowName(kClass0Row)),
         {{"/FrameRate", tyx::CVariant(30.0)}},
         30,
         {"/FrameRate=100"}},
        {"RTSP without the property", kFakeRtsp, Tessil(RowName(kClass0Row)), {}, 5, {}},
        {"PureGEV, first path",
         kFakePureGev,
         Windowed(kClass2Row, true, "2"),
         {{stream, tyx::CVariant("rate12hz")}, {root, tyx::CVariant("Rate50Hz")}},
         25,
         {Cat(stream, "=Rate50Hz")}},
        {"PureGEV, second path",
         kFakePureGev,
         Windowed(kClass2Row, true, "2"),
         {{root, tyx::CVariant("Rate25Hz")}},
         50,
         {Cat(root, "=Rate50Hz")}},
        {"PureGEV, 320-wide texts",
         kFakePureGev,
         Tessil(RowName(kClass0Row)),
         {{root, tyx::CVariant("Rate9Hz")}},
         9,
         {Cat(root, "=Rate60Hz")}},
        {"PureGEV without either path", kFakePureGev, Tessil(RowName(kClass0Row)), {}, 5, {}},
        {"GigE Vision without a GenICam",
         kFakeGigE,
         Tessil(RowName(kClass0Row)),
         {{"/FrameRate", tyx::CVariant(30.0)}},
         5,
         {}},
        {"GenTL without a GenICam", kFakeGenTL, Tessil(RowName(kClass0Row)), {}, 5, {}},
        {"another transport",
         "Serial",
         Tessil(RowName(kClass0Row)),
         {{"/FrameRate", tyx::CVariant(30.0)}},
         5,
         {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The properties are added between making the camera and connecting it, so the controller
        // finds them in place from the start.
        STreeCamera cam(c.tree, c.transport);
        for (const auto& [path, value] : c.values)
            cam.device->AddValue(path, value);
        ASSERT_TRUE(cam.Connect());
        EXPECT_DOUBLE_EQ(cam.controller.getFrameRate(), c.rate);
        double rate = 0;
        EXPECT_TRUE(cam.controller.GetFrameRate(0, rate));
        EXPECT_DOUBLE_EQ(rate, c.rate);
        cam.events.clear();
        cam.device->writes.clear();
        // There is no answer to check. The writes and the events are compared separately, because
        // the events come even in the rows where nothing could be written.
        cam.controller.setFrameRate(100);
        EXPECT_EQ(cam.device->writes, c.writesOf100);
        // The prefix is asked of PresetText and not spelled out, so the expectation follows that
        // function. The index is announced before the rate.
        const std::string ps0 = tyx::cam::PresetText(0).c_str();
        EXPECT_EQ(cam.events,
                  (std::vector<std::string>{Cat(ps0, ".FrameRateIndex"), Cat(ps0, ".FrameRate")}));
    }
    // No device: 5 Hz, and a new rate raises nothing.
    STreeCamera gone(Tessil(RowName(kClass0Row)), kFakeRtsp);
    ASSERT_TRUE(gone.Connect());
    gone.controller.Disconnect();
    gone.events.clear();
    EXPECT_DOUBLE_EQ(gone.controller.getFrameRate(), 5.0);
    gone.controller.setFrameRate(30);
    EXPECT_TRUE(gone.events.empty());
}

// A GenICam feature map of the test's own over one four-byte register: the enumeration
// "IRFrameRate" with the texts of both rate tables.
class CRateFeatureMap : public gic::CGenICamAdapter, public gic::IPort {
public:
    // The entry is an index into kTexts and becomes the register's first content, so the map
    // starts with that text as its current rate.
    explicit CRateFeatureMap(std::uint32_t entry) : value(entry) {
        std::string xml = "<?xml version=\"1.0\"?>\n<RegisterDescription ModelName=\"TessilRateTest\">\n"
                          "  <Category Name=\"Root\"><pFeature>IRFrameRate</pFeature></Category>\n"
                          "  <Enumeration Name=\"IRFrameRate\">";
        // An entry's position in kTexts is also its value in the feature map. Because of that the
        // number found in the register can be used directly as an index into kTexts.
        for (std::size_t i = 0; i < std::size(kTexts); ++i)
            xml +=
                Cat("<EnumEntry Name=\"", kTexts[i], "\"><Value>", std::to_string(i), "</Value></EnumEntry>");
        xml +=
            "<pValue>IRFrameRateReg</pValue></Enumeration>\n"
            "  <IntReg "
            "Name=\"IRFrameRateReg\"><Address>0x0</Address><Length>4</Length><AccessMode>RW</AccessMode>"
            "<Cachable>NoCache</Cachable><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>\n"
            "</RegisterDescription>\n";
        // The description has to be loaded before Connect makes this object the port for its
        // registers. The register is declared as not cachable, so reads go to value and see a
        // write made a moment before.
        LoadXMLFromString(xml.c_str(), "tessil-rate.xml");
        Connect(this, nullptr);
    }
    // Disconnects while value and the Read and Write overrides still exist, as this object is its
    // own port.
    ~CRateFeatureMap() override { Disconnect(); }
    // The description knows one register of four bytes at address 0, so any other access is
    // refused. The bytes are copied in the machine's own order, which agrees with the register's
    // LittleEndian on a little-endian machine. Write follows the same rules.
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override {
        if (address != 0 || length != 4)
            return false;
        std::memcpy(buffer, &value, 4);
        return true;
    }
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override {
        if (address != 0 || length != 4)
            return false;
        std::memcpy(&value, buffer, 4);
        return true;
    }
    // The order is what the tests count on: positions 0 to 5 are the texts of the 320-wide table
    // and 6 to 10 those of the 640-wide one. Position 3 is "Rate9Hz", 7 is "Rate25Hz" and 8 is
    // "Rate12Hz".
    static constexpr const char* kTexts[] = {"Rate60Hz", "Rate30Hz", "Rate15Hz", "Rate9Hz",
                                             "Rate7Hz",  "Rate4Hz",  "Rate50Hz", "Rate25Hz",
                                             "Rate12Hz", "Rate6Hz",  "Rate3Hz"};
    std::uint32_t value;
};

class CGenICamTreeDevice : public CTreeDevice {
public:
    CGenICamTreeDevice(const std::string& file, const char* transport, tyx::TSharedPtr<gic::IGenICam> map)
        : CTreeDevice(file, transport), m_map(map) {}
    // Hands out the same map whatever the flag says. The device shares ownership, so the map lives
    // at least as long as the device.
    tyx::TSharedPtr<gic::IGenICam> GetGenICam(bool) override { return m_map; }

private:
    tyx::TSharedPtr<gic::IGenICam> m_map;
};

// Over the GigE Vision transports the rate is the enumeration's current text, by the class's
// table, times the packing; a new rate is written as the text of the camera's own rate.
TEST_F(TessilController, FrameRateThroughTheGenICamFeature) {
    struct SCase {
        const char* name;
        const char* transport;
        CCameraTree tree;
        std::uint32_t entry;
        double rate;
        const char* after100;
    };
    // Entry 7 is 25 Hz, times the packing of 2 gives 50, and 100 / 2 asks for "Rate50Hz". Entry 8,
    // "Rate12Hz", is not in the table of class 0 and so reads as that table's slowest rate, 4. For
    // class 0 a wish of 100 becomes its fastest text, "Rate60Hz".
    const SCase cases[] = {
        {"class 2 at 640 x 240", kFakeGigE, Windowed(kClass2Row, true, "2"), 7, 50, "Rate50Hz"},
        {"class 0 over GenTL", kFakeGenTL, Tessil(RowName(kClass0Row)), 3, 9, "Rate60Hz"},
        {"a text of the other table", kFakeGigE, Tessil(RowName(kClass0Row)), 8, 4, "Rate60Hz"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        tyx::test::CTempDir folder("tessil-genicam");
        ASSERT_EQ(c.tree.Write(folder.file("camera.db")), 0);
        tyx::TSharedPtr<CRateFeatureMap> map(new CRateFeatureMap(c.entry));
        tyx::TSharedPtr<CGenICamTreeDevice> device(
            new CGenICamTreeDevice(folder.file("camera.db"), c.transport, map));
        CTessilController controller;
        SCameraInfo info;
        info.identity = kIdentity;
        ASSERT_TRUE(controller.Connect(device, info));
        EXPECT_DOUBLE_EQ(controller.getFrameRate(), c.rate);
        controller.setFrameRate(100);
        // Guards the next line: the register's content is used as an array index, so a value
        // outside the list must end the test first.
        ASSERT_LT(map->value, std::size(CRateFeatureMap::kTexts));
        EXPECT_STREQ(CRateFeatureMap::kTexts[map->value], c.after100);
        controller.Disconnect();
    }
}

TEST_F(TessilController, FrameRateIndexFromTheCurrentRate) {
    STreeCamera cam(Tessil(RowName(kClass0Row)), kFakeUsb);
    cam.device->AddValue("/FrameRate", tyx::CVariant(29.995));
    ASSERT_TRUE(cam.Connect());
    struct SCase {
        double current;
        int index;
    };
    // The list is 60, 30, 15, 9, 7, 4. The index is that of the fastest rate the camera reaches,
    // with a small tolerance: 29.995 counts as 30 and 8.995 as 9, but 8.98 already falls to 7.
    // Above the list it is 0, below it the last index, 5.
    const SCase cases[] = {{29.995, 1}, {60, 0}, {100, 0}, {8.995, 3}, {8.98, 4}, {4, 5}, {1, 5}};
    for (const SCase& c : cases) {
        // Set behind the controller's back, so the index has to be worked out from a fresh read,
        // and no write is logged.
        cam.device->values["/FrameRate"] = tyx::CVariant(c.current);
        int index = -1;
        EXPECT_TRUE(cam.controller.GetFrameRateIndex(0, index));
        EXPECT_EQ(index, c.index) << c.current;
    }
    cam.device->writes.clear();
    // Index 2 is 15 Hz. The list ends at index 5, so -1 and 6 are refused, and the single logged
    // write shows that they did not reach the device.
    EXPECT_TRUE(cam.controller.SetFrameRateIndex(0, 2));
    EXPECT_FALSE(cam.controller.SetFrameRateIndex(0, -1));
    EXPECT_FALSE(cam.controller.SetFrameRateIndex(0, 6));
    EXPECT_EQ(cam.device->writes, (std::vector<std::string>{"/FrameRate=15"}));
    bool can = false;
    EXPECT_TRUE(cam.controller.GetCanSetFrameRate(can));
    EXPECT_TRUE(can);
}

// The format taken from what the device lists, per mode and class, and what is reported.
TEST_F(TessilController, SetupVideoPicksTheDeviceFormatOfTheMode) {
    using F = IDevice::SFormat;
    struct SCase {
        const char* name;
        CCameraTree tree;
        const char* transport;
        bool screen;
        std::vector<F> formats;
        bool taken;
        F device;            // the format the device is told
        tyx::SGuid reported; // the pixel type the controller reports
    };
    const CCameraTree vga = Windowed(kClass2Row, false, "2");
    const CCameraTree qvga = Tessil(RowName(kClass0Row));
    const CCameraTree gas = CCameraTree::ForKind(ECameraKind::hollex);
    // For the 640-wide camera 640 x 484 is wanted in infrared, and up to 11 pixels off in width
    // and height still fits: 645 x 490 is taken although an exact size is listed behind it. Screen
    // mode wants 640 x 480. The gas-imaging camera over USB is stricter: 322 x 240 is passed over,
    // and its infrared comes as YUY2 at 320 x 250.
    const SCase cases[] = {
        {"F7M2 within 11 pixels",
         vga,
         kFakeRtsp,
         false,
         {F(640, 400, guidF7M0), F(645, 490, guidF7M2), F(640, 484, guidF7M0)},
         true,
         F(645, 490, guidF7M2),
         guidTessilF7M0},
        {"11 pixels off",
         vga,
         kFakeRtsp,
         false,
         {F(651, 473, guidF7M0)},
         true,
         F(651, 473, guidF7M0),
         guidTessilF7M0},
        {"12 pixels off",
         vga,
         kFakeRtsp,
         false,
         {F(652, 484, guidF7M0), F(640, 496, guidF7M0)},
         false,
         F(),
         {}},
        {"no infrared format", qvga, kFakeRtsp, false, {F(320, 244, guidYUY2)}, false, F(), {}},
        {"nothing listed", qvga, kFakeRtsp, false, {}, false, F(), {}},
        {"screen YUY2",
         qvga,
         kFakeRtsp,
         true,
         {F(320, 244, guidF7M0), F(640, 480, guidYUY2)},
         true,
         F(640, 480, guidYUY2),
         guidTessilYUY2},
        {"screen UYVY",
         qvga,
         kFakeRtsp,
         true,
         {F(650, 470, guidUYVY)},
         true,
         F(650, 470, guidUYVY),
         guidTessilUYVY},
        {"screen BGR",
         qvga,
         kFakeRtsp,
         true,
         {F(640, 480, guidBGR8)},
         true,
         F(640, 480, guidBGR8),
         guidTessilBGR8},
        {"screen F7M3 as it is",
         qvga,
         kFakeRtsp,
         true,
         {F(640, 480, guidF7M3)},
         true,
         F(640, 480, guidF7M3),
         guidF7M3},
        {"gas imaging over USB, infrared",
         gas,
         kFakeUsb,
         false,
         {F(320, 240, guidF7M0), F(321, 250, guidF7M0), F(320, 250, guidYUY2)},
         true,
         F(320, 250, guidYUY2),
         guidTessilFNM0},
        {"gas imaging over USB, screen",
         gas,
         kFakeUsb,
         true,
         {F(320, 240, guidUYVY), F(322, 240, guidYUY2), F(320, 240, guidYUY2)},
         true,
         F(320, 240, guidYUY2),
         guidTessilYUY2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        STreeCamera cam(c.tree, c.transport);
        cam.device->formats = c.formats;
        ASSERT_TRUE(cam.Connect());
        // The mode has to be set before SetupVideo, which picks the format by it.
        cam.controller.setScreen(c.screen);
        EXPECT_EQ(cam.controller.SetupVideo(cam.device), c.taken);
        if (!c.taken)
            continue;
        // The device is told its own listed type and size, whereas GetPixelType reports the
        // controller's type for it, so a device at guidF7M2 is reported as guidTessilF7M0. The
        // screen type guidF7M3 is the one that passes through unchanged.
        EXPECT_EQ(cam.device->frameSize.pixelType, c.device.pixelType);
        EXPECT_EQ(cam.device->frameSize.width, c.device.width);
        EXPECT_EQ(cam.device->frameSize.height, c.device.height);
        tyx::SGuid reported;
        EXPECT_TRUE(cam.controller.GetPixelType(reported));
        EXPECT_EQ(reported, c.reported);
    }
    // GigE Vision: the packet size with the controller's own type, whatever the device lists.
    STreeCamera gige(Windowed(kClass2Row, true, "2"), kFakeGigE);
    // This device lists no formats at all and SetupVideo must succeed even so. The height is the
    // 240 lines of the window plus the 3 extra lines of this transport.
    ASSERT_TRUE(gige.Connect());
    ASSERT_TRUE(gige.controller.SetupVideo(gige.device));
    EXPECT_EQ(gige.device->frameSize.width, 640);
    EXPECT_EQ(gige.device->frameSize.height, 243);
    EXPECT_EQ(gige.device->frameSize.pixelType, guidTessilGIGE);
}

TEST_F(TessilController, DataModesAndScreen) {
    // Over USB the gas-imaging camera offers two data modes: 0 is infrared and 3 is the screen
    // picture. The steps below go from one to the other and back, so their order matters.
    SCamera gas(ETransport::usb, CCameraTree::ForKind(ECameraKind::hollex));
    ASSERT_TRUE(gas.Connect());
    gas.ClearLogs();
    tyx::TArray<IController::EDataMode> modes;
    EXPECT_TRUE(gas.controller.GetDataModes(modes));
    EXPECT_EQ(std::vector<int>(modes.begin(), modes.end()), (std::vector<int>{0, 3}));
    EXPECT_TRUE(gas.controller.getScreenSupported());
    EXPECT_TRUE(gas.controller.SetDataMode(IController::EDataMode(3)));
    EXPECT_EQ(gas.events, (std::vector<std::string>{"FrameSize", "ReduceObjects(true)"}));
    IController::EDataMode mode{};
    EXPECT_TRUE(gas.controller.GetDataMode(mode));
    EXPECT_EQ(mode, 3);
    tyx::EDataType type = tyx::UInt16;
    std::uint8_t bits = 0;
    EXPECT_TRUE(gas.controller.GetDataType(type));
    EXPECT_EQ(type, tyx::RGB24);
    EXPECT_TRUE(gas.controller.GetDataBits(bits));
    EXPECT_EQ(bits, 24);
    std::uint16_t w = 0, h = 0;
    // In screen mode the frame is the bare 320 x 240 picture, without the 4 extra lines it has in
    // infrared.
    EXPECT_TRUE(gas.controller.GetFrameSize(w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    gas.events.clear();
    // Asking for the mode already set answers false and raises nothing, and so does mode 2, which
    // is not offered. False therefore means "nothing changed" and not necessarily an error.
    EXPECT_FALSE(gas.controller.SetDataMode(IController::EDataMode(3)));
    EXPECT_FALSE(gas.controller.SetDataMode(IController::EDataMode(2)));
    EXPECT_TRUE(gas.events.empty());
    EXPECT_TRUE(gas.controller.SetDataMode(IController::EDataMode(0)));
    EXPECT_FALSE(gas.controller.SetDataMode(IController::EDataMode(0)));
    EXPECT_EQ(gas.events, (std::vector<std::string>{"FrameSize", "ReduceObjects(true)"}));

    // Other cameras offer infrared only; setScreen still switches, raising the same events once.
    SCamera plain(ETransport::rtsp, Tessil(RowName(kClass0Row)));
    ASSERT_TRUE(plain.Connect());
    plain.ClearLogs();
    EXPECT_TRUE(plain.controller.GetDataModes(modes));
    EXPECT_EQ(modes.size(), 1u);
    EXPECT_FALSE(plain.controller.SetDataMode(IController::EDataMode(3)));
    EXPECT_TRUE(plain.events.empty());
    // setScreen does not ask whether the mode is offered, unlike SetDataMode above. The second
    // call changes nothing, so the events must appear once.
    plain.controller.setScreen(true);
    plain.controller.setScreen(true);
    EXPECT_EQ(plain.events, (std::vector<std::string>{"FrameSize", "ReduceObjects(true)"}));
    // The screen picture of this camera is 640 x 480 although its infrared image is 320 x 240, so
    // sizes have to be asked for again after a change of mode.
    EXPECT_TRUE(plain.controller.GetImageSize(w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(plain.controller.GetHeaderSize(), 0);
    // The 640-wide USB camera's transfers: 640 x 484 in infrared.
    SCamera usb(ETransport::usb, Windowed(kClass2Row, false, "2"));
    ASSERT_TRUE(usb.Connect());
    EXPECT_TRUE(usb.controller.GetPacketSize(w, h));
    EXPECT_EQ(h, 484);
}

// ---- reduce objects ----

TEST_F(TessilController, ReduceObjectsByClassModeAndCases) {
    using namespace tyx::reduce;
    struct SCase {
        const char* name;
        CCameraTree tree;
        ETransport transport;
        bool screen;
        bool placeholders;
        double minTemp, maxTemp; // 0, 0: uncalibrated
        const char* lens;
        const char* filter;
        std::uint16_t imageHeight, frameHeight;
        int offsetBottom;
    };
    // Frames carry the placeholders in infrared on classes 0 and 2; class 1, the gas-imaging
    // camera and screen mode have none. The bottom offset is the frame height less the image
    // height: 244 - 240 = 4 in infrared and 480 - 480 = 0 for the screen. The ranges are in the
    // tree's own unit, without the 273.15 taken off.
    const SCase cases[] = {
        {"class 0 infrared", Tessil(RowName(kClass0Row)), ETransport::usb, false, true, -20, 150, "38 mm",
         "No Filter", 240, 244, 4},
        {"class 1", Tessil(RowName(kClass1Row)), ETransport::usb, false, false, -20, 150, "38 mm",
         "No Filter", 240, 244, 4},
        {"class 2 at 640 x 240", Windowed(kClass2Row, true, "2"), ETransport::rtsp, false, true, -20, 150,
         "38 mm", "No Filter", 240, 244, 4},
        {"class 2 in screen mode", Windowed(kClass2Row, false, "2"), ETransport::usb, true, false, -20, 150,
         "38 mm", "No Filter", 480, 480, 0},
        {"active case 1", Tessil(RowName(kClass0Row)).Text(".image.ccase.ccase", ".calib.ccase.1"),
         ETransport::usb, false, true, 100, 650, "38 mm", "ND 2.0", 240, 244, 4},
        {"no cases", Tessil(RowName(kClass0Row)).Text(".image.ccase.query.result", "none"), ETransport::usb,
         false, true, 0, 0, "", "", 240, 244, 4},
        // Cases numbered 3 and 5, 5 active: its own range, not the list's position 5.
        {"cases 3 and 5",
         Tessil(RowName(kClass0Row))
             .Text(".image.ccase.query.result", "ccase: 3 5")
             .Double(".calib.ccase.3.TMin", 1)
             .Double(".calib.ccase.3.TMax", 2)
             .Bool(".calib.ccase.3.enabled", true)
             .Text(".calib.ccase.3.ID", "le38_ds3")
             .Double(".calib.ccase.5.TMin", 300)
             .Double(".calib.ccase.5.TMax", 900)
             .Bool(".calib.ccase.5.enabled", true)
             .Text(".calib.ccase.5.ID", "le12_fiND2_ds5")
             .Text(".image.ccase.ccase", ".calib.ccase.5"),
         ETransport::usb, false, true, 300, 900, "12", "ND 2.0", 240, 244, 4},
        // The gas-imaging camera's active case is a position in its user tables.
        {"gas imaging, table 1",
         CCameraTree::ForKind(ECameraKind::hollex).Int(".image.services.TMax.arrayIndex", 1),
         ETransport::rtsp, false, false, 120, 600, "38 mm", "ND 2.0", 240, 244, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SCamera cam(c.transport, c.tree);
        ASSERT_TRUE(cam.Connect());
        // Set before the objects are asked for, since unit, data type, sizes and the enabled flags
        // all follow the mode.
        cam.controller.setScreen(c.screen);
        CReduceObjectArray objects;
        // Placeholders left from before are removed where the frames carry none.
        objects.GetFrameInfo(0, true)->extra.AddPlaceholder("Mark", "1", "int");
        ASSERT_TRUE(cam.controller.GetReduceObjects(objects));
        auto info = objects.GetObjectByType<CSourceInfoReduceObject>(IReduceObject::kNoPreset, false);
        ASSERT_TRUE(info);
        EXPECT_STREQ(info->camera.c_str(), cam.controller.getModelText().c_str());
        EXPECT_STREQ(info->cameraModel.c_str(), cam.controller.getProductName().c_str());
        EXPECT_STREQ(info->cameraPartNumber.c_str(), "T0A1042");
        EXPECT_STREQ(info->cameraSerial.c_str(), cam.controller.getSerialNumber().c_str());
        EXPECT_EQ(info->adBits, 16);
        // The extra lines are all at the lower end of the frame, so the other three offsets are
        // zero.
        EXPECT_EQ(info->offset(), tyx::SRect(0, 0, 0, c.offsetBottom));
        EXPECT_EQ(info->unit, c.screen ? tyx::unitColor : tyx::unitCounts);
        EXPECT_EQ(info->dataType, c.screen ? tyx::RGB24 : tyx::UInt16);
        EXPECT_EQ(info->imageHeight, c.imageHeight);
        EXPECT_EQ(info->frameHeight, c.frameHeight);
        EXPECT_EQ(info->numFramesPerPackedFrame, 1);
        EXPECT_TRUE(info->presetInfo[0].available);
        // The case without any calibration cases uses 0 for both ends, so a maximum other than 0
        // marks a calibrated row in this table.
        EXPECT_EQ(info->presetInfo[0].calibrated, c.maxTemp != 0);
        EXPECT_DOUBLE_EQ(info->presetInfo[0].minTemp, c.minTemp);
        EXPECT_DOUBLE_EQ(info->presetInfo[0].maxTemp, c.maxTemp);
        // The camera has one preset. The others must be left exactly at their defaults, not filled
        // with copies of the first.
        for (int p = 1; p < CSourceInfoReduceObject::kPresetCount; ++p)
            EXPECT_EQ(info->presetInfo[p], CSourceInfoReduceObject::SPresetInfo::Default());
        EXPECT_STREQ(info->lens.c_str(), c.lens);
        EXPECT_STREQ(info->filter.c_str(), c.filter);
        EXPECT_TRUE(info->lensFilter.IsEmpty());
        auto calibration = objects.GetObjectByType<CDunmereFactoryCalReduceObject>(0, false);
        auto camera =
            objects.GetObjectByType<CDunmereCameraInfoReduceObject>(IReduceObject::kNoPreset, false);
        ASSERT_TRUE(calibration);
        ASSERT_TRUE(camera);
        // In screen mode both objects are present but disabled: the pixels are colours there and
        // no longer counts that a calibration could convert.
        EXPECT_EQ(calibration->enabled, !c.screen);
        EXPECT_EQ(camera->enabled, !c.screen);
        auto frame = objects.GetFrameInfo(0, false);
        ASSERT_TRUE(frame);
        for (const char* name : {"DigitalIn1", "DigitalIn2", "Mark"}) {
            // "Mark" was planted with the value "1". Where placeholders are kept it must come back
            // empty like the others, and where the frames have none it must be gone, along with
            // the two inputs.
            const CFrameInfoExtra::SEntry* entry = frame->extra.find(name);
            EXPECT_EQ(entry != nullptr, c.placeholders) << name;
            if (entry) {
                EXPECT_TRUE(entry->value.IsEmpty());
                EXPECT_STREQ(entry->type.c_str(), "int");
            }
        }
    }
}

TEST_F(TessilController, ReduceObjectsFieldOfView) {
    using namespace tyx::reduce;
    SCamera cam(ETransport::usb, Tessil(RowName(kClass0Row)));
    ASSERT_TRUE(cam.Connect());
    const double expected = 2 * std::atan(0.0125 / 18) * 1e6;
    CReduceObjectArray objects;
    // Put into the array before the call, because useAutoFov is a choice made by the user of the
    // object, which the controller reads and does not set.
    auto fov = objects.GetObjectByType<CFOVReduceObject>(IReduceObject::kNoPreset, true);
    fov->useAutoFov = true;
    ASSERT_TRUE(cam.controller.GetReduceObjects(objects));
    auto info = objects.GetObjectByType<CSourceInfoReduceObject>(IReduceObject::kNoPreset, false);
    // With useAutoFov the result goes to three places: the automatic pair, the pair in use and the
    // pair of the source info.
    EXPECT_TRUE(fov->autoFovValid);
    EXPECT_NEAR(fov->autoIhFov, expected, 1e-6);
    EXPECT_TRUE(fov->valid);
    EXPECT_NEAR(fov->ihFov, expected, 1e-6);
    EXPECT_TRUE(info->fovValid);
    EXPECT_NEAR(info->IVFoV, expected, 1e-6);

    // Without useAutoFov only the automatic pair is filled.
    CReduceObjectArray manual;
    auto kept = manual.GetObjectByType<CFOVReduceObject>(IReduceObject::kNoPreset, true);
    // Plays a field of view entered by hand. After the call it must still be 700 and its valid
    // flag still false, while the automatic pair beside it has been filled.
    kept->ihFov = kept->ivFov = 700;
    ASSERT_TRUE(cam.controller.GetReduceObjects(manual));
    EXPECT_TRUE(kept->autoFovValid);
    EXPECT_FALSE(kept->valid);
    EXPECT_DOUBLE_EQ(kept->ihFov, 700);

    // A failing calculation leaves the pair in use and the source's pair as they were.
    SCamera broken(ETransport::usb,
                   Tessil(RowName(kClass0Row)).Unreadable(".image.flow.detector.geom.pitch"));
    ASSERT_TRUE(broken.Connect());
    CReduceObjectArray failing;
    auto left = failing.GetObjectByType<CFOVReduceObject>(IReduceObject::kNoPreset, true);
    auto source = failing.GetObjectByType<CSourceInfoReduceObject>(IReduceObject::kNoPreset, true);
    // All fields are given values and flags that a successful run could leave behind. What the
    // failure resets and what it keeps can then be told apart.
    left->useAutoFov = true;
    left->valid = true;
    left->ihFov = left->ivFov = 900;
    left->autoFovValid = true;
    source->IHFoV = 900;
    source->fovValid = true;
    // The call succeeds although the field of view failed. The automatic pair is zeroed and marked
    // invalid, so it cannot be taken for a result, while the 900 in use stays valid.
    ASSERT_TRUE(broken.controller.GetReduceObjects(failing));
    EXPECT_FALSE(left->autoFovValid);
    EXPECT_DOUBLE_EQ(left->autoIhFov, 0);
    EXPECT_DOUBLE_EQ(left->autoIvFov, 0);
    EXPECT_TRUE(left->valid);
    EXPECT_DOUBLE_EQ(left->ihFov, 900);
    EXPECT_DOUBLE_EQ(source->IHFoV, 900);
    EXPECT_TRUE(source->fovValid);
}

TEST_F(TessilController, PluginRegistersTheTessilFilter) {
    // The filter is made by name, and the factory must also lead from a pixel type back to that
    // name, so that frames reported as guidTessilF7M0 find this filter. The test uses the fixture
    // for the scenario that its suite set-up loads.
    tyx::reduce::IFilterPtr filter = tyx::reduce::filterFactory().Create(tyx::CString("Tessil"));
    ASSERT_TRUE(filter);
    EXPECT_STREQ(filter->GetName().c_str(), "Tessil");
    EXPECT_EQ(tyx::reduce::filterFactory().GetFilterName(guidTessilF7M0), tyx::CString("Tessil"));
}

} // namespace tessil
} // namespace
