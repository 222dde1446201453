// CQvdGenTLDevice: opening, the feature map, the camera's address and packet size, frame geometry
// and the port.
#include "QvdGenTLDevice.h"

#include "IPConfiguration.h"
#include "QvdSharedGenTL.h"
#include "ValuePointer.h"

#include "dns/AddressHelpers.h"
#include "restree/ResTree.h"
#include "tyx/Log.h"
#include "tyx/Pixel.h"
#include "tyx/cam/GenICamEnvironment.h"
#include "tyx/cam/gic/GenICamAdapter.h"
#include "tyx/gentl/GenTLGenICam.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <exception>

namespace tyx::cam {

namespace {

using namespace tyx::gentl;

std::string Param(const SDeviceInfo& info, const char* name) {
    return info.params[name].value().ToString().c_str();
}

std::string InterfaceTLType(CGenTL& gentl, IF_HANDLE iface) {
    return ReadInfoText([&](std::int32_t* t, void* buffer, std::size_t* size) {
        gentl.ifGetInfo(iface, INTERFACE_INFO_TLTYPE, t, buffer, size);
    });
}

std::string DeviceTLType(CGenTL& gentl, DEV_HANDLE device) {
    return ReadInfoText([&](std::int32_t* t, void* buffer, std::size_t* size) {
        gentl.devGetInfo(device, DEVICE_INFO_TLTYPE, t, buffer, size);
    });
}

// The index of the first device on the interface whose MAC text is mac; count when none.
std::uint32_t FindByMac(GenTLGenICam& map, std::uint32_t count, const std::string& mac) {
    for (std::uint32_t j = 0; j < count; ++j) {
        map.SetIntegerValue("DeviceSelector", j);
        if (mac == GevMacToString(map.GetIntegerValue("GevDeviceMACAddress")).c_str())
            return j;
    }
    return count;
}

bool ReadDecimal(const tyx::CString& text, std::int64_t& value) {
    const char* begin = text.c_str();
    const char* end = begin + std::char_traits<char>::length(begin);
    const auto [last, error] = std::from_chars(begin, end, value);
    return error == std::errc() && last == end;
}

} // namespace

bool GetEnvBool(const char* name, bool fallback) {
    tyx::CString text;
    if (!ReadEnvironment(name, text))
        return fallback;
    std::string lower = text.c_str();
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == "true" || lower == "yes" || lower == "on")
        return true;
    if (lower == "false" || lower == "no" || lower == "off")
        return false;
    std::int64_t value = 0;
    return ReadDecimal(text, value) && value != 0;
}

CQvdGenTLDevice::CQvdGenTLDevice() : CGenTLCameraDevice("CQvdGenTLDevice") {
    // The device's reference on the producer, taken at construction: it loads the producer when
    // no other holder has.
    mProducer = std::make_unique<TProducerRef<SharedGenTL>>();
    mGenTL = SharedGenTL::get();
    interfaceName = "QvdGenTL";
    secondInterfaceName = "QvdGenTL";
}

CQvdGenTLDevice::~CQvdGenTLDevice() {
    Close();
}

bool CQvdGenTLDevice::OpenGevDevice(const std::string& mac) {
    GenTLGenICam map(mGenTL, mIF);
    mGenTL->ifUpdateDeviceList(mIF, GENTL_INFINITE);
    std::uint32_t count = mGenTL->ifGetNumDevices(mIF);
    std::uint32_t match = FindByMac(map, count, mac);
    if (match == count)
        return false;
    if (ConfigureIPAddress(map)) {
        // The camera answers at its new address only after a while, under a fresh device list.
        std::this_thread::sleep_for(std::chrono::milliseconds(kForceWaitMs));
        mGenTL->ifUpdateDeviceList(mIF, GENTL_INFINITE);
        count = mGenTL->ifGetNumDevices(mIF);
        if (count == 0)
            return false;
        match = FindByMac(map, count, mac);
        if (match == count)
            return false;
    }
    mDev = mGenTL->ifOpenDevice(mIF, mGenTL->ifGetDeviceID(mIF, match), DEVICE_ACCESS_EXCLUSIVE);
    mPort = mGenTL->devGetPort(mDev);
    return true;
}

