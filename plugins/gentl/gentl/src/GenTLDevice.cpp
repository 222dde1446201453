// CGenTLDevice: opening, the feature map and its XML cache, frame geometry and the port.
#include "GenTLDevice.h"

#include "ValuePointer.h"

#include "LogCaught.h"
#include "restree/ResTree.h"
#include "tyx/Log.h"
#include "tyx/Pixel.h"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <exception>

namespace tyx::cam {

CGenTLDevice::CGenTLDevice() : CGenTLCameraDevice("CGenTLDevice") {
    interfaceName = "GenTL";
    secondInterfaceName = "CoaXPress";
}

CGenTLDevice::~CGenTLDevice() {
    Close();
}

bool CGenTLDevice::OpenDevice(const SDeviceInfo& info) {
    mTL = mGenTL->tlOpen();
    const std::string interfaceID = info.params["InterfaceID"].value().ToString().c_str();
    const std::string deviceID = info.params["DeviceID"].value().ToString().c_str();
    const std::string tlType = info.params["TLType"].value().ToString().c_str();
    mGenTL->tlUpdateInterfaceList(mTL, tyx::gentl::GENTL_INFINITE);
    const std::uint32_t count = mGenTL->tlGetNumInterfaces(mTL);
    for (std::uint32_t index = 0; index < count && mDev == nullptr; ++index) {
        if (mGenTL->tlGetInterfaceID(mTL, index) != interfaceID)
            continue;
        mIF = mGenTL->tlOpenInterface(mTL, interfaceID);
        const std::string type = ReadInfoText([&](std::int32_t* t, void* buffer, std::size_t* size) {
            mGenTL->ifGetInfo(mIF, tyx::gentl::INTERFACE_INFO_TLTYPE, t, buffer, size);
        });
        if (type != tlType) {
            mIF = nullptr;
            continue;
        }
        mGenTL->ifUpdateDeviceList(mIF, tyx::gentl::GENTL_INFINITE);
        const std::uint32_t devices = mGenTL->ifGetNumDevices(mIF);
        for (std::uint32_t device = 0; device < devices; ++device) {
            if (mGenTL->ifGetDeviceID(mIF, device) != deviceID)
                continue;
            mDev = mGenTL->ifOpenDevice(mIF, deviceID, tyx::gentl::DEVICE_ACCESS_EXCLUSIVE);
            mPort = mGenTL->devGetPort(mDev);
            break;
        }
        if (mDev == nullptr)
            mIF = nullptr;
    }
    return mDev != nullptr;
}

bool CGenTLDevice::Open(const SDeviceInfo& info, std::uint32_t openFlags) {
    if (!mProducer) {
        auto producer =
            std::make_unique<TProducerRef<SharedGenTL>>(info.params["TLPath"].value().ToString().c_str());
        mGenTL = producer->holder.gentl();
        mProducer = std::move(producer);
    }
    if (!mCommOpen) {
        try {
            if (!OpenDevice(info)) {
                Close();
                return false;
            }
        } catch (const std::exception& e) {
            Close();
            tyx::logger().WriteLine("CGenTLDevice::Open: Caught exception while trying to open device: %s.",
                                    e.what());
            return false;
        }
        mControl = info.params["Control"].value().ToInt32();
        if (!LoadFeatureMap())
            return false;
    }
    if ((openFlags & kVideoChannel) && !mVideoOpen)
        mVideoOpen = true;
    return true;
}

bool CGenTLDevice::LoadFeatureMap() {
    if (!OpenFeatureMap(true)) {
        Close();
        return false;
    }
    if (mTLParamsLocked) {
        try {
            mTLParamsLocked->setValue(0);
        } catch (...) {
            tyx::cam::LogCaught("CGenTLDevice::LoadFeatureMap");
        }
    }
    mCommOpen = true;
    return true;
}

void CGenTLDevice::Close() {
    StopContinuous();
    ReleaseDevice();
}

resSResTree* CGenTLDevice::GetResTree() {
    if (mControl == 2)
        return nullptr;
    if (mCommOpen && !mResTree)
        resOpen(&mResTree, static_cast<std::uint32_t>(GetCommID()));
    return mResTree;
}

bool CGenTLDevice::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                                ETapGeometry) {
    tyx::logger().WriteLine("CGenTLDevice::SetFrameSize(%u, %u, \"%s\")", width, height,
                            tyx::PixelTypeToString(pixelType).c_str());
    if (!tyx::IsPixelBaseType(pixelType, tyx::pixelGrayscale))
        return false;
    mWidth = width;
    mHeight = height;
    mPixelType = pixelType;
    if (!mVideoOpen || mControl == 2)
        return true;
    const bool restart = mCallback != nullptr;
    if (restart)
        StopContinuous();
    try {
        if (mGenICam) {
            if (auto format = mGenICam->TryGetEnum("PixelFormat"))
                format->setValueString("Mono16");
            auto w = mGenICam->TryGetInteger("Width");
            auto h = mGenICam->TryGetInteger("Height");
            if (w && h) {
                w->setValue(mWidth);
                h->setValue(mHeight);
            }
        }
    } catch (...) {
        return false;
    }
    if (restart)
        (void)StartContinuous(mCallback, mContext);
    return true;
}

} // namespace tyx::cam
