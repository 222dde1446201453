// The HalvikSeries controller's operations on the camera and its stream, against camera trees
// served over loopback TCP (or a database file for the USB transport) and the fake transports'
// devices: frame-rate lists by transport and model, the rate through the device's properties and
// the "PureGEV" rate text, the video format picked from the device's list with the reported
// pixel type.
#include "CorvathPixelTypes.h"
#include "CorvathScenario.h"
#include "DualFovLensAtCamera.h"
#include "HalvikRig.h"
#include "ModelCatalogue.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {
// The other sources of this program, compiled in one batch with this one, use some of the same
// names.
namespace halvik_operations {

using namespace tyx::cam;
using namespace tyx::cam::test;
namespace cat = tyx::cam::catalogue;

// The fake transports and the camera registry are shared by the whole process, so SetUp puts both
// back before each test. Within one test nothing resets them between cases: a loop builds a new
// SHalvikCamera per case and calls ClearLogs right before the step it wants to observe.
class HalvikOperations : public ::testing::Test {
protected:
    // The scenario is set up once for the suite, while the fake transports' devices, formats and
    // logs are renewed per test in SetUp.
    static void SetUpTestSuite() { ASSERT_TRUE(UseCorvathScenario(false)); }
    void SetUp() override {
        CFakeTransports::Reset();
        cameras()->setEnableAutomationCameras(false);
    }
};

// A camera named after a row of the controller's patterns, without geometry nodes.
CCameraTree Row(std::size_t row) {
    // With the geometry nodes gone, the image size has to follow from the model row. The video
    // cases rely on this: the same call expects 320 x 246 for one row and 640 wide for another.
    return WithoutGeometry(Named(Cat("VURK ", cat::kHalvikControllerModels[row].pattern)));
}
// A camera of a hardware-type row.
CCameraTree HardwareRow(std::size_t row) {
    // These trees share one name, so the text in .version.hwtype is what tells the rows apart.
    // Row() does the opposite and lets the name carry the pattern.
    return WithoutGeometry(Named("VURK handheld"))
        .Text(".version.hwtype", cat::kHalvikHardwareTypes[row].pattern);
}

// Rows of the pattern table by model code.
constexpr std::size_t kCode3Row = 2;      // 320 x 240
// The constants are positions in kHalvikControllerModels, not model codes: code 3 sits at position
// 2. A row inserted ahead of one of them shifts it, and the tests would then run against another
// model without failing to compile.
constexpr std::size_t kNewHalvikRow = 5;  // H610, 640 x 480, new-Halvik
constexpr std::size_t kSquareRow = 17;    // k12, 120 x 120
constexpr std::size_t kNurvoRow = 20;     // N2, Nurvo
constexpr std::size_t kNewPextalRow = 22; // P5, new-Pextal
// From here on the positions index the other table, kHalvikHardwareTypes, and go with
// HardwareRow(). The table does not run in code order: code 22 is at 3 and code 21 at 4.
constexpr std::size_t kPextalHwRow = 0;   // code 18, Pextal
constexpr std::size_t kCode19HwRow = 1;
constexpr std::size_t kCode20HwRow = 2;
constexpr std::size_t kCode22HwRow = 3;
constexpr std::size_t kCode21HwRow = 4;

// The list is handed in with a 99 already in it, so a GetFrameRates that appended instead of
// replacing would show up as an extra first rate. The check inside is an EXPECT because the fatal
// ASSERT form cannot be used in a function that returns a value.
std::vector<double> Rates(CHalvikSeriesController& controller) {
    tyx::TArray<double> rates;
    rates.push_back(99); // emptied first
    EXPECT_TRUE(controller.GetFrameRates(0, rates));
    return std::vector<double>(rates.begin(), rates.end());
}

// Flattens the property log shared by the fake transports into "interface path=value" texts in the
// order written, for example "VURKUSB /FrameRate=10". The interface name is part of the text, so a
// write that went to the wrong transport fails the comparison too.
std::vector<std::string> PropertyWrites() {
    std::vector<std::string> list;
    for (const SFakePropertyWrite& w : CFakeTransports::propertyWrites())
        list.push_back(Cat(w.interfaceName, " ", w.path, "=", w.value));
    return list;
}

// Builds the name under which a change for preset 0 appears in cam.events: the preset's text, a
// dot, then the property name.
std::string PerPreset(const char* name) {
    return Cat(PresetText(0).c_str(), ".", name);
}

// ---- frame rates ----

TEST_F(HalvikOperations, RateListsByTransportAndModel) {
    // The order inside these lists matters as much as the values, because a frame-rate index is a
    // position in them. They run from fastest to slowest, which the index search in the next test
    // depends on.
    const std::vector<double> stream = {5, 2.5, 1, 0.5, 0.1};
    const std::vector<double> fast = {30, 15, 7.5};
    const std::vector<double> slow = {10, 5, 2, 1};
    const std::vector<double> nurvo = {15, 7.5, 3.75};
    struct SCase {
        const char* what;
        CCameraTree tree;
        ETransport transport;
        std::vector<double> rates;
    };
    // The transport is decided before the model. New-Halvik, code 21 and Nurvo give three
    // different lists over USB but the same stream list over RTSP, and GigE gets the stream list
    // as well. Over USB, a camera whose model is not recognised ends up with the slow list, like
    // code 3.
    const std::vector<SCase> cases = {
        {"RTSP, new-Halvik", Row(kNewHalvikRow), ETransport::rtsp, stream},
        {"RTSP, code 21", HardwareRow(kCode21HwRow), ETransport::rtsp, stream},
        {"RTSP, Nurvo", Row(kNurvoRow), ETransport::rtsp, stream},
        {"another transport", Row(kCode3Row), ETransport::gige, stream},
        {"USB, code 19", HardwareRow(kCode19HwRow), ETransport::usb, fast},
        {"USB, code 20", HardwareRow(kCode20HwRow), ETransport::usb, fast},
        {"USB, code 22", HardwareRow(kCode22HwRow), ETransport::usb, fast},
        {"USB, code 21", HardwareRow(kCode21HwRow), ETransport::usb, {7.5, 3.75}},
        {"USB, Pextal", HardwareRow(kPextalHwRow), ETransport::usb, fast},
        {"USB, new-Halvik", Row(kNewHalvikRow), ETransport::usb, fast},
        {"USB, Nurvo", Row(kNurvoRow), ETransport::usb, nurvo},
        {"USB, new-Pextal", Row(kNewPextalRow), ETransport::usb, nurvo},
        {"USB, code 3", Row(kCode3Row), ETransport::usb, slow},
        {"USB, 120 x 120", Row(kSquareRow), ETransport::usb, slow},
        {"USB, no model", WithoutGeometry(Named("Thermal handheld")), ETransport::usb, slow},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SHalvikCamera cam(c.tree, c.transport);
        ASSERT_TRUE(cam.Connect());
        EXPECT_EQ(Rates(cam.controller), c.rates);
        // Starts at false so that a method which answers true without filling in its result is
        // caught.
        bool can = false;
        EXPECT_TRUE(cam.controller.GetCanSetFrameRate(can));
        EXPECT_TRUE(can);
    }
}

// The index is the first position whose rate is not above the current one. At 9 Hz the list 10, 5,
// 2, 1 gives 1, since 9 is below 10 but reaches 5. At 2.49 Hz the stream list gives 2, just
// missing 2.5. A rate below the whole list gives the list length, such as 5 for 0.05 Hz, so a
// caller has to check the index before using it as a position.
TEST_F(HalvikOperations, IndexIsTheFirstRateReachedOrTheListLength) {
    struct SCase {
        ETransport transport; // RTSP: 5, 2.5, 1, 0.5, 0.1; USB code 3: 10, 5, 2, 1
        double current;
        int index;
    };
    const SCase cases[] = {
        {ETransport::usb, 9, 1},    {ETransport::usb, 10, 0},    {ETransport::usb, 25, 0},
        {ETransport::usb, 1, 3},    {ETransport::usb, 0.5, 4},   {ETransport::rtsp, 0.05, 5},
        {ETransport::rtsp, 0.1, 4}, {ETransport::rtsp, 2.49, 2}, {ETransport::rtsp, 5, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(Cat(c.transport == ETransport::usb ? "USB " : "RTSP ", std::to_string(c.current)));
        SHalvikCamera cam(Row(kCode3Row), c.transport);
        ASSERT_TRUE(cam.Connect());
        // The rate goes straight into the device's property, past the controller, because rates
        // such as 9 or 0.05 are not in the lists. It also shows that the index is worked out from
        // the device's present rate, not from one remembered at Connect.
        ASSERT_TRUE(cam.device->properties.set("/FrameRate", tyx::CVariant(c.current)));
        // No case expects -7, so an index left untouched cannot pass for a result.
        int index = -7;
        EXPECT_TRUE(cam.controller.GetFrameRateIndex(0, index));
        EXPECT_EQ(index, c.index);
        double rate = 0;
        EXPECT_TRUE(cam.controller.GetFrameRate(0, rate));
        // The rate itself comes back as the device has it, not rounded to the list entry that the
        // index points at.
        EXPECT_DOUBLE_EQ(rate, c.current);
    }
}

// Setting an index is a lookup in the model's list followed by a normal rate change. On this
// camera index 0 stands for 10 Hz and index 3 for 1 Hz.
TEST_F(HalvikOperations, SetFrameRateIndexWritesTheRateAndRaisesBothNames) {
    SHalvikCamera cam(Row(kCode3Row), ETransport::usb);
    ASSERT_TRUE(cam.Connect());
    // Drops whatever connecting wrote and raised, so the exact comparisons below see the effect of
    // one call.
    cam.ClearLogs();
    EXPECT_TRUE(cam.controller.SetFrameRateIndex(0, 0));
    EXPECT_EQ(PropertyWrites(), std::vector<std::string>{"VURKUSB /FrameRate=10"});
    // Both names are raised for one change, the index before the rate. Listeners to either one are
    // told, and the comparison fixes the order.
    EXPECT_EQ(cam.events, (std::vector<std::string>{PerPreset("FrameRateIndex"), PerPreset("FrameRate")}));
    EXPECT_DOUBLE_EQ(cam.controller.getFrameRate(), 10);
    cam.ClearLogs();
    EXPECT_TRUE(cam.controller.SetFrameRateIndex(0, 3));
    EXPECT_EQ(PropertyWrites(), std::vector<std::string>{"VURKUSB /FrameRate=1"});
    // Outside the list: nothing is written or raised.
    cam.ClearLogs();
    // The list has four entries, so 4 is the first index past its end. It is also what
    // GetFrameRateIndex answers for a rate below 1 Hz on this camera, which means an index that
    // was read cannot always be written back.
    for (const int index : {-1, -2, 4, 100}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(cam.controller.SetFrameRateIndex(0, index));
    }
    EXPECT_TRUE(PropertyWrites().empty());
    EXPECT_TRUE(cam.events.empty());
}

// Follows one rate through three kinds of device. RTSP takes the number in "/FrameRate", "PureGEV"
// takes one of a fixed set of texts, and the plain GigE Vision device gets no write and reads as 5
// Hz.
TEST_F(HalvikOperations, RateThroughEachDevice) {
    const std::string rateText = "/genicam/ImageStreamControl/IRFrameRate";
    struct SCase {
        const char* what;
        ETransport transport;
        bool pureGev;            // the served tree reached through a "PureGEV" device
        const char* initialText; // the "PureGEV" rate text set first (null: as the device has it)
        double rate;
        std::vector<std::string> writesOf15; // what setFrameRate(15) writes
        std::vector<std::string> writesOf8;  // and setFrameRate(8)
    };
    // A number has to be turned into a text for "PureGEV". 15 has its own text, while 8 lies
    // between the 7 and 9 Hz texts and goes out as the lower one, Rate7Hz. In the other direction
    // "rate9hz" reads as 9, and "Rate12Hz", which is not one of the texts, reads as 4.
    const std::vector<SCase> cases = {
        {"RTSP", ETransport::rtsp, false, nullptr, 0, {"VURKRTSP /FrameRate=15"}, {"VURKRTSP /FrameRate=8"}},
        {"PureGEV",
         ETransport::gige,
         true,
         nullptr,
         30,
         {Cat("PureGEV ", rateText, "=Rate15Hz")},
         {Cat("PureGEV ", rateText, "=Rate7Hz")}},
        // The 320-wide texts, compared without regard to case; an unknown text is the slowest.
        {"PureGEV, another text",
         ETransport::gige,
         true,
         "rate9hz",
         9,
         {Cat("PureGEV ", rateText, "=Rate15Hz")},
         {Cat("PureGEV ", rateText, "=Rate7Hz")}},
        {"PureGEV, unknown text",
         ETransport::gige,
         true,
         "Rate12Hz",
         4,
         {Cat("PureGEV ", rateText, "=Rate15Hz")},
         {Cat("PureGEV ", rateText, "=Rate7Hz")}},
        {"GigE Vision", ETransport::gige, false, nullptr, 5, {}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SHalvikCamera cam(Row(kCode3Row), c.transport);
        // The device is exchanged before Connect and keeps the rig's address, so the controller
        // reaches the same served tree through another interface.
        if (c.pureGev)
            cam.rig.dev = CFakeTransports::PureGevDevice("cam0", cam.rig.address, "");
        ASSERT_TRUE(cam.Connect());
        // Confirms which interface the connection really took. Without this, a case could pass
        // while testing the wrong device.
        ASSERT_STREQ(cam.device->interfaceName.c_str(),
                     c.pureGev ? kFakePureGev : cam.rig.dev.interfaceName.c_str());
        if (c.initialText) {
            // Set after Connect and before the first read, since getFrameRate below is expected to
            // translate the text the device holds at that moment.
            ASSERT_TRUE(cam.device->properties.set(rateText.c_str(), tyx::CVariant(c.initialText)));
        }
        EXPECT_DOUBLE_EQ(cam.controller.getFrameRate(), c.rate);
        cam.ClearLogs();
        cam.controller.setFrameRate(15);
        EXPECT_EQ(PropertyWrites(), c.writesOf15);
        // Both names are expected in the GigE Vision case as well, where nothing was written: the
        // events report the request, not a successful write.
        EXPECT_EQ(cam.events,
                  (std::vector<std::string>{PerPreset("FrameRateIndex"), PerPreset("FrameRate")}));
        cam.ClearLogs();
        cam.controller.setFrameRate(8);
        EXPECT_EQ(PropertyWrites(), c.writesOf8);
    }
    // Without a device: 5 Hz, and a new rate still raises both names.
    SHalvikCamera gone(Row(kCode3Row));
    ASSERT_TRUE(gone.Connect());
    gone.controller.Disconnect();
    // Cleared after Disconnect, so events raised by disconnecting do not mix with those of the
    // rate change below.
    gone.ClearLogs();
    EXPECT_DOUBLE_EQ(gone.controller.getFrameRate(), 5.0);
    gone.controller.setFrameRate(2);
    EXPECT_TRUE(PropertyWrites().empty());
    EXPECT_EQ(gone.events, (std::vector<std::string>{PerPreset("FrameRateIndex"), PerPreset("FrameRate")}));
}

// ---- video setup ----

struct SVideoCase {
    const char* what;
    CCameraTree tree;
    ETransport transport;
    // Switches the controller to data mode 3 before SetupVideo. The mode changes both the accepted
    // pixel types and the wanted height.
    bool screenMode;
    // The device's list, in its order. The order is significant because the search stops at the
    // first entry that fits.
    std::vector<IDevice::SFormat> formats;
    bool taken;
    IDevice::SFormat told; // what the device was told (when taken)
    // Kept apart from the told type because the two differ for most types: the device is told its
    // own F7M0 or F7M2, while the controller reports guidTessilF7M0 for both. Types such as MJLS
    // and F7M3 are reported unchanged.
    tyx::SGuid reported;   // the controller's pixel type (when taken)
    // Belongs to the transport and model, not to the outcome. The new-Halvik case over USB in
    // which no format fits still expects both writes.
    bool initialRate;      // "/UseInitialFrameRate" and "/InitialFrameRate" were written
};

// A format fits when its pixel type belongs to the current mode and its size is close enough to
// the wanted one. With 320 x 246 wanted, 331 x 235 is 11 off in both directions and is taken,
// while 332 wide is 12 off and is refused, as is a height of 260, 14 too many. The first fit wins
// even if a later one is exact: 322 x 244 is chosen ahead of 320 x 246.
TEST_F(HalvikOperations, SetupVideoTakesTheFirstFittingFormatAndRemapsItsType) {
    using F = IDevice::SFormat;
    // Fills the told column of cases where nothing is taken. The loop leaves such a case before
    // comparing it.
    const F none;
    // A 320 x 240 camera with 6 header lines wants 320 x 246 in IR mode and 320 x 240 in screen mode.
    const std::vector<SVideoCase> cases = {
        {"F7M0 4 lines taller",
         Row(kCode3Row),
         ETransport::rtsp,
         false,
         {F(320, 250, guidF7M0)},
         true,
         F(320, 250, guidF7M0),
         guidTessilF7M0,
         false},
        {"F7M0 14 lines taller",
         Row(kCode3Row),
         ETransport::rtsp,
         false,
         {F(320, 260, guidF7M0)},
         false,
         none,
         {},
         false},
        {"F7M2 at 11 pixels both ways",
         Row(kCode3Row),
         ETransport::rtsp,
         false,
         {F(331, 235, guidF7M2)},
         true,
         F(331, 235, guidF7M2),
         guidTessilF7M0,
         false},
        {"F7M2 12 pixels wider",
         Row(kCode3Row),
         ETransport::rtsp,
         false,
         {F(332, 246, guidF7M2)},
         false,
         none,
         {},
         false},
        {"MJLS stays",
         Row(kCode3Row),
         ETransport::rtsp,
         false,
         {F(320, 246, guidMJLSIR)},
         true,
         F(320, 246, guidMJLSIR),
         guidMJLSIR,
         false},
        {"a screen type in IR mode is passed over",
         Row(kCode3Row),
         ETransport::rtsp,
         false,
         {F(320, 246, guidYUY2), F(320, 240, guidBGR8), F(320, 246, guidF7M0)},
         true,
         F(320, 246, guidF7M0),
         guidTessilF7M0,
         false},
        {"the device's order decides",
         Row(kCode3Row),
         ETransport::rtsp,
         false,
         {F(320, 260, guidF7M0), F(322, 244, guidF7M2), F(320, 246, guidF7M0)},
         true,
         F(322, 244, guidF7M2),
         guidTessilF7M0,
         false},
        {"screen, BGR8",
         Row(kCode3Row),
         ETransport::rtsp,
         true,
         {F(320, 240, guidBGR8)},
         true,
         F(320, 240, guidBGR8),
         guidTessilBGR8,
         false},
        {"screen, F7M3 stays",
         Row(kCode3Row),
         ETransport::rtsp,
         true,
         {F(320, 240, guidF7M3)},
         true,
         F(320, 240, guidF7M3),
         guidF7M3,
         false},
        {"screen, YUY2",
         Row(kCode3Row),
         ETransport::rtsp,
         true,
         {F(320, 240, guidYUY2)},
         true,
         F(320, 240, guidYUY2),
         guidTessilYUY2,
         false},
        {"screen, UYVY",
         Row(kCode3Row),
         ETransport::rtsp,
         true,
         {F(320, 240, guidUYVY)},
         true,
         F(320, 240, guidUYVY),
         guidTessilUYVY,
         false},
        {"screen, MJPG stays",
         Row(kCode3Row),
         ETransport::rtsp,
         true,
         {F(320, 240, guidMJPGScreen)},
         true,
         F(320, 240, guidMJPGScreen),
         guidMJPGScreen,
         false},
        {"screen, IR types are passed over",
         Row(kCode3Row),
         ETransport::rtsp,
         true,
         {F(320, 240, guidF7M0), F(320, 240, guidF7M2), F(320, 240, guidMJLSIR)},
         false,
         none,
         {},
         false},
        {"a 120 x 120 camera's portrait screen",
         Row(kSquareRow),
         ETransport::rtsp,
         true,
         {F(320, 240, guidYUY2), F(240, 320, guidYUY2)},
         true,
         F(240, 320, guidYUY2),
         guidTessilYUY2,
         false},
        {"no formats", Row(kCode3Row), ETransport::rtsp, false, {}, false, none, {}, false},
        // The newer USB cameras start at 30 Hz: told before a format is looked for.
        {"USB, new-Halvik",
         Row(kNewHalvikRow),
         ETransport::usb,
         false,
         {F(640, 483, guidF7M0)},
         true,
         F(640, 483, guidF7M0),
         guidTessilF7M0,
         true},
        {"USB, new-Halvik, nothing fits",
         Row(kNewHalvikRow),
         ETransport::usb,
         false,
         {F(320, 246, guidF7M0)},
         false,
         none,
         {},
         true},
        {"USB, Pextal",
         HardwareRow(kPextalHwRow),
         ETransport::usb,
         false,
         {F(320, 246, guidF7M2)},
         true,
         F(320, 246, guidF7M2),
         guidTessilF7M0,
         true},
        {"USB, Nurvo",
         Row(kNurvoRow),
         ETransport::usb,
         false,
         {F(80, 84, guidF7M0)},
         true,
         F(80, 84, guidF7M0),
         guidTessilF7M0,
         false},
        {"USB, code 3",
         Row(kCode3Row),
         ETransport::usb,
         false,
         {F(320, 246, guidF7M0)},
         true,
         F(320, 246, guidF7M0),
         guidTessilF7M0,
         false},
        {"RTSP, new-Halvik",
         Row(kNewHalvikRow),
         ETransport::rtsp,
         false,
         {F(640, 483, guidF7M0)},
         true,
         F(640, 483, guidF7M0),
         guidTessilF7M0,
         false},
    };
    for (const SVideoCase& c : cases) {
        SCOPED_TRACE(c.what);
        SHalvikCamera cam(c.tree, c.transport);
        ASSERT_TRUE(cam.Connect());
        // The mode has to be in place before SetupVideo, which picks by it, and before ClearLogs,
        // so that the switch itself leaves nothing in the compared log.
        if (c.screenMode) {
            ASSERT_TRUE(cam.controller.SetDataMode(IController::EDataMode(3)));
        }
        cam.ClearLogs();
        // The list is stored under the interface name of the device in use. Setting it after
        // Connect is early enough, because SetupVideo is the call that looks at it.
        CFakeTransports::SetFormats(cam.rig.dev.interfaceName.c_str(), c.formats);
        EXPECT_EQ(cam.controller.SetupVideo(cam.device), c.taken);
        const std::string transport = cam.rig.dev.interfaceName.c_str();
        // Stays empty unless the case expects the starting rate, so the comparison also proves
        // that the other cameras get no property write during setup.
        std::vector<std::string> initial;
        if (c.initialRate)
            initial = {Cat(transport, " /UseInitialFrameRate=true"), Cat(transport, " /InitialFrameRate=30")};
        // Compared before the outcome is looked at, because the starting rate is written whether
        // or not a format is found afterwards.
        EXPECT_EQ(PropertyWrites(), initial);
        std::uint16_t w = 0, h = 0;
        tyx::SGuid told;
        // Starts from a named geometry so that the ETapGeometry(0) expected below must have come
        // from the device.
        ETapGeometry tap = tap1X_1Y;
        // Asks the device, not the controller, what it was told. The answer is false as long as no
        // format has been chosen for it.
        const bool set = cam.device->GetFrameSize(w, h, told, tap);
        tyx::SGuid reported;
        EXPECT_TRUE(cam.controller.GetPixelType(reported));
        if (!c.taken) {
            // The format stays as it was: none chosen yet.
            EXPECT_FALSE(set);
            EXPECT_EQ(reported, tyx::SGuid());
            // The remaining checks need a chosen format. When none was taken, the empty pixel type
            // above is the whole result.
            continue;
        }
        ASSERT_TRUE(set);
        EXPECT_EQ(w, c.told.width);
        EXPECT_EQ(h, c.told.height);
        EXPECT_EQ(told, c.told.pixelType);
        EXPECT_EQ(tap, ETapGeometry(0));
        EXPECT_EQ(reported, c.reported);
        // The controller keeps the size of the format taken, not the size it was looking for: 320
        // x 250 stays 250 high although 246 was wanted.
        EXPECT_EQ(cam.controller.getVideoFormat().width, c.told.width);
        EXPECT_EQ(cam.controller.getVideoFormat().height, c.told.height);
    }
}

// Setup replaces the stored format only after it has found a new one. A failed attempt therefore
// leaves the controller describing the stream chosen earlier, even when the data mode has changed
// in between.
TEST_F(HalvikOperations, FailedSetupKeepsTheFormatChosenBefore) {
    SHalvikCamera cam(Row(kCode3Row));
    ASSERT_TRUE(cam.Connect());
    CFakeTransports::SetFormats(kFakeRtsp, {IDevice::SFormat(320, 246, guidF7M2)});
    ASSERT_TRUE(cam.controller.SetupVideo(cam.device));
    // In screen mode nothing of the list fits: the IR format stays.
    ASSERT_TRUE(cam.controller.SetDataMode(IController::EDataMode(3)));
    EXPECT_FALSE(cam.controller.SetupVideo(cam.device));
    tyx::SGuid reported;
    EXPECT_TRUE(cam.controller.GetPixelType(reported));
    EXPECT_EQ(reported, guidTessilF7M0);
    // 246 is the height of the infrared format. Screen mode would want 240, so this shows that the
    // old choice survived whole, type and size together.
    EXPECT_EQ(cam.controller.getVideoFormat().height, 246);
    // An empty device pointer is answered with false.
    EXPECT_FALSE(cam.controller.SetupVideo(tyx::TSharedPtr<IDevice>()));
}

// ---- focus ----

// A write as the server saw it: "path=value", with " (silent)" when it went without notification.
std::vector<std::string> LoggedWrites(SHalvikCamera& cam) {
    // The list is taken at the server, so it includes writes that the camera then refuses. Tests
    // with read-only nodes use this to tell a refused write from one that was not attempted.
    std::vector<std::string> list;
    for (const tyx::res::test::SWrite& w : cam.writes())
        list.push_back(Cat(w.path, "=", w.value, w.notify ? "" : " (silent)"));
    return list;
}

// There are three ways of focusing. Codes 20 and 22 drive to a motor end position for near and far
// and use small speeds for plus and minus. The other models use speeds throughout. New-Halvik uses
// those same speeds but sends everything without notification.
TEST_F(HalvikOperations, FocusByModelWithItsNotifyFlags) {
    const std::string speed = ".system.focus.speed=";
    const std::string position = ".system.focus.position=";
    struct SCase {
        const char* what;
        CCameraTree tree;
        // What FocusNear, FocusFar, FocusPlus, FocusMinus, FocusStop and AutoFocus write.
        std::string near, far, plus, minus, stop, autoFocus;
    };
    // The signs are easy to mix up: on the speed models near is -50 and far is 50, while plus is
    // 20 and minus is -20, so near shares its sign with minus. On codes 20 and 22 near goes to
    // position 1000 and far to 0, and just the two slow steps are silent; their stop is notified.
    const std::vector<SCase> cases = {
        {"code 20: motor positions and slow steps", HardwareRow(kCode20HwRow), Cat(position, "1000"),
         Cat(position, "0"), Cat(speed, "2 (silent)"), Cat(speed, "-2 (silent)"), Cat(speed, "0"),
         ".system.focus.autofull=true"},
        {"code 22", HardwareRow(kCode22HwRow), Cat(position, "1000"), Cat(position, "0"),
         Cat(speed, "2 (silent)"), Cat(speed, "-2 (silent)"), Cat(speed, "0"), ".system.focus.autofull=true"},
        {"new-Halvik: no notification", Row(kNewHalvikRow), Cat(speed, "-50 (silent)"),
         Cat(speed, "50 (silent)"), Cat(speed, "20 (silent)"), Cat(speed, "-20 (silent)"),
         Cat(speed, "0 (silent)"), ".system.focus.autofull=true (silent)"},
        {"code 3", Row(kCode3Row), Cat(speed, "-50"), Cat(speed, "50"), Cat(speed, "20"), Cat(speed, "-20"),
         Cat(speed, "0"), ".system.focus.autofull=true"},
        {"code 19", HardwareRow(kCode19HwRow), Cat(speed, "-50"), Cat(speed, "50"), Cat(speed, "20"),
         Cat(speed, "-20"), Cat(speed, "0"), ".system.focus.autofull=true"},
        {"Nurvo", Row(kNurvoRow), Cat(speed, "-50"), Cat(speed, "50"), Cat(speed, "20"), Cat(speed, "-20"),
         Cat(speed, "0"), ".system.focus.autofull=true"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SHalvikCamera cam(c.tree);
        ASSERT_TRUE(cam.Connect());
        CHalvikSeriesController& h = cam.controller;
        // Pairs each operation with its expected write so that the six can be run in one loop on a
        // single connected camera.
        const std::pair<bool (CHalvikSeriesController::*)(), std::string> operations[] = {
            {&CHalvikSeriesController::FocusNear, c.near}, {&CHalvikSeriesController::FocusFar, c.far},
            {&CHalvikSeriesController::FocusPlus, c.plus}, {&CHalvikSeriesController::FocusMinus, c.minus},
            {&CHalvikSeriesController::FocusStop, c.stop}, {&CHalvikSeriesController::AutoFocus, c.autoFocus},
        };
        for (const auto& [operation, write] : operations) {
            SCOPED_TRACE(write);
            cam.ClearLogs();
            // The inner parentheses are required, since a function call binds tighter than the .*
            // operator.
            EXPECT_TRUE((h.*operation)());
            // Comparing with a list of one entry also shows that the operation sends nothing
            // besides its command.
            EXPECT_EQ(LoggedWrites(cam), std::vector<std::string>{write});
        }
    }
}

TEST_F(HalvikOperations, FocusFailures) {
    // An end position that cannot be read: false, nothing written.
    for (const char* node : {".system.focus.motor.maxPos", ".system.focus.motor.minPos"}) {
        SCOPED_TRACE(node);
        // The end positions belong to the tree and are read from the camera. With the node
        // unreadable there is no target to send, so the operation has to stop before writing.
        SHalvikCamera cam(HardwareRow(kCode20HwRow).Unreadable(node));
        ASSERT_TRUE(cam.Connect());
        cam.ClearLogs();
        // Near needs the maximum and far the minimum, so the node's name decides which operation
        // must fail.
        const bool near = std::string(node).find("max") != std::string::npos;
        EXPECT_FALSE(near ? cam.controller.FocusNear() : cam.controller.FocusFar());
        EXPECT_TRUE(cam.writes().empty());
    }
    // A speed the camera refuses answers false.
    SHalvikCamera cam(Row(kCode3Row).ReadOnly(".system.focus.speed"));
    ASSERT_TRUE(cam.Connect());
    // FocusStop goes through the same speed node as FocusNear, so a read-only node makes both
    // answer false.
    EXPECT_FALSE(cam.controller.FocusNear());
    EXPECT_FALSE(cam.controller.FocusStop());
}

// The near/far and plus/minus offers go together and depend on the model, while autofocus is
// offered on all the models listed here, including those without manual focus.
TEST_F(HalvikOperations, FocusOfferFollowsTheModel) {
    struct SCase {
        const char* what;
        CCameraTree tree;
        bool offered;
    };
    const std::vector<SCase> cases = {
        {"code 3", Row(kCode3Row), true},
        {"new-Halvik", Row(kNewHalvikRow), true},
        {"120 x 120", Row(kSquareRow), false},
        {"Pextal", HardwareRow(kPextalHwRow), false},
        {"code 21", HardwareRow(kCode21HwRow), false},
        {"new-Pextal", Row(kNewPextalRow), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SHalvikCamera cam(c.tree);
        ASSERT_TRUE(cam.Connect());
        // The first two start at the opposite of the expected value, and autoFocus starts at
        // false, so a query that leaves its result untouched fails.
        bool nearFar = !c.offered, plusMinus = !c.offered, autoFocus = false;
        EXPECT_TRUE(cam.controller.GetFocusNearFarSupported(nearFar));
        EXPECT_TRUE(cam.controller.GetFocusPlusMinusSupported(plusMinus));
        EXPECT_TRUE(cam.controller.GetCanAutoFocus(autoFocus));
        EXPECT_EQ(nearFar, c.offered);
        EXPECT_EQ(plusMinus, c.offered);
        EXPECT_TRUE(autoFocus);
    }
}

// ---- macro mode ----

TEST_F(HalvikOperations, MacroModeByTheFocusModesAllowed) {
    const char* mode = ".system.focus.mode";
    struct SCase {
        const char* what;
        CCameraTree tree;
        bool answers;
        bool supported;
    };
    // Support is read from the values the node allows, not from its present value. "Macro" does
    // not count as "macro", because the comparison is exact. If there is no list of allowed values
    // or no node at all, the query itself answers false.
    const std::vector<SCase> cases = {
        {"normal and macro", Halvik().Allowed(mode, "normal", {"normal", "macro"}), true, true},
        {"normal alone", Halvik().Allowed(mode, "normal", {"normal"}), true, false},
        {"macro in another letter case", Halvik().Allowed(mode, "normal", {"normal", "Macro"}), true, false},
        {"a text without allowed values", Halvik().Text(mode, "normal"), false, false},
        {"no focus mode", Halvik().Remove(mode), false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SHalvikCamera cam(c.tree);
        ASSERT_TRUE(cam.Connect());
        bool supported = !c.supported;
        EXPECT_EQ(cam.controller.GetMacroModeSupported(supported), c.answers);
        // When the query answers false its result is not compared; the return value is the whole
        // expectation.
        if (c.answers) {
            EXPECT_EQ(supported, c.supported);
        }
    }
}

TEST_F(HalvikOperations, MacroModeReadsAndWritesTheFocusMode) {
    const char* mode = ".system.focus.mode";
    struct SCase {
        const char* text; // null: unreadable
        bool answers;
        bool enabled;
    };
    // The text is compared exactly here too. "Macro" is a successful read that means off, whereas
    // an unreadable node makes the call answer false.
    for (const SCase& c : {SCase{"macro", true, true}, SCase{"normal", true, false},
                           SCase{"Macro", true, false}, SCase{nullptr, false, false}}) {
        SCOPED_TRACE(c.text ? c.text : "(unreadable)");
        // The unreadable case still holds "macro", the value that would mean enabled, so its
        // failure can come only from the read being refused.
        CCameraTree tree = Halvik().Text(mode, c.text ? c.text : "macro");
        if (!c.text)
            tree.Unreadable(mode);
        SHalvikCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        bool enabled = !c.enabled;
        EXPECT_EQ(cam.controller.GetMacroModeEnabled(enabled), c.answers);
        if (c.answers) {
            EXPECT_EQ(enabled, c.enabled);
        }
    }
    SHalvikCamera cam(Halvik());
    ASSERT_TRUE(cam.Connect());
    cam.ClearLogs();
    EXPECT_TRUE(cam.controller.SetMacroModeEnabled(true));
    EXPECT_TRUE(cam.controller.SetMacroModeEnabled(false));
    // Switching off writes "normal" and does not bring back an earlier mode. Neither entry carries
    // "(silent)", so both writes are sent with notification.
    EXPECT_EQ(LoggedWrites(cam), (std::vector<std::string>{Cat(mode, "=macro"), Cat(mode, "=normal")}));
    SHalvikCamera refusing(Halvik().ReadOnly(mode));
    ASSERT_TRUE(refusing.Connect());
    EXPECT_FALSE(refusing.controller.SetMacroModeEnabled(true));
}

// ---- dual field-of-view lens ----

// A camera with a dual lens standing at state ("WIDE" unless told).
CCameraTree DualLens(const char* state = "WIDE") {
    // Supplies the nodes a lens switch touches: the type that marks the lens as dual, the state it
    // stands at, the flag that requests a change, and the busy flag polled until the movement
    // ends. CDualFovLensAtCamera later plays the camera's side on the same server.
    return Halvik()
        .Text(".image.zoomOptical.type", "DUAL")
        .Text(".image.zoomOptical.dual.currentState", state)
        .Bool(".image.zoomOptical.dual.changeFov", false)
        .Bool(".image.zoomOptical.busy", false);
}

// The writes of a calibration reload: the four query values.
bool Reloaded(SHalvikCamera& cam) {
    // One of the query values is enough as a sign of the reload. It looks at everything logged
    // since the last ClearLogs, so tests clear the log first.
    return !cam.Writes({".image.ccase.query.le"}).empty();
}

using EFov = ICorvathController::EFovState;

// Asking for the state the lens already has succeeds without a change request and without a
// calibration reload. The lower-case "tele" shows that the camera's text is recognised regardless
// of case.
TEST_F(HalvikOperations, LensSwitchToTheStateItHasWritesNothing) {
    for (const char* state : {"WIDE", "tele"}) {
        SCOPED_TRACE(state);
        SHalvikCamera cam(DualLens(state));
        ASSERT_TRUE(cam.Connect());
        // Attached after Connect. Its second argument sets how many times the busy flag is
        // reported as set after a change request; 0 means the lens is ready at once.
        CDualFovLensAtCamera lens(cam.rig.served->server(), 0);
        cam.ClearLogs();
        const EFov current =
            std::string(state) == "WIDE" ? ICorvathController::fovWide : ICorvathController::fovTele;
        EXPECT_TRUE(cam.controller.SetDualFovLensState(current));
        EXPECT_TRUE(cam.writes().empty());
        EXPECT_EQ(lens.changeRequests(), 0);
        // Checked with ASSERT because value() below needs a state to be present.
        ASSERT_TRUE(cam.controller.getLastLensState().has_value());
        EXPECT_EQ(cam.controller.getLastLensState().value(), current);
    }
}

// The order of steps is the point: request the change, poll until the lens is no longer busy,
// reload the calibration cases, then store the new state. Reloading earlier could read the cases
// of the field of view being left.
TEST_F(HalvikOperations, LensSwitchWaitsWhileBusyThenReloadsAndStoresTheState) {
    struct SCase {
        int busyPolls;
        EFov to;
        const char* from;
    };
    for (const SCase& c :
         {SCase{3, ICorvathController::fovTele, "WIDE"}, SCase{0, ICorvathController::fovWide, "TELE"},
          SCase{1, ICorvathController::fovTele, "wide"}}) {
        SCOPED_TRACE(Cat(c.from, " after ", std::to_string(c.busyPolls), " busy polls"));
        SHalvikCamera cam(DualLens(c.from));
        ASSERT_TRUE(cam.Connect());
        CDualFovLensAtCamera lens(cam.rig.served->server(), c.busyPolls);
        cam.ClearLogs();
        EXPECT_TRUE(cam.controller.SetDualFovLensState(c.to));
        EXPECT_EQ(lens.changeRequests(), 1);
        // The controller must go on polling for as long as the flag is set and no longer. With 3
        // busy answers prepared, exactly 3 have been handed out when the call returns.
        EXPECT_EQ(lens.busyPolls(), c.busyPolls);
        // The change request first, then the cases read anew for the new field of view.
        const std::vector<std::string> writes = LoggedWrites(cam);
        // Guards the access to the first element below.
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes[0], ".image.zoomOptical.dual.changeFov=true");
        EXPECT_TRUE(Reloaded(cam));
        ASSERT_TRUE(cam.controller.getLastLensState().has_value());
        EXPECT_EQ(cam.controller.getLastLensState().value(), c.to);
        // The camera stands where the controller believes it: no change to report.
        EXPECT_FALSE(cam.controller.CheckDualFovChanged());
    }
}

// A lens that stays busy must not hold the caller for ever. The wait ends at the bound, the call
// answers false, the cases are not reloaded and the stored state stays wide.
TEST_F(HalvikOperations, LensBusyForEverEndsFalseAtTheBound) {
    // Created before the switch so that the message logged at the bound is caught.
    CVerboseLog log;
    SHalvikCamera cam(DualLens("WIDE"));
    ASSERT_TRUE(cam.Connect());
    CDualFovLensAtCamera lens(cam.rig.served->server(), CDualFovLensAtCamera::kBusyForEver);
    const std::chrono::milliseconds bound(300);
    // Shortened to keep the test quick. The value comes back in the expected log text as "300 ms",
    // so the two have to be changed together.
    cam.controller.setDualFovLensBound(bound);
    cam.ClearLogs();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(cam.controller.SetDualFovLensState(ICorvathController::fovTele));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, bound);
    // The upper limit is deliberately far above 300 ms, which keeps a slow machine from failing
    // the test while still catching a wait that ignores the bound.
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_GE(lens.busyPolls(), 1);
    EXPECT_FALSE(Reloaded(cam));
    ASSERT_TRUE(cam.controller.getLastLensState().has_value());
    EXPECT_EQ(cam.controller.getLastLensState().value(), ICorvathController::fovWide);
    EXPECT_TRUE(log.Has(Cat("CHalvikSeriesController::SetDualFovLensState(", kControllerRigIdentity,
                            "): The lens is still busy after 300 ms.")));
}

// Whichever step fails, the call answers false and the stored state stays what it was. The
// requested column marks how far it got: a current state that is unreadable or unknown stops it
// before the change request, and the other three fail afterwards.
TEST_F(HalvikOperations, LensSwitchFailures) {
    struct SCase {
        const char* what;
        CCameraTree tree;
        const char* injected; // a node whose requests fail once connected (null: none)
        bool requested;       // the change request went out
    };
    const std::vector<SCase> cases = {
        {"unreadable state", DualLens(), ".image.zoomOptical.dual.currentState", false},
        {"a state of another name", DualLens("MIDDLE"), nullptr, false},
        {"change request refused", DualLens().ReadOnly(".image.zoomOptical.dual.changeFov"), nullptr, true},
        {"unreadable busy flag", DualLens(), ".image.zoomOptical.busy", true},
        {"reload fails", DualLens(), ".image.ccase.ccase", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SHalvikCamera cam(c.tree);
        ASSERT_TRUE(cam.Connect());
        CDualFovLensAtCamera lens(cam.rig.served->server(), 1);
        // Injected after Connect, because connecting reads the camera too and has to succeed with
        // the node intact.
        if (c.injected)
            cam.rig.served->server().InjectResult(c.injected, reserrGetNotSupported);
        // Taken after Connect, since connecting is what gives the controller its first state. It
        // may be empty, so the checks below compare presence first and the value second.
        const tyx::nullable<EFov> before = cam.controller.getLastLensState();
        cam.ClearLogs();
        EXPECT_FALSE(cam.controller.SetDualFovLensState(ICorvathController::fovTele));
        // A refused request counts as sent, because the log records writes as they arrive at the
        // server.
        EXPECT_EQ(!cam.Writes({".image.zoomOptical.dual.changeFov"}).empty(), c.requested);
        EXPECT_EQ(cam.controller.getLastLensState().has_value(), before.has_value());
        if (before.has_value()) {
            EXPECT_EQ(cam.controller.getLastLensState().value(), before.value());
        }
    }
}

// The check compares the camera's state with the stored one and, on a difference, reloads the
// cases and stores the new state. That last step is why a second check stays quiet: wide to tele
// gives true, then false, and the way back to wide gives true again.
TEST_F(HalvikOperations, LensSwitchedAtTheCameraIsReportedOnce) {
    SHalvikCamera cam(DualLens("WIDE"));
    ASSERT_TRUE(cam.Connect());
    CDualFovLensAtCamera lens(cam.rig.served->server(), 0);
    cam.ClearLogs();
    EXPECT_FALSE(cam.controller.CheckDualFovChanged());
    EXPECT_FALSE(Reloaded(cam));
    lens.SwitchAtCamera();
    EXPECT_TRUE(cam.controller.CheckDualFovChanged());
    EXPECT_TRUE(Reloaded(cam));
    EXPECT_EQ(cam.controller.getLastLensState().value(), ICorvathController::fovTele);
    // Without clearing, the writes of the first reload would make the Reloaded check below true.
    cam.ClearLogs();
    EXPECT_FALSE(cam.controller.CheckDualFovChanged());
    EXPECT_FALSE(Reloaded(cam));
    // Back again: reported once more.
    lens.SwitchAtCamera();
    EXPECT_TRUE(cam.controller.CheckDualFovChanged());
    EXPECT_EQ(cam.controller.getLastLensState().value(), ICorvathController::fovWide);
    // An unreadable state reports nothing and keeps the state.
    lens.SwitchAtCamera();
    cam.rig.served->server().InjectResult(".image.zoomOptical.dual.currentState", reserrGetNotSupported);
    // The camera now stands at tele and the controller still holds wide, but a state that cannot
    // be read is no evidence of a change, so nothing is reported.
    EXPECT_FALSE(cam.controller.CheckDualFovChanged());
    EXPECT_EQ(cam.controller.getLastLensState().value(), ICorvathController::fovWide);
}

TEST_F(HalvikOperations, WithoutADualLensNoChangeIsReported) {
    // The cast gives both list elements the type const char*, which the loop needs to deduce the
    // type of the list.
    for (const char* type : {"SINGLE", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(type ? type : "(no lens type)");
        // The tree keeps its state, change and busy nodes, so the lens type alone makes the
        // difference between this test and the ones above.
        CCameraTree tree = DualLens("WIDE");
        if (type)
            tree.Text(".image.zoomOptical.type", type);
        else
            tree.Remove(".image.zoomOptical.type");
        SHalvikCamera cam(tree);
        ASSERT_TRUE(cam.Connect());
        CDualFovLensAtCamera lens(cam.rig.served->server(), 0);
        EXPECT_FALSE(cam.controller.getLastLensState().has_value());
        lens.SwitchAtCamera();
        EXPECT_FALSE(cam.controller.CheckDualFovChanged());
        // A second switch covers both directions: with no stored state to compare against, neither
        // one is reported.
        lens.SwitchAtCamera();
        EXPECT_FALSE(cam.controller.CheckDualFovChanged());
    }
}

// ---- keypad, noise filter, graphics, correction, field of view, digital lines ----

TEST_F(HalvikOperations, ButtonsWriteTheirCommandTexts) {
    using FButton = int (CHalvikSeriesController::*)();
    using H = CHalvikSeriesController;
    struct SCase {
        const char* name;
        FButton button;
        std::vector<std::string> texts;
    };
    // A plain direction button is a press followed by a release, so it writes two texts, "-P -u"
    // then "-R -u" for up. The Press and Release variants send one half each. Enter, Menu and the
    // remaining buttons are single commands without a release.
    const std::vector<SCase> cases = {
        {"Up", &H::ButtonUp, {"-P -u", "-R -u"}},
        {"UpPress", &H::ButtonUpPress, {"-P -u"}},
        {"UpRelease", &H::ButtonUpRelease, {"-R -u"}},
        {"Down", &H::ButtonDown, {"-P -d", "-R -d"}},
        {"DownPress", &H::ButtonDownPress, {"-P -d"}},
        {"DownRelease", &H::ButtonDownRelease, {"-R -d"}},
        {"Left", &H::ButtonLeft, {"-P -l", "-R -l"}},
        {"LeftPress", &H::ButtonLeftPress, {"-P -l"}},
        {"LeftRelease", &H::ButtonLeftRelease, {"-R -l"}},
        {"Right", &H::ButtonRight, {"-P -r", "-R -r"}},
        {"RightPress", &H::ButtonRightPress, {"-P -r"}},
        {"RightRelease", &H::ButtonRightRelease, {"-R -r"}},
        {"Enter", &H::ButtonEnter, {"-e"}},
        {"Menu", &H::ButtonMenu, {"-c"}},
        {"User1", &H::ButtonUser1, {"-u1"}},
        {"User2", &H::ButtonUser2, {"-u2"}},
        {"AutoManual", &H::ButtonAutoManual, {"-A"}},
        {"Save", &H::ButtonSave, {"-f"}},
    };
    SHalvikCamera cam(Halvik());
    ASSERT_TRUE(cam.Connect());
    // A separate camera, so the refused writes do not land in the log that is compared for the
    // first one.
    SHalvikCamera refusing(Halvik().ReadOnly(".gui.button"));
    ASSERT_TRUE(refusing.Connect());
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        cam.ClearLogs();
        EXPECT_EQ((cam.controller.*c.button)(), reserrOk);
        // Built with the node path in front, in the form LoggedWrites gives. The missing
        // "(silent)" also requires the writes to be notified.
        std::vector<std::string> expected;
        for (const std::string& text : c.texts)
            expected.push_back(Cat(".gui.button=", text));
        EXPECT_EQ(LoggedWrites(cam), expected);
        // The camera's code of the last write comes back.
        EXPECT_EQ((refusing.controller.*c.button)(), reserrSetNotSupported);
    }
}

// The filter is a single on/off flag at the camera, although the enumeration has more values. A
// read that fails is presented as off and still answers true, so a caller cannot tell an
// unreadable flag from a filter that is off.
TEST_F(HalvikOperations, NoiseFilterReadsOffWhenUnreadableAndAnswersTrue) {
    const char* node = ".image.flow.digitalFilter.globEnabled";
    struct SCase {
        const char* what;
        CCameraTree tree;
        ICorvathController::ENoiseReduction value;
    };
    const std::vector<SCase> cases = {
        {"on", Halvik().Bool(node, true), ICorvathController::noiseReductionOn},
        {"off", Halvik().Bool(node, false), ICorvathController::noiseReductionOff},
        {"unreadable", Halvik().Bool(node, true).Unreadable(node), ICorvathController::noiseReductionOff},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SHalvikCamera cam(c.tree);
        ASSERT_TRUE(cam.Connect());
        // High is not a possible answer here, which makes it a starting value that exposes a
        // result left unset.
        ICorvathController::ENoiseReduction value = ICorvathController::noiseReductionHigh;
        EXPECT_TRUE(cam.controller.GetNoiseReduction(value));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(cam.controller.getNoiseReduction(), c.value);
    }
    SHalvikCamera cam(Halvik());
    ASSERT_TRUE(cam.Connect());
    bool supported = false;
    EXPECT_TRUE(cam.controller.GetNoiseReductionSupported(supported));
    EXPECT_TRUE(supported);
    tyx::TArray<ICorvathController::ENoiseReduction> values;
    // Put in beforehand to show that the list is replaced, not added to.
    values.push_back(ICorvathController::noiseReductionHigh);
    EXPECT_TRUE(cam.controller.GetSupportedNoiseReductions(values));
    EXPECT_EQ(std::vector<ICorvathController::ENoiseReduction>(values.begin(), values.end()),
              (std::vector<ICorvathController::ENoiseReduction>{ICorvathController::noiseReductionOff,
                                                                ICorvathController::noiseReductionOn}));
    cam.ClearLogs();
    EXPECT_TRUE(cam.controller.SetNoiseReduction(ICorvathController::noiseReductionOn));
    // High is not in the supported list but is accepted: anything other than off writes true.
    EXPECT_TRUE(cam.controller.SetNoiseReduction(ICorvathController::noiseReductionHigh));
    EXPECT_TRUE(cam.controller.SetNoiseReduction(ICorvathController::noiseReductionOff));
    EXPECT_EQ(LoggedWrites(cam),
              (std::vector<std::string>{Cat(node, "=true"), Cat(node, "=true"), Cat(node, "=false")}));
    // A refused write still answers true; the public setter hands the code back.
    SHalvikCamera refusing(Halvik().ReadOnly(node));
    ASSERT_TRUE(refusing.Connect());
    EXPECT_TRUE(refusing.controller.SetNoiseReduction(ICorvathController::noiseReductionOn));
    // The two setters differ in what they reveal. SetNoiseReduction answers true even after a
    // refusal, and setNoiseReduction returns the camera's code, so a caller who needs to know must
    // use the latter.
    EXPECT_EQ(refusing.controller.setNoiseReduction(ICorvathController::noiseReductionOn),
              reserrSetNotSupported);
    EXPECT_EQ(cam.controller.setNoiseReduction(ICorvathController::noiseReductionOn), reserrOk);
}

// Both the model and the transport must allow the switch. Code 3 has it over RTSP and USB but not
// over GigE Vision, and the listed models without it do not gain it on a different transport. A
// camera without a recognised model has it.
TEST_F(HalvikOperations, GraphicsSwitchByModelAndTransport) {
    struct SCase {
        const char* what;
        CCameraTree tree;
        ETransport transport;
        bool supported;
    };
    const std::vector<SCase> cases = {
        {"code 3 over RTSP", Row(kCode3Row), ETransport::rtsp, true},
        {"code 3 over USB", Row(kCode3Row), ETransport::usb, true},
        {"120 x 120 over RTSP", Row(kSquareRow), ETransport::rtsp, true},
        {"no model", WithoutGeometry(Named("Thermal handheld")), ETransport::rtsp, true},
        {"code 3 over GigE Vision", Row(kCode3Row), ETransport::gige, false},
        // Code 21 has no visual channel either, and no switch.
        {"code 21", HardwareRow(kCode21HwRow), ETransport::rtsp, false},
        {"code 19", HardwareRow(kCode19HwRow), ETransport::rtsp, false},
        {"code 20", HardwareRow(kCode20HwRow), ETransport::usb, false},
        {"code 22", HardwareRow(kCode22HwRow), ETransport::rtsp, false},
        {"Pextal", HardwareRow(kPextalHwRow), ETransport::rtsp, false},
        {"new-Halvik", Row(kNewHalvikRow), ETransport::rtsp, false},
        {"Nurvo", Row(kNurvoRow), ETransport::usb, false},
        {"new-Pextal", Row(kNewPextalRow), ETransport::rtsp, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SHalvikCamera cam(c.tree, c.transport);
        ASSERT_TRUE(cam.Connect());
        bool supported = !c.supported;
        EXPECT_TRUE(cam.controller.GetShowGraphicsSupported(supported));
        EXPECT_EQ(supported, c.supported);
        // The getter that returns the value directly has to agree with the one that fills a
        // parameter.
        EXPECT_EQ(cam.controller.getShowGraphicsSupported(), c.supported);
    }
}

TEST_F(HalvikOperations, GraphicsShownIsTheHiddenFlagNegated) {
    const char* node = ".gui.system.hideGraphics";
    struct SCase {
        const char* what;
        CCameraTree tree;
        ETransport transport;
        bool shown;
    };
    // Unreadable counts as not hidden, so the graphics are reported as shown. On GigE the answer
    // is false although the flag says they are not hidden.
    const std::vector<SCase> cases = {
        {"shown", Halvik().Bool(node, false), ETransport::rtsp, true},
        {"hidden", Halvik().Bool(node, true), ETransport::usb, false},
        {"unreadable: shown", Halvik().Bool(node, true).Unreadable(node), ETransport::rtsp, true},
        {"another transport", Halvik().Bool(node, false), ETransport::gige, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SHalvikCamera cam(c.tree, c.transport);
        ASSERT_TRUE(cam.Connect());
        bool shown = !c.shown;
        EXPECT_TRUE(cam.controller.GetShowGraphics(shown));
        EXPECT_EQ(shown, c.shown);
    }
    SHalvikCamera cam(Halvik());
    ASSERT_TRUE(cam.Connect());
    cam.ClearLogs();
    // The camera stores the opposite of what is asked: showing false writes hideGraphics=true, and
    // showing true writes false.
    EXPECT_TRUE(cam.controller.SetShowGraphics(false));
    EXPECT_EQ(cam.controller.setShowGraphics(true), reserrOk);
    EXPECT_EQ(LoggedWrites(cam), (std::vector<std::string>{Cat(node, "=true"), Cat(node, "=false")}));
    SHalvikCamera refusing(Halvik().ReadOnly(node));
    ASSERT_TRUE(refusing.Connect());
    // As with the noise filter, the bool form answers true after a refused write and the other
    // form returns the code.
    EXPECT_TRUE(refusing.controller.SetShowGraphics(true));
    EXPECT_EQ(refusing.controller.setShowGraphics(true), reserrSetNotSupported);
}

// A correction takes two writes in a fixed order, and the commit is sent only once the shutter
// request has been accepted. A refused commit still answers false, though the shutter request has
// by then gone through.
TEST_F(HalvikOperations, CorrectionIsTheShutterRequestThenItsCommit) {
    const char* shutter = ".image.services.nuc.shutter";
    const char* commit = ".image.services.nuc.commit";
    struct SCase {
        const char* what;
        CCameraTree tree;
        bool internal;
        bool answer;
        std::vector<std::string> writes;
    };
    // Only the internal correction exists: asking for another kind answers false and sends nothing
    // to the camera.
    const std::vector<SCase> cases = {
        {"internal", Halvik(), true, true, {Cat(shutter, "=true"), Cat(commit, "=true")}},
        {"not internal: silent", Halvik(), false, false, {}},
        {"shutter refused: no commit", Halvik().ReadOnly(shutter), true, false, {Cat(shutter, "=true")}},
        {"commit refused",
         Halvik().ReadOnly(commit),
         true,
         false,
         {Cat(shutter, "=true"), Cat(commit, "=true")}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SHalvikCamera cam(c.tree);
        ASSERT_TRUE(cam.Connect());
        cam.ClearLogs();
        EXPECT_EQ(cam.controller.UpdateCorrection(c.internal), c.answer);
        EXPECT_EQ(LoggedWrites(cam), c.writes);
    }
    SHalvikCamera cam(Halvik());
    ASSERT_TRUE(cam.Connect());
    bool can = false;
    // Joining the return value and the filled-in result checks both at once; can is set back to
    // false before each query.
    EXPECT_TRUE(cam.controller.GetCanDoCorrectionUpdate(can) && can);
    can = false;
    EXPECT_TRUE(cam.controller.GetCanDoInternalCorrectionUpdate(can) && can);
    can = false;
    EXPECT_TRUE(cam.controller.GetCanDoAutomaticCorrectionUpdate(can) && can);
    bool automatic = false;
    EXPECT_TRUE(cam.controller.GetAutomaticCorrectionUpdateEnabled(automatic));
    EXPECT_TRUE(automatic);
    cam.ClearLogs();
    EXPECT_TRUE(cam.controller.SetAutomaticCorrectionUpdateEnabled(false));
    EXPECT_EQ(LoggedWrites(cam), std::vector<std::string>{".tcomp.services.autoNuc.active=false"});
    SHalvikCamera unreadable(Halvik().Unreadable(".tcomp.services.autoNuc.active"));
    ASSERT_TRUE(unreadable.Connect());
    // Unlike the noise filter, an automatic-correction flag that cannot be read is passed on as a
    // failure.
    EXPECT_FALSE(unreadable.controller.GetAutomaticCorrectionUpdateEnabled(automatic));
}

// The angle of one pixel is 2 * atan(pitch / 2 / focal length), scaled by 1e6 to microradians.
// With 25 um and 18 mm that is about 1388.9. The pitch is first multiplied by detector width over
// grabbed width, which is 320 / 320 = 1 here.
TEST_F(HalvikOperations, FieldOfViewFromTheLensAndDetectorFigures) {
    // The tree's 320-wide detector of 25 um pixels behind an 18 mm lens, grabbed at 320 x 240.
    const double expected = 2 * std::atan(25e-6 * 0.5 / 0.018) * 1e6;
    SHalvikCamera cam(Halvik());
    ASSERT_TRUE(cam.Connect());
    bool can = false;
    EXPECT_TRUE(cam.controller.GetCanCalculateIFOV(can) && can);
    double h = 0, v = 0;
    ASSERT_TRUE(cam.controller.CalculateIFOV(h, v));
    EXPECT_NEAR(h, expected, 1e-9);
    EXPECT_EQ(h, v);
    // Half the grabbed width: each pixel sees about twice the angle.
    SHalvikCamera half(Halvik().Int(".image.framegrab.ir.geom.width", 160));
    // A grabbed width of 160 makes the factor 320 / 160 = 2, so one image pixel covers two
    // detector pixels and the angle becomes about 2777.8 microradians.
    ASSERT_TRUE(half.Connect());
    ASSERT_TRUE(half.controller.CalculateIFOV(h, v));
    EXPECT_NEAR(h, 2 * std::atan(2 * 25e-6 * 0.5 / 0.018) * 1e6, 1e-9);
    // Any figure that cannot be read (the tree knows the nodes by their paths with the leading
    // dot): false with both 0.
    for (const char* node : {"image.flow.lens.focLen", "image.flow.detector.geom.width",
                             "image.flow.detector.geom.height", "image.flow.detector.geom.pitch",
                             "image.framegrab.ir.geom.width", "image.framegrab.ir.geom.height"}) {
        SCOPED_TRACE(node);
        SHalvikCamera missing(Halvik().Unreadable(Cat(".", node)));
        ASSERT_TRUE(missing.Connect());
        // Values other than 0 go in, so the zeros below must be written by the failing call.
        h = v = 7;
        EXPECT_FALSE(missing.controller.CalculateIFOV(h, v));
        EXPECT_EQ(h, 0);
        EXPECT_EQ(v, 0);
    }
}

// The controller has no digital lines, and it says so in two ways: the list queries succeed with
// an empty list, while reading or setting a line answers false.
TEST_F(HalvikOperations, NoDigitalLines) {
    SHalvikCamera cam(Halvik());
    ASSERT_TRUE(cam.Connect());
    cam.ClearLogs();
    tyx::TArray<ICorvathController::EInputAction> actions;
    // Each list starts with an entry so that an answer which merely leaves it alone does not look
    // empty.
    actions.push_back(ICorvathController::inputMarkRise);
    EXPECT_TRUE(cam.controller.GetSupportedInputActions(0, actions));
    EXPECT_TRUE(actions.empty());
    tyx::TArray<ICorvathController::EOutputSelection> selections;
    selections.push_back(ICorvathController::outputHigh);
    EXPECT_TRUE(cam.controller.GetSupportedOutputSelections(0, selections));
    EXPECT_TRUE(selections.empty());
    ICorvathController::EInputAction action = ICorvathController::inputMarkFall;
    ICorvathController::EOutputSelection selection = ICorvathController::outputLow;
    EXPECT_FALSE(cam.controller.SetInputAction(0, ICorvathController::inputMarkRise));
    EXPECT_FALSE(cam.controller.SetOutputSelection(0, ICorvathController::outputHigh));
    EXPECT_FALSE(cam.controller.GetInputAction(0, action));
    EXPECT_FALSE(cam.controller.GetOutputSelection(0, selection));
    // A refused read leaves the caller's variable as it was, here the values set before the calls.
    EXPECT_EQ(action, ICorvathController::inputMarkFall);
    EXPECT_EQ(selection, ICorvathController::outputLow);
    EXPECT_TRUE(cam.writes().empty());
}

// ---- reduce objects ----

// A camera whose query lists cases 3 and 12 and whose active case is 12: the second entry of the
// list, whatever its position says.
CCameraTree NumberedCases(const char* active = ".calib.ccase.12") {
    // The cases of the standard tree are removed first, so that 3 and 12 are the only ones there.
    // Their numbers differ from their positions 0 and 1 in the list, which exposes code that
    // confuses the two.
    CCameraTree tree = Halvik().Remove(".calib.ccase");
    tree.Text(".image.ccase.query.result", "ccase: 3 12").Text(".image.ccase.ccase", active);
    tree.Double(".calib.ccase.3.TMin", 253.15).Double(".calib.ccase.3.TMax", 423.15);
    // The two IDs differ in the filter part. The tests below expect "No Filter" with case 3 active
    // and "ND 2.0" with case 12 active.
    tree.Bool(".calib.ccase.3.enabled", true).Text(".calib.ccase.3.ID", "le38_ds0");
    tree.Double(".calib.ccase.12.TMin", 373.15).Double(".calib.ccase.12.TMax", 923.15);
    tree.Bool(".calib.ccase.12.enabled", true).Text(".calib.ccase.12.ID", "le38_fiND2_ds1");
    return tree;
}

struct SReduced {
    // The array holds the records that the controller fills in. The pointers beside it refer to
    // those same records, so the tests see changes without looking them up again.
    tyx::reduce::CReduceObjectArray objects;
    tyx::TSharedPtr<tyx::reduce::CDunmereFactoryCalReduceObject> calibration;
    tyx::TSharedPtr<tyx::reduce::CSourceInfoReduceObject> info;
    tyx::TSharedPtr<tyx::reduce::CFOVReduceObject> fov;

    // The caller's field of view before the controller fills the records.
    SReduced() {
        fov = objects.GetObjectByType<tyx::reduce::CFOVReduceObject>(tyx::reduce::IReduceObject::kNoPreset,
                                                                     true);
        // Distinct figures are used so that a test can tell where a value came from: 11 and 22 are
        // the pair in use, 33 an old automatic value, 44 the old value in the source information.
        fov->useAutoFov = true;
        fov->valid = true;
        fov->ihFov = 11;
        fov->ivFov = 22;
        fov->autoIhFov = 33;
        fov->autoFovValid = true;
        info = objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(
            tyx::reduce::IReduceObject::kNoPreset, true);
        info->fovValid = false;
        info->IHFoV = 44;
        // An availability mark left on an unused preset, which the controller is expected to
        // clear.
        info->presetInfo[2].available = true;
    }
    bool Fill(CHalvikSeriesController& controller) {
        const bool answer = controller.GetReduceObjects(objects);
        // Looked up with false and tested for null below, so a calibration record the controller
        // failed to add makes Fill answer false. It sits under preset 0, unlike the other two,
        // which belong to no preset.
        calibration = objects.GetObjectByType<tyx::reduce::CDunmereFactoryCalReduceObject>(0, false);
        return answer && calibration && info && fov;
    }
};

TEST_F(HalvikOperations, ReduceObjectsOfTheInfraredImage) {
    SHalvikCamera cam(NumberedCases());
    ASSERT_TRUE(cam.Connect());
    CFakeTransports::SetFormats(kFakeRtsp, {IDevice::SFormat(320, 246, guidF7M0)});
    // Needed for the pixel type checked further down, which stays empty until a format has been
    // chosen.
    ASSERT_TRUE(cam.controller.SetupVideo(cam.device));
    SReduced r;
    ASSERT_TRUE(r.Fill(cam.controller));
    EXPECT_TRUE(r.calibration->enabled);
    // The field of view of the tree's figures, in use because the caller asks for the automatic one.
    const double ifov = 2 * std::atan(25e-6 * 0.5 / 0.018) * 1e6;
    EXPECT_TRUE(r.fov->autoFovValid);
    EXPECT_NEAR(r.fov->autoIhFov, ifov, 1e-9);
    // The caller's 11 and 22 are overwritten because useAutoFov is set; the calculated angle is
    // copied from the automatic pair into the pair in use.
    EXPECT_NEAR(r.fov->ihFov, ifov, 1e-9);
    EXPECT_NEAR(r.fov->ivFov, ifov, 1e-9);
    EXPECT_TRUE(r.info->fovValid);
    EXPECT_NEAR(r.info->IHFoV, ifov, 1e-9);
    // Case 12 by its number, not the list's entry at position 12 (there is none).
    EXPECT_TRUE(r.info->presetInfo[0].available);
    EXPECT_TRUE(r.info->presetInfo[0].calibrated);
    EXPECT_DOUBLE_EQ(r.info->presetInfo[0].minTemp, 373.15);
    EXPECT_DOUBLE_EQ(r.info->presetInfo[0].maxTemp, 923.15);
    // The constructor marked this preset as available, so false shows that the controller clears
    // the presets it does not use.
    EXPECT_FALSE(r.info->presetInfo[2].available);
    EXPECT_STREQ(r.info->lens.c_str(), "38 mm");
    EXPECT_STREQ(r.info->lensPartNumber.c_str(), "T197922");
    EXPECT_STREQ(r.info->lensSerial.c_str(), "53001");
    EXPECT_STREQ(r.info->filter.c_str(), "ND 2.0");
    EXPECT_STREQ(r.info->filterPartNumber.c_str(), "T198586");
    EXPECT_STREQ(r.info->filterSerial.c_str(), "54002");
    EXPECT_TRUE(r.info->lensFilter.IsEmpty());
    // The frame.
    EXPECT_EQ(r.info->adBits, 16);
    EXPECT_STREQ(r.info->camera.c_str(), "H610");
    EXPECT_FALSE(r.info->presetSequencing);
    EXPECT_FALSE(r.info->superframing);
    EXPECT_FALSE(r.info->interlaced);
    EXPECT_FALSE(r.info->timeValid);
    // The 6 is the number of header lines that come with the infrared image. It accounts for the
    // difference between the image height of 240 and the frame height of 246 below.
    EXPECT_EQ(r.info->offset(), tyx::SRect(0, 0, 0, 6));
    EXPECT_EQ(r.info->unit, tyx::unitCounts);
    EXPECT_EQ(r.info->dataType, tyx::UInt16);
    EXPECT_EQ(r.info->pixelType, guidTessilF7M0);
    EXPECT_EQ(r.info->imageWidth, 320);
    EXPECT_EQ(r.info->imageHeight, 240);
    EXPECT_EQ(r.info->frameWidth, 320);
    EXPECT_EQ(r.info->frameHeight, 246);
    EXPECT_EQ(r.info->packedWidth, 320);
    EXPECT_EQ(r.info->packedHeight, 246);
    EXPECT_EQ(r.info->numFramesPerPackedFrame, 0);
    EXPECT_STREQ(r.info->cameraModel.c_str(), "VURK H610");
    EXPECT_STREQ(r.info->cameraPartNumber.c_str(), "T0A1042");
    EXPECT_STREQ(r.info->cameraSerial.c_str(), "10003");
}

// A screen image carries colours, not counts, so the calibration is switched off, the header lines
// disappear and the frame is as high as the image. The mode alone decides this; no format is set
// up in this test.
TEST_F(HalvikOperations, ReduceObjectsInScreenMode) {
    SHalvikCamera cam(NumberedCases());
    ASSERT_TRUE(cam.Connect());
    ASSERT_TRUE(cam.controller.SetDataMode(IController::EDataMode(3)));
    SReduced r;
    ASSERT_TRUE(r.Fill(cam.controller));
    EXPECT_FALSE(r.calibration->enabled);
    EXPECT_EQ(r.info->offset(), tyx::SRect(0, 0, 0, 0));
    EXPECT_EQ(r.info->unit, tyx::unitColor);
    EXPECT_EQ(r.info->dataType, tyx::RGB24);
    EXPECT_EQ(r.info->imageWidth, 320);
    EXPECT_EQ(r.info->imageHeight, 240);
    EXPECT_EQ(r.info->frameWidth, 320);
    EXPECT_EQ(r.info->frameHeight, 240);
    EXPECT_EQ(r.info->packedHeight, 240);
    // The range still names the active case.
    EXPECT_DOUBLE_EQ(r.info->presetInfo[0].maxTemp, 923.15);
    // Back to the IR image: calibrated counts again.
    ASSERT_TRUE(cam.controller.SetDataMode(IController::EDataMode(0)));
    // The same records are filled a second time, so values left from screen mode would show here
    // if they were not replaced.
    ASSERT_TRUE(r.Fill(cam.controller));
    EXPECT_TRUE(r.calibration->enabled);
    EXPECT_EQ(r.info->frameHeight, 246);
}

// Filling still succeeds without a usable active case: the preset stays available but is marked as
// not calibrated. Case 1 is missing from the list "3 12", and "no cases" yields no list at all.
TEST_F(HalvikOperations, ReduceObjectsWithoutAnActiveCaseOfTheList) {
    struct SCase {
        const char* what;
        CCameraTree tree;
    };
    const std::vector<SCase> cases = {
        {"an empty case list", NumberedCases().Text(".image.ccase.query.result", "no cases")},
        {"an active case that is not listed", NumberedCases(".calib.ccase.1")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SHalvikCamera cam(c.tree);
        ASSERT_TRUE(cam.Connect());
        SReduced r;
        // Old texts and an old mark are put in first. The records are reused between calls, so the
        // lens and filter of an earlier case must be wiped and not merely left unfilled.
        r.info->lens = "left from before";
        r.info->filterSerial = "left from before";
        r.info->presetInfo[0].calibrated = true;
        ASSERT_TRUE(r.Fill(cam.controller));
        EXPECT_TRUE(r.info->presetInfo[0].available);
        EXPECT_FALSE(r.info->presetInfo[0].calibrated);
        for (const tyx::CString* text : {&r.info->lens, &r.info->lensPartNumber, &r.info->lensSerial,
                                         &r.info->filter, &r.info->filterPartNumber, &r.info->filterSerial})
            EXPECT_TRUE(text->IsEmpty()) << text->c_str();
    }
}

// If the focal length cannot be read, the automatic pair is zeroed and marked invalid, but the 11
// and 22 in use stay valid even though the caller asked for automatic values. Fill still succeeds.
TEST_F(HalvikOperations, FailedFieldOfViewLeavesThePairInUse) {
    SHalvikCamera cam(NumberedCases().Unreadable(".image.flow.lens.focLen"));
    ASSERT_TRUE(cam.Connect());
    SReduced r;
    ASSERT_TRUE(r.Fill(cam.controller));
    EXPECT_FALSE(r.fov->autoFovValid);
    EXPECT_EQ(r.fov->autoIhFov, 0);
    EXPECT_EQ(r.fov->autoIvFov, 0);
    EXPECT_TRUE(r.fov->valid);
    EXPECT_EQ(r.fov->ihFov, 11);
    EXPECT_EQ(r.fov->ivFov, 22);
    EXPECT_FALSE(r.info->fovValid);
    // Left at its old value, so fovValid has to be checked before this figure is used.
    EXPECT_EQ(r.info->IHFoV, 44);
}

// Changing the active case alters the temperature range and the filter, so listeners are told to
// fetch the reduce objects again before the calibration change itself is announced.
TEST_F(HalvikOperations, ActiveCaseSwitchAnnouncesNewReduceObjects) {
    SHalvikCamera cam(NumberedCases());
    ASSERT_TRUE(cam.Connect());
    cam.ClearLogs();
    ASSERT_TRUE(cam.controller.SetActiveFactoryCalibration(0, 0, true));
    EXPECT_EQ(cam.events,
              (std::vector<std::string>{"ReduceObjects(false)", PerPreset("ActiveFactoryCalibration")}));
    SReduced r;
    ASSERT_TRUE(r.Fill(cam.controller));
    // Position 0 in the list is case 3, whose range starts at 253.15. Before the switch, case 12
    // was active with 373.15.
    EXPECT_DOUBLE_EQ(r.info->presetInfo[0].minTemp, 253.15);
    EXPECT_STREQ(r.info->filter.c_str(), "No Filter");
}

} // namespace halvik_operations
} // namespace