bool CQvdGenTLDevice::OpenByID(const std::string& deviceID) {
    mGenTL->ifUpdateDeviceList(mIF, GENTL_INFINITE);
    const std::uint32_t count = mGenTL->ifGetNumDevices(mIF);
    for (std::uint32_t j = 0; j < count; ++j) {
        if (mGenTL->ifGetDeviceID(mIF, j) != deviceID)
            continue;
        mDev = mGenTL->ifOpenDevice(mIF, deviceID, DEVICE_ACCESS_EXCLUSIVE);
        mPort = mGenTL->devGetPort(mDev);
        return true;
    }
    return false;
}

bool CQvdGenTLDevice::OpenDevice(const SDeviceInfo& info) {
    mTL = mGenTL->tlOpen();
    const std::string interfaceID = Param(info, "InterfaceID");
    const std::string deviceID = Param(info, "DeviceID");
    const std::string tlType = Param(info, "TLType");
    const std::string mac = Param(info, "GevDeviceMACAddress");
    mGenTL->tlUpdateInterfaceList(mTL, GENTL_INFINITE);
    const std::uint32_t count = mGenTL->tlGetNumInterfaces(mTL);
    for (std::uint32_t i = 0; i < count && mDev == nullptr; ++i) {
        const std::string id = mGenTL->tlGetInterfaceID(mTL, i);
        const bool gev = tlType == TLTypeGEVName;
        if (!gev && id != interfaceID)
            continue;
        mIF = mGenTL->tlOpenInterface(mTL, id);
        if (InterfaceTLType(*mGenTL, mIF) == tlType && (gev ? OpenGevDevice(mac) : OpenByID(deviceID)))
            break;
        mIF = nullptr;
    }
    return mDev != nullptr;
}

bool CQvdGenTLDevice::Open(const SDeviceInfo& info, std::uint32_t openFlags) {
    if (!mCommOpen) {
        // One handler for the whole open: what the cache, the memory file, the feature look-ups,
        // "TLParamsLocked" and the TL-type query raise must not leave the device half open.
        try {
            if (!OpenDevice(info)) {
                Close();
                return false;
            }
            mControl = info.params["Control"].value().ToInt32();
            if (!OpenFeatureMap(GetEnvBool("TYXCAM_QVDGENTL_USE_CACHE", false))) {
                Close();
                return false;
            }
            if (mTLParamsLocked)
                mTLParamsLocked->setValue(0);
            if (!ReadCameraAddress())
                return false;
        } catch (const std::exception& e) {
            Close();
            tyx::logger().WriteLine(
                "CQvdGenTLDevice::Open: Caught exception while trying to open device: %s.", e.what());
            return false;
        }
        mCommOpen = true;
    }
    if (!(openFlags & kVideoChannel) || mVideoOpen)
        return true;
    if (!SettlePacketSize())
        return false;
    mVideoOpen = true;
    return true;
}

bool CQvdGenTLDevice::ReadCameraAddress() {
    if (DeviceTLType(*mGenTL, mDev) != TLTypeGEVName)
        return true;
    tyx::TSharedPtr<gic::IInteger> current = mGenICam->TryGetInteger("GevCurrentIPAddress");
    if (!current) {
        tyx::logger().WriteLine("CQvdGenTLDevice::Open: GevCurrentIPAddress feature missing.");
        Close();
        return false;
    }
    try {
        // The feature holds the first octet in its most significant byte, the helpers in the lowest.
        mIP = IPToString(__builtin_bswap32(static_cast<std::uint32_t>(current->value())));
    } catch (const std::exception& e) {
        tyx::logger().WriteLine(
            "CQvdGenTLDevice::Open: Caught exception while trying to read GevCurrentIPAddress: %s.",
            e.what());
        Close();
        return false;
    }
    try {
        GenTLGenICam module(mGenTL, mDev);
        if (module.Exists("GevDeviceReadAndWriteTimeout"))
            module.SetIntegerValue("GevDeviceReadAndWriteTimeout", 1000000); // one second, in microseconds
    } catch (const std::exception&) {
        tyx::logger().WriteLine("CQvdGenTLDevice::Open: Failed to extend command timeout.");
    }
    return true;
}

