#pragma once
// Fakes of the transports whose devices the camera types of the Corvath and Kdw plug-ins examine:
// "VURKRTSP", "VURKUSB", "QvdGenTL", "GigE-Vision", the unregistered GigE Vision transport
// "PureGEV", the serial line "Serial", the frame grabbers "CameraLink" and "CoaXPress" (whose
// devices name their link type as IDevice::secondInterfaceName), "VURKRNDIS" and the Kdw emulator
// "KDWEmu" (each interface's base type is its name). Their devices reach a camera's resource tree
// as the real ones do: over TCP to the "IP" entry (the RTSP and RNDIS devices, the GenTL, GigE
// Vision and "PureGEV" devices in resource-tree mode) or, for the USB, serial, grabber and
// emulator devices, from the database tree named by the test-only entry "Tree" (serial and
// grabber devices only while their "Control" is not "Gen<i>cam"). A device hands out the GenICam
// map scripted for its name (SetGenICam), serial and grabber devices only while "Control" is
// "Gen<i>cam", as GenCP gives it. Every device records how it was opened and keeps a count of the
// devices alive, so tests see that detection opened the control channel only and dropped what it
// created.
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
#include "tyx/SharedPtr.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/DeviceInfo.h"
#include "tyx/cam/GenICam.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#if defined(TYX_FAKE_TRANSPORTS_BUILD)
#define TYX_FAKE_TRANSPORTS_EXPORT __attribute__((visibility("default")))
#else
#define TYX_FAKE_TRANSPORTS_EXPORT
#endif

namespace tyx::cam::test {

inline constexpr const char kFakeRtsp[] = "VURKRTSP";
inline constexpr const char kFakeUsb[] = "VURKUSB";
inline constexpr const char kFakeGenTL[] = "QvdGenTL";
inline constexpr const char kFakeGigE[] = "GigE-Vision";
inline constexpr const char kFakePureGev[] = "PureGEV";
inline constexpr const char kFakeSerial[] = "Serial";
inline constexpr const char kFakeCameraLink[] = "CameraLink";
inline constexpr const char kFakeCoaXPress[] = "CoaXPress";
inline constexpr const char kFakeRndis[] = "VURKRNDIS";
inline constexpr const char kFakeKdwEmu[] = "KDWEmu";

// One Open of a fake device.
struct SFakeOpen {
    std::string interfaceName;
    std::string deviceName;
    std::uint32_t flags = 0;
    std::string control;  // the text of the "Control" entry the device was opened with, or empty
    std::string baudRate; // the text of its "BaudRate" entry, or empty
    std::chrono::steady_clock::time_point at = {};
    bool opened = false; // the open succeeded
};

// One write to a device property ("/FrameRate", "/Paused", ...), as its text.
struct SFakePropertyWrite {
    std::string interfaceName;
    std::string path;
    std::string value;
};

class TYX_FAKE_TRANSPORTS_EXPORT CFakeTransports {
public:
    // Forgets the opens, the scripted devices, maps and failures (the live count stays: it counts
    // objects).
    static void Reset();
    static std::vector<SFakeOpen> opens();
    // The device property writes, in order. Every device has "/FrameRate", "/UseInitialFrameRate"
    // and "/InitialFrameRate", the RTSP device also "/Paused", the "PureGEV" device also the rate
    // text "/genicam/ImageStreamControl/IRFrameRate" ("Rate30Hz" at first); none has "/Packing".
    static std::vector<SFakePropertyWrite> propertyWrites();
    // The video formats an interface's devices list (EnumFormats answers false without any).
    static void SetFormats(const std::string& interfaceName, std::vector<IDevice::SFormat> formats);
    static std::vector<IDevice::SFormat> formats(const std::string& interfaceName);
    // Fake devices created and not yet destroyed.
    static int liveDevices();
    // The devices an interface's search reports, in order.
    static void SetDevices(const std::string& interfaceName, std::vector<SDeviceInfo> devices);
    static std::vector<SDeviceInfo> devices(const std::string& interfaceName);

    // The GenICam map that devices of that name hand out once opened (null: none).
    static void SetGenICam(const std::string& deviceName, tyx::TSharedPtr<gic::IGenICam> map);
    static tyx::TSharedPtr<gic::IGenICam> genicam(const std::string& deviceName);
    // Opens of devices of that name with one of these flag sets fail.
    static void SetFailingOpens(const std::string& deviceName, std::vector<std::uint32_t> flags);
    static bool OpenFails(const std::string& deviceName, std::uint32_t flags);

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
    // A "PureGEV" device, with "IP" and "Model" only when not empty and "Mode" when not empty.
    static SDeviceInfo PureGevDevice(const std::string& name, const std::string& address,
                                     const std::string& model, const std::string& mode = {});
    // A serial line with "BaudRate" (38400) and "Control" ("Serial"; control 0 "ResTree", 1
    // "Serial", 2 "Gen<i>cam"), and "Tree" when treeFile is not empty.
    static SDeviceInfo SerialDevice(const std::string& name, const std::string& treeFile, int control = 1);
    // A frame grabber's device of the link type kFakeCameraLink or kFakeCoaXPress: "BaudRate",
    // "Control" as the serial line's, "TapGeometry" ("1X-1Y") and "HasHeader" (false) when
    // withVideoEntries is set, and "Tree" when treeFile is not empty.
    static SDeviceInfo GrabberDevice(const char* link, const std::string& name, const std::string& treeFile,
                                     int control = 1, bool withVideoEntries = true);
    // An RNDIS link with "IP", and the Kdw emulator's device with "Model" 0 and "Tree".
    static SDeviceInfo RndisDevice(const std::string& name, const std::string& address);
    static SDeviceInfo KdwEmuDevice(const std::string& name, const std::string& treeFile);
    // Adds a text entry (or sets the one of that name).
    static void SetText(SDeviceInfo& device, const char* name, const std::string& value);

    // Internal: what the devices report.
    static void RecordOpen(SFakeOpen open);
    static void RecordPropertyWrite(SFakePropertyWrite write);
    static void DeviceMade(int delta);
};

} // namespace tyx::cam::test
