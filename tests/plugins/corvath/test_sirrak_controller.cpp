// The Sirrak controller against camera trees served over loopback TCP and the fake transports'
// devices: connection with its refusals and log lines, the header lines from the geometry and the
// GenICam "Height" feature, the channel and fusion alignment put right at connection, the stream
// features and their failures, and the RTSP start rate; the calibration cases; geometry and data
// modes by mode and transport, the video format choice and the frame rates of every transport.
#include "CorvathPixelTypes.h"
#include "FakeKdwNodeMap.h"
#include "MemoryPortCamera.h"
#include "SirrakRig.h"

#include "tyx/cam/GenICam.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tyx::cam;
using namespace tyx::cam::test;
using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;

// Connect puts the identity it was given into its log lines. Tests that fill an SCameraInfo by
// hand must use this same value, or the text built by Line would not be found in the log.
constexpr const char* kIdentity = kControllerRigIdentity;

// Gives the full text of a line logged by Connect, so a check names the message alone. Lines from
// other methods, such as ReloadCalibrations, carry another prefix and are spelled out where they
// are expected.
std::string Line(const char* text) {
    return Cat("CSirrakController::Connect(", kIdentity, "): ", text);
}

// A device without a resource tree.
class CNoTreeDevice : public IDevice {
public:
    // Both names are those of the fake RTSP transport, so the device passes for a camera on a
    // known interface and what it lacks is the tree.
    CNoTreeDevice() {
        interfaceName = kFakeRtsp;
        secondInterfaceName = kFakeRtsp;
    }
    bool Open(const SDeviceInfo&, std::uint32_t) override { return true; }
    // Communication opens and video does not, so a refusal cannot be blamed on a device that
    // failed to open.
    bool videoOpen() override { return false; }
    bool commOpen() override { return true; }
    void Close() override {}
};

// The stream features of a GigE Vision Sirrak camera: 16-bit pixels, compression, and a height
// that can reach three lines below a 480-line image.
tyx::TSharedPtr<FakeKdwNodeMap> StreamMap(long long heightMaximum = 483) {
    // Pixel format and compression start at the values the controller has to change: Mono8 must
    // become Mono16 and JPEGLS must become Off. A test that finds the new values has therefore
    // seen a write, not a lucky start. The default maximum of 483 is 480 image lines plus the 3
    // header lines of a 640-wide image.
    tyx::TSharedPtr<FakeKdwNodeMap> m(new FakeKdwNodeMap);
    m->AddEnum("PixelFormat", 0, {{"Mono8", 0}, {"Mono16", 1}});
    m->AddEnum("ImageCompressionMode", 1, {{"Off", 0}, {"JPEGLS", 1}});
    m->AddInteger("Height", 480, 1, heightMaximum);
    return m;
}

// A GigE Vision Sirrak camera's stream and rate features as XML over in-memory registers, read
// through the GenICam adapter: "PixelFormat" (Mono8 at first), "ImageCompressionMode" (JPEGLS),
// "Height" (480 of at most 483) and "IRFrameRate" (Rate30Hz).
class CSirrakStreamCamera : public kdw::test::CMemoryPortCamera {
public:
    // Each feature has a register of four bytes, so the addresses step by 4 and the four of them
    // fill the 0x10 bytes given to the base class. A further feature needs its own address and a
    // larger size there.
    static constexpr std::uint32_t kPixelFormat = 0x00, kCompression = 0x04, kHeight = 0x08, kRate = 0x0C;

    // The registers are filled before Start hands over the XML, so the camera has its values from
    // the first read. The numbers stored for enumerations are positions in the entry lists below:
    // compression 1 is JPEGLS and rate 1 is Rate30Hz.
    CSirrakStreamCamera() : CMemoryPortCamera(0x10) {
        Store(kPixelFormat, 0);
        Store(kCompression, 1);
        Store(kHeight, 480);
        Store(kRate, 1);
        std::string body = Enum("PixelFormat", kPixelFormat, {"Mono8", "Mono16"});
        body += Enum("ImageCompressionMode", kCompression, {"Off", "JPEGLS"});
        // The limits of Height stand in the XML and its value in HeightReg. The maximum of 483
        // leaves three lines below the 480 of the image, which is what the controller is expected
        // to claim.
        body += "  <Integer Name=\"Height\"><pValue>HeightReg</pValue><Min>1</Min><Max>483</Max></Integer>\n";
        body += IntReg("HeightReg", kHeight);
        body += Enum("IRFrameRate", kRate, {"Rate60Hz", "Rate30Hz", "Rate15Hz", "Rate7Hz", "Rate4Hz"});
        // The root category lists two of the four features. The other two are still defined in the
        // body, and the adapter test shows that the controller reaches them by name.
        Start("<?xml version=\"1.0\"?>\n<RegisterDescription ModelName=\"SirrakStreamTest\">\n"
              "  <Category Name=\"Root\"><pFeature>PixelFormat</pFeature><pFeature>Height</pFeature>"
              "</Category>\n" +
                  body + "</RegisterDescription>\n",
              "sirrak.xml");
    }
    // Reads the register bytes directly, past the GenICam layer, so a test sees what really
    // arrived in the camera. The bytes are taken in host order, which agrees with the LittleEndian
    // of the XML on a little-endian machine.
    std::uint32_t Register(std::uint32_t address) {
        std::uint32_t value = 0;
        std::memcpy(&value, Registers(address), 4);
        return value;
    }

private:
    static std::string IntReg(const std::string& name, std::uint32_t address) {
        // The fixed text takes a little under 180 characters, which leaves room for names of some
        // 70. A longer name would be cut off by snprintf and leave broken XML; the longest used
        // here, ImageCompressionModeReg, has 23.
        char text[256];
        std::snprintf(
            text, sizeof text,
            "  <IntReg Name=\"%s\"><Address>0x%X</Address><Length>4</Length><AccessMode>RW</AccessMode>"
            "<Cachable>NoCache</Cachable><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>"
            "</IntReg>\n",
            name.c_str(), address);
        return text;
    }
    // Writes an enumeration whose entries get their position in the list as value, together with
    // the register that holds the current one. For "IRFrameRate" the entry Rate15Hz gets the value
    // 2 and the register is named IRFrameRateReg. Reordering a list therefore changes what the
    // stored numbers mean.
    static std::string Enum(const std::string& name, std::uint32_t address,
                            const std::vector<std::string>& entries) {
        std::string text = "  <Enumeration Name=\"";
        text += name;
        text += "\">";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            text += "<EnumEntry Name=\"";
            text += entries[i];
            text += "\"><Value>";
            // The entry's value is its index, the same number that the constructor stores and the
            // tests compare with Register.
            text += std::to_string(i);
            text += "</Value></EnumEntry>";
        }
        text += "<pValue>";
        text += name;
        text += "Reg</pValue></Enumeration>\n";
        // The name must be the one written into pValue above, as this is how the enumeration finds
        // its register.
        text += IntReg(name + "Reg", address);
        return text;
    }
};

