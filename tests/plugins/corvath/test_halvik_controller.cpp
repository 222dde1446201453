// The HalvikSeries controller against camera trees served over loopback TCP (or a database file
// for the USB transport): model identification over the catalogue's rows, refusals of Connect
// with their log lines, the channel put back at connection, the dual lens, events, the children
// and allowed-value readers, the calibration cases with their edge cases (cut and oversized
// texts among them), and geometry and data modes by model, transport and mode, as seen in the
// server's write log.
#include "CorvathScenario.h"
#include "HalvikRig.h"
#include "ModelCatalogue.h"

#include "tyx/Log.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/test/LogCapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {
// The other sources of this program, compiled in one batch with this one, use some of the same
// names.
namespace halvik {

using namespace tyx::cam;
using namespace tyx::cam::test;
using tyx::CString;
using tyx::res::test::STreeNode;
using tyx::res::test::SWrite;
namespace cat = tyx::cam::catalogue;

constexpr const char* kIdentity = kControllerRigIdentity;

// Builds the form that the controller's log lines share: Line("Connect", "ReloadCalibrations
// failed.") gives "CHalvikSeriesController::Connect(", the identity passed to Connect, then "):
// ReloadCalibrations failed." The tests compare whole lines, so a change of wording in the
// controller has to be made here or in the tables as well.
std::string Line(const char* operation, const char* text) {
    return Cat("CHalvikSeriesController::", operation, "(", kIdentity, "): ", text);
}

// A device without a resource tree.
class CNoTreeDevice : public IDevice {
public:
    // Names the fake RTSP transport and, below, reports an open command channel, so what is left
    // for Connect to refuse is the absence of a resource tree.
    CNoTreeDevice() {
        interfaceName = kFakeRtsp;
        secondInterfaceName = kFakeRtsp;
    }
    bool Open(const SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return false; }
    bool commOpen() override { return true; }
    void Close() override {}
};

// A camera on a fake transport (RTSP unless told), connected as the framework does.
using SCamera = SHalvikCamera;

class HalvikController : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseCorvathScenario(false)); }
    // The fake transports and the registry's automation switch are shared by the whole process, so
    // each test starts from a reset state instead of what the last one left.
    void SetUp() override {
        CFakeTransports::Reset();
        cameras()->setEnableAutomationCameras(false);
    }
    // Put back here as well as in the test that turns it on, because an ASSERT that fails midway
    // leaves the test body early. Otherwise automation cameras could stay enabled for the tests
    // that follow.
    void TearDown() override { cameras()->setEnableAutomationCameras(false); }
};

// ---- model identification ----

struct SModelExpectation {
    std::uint32_t code;
    // The infrared image in pixels, and in lines the number of header lines compared with
    // GetHeaderSize(). The header is added to the image height in a frame: 240 and 6 make 246.
    std::uint32_t width, height, lines;
    bool focus, pextal, newHalvik, nurvo, newPextal;
};

// Uses expectations that do not stop the test, so a wrong row shows all of its differing fields in
// one run.
void ExpectModel(const CHalvikSeriesController& c, const SModelExpectation& e) {
    EXPECT_EQ(c.getModelCode(), e.code);
    EXPECT_EQ(c.getIRWidth(), e.width);
    EXPECT_EQ(c.getIRHeight(), e.height);
    EXPECT_EQ(c.GetHeaderSize(), e.lines);
    EXPECT_EQ(c.getFocus(), e.focus);
    EXPECT_EQ(c.IsPextalSeries(), e.pextal);
    EXPECT_EQ(c.IsNewHalvikSeries(), e.newHalvik);
    EXPECT_EQ(c.IsNurvoSeries(), e.nurvo);
    EXPECT_EQ(c.IsNewPextalSeries(), e.newPextal);
}

TEST_F(HalvikController, EveryProductNameRowGivesItsModel) {
    // Row by row of the controller's 24 patterns.
    const SModelExpectation rows[] = {
        {1, 200, 150, 7, true, false, false, false, false},
        {2, 200, 150, 7, true, false, false, false, false},
        {3, 320, 240, 6, true, false, false, false, false},
        {4, 320, 240, 6, true, false, false, false, false},
        {5, 320, 240, 6, true, false, false, false, false},
        {9, 640, 480, 3, true, false, true, false, false},
        {10, 640, 480, 3, true, false, true, false, false},
        {6, 320, 240, 6, true, false, true, false, false},
        {6, 320, 240, 6, true, false, true, false, false},
        {7, 320, 240, 6, true, false, true, false, false},
        {8, 320, 240, 6, true, false, true, false, false},
        {8, 320, 240, 6, true, false, true, false, false},
        {8, 320, 240, 6, true, false, true, false, false},
        {11, 640, 480, 3, true, false, true, false, false},
        {11, 640, 480, 3, true, false, true, false, false},
        {11, 640, 480, 3, true, false, true, false, false},
        {11, 640, 480, 3, true, false, true, false, false},
        {12, 120, 120, 11, false, false, false, false, false},
        {13, 140, 140, 10, false, false, false, false, false},
        {14, 180, 180, 8, false, false, false, false, false},
        {15, 80, 60, 24, false, false, false, true, false},
        {15, 80, 60, 24, false, false, false, true, false},
        {16, 320, 240, 6, false, false, false, false, true},
        {17, 320, 240, 6, false, false, false, false, true},
    };
    // The expectations are paired with the catalogue by index alone. A pattern added to the
    // catalogue without a row here fails to compile; a reordering on one side has to be repeated
    // on the other.
    static_assert(std::size(rows) == std::size(cat::kHalvikControllerModels));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const char* pattern = cat::kHalvikControllerModels[i].pattern;
        // Puts text on both sides of the pattern, so a match has to find it inside the product
        // name and not by comparing the whole name.
        const std::string name = Cat("VURK ", pattern, " camera");
        SCOPED_TRACE(name);
        // The geometry nodes are left out because they would replace the size and header lines of
        // the row, and the test would no longer see the catalogue's own numbers.
        CCameraTree tree = WithoutGeometry(Named(name));
        tree.Text(".version.product.serial", "4711");
        SCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        ExpectModel(cam.controller, rows[i]);
        // The "sc" variants name their own model, not the shorter pattern after them.
        EXPECT_STREQ(cam.controller.getModelName().c_str(), pattern);
        // The identity is the matched pattern and the serial with a space between them, not the
        // full product name. With H610 and the serial set above it would be "H610 4711".
        EXPECT_EQ(std::string(cam.controller.uniqueIdentity().c_str()), Cat(pattern, " 4711"));
        EXPECT_STREQ(cam.controller.getProductName().c_str(), name.c_str());
        EXPECT_STREQ(cam.controller.getProductSerial().c_str(), "4711");
        EXPECT_STREQ(cam.controller.getProductArticle().c_str(), "T0A1042");
        EXPECT_TRUE(cam.controller.IsRTP());
        EXPECT_FALSE(cam.controller.IsUVC());
    }
}

