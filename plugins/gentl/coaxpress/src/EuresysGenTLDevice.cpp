// CEuresysGenTLDevice: opening the camera and its feature map, frame geometry, and streaming into
// four producer buffers.
#include "EuresysGenTLDevice.h"

#include "CoaxPaths.h"

#include "LogCaught.h"
#include "tyx/Log.h"
#include "tyx/Pixel.h"
#include "tyx/gentl/SharedGenTL.h"

#include <exception>
#include <stdexcept>

namespace tyx::cam {

using namespace tyx::gentl;

// Loads the producer at construction, before a camera is chosen. mProducer keeps the holder that
// mGenTL was taken from, so it has to stay for as long as mGenTL is used.
CEuresysGenTLDevice::CEuresysGenTLDevice() : CGenTLCameraDevice("CEuresysGenTLDevice", kStreamBuffers) {
    interfaceName = "EuresysGenTL";
    secondInterfaceName = "CoaXPress";
    // The camera is always driven through its feature map.
    mControl = 2;
    auto producer = std::make_unique<TProducerRef<SharedGenTL>>(GetGenTLLibraryPath());
    // Taken before the move below, which leaves the local pointer empty.
    mGenTL = producer->holder.gentl();
    mProducer = std::move(producer);
}

// An exception leaving a destructor would end the program, so whatever Close raises is logged
// here.
CEuresysGenTLDevice::~CEuresysGenTLDevice() {
    try {
        Close();
    } catch (...) {
        tyx::cam::LogCaught("CEuresysGenTLDevice::~CEuresysGenTLDevice");
    }
}

// Can be called again to add the video side: each half is opened only if it is not open yet. The
// control side comes first because the stream is opened on mDev.
bool CEuresysGenTLDevice::Open(const SDeviceInfo& info, std::uint32_t what) {
    // What the producer raises ends here: a camera that cannot be reached is a false, never an
    // exception out of the device.
    try {
        if (!mCommOpen && !OpenComm(info))
            return false;
        if ((what & kVideoChannel) && !mVideoOpen) {
            const std::string streamID = mGenTL->devGetDataStreamID(mDev, 0);
            mDS = mGenTL->devOpenDataStream(mDev, streamID);
            mVideoOpen = true;
        }
        return true;
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CEuresysGenTLDevice::Open: Caught exception: %s", e.what());
    } catch (...) {
        tyx::logger().WriteLine("CEuresysGenTLDevice::Open: Caught exception.");
    }
    return false;
}

// Opens producer, interface, device, port and feature map in that order, each needing the one
// before. mCommOpen is set only once all have succeeded.
bool CEuresysGenTLDevice::OpenComm(const SDeviceInfo& info) {
    mTL = mGenTL->tlOpen();
    // Copied into a std::string because the text returned by ToString is a temporary.
    const std::string interfaceID = info.params["InterfaceID"].value().ToString().c_str();
    const std::string deviceID = info.params["DeviceID"].value().ToString().c_str();
    try {
        mIF = mGenTL->tlOpenInterface(mTL, interfaceID);
        mDev = mGenTL->ifOpenDevice(mIF, deviceID, DEVICE_ACCESS_EXCLUSIVE);
        mPort = mGenTL->devGetPort(mDev);
    } catch (...) {
        return false;
    }
    if (!OpenFeatureMap(true, kXmlChunk))
        return false;
    mCommOpen = true;
    return true;
}

// Streaming ends first, so the grab thread is joined and the buffers are revoked before the
// handles go.
void CEuresysGenTLDevice::Close() {
    StopContinuous();
    ReleaseDevice();
}

bool CEuresysGenTLDevice::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                                       ETapGeometry) {
    tyx::logger().WriteLine("CEuresysGenTLDevice::SetFrameSize(%u, %u, \"%s\")", unsigned(width),
                            unsigned(height), tyx::PixelTypeToString(pixelType).c_str());
    // Refused before anything is stored, so the previous geometry stays. StartStream counts two
    // bytes for each pixel.
    if (!tyx::IsPixelBaseType(pixelType, tyx::pixelGrayscale))
        return false;
    mWidth = width;
    mHeight = height;
    mPixelType = pixelType;
    // With the video side closed the size is only remembered; StartStream uses it later for its
    // buffers.
    if (!mVideoOpen || !mGenICam)
        return true;
    // Only a running stream is stopped and started again, which also gives it buffers of the new
    // size.
    const bool restart = mCallback != nullptr && mGrabThread.joinable();
    if (restart)
        StopContinuous();
    // Each feature write stands alone: a camera that refuses one still gets the others.
    const auto attempt = [](auto&& write) {
        try {
            write();
        } catch (...) {
            tyx::cam::LogCaught("CEuresysGenTLDevice::SetFrameSize");
        }
    };
    // While this feature is 1 the camera keeps its geometry locked, so it is cleared for the
    // writes and set again after them.
    if (mTLParamsLocked)
        attempt([&] { mTLParamsLocked->setValue(0); });
    tyx::TSharedPtr<gic::IInteger> w = mGenICam->TryGetInteger("Width");
    tyx::TSharedPtr<gic::IInteger> h = mGenICam->TryGetInteger("Height");
    if (w && h) {
        attempt([&] { w->setValue(width); });
        attempt([&] { h->setValue(height); });
    }
    if (mTLParamsLocked)
        attempt([&] { mTLParamsLocked->setValue(1); });
    if (restart)
        (void)StartContinuous(mCallback, mContext);
    return true;
}

// The host side is made ready before the camera is told to send, so that buffers are waiting for
// the first frame. A camera that refuses the command is logged and the grab thread starts all the
// same.
bool CEuresysGenTLDevice::StartContinuous(FrameCallback callback, void* context) {
    if (mGrabThread.joinable())
        return false;
    if (!StartStreamCaught(callback, context, [this] { StartStream(); }))
        return false;
    if (mAcquisitionStart) {
        try {
            mAcquisitionStart->Execute();
        } catch (...) {
            tyx::cam::LogCaught("CEuresysGenTLDevice::StartContinuous");
        }
    }
    StartGrabThread();
    return true;
}

void CEuresysGenTLDevice::StartStream() {
    if (!mDS)
        throw std::runtime_error("the video side is not open");
    // The size_t factor keeps the product out of int, which 65535 x 65535 would overflow. A 640 x
    // 512 image takes 655360 bytes.
    AnnounceBuffers(std::size_t{mWidth} * mHeight * 2);
    mGenTL->dsStartAcquisition(mDS, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
}

// False means no grab thread was there to stop; Close calls it regardless and ignores the answer.
bool CEuresysGenTLDevice::StopContinuous() {
    if (!mGrabThread.joinable())
        return false;
    if (mAcquisitionStop) {
        try {
            mAcquisitionStop->Execute();
        } catch (...) {
            tyx::cam::LogCaught("CEuresysGenTLDevice::StopContinuous");
        }
    }
    // Cleared before the wake-up, so that the woken thread queues nothing again and ends.
    mRunning.store(false);
    if (mNewBufferEvent)
        (void)mGenTL->EventFlush(mNewBufferEvent);
    StopStreamCalls();
    // Joined before the buffers are revoked, as the thread may use them until it ends.
    mGrabThread.join();
    RevokeBuffers(true, true);
    return true;
}

} // namespace tyx::cam