// The fixture behind all three suites below; the aliases SirrakCases and SirrakVideo give the same
// class another suite name, and the scenario is set up once for each suite.
class SirrakConnection : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseCorvathScenario(true)); }
    // The fake transports keep features, formats and logged writes outside the fixture object, so
    // they are cleared before and after a test. Tests that loop over cases must call Reset
    // themselves, since SetUp does not run between the turns of a loop.
    void SetUp() override { CFakeTransports::Reset(); }
    void TearDown() override { CFakeTransports::Reset(); }
};

// The plain successful connection, which the other tests vary. The unique identity is the product
// name and the serial number joined by a space, and the header count of 3 belongs to the width of
// 640.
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
    // Starts at a value that is no mode used here, so reading 0 afterwards proves that GetDataMode
    // wrote its answer.
    IController::EDataMode mode = IController::EDataMode(7);
    EXPECT_TRUE(c.GetDataMode(mode));
    EXPECT_EQ(mode, IController::EDataMode(0));
    EXPECT_EQ(cam.events, std::vector<std::string>{"Connected"});
    // The channel already stands at "IR" and the alignment at its mode: nothing is written.
    EXPECT_TRUE(cam.ChannelWrites().empty());
    EXPECT_TRUE(cam.WritesTo({".image.fusion.alignMode"}).empty());
}

// A missing tree is the earliest refusal: the controller has built nothing to take down, so no
// "Connected" is raised. Compare FailingStreamFeatureDisconnects, where a later failure does raise
// it.
TEST_F(SirrakConnection, DeviceWithoutTreeIsRefused) {
    CVerboseLog log;
    // Before the controller: it raises "Connected" once more when it goes.
    std::vector<std::string> events;
    CSirrakController c;
    c.ValueChanged += tyx::delegate<void(tyx::CString)>::FromLamda(
        [&](tyx::CString name) { events.push_back(name.c_str()); });
    SCameraInfo info;
    info.identity = kIdentity;
    // The controller is called directly, without the rig's camera, because the rig would supply a
    // device that has a tree.
    EXPECT_FALSE(c.Connect(tyx::TSharedPtr<IDevice>(new CNoTreeDevice), info));
    EXPECT_FALSE(c.connected());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.Has(Line("Failed to open resource tree.")));
}

// Pins the order of reading: name first, then hardware type, then geometry. The model text is
// already there after the refusal, while the served width of 320 has not been taken over, which
// would show as 320 and 6 header lines.
TEST_F(SirrakConnection, ForeignHardwareTypeIsRefusedBeforeTheGeometry) {
    CVerboseLog log;
    CCameraTree tree = Sirrak();
    tree.Text(".version.hwtype", "S5").Int(".image.framegrab.ir.geom.width", 320);
    SSirrakCamera cam(tree);
    EXPECT_FALSE(cam.Connect());
    EXPECT_FALSE(cam.controller.connected());
    EXPECT_TRUE(log.Has(Line("Unrecognized hwtype: S5.")));
    EXPECT_STREQ(cam.controller.getModelText().c_str(), "SK6 fixed");
    // The refused type goes to the log line but is not kept in the controller.
    EXPECT_TRUE(cam.controller.getHwType().IsEmpty());
    // The geometry of construction stands.
    EXPECT_EQ(cam.controller.getIRWidth(), 640);
    EXPECT_EQ(cam.controller.GetHeaderSize(), 3u);
    EXPECT_TRUE(cam.events.empty());
}

// A type that cannot be read is treated differently from a type that is read and not known: the
// connection goes on with an empty type. An empty type does not count as an aligned fusion model,
// so the "factory" mode, which would be rewritten on an S6, stays.
TEST_F(SirrakConnection, UnreadableHardwareTypeConnectsWithoutAlignment) {
    CCameraTree tree = Sirrak();
    tree.Text(".image.fusion.alignMode", "factory").Unreadable(".version.hwtype");
    SSirrakCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    EXPECT_TRUE(cam.controller.getHwType().IsEmpty());
    EXPECT_FALSE(cam.controller.IsAlignedFusionModel());
    EXPECT_TRUE(cam.WritesTo({".image.fusion.alignMode"}).empty());
}

// The type "S5" would be refused if it were read, so the successful connection shows that the read
// is skipped when the name fails. The serial number does not depend on the name and is still
// filled in, although the unique identity stays empty.
TEST_F(SirrakConnection, UnreadableNameSkipsTheHardwareType) {
    CCameraTree tree = Sirrak();
    tree.Unreadable(".version.product.name").Text(".version.hwtype", "S5");
    SSirrakCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    EXPECT_TRUE(cam.controller.uniqueIdentity().IsEmpty());
    EXPECT_TRUE(cam.controller.getModelText().IsEmpty());
    EXPECT_TRUE(cam.controller.getHwType().IsEmpty());
    EXPECT_STREQ(cam.controller.getSerialNumber().c_str(), "10004");
}

