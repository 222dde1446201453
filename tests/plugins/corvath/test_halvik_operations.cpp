// The HalvikSeries controller's operations on the camera and its stream, against camera trees
// served over loopback TCP (or a database file for the USB transport) and the fake transports'
// devices: frame-rate lists by transport and model, the rate through the device's properties and
// the "PureGEV" rate text, the video format picked from the device's list with the reported
// pixel type.
#include "CorvathPixelTypes.h"
#include "CorvathScenario.h"
#include "HalvikRig.h"
#include "ModelCatalogue.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tyx::cam;
using namespace tyx::cam::test;
namespace cat = tyx::cam::catalogue;

class HalvikOperations : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseCorvathScenario(false)); }
    void SetUp() override {
        CFakeTransports::Reset();
        cameras()->setEnableAutomationCameras(false);
    }
};

// A camera named after a row of the controller's patterns, without geometry nodes.
CCameraTree Row(std::size_t row) {
    return WithoutGeometry(Named(Cat("VURK ", cat::kHalvikControllerModels[row].pattern)));
}
// A camera of a hardware-type row.
CCameraTree HardwareRow(std::size_t row) {
    return WithoutGeometry(Named("VURK handheld"))
        .Text(".version.hwtype", cat::kHalvikHardwareTypes[row].pattern);
}

// Rows of the pattern table by model code.
constexpr std::size_t kCode3Row = 2;      // 320 x 240
constexpr std::size_t kNewHalvikRow = 5;  // H610, 640 x 480, new-Halvik
constexpr std::size_t kSquareRow = 17;    // k12, 120 x 120
constexpr std::size_t kNurvoRow = 20;     // N2, Nurvo
constexpr std::size_t kNewPextalRow = 22; // P5, new-Pextal
constexpr std::size_t kPextalHwRow = 0;   // code 18, Pextal
constexpr std::size_t kCode19HwRow = 1;
constexpr std::size_t kCode20HwRow = 2;
constexpr std::size_t kCode22HwRow = 3;
constexpr std::size_t kCode21HwRow = 4;

std::vector<double> Rates(CHalvikSeriesController& controller) {
    tyx::TArray<double> rates;
    rates.push_back(99); // emptied first
    EXPECT_TRUE(controller.GetFrameRates(0, rates));
    return std::vector<double>(rates.begin(), rates.end());
}

std::vector<std::string> PropertyWrites() {
    std::vector<std::string> list;
    for (const SFakePropertyWrite& w : CFakeTransports::propertyWrites())
        list.push_back(Cat(w.interfaceName, " ", w.path, "=", w.value));
    return list;
}

std::string PerPreset(const char* name) {
    return Cat(PresetText(0).c_str(), ".", name);
}

// ---- frame rates ----

TEST_F(HalvikOperations, RateListsByTransportAndModel) {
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
        bool can = false;
        EXPECT_TRUE(cam.controller.GetCanSetFrameRate(can));
        EXPECT_TRUE(can);
    }
}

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
        ASSERT_TRUE(cam.device->properties.set("/FrameRate", tyx::CVariant(c.current)));
        int index = -7;
        EXPECT_TRUE(cam.controller.GetFrameRateIndex(0, index));
        EXPECT_EQ(index, c.index);
        double rate = 0;
        EXPECT_TRUE(cam.controller.GetFrameRate(0, rate));
        EXPECT_DOUBLE_EQ(rate, c.current);
    }
}

