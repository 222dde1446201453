// CEuresysGrablinkDevice: construction, the comm side over the CameraLink serial line and the
// control channel it serves.
#include "EuresysGrablinkDevice.h"

#include "GrablinkPaths.h"

#include "LogCaught.h"
#include "linklayer/LinkLayer.h"
#include "restree/ResTree.h"
#include "tyx/Log.h"
#include "tyx/Numbers.h"
#include "tyx/cam/gic/GenCPPort.h"
#include "tyx/cam/gic/GenICamAdapter.h"
#include "tyx/gentl/SharedGenTL.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <thread>

namespace tyx::cam {

namespace {

// The value of the "Control" parameter that makes OpenComm go on to OpenGenCP. With another value,
// or without the parameter, the port is left as a raw serial line.
constexpr std::uint32_t kControlGenICam = 2;
// The last byte is forced to zero after each read, so at most 255 characters of an identifier are
// compared or logged.
constexpr std::uint32_t kIdentifierBuffer = 256;

// "TYXCAM_MAX_BAUD_RATE" read with automatic base, else no limit.
std::int32_t MaxBaudRate() {
    // Automatic base means that 115200 and 0x1C200 give the same limit. OpenGenCP calls this
    // inside its try block, so an exception from the parse fails the open instead of leaving the
    // device.
    const char* text = std::getenv("TYXCAM_MAX_BAUD_RATE");
    if (!text)
        return INT_MAX;
    return static_cast<std::int32_t>(tyx::stoull(text, nullptr, 0));
}

} // namespace

// The GenTL interface is borrowed from the producer reference, which is therefore kept in
// mProducer for as long as mGenTL is used. The "/BaudRate" property is bound to this object's
// getter and setter, and OpenGenCP changes the line rate through it.
CEuresysGrablinkDevice::CEuresysGrablinkDevice()
    : CGenTLCameraDevice("CEuresysGrablinkDevice", kStreamBuffers) {
    auto producer = std::make_unique<TProducerRef<SharedGenTL>>(GetGenTLLibraryPath());
    mGenTL = producer->holder.gentl();
    mProducer = std::move(producer);
    mCLSer = CLSerLibraryInstance();
    interfaceName = "EuresysGrablink";
    secondInterfaceName = "CameraLink";
    properties.add(
        "/BaudRate", 1, 3, tyx::CVariant::typeUInt32,
        CProperties::FGetter::FromMember<CEuresysGrablinkDevice, &CEuresysGrablinkDevice::getBaudRate>(this),
        CProperties::FSetter::FromMember<CEuresysGrablinkDevice, &CEuresysGrablinkDevice::setBaudRate>(this));
}

// Close runs here, while the serial port, the channel and the maps still exist. An exception that
// left the destructor would end the process, so it is logged instead.
CEuresysGrablinkDevice::~CEuresysGrablinkDevice() {
    try {
        Close();
    } catch (...) {
        tyx::cam::LogCaught("CEuresysGrablinkDevice::~CEuresysGrablinkDevice");
    }
}

bool CEuresysGrablinkDevice::getBaudRate(tyx::CString, tyx::CVariant& value) {
    value = tyx::CVariant(mBaudRate);
    return true;
}

// Refuses while no port is open or when the library rejects the code. mBaudRate changes only after
// the library has accepted the new rate, so a failed set leaves the reported rate as it was.
bool CEuresysGrablinkDevice::setBaudRate(tyx::CString, tyx::CVariant value) {
    const std::uint32_t baud = value.ToUInt32();
    if (!mSerial || mCLSer->SetBaudRate(mSerial->ref(), ActualBaudToCL(baud)) != CL_ERR_NO_ERR)
        return false;
    mBaudRate = baud;
    return true;
}

// The comm side is opened on every path, whatever was asked, and the video side only on request.
// Calling again with kVideoChannel adds video to an open comm side, and if OpenVideo fails the
// comm side stays open.
bool CEuresysGrablinkDevice::Open(const SDeviceInfo& info, std::uint32_t what) {
    if (!mCommOpen && !OpenComm(info))
        return false;
    if ((what & kVideoChannel) && !mVideoOpen)
        return OpenVideo(info);
    return true;
}

// Finds the serial port by its identifier, which must equal "<InterfaceID> - <DeviceID>" exactly:
// ids "A" and "B" match only "A - B". The port is then opened and set to the configured rate,
// after which "Control" decides whether GenCP follows.
bool CEuresysGrablinkDevice::OpenComm(const SDeviceInfo& info) {
    mBaudRate = info.params["BaudRate"].value().ToUInt32();
    const std::string interfaceID = info.params["InterfaceID"].value().ToString().c_str();
    const std::string deviceID = info.params["DeviceID"].value().ToString().c_str();
    const std::string expected = interfaceID + " - " + deviceID;
    const std::uint32_t initialCode = ActualBaudToCL(mBaudRate);

    std::uint32_t count = 0;
    if (mCLSer->GetNumSerialPorts(&count) != CL_ERR_NO_ERR) {
        tyx::logger().WriteLine("CEuresysGrablinkDevice::Open: Failed to enumerate serial ports.");
        return false;
    }
    bool found = false;
    std::uint32_t selected = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        char id[kIdentifierBuffer] = {};
        // The size goes in as the room available and may come back changed, so it is set anew for
        // each port.
        std::uint32_t size = kIdentifierBuffer;
        if (mCLSer->GetSerialPortIdentifier(i, id, &size) != CL_ERR_NO_ERR) {
            tyx::logger().WriteLine("CEuresysGrablinkDevice::Open: Failed to get serial port id.");
            return false;
        }
        id[kIdentifierBuffer - 1] = '\0';
        // The search does not stop at a match, so if two ports carry the same identifier the later
        // index is used.
        if (expected == id) {
            found = true;
            selected = i;
        }
    }
    if (!found) {
        std::string detected;
        // The ports are read a second time only to list them in the log; here an unreadable one is
        // noted in the list and does not end the loop.
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i)
                detected += ", ";
            char id[kIdentifierBuffer] = {};
            std::uint32_t size = kIdentifierBuffer;
            if (mCLSer->GetSerialPortIdentifier(i, id, &size) == CL_ERR_NO_ERR) {
                id[kIdentifierBuffer - 1] = '\0';
                detected += id;
            } else {
                detected += "read failed at index " + std::to_string(i);
            }
        }
        tyx::logger().WriteLine(
            "CEuresysGrablinkDevice::Open: Could not determine serial port for interface id: "
            "%s, device id: %s. Expected port id is: %s. Detected port id(s) are: %s.",
            interfaceID.c_str(), deviceID.c_str(), expected.c_str(), detected.c_str());
        return false;
    }
    try {
        mSerial = mCLSer->SerialInit(selected);
    } catch (const std::exception&) {
        tyx::logger().WriteLine("CEuresysGrablinkDevice::Open: Failed to open serial port.");
        return false;
    }
    try {
        mSerial->setBaudRate(initialCode);
    } catch (const std::exception&) {
        tyx::logger().WriteLine("CEuresysGrablinkDevice::Open: Failed to set initial baud rate.");
        // Dropping the port closes it, so a later Open starts from an unopened line.
        mSerial.reset();
        return false;
    }
    const CParameters::CEntry& control = info.params["Control"];
    if (!control.exists || control.value().ToUInt32() != kControlGenICam) {
        mCommOpen = true;
        return true;
    }
    return OpenGenCP(info);
}