// Checks the thin helpers over the tree: what they answer for present and absent nodes, and that a
// failed call leaves the caller's list alone.
TEST_F(SirrakConnection, ResourceHelpers) {
    CCameraTree tree = Sirrak();
    tree.Int(".image.test.count", 7).Double(".image.test.ratio", 0.5);
    SSirrakCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    CSirrakController& c = cam.controller;
    tyx::TArray<tyx::CString> names;
    names.push_back("kept");
    // Appended, not replaced.
    EXPECT_TRUE(c.GetChildren(".calib.filter", names));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0].c_str(), "kept");
    EXPECT_STREQ(names[1].c_str(), "fiND2");
    // The path does not exist, so the call fails and the two names gathered so far stay.
    EXPECT_FALSE(c.GetChildren(".calib.nothing", names));
    EXPECT_EQ(names.size(), 2u);
    tyx::TArray<tyx::CString> allowed;
    EXPECT_TRUE(c.GetStringResourceAllowedValues(".image.services.channel.active", allowed));
    ASSERT_EQ(allowed.size(), 3u);
    EXPECT_STREQ(allowed[2].c_str(), "FUSION");
    // The product name is plain text without a list of allowed values, which is answered with
    // false.
    EXPECT_FALSE(c.GetStringResourceAllowedValues(".version.product.name", allowed));
    int count = 0;
    double ratio = 0;
    EXPECT_TRUE(c.GetLongResource(".image.test.count", count));
    EXPECT_EQ(count, 7);
    EXPECT_TRUE(c.GetDoubleResource(".image.test.ratio", ratio));
    EXPECT_EQ(ratio, 0.5);
    EXPECT_TRUE(c.ResourceExists(".image.test.count"));
    EXPECT_FALSE(c.ResourceExists(".image.test.none"));
    // Drops the writes made while connecting, so the first entry checked below belongs to the
    // first set call.
    cam.ClearLogs();
    // The last argument decides whether the write carries the notify flag. It is false here and
    // left out in the next call, where the flag is expected to be set.
    EXPECT_TRUE(c.SetLongResource(".image.test.count", 8, false));
    EXPECT_TRUE(c.SetDoubleResource(".image.test.ratio", 0.25));
    const std::vector<tyx::res::test::SWrite> writes = cam.writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].value, "8");
    EXPECT_FALSE(writes[0].notify);
    EXPECT_TRUE(writes[1].notify);
    // A set call does not create the node; a path absent from the tree gives false.
    EXPECT_FALSE(c.SetLongResource(".image.test.none", 1));
}

// Of the types listed, S6 is the one whose alignment mode is put right, and then just when it
// differs from "user+persistent". S4 and S8 connect as well but keep "factory", so accepting a
// type and correcting its alignment are separate decisions.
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

// The expected counts agree with 1920 divided by the width and rounded up: 640 gives 3, 320 gives
// 6, and 1000 gives 1.92, hence 2. A width of 0 or below must not reach that division.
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
        // The width is kept as it was read, even 0 or -4; the guard concerns the header count
        // alone.
        EXPECT_EQ(cam.controller.getIRWidth(), c.width);
        EXPECT_EQ(cam.controller.GetHeaderSize(), c.lines);
    }
}

// Width and height are read in that order, and a failed read stores 0 and ends the geometry step.
// The header count is worked out after both have been read, so either failure leaves it at its
// starting value.
TEST_F(SirrakConnection, UnreadableGeometryReadsAsZero) {
    {
        CCameraTree tree = Sirrak();
        tree.Unreadable(".image.framegrab.ir.geom.width").Int(".image.framegrab.ir.geom.height", 240);
        SSirrakCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        // The height is not read without a width.
        EXPECT_EQ(cam.controller.getIRWidth(), 0);
        // The tree offers 240, so the 480 of construction shows that the height was not asked for.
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
        // A width of 320 would give 6 lines; 3 shows that the count was not worked out once the
        // height had failed.
        EXPECT_EQ(cam.controller.GetHeaderSize(), 3u);
    }
}

// The room is the feature's maximum less the image height, and it limits the header count. At
// width 320 the controller wants 6 lines, but a maximum of 485 leaves 485 - 480 = 5, so the count
// becomes 5 and Height is set to 485. With no room or less, Height is not touched and the 6
// stands.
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
        // StreamMap starts Height at 480, which would lie above a maximum of 470. The feature is
        // added again with its value at the maximum, so the map is consistent before the
        // controller reads it.
        if (c.maximum < 480)
            map->AddInteger("Height", c.maximum, 1, c.maximum);
        CFakeTransports::SetGenICam("cam0", map);
        CCameraTree tree = Sirrak();
        tree.Int(".image.framegrab.ir.geom.width", c.width);
        SSirrakCamera cam(tree, ETransport::gige);
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(cam.controller.GetHeaderSize(), c.lines);
        EXPECT_EQ(map->PeekInteger("Height"), c.height);
        // Mono16 and Off are set in all four cases, whether or not the height can grow.
        EXPECT_EQ(map->PeekInteger("PixelFormat"), 1);
        EXPECT_EQ(map->PeekInteger("ImageCompressionMode"), 0);
    }
}

// The same stream setup as with the fake map, but through the GenICam adapter and XML down to
// registers, so names, kinds and limits have to survive the whole path.
TEST_F(SirrakConnection, StreamFeaturesThroughTheGenICamAdapter) {
    tyx::TSharedPtr<CSirrakStreamCamera> camera(new CSirrakStreamCamera);
    CFakeTransports::SetGenICam("cam0", camera);
    SSirrakCamera cam(Sirrak(), ETransport::gige);
    ASSERT_TRUE(cam.Connect());
    EXPECT_EQ(camera->Register(CSirrakStreamCamera::kPixelFormat), 1u);
    EXPECT_EQ(camera->Register(CSirrakStreamCamera::kCompression), 0u);
    EXPECT_EQ(camera->Register(CSirrakStreamCamera::kHeight), 483u);
    EXPECT_EQ(cam.controller.GetHeaderSize(), 3u);
    EXPECT_EQ(cam.controller.getFrameRate(), 30.0);
    // A rate of 10 lies below 15 and reaches the entry for 7, so Rate7Hz, the entry with value 3,
    // is chosen. Reading it back gives 7.5 and not the 10 asked for.
    cam.controller.setFrameRate(10);
    EXPECT_EQ(camera->Register(CSirrakStreamCamera::kRate), 3u);
    EXPECT_EQ(cam.controller.getFrameRate(), 7.5);
}