TEST_F(HalvikOperations, SetFrameRateIndexWritesTheRateAndRaisesBothNames) {
    SHalvikCamera cam(Row(kCode3Row), ETransport::usb);
    ASSERT_TRUE(cam.Connect());
    cam.ClearLogs();
    EXPECT_TRUE(cam.controller.SetFrameRateIndex(0, 0));
    EXPECT_EQ(PropertyWrites(), std::vector<std::string>{"VURKUSB /FrameRate=10"});
    EXPECT_EQ(cam.events, (std::vector<std::string>{PerPreset("FrameRateIndex"), PerPreset("FrameRate")}));
    EXPECT_DOUBLE_EQ(cam.controller.getFrameRate(), 10);
    cam.ClearLogs();
    EXPECT_TRUE(cam.controller.SetFrameRateIndex(0, 3));
    EXPECT_EQ(PropertyWrites(), std::vector<std::string>{"VURKUSB /FrameRate=1"});
    // Outside the list: nothing is written or raised.
    cam.ClearLogs();
    for (const int index : {-1, -2, 4, 100}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(cam.controller.SetFrameRateIndex(0, index));
    }
    EXPECT_TRUE(PropertyWrites().empty());
    EXPECT_TRUE(cam.events.empty());
}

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
        if (c.pureGev)
            cam.rig.dev = CFakeTransports::PureGevDevice("cam0", cam.rig.address, "");
        ASSERT_TRUE(cam.Connect());
        ASSERT_STREQ(cam.device->interfaceName.c_str(),
                     c.pureGev ? kFakePureGev : cam.rig.dev.interfaceName.c_str());
        if (c.initialText) {
            ASSERT_TRUE(cam.device->properties.set(rateText.c_str(), tyx::CVariant(c.initialText)));
        }
        EXPECT_DOUBLE_EQ(cam.controller.getFrameRate(), c.rate);
        cam.ClearLogs();
        cam.controller.setFrameRate(15);
        EXPECT_EQ(PropertyWrites(), c.writesOf15);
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
    bool screenMode;
    std::vector<IDevice::SFormat> formats;
    bool taken;
    IDevice::SFormat told; // what the device was told (when taken)
    tyx::SGuid reported;   // the controller's pixel type (when taken)
    bool initialRate;      // "/UseInitialFrameRate" and "/InitialFrameRate" were written
};

TEST_F(HalvikOperations, SetupVideoTakesTheFirstFittingFormatAndRemapsItsType) {
    using F = IDevice::SFormat;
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
        if (c.screenMode) {
            ASSERT_TRUE(cam.controller.SetDataMode(IController::EDataMode(3)));
        }
        cam.ClearLogs();
        CFakeTransports::SetFormats(cam.rig.dev.interfaceName.c_str(), c.formats);
        EXPECT_EQ(cam.controller.SetupVideo(cam.device), c.taken);
        const std::string transport = cam.rig.dev.interfaceName.c_str();
        std::vector<std::string> initial;
        if (c.initialRate)
            initial = {Cat(transport, " /UseInitialFrameRate=true"), Cat(transport, " /InitialFrameRate=30")};
        EXPECT_EQ(PropertyWrites(), initial);
        std::uint16_t w = 0, h = 0;
        tyx::SGuid told;
        ETapGeometry tap = tap1X_1Y;
        const bool set = cam.device->GetFrameSize(w, h, told, tap);
        tyx::SGuid reported;
        EXPECT_TRUE(cam.controller.GetPixelType(reported));
        if (!c.taken) {
            // The format stays as it was: none chosen yet.
            EXPECT_FALSE(set);
            EXPECT_EQ(reported, tyx::SGuid());
            continue;
        }
        ASSERT_TRUE(set);
        EXPECT_EQ(w, c.told.width);
        EXPECT_EQ(h, c.told.height);
        EXPECT_EQ(told, c.told.pixelType);
        EXPECT_EQ(tap, ETapGeometry(0));
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(cam.controller.getVideoFormat().width, c.told.width);
        EXPECT_EQ(cam.controller.getVideoFormat().height, c.told.height);
    }
}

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
    EXPECT_EQ(cam.controller.getVideoFormat().height, 246);
    EXPECT_FALSE(cam.controller.SetupVideo(tyx::TSharedPtr<IDevice>()));
}

} // namespace
