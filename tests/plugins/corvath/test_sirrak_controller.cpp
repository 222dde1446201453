// The Sirrak controller against camera trees served over loopback TCP and the fake transports'
// devices: connection with its refusals and log lines, the header lines from the geometry and the
// GenICam "Height" feature, the channel and fusion alignment put right at connection, the stream
// features and their failures, and the RTSP start rate.
#include "FakeKdwNodeMap.h"
#include "SirrakRig.h"

#include "tyx/cam/GenICam.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tyx::cam;
using namespace tyx::cam::test;
using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;

constexpr const char* kIdentity = kControllerRigIdentity;

std::string Line(const char* text) {
    return Cat("CSirrakController::Connect(", kIdentity, "): ", text);
}

// A device without a resource tree.
class CNoTreeDevice : public IDevice {
public:
    CNoTreeDevice() {
        interfaceName = kFakeRtsp;
        secondInterfaceName = kFakeRtsp;
    }
    bool Open(const SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return false; }
    bool commOpen() override { return true; }
    void Close() override {}
};

// The stream features of a GigE Vision Sirrak camera: 16-bit pixels, compression, and a height
// that can reach three lines below a 480-line image.
tyx::TSharedPtr<FakeKdwNodeMap> StreamMap(long long heightMaximum = 483) {
    tyx::TSharedPtr<FakeKdwNodeMap> m(new FakeKdwNodeMap);
    m->AddEnum("PixelFormat", 0, {{"Mono8", 0}, {"Mono16", 1}});
    m->AddEnum("ImageCompressionMode", 1, {{"Off", 0}, {"JPEGLS", 1}});
    m->AddInteger("Height", 480, 1, heightMaximum);
    return m;
}

class SirrakConnection : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseCorvathScenario(true)); }
    void SetUp() override { CFakeTransports::Reset(); }
    void TearDown() override { CFakeTransports::Reset(); }
};

TEST_F(SirrakConnection, ConnectsAndReadsTheCamera) {
    SSirrakCamera cam(Sirrak());
    ASSERT_TRUE(cam.Connect());
    CSirrakController& c = cam.controller;
    EXPECT_TRUE(c.connected());
    EXPECT_STREQ(c.uniqueIdentity().c_str(), "SK6 fixed 10004");
    EXPECT_STREQ(c.getModelText().c_str(), "SK6 fixed");
    EXPECT_STREQ(c.getProductName().c_str(), "SK6 fixed");
    EXPECT_STREQ(c.getSerialNumber().c_str(), "10004");
    EXPECT_STREQ(c.getHwType().c_str(), "S6");
    EXPECT_EQ(c.getIRWidth(), 640);
    EXPECT_EQ(c.getIRHeight(), 480);
    EXPECT_EQ(c.GetHeaderSize(), 3u);
    EXPECT_EQ(c.getCases().size(), 2u);
    ASSERT_TRUE(c.getLastFovState().has_value());
    EXPECT_EQ(c.getLastFovState().value(), ICorvathController::fovWide);
    IController::EDataMode mode = IController::EDataMode(7);
    EXPECT_TRUE(c.GetDataMode(mode));
    EXPECT_EQ(mode, IController::EDataMode(0));
    EXPECT_EQ(cam.events, std::vector<std::string>{"Connected"});
    // The channel already stands at "IR" and the alignment at its mode: nothing is written.
    EXPECT_TRUE(cam.ChannelWrites().empty());
    EXPECT_TRUE(cam.WritesTo({".image.fusion.alignMode"}).empty());
}

TEST_F(SirrakConnection, DeviceWithoutTreeIsRefused) {
    CVerboseLog log;
    CSirrakController c;
    std::vector<std::string> events;
    c.ValueChanged += tyx::delegate<void(tyx::CString)>::FromLamda(
        [&](tyx::CString name) { events.push_back(name.c_str()); });
    SCameraInfo info;
    info.identity = kIdentity;
    EXPECT_FALSE(c.Connect(tyx::TSharedPtr<IDevice>(new CNoTreeDevice), info));
    EXPECT_FALSE(c.connected());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.Has(Line("Failed to open resource tree.")));
}