// The names match but the kinds do not: a string where an enumeration is wanted and a float where
// an integer is. Such features count as absent and do not fail the connection, unlike a feature of
// the right kind that raises an error. The compression feature is missing altogether.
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

// A feature that exists but raises an error ends the connection. Reading the maximum of Height and
// setting its value share one log line, since either means that the header lines will not fit in
// the stream.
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
        // The fault is planted before the device is created, so it strikes during Connect.
        map->Fail(c.feature, c.access, EFault::Access);
        CFakeTransports::SetGenICam("cam0", map);
        SSirrakCamera cam(Sirrak(), ETransport::gige);
        EXPECT_FALSE(cam.Connect());
        EXPECT_FALSE(cam.controller.connected());
        EXPECT_TRUE(log.Has(Line(c.line)));
        // Disconnected as every other late failure: the cases go and "Connected" tells so.
        EXPECT_TRUE(cam.controller.getCases().empty());
        // The single event is the one raised by the disconnection; listeners must ask connected()
        // to learn which way the state went.
        EXPECT_EQ(cam.events, std::vector<std::string>{"Connected"});
    }
}

// The active case cannot be read here, although the cases themselves can. That is enough to fail
// the whole reload and, with it, the connection.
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

// The channel is read from the state node and written to the service node. The commit comes after
// the new value, and the order of the two writes is part of the check.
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

// Listeners may start the video as soon as they hear "Connected", so the start rate has to be in
// place by then. The writes are copied inside the handler; checking them after Connect would also
// pass if they came too late. The GigE Vision and GenTL cases expect none.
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

// Connecting again without a Disconnect must replace the list of cases; appending would give 4
// instead of 2. The second connection adds one "Connected" and no separate event for the device
// that was dropped.
TEST_F(SirrakConnection, SecondConnectRebuildsTheCases) {
    SSirrakCamera cam(Sirrak());
    ASSERT_TRUE(cam.Connect());
    // Holding the first device keeps its address in use, so the comparison below cannot be fooled
    // by a new device created at the same place.
    tyx::TSharedPtr<IDevice> first = cam.device;
    ASSERT_TRUE(cam.Connect());
    EXPECT_NE(first.get(), cam.device.get());
    EXPECT_EQ(cam.controller.getCases().size(), 2u);
    EXPECT_EQ(cam.events, (std::vector<std::string>{"Connected", "Connected"}));
}

// Disconnect raises its event without checking whether there was a connection, so a listener may
// hear "Connected" while nothing has changed.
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
    // Temperatures are in kelvin, as the names show later: 253.15 - 273.15 gives -20.00. The le
    // and fi pieces of the ID lead to the lens and filter nodes; an ID without a fi piece, as for
    // case 3, means no filter.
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

// Reduces the list to its case numbers in list order, so one comparison covers count, content and
// order.
std::vector<int> Numbers(const CSirrakController& c) {
    std::vector<int> numbers;
    for (const CSirrakController::SCase& k : c.getCases())
        numbers.push_back(k.number);
    return numbers;
}

using SirrakCases = SirrakConnection;

// What follows the colon is split at spaces, and empty pieces are dropped, so "ccase:  3  7 "
// gives 3 and 7. The text before the colon does not matter, but the colon itself does.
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
        // The active case comes from its own node, so it is 3 even when the list is empty.
        EXPECT_EQ(cam.controller.getActiveCase(), 3);
    }
}

// A name is made of lens, filter and range in degrees Celsius with two decimals. For case 7 the
// range is 373.15 - 273.15 = 100.00 to 923.15 - 273.15 = 650.00. The factory calibrations repeat
// the same cases with numeric limits.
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

// 273.148 K is -0.002 degrees, which rounds to "-0.00". The sign stays in the text, so tidying it
// away would change the name of such a case.
TEST_F(SirrakCases, NamesKeepTheSignOfAValueJustBelowZero) {
    CCameraTree tree = WithCases("ccase: 3");
    tree.Double(".calib.ccase.3.TMin", 273.148);
    SSirrakCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    ASSERT_EQ(cam.controller.getCases().size(), 1u);
    EXPECT_STREQ(cam.controller.getCases()[0].name.c_str(), "38 mm, No Filter, -0.00 - 120.00");
}

