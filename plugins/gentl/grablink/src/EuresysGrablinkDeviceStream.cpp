// CEuresysGrablinkDevice: the video side through the grabber's GenTL producer.
#include "EuresysGrablinkDevice.h"

#include "GrabLoop.h"
#include "ValuePointer.h"

#include "tyx/Log.h"
#include "tyx/Pixel.h"
#include "tyx/gentl/GenTLGenICam.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <thread>

namespace tyx::cam {

using namespace tyx::gentl;

namespace {

// The grabber's names of the tap geometries it is told about; every other geometry is read as one tap.
const char* TapGeometryName(ETapGeometry tap) {
    switch (tap) {
    case tap1X4_1Y:
        return "Geometry_1X4_1Y";
    case tap1X2_1Y:
        return "Geometry_1X2_1Y";
    default:
        return "Geometry_1X_1Y";
    }
}

// Executes a command and waits, bounded, until it reports itself done; failures are ignored.
void ExecuteAndWait(gic::IGenICam& map, const char* name, int limitMs) {
    try {
        tyx::TSharedPtr<gic::ICommand> command = map.TryGetCommand(name);
        if (!command)
            return;
        command->Execute();
        for (int waited = 0; !command->IsDone() && waited < limitMs; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } catch (...) {
    }
}

} // namespace

bool CEuresysGrablinkDevice::OpenVideo(const SDeviceInfo& info) {
    const std::string interfaceID = info.params["InterfaceID"].value().ToString().c_str();
    const std::string deviceID = info.params["DeviceID"].value().ToString().c_str();
    try {
        mTL = mGenTL->tlOpen();
        mIF = mGenTL->tlOpenInterface(mTL, interfaceID);
        mDev = mGenTL->ifOpenDevice(mIF, deviceID, DEVICE_ACCESS_EXCLUSIVE);
        mPort = mGenTL->devGetPort(mDev);
        mGrabberMap = tyx::TSharedPtr<gic::IGenICam>(new GenTLGenICam(mGenTL, mPort));
        const std::string streamID = mGenTL->devGetDataStreamID(mDev, 0);
        mDS = mGenTL->devOpenDataStream(mDev, streamID);
    } catch (...) {
        return false;
    }
    mVideoOpen = true;
    return true;
}

bool CEuresysGrablinkDevice::EnumFormats(tyx::TArray<SFormat>& formats) {
    formats.clear();
    formats.push_back(SFormat(0, 0, tyx::pixelGrayscale));
    return true;
}

bool CEuresysGrablinkDevice::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                                          ETapGeometry tap) {
    tyx::logger().WriteLine("CEuresysGrablinkDevice::SetFrameSize(%u, %u, \"%s\", %s)", unsigned(width),
                            unsigned(height), tyx::PixelTypeToString(pixelType).c_str(),
                            TapGeometryToString(tap).c_str());
    if (!tyx::IsPixelBaseType(pixelType, tyx::pixelGrayscale))
        return false;
    mWidth = width;
    mHeight = height;
    mPixelType = pixelType;
    mTap = tap;
    if (!mVideoOpen || !mGrabberMap)
        return true;
    const bool restart = mCallback != nullptr;
    if (restart)
        StopContinuous();
    mGrabberMap->TrySetIntegerValue("Width", width);
    mGrabberMap->TrySetIntegerValue("Height", height);
    mGrabberMap->TrySetEnumValueString("PixelFormat", "Mono16");
    mGrabberMap->TrySetEnumValueString("DeviceTapGeometry", TapGeometryName(tap));
    if (restart)
        (void)StartContinuous(mCallback, mContext);
    return true;
}

bool CEuresysGrablinkDevice::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                                          ETapGeometry& tap) {
    width = mWidth;
    height = mHeight;
    pixelType = mPixelType;
    tap = mTap;
    return true;
}

void CEuresysGrablinkDevice::GetContinuousCallback(FrameCallback& callback, void*& context) {
    if (mCallback) {
        callback = mCallback;
        context = mContext;
    } else {
        callback = mPausedCallback;
        context = mPausedContext;
    }
}