TEST_F(HalvikController, EveryHardwareTypeRowGivesItsModelBeforeTheName) {
    // The product name would match row 6: the hardware type is compared first.
    const SModelExpectation rows[] = {
        {18, 320, 240, 6, false, true, false, false, false},
        {19, 320, 240, 6, true, false, false, false, false},
        {20, 320, 240, 6, true, false, false, false, false},
        {22, 320, 240, 6, true, false, false, false, false},
        {21, 320, 240, 6, false, false, false, false, false},
    };
    static_assert(std::size(rows) == std::size(cat::kHalvikHardwareTypes));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const char* code = cat::kHalvikHardwareTypes[i].pattern;
        SCOPED_TRACE(code);
        // The product name contains H610, which alone would give model code 9. Getting the code of
        // the hardware row instead shows which of the two comparisons comes first.
        SCamera cam(WithoutGeometry(Named("VURK H610 handheld")).Text(".version.hwtype", code));
        ASSERT_TRUE(cam.Connect());
        ExpectModel(cam.controller, rows[i]);
        // A hardware type sets the code, the size and the flags but no model name. The whole
        // product name stands in for it, and so also enters the identity, followed by the tree's
        // serial 10003.
        EXPECT_STREQ(cam.controller.getModelName().c_str(), "VURK H610 handheld");
        EXPECT_STREQ(cam.controller.uniqueIdentity().c_str(), "VURK H610 handheld 10003");
    }
}

TEST_F(HalvikController, HardwareTypeMustMatchWholeAndInLetterCase) {
    const std::string first = cat::kHalvikHardwareTypes[0].pattern;
    std::string lower = first;
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Three near misses of the first hardware type: one character too many, a leading space, and
    // lower case. Each has to fall through to the product name, whose H610 gives code 9.
    for (const std::string& hwtype : {Cat(first, "x"), Cat(" ", first), lower}) {
        SCOPED_TRACE(hwtype);
        SCamera cam(WithoutGeometry(Named("VURK H610")).Text(".version.hwtype", hwtype));
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(cam.controller.getModelCode(), 9u); // the name's row
    }
    // An unreadable hardware type leaves the name to decide.
    SCamera cam(
        WithoutGeometry(Named("VURK H610")).Text(".version.hwtype", first).Unreadable(".version.hwtype"));
    ASSERT_TRUE(cam.Connect());
    EXPECT_EQ(cam.controller.getModelCode(), 9u);
}

TEST_F(HalvikController, PatternsCompareInLetterCase) {
    SCamera cam(WithoutGeometry(Named("vurk h610")));
    ASSERT_TRUE(cam.Connect());
    // Code 0 means that no row matched. The camera still connects, with its product name taken as
    // the model name.
    EXPECT_EQ(cam.controller.getModelCode(), 0u);
    EXPECT_STREQ(cam.controller.getModelName().c_str(), "vurk h610");
}

TEST_F(HalvikController, FirstHardwareTypeKeepsItsSizeAgainstTheGeometryNodes) {
    CCameraTree tree = Halvik().Text(".version.hwtype", cat::kHalvikHardwareTypes[0].pattern);
    // Both pairs of nodes say 640 x 480, which would override the table for an ordinary model. The
    // first hardware type is the exception and stays at 320 x 240 with 6 header lines.
    tree.Int(".image.framegrab.ir.geom.width", 640).Int(".image.framegrab.ir.geom.height", 480);
    tree.Int(".caps.config.image.settings.IRwidth", 640).Int(".caps.config.image.settings.IRheight", 480);
    SCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    EXPECT_EQ(cam.controller.getModelCode(), 18u);
    EXPECT_EQ(cam.controller.getIRWidth(), 320u);
    EXPECT_EQ(cam.controller.getIRHeight(), 240u);
    EXPECT_EQ(cam.controller.GetHeaderSize(), 6u);
}

TEST_F(HalvikController, HardwareTypeRowsKeepOrSetTheSizeOfTheCameraBefore) {
    // The same controller, first connected to a 640 x 480 camera, then to cameras that report only
    // a hardware type and no geometry: the first row sets 320 x 240, the others keep what is held.
    struct SCase {
        std::size_t row;
        std::uint32_t width, height, lines;
    };
    for (const SCase& c : {SCase{0, 320, 240, 6}, SCase{1, 640, 480, 3}, SCase{2, 640, 480, 3},
                           SCase{3, 640, 480, 3}, SCase{4, 640, 480, 3}}) {
        const char* code = cat::kHalvikHardwareTypes[c.row].pattern;
        SCOPED_TRACE(code);
        SCamera first(WithoutGeometry(Named(Cat("VURK ", cat::kHalvik6))));
        ASSERT_TRUE(first.Connect());
        ASSERT_EQ(first.controller.getIRWidth(), 640u);
        SCamera second(WithoutGeometry(Named("VURK handheld")).Text(".version.hwtype", code));
        ASSERT_TRUE(second.rig.valid());
        // The device is opened by hand because the second camera's own Connect would use its own
        // controller, and the test needs the first controller to meet the second camera.
        tyx::TSharedPtr<IDevice> device =
            interfaces()->getByName(second.rig.dev.interfaceName)->CreateDevice();
        ASSERT_TRUE(device && device->Open(second.rig.dev, 1));
        SCameraInfo info;
        info.identity = kIdentity;
        // There is no Disconnect before this call, so Connect itself has to replace the device and
        // the model of the camera before. What it does not set again remains: with rows 1 to 4 the
        // size is still 640 x 480 with 3 lines, although the model code is new.
        ASSERT_TRUE(first.controller.Connect(device, info));
        EXPECT_EQ(first.controller.getModelCode(), cat::kHalvikHardwareTypes[c.row].modelCode);
        EXPECT_EQ(first.controller.getIRWidth(), c.width);
        EXPECT_EQ(first.controller.getIRHeight(), c.height);
        EXPECT_EQ(first.controller.GetHeaderSize(), c.lines);
        // The flags of the earlier camera are cleared.
        EXPECT_FALSE(first.controller.IsNewHalvikSeries());
        EXPECT_STREQ(first.controller.uniqueIdentity().c_str(), "VURK handheld 10003");
        // The second camera is destroyed at the end of this pass before the first one, so the
        // first controller lets go of its device while the second camera still exists.
        first.controller.Disconnect();
    }
}

TEST_F(HalvikController, GeometryPairsOverrideTheTableInOrder) {
    struct SCase {
        const char* what;
        std::vector<STreeNode> nodes; // on a k12 camera (120 x 120, 11 lines) without geometry
        std::uint32_t width, height, lines;
    };
    // A pair counts when both of its nodes hold an int32 and the width is above zero; if one is
    // missing or of another type, the pair is passed over as a whole. Later pairs win: with 200 x
    // 150 in the first and 640 x 480 in the second, the result is 640 x 480.
    const std::vector<SCase> cases = {
        {"none: the table's", {}, 120, 120, 11},
        {"the first pair",
         {{".image.sysimg.pixels.geometricInfo.imageWidth", resTypeInt32, "200"},
          {".image.sysimg.pixels.geometricInfo.imageHeight", resTypeInt32, "150"}},
         200,
         150,
         10},
        {"a later pair replaces an earlier one",
         {{".image.sysimg.pixels.geometricInfo.imageWidth", resTypeInt32, "200"},
          {".image.sysimg.pixels.geometricInfo.imageHeight", resTypeInt32, "150"},
          {".image.framegrab.ir.geom.width", resTypeInt32, "640"},
          {".image.framegrab.ir.geom.height", resTypeInt32, "480"}},
         640,
         480,
         3},
        {"width 120 gives 16 lines",
         {{".caps.config.image.settings.IRwidth", resTypeInt32, "120"},
          {".caps.config.image.settings.IRheight", resTypeInt32, "90"}},
         120,
         90,
         16},
        {"width 80 gives 24 lines",
         {{".caps.config.image.settings.IRwidth", resTypeInt32, "80"},
          {".caps.config.image.settings.IRheight", resTypeInt32, "60"}},
         80,
         60,
         24},
        {"a width of 0 is not taken",
         {{".image.framegrab.ir.geom.width", resTypeInt32, "0"},
          {".image.framegrab.ir.geom.height", resTypeInt32, "480"}},
         120,
         120,
         11},
        {"a negative width is not taken",
         {{".image.framegrab.ir.geom.width", resTypeInt32, "-320"},
          {".image.framegrab.ir.geom.height", resTypeInt32, "240"}},
         120,
         120,
         11},
        {"a pair without its height is not taken",
         {{".image.framegrab.ir.geom.width", resTypeInt32, "640"}},
         120,
         120,
         11},
        {"a pair of the wrong type is not taken",
         {{".image.framegrab.ir.geom.width", resTypeASCII, "640"},
          {".image.framegrab.ir.geom.height", resTypeInt32, "480"}},
         120,
         120,
         11},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Row 17 is the model of code 12, whose table values are 120 x 120 with 11 lines, the
        // numbers expected wherever no pair is taken.
        CCameraTree tree = WithoutGeometry(Named(Cat("VURK ", cat::kHalvikControllerModels[17].pattern)));
        for (const STreeNode& node : c.nodes)
            tree.Set(node);
        SCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(cam.controller.getModelCode(), 12u);
        EXPECT_EQ(cam.controller.getIRWidth(), c.width);
        EXPECT_EQ(cam.controller.getIRHeight(), c.height);
        // An accepted pair also sets the header lines anew from its width, even if the width
        // equals the table's: 120 from the nodes gives 16 lines where the row has 11. Likewise a
        // width of 200 gives 10 here, but 7 from the catalogue rows of that width.
        EXPECT_EQ(cam.controller.GetHeaderSize(), c.lines);
    }
}