// Covers what happens when a key has no exact node. An unknown filter is named by its key without
// the "fi" and has no part number, while a missing lens key gives a fixed default name.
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
             // The plain le38 node has to go first; with it in place the lookup could succeed
             // without comparing the part before the "$".
             t.Remove(".calib.lens.le38").Text(".calib.lens.le38$1.descr", "38 mm, second");
         },
         "38 mm, second", "ND 2.0", "T198586"},
        {"an identifier without a lens key has the default lens",
         [](CCameraTree& t) { t.Text(".calib.ccase.7.ID", "fiND2_ds1"); }, "Default Lens", "ND 2.0",
         "T198586"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is cut down to case 7, the one with a filter, so the first entry is the edited
        // one. Case 3 is still in the tree but not in the query result.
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

// Being named in the query result is not enough: case 3 is listed there and readable, yet its
// enabled flag keeps it out.
TEST_F(SirrakCases, DisabledCasesAreLeftOut) {
    CCameraTree tree = WithCases("ccase: 3 7");
    tree.Bool(".calib.ccase.3.enabled", false);
    SSirrakCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    EXPECT_EQ(Numbers(cam.controller), std::vector<int>{7});
}

// All four values of a case are required. One that cannot be read in case 7 fails the whole
// reload, even though case 3 is complete, so no shortened list is offered. The reload logs its own
// line and Connect adds a second.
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

// Two ways of counting meet here. getActiveCase gives the camera's number, 7, while
// GetActiveFactoryCalibration gives the position in the list, which is 1 for the list 3, 7. When
// the number is not listed the call answers false, and the index it leaves behind must not be used
// as a position.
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

// SetActiveFactoryCalibration takes a position and writes the number found there: position 1
// becomes case 7, followed by the commit. setActiveCase takes the number itself and does not look
// it up in the list.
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
    // The list has two cases, so positions 0 and 1 exist. Both calls outside that range must leave
    // the camera and the listeners alone.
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

// ---- geometry, data modes, video and frame rates ----

using SirrakVideo = SirrakConnection;

// The modes by number, as the channel test below shows them: 0 goes with "IR", 2 with "VISUAL" and
// 3 with "FUSION", while 1 is refused.
constexpr IController::EDataMode kMode0 = IController::EDataMode(0);
constexpr IController::EDataMode kMode1 = IController::EDataMode(1);
constexpr IController::EDataMode kMode2 = IController::EDataMode(2);
constexpr IController::EDataMode kMode3 = IController::EDataMode(3);

// Rate events are raised per preset, with the preset's text and a dot before the name. Preset 0 is
// the one these tests use.
std::string PerPreset(const char* name) {
    return Cat(PresetText(0).c_str(), ".", name);
}

// In infrared the image has the size read from the tree and the frame adds the header below it:
// 240 + 6 = 246 lines at width 320. In visual and fusion mode the size is 640 by 480 with no
// header, even though the tree says 320 by 240. The colour modes are offered over RTSP alone.
TEST_F(SirrakVideo, GeometryAndTypeFollowTheModeAndTransport) {
    struct SCase {
        const char* what;
        ETransport transport;
        int irWidth, irHeight;
        IController::EDataMode mode;
        std::uint16_t width, height, frameHeight;
        std::uint32_t header;
        tyx::EDataType type;
        std::uint8_t bits;
        std::vector<IController::EDataMode> modes;
    };
    const SCase cases[] = {
        {"RTSP infrared",
         ETransport::rtsp,
         640,
         480,
         kMode0,
         640,
         480,
         483,
         3,
         tyx::UInt16,
         16,
         {kMode0, kMode3, kMode2}},
        {"RTSP visual",
         ETransport::rtsp,
         320,
         240,
         kMode2,
         640,
         480,
         480,
         0,
         tyx::RGB24,
         24,
         {kMode0, kMode3, kMode2}},
        {"RTSP fusion",
         ETransport::rtsp,
         320,
         240,
         kMode3,
         640,
         480,
         480,
         0,
         tyx::RGB24,
         24,
         {kMode0, kMode3, kMode2}},
        {"GenTL infrared",
         ETransport::gentlIp,
         320,
         240,
         kMode0,
         320,
         240,
         246,
         6,
         tyx::UInt16,
         16,
         {kMode0}},
        {"GigE Vision infrared",
         ETransport::gige,
         640,
         480,
         kMode0,
         640,
         480,
         483,
         3,
         tyx::UInt16,
         16,
         {kMode0}},
        {"USB infrared", ETransport::usb, 640, 480, kMode0, 640, 480, 483, 3, tyx::UInt16, 16, {kMode0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeTransports::Reset();
        CCameraTree tree = Sirrak();
        tree.Int(".image.framegrab.ir.geom.width", c.irWidth)
            .Int(".image.framegrab.ir.geom.height", c.irHeight);
        SSirrakCamera cam(tree, c.transport);
        ASSERT_TRUE(cam.Connect());
        CSirrakController& k = cam.controller;
        // The mode is set after the connection because Connect leaves the controller in infrared;
        // the sizes asked for below follow the current mode.
        ASSERT_TRUE(k.SetDataMode(c.mode));
        std::uint16_t w = 0, h = 0;
        EXPECT_TRUE(k.GetImageSize(w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_TRUE(k.GetFrameSize(w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.frameHeight);
        EXPECT_EQ(k.GetHeaderSize(), c.header);
        tyx::TArray<IController::SWindowSize> sizes;
        // A made-up entry is put in first: the single size expected afterwards shows that the list
        // is replaced, unlike that of GetChildren, which grows.
        sizes.push_back(IController::SWindowSize(1, 1));
        EXPECT_TRUE(k.GetWindowSizes(sizes));
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].width, c.width);
        EXPECT_EQ(sizes[0].height, c.height);
        tyx::EDataType type{};
        EXPECT_TRUE(k.GetDataType(type));
        EXPECT_EQ(type, c.type);
        std::uint8_t bits = 0;
        EXPECT_TRUE(k.GetDataBits(bits));
        EXPECT_EQ(bits, c.bits);
        tyx::TArray<IController::EDataMode> modes;
        EXPECT_TRUE(k.GetDataModes(modes));
        EXPECT_EQ(std::vector<IController::EDataMode>(modes.begin(), modes.end()), c.modes);
        EXPECT_EQ(k.getScreenSupported(), c.transport == ETransport::rtsp);
        EXPECT_EQ(k.getVisibleSupported(), c.transport == ETransport::rtsp);
    }
}

// One preset is available. The flags start at the opposite of what is expected, so each has to be
// written, including those past the first; an array of length 0 is refused.
TEST_F(SirrakVideo, BandpassAndPresets) {
    SSirrakCamera cam(Sirrak());
    ASSERT_TRUE(cam.Connect());
    double low = 0, high = 0;
    EXPECT_TRUE(cam.controller.GetBandpass(low, high));
    EXPECT_EQ(low, 8.0);
    EXPECT_EQ(high, 12.0);
    bool flags[3] = {false, true, true};
    EXPECT_TRUE(cam.controller.GetAvailablePresets(flags, 3));
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
    EXPECT_FALSE(flags[2]);
    EXPECT_FALSE(cam.controller.GetAvailablePresets(flags, 0));
}

// A switch writes the channel and then the commit. Fusion also sets its fusion mode, and does so
// before the commit. Asking for the current mode succeeds without writes or events, whereas an
// unsupported mode fails and leaves the old one standing.
TEST_F(SirrakVideo, SetDataModeSwitchesTheChannel) {
    const std::vector<std::string> raised = {"FrameSize", "ReduceObjects(true)"};
    struct SCase {
        const char* what;
        ETransport transport;
        IController::EDataMode from, to;
        bool answer;
        std::vector<std::string> writes;
        std::vector<std::string> events;
    };
    const SCase cases[] = {
        {"visual",
         ETransport::rtsp,
         kMode0,
         kMode2,
         true,
         {".image.services.channel.active=VISUAL", ".image.services.channel.commit=true"},
         raised},
        {"fusion",
         ETransport::rtsp,
         kMode0,
         kMode3,
         true,
         {".image.services.channel.active=FUSION", ".image.sysimg.fusion.fusionData.fusionMode=3",
          ".image.services.channel.commit=true"},
         raised},
        {"back to infrared",
         ETransport::rtsp,
         kMode2,
         kMode0,
         true,
         {".image.services.channel.active=IR", ".image.services.channel.commit=true"},
         raised},
        {"the same mode again", ETransport::rtsp, kMode2, kMode2, true, {}, {}},
        {"mode 1", ETransport::rtsp, kMode0, kMode1, false, {}, {}},
        {"mode 4", ETransport::rtsp, kMode0, IController::EDataMode(4), false, {}, {}},
        // Not offered there, switched all the same.
        {"visual over GigE Vision",
         ETransport::gige,
         kMode0,
         kMode2,
         true,
         {".image.services.channel.active=VISUAL", ".image.services.channel.commit=true"},
         raised},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeTransports::Reset();
        SSirrakCamera cam(Sirrak(), c.transport);
        ASSERT_TRUE(cam.Connect());
        // Brings the controller to the starting mode; the logs are cleared after it so that the
        // switch under test stands alone.
        ASSERT_TRUE(cam.controller.SetDataMode(c.from));
        cam.ClearLogs();
        EXPECT_EQ(cam.controller.SetDataMode(c.to), c.answer);
        EXPECT_EQ(cam.ChannelWrites(), c.writes);
        EXPECT_EQ(cam.events, c.events);
        IController::EDataMode mode = IController::EDataMode(7);
        EXPECT_TRUE(cam.controller.GetDataMode(mode));
        EXPECT_EQ(mode, c.answer ? c.to : c.from);
    }
}

// A compressed format is taken if its size is close to the frame. With a frame of 483 lines,
// JPEG-LS at 490 is 7 off and taken, while 495 is 12 off and passed over. In visual mode 491 is 11
// off from 480 and still fits. Compressed formats keep their own size; grey-scale of another size
// is told the frame size instead.
TEST_F(SirrakVideo, SetupVideoChoosesTheFormatOfTheMode) {
    using F = IDevice::SFormat;
    // The identifier expected from GetPixelType when no format was taken.
    const tyx::SGuid none;
    struct SCase {
        const char* what;
        IController::EDataMode mode;
        std::vector<F> formats;
        bool taken;
        F told;
        tyx::SGuid reported;
    };
    const SCase cases[] = {
        {"JPEG-LS 12 lines off is passed over for grey-scale",
         kMode0,
         {F(640, 495, guidMJLSIR), F(640, 483, tyx::pixelGrayscale)},
         true,
         F(640, 483, tyx::pixelGrayscale),
         guidTessilGIGE},
        {"JPEG-LS within 11 lines",
         kMode0,
         {F(640, 490, guidMJLSIR)},
         true,
         F(640, 490, guidMJLSIR),
         guidMJLSIR},
        {"grey-scale of any size gets the frame size",
         kMode0,
         {F(320, 200, tyx::pixelGrayscale)},
         true,
         F(640, 483, tyx::pixelGrayscale),
         guidTessilGIGE},
        {"no infrared format", kMode0, {F(640, 483, guidMJPGScreen)}, false, F(), none},
        {"the screen in visual mode",
         kMode2,
         {F(640, 480, guidMJLSIR), F(640, 480, tyx::pixelGrayscale), F(640, 491, guidMJPGScreen)},
         true,
         F(640, 491, guidMJPGScreen),
         guidMJPGScreen},
        {"the screen 12 columns off", kMode3, {F(652, 480, guidMJPGScreen)}, false, F(), none},
        {"no formats", kMode0, {}, false, F(), none},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeTransports::Reset();
        SSirrakCamera cam(Sirrak());
        ASSERT_TRUE(cam.Connect());
        ASSERT_TRUE(cam.controller.SetDataMode(c.mode));
        // The formats go in after the mode is set, so SetupVideo is the first here to choose among
        // them, and it does so for the mode of the case.
        CFakeTransports::SetFormats(kFakeRtsp, c.formats);
        EXPECT_EQ(cam.controller.SetupVideo(cam.device), c.taken);
        std::uint16_t w = 0, h = 0;
        tyx::SGuid told;
        ETapGeometry tap = tap1X_1Y;
        // The device knows a frame size once SetupVideo has given it one, so the answer here must
        // match whether a format was taken.
        EXPECT_EQ(cam.device->GetFrameSize(w, h, told, tap), c.taken);
        tyx::SGuid reported;
        EXPECT_TRUE(cam.controller.GetPixelType(reported));
        // The reported type can differ from the one told to the device: grey-scale is told as
        // pixelGrayscale but reported as guidTessilGIGE.
        EXPECT_EQ(reported, c.reported);
        if (!c.taken)
            continue;
        EXPECT_EQ(w, c.told.width);
        EXPECT_EQ(h, c.told.height);
        EXPECT_EQ(told, c.told.pixelType);
        EXPECT_EQ(tap, ETapGeometry(0));
    }
}

// The index is that of the first listed rate not above the current one. In the list 30, 15, 9 a
// rate of 20 gives 1, and 5 gives 3, one past the end. The getter still answers true for that 3,
// while SetFrameRateIndex refuses it, so an index read here may not be one that can be set.
TEST_F(SirrakVideo, RatesOverTheStreamProperty) {
    SSirrakCamera cam(Sirrak());
    ASSERT_TRUE(cam.Connect());
    CSirrakController& k = cam.controller;
    tyx::TArray<double> rates;
    EXPECT_TRUE(k.GetFrameRates(0, rates));
    EXPECT_EQ(std::vector<double>(rates.begin(), rates.end()), (std::vector<double>{30, 15, 9}));
    bool can = false;
    EXPECT_TRUE(k.GetCanSetFrameRate(can));
    EXPECT_TRUE(can);
    EXPECT_TRUE(k.getFrameRateSupported());

    struct SIndex {
        double current;
        int index;
    };
    for (const SIndex& c : {SIndex{30, 0}, SIndex{20, 1}, SIndex{9, 2}, SIndex{5, 3}}) {
        SCOPED_TRACE(c.current);
        // Sets the property on the device itself, as if the stream had changed its rate, without
        // going through the controller.
        ASSERT_TRUE(cam.device->properties.set("/FrameRate", tyx::CVariant(c.current)));
        double rate = 0;
        EXPECT_TRUE(k.GetFrameRate(0, rate));
        EXPECT_EQ(rate, c.current);
        int index = -1;
        EXPECT_TRUE(k.GetFrameRateIndex(0, index));
        EXPECT_EQ(index, c.index);
    }

    // Also forgets the property writes made by the loop above, which would otherwise be counted
    // with the controller's own.
    cam.ClearLogs();
    EXPECT_TRUE(k.SetFrameRateIndex(0, 1));
    EXPECT_EQ(PropertyWrites(), std::vector<std::string>{"VURKRTSP /FrameRate=15"});
    EXPECT_EQ(cam.events, (std::vector<std::string>{PerPreset("FrameRateIndex"), PerPreset("FrameRate")}));
    cam.ClearLogs();
    EXPECT_FALSE(k.SetFrameRateIndex(0, 3));
    EXPECT_FALSE(k.SetFrameRateIndex(0, -1));
    EXPECT_FALSE(k.SetFrameRateIndex(0, -2));
    EXPECT_TRUE(PropertyWrites().empty());
    EXPECT_TRUE(cam.events.empty());
}

// USB shares the stream property with RTSP but offers five rates, so index 4, out of range there,
// is valid here and gives 3.75.
TEST_F(SirrakVideo, UsbRatesUseTheStreamPropertyAndTheLongList) {
    SSirrakCamera cam(Sirrak(), ETransport::usb);
    ASSERT_TRUE(cam.Connect());
    tyx::TArray<double> rates;
    EXPECT_TRUE(cam.controller.GetFrameRates(0, rates));
    EXPECT_EQ(std::vector<double>(rates.begin(), rates.end()), (std::vector<double>{60, 30, 15, 7.5, 3.75}));
    cam.ClearLogs();
    EXPECT_TRUE(cam.controller.SetFrameRateIndex(0, 4));
    EXPECT_EQ(PropertyWrites(), std::vector<std::string>{"VURKUSB /FrameRate=3.75"});
    EXPECT_EQ(cam.controller.getFrameRate(), 3.75);
}

// The rate enumeration of a GigE Vision camera with the entries given, standing at the first.
tyx::TSharedPtr<FakeKdwNodeMap> RateMap(const std::vector<std::string>& names) {
    std::vector<kdw::test::SFakeEntry> entries;
    for (std::size_t i = 0; i < names.size(); ++i)
        entries.push_back({names[i], static_cast<long long>(i)});
    tyx::TSharedPtr<FakeKdwNodeMap> m(new FakeKdwNodeMap);
    m->AddEnum("IRFrameRate", 0, entries);
    return m;
}

// The five entries in falling order, matching the five rates of the long list; Rate7Hz stands for
// 7.5 and Rate4Hz for 3.75.
const std::vector<std::string> kAllRateEntries = {"Rate60Hz", "Rate30Hz", "Rate15Hz", "Rate7Hz", "Rate4Hz"};

// The choice goes from the fastest entry down and takes the first one that the rate reaches and
// the camera has. 10 misses 15 and takes Rate7Hz; 7.5 on a camera without Rate7Hz falls through to
// Rate4Hz. It does not go upwards: 15 with nothing below Rate30Hz sets nothing. Entries are found
// by name, so their order in the camera does not matter.
TEST_F(SirrakVideo, GigERatesChooseAnEntryTheCameraHas) {
    struct SCase {
        const char* what;
        ETransport transport;
        std::vector<std::string> entries;
        double rate;
        const char* set; // the entry the enumeration stands at afterwards
    };
    const SCase cases[] = {
        {"7.5 Hz takes Rate7Hz", ETransport::gige, kAllRateEntries, 7.5, "Rate7Hz"},
        {"10 Hz takes Rate7Hz", ETransport::gige, kAllRateEntries, 10, "Rate7Hz"},
        {"7 Hz reaches Rate7Hz", ETransport::gentlIp, kAllRateEntries, 7, "Rate7Hz"},
        {"without Rate7Hz, Rate4Hz", ETransport::gige, {"Rate60Hz", "Rate30Hz", "Rate4Hz"}, 7.5, "Rate4Hz"},
        {"60 Hz", ETransport::gentlIp, {"Rate30Hz", "Rate60Hz"}, 60, "Rate60Hz"},
        // Below every threshold nothing is set.
        {"3 Hz", ETransport::gige, kAllRateEntries, 3, "Rate60Hz"},
        {"no entry reached", ETransport::gige, {"Rate60Hz", "Rate30Hz"}, 15, "Rate60Hz"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeTransports::Reset();
        tyx::TSharedPtr<FakeKdwNodeMap> map = RateMap(c.entries);
        CFakeTransports::SetGenICam("cam0", map);
        SSirrakCamera cam(Sirrak(), c.transport);
        ASSERT_TRUE(cam.Connect());
        cam.ClearLogs();
        cam.controller.setFrameRate(c.rate);
        tyx::TSharedPtr<gic::IEnum> feature = map->TryGetEnum("IRFrameRate");
        ASSERT_TRUE(feature);
        EXPECT_STREQ(feature->valueString().c_str(), c.set);
        // Raised whether or not anything was set.
        EXPECT_EQ(cam.events,
                  (std::vector<std::string>{PerPreset("FrameRateIndex"), PerPreset("FrameRate")}));
        // With these transports the rate goes to the camera's feature, and the stream property
        // stays unwritten.
        EXPECT_TRUE(PropertyWrites().empty());
    }
}

// Index 3 stands for 7.5, which takes Rate7Hz where there is one and Rate4Hz otherwise. Success of
// the call depends on the index and not on the camera having that very entry; 5 lies past the end
// of the list.
TEST_F(SirrakVideo, GigEFrameRateIndexThreeSetsRate7HzOrRate4Hz) {
    for (const auto& [entries, set] :
         {std::pair{kAllRateEntries, "Rate7Hz"},
          std::pair{std::vector<std::string>{"Rate60Hz", "Rate4Hz"}, "Rate4Hz"}}) {
        SCOPED_TRACE(set);
        CFakeTransports::Reset();
        tyx::TSharedPtr<FakeKdwNodeMap> map = RateMap(entries);
        CFakeTransports::SetGenICam("cam0", map);
        SSirrakCamera cam(Sirrak(), ETransport::gige);
        ASSERT_TRUE(cam.Connect());
        EXPECT_TRUE(cam.controller.SetFrameRateIndex(0, 3));
        EXPECT_STREQ(map->TryGetEnum("IRFrameRate")->valueString().c_str(), set);
        EXPECT_FALSE(cam.controller.SetFrameRateIndex(0, 5));
    }
}

// Reading goes through a table of entry names, not through the digits in them: Rate7Hz is 7.5 and
// Rate4Hz is 3.75. Rate9Hz is in the camera but not in the table and gives the fallback of 5.0, as
// do a failing read, a feature of another kind and a missing feature or map.
TEST_F(SirrakVideo, GigERateReadsTheEntryTable) {
    struct SCase {
        const char* what;
        std::function<tyx::TSharedPtr<FakeKdwNodeMap>()> map;
        double rate;
    };
    // Returns a function that builds the map, not the map itself, so each is made fresh inside the
    // loop after Reset. The entry is captured as a pointer, which holds because the callers pass
    // string literals.
    auto standingAt = [](const char* entry) {
        return [entry] {
            tyx::TSharedPtr<FakeKdwNodeMap> m = RateMap({"Rate60Hz", "Rate7Hz", "Rate4Hz", "Rate9Hz"});
            m->TryGetEnum("IRFrameRate")->setValueString(entry);
            // Forgets the write that put the enumeration at its entry, so the map's log starts
            // empty for the controller.
            m->ClearLog();
            return m;
        };
    };
    const SCase cases[] = {
        {"Rate60Hz", standingAt("Rate60Hz"), 60},
        {"Rate7Hz reads 7.5", standingAt("Rate7Hz"), 7.5},
        {"Rate4Hz", standingAt("Rate4Hz"), 3.75},
        {"an entry outside the table", standingAt("Rate9Hz"), 5.0},
        {"a raising read",
         [] {
             tyx::TSharedPtr<FakeKdwNodeMap> m = RateMap(kAllRateEntries);
             // The error raised by the read must not leave getFrameRate; the caller gets the
             // fallback.
             m->Fail("IRFrameRate", EAccess::Value, EFault::Timeout, 100);
             return m;
         },
         5.0},
        {"a feature of another kind",
         [] {
             tyx::TSharedPtr<FakeKdwNodeMap> m(new FakeKdwNodeMap);
             m->AddFloat("IRFrameRate", 30);
             return m;
         },
         5.0},
        {"no feature", [] { return tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap); }, 5.0},
        {"no feature map", [] { return tyx::TSharedPtr<FakeKdwNodeMap>(); }, 5.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeTransports::Reset();
        CFakeTransports::SetGenICam("cam0", c.map());
        SSirrakCamera cam(Sirrak(), ETransport::gige);
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(cam.controller.getFrameRate(), c.rate);
    }
}

// This transport has its rate as text in a device property, so the device is made by hand: serve
// the tree, create the device from its interface, open it, then connect. The tree is declared
// first and so outlives the controller that reads it.
TEST_F(SirrakVideo, PureGevRatesUseTheRateText) {
    CServedTree served(Sirrak());
    ASSERT_TRUE(served.valid());
    tyx::TSharedPtr<IInterface> transport = interfaces()->getByName(kFakePureGev);
    ASSERT_TRUE(transport);
    tyx::TSharedPtr<IDevice> device = transport->CreateDevice();
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->Open(CFakeTransports::PureGevDevice("cam0", served.address(), "SK6 fixed"), 1));
    CSirrakController k;
    SCameraInfo info;
    info.identity = kIdentity;
    ASSERT_TRUE(k.Connect(device, info));
    const char* path = "/genicam/ImageStreamControl/IRFrameRate";
    struct SCase {
        const char* text;
        double rate;
    };
    // The rate is the number inside the text, so Rate7Hz reads 7 here and not the 7.5 of the
    // GenICam table. Text without such a number gives 4.
    for (const SCase& c :
         {SCase{"Rate9Hz", 9}, SCase{"Rate7Hz", 7}, SCase{"Rate30Hz", 30}, SCase{"Other", 4}}) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(device->properties.set(path, tyx::CVariant(c.text)));
        EXPECT_EQ(k.getFrameRate(), c.rate);
    }
    // Clears the property writes made by the loop, so the one checked below is the controller's.
    // The rate goes back as text in the same form, 15 becoming "Rate15Hz".
    CFakeTransports::Reset();
    k.setFrameRate(15);
    EXPECT_EQ(PropertyWrites(), std::vector<std::string>{Cat(kFakePureGev, " ", path, "=Rate15Hz")});
    tyx::TArray<double> rates;
    EXPECT_TRUE(k.GetFrameRates(0, rates));
    EXPECT_EQ(rates.size(), 5u);
    k.Disconnect();
}

// The rate calls must work before a connection: reading gives the fallback of 5.0, and setting
// raises both events although there is no device to write to.
TEST_F(SirrakVideo, RatesWithoutADevice) {
    // Declared before the controller, whose destruction raises one more event into this list
    // through the handler below.
    std::vector<std::string> events;
    CSirrakController k;
    EXPECT_EQ(k.getFrameRate(), 5.0);
    k.ValueChanged += tyx::delegate<void(tyx::CString)>::FromLamda(
        [&](tyx::CString name) { events.push_back(name.c_str()); });
    k.setFrameRate(30);
    EXPECT_EQ(events, (std::vector<std::string>{PerPreset("FrameRateIndex"), PerPreset("FrameRate")}));
}

} // namespace
