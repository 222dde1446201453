// Discovery over scripted cameras whose serial numbers come from their resource trees through the
// plug-in's tunnel: the scan, its log lines, the interface's device descriptions, and two scans
// at once.
#include "CaptureDevices.h"
#include "UvcDouble.h"
#include "VURKUSBInterface.h"

#include "tyx/test/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tyx::cam;
using namespace tyx::cam::test;

namespace {

// Puts scripted cameras on a CUvcDouble, runs a scan and checks the serials found, the exact log
// lines and what the bus still holds afterwards. FindCaptureDevices takes no bus, so the double is
// declared before the scan and outlives it. The first tests call the scan directly; the next ones
// go through CVURKUSBInterface, which turns the cameras found into device descriptions and hands
// them to a delegate. The last test runs two direct scans on separate threads.
const std::uint16_t kVendor = priv::kDefaultCameraVendorId;

SCameraSetup Camera(const std::string& serial, std::uint8_t address) {
    SCameraSetup setup;
    setup.vendor = kVendor;
    setup.serial = serial;
    setup.address = address;
    return setup;
}

// Keeps the scan's order and any duplicates, so one comparison with a literal list checks order
// and count as well as the names.
std::vector<std::string> Serials(const tyx::TArray<priv::SCaptureDevice>& devices) {
    std::vector<std::string> serials;
    for (std::size_t i = 0; i < devices.size(); ++i)
        serials.emplace_back(devices[i].serial.c_str());
    return serials;
}

TEST(UsbDiscovery, FindsTheVendorsCamerasInBusOrder) {
    CUvcDouble bus;
    bus.AddCamera(Camera("S1", 3));
    // The foreign camera sits between two matching ones, so S2 in the result shows that skipping
    // it does not end the scan.
    SCameraSetup other = Camera("OTHER", 4);
    other.vendor = 0x1234;
    bus.AddCamera(other);
    bus.AddCamera(Camera("S2", 5));
    // A matching camera that cannot be opened costs one log line, and the scan still answers true
    // with the others.
    SCameraSetup held = Camera("S3", 6);
    held.heldElsewhere = true;
    bus.AddCamera(held);
    tyx::test::CLogCapture log;
    tyx::TArray<priv::SCaptureDevice> devices;
    ASSERT_TRUE(priv::FindCaptureDevices(devices));
    EXPECT_EQ(Serials(devices), (std::vector<std::string>{"S1", "S2"}));
    // The whole log is compared, so this also shows that the foreign camera is passed over without
    // a line.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "VURKUSB::FindCaptureDevices(): Can't open device -  requires exclusive access (-6)"}));
    // Nothing stays open, claimed or referenced after the scan.
    EXPECT_EQ(bus.openNow(), 0);
    EXPECT_EQ(bus.leftClaimed(), 0);
    EXPECT_EQ(bus.references(), 0);
    EXPECT_EQ(bus.contexts(), 0);
}

// Cameras that cannot be identified are left out with one line each; the others are listed.
TEST(UsbDiscovery, LeavesOutCamerasWithoutUnitOrSerial) {
    CUvcDouble bus;
    SCameraSetup noUnit = Camera("U1", 1);
    noUnit.tunnelUnit = false;
    bus.AddCamera(noUnit);
    bus.AddCamera(Camera("", 2)); // its tree has no serial node
    // Comes last, so it is listed only if the scan goes on after both failures.
    bus.AddCamera(Camera("S9", 3));
    tyx::test::CLogCapture log;
    tyx::TArray<priv::SCaptureDevice> devices;
    ASSERT_TRUE(priv::FindCaptureDevices(devices));
    EXPECT_EQ(Serials(devices), (std::vector<std::string>{"S9"}));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"VURKUSB::FindCaptureDevices(): Can't find extension node.",
                                        "VURKUSB::FindCaptureDevices(): Can't get device serial number."}));
}