// Needs the serial port that OpenComm has just opened, since the GenCP traffic runs through the
// control channel onto it. Moves both ends to the fastest rate they share, then loads the camera's
// feature description and connects.
bool CEuresysGrablinkDevice::OpenGenCP(const SDeviceInfo&) {
    std::uint32_t mask = 0;
    try {
        mask = mSerial->supportedBaudRates();
    } catch (const std::exception&) {
        tyx::logger().WriteLine("CEuresysGrablinkDevice::Open: Failed to get supported baud rates.");
        mSerial.reset();
        return false;
    }
    try {
        auto* genCP = new gic::CGenICamGenCP();
        // The shared pointer owns the object and genCP is only a typed view of it. On an exception
        // it is released as the try block is left, before Close shuts the channel below.
        tyx::TSharedPtr<gic::IGenICam> map(genCP);
        const std::int32_t maxRate = MaxBaudRate();
        genCP->Open(GetCommID());
        tyx::TArray<int> cameraRates;
        genCP->GetSupportedBaudRates(cameraRates);
        std::int32_t best = 0;
        for (std::size_t i = 0; i < cameraRates.size(); ++i) {
            const std::int32_t rate = cameraRates[i];
            const std::uint32_t code = ActualBaudToCL(static_cast<std::uint32_t>(rate));
            // A rate must have a code in the standard's table, be in the grabber's mask and
            // respect the limit. If the camera offers 9600, 115200 and 921600 and the grabber
            // supports the first two, best becomes 115200; with a limit of 57600 it becomes 9600.
            // With no common rate best stays 0 and the line keeps its initial rate.
            if (code != 0 && (mask & code) && rate <= maxRate && rate > best)
                best = rate;
        }
        if (best != 0) {
            // The camera is told first, while both ends still use the old rate; had the port
            // switched first, this request would go out at a rate the camera does not use yet.
            // After the port has followed, the setting is repeated at the new rate.
            genCP->setBaudRate(best);
            if (properties.set("/BaudRate", tyx::CVariant(static_cast<std::uint32_t>(best)))) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                genCP->setBaudRate(best);
            } else {
                tyx::logger().WriteLine("CEuresysGrablinkDevice::Open: Failed to set baud rate to %d.", best);
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        }
        genCP->DownloadXml(true);
        genCP->Connect();
        // Published only after the download and the connection have succeeded, so GetGenICam does
        // not hand out a half-opened map.
        mCameraMap = map;
        mCommOpen = true;
        return true;
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CEuresysGrablinkDevice::Open: Caught exception while connecting GenCP: %s",
                                e.what());
    } catch (...) {
        tyx::cam::LogCaught("CEuresysGrablinkDevice::OpenGenCP");
    }
    Close();
    return false;
}