bool CQvdGenTLDevice::SettlePacketSize() {
    tyx::CString given;
    if (ReadEnvironment("TYXCAM_GEV_PACKET_SIZE", given)) {
        try {
            std::int64_t size = 0;
            if (!ReadDecimal(given, size))
                throw std::invalid_argument("packet size is no decimal number");
            mGenICam->SetIntegerValue("GevSCPSPacketSize", size);
        } catch (const std::exception&) {
            tyx::logger().WriteLine("CQvdGenTLDevice::Open: Failed to set packet size.");
            Close();
            return false;
        }
        return true;
    }
    try {
        GenTLGenICam module(mGenTL, mDev);
        if (module.Exists("GevDeviceDiscoverMaximumPacketSize")) {
            module.ExecuteCommand("GevDeviceDiscoverMaximumPacketSize", true);
            const std::int64_t found = module.GetIntegerValue("GevDeviceMaximumPacketSize");
            mGenICam->SetIntegerValue("GevSCPSPacketSize", std::min(found, kMaxPacketSize));
        }
    } catch (const std::exception&) {
        tyx::logger().WriteLine("CQvdGenTLDevice::Open: Failed to negotiate packet size.");
        Close();
        return false;
    }
    return true;
}

void CQvdGenTLDevice::Close() {
    StopContinuous();
    ReleaseDevice();
}

resSResTree* CQvdGenTLDevice::GetResTree() {
    if (mControl == 2)
        return nullptr;
    if (mCommOpen && !mResTree) {
        if (mControl == 1)
            resOpen(&mResTree, static_cast<std::uint32_t>(GetCommID()));
        else if (!mIP.empty())
            resConnect(&mResTree, mIP.c_str(), nullptr);
    }
    return mResTree;
}

bool CQvdGenTLDevice::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                                   ETapGeometry) {
    tyx::logger().WriteLine("CQvdGenTLDevice::SetFrameSize(%u, %u, \"%s\")", width, height,
                            tyx::PixelTypeToString(pixelType).c_str());
    if (!tyx::IsPixelBaseType(pixelType, tyx::pixelGrayscale) &&
        !tyx::IsPixelBaseType(pixelType, tyx::pixelUInt8)) {
        tyx::logger().WriteLine("CQvdGenTLDevice::SetFrameSize: pixel type must be grayscale.");
        return false;
    }
    mWidth = width;
    mHeight = height;
    mPixelType = pixelType;
    if (!mVideoOpen || mControl == 2)
        return true;
    const bool restart = continuousRunning();
    if (restart)
        StopContinuous();
    tyx::TSharedPtr<gic::IEnum> format = mGenICam->TryGetEnum("PixelFormat");
    try {
        if (format && format->isWritable())
            format->setValueString("Mono16");
    } catch (const std::exception&) {
        tyx::logger().WriteLine("CQvdGenTLDevice::SetFrameSize: Failed to set PixelFormat.");
        return false;
    }
    tyx::TSharedPtr<gic::IInteger> w = mGenICam->TryGetInteger("Width");
    tyx::TSharedPtr<gic::IInteger> h = mGenICam->TryGetInteger("Height");
    try {
        if (w && h) {
            w->setValue(mWidth);
            h->setValue(mHeight);
        }
    } catch (const std::exception&) {
        tyx::logger().WriteLine("CQvdGenTLDevice::SetFrameSize: Failed to set Width/Height.");
        return false;
    }
    if (restart)
        (void)StartContinuous(mCallback, mContext);
    return true;
}

} // namespace tyx::cam
