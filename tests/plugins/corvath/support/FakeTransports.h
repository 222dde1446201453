#pragma once
// Fakes of the four transports whose devices the Corvath camera types examine: "VURKRTSP",
// "VURKUSB", "QvdGenTL" and "GigE-Vision", and the unregistered GigE Vision transport "PureGEV"
// (each interface's base type is its name). Their devices reach a camera's resource tree as the
// real ones do: over TCP to the "IP" entry (the RTSP device, the GenTL and GigE Vision devices in
// resource-tree mode) or, for the USB device, from the database tree named by the test-only entry
// "Tree". Every device records how it was opened and keeps a count of the devices alive, so tests
// see that detection opened the control channel only and dropped what it created.
//
// The record is one per process: the fake transport plug-in of the test pool and the tests link
// this library, so both reach the same record. Tests use it as follows:
//   - describe a device with RtspDevice, UsbDevice, GenTLDevice or GigEDevice (or CCameraRig,
//     CorvathScenario.h, which also writes or serves its tree) and hand it to a family's Find or a
//     controller's device;
//   - SetDevices scripts what an interface's search reports, for registry searches;
//   - opens(), liveDevices() and propertyWrites() show how devices were opened, that none was left
//     behind and what a controller asked of the stream ("/FrameRate", "/Paused", ...);
//   - SetFormats scripts the video formats a device lists; a device opened for video streams
//     frames of the format a controller set (SetFrameSize), each sample holding its row number.
// Reset() between tests forgets the record but the live count.
#include "tyx/cam/Device.h"
#include "tyx/cam/DeviceInfo.h"

#include <cstdint>
#include <string>
#include <vector>

#if defined(TYX_CORVATH_FAKES_BUILD)
#define TYX_CORVATH_FAKES_EXPORT __attribute__((visibility("default")))
#else
#define TYX_CORVATH_FAKES_EXPORT
#endif

namespace tyx::cam::test {

inline constexpr const char kFakeRtsp[] = "VURKRTSP";
inline constexpr const char kFakeUsb[] = "VURKUSB";
inline constexpr const char kFakeGenTL[] = "QvdGenTL";
inline constexpr const char kFakeGigE[] = "GigE-Vision";
inline constexpr const char kFakePureGev[] = "PureGEV";

// One Open of a fake device.
struct SFakeOpen {
    std::string interfaceName;
    std::string deviceName;
    std::uint32_t flags = 0;
    std::string control; // the text of the "Control" entry the device was opened with, or empty
};

// One write to a device property ("/FrameRate", "/Paused", ...), as its text.
struct SFakePropertyWrite {
    std::string interfaceName;
    std::string path;
    std::string value;
};

class TYX_CORVATH_FAKES_EXPORT CFakeTransports {
public:
    // Forgets the opens and the scripted devices (the live count stays: it counts objects).
    static void Reset();
    static std::vector<SFakeOpen> opens();
    // The device property writes, in order. Every device has "/FrameRate", "/UseInitialFrameRate"
    // and "/InitialFrameRate", the RTSP device also "/Paused"; none has "/Packing".
    static std::vector<SFakePropertyWrite> propertyWrites();
    // The video formats an interface's devices list (EnumFormats answers false without any).
    static void SetFormats(const std::string& interfaceName, std::vector<IDevice::SFormat> formats);
    static std::vector<IDevice::SFormat> formats(const std::string& interfaceName);
    // Fake devices created and not yet destroyed.
    static int liveDevices();
    // The devices an interface's search reports, in order.
    static void SetDevices(const std::string& interfaceName, std::vector<SDeviceInfo> devices);
    static std::vector<SDeviceInfo> devices(const std::string& interfaceName);

    // Register the fake interfaces with the interface factory: every one but the GenTL
    // transport, and the GenTL transport alone (tests run with and without it).
    static void RegisterTransports();
    static void RegisterGenTL();

    // Device descriptions as each transport reports them.
    static SDeviceInfo RtspDevice(const std::string& name, const std::string& address);
    static SDeviceInfo UsbDevice(const std::string& name, const std::string& treeFile);
    // Control: 0 resource tree, 1 serial, 2 GenICam (the transport's default); no "IP" entry for
    // an empty address.
    static SDeviceInfo GenTLDevice(const std::string& name, const std::string& address, int control = 2);
    // Control: 0 resource tree (the transport's default), 2 GenICam.
    static SDeviceInfo GigEDevice(const std::string& name, const std::string& address, int control = 0);

    // Internal: what the devices report.
    static void RecordOpen(SFakeOpen open);
    static void RecordPropertyWrite(SFakePropertyWrite write);
    static void DeviceMade(int delta);
};

} // namespace tyx::cam::test