TEST_F(SirrakConnection, ForeignHardwareTypeIsRefusedBeforeTheGeometry) {
    CVerboseLog log;
    CCameraTree tree = Sirrak();
    tree.Text(".version.hwtype", "S5").Int(".image.framegrab.ir.geom.width", 320);
    SSirrakCamera cam(tree);
    EXPECT_FALSE(cam.Connect());
    EXPECT_FALSE(cam.controller.connected());
    EXPECT_TRUE(log.Has(Line("Unrecognized hwtype: S5.")));
    EXPECT_STREQ(cam.controller.getModelText().c_str(), "SK6 fixed");
    EXPECT_TRUE(cam.controller.getHwType().IsEmpty());
    // The geometry of construction stands.
    EXPECT_EQ(cam.controller.getIRWidth(), 640);
    EXPECT_EQ(cam.controller.GetHeaderSize(), 3u);
    EXPECT_TRUE(cam.events.empty());
}

TEST_F(SirrakConnection, UnreadableHardwareTypeConnectsWithoutAlignment) {
    CCameraTree tree = Sirrak();
    tree.Text(".image.fusion.alignMode", "factory").Unreadable(".version.hwtype");
    SSirrakCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    EXPECT_TRUE(cam.controller.getHwType().IsEmpty());
    EXPECT_FALSE(cam.controller.IsAlignedFusionModel());
    EXPECT_TRUE(cam.WritesTo({".image.fusion.alignMode"}).empty());
}

