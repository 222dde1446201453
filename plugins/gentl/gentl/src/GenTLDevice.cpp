// CGenTLDevice: opening, the feature map and its XML cache, frame geometry and the port.
#include "GenTLDevice.h"

#include "CameraXml.h"
#include "ValuePointer.h"

#include "restree/ResTree.h"
#include "tyx/Log.h"
#include "tyx/Pixel.h"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <exception>

namespace tyx::cam {

CGenTLDevice::CGenTLDevice() : mPixelType(tyx::pixelGrayscale) {
    interfaceName = "GenTL";
    secondInterfaceName = "CoaXPress";
}

CGenTLDevice::~CGenTLDevice() {
    Close();
    // Handles that a failed release in Close left behind go with the members, before the producer
    // holder, which is declared first and so destroyed last.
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
    if (!mSharedGenTL) {
        mSharedGenTL = std::make_unique<SharedGenTL>(info.params["TLPath"].value().ToString().c_str());
        mGenTL = mSharedGenTL->gentl();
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
    std::vector<std::string> urls;
    try {
        urls = mGenTL->gcGetPortURL(mPort);
    } catch (const std::exception& e) {
        Close();
        tyx::logger().WriteLine(
            "CGenTLDevice::Open: Caught exception while trying to get genicam xml url: %s.", e.what());
        return false;
    }
    tyx::TSharedPtr<gic::IGenICam> map = LoadCameraXml({"CGenTLDevice", &urls, this, true});
    if (!map) {
        Close();
        return false;
    }
    mGenICam = map;
    mTLParamsLocked = mGenICam->TryGetInteger("TLParamsLocked");
    mAcquisitionStart = mGenICam->TryGetCommand("AcquisitionStart");
    mAcquisitionStop = mGenICam->TryGetCommand("AcquisitionStop");
    if (mTLParamsLocked) {
        try {
            mTLParamsLocked->setValue(0);
        } catch (...) {
        }
    }
    mCommOpen = true;
    return true;
}

void CGenTLDevice::Close() {
    StopContinuous();
    if (mResTree) {
        resDestroy(mResTree);
        mResTree = nullptr;
    }
    try {
        mDS = nullptr;
        mDev = nullptr;
        mIF = nullptr;
        mTL = nullptr;
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CGenTLDevice::Close: Caught exception: %s.", e.what());
    }
    mPort = nullptr;
    mTLParamsLocked = nullptr;
    mAcquisitionStart = nullptr;
    mAcquisitionStop = nullptr;
    if (mGenICam) {
        if (auto* adapter = dynamic_cast<gic::CGenICamAdapter*>(mGenICam.get()))
            adapter->Disconnect();
        mGenICam = nullptr;
    }
    mCommOpen = false;
    mVideoOpen = false;
}

resSResTree* CGenTLDevice::GetResTree() {
    if (mControl == 2)
        return nullptr;
    if (mCommOpen && !mResTree)
        resOpen(&mResTree, static_cast<std::uint32_t>(GetCommID()));
    return mResTree;
}

tyx::TSharedPtr<gic::IGenICam> CGenTLDevice::GetGenICam(bool force) {
    if (force || mControl == 2)
        return mGenICam;
    return {};
}

bool CGenTLDevice::EnumFormats(tyx::TArray<SFormat>& formats) {
    formats.clear();
    formats.push_back(SFormat(0, 0, tyx::pixelGrayscale));
    return true;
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

bool CGenTLDevice::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                                ETapGeometry& tap) {
    width = mWidth;
    height = mHeight;
    pixelType = mPixelType;
    tap = static_cast<ETapGeometry>(0);
    return true;
}

void CGenTLDevice::GetContinuousCallback(FrameCallback& cb, void*& context) {
    if (mCallback) {
        cb = mCallback;
        context = mContext;
    } else {
        cb = mPausedCallback;
        context = mPausedContext;
    }
}

bool CGenTLDevice::PauseContinuous() {
    if (!mGrabThread.joinable())
        return false;
    mPausedCallback = mCallback;
    mPausedContext = mContext;
    return StopContinuous();
}

bool CGenTLDevice::ResumeContinuous() {
    if (mGrabThread.joinable() || !mPausedCallback)
        return false;
    const bool started = StartContinuous(mPausedCallback, mPausedContext);
    mPausedCallback = nullptr;
    mPausedContext = nullptr;
    return started;
}

bool CGenTLDevice::Read(std::uint64_t address, void* buffer, std::uint32_t length) {
    try {
        if (!mGenTL)
            return false;
        mGenTL->gcReadPort(mPort, address, buffer, length);
        return true;
    } catch (...) {
        return false;
    }
}

bool CGenTLDevice::Write(std::uint64_t address, const void* buffer, std::uint32_t length) {
    try {
        if (!mGenTL)
            return false;
        mGenTL->gcWritePort(mPort, address, buffer, length);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tyx::cam