// Tears down in order of dependence. Streaming stops first, because StopContinuous still uses both
// feature maps and joins the grab thread; the camera is then disconnected while the channel and
// the serial line can still carry the traffic.
void CEuresysGrablinkDevice::Close() {
    StopContinuous();
    if (mCameraMap) {
        if (auto* adapter = dynamic_cast<gic::CGenICamAdapter*>(mCameraMap.get())) {
            try {
                adapter->Disconnect();
            } catch (...) {
                tyx::cam::LogCaught("CEuresysGrablinkDevice::Close");
            }
        }
    }
    mGrabberMap = tyx::TSharedPtr<gic::IGenICam>();
    // The resource tree talks over the channel, so it goes (with the GenTL handles) before the
    // channel and the serial line.
    ReleaseDevice();
    mChannel.Close();
    mSerial.reset();
    mCameraMap = tyx::TSharedPtr<gic::IGenICam>();
}

std::int32_t CEuresysGrablinkDevice::GetCommID() {
    return mChannel.Get(this);
}

// Answers null for a camera under GenCP control, whose line is already used by the feature map.
// Otherwise the tree is opened on first use and kept; a failed open stores nothing, so the next
// call tries again.
resSResTree* CEuresysGrablinkDevice::GetResTree() {
    if (mCameraMap)
        return nullptr;
    if (mResTree)
        return mResTree;
    const std::int32_t id = GetCommID();
    if (id < 0)
        return nullptr;
    resSResTree* tree = nullptr;
    if (resOpen(&tree, static_cast<std::uint32_t>(id)) != 0)
        return nullptr;
    mResTree = tree;
    return mResTree;
}

// On entry size holds the bytes to send, on return the bytes sent. It is zeroed before anything
// can fail, so an error or a time-out reports 0 bytes, and a negative request such as -5 counts as
// 0.
int CEuresysGrablinkDevice::commWrite(void* buffer, int* size) {
    const std::uint32_t wanted = *size > 0 ? static_cast<std::uint32_t>(*size) : 0;
    *size = 0;
    if (!mSerial)
        return kControlWriteFailed;
    std::uint32_t done = wanted;
    const int rc = mCLSer->SerialWrite(mSerial->ref(), static_cast<char*>(buffer), &done, kSerialTimeoutMs);
    if (rc == CL_ERR_TIMEOUT)
        return kControlTimeout;
    if (rc != CL_ERR_NO_ERR)
        return kControlWriteFailed;
    *size = static_cast<int>(std::min(done, wanted));
    return kControlOk;
}

// Works as commWrite does, with its own failure code. The clamp to wanted also guarantees that the
// count fits an int: with room for 16 bytes and a reported 20, the caller sees 16.
int CEuresysGrablinkDevice::commRead(void* buffer, int* size) {
    const std::uint32_t wanted = *size > 0 ? static_cast<std::uint32_t>(*size) : 0;
    *size = 0;
    if (!mSerial)
        return kControlReadFailed;
    std::uint32_t done = wanted;
    const int rc = mCLSer->SerialRead(mSerial->ref(), static_cast<char*>(buffer), &done, kSerialTimeoutMs);
    if (rc == CL_ERR_TIMEOUT)
        return kControlTimeout;
    if (rc != CL_ERR_NO_ERR)
        return kControlReadFailed;
    // A library that reports more than it was given room for is not believed beyond the buffer.
    *size = static_cast<int>(std::min(done, wanted));
    return kControlOk;
}

// Answers success even without a port or when the library's flush fails, so a caller cannot learn
// from the result whether input was discarded.
int CEuresysGrablinkDevice::commFlush() {
    if (mSerial)
        (void)mCLSer->FlushPort(mSerial->ref());
    return kControlOk;
}

} // namespace tyx::cam