TEST_F(HalvikController, NameWithoutPatternKeepsCodeZeroTheNameAndTheTreeGeometry) {
    CCameraTree tree = Named("Thermal handheld");
    // With no row to supply a size, these nodes are its source. The width of 200 leads to the 10
    // header lines expected below.
    tree.Int(".image.framegrab.ir.geom.width", 200).Int(".image.framegrab.ir.geom.height", 100);
    SCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    ExpectModel(cam.controller, {0, 200, 100, 10, true, false, false, false, false});
    EXPECT_STREQ(cam.controller.getModelName().c_str(), "Thermal handheld");
    EXPECT_STREQ(cam.controller.uniqueIdentity().c_str(), "Thermal handheld 10003");
}

TEST_F(HalvikController, UnreadableNameLeavesTheSeedIdentityWithoutSerial) {
    // The controller falls back to the pattern of one fixed catalogue row when the product name
    // cannot be read. It borrows the text only: the model code stays 0.
    const std::string seed = cat::kHalvikControllerModels[cat::kHalvikSeedRow].pattern;
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "unreadable");
        CCameraTree tree = Halvik();
        if (missing)
            tree.Remove(".version.product.name");
        else
            tree.Unreadable(".version.product.name");
        SCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        // The serial is readable here and is reported as 10003, yet it is not appended: without a
        // product name the identity stays the bare pattern.
        EXPECT_EQ(std::string(cam.controller.uniqueIdentity().c_str()), seed);
        EXPECT_EQ(cam.controller.getModelCode(), 0u);
        EXPECT_TRUE(cam.controller.getProductName().IsEmpty());
        EXPECT_STREQ(cam.controller.getProductSerial().c_str(), "10003");
        // The geometry is read all the same.
        EXPECT_EQ(cam.controller.getIRWidth(), 320u);
        EXPECT_EQ(cam.controller.GetHeaderSize(), 6u);
    }
}

TEST_F(HalvikController, UnreadableSerialLeavesTheModelName) {
    SCamera cam(Halvik().Unreadable(".version.product.serial"));
    ASSERT_TRUE(cam.Connect());
    // Without a serial the identity ends after the model name, with no trailing space.
    EXPECT_STREQ(cam.controller.uniqueIdentity().c_str(), "H610");
    EXPECT_TRUE(cam.controller.getProductSerial().IsEmpty());
}

// ---- connection ----