TEST_F(SirrakConnection, AlignedFusionModelGetsItsAlignmentMode) {
    struct SCase {
        const char* hwtype;
        const char* mode;
        std::vector<std::string> writes;
    };
    const SCase cases[] = {
        {"S6", "factory", {".image.fusion.alignMode=user+persistent"}},
        {"S6", "user+persistent", {}},
        {"S4", "factory", {}},
        {"S8", "factory", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(Cat(c.hwtype, " ", c.mode));
        CCameraTree tree = Sirrak();
        tree.Text(".version.hwtype", c.hwtype).Text(".image.fusion.alignMode", c.mode);
        SSirrakCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        EXPECT_STREQ(cam.controller.getHwType().c_str(), c.hwtype);
        EXPECT_EQ(cam.WritesTo({".image.fusion.alignMode"}), c.writes);
    }
}

TEST_F(SirrakConnection, HeaderLinesFollowTheWidth) {
    struct SCase {
        int width;
        std::uint32_t lines;
    };
    // A width of 0 gives no count: the count of construction stands.
    for (const SCase& c : {SCase{640, 3}, SCase{320, 6}, SCase{1000, 2}, SCase{0, 3}, SCase{-4, 3}}) {
        SCOPED_TRACE(c.width);
        CCameraTree tree = Sirrak();
        tree.Int(".image.framegrab.ir.geom.width", c.width);
        SSirrakCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(cam.controller.getIRWidth(), c.width);
        EXPECT_EQ(cam.controller.GetHeaderSize(), c.lines);
    }
}

TEST_F(SirrakConnection, UnreadableGeometryReadsAsZero) {
    {
        CCameraTree tree = Sirrak();
        tree.Unreadable(".image.framegrab.ir.geom.width").Int(".image.framegrab.ir.geom.height", 240);
        SSirrakCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        // The height is not read without a width.
        EXPECT_EQ(cam.controller.getIRWidth(), 0);
        EXPECT_EQ(cam.controller.getIRHeight(), 480);
        EXPECT_EQ(cam.controller.GetHeaderSize(), 3u);
    }
    {
        CCameraTree tree = Sirrak();
        tree.Int(".image.framegrab.ir.geom.width", 320).Unreadable(".image.framegrab.ir.geom.height");
        SSirrakCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(cam.controller.getIRWidth(), 320);
        EXPECT_EQ(cam.controller.getIRHeight(), 0);
        EXPECT_EQ(cam.controller.GetHeaderSize(), 3u);
    }
}

TEST_F(SirrakConnection, HeightFeatureMakesRoomForTheHeader) {
    struct SCase {
        const char* what;
        int width;
        long long maximum;
        std::uint32_t lines;
        long long height;
    };
    const SCase cases[] = {
        {"three lines of room", 640, 483, 3, 483},
        {"five lines of room", 320, 485, 5, 485},
        // No room below the image: the height and the count from the width stand.
        {"no room", 320, 480, 6, 480},
        {"less than the image", 320, 470, 6, 470},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeTransports::Reset();
        tyx::TSharedPtr<FakeKdwNodeMap> map = StreamMap(c.maximum);
        if (c.maximum < 480)
            map->AddInteger("Height", c.maximum, 1, c.maximum);
        CFakeTransports::SetGenICam("cam0", map);
        CCameraTree tree = Sirrak();
        tree.Int(".image.framegrab.ir.geom.width", c.width);
        SSirrakCamera cam(tree, ETransport::gige);
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(cam.controller.GetHeaderSize(), c.lines);
        EXPECT_EQ(map->PeekInteger("Height"), c.height);
        EXPECT_EQ(map->PeekInteger("PixelFormat"), 1);
        EXPECT_EQ(map->PeekInteger("ImageCompressionMode"), 0);
    }
}

TEST_F(SirrakConnection, MissingOrOtherKindsOfStreamFeaturesAreSkipped) {
    tyx::TSharedPtr<FakeKdwNodeMap> map(new FakeKdwNodeMap);
    map->AddString("PixelFormat", "Mono8");
    map->AddFloat("Height", 483);
    CFakeTransports::SetGenICam("cam0", map);
    SSirrakCamera cam(Sirrak(), ETransport::gentlIp);
    ASSERT_TRUE(cam.Connect());
    EXPECT_EQ(cam.controller.GetHeaderSize(), 3u);
    EXPECT_EQ(map->Peek("PixelFormat").text, "Mono8");
}

TEST_F(SirrakConnection, FailingStreamFeatureDisconnects) {
    struct SCase {
        const char* feature;
        EAccess access;
        const char* line;
    };
    const SCase cases[] = {
        {"PixelFormat", EAccess::SetValue, "Failed to set PixelFormat to Mono16."},
        {"ImageCompressionMode", EAccess::SetValue, "Failed to set ImageCompressionMode to Off."},
        {"Height", EAccess::Max, "Failed to expand height to include footer."},
        {"Height", EAccess::SetValue, "Failed to expand height to include footer."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.line);
        CFakeTransports::Reset();
        CVerboseLog log;
        tyx::TSharedPtr<FakeKdwNodeMap> map = StreamMap();
        map->Fail(c.feature, c.access, EFault::Access);
        CFakeTransports::SetGenICam("cam0", map);
        SSirrakCamera cam(Sirrak(), ETransport::gige);
        EXPECT_FALSE(cam.Connect());
        EXPECT_FALSE(cam.controller.connected());
        EXPECT_TRUE(log.Has(Line(c.line)));
        // Disconnected as every other late failure: the cases go and "Connected" tells so.
        EXPECT_TRUE(cam.controller.getCases().empty());
        EXPECT_EQ(cam.events, std::vector<std::string>{"Connected"});
    }
}

TEST_F(SirrakConnection, FailingCalibrationReloadDisconnects) {
    CVerboseLog log;
    CCameraTree tree = Sirrak();
    tree.Unreadable(".image.ccase.ccase");
    SSirrakCamera cam(tree);
    EXPECT_FALSE(cam.Connect());
    EXPECT_FALSE(cam.controller.connected());
    EXPECT_TRUE(log.Has(Line("ReloadCalibrations failed.")));
    EXPECT_EQ(cam.events, std::vector<std::string>{"Connected"});
}

TEST_F(SirrakConnection, OtherChannelIsSwitchedToInfrared) {
    CCameraTree tree = Sirrak();
    tree.Text(".image.state.channel", "VISUAL");
    SSirrakCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    EXPECT_EQ(cam.ChannelWrites(), (std::vector<std::string>{".image.services.channel.active=IR",
                                                             ".image.services.channel.commit=true"}));
    IController::EDataMode mode = IController::EDataMode(7);
    EXPECT_TRUE(cam.controller.GetDataMode(mode));
    EXPECT_EQ(mode, IController::EDataMode(0));
}

TEST_F(SirrakConnection, RtspStartRateIsSetBeforeConnected) {
    struct SCase {
        ETransport transport;
        std::vector<std::string> writes;
    };
    const SCase cases[] = {
        {ETransport::rtsp, {"VURKRTSP /UseInitialFrameRate=true", "VURKRTSP /InitialFrameRate=30"}},
        {ETransport::gige, {}},
        {ETransport::gentlIp, {}},
    };
    for (const SCase& c : cases) {
        CFakeTransports::Reset();
        // Before the camera: its controller raises "Connected" once more when it goes.
        std::vector<std::string> atConnected;
        SSirrakCamera cam(Sirrak(), c.transport);
        cam.controller.ValueChanged += tyx::delegate<void(tyx::CString)>::FromLamda([&](tyx::CString name) {
            if (name.Equals("Connected"))
                atConnected = PropertyWrites();
        });
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(atConnected, c.writes);
    }
}

TEST_F(SirrakConnection, SecondConnectRebuildsTheCases) {
    SSirrakCamera cam(Sirrak());
    ASSERT_TRUE(cam.Connect());
    tyx::TSharedPtr<IDevice> first = cam.device;
    ASSERT_TRUE(cam.Connect());
    EXPECT_NE(first.get(), cam.device.get());
    EXPECT_EQ(cam.controller.getCases().size(), 2u);
    EXPECT_EQ(cam.events, (std::vector<std::string>{"Connected", "Connected"}));
}

TEST_F(SirrakConnection, DisconnectRaisesConnectedEvenWhenDisconnected) {
    SSirrakCamera cam(Sirrak());
    cam.controller.Disconnect();
    EXPECT_EQ(cam.events, std::vector<std::string>{"Connected"});
    ASSERT_TRUE(cam.Connect());
    cam.controller.Disconnect();
    EXPECT_FALSE(cam.controller.connected());
    EXPECT_TRUE(cam.controller.getCases().empty());
    // The identity and geometry survive until the next connection.
    EXPECT_STREQ(cam.controller.uniqueIdentity().c_str(), "SK6 fixed 10004");
    EXPECT_EQ(cam.controller.getIRWidth(), 640);
    // With the device gone the tree is not reached any more.
    tyx::CString text;
    EXPECT_FALSE(cam.controller.GetStringResource(".version.product.name", text));
}

// ---- calibration cases ----

// The camera's cases 3 and 7 (both enabled, case 7 behind the filter) in place of its own, with
// the query result and active case given.
CCameraTree WithCases(const std::string& result, const std::string& active = ".calib.ccase.3") {
    CCameraTree tree = Sirrak();
    tree.Remove(".calib.ccase");
    const struct {
        int number;
        double tMin, tMax;
        const char* id;
    } cases[] = {{3, 253.15, 393.15, "le38_ds0_ap0"}, {7, 373.15, 923.15, "le38_fiND2_ds1_ap0"}};
    for (const auto& c : cases) {
        const std::string base = Cat(".calib.ccase.", std::to_string(c.number));
        tree.Double(Cat(base, ".TMin"), c.tMin)
            .Double(Cat(base, ".TMax"), c.tMax)
            .Bool(Cat(base, ".enabled"), true)
            .Text(Cat(base, ".ID"), c.id);
    }
    tree.Text(".image.ccase.query.result", result).Text(".image.ccase.ccase", active);
    return tree;
}

std::vector<int> Numbers(const CSirrakController& c) {
    std::vector<int> numbers;
    for (const CSirrakController::SCase& k : c.getCases())
        numbers.push_back(k.number);
    return numbers;
}

using SirrakCases = SirrakConnection;

TEST_F(SirrakCases, QueryResultGivesTheCaseNumbers) {
    struct SCase {
        const char* result;
        std::vector<int> numbers;
    };
    const SCase cases[] = {
        {"ccase: 3 7", {3, 7}},
        {"any text:3 7", {3, 7}},
        {"ccase:  3  7 ", {3, 7}},
        // No colon: no cases, and the reload still succeeds.
        {" 3 7", {}},
        // A piece is read as strtol reads it: its leading digits.
        {"ccase: 3 7x", {3, 7}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.result);
        SSirrakCamera cam(WithCases(c.result));
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(Numbers(cam.controller), c.numbers);
        EXPECT_EQ(cam.controller.getActiveCase(), 3);
    }
}

TEST_F(SirrakCases, CasesAreNamedByLensFilterAndRange) {
    SSirrakCamera cam(WithCases("ccase: 3 7"));
    ASSERT_TRUE(cam.Connect());
    const tyx::TArray<CSirrakController::SCase>& cases = cam.controller.getCases();
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_STREQ(cases[0].name.c_str(), "38 mm, No Filter, -20.00 - 120.00");
    EXPECT_STREQ(cases[0].lensPartNumber.c_str(), "T197922");
    EXPECT_STREQ(cases[0].lensSerialNumber.c_str(), "53001");
    EXPECT_TRUE(cases[0].filterPartNumber.IsEmpty());
    EXPECT_STREQ(cases[1].name.c_str(), "38 mm, ND 2.0, 100.00 - 650.00");
    EXPECT_STREQ(cases[1].filterSerialNumber.c_str(), "54002");

    tyx::TArray<IController::SFactoryCalibration> list;
    EXPECT_TRUE(cam.controller.GetFactoryCalibrations(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[0].minTemp, -20.0f);
    EXPECT_FLOAT_EQ(list[0].maxTemp, 120.0f);
    EXPECT_STREQ(list[1].filter.c_str(), "ND 2.0");
    bool calibrated = false;
    EXPECT_TRUE(cam.controller.GetIsFactoryCalibrated(calibrated));
    EXPECT_TRUE(calibrated);
}

TEST_F(SirrakCases, NamesKeepTheSignOfAValueJustBelowZero) {
    CCameraTree tree = WithCases("ccase: 3");
    tree.Double(".calib.ccase.3.TMin", 273.148);
    SSirrakCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    ASSERT_EQ(cam.controller.getCases().size(), 1u);
    EXPECT_STREQ(cam.controller.getCases()[0].name.c_str(), "38 mm, No Filter, -0.00 - 120.00");
}

TEST_F(SirrakCases, LensAndFilterKeysAreLookedUp) {
    struct SCase {
        const char* what;
        std::function<void(CCameraTree&)> edit;
        const char* lens;
        const char* filter;
        const char* filterPartNumber;
    };
    const SCase cases[] = {
        {"an unknown filter key names itself",
         [](CCameraTree& t) { t.Text(".calib.ccase.7.ID", "le38_fiXY9_ds1"); }, "38 mm", "XY9", ""},
        {"a lens key matches a node's base",
         [](CCameraTree& t) {
             t.Remove(".calib.lens.le38").Text(".calib.lens.le38$1.descr", "38 mm, second");
         },
         "38 mm, second", "ND 2.0", "T198586"},
        {"an identifier without a lens key has the default lens",
         [](CCameraTree& t) { t.Text(".calib.ccase.7.ID", "fiND2_ds1"); }, "Default Lens", "ND 2.0",
         "T198586"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CCameraTree tree = WithCases("ccase: 7", ".calib.ccase.7");
        c.edit(tree);
        SSirrakCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        ASSERT_EQ(cam.controller.getCases().size(), 1u);
        const CSirrakController::SCase& k = cam.controller.getCases()[0];
        EXPECT_STREQ(k.lens.c_str(), c.lens);
        EXPECT_STREQ(k.filter.c_str(), c.filter);
        EXPECT_STREQ(k.filterPartNumber.c_str(), c.filterPartNumber);
    }
}

TEST_F(SirrakCases, DisabledCasesAreLeftOut) {
    CCameraTree tree = WithCases("ccase: 3 7");
    tree.Bool(".calib.ccase.3.enabled", false);
    SSirrakCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    EXPECT_EQ(Numbers(cam.controller), std::vector<int>{7});
}

TEST_F(SirrakCases, UnreadableCaseValueFailsTheReload) {
    for (const char* leaf : {"TMin", "TMax", "enabled", "ID"}) {
        SCOPED_TRACE(leaf);
        CVerboseLog log;
        CCameraTree tree = WithCases("ccase: 3 7");
        tree.Unreadable(Cat(".calib.ccase.7.", leaf));
        SSirrakCamera cam(tree);
        EXPECT_FALSE(cam.Connect());
        EXPECT_TRUE(log.Has("CSirrakController::ReloadCalibrations: Failed to get calibration."));
        EXPECT_TRUE(log.Has(Line("ReloadCalibrations failed.")));
    }
}

TEST_F(SirrakCases, ActiveCaseIsACaseNumber) {
    struct SCase {
        const char* result;
        bool found;
        int index;
    };
    // Case 7 is the second listed case; without it in the list the index keeps the number.
    for (const SCase& c : {SCase{"ccase: 3 7", true, 1}, SCase{"ccase: 3", false, 7}}) {
        SCOPED_TRACE(c.result);
        SSirrakCamera cam(WithCases(c.result, ".calib.ccase.7"));
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(cam.controller.getActiveCase(), 7);
        int index = -1;
        EXPECT_EQ(cam.controller.GetActiveFactoryCalibration(0, index), c.found);
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(SirrakCases, SettingTheActiveCaseWritesItsNumber) {
    SSirrakCamera cam(WithCases("ccase: 3 7"));
    ASSERT_TRUE(cam.Connect());
    cam.ClearLogs();
    const std::vector<std::string> range = {".image.services.range.caseIndex",
                                            ".image.services.range.commit"};
    const std::vector<std::string> raised = {"ReduceObjects(false)", "PS0.ActiveFactoryCalibration"};

    EXPECT_TRUE(cam.controller.SetActiveFactoryCalibration(0, 1, false));
    EXPECT_EQ(cam.WritesTo(range), (std::vector<std::string>{".image.services.range.caseIndex=7",
                                                             ".image.services.range.commit=true"}));
    EXPECT_EQ(cam.events, raised);
    EXPECT_EQ(cam.controller.getActiveCase(), 7);

    cam.ClearLogs();
    EXPECT_FALSE(cam.controller.SetActiveFactoryCalibration(0, 2, false));
    EXPECT_FALSE(cam.controller.SetActiveFactoryCalibration(0, -1, false));
    EXPECT_TRUE(cam.WritesTo(range).empty());
    EXPECT_TRUE(cam.events.empty());

    // A number that is no case is written all the same.
    cam.controller.setActiveCase(42);
    EXPECT_EQ(cam.WritesTo(range), (std::vector<std::string>{".image.services.range.caseIndex=42",
                                                             ".image.services.range.commit=true"}));
    EXPECT_EQ(cam.events, raised);
    EXPECT_EQ(cam.controller.getActiveCase(), 42);
}

} // namespace
