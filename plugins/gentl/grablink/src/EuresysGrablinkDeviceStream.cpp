// CEuresysGrablinkDevice: the video side through the grabber's GenTL producer.
#include "EuresysGrablinkDevice.h"

#include "LogCaught.h"
#include "tyx/Log.h"
#include "tyx/Pixel.h"
#include "tyx/gentl/GenTLGenICam.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace tyx::cam {

using namespace tyx::gentl;

namespace {

// The grabber's names of the tap geometries it is told about; every other geometry is read as one tap.
const char* TapGeometryName(ETapGeometry tap) {
    // A geometry without its own case is sent to the grabber as "Geometry_1X_1Y", while mTap, and
    // so GetFrameSize, keeps the geometry that was asked for.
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
    // Nothing is returned, so StartContinuous goes on in the same way after a missing command, an
    // exception or an expired wait.
    try {
        tyx::TSharedPtr<gic::ICommand> command = map.TryGetCommand(name);
        if (!command)
            return;
        command->Execute();
        // Only the sleeps are counted, not the time spent in IsDone: a limit of 10000 allows 1000
        // sleeps of 10 ms. A command that is done at once costs no sleep.
        for (int waited = 0; !command->IsDone() && waited < limitMs; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } catch (...) {
        tyx::cam::LogCaught("ExecuteAndWait");
    }
}

} // namespace

// Each handle is opened from the one before it, so the order is fixed: producer, interface,
// device, then its port and its first data stream. mVideoOpen is set only when the whole chain has
// succeeded.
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

bool CEuresysGrablinkDevice::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                                          ETapGeometry tap) {
    tyx::logger().WriteLine("CEuresysGrablinkDevice::SetFrameSize(%u, %u, \"%s\", %s)", unsigned(width),
                            unsigned(height), tyx::PixelTypeToString(pixelType).c_str(),
                            TapGeometryToString(tap).c_str());
    // Refused before anything is stored, so a type that is not grayscale leaves the previous frame
    // size in force.
    if (!tyx::IsPixelBaseType(pixelType, tyx::pixelGrayscale))
        return false;
    mWidth = width;
    mHeight = height;
    mPixelType = pixelType;
    mTap = tap;
    if (!mVideoOpen || !mGrabberMap)
        return true;
    // A set callback is taken to mean that frames are being delivered. The stream is stopped
    // around the change because its buffers are sized from mWidth and mHeight only when it starts.
    const bool restart = mCallback != nullptr;
    if (restart)
        StopContinuous();
    mGrabberMap->TrySetIntegerValue("Width", width);
    mGrabberMap->TrySetIntegerValue("Height", height);
    // The grabber is asked for Mono16 whatever grayscale type was given; this matches the two
    // bytes per pixel that StartStream reserves.
    mGrabberMap->TrySetEnumValueString("PixelFormat", "Mono16");
    mGrabberMap->TrySetEnumValueString("DeviceTapGeometry", TapGeometryName(tap));
    // The result of the restart is dropped, so true means that the size was accepted, not that
    // frames are flowing again.
    if (restart)
        (void)StartContinuous(mCallback, mContext);
    return true;
}

bool CEuresysGrablinkDevice::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                                          ETapGeometry& tap) {
    CGenTLCameraDevice::GetFrameSize(width, height, pixelType, tap);
    tap = mTap;
    return true;
}

// A joinable grab thread means that a stream is already running, and the call is refused. The grab
// thread is created last, after the buffers are announced and the acquisition has started; if
// StartStream fails, no thread is created.
bool CEuresysGrablinkDevice::StartContinuous(FrameCallback callback, void* context) {
    if (mGrabThread.joinable())
        return false;
    if (mCameraMap) {
        mCameraMap->TrySetIntegerValue("TLParamsLocked", 1);
        ExecuteAndWait(*mCameraMap, "AcquisitionStart", kAcquisitionStartWaitMs);
    }
    if (!StartStreamCaught(callback, context, [this] { StartStream(); }))
        return false;
    if (mGrabberMap)
        ExecuteAndWait(*mGrabberMap, "AcquisitionStart", kAcquisitionStartWaitMs);
    StartGrabThread();
    return true;
}

void CEuresysGrablinkDevice::StartStream() {
    if (!mDS)
        throw std::runtime_error("the video side is not open");
    // Starting the product with a size_t keeps it out of int, which 65535 x 65535 x 2 would
    // overflow. A frame of 2048 x 2048 needs 8388608 bytes.
    const std::size_t size = AnnounceBuffers(std::size_t{mWidth} * mHeight * 2);
    tyx::logger().WriteLine("CEuresysGrablinkDevice::StartContinuous: %ux%u (%u)", unsigned(mWidth),
                            unsigned(mHeight), unsigned(size));
    // GENTL_INFINITE sets no frame count, so acquisition runs until it is stopped.
    mGenTL->dsStartAcquisition(mDS, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
}

// Undoes a start: the grabber and the camera stop producing, "TLParamsLocked" is released after
// the camera's stop, and then the stream and its thread end. Without a running thread it does
// nothing and answers false, which lets Close call it unconditionally.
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
    if (mNewBufferEvent)
        (void)mGenTL->EventFlush(mNewBufferEvent);
    StopStreamCalls();
    // The thread must have ended before the buffers are revoked, since until then it may still be
    // using one or queueing it again.
    mGrabThread.join();
    // A buffer that the thread queued again before it saw the stop is discarded too.
    (void)mGenTL->DSFlushQueue(mDS, ACQ_QUEUE_ALL_DISCARD);
    RevokeBuffers(false, true);
    return true;
}

} // namespace tyx::cam