TEST_F(HalvikController, RefusalsLogTheirLineAndHoldNoDevice) {
    struct SCase {
        const char* what;
        CCameraTree tree;
        const char* line;
        bool disconnects; // the refusal goes through Disconnect, which raises "Connected"
    };
    // The segment is searched for the word in any letter case, as "Fixed automation line" shows.
    // Both segment refusals come before the controller has anything to undo, so they raise no
    // event; the other two go through Disconnect and do.
    const std::vector<SCase> cases = {
        {"automation segment", Halvik().Text(".caps.config.segment", "AUTOMATION"),
         "Segment is not scientific.", false},
        {"automation segment in lower case", Halvik().Text(".caps.config.segment", "Fixed automation line"),
         "Segment is not scientific.", false},
        {"RTSP without its frequency", Halvik().Remove(".rtp.frequency"), "Error, RTSP is not ready.", true},
        {"case reload fails", Halvik().Remove(".image.ccase.ccase"), "ReloadCalibrations failed.", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CVerboseLog log;
        SCamera cam(c.tree);
        EXPECT_FALSE(cam.Connect());
        EXPECT_FALSE(cam.controller.connected());
        EXPECT_TRUE(log.Has(Line("Connect", c.line))) << c.line;
        // A "Connected" event is therefore no proof of a connection, since a failed Connect can
        // raise it. A listener has to ask connected() for the state.
        EXPECT_EQ(cam.events,
                  c.disconnects ? std::vector<std::string>{"Connected"} : std::vector<std::string>{});
        EXPECT_TRUE(cam.controller.getCases().empty());
    }
}

TEST_F(HalvikController, NoResourceTreeIsRefused) {
    CVerboseLog log;
    CHalvikSeriesController controller;
    SCameraInfo info;
    info.identity = kIdentity;
    tyx::TSharedPtr<IDevice> device(new CNoTreeDevice);
    EXPECT_FALSE(controller.Connect(device, info));
    EXPECT_FALSE(controller.connected());
    // A null device is refused in the same way as one without a tree, and must not be
    // dereferenced.
    EXPECT_FALSE(controller.Connect(tyx::TSharedPtr<IDevice>(), info));
    EXPECT_TRUE(log.Has(Line("Connect", "Failed to open resource tree.")));
}

TEST_F(HalvikController, AutomationSegmentConnectsWhileAutomationCamerasAreEnabled) {
    cameras()->setEnableAutomationCameras(true);
    SCamera enabled(Halvik().Text(".caps.config.segment", "AUTOMATION"));
    EXPECT_TRUE(enabled.Connect());
    // Turned off again before the next camera, so that its success comes from the unreadable
    // segment and not from the switch.
    cameras()->setEnableAutomationCameras(false);
    // An unreadable segment lets the connection go on.
    SCamera unreadable(Halvik().Unreadable(".caps.config.segment"));
    EXPECT_TRUE(unreadable.Connect());
}

TEST_F(HalvikController, UsbNeedsNoStreamingNode) {
    // The same missing node refuses an RTSP connection, as the table of refusals shows; over USB
    // the controller goes without it.
    SCamera cam(Halvik().Remove(".rtp.frequency"), ETransport::usb);
    ASSERT_TRUE(cam.Connect());
    EXPECT_TRUE(cam.controller.IsUVC());
    EXPECT_FALSE(cam.controller.IsRTP());
}

TEST_F(HalvikController, ConnectAndDisconnectRaiseConnected) {
    SCamera cam(Halvik());
    ASSERT_TRUE(cam.Connect());
    EXPECT_TRUE(cam.controller.connected());
    EXPECT_EQ(cam.events, std::vector<std::string>{"Connected"});
    EXPECT_EQ(cam.controller.getCases().size(), 2u);
    cam.controller.Disconnect();
    EXPECT_FALSE(cam.controller.connected());
    EXPECT_TRUE(cam.controller.getCases().empty());
    // Connecting and disconnecting raise the same event name, so it tells of a change and not of
    // its direction.
    EXPECT_EQ(cam.events, (std::vector<std::string>{"Connected", "Connected"}));
    // The identity and model stay; the tree is no longer used.
    EXPECT_STREQ(cam.controller.uniqueIdentity().c_str(), "H610 10003");
    CString value;
    // Resource reads answer false once the controller has disconnected, while the identity can
    // still be asked for.
    EXPECT_FALSE(cam.controller.GetStringResource(".version.product.name", value));
}

TEST_F(HalvikController, ConnectPutsTheInfraredChannelBack) {
    struct SCase {
        const char* name;
        const char* channel; // null: the node is missing
        std::vector<std::string> writes;
    };
    // The table below holds pointers into this string, so it has to be declared first and live as
    // long as the cases do.
    const std::string nurvo = Cat("VURK ", cat::kNurvo1);
    // A Nurvo camera goes back to FUSION and the others to IR, but a camera showing either of the
    // two is left alone. The comparison minds letter case, so "ir" counts as something else and is
    // rewritten. A missing node leads to no write.
    const std::vector<SCase> cases = {
        {"VURK H610", "VISUAL", {".image.services.channel.active=IR", ".image.services.channel.commit=true"}},
        {nurvo.c_str(),
         "VISUAL",
         {".image.services.channel.active=FUSION", ".image.services.channel.commit=true"}},
        {"VURK H610", "IR", {}},
        {"VURK H610", "FUSION", {}},
        {nurvo.c_str(), "IR", {}},
        {"VURK H610", nullptr, {}},
        {"VURK H610", "ir", {".image.services.channel.active=IR", ".image.services.channel.commit=true"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(Cat(c.name, " showing ", c.channel ? c.channel : "(none)"));
        CCameraTree tree = Named(c.name);
        if (c.channel)
            tree.Text(".image.state.channel", c.channel);
        else
            tree.Remove(".image.state.channel");
        SCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        // Selecting a channel takes two writes in this order: the new channel first, then the
        // commit. The exact list also shows that nothing is written when the channel is already an
        // infrared one.
        EXPECT_EQ(cam.ChannelWrites(), c.writes);
        for (const SWrite& w : cam.writes())
            EXPECT_TRUE(w.notify) << w.path;
        EXPECT_FALSE(cam.controller.getVisible());
    }
}

TEST_F(HalvikController, DualLensStoresItsStateAtConnection) {
    struct SCase {
        const char* type; // null: no lens-type node
        const char* state;
        bool stored;
        ICorvathController::EFovState expected;
    };
    // The lens type is compared without regard to letter case, and so is the state, as "dual" and
    // "wide" show. A state that is neither tele nor wide stores nothing, although the lens still
    // counts as dual. In rows that store nothing the last column is not used.
    const std::vector<SCase> cases = {
        {"DUAL", "TELE", true, ICorvathController::fovTele},
        {"dual", "wide", true, ICorvathController::fovWide},
        {"SINGLE", "TELE", false, ICorvathController::fovWide},
        {nullptr, "TELE", false, ICorvathController::fovWide},
        {"DUAL", "MIDDLE", false, ICorvathController::fovWide},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(Cat(c.type ? c.type : "(none)", " ", c.state));
        CCameraTree tree = Halvik().Text(".image.zoomOptical.dual.currentState", c.state);
        if (c.type)
            tree.Text(".image.zoomOptical.type", c.type);
        SCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        ASSERT_EQ(cam.controller.getLastLensState().has_value(), c.stored);
        if (c.stored) {
            EXPECT_EQ(cam.controller.getLastLensState().value(), c.expected);
        }
        // Starts as true so that a lens that is not dual is seen to be written as false and not
        // just left untouched.
        bool dual = true;
        EXPECT_TRUE(cam.controller.GetDualFovLensSupported(dual));
        EXPECT_EQ(dual, c.type && std::string_view(c.type) != "SINGLE");
    }
    // An unreadable lens type answers false.
    SCamera cam(Halvik().Text(".image.zoomOptical.type", "DUAL").Unreadable(".image.zoomOptical.type"));
    ASSERT_TRUE(cam.Connect());
    bool dual = false;
    // An unreadable type makes the call itself fail, which differs from a missing type node: that
    // one answers true with dual set to false.
    EXPECT_FALSE(cam.controller.GetDualFovLensSupported(dual));
    EXPECT_FALSE(cam.controller.getLastLensState().has_value());
}

// ---- children and allowed values ----

TEST_F(HalvikController, ChildrenOfBranchesAndOfTextLeaves) {
    struct SCase {
        const char* what;
        const char* path;
        bool answer;
        std::vector<std::string> names;
    };
    CCameraTree tree = Halvik();
    tree.Entry(".test.empty");
    tree.Text(".test.lines", "a\nb");
    tree.Text(".test.gap", "a\n\nb");
    tree.Text(".test.trailing", "a\nb\n");
    tree.Text(".test.leadingGap", "\na");
    tree.Text(".test.emptyText", "");
    tree.Text(".test.unreadable", "a\nb").Unreadable(".test.unreadable");
    tree.Int(".test.number", 7);
    // The 2000 lines come to 58,890 bytes, line feeds included, which a buffer of fixed size in
    // the reader would be likely to cut. The names expected are collected alongside, so a lost or
    // split entry shows.
    std::string longText;
    std::vector<std::string> longNames;
    for (int i = 0; i < 2000; ++i) {
        longNames.push_back(Cat("entry", std::to_string(i), std::string(20, 'x')));
        longText += longNames.back();
        longText += "\n";
    }
    tree.Text(".test.long", longText);
    // A text leaf is read line by line up to the first empty line: "a\n\nb" gives just "a", and
    // "\na" gives nothing. An empty list is still a success; the answer is false for a leaf that
    // cannot be read, is not a text or does not exist.
    const std::vector<SCase> cases = {
        {"a branch", ".calib.filter", true, {"fiND2"}},
        {"a branch of several", ".calib.lens", true, {"le38", "le12"}},
        {"an empty branch", ".test.empty", true, {}},
        {"a leaf of two lines", ".test.lines", true, {"a", "b"}},
        {"an empty line in the middle", ".test.gap", true, {"a"}},
        {"a trailing line feed", ".test.trailing", true, {"a", "b"}},
        {"an empty first line", ".test.leadingGap", true, {}},
        {"an empty text", ".test.emptyText", true, {}},
        {"a long text of many lines", ".test.long", true, longNames},
        {"an unreadable leaf", ".test.unreadable", false, {}},
        {"a leaf of another type", ".test.number", false, {}},
        {"a missing node", ".test.missing", false, {}},
    };
    SCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        tyx::TArray<CString> names;
        // GetChildren adds to the array and does not clear it, so this entry has to stay in front.
        // The names found are therefore taken from index 1 on.
        names.push_back(CString("kept"));
        EXPECT_EQ(cam.controller.GetChildren(c.path, names), c.answer);
        std::vector<std::string> got;
        for (std::size_t i = 1; i < names.size(); ++i)
            got.push_back(names[i].c_str());
        EXPECT_EQ(got, c.names);
        EXPECT_STREQ(names[0].c_str(), "kept");
    }
}

TEST_F(HalvikController, AllowedValuesOfTheLimits) {
    CCameraTree tree = Halvik();
    STreeNode ranged(".test.ranged", resTypeInt32, "5");
    // A range is a limit but not a list of values, so this node belongs with those for which the
    // query answers false.
    ranged.limitKind = resLimitsInt32;
    ranged.minimum = 0;
    ranged.maximum = 10;
    tree.Set(ranged);
    tree.Text(".test.free", "any");
    SCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    // The failure is set up after the connection, so it cannot get in the way of Connect.
    cam.rig.served->server().InjectResult(".test.failing", reserrFailed);

    tyx::TArray<CString> values;
    EXPECT_TRUE(cam.controller.GetStringResourceAllowedValues(".image.services.channel.active", values));
    std::vector<std::string> got;
    for (const CString& v : values)
        got.push_back(v.c_str());
    EXPECT_EQ(got, (std::vector<std::string>{"IR", "VISUAL", "FUSION"}));

    // Four ways of having no list: a numeric range, a text without limits, no such node, and a
    // server error. All answer false and leave the array empty, so a caller cannot tell them apart
    // here.
    for (const char* path : {".test.ranged", ".test.free", ".test.missing", ".test.failing"}) {
        SCOPED_TRACE(path);
        tyx::TArray<CString> none;
        EXPECT_FALSE(cam.controller.GetStringResourceAllowedValues(path, none));
        EXPECT_TRUE(none.empty());
    }
}

// ---- calibration cases ----

// A camera whose query answers result, with cases 3 (enabled) and 4 (disabled) and the given
// active-case path.
CCameraTree Cases(const std::string& result, const std::string& active = ".calib.ccase.3") {
    // Removes the branch first so that the cases below are the whole of it. Case 12 is there and
    // enabled as well, but it takes part only if the given result or active path names it.
    CCameraTree tree = Halvik().Remove(".calib.ccase");
    tree.Text(".image.ccase.query.result", result).Text(".image.ccase.ccase", active);
    // The temperatures are in kelvin: 253.15 and 423.15 are -20 and 150 degrees Celsius, the
    // figures seen in the case names.
    tree.Double(".calib.ccase.3.TMin", 253.15).Double(".calib.ccase.3.TMax", 423.15);
    tree.Bool(".calib.ccase.3.enabled", true).Text(".calib.ccase.3.ID", "le38_fiND2_ds0");
    tree.Double(".calib.ccase.4.TMin", 373.15).Double(".calib.ccase.4.TMax", 923.15);
    tree.Bool(".calib.ccase.4.enabled", false).Text(".calib.ccase.4.ID", "le38_ds1");
    tree.Double(".calib.ccase.12.TMin", 273.15).Double(".calib.ccase.12.TMax", 373.15);
    tree.Bool(".calib.ccase.12.enabled", true).Text(".calib.ccase.12.ID", "ds2_ap0");
    return tree;
}

TEST_F(HalvikController, EnabledCasesBecomeTheFactoryCalibrations) {
    SCamera cam(Cases("ccase: 3 4"));
    ASSERT_TRUE(cam.Connect());
    // The query lists cases 3 and 4, but 4 is disabled and is dropped, so positions in this list
    // differ from positions in the query result.
    ASSERT_EQ(cam.controller.getCases().size(), 1u);
    const CHalvikSeriesController::SCase& c = cam.controller.getCases()[0];
    EXPECT_EQ(c.number, 3);
    // The name is put together from the ID and the range. In "le38_fiND2_ds0" the key le38 leads
    // to the lens text "38 mm" and fiND2 to the filter text "ND 2.0", and the limits follow in
    // degrees Celsius with two decimals.
    EXPECT_STREQ(c.name.c_str(), "38 mm, ND 2.0, -20.00 - 150.00");
    EXPECT_STREQ(c.lensPartNumber.c_str(), "T197922");
    EXPECT_STREQ(c.filterSerialNumber.c_str(), "54002");

    tyx::TArray<IController::SFactoryCalibration> list;
    // A leftover entry, to show that this call replaces the list, unlike GetChildren, which adds
    // to its array.
    list.push_back(IController::SFactoryCalibration());
    ASSERT_TRUE(cam.controller.GetFactoryCalibrations(list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].name.c_str(), "38 mm, ND 2.0, -20.00 - 150.00");
    EXPECT_FLOAT_EQ(list[0].minTemp, -20.0f);
    EXPECT_FLOAT_EQ(list[0].maxTemp, 150.0f);
    EXPECT_STREQ(list[0].lens.c_str(), "38 mm");
    EXPECT_STREQ(list[0].filter.c_str(), "ND 2.0");
    EXPECT_TRUE(list[0].lensFilter.IsEmpty());
    bool calibrated = false;
    EXPECT_TRUE(cam.controller.GetIsFactoryCalibrated(calibrated));
    EXPECT_TRUE(calibrated);

    int index = -1;
    EXPECT_TRUE(cam.controller.GetActiveFactoryCalibration(0, index));
    // The index is the position in the list of enabled cases, not the camera's case number: case 3
    // stands at position 0.
    EXPECT_EQ(index, 0);

    // Drops the writes and events of the connection, so that what follows belongs to the switch
    // alone.
    cam.ClearLogs();
    EXPECT_TRUE(cam.controller.SetActiveFactoryCalibration(0, 0, true));
    // Position 0 is turned back into case number 3 before it is sent, and the commit follows it.
    // The order matters to the expectation, which compares the writes as a list.
    EXPECT_EQ(
        cam.Writes({".image.services.range.caseIndex", ".image.services.range.commit"}),
        (std::vector<std::string>{".image.services.range.caseIndex=3", ".image.services.range.commit=true"}));
    EXPECT_EQ(cam.events, (std::vector<std::string>{"ReduceObjects(false)", "PS0.ActiveFactoryCalibration"}));
    EXPECT_EQ(cam.controller.getActiveCase(), 3);
}

TEST_F(HalvikController, SetActiveFactoryCalibrationOutOfRangeWritesNothing) {
    SCamera cam(Cases("ccase: 3 4"));
    ASSERT_TRUE(cam.Connect());
    cam.ClearLogs();
    // One case is enabled, so 0 is the one valid index. Index 1 is refused although the query
    // result names two cases, because the disabled one has no position.
    for (const int index : {-1, 1, 2, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(cam.controller.SetActiveFactoryCalibration(0, index, true));
    }
    EXPECT_TRUE(cam.writes().empty());
    EXPECT_TRUE(cam.events.empty());
    EXPECT_EQ(cam.controller.getActiveCase(), 3);
}

TEST_F(HalvikController, QueryResultListsTheCaseNumbersAfterItsColon) {
    struct SCase {
        std::string result;
        std::vector<int> numbers; // of the enabled cases (4 is disabled)
    };
    // The numbers are the pieces between spaces after the first colon, in the order given: "ccase:
    // 12 3" lists 12 before 3. A piece counts by its leading digits, so "3x" and "3:" both name
    // case 3. One with no digits in front, or with a number too large, is skipped without ending
    // the list, and without a colon there are no cases.
    const std::vector<SCase> cases = {
        {"ccase: 3 4", {3}},
        {"ccase:  3   12 ", {3, 12}},
        {"ccase:3 12", {3, 12}},
        {"ccase: 12 3", {12, 3}},
        {"ccase: 3x 12", {3, 12}},              // the leading digits
        {"ccase: abc 3", {3}},                  // a piece without digits names no case
        {"ccase: 99999999999999999999 3", {3}}, // nor one too large for a case number
        {"a: 3: 12", {3, 12}},                  // the first colon counts
        {"ccase:", {}},
        {"3 4 12", {}},
        {"", {}},
        {Cat("ccase:", std::string(5000, ' '), "12"), {12}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.result.substr(0, 40));
        SCamera cam(Cases(c.result));
        // An empty list does not refuse the connection; the active case, read from its own node,
        // is enough.
        ASSERT_TRUE(cam.Connect());
        std::vector<int> numbers;
        for (const CHalvikSeriesController::SCase& k : cam.controller.getCases())
            numbers.push_back(k.number);
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST_F(HalvikController, ActiveCasePathGivesItsNumberAndPosition) {
    struct SCase {
        const char* what;
        std::string result;
        std::string active;
        int activeCase;
        bool found;
        int index;
    };
    const std::string digits(5000, '7');
    // An active case that is not in the list still has its number kept.
    // GetActiveFactoryCalibration then answers false and puts the case number itself in the index:
    // 12 for "ccase: 3 4", against position 1 and true for "ccase: 3 12". What follows the digits
    // in the path is ignored, however long.
    const std::vector<SCase> cases = {
        {"case 12 listed second", "ccase: 3 12", ".calib.ccase.12", 12, true, 1},
        {"case 12 not listed", "ccase: 3 4", ".calib.ccase.12", 12, false, 12},
        {"no colon: no cases, the active case read", "3 4 12", ".calib.ccase.12", 12, false, 12},
        {"a node path after the number", "ccase: 3", ".calib.ccase.3.TMin", 3, true, 0},
        {"an oversized text after the number", "ccase: 3", Cat(".calib.ccase.3", std::string(5000, 'x')), 3,
         true, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SCamera cam(Cases(c.result, c.active));
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(cam.controller.getActiveCase(), c.activeCase);
        int index = -1;
        // The answer has to be checked before the index is used, since on false the index holds a
        // case number and not a position.
        EXPECT_EQ(cam.controller.GetActiveFactoryCalibration(0, index), c.found);
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(HalvikController, ActiveCasePathWithoutANumberIsUnreadable) {
    // Each text is too short to hold a number after ".calib.ccase." or holds none there, or
    // one too large for a case number: the reload answers false and the connection is refused.
    const std::vector<std::string> texts = {
        "",
        ".calib",
        ".calib.ccase",
        ".calib.ccase.",
        ".calib.ccase.x3",
        ".calib.ccase. 3",
        Cat(".calib.ccase.", std::string(5000, '7')),
    };
    for (const std::string& text : texts) {
        // Keeps the trace short, as one of the texts is over 5000 characters long.
        SCOPED_TRACE(text.substr(0, 40));
        CVerboseLog log;
        SCamera cam(Cases("ccase: 3", text));
        // The number has to start right after ".calib.ccase.", so ".calib.ccase. 3" fails where
        // the query result above accepts spaces before a number.
        EXPECT_FALSE(cam.Connect());
        EXPECT_TRUE(log.Has(Line("Connect", "ReloadCalibrations failed.")));
    }
}

TEST_F(HalvikController, CaseNamesAndLookups) {
    struct SCase {
        const char* what;
        const char* id;
        double tMin, tMax;
        const char* name;
    };
    // A key is looked up by the part of the ID that starts with le or fi in lower case and ends at
    // the next underscore. Without one the name says "Default Lens" or "No Filter"; a key the tree
    // does not describe shows its own text without the prefix, so fiXY7 becomes "XY7" and a bare
    // "fi" an empty filter. The limits are rounded: 273.149 is -0.001 degrees and prints as -0.00.
    const std::vector<SCase> cases = {
        {"no lens and no filter key", "ds2_ap0", 273.15, 373.15, "Default Lens, No Filter, 0.00 - 100.00"},
        {"an unknown filter key", "le38_fiXY7_ds0", 253.15, 423.15, "38 mm, XY7, -20.00 - 150.00"},
        {"an unknown lens key", "leQQ9", 253.15, 423.15, "QQ9, No Filter, -20.00 - 150.00"},
        {"a lens without description", "le12_ds0", 253.15, 423.15, "12, No Filter, -20.00 - 150.00"},
        {"a key at the end, no underscore", "ds0_fiND2", 253.15, 423.15,
         "Default Lens, ND 2.0, -20.00 - 150.00"},
        {"a key of its prefix alone", "fi_le38", 253.15, 423.15, "38 mm, , -20.00 - 150.00"},
        {"keys in other letter case are no keys", "LE38_FIND2", 253.15, 423.15,
         "Default Lens, No Filter, -20.00 - 150.00"},
        // No rule against negative zero: the range prints as the format gives it.
        {"just below zero", "ds0", 273.149, 373.15, "Default Lens, No Filter, -0.00 - 100.00"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CCameraTree tree = Cases("ccase: 3");
        // Replaces the ID and limits that Cases() gave to case 3, the one case in the query.
        tree.Text(".calib.ccase.3.ID", c.id)
            .Double(".calib.ccase.3.TMin", c.tMin)
            .Double(".calib.ccase.3.TMax", c.tMax);
        SCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        ASSERT_EQ(cam.controller.getCases().size(), 1u);
        EXPECT_STREQ(cam.controller.getCases()[0].name.c_str(), c.name);
    }
}

TEST_F(HalvikController, LensQueryByLensNodeOrTheLensPath) {
    struct SCase {
        const char* what;
        std::function<void(CCameraTree&)> edit;
        bool connects;
        const char* query;
    };
    // The connected flag chooses between the external and the internal lens node, and without the
    // flag the plain lens node is used. A lens name becomes the query key by putting "le" in
    // front, so 77 gives le77. If the name cannot be had, the part after the last dot of the
    // active lens path is used as it stands, or the whole text when it has no dot. An unreadable
    // flag is not treated like a missing one: it refuses the connection.
    const std::vector<SCase> cases = {
        {"internal lens", [](CCameraTree&) {}, true, "le38"},
        {"external lens", [](CCameraTree& t) { t.Bool(".image.flow.lensExt.lensConnected", true); }, true,
         "le12"},
        {"no connected flag: the lens node",
         [](CCameraTree& t) {
             t.Remove(".image.flow.lensExt.lensConnected").Text(".image.flow.lens.name", "77");
         },
         true, "le77"},
        {"unreadable lens name: the lens path's last part",
         [](CCameraTree& t) {
             t.Unreadable(".image.flow.lensInt.name").Text(".image.ccase.lens", ".calib.lens.leFallback");
         },
         true, "leFallback"},
        {"missing lens name: the lens path's last part",
         [](CCameraTree& t) { t.Remove(".image.flow.lensInt.name").Text(".image.ccase.lens", "plain"); },
         true, "plain"},
        {"neither the name nor the path",
         [](CCameraTree& t) { t.Remove(".image.flow.lensInt.name").Remove(".image.ccase.lens"); }, false,
         nullptr},
        {"unreadable connected flag",
         [](CCameraTree& t) { t.Unreadable(".image.flow.lensExt.lensConnected"); }, false, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CCameraTree tree = Halvik();
        c.edit(tree);
        SCamera cam(tree);
        EXPECT_EQ(cam.Connect(), c.connects);
        if (!c.query)
            continue;
        // The query is always made up of four writes in this order. Of these the lens is specific,
        // while ds, ap and fi are sent as their bare prefixes.
        EXPECT_EQ(
            cam.Writes({".image.ccase.query.le", ".image.ccase.query.ds", ".image.ccase.query.ap",
                        ".image.ccase.query.fi"}),
            (std::vector<std::string>{Cat(".image.ccase.query.le=", c.query), ".image.ccase.query.ds=ds",
                                      ".image.ccase.query.ap=ap", ".image.ccase.query.fi=fi"}));
    }
}

TEST_F(HalvikController, UnreadableCaseValueEndsTheReloadAndKeepsEarlierCases) {
    CVerboseLog log;
    // Case 3 can be read in full, so the failure comes from the second case, and the log line has
    // to name that one.
    CCameraTree tree = Cases("ccase: 3 12").Unreadable(".calib.ccase.12.TMax");
    SCamera cam(tree);
    EXPECT_FALSE(cam.Connect());
    EXPECT_TRUE(log.Has(Cat("CHalvikSeriesController::ReloadCalibrations(", kIdentity,
                            "): Failed to read calibration case 12.")));
    EXPECT_TRUE(log.Has(Line("Connect", "ReloadCalibrations failed.")));
}

TEST_F(HalvikController, ReloadAfterConnectionReplacesTheList) {
    SCamera cam(Cases("ccase: 3 12"));
    ASSERT_TRUE(cam.Connect());
    ASSERT_EQ(cam.controller.getCases().size(), 2u);
    // Edits the tree on the server's side, as a camera would change its own values while it is
    // connected.
    resSResTree* tree = cam.rig.served->server().tree();
    ASSERT_EQ(resSetString(tree, ".image.ccase.query.result", "ccase: 12", false), reserrOk);
    ASSERT_EQ(resSetString(tree, ".image.ccase.ccase", ".calib.ccase.", false), reserrOk);
    // A cut active-case path: false, the active case kept; the list was read anew.
    EXPECT_FALSE(cam.controller.ReloadCalibrations());
    EXPECT_EQ(cam.controller.getActiveCase(), 3);
    ASSERT_EQ(cam.controller.getCases().size(), 1u);
    EXPECT_EQ(cam.controller.getCases()[0].number, 12);
    ASSERT_EQ(resSetString(tree, ".image.ccase.ccase", ".calib.ccase.12", false), reserrOk);
    EXPECT_TRUE(cam.controller.ReloadCalibrations());
    EXPECT_EQ(cam.controller.getActiveCase(), 12);
}

// ---- geometry, channels and data modes ----

struct SGeometryCase {
    const char* what;
    std::string name;
    // An empty text leaves the hardware type unset, and the model is then found by name.
    std::string hwtype;
    ETransport transport;
    bool screenMode; // switched to data mode 3 first
    // In the infrared mode the frame is the image with the header lines added in height, 480 and 3
    // making 483. In screen mode there is no header and the two sizes are equal.
    std::uint16_t imageWidth, imageHeight, frameWidth, frameHeight;
    std::uint32_t headerLines;
    tyx::EDataType type;
    std::uint8_t bits;
    std::vector<int> modes;
};

TEST_F(HalvikController, GeometryByModelTransportAndMode) {
    const std::string newHalvik640 = Cat("VURK ", cat::kHalvik6);
    const std::string halvik320 = Cat("VURK ", cat::kHalvikControllerModels[2].pattern);
    const std::string square = Cat("VURK ", cat::kHalvikControllerModels[17].pattern);
    const std::string nurvo = Cat("VURK ", cat::kNurvo1);
    const std::string druvo = cat::kHalvikHardwareTypes[1].pattern; // code 19
    // In screen mode the image size follows the model and not the infrared size: the 120 x 120
    // camera shows 240 x 320 upright, the 80 x 60 Nurvo 320 x 240, and code 19 shows 640 x 480 for
    // a 320 x 240 image. Mode 2 is offered to some of the models, and a transport other than RTSP
    // or USB leaves just mode 0.
    const std::vector<SGeometryCase> cases = {
        {"640 new-Halvik, IR",
         newHalvik640,
         "",
         ETransport::rtsp,
         false,
         640,
         480,
         640,
         483,
         3,
         tyx::UInt16,
         16,
         {0, 3, 2}},
        {"640 new-Halvik, screen",
         newHalvik640,
         "",
         ETransport::rtsp,
         true,
         640,
         480,
         640,
         480,
         0,
         tyx::RGB24,
         24,
         {0, 3, 2}},
        {"320 x 240, IR",
         halvik320,
         "",
         ETransport::usb,
         false,
         320,
         240,
         320,
         246,
         6,
         tyx::UInt16,
         16,
         {0, 3}},
        {"320 x 240, screen",
         halvik320,
         "",
         ETransport::usb,
         true,
         320,
         240,
         320,
         240,
         0,
         tyx::RGB24,
         24,
         {0, 3}},
        {"120 x 120, screen",
         square,
         "",
         ETransport::rtsp,
         true,
         240,
         320,
         240,
         320,
         0,
         tyx::RGB24,
         24,
         {0, 3}},
        {"120 x 120, IR",
         square,
         "",
         ETransport::rtsp,
         false,
         120,
         120,
         120,
         131,
         11,
         tyx::UInt16,
         16,
         {0, 3}},
        {"Nurvo 80 x 60, screen",
         nurvo,
         "",
         ETransport::usb,
         true,
         320,
         240,
         320,
         240,
         0,
         tyx::RGB24,
         24,
         {0, 3, 2}},
        {"code 19 with a 320 image, screen",
         "VURK handheld",
         druvo,
         ETransport::rtsp,
         true,
         640,
         480,
         640,
         480,
         0,
         tyx::RGB24,
         24,
         {0, 3, 2}},
        {"another transport",
         newHalvik640,
         "",
         ETransport::gige,
         false,
         640,
         480,
         640,
         483,
         3,
         tyx::UInt16,
         16,
         {0}},
    };
    for (const SGeometryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The sizes have to come from the model row, so the tree's geometry nodes are taken out.
        CCameraTree tree = WithoutGeometry(Named(c.name));
        if (!c.hwtype.empty())
            tree.Text(".version.hwtype", c.hwtype);
        SCamera cam(tree, c.transport);
        ASSERT_TRUE(cam.Connect());
        if (c.screenMode) {
            ASSERT_TRUE(cam.controller.SetDataMode(IController::EDataMode(3)));
        }
        std::uint16_t w = 0, h = 0;
        EXPECT_TRUE(cam.controller.GetImageSize(w, h));
        EXPECT_EQ(w, c.imageWidth);
        EXPECT_EQ(h, c.imageHeight);
        EXPECT_TRUE(cam.controller.GetFrameSize(w, h));
        EXPECT_EQ(w, c.frameWidth);
        EXPECT_EQ(h, c.frameHeight);
        EXPECT_EQ(cam.controller.GetHeaderSize(), c.headerLines);
        tyx::TArray<IController::SWindowSize> sizes;
        // The entry of 1 x 1 must be gone afterwards: GetWindowSizes replaces what the array held
        // and gives one size, that of the image. The mode 4 put in before GetDataModes serves the
        // same purpose.
        sizes.push_back(IController::SWindowSize(1, 1));
        EXPECT_TRUE(cam.controller.GetWindowSizes(sizes));
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].width, c.imageWidth);
        EXPECT_EQ(sizes[0].height, c.imageHeight);
        tyx::EDataType type{};
        EXPECT_TRUE(cam.controller.GetDataType(type));
        EXPECT_EQ(type, c.type);
        std::uint8_t bits = 0;
        EXPECT_TRUE(cam.controller.GetDataBits(bits));
        EXPECT_EQ(bits, c.bits);
        tyx::TArray<IController::EDataMode> modes;
        modes.push_back(IController::EDataMode(4));
        EXPECT_TRUE(cam.controller.GetDataModes(modes));
        std::vector<int> got;
        for (const IController::EDataMode m : modes)
            got.push_back(m);
        EXPECT_EQ(got, c.modes);
        IController::EDataMode mode{};
        EXPECT_TRUE(cam.controller.GetDataMode(mode));
        EXPECT_EQ(mode, c.screenMode ? 3 : 0);
    }
}

TEST_F(HalvikController, DataModesOffTheTwoTransportsAreRefused) {
    SCamera cam(Named(Cat("VURK ", cat::kHalvik6)), ETransport::gige);
    ASSERT_TRUE(cam.Connect());
    cam.ClearLogs();
    // Mode 0 is refused as well, being the mode in force. The checks after the loop show that a
    // refusal leaves no event, no write and no switch to screen mode behind.
    for (const int mode : {3, 2, 0, 1, 4, -1}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(cam.controller.SetDataMode(IController::EDataMode(mode)));
    }
    EXPECT_TRUE(cam.events.empty());
    EXPECT_TRUE(cam.writes().empty());
    EXPECT_FALSE(cam.controller.getScreen());
}

TEST_F(HalvikController, VisibleThenScreenSwitchesTheChannelBackWithOneFrameSizeChange) {
    struct SCase {
        std::string name;
        const char* infrared;
    };
    for (const SCase& c :
         {SCase{Cat("VURK ", cat::kHalvik6), "IR"}, SCase{Cat("VURK ", cat::kNurvo1), "FUSION"}}) {
        SCOPED_TRACE(c.name);
        SCamera cam(Named(c.name));
        ASSERT_TRUE(cam.Connect());
        cam.ClearLogs();
        // Entering mode 2 selects the VISUAL channel, and going on to mode 3 has to bring the
        // infrared channel back, which is why both pairs of writes are expected below.
        EXPECT_TRUE(cam.controller.SetDataMode(IController::EDataMode(2)));
        IController::EDataMode mode{};
        EXPECT_TRUE(cam.controller.GetDataMode(mode));
        EXPECT_EQ(mode, 2);
        EXPECT_TRUE(cam.controller.SetDataMode(IController::EDataMode(3)));
        EXPECT_TRUE(cam.controller.GetDataMode(mode));
        EXPECT_EQ(mode, 3);
        EXPECT_EQ(cam.ChannelWrites(),
                  (std::vector<std::string>{".image.services.channel.active=VISUAL",
                                            ".image.services.channel.commit=true",
                                            Cat(".image.services.channel.active=", c.infrared),
                                            ".image.services.channel.commit=true"}));
        // The single FrameSize belongs to the step from the infrared image to mode 2; the step
        // from 2 to 3 keeps the frame size and asks only for new reduce objects.
        EXPECT_EQ(cam.events,
                  (std::vector<std::string>{"FrameSize", "ReduceObjects(true)", "ReduceObjects(true)"}));

        // Asking again for the mode in force changes nothing.
        cam.ClearLogs();
        // False here means that nothing had to change, and not that the mode is unsupported. A
        // caller who needs to know the mode has to ask GetDataMode.
        EXPECT_FALSE(cam.controller.SetDataMode(IController::EDataMode(3)));
        EXPECT_TRUE(cam.events.empty());
        // Back to the IR image: no channel write (the infrared channel is shown), the frame changes.
        EXPECT_TRUE(cam.controller.SetDataMode(IController::EDataMode(0)));
        EXPECT_TRUE(cam.ChannelWrites().empty());
        EXPECT_EQ(cam.events, (std::vector<std::string>{"FrameSize", "ReduceObjects(true)"}));
        EXPECT_FALSE(cam.controller.getScreen());
    }
}

TEST_F(HalvikController, InfraredFromVisibleWritesTheChannelFirst) {
    SCamera cam(Named(Cat("VURK ", cat::kHalvik6)));
    ASSERT_TRUE(cam.Connect());
    ASSERT_TRUE(cam.controller.SetDataMode(IController::EDataMode(2)));
    // Asking for mode 2 twice is refused the second time, as with mode 3 above.
    EXPECT_FALSE(cam.controller.SetDataMode(IController::EDataMode(2)));
    cam.ClearLogs();
    // Unlike the way back from screen mode, this one starts with the visual channel showing, so
    // the channel has to be written before infrared frames can come.
    EXPECT_TRUE(cam.controller.SetDataMode(IController::EDataMode(0)));
    EXPECT_EQ(cam.ChannelWrites(), (std::vector<std::string>{".image.services.channel.active=IR",
                                                             ".image.services.channel.commit=true"}));
    EXPECT_EQ(cam.events, (std::vector<std::string>{"FrameSize", "ReduceObjects(true)"}));
    EXPECT_FALSE(cam.controller.getVisible());
}

TEST_F(HalvikController, RefusedDataModesAreSilent) {
    // A model without a visual channel, in IR mode.
    SCamera cam(Named(Cat("VURK ", cat::kHalvikControllerModels[2].pattern)));
    ASSERT_TRUE(cam.Connect());
    cam.ClearLogs();
    // Mode 0 is answered with false because the controller is already in it, whereas modes 2, 1
    // and 4 are refused as not available on this model.
    EXPECT_FALSE(cam.controller.SetDataMode(IController::EDataMode(0))); // not in screen mode
    EXPECT_FALSE(cam.controller.SetDataMode(IController::EDataMode(2))); // no visual channel
    EXPECT_FALSE(cam.controller.SetDataMode(IController::EDataMode(1)));
    EXPECT_FALSE(cam.controller.SetDataMode(IController::EDataMode(4)));
    EXPECT_TRUE(cam.events.empty());
    EXPECT_TRUE(cam.writes().empty());
}

TEST_F(HalvikController, FixedAnswers) {
    SCamera cam(Halvik());
    ASSERT_TRUE(cam.Connect());
    double low = 0, high = 0;
    EXPECT_TRUE(cam.controller.GetBandpass(low, high));
    EXPECT_EQ(low, 8.0);
    EXPECT_EQ(high, 12.0);
    // The starting values are the opposite of those expected, so each element has to be written by
    // the call for the checks to hold.
    bool presets[4] = {false, true, true, true};
    EXPECT_TRUE(cam.controller.GetAvailablePresets(presets, 4));
    EXPECT_TRUE(presets[0]);
    EXPECT_FALSE(presets[1] || presets[2] || presets[3]);
    bool one = false;
    EXPECT_TRUE(cam.controller.GetAvailablePresets(&one, 1));
    EXPECT_TRUE(one);
    // With no room for even the first preset the call answers false, while a single element is
    // enough.
    EXPECT_FALSE(cam.controller.GetAvailablePresets(presets, 0));
    int count = -1;
    EXPECT_TRUE(cam.controller.GetNumInputs(count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(cam.controller.GetNumOutputs(count));
    EXPECT_EQ(count, 0);
}

TEST_F(HalvikController, RegisteredUnderItsName) {
    // Creates the controller by name through the factory, as a program does that knows no more
    // than the name. The object comes unconnected and needs a Connect before its resources can be
    // read.
    tyx::TSharedPtr<IController> controller = controllerFactory()->Create("HalvikSeries");
    ASSERT_TRUE(controller);
    EXPECT_FALSE(controller->connected());
}

} // namespace halvik
} // namespace