TEST(UsbDiscovery, ABusWithoutTheVendorOrLibuvcGivesFalse) {
    struct SCase {
        const char* name;
        uvc_error_t init;
        std::uint16_t vendor;
        const char* line;
    };
    const SCase cases[] = {
        {"no camera of the vendor", UVC_SUCCESS, 0x1234,
         "VURKUSB::FindCaptureDevices(): No devices found (-4)."},
        {"libuvc does not start", UVC_ERROR_NO_MEM, kVendor,
         "VURKUSB::FindCaptureDevices(): Can't initialize UVC Service context (-11)."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CUvcDouble bus;
        SCameraSetup setup = Camera("S1", 1);
        setup.vendor = c.vendor;
        bus.AddCamera(setup);
        bus.initResult = c.init;
        tyx::test::CLogCapture log;
        tyx::TArray<priv::SCaptureDevice> devices;
        // A leftover entry gives the check for an empty list its meaning: a failed scan must clear
        // what the caller passed in.
        devices.push_back({});
        EXPECT_FALSE(priv::FindCaptureDevices(devices));
        EXPECT_TRUE(devices.empty());
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(bus.contexts(), 0);
    }
}

// The delegate calls Found through a pointer to this object, so it has to live until FindDevices
// returns.
struct SReported {
    std::vector<SDeviceInfo> devices;
    void Found(SDeviceInfo info) { devices.push_back(info); }
};

TEST(UsbDiscovery, TheInterfaceReportsIrcamDevicesWithTheirSerial) {
    CUvcDouble bus;
    bus.AddCamera(Camera("S1", 1));
    bus.AddCamera(Camera("S2", 2));
    CVURKUSBInterface usb;
    SReported reported;
    tyx::CEvent cancel;
    EXPECT_TRUE(usb.FindDevices(
        tyx::delegate<void(SDeviceInfo)>::FromMember<SReported, &SReported::Found>(&reported), cancel));
    ASSERT_EQ(reported.devices.size(), 2u);
    const char* serials[] = {"S1", "S2"};
    for (std::size_t i = 0; i < 2; ++i) {
        const SDeviceInfo& info = reported.devices[i];
        // For serial S1 the name is "IRCAM S1", while "SN" carries the bare serial.
        EXPECT_STREQ(info.deviceName.c_str(), (std::string("IRCAM ") + serials[i]).c_str());
        EXPECT_STREQ(info.params["SN"].value().ToString().c_str(), serials[i]);
        EXPECT_STREQ(info.interfaceName.c_str(), "VURKUSB");
        EXPECT_STREQ(info.baseType.c_str(), "VURKUSB");
        EXPECT_STREQ(info.icon.c_str(), "USB");
    }
}

// The scan itself answers false when no camera matches, but FindDevices answers true: an empty bus
// is a finished search without a call to the delegate.
TEST(UsbDiscovery, NoCameraOfTheVendorReportsNothing) {
    CUvcDouble bus;
    CVURKUSBInterface usb;
    SReported reported;
    tyx::CEvent cancel;
    EXPECT_TRUE(usb.FindDevices(
        tyx::delegate<void(SDeviceInfo)>::FromMember<SReported, &SReported::Found>(&reported), cancel));
    EXPECT_TRUE(reported.devices.empty());
}

// Two scans at once take turns: a camera is never open for both.
TEST(UsbDiscovery, TwoScansAtOnceTakeTurns) {
    CUvcDouble bus;
    bus.AddCamera(Camera("S1", 1));
    bus.AddCamera(Camera("S2", 2));
    // Each thread gets its own list and flag, so the scans share only the bus, and both joins come
    // before these are read.
    tyx::TArray<priv::SCaptureDevice> first, second;
    bool ranFirst = false, ranSecond = false;
    std::thread a([&] { ranFirst = priv::FindCaptureDevices(first); });
    std::thread b([&] { ranSecond = priv::FindCaptureDevices(second); });
    a.join();
    b.join();
    EXPECT_TRUE(ranFirst);
    EXPECT_TRUE(ranSecond);
    EXPECT_EQ(Serials(first), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(Serials(second), (std::vector<std::string>{"S1", "S2"}));
    // Covers different cameras too: S1 open in one scan and S2 in the other would give 2.
    EXPECT_EQ(bus.maxOpen(), 1);
}

} // namespace