bool CEuresysGrablinkDevice::StartContinuous(FrameCallback callback, void* context) {
    if (mGrabThread.joinable())
        return false;
    if (mCameraMap) {
        mCameraMap->TrySetIntegerValue("TLParamsLocked", 1);
        ExecuteAndWait(*mCameraMap, "AcquisitionStart", kAcquisitionStartWaitMs);
    }
    mCallback = callback;
    mContext = context;
    // What the GenTL calls raise ends here: the buffers announced so far are revoked again.
    try {
        StartStream();
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CEuresysGrablinkDevice::StartContinuous: Caught exception: %s", e.what());
        StopStreamCalls();
        RevokeBuffers();
        // Nothing runs: the device must not report acquisition.
        mCallback = nullptr;
        mContext = nullptr;
        return false;
    }
    if (mGrabberMap)
        ExecuteAndWait(*mGrabberMap, "AcquisitionStart", kAcquisitionStartWaitMs);
    mRunning.store(true);
    mGrabThread =
        std::thread([this, gentl = mGenTL, ds = static_cast<void*>(mDS), event = mNewBufferEvent,
                     cb = mCallback, ctx = mContext] { RunGrabLoop(*gentl, ds, event, mRunning, cb, ctx); });
    return true;
}

void CEuresysGrablinkDevice::StartStream() {
    if (!mDS)
        throw std::runtime_error("the video side is not open");
    std::size_t payload = 0;
    bool8_t defines = 0;
    ReadInfoValue([&](std::int32_t* t, void* b,
                      std::size_t* s) { mGenTL->dsGetInfo(mDS, STREAM_INFO_DEFINES_PAYLOADSIZE, t, b, s); },
                  defines);
    if (defines)
        ReadInfoValue([&](std::int32_t* t, void* b,
                          std::size_t* s) { mGenTL->dsGetInfo(mDS, STREAM_INFO_PAYLOAD_SIZE, t, b, s); },
                      payload);
    const std::size_t size = std::max<std::size_t>(payload, std::size_t(mWidth) * mHeight * 2);
    tyx::logger().WriteLine("CEuresysGrablinkDevice::StartContinuous: %ux%u (%u)", unsigned(mWidth),
                            unsigned(mHeight), unsigned(size));
    for (mAnnounced = 0; mAnnounced < kBufferCount; ++mAnnounced)
        mBuffers[mAnnounced] = mGenTL->dsAllocAndAnnounceBuffer(mDS, size, nullptr);
    for (void* buffer : mBuffers)
        mGenTL->dsQueueBuffer(mDS, buffer);
    mNewBufferEvent = mGenTL->gcRegisterEvent(mDS, EVENT_NEW_BUFFER);
    mGenTL->dsStartAcquisition(mDS, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
}

bool CEuresysGrablinkDevice::StopContinuous() {
    if (!mGrabThread.joinable())
        return false;
    tyx::logger().WriteLine("CEuresysGrablinkDevice::StopContinuous");
    if (mGrabberMap)
        mGrabberMap->TryExecuteCommand("AcquisitionStop", true);
    if (mCameraMap) {
        mCameraMap->TryExecuteCommand("AcquisitionStop", true);
        mCameraMap->TrySetIntegerValue("TLParamsLocked", 0);
    }
    // Cleared before the wake-up, so that the woken thread queues nothing again and ends.
    mRunning.store(false);
    StopStreamCalls();
    mGrabThread.join();
    (void)mGenTL->DSFlushQueue(mDS, ACQ_QUEUE_ALL_DISCARD);
    RevokeBuffers();
    return true;
}

void CEuresysGrablinkDevice::StopStreamCalls() {
    if (!mDS)
        return;
    (void)mGenTL->DSStopAcquisition(mDS, ACQ_STOP_FLAGS_DEFAULT);
    (void)mGenTL->DSFlushQueue(mDS, ACQ_QUEUE_ALL_DISCARD);
    if (mNewBufferEvent) {
        (void)mGenTL->EventFlush(mNewBufferEvent);
        (void)mGenTL->GCUnregisterEvent(mDS, EVENT_NEW_BUFFER);
    }
    mNewBufferEvent = nullptr;
}

void CEuresysGrablinkDevice::RevokeBuffers() {
    for (int i = 0; i < mAnnounced; ++i)
        (void)mGenTL->DSRevokeBuffer(mDS, mBuffers[i], nullptr, nullptr);
    mAnnounced = 0;
    std::fill(std::begin(mBuffers), std::end(mBuffers), nullptr);
}

bool CEuresysGrablinkDevice::PauseContinuous() {
    if (!mGrabThread.joinable())
        return false;
    mPausedCallback = mCallback;
    mPausedContext = mContext;
    return StopContinuous();
}

bool CEuresysGrablinkDevice::ResumeContinuous() {
    if (mGrabThread.joinable() || !mPausedCallback)
        return false;
    const bool started = StartContinuous(mPausedCallback, mPausedContext);
    mPausedCallback = nullptr;
    mPausedContext = nullptr;
    return started;
}

} // namespace tyx::cam
