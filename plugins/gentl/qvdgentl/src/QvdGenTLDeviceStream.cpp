// CQvdGenTLDevice: continuous acquisition into 16 producer buffers, delivered on the grab thread.
#include "QvdGenTLDevice.h"

#include "GrabLoop.h"
#include "ValuePointer.h"

#include "tyx/Log.h"
#include "tyx/Pixel.h"

#include <exception>

namespace tyx::cam {

using namespace tyx::gentl;

bool CQvdGenTLDevice::StartContinuous(FrameCallback cb, void* context) {
    if (mGrabThread.joinable())
        return false;
    mCallback = cb;
    mContext = context;
    try {
        const std::string id = mGenTL->devGetDataStreamID(mDev, 0);
        mDS = mGenTL->devOpenDataStream(mDev, id);
    } catch (const std::exception& e) {
        tyx::logger().WriteLine(
            "CQvdGenTLDevice::StartContinuous: Caught exception while trying to open stream: %s.", e.what());
        return false;
    }
    // A failed announcement, queueing or event registration must not leave the stream half open
    // nor leave the device boundary as an exception: the stream opened so far is released again.
    try {
        OpenStream();
        if (mTLParamsLocked)
            mTLParamsLocked->setValue(1);
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CQvdGenTLDevice::StartContinuous: Caught exception: %s.", e.what());
        (void)mGenTL->DSStopAcquisition(mDS, ACQ_STOP_FLAGS_DEFAULT);
        (void)mGenTL->GCUnregisterEvent(mDS, EVENT_NEW_BUFFER);
        for (int i = 0; i < mBufferCount; ++i)
            (void)mGenTL->DSRevokeBuffer(mDS, mBuffers[i], nullptr, nullptr);
        mBufferCount = 0;
        mNewBufferEvent = nullptr;
        try {
            mDS = nullptr;
        } catch (...) {
        }
        return false;
    }
    if (mAcquisitionStart) {
        try {
            mAcquisitionStart->Execute();
        } catch (...) {
        }
    }
    mRunning.exchange(true);
    mGrabThread = std::thread(
        [this, gentl = mGenTL, ds = static_cast<void*>(mDS), event = mNewBufferEvent, callback = mCallback,
         userContext = mContext] { RunGrabLoop(*gentl, ds, event, mRunning, callback, userContext); });
    return true;
}

void CQvdGenTLDevice::OpenStream() {
    bool8_t defines = 0;
    std::size_t payload = 0;
    const auto streamInfo = [&](STREAM_INFO_CMD cmd) {
        return
            [this, cmd](std::int32_t* t, void* b, std::size_t* s) { mGenTL->dsGetInfo(mDS, cmd, t, b, s); };
    };
    if (!ReadInfoValue(streamInfo(STREAM_INFO_DEFINES_PAYLOADSIZE), defines) || !defines ||
        !ReadInfoValue(streamInfo(STREAM_INFO_PAYLOAD_SIZE), payload))
        payload = 0;
    const std::int64_t product =
        std::int64_t{mWidth} * std::int64_t{mHeight} * std::int64_t{tyx::PixelWidth(mPixelType)};
    std::size_t size = std::max<std::size_t>(payload, static_cast<std::size_t>(product));
    const std::string tlType = ReadInfoText([&](std::int32_t* t, void* buffer, std::size_t* s) {
        mGenTL->devGetInfo(mDev, DEVICE_INFO_TLTYPE, t, buffer, s);
    });
    if (tlType == TLTypeU3VName)
        size = (size + 1023) / 1024 * 1024;
    mBufferCount = 0;
    for (int i = 0; i < kBufferCount; ++i) {
        mBuffers[i] = mGenTL->dsAllocAndAnnounceBuffer(mDS, size, nullptr);
        mBufferCount = i + 1;
    }
    for (int i = 0; i < kBufferCount; ++i)
        mGenTL->dsQueueBuffer(mDS, mBuffers[i]);
    mNewBufferEvent = mGenTL->gcRegisterEvent(mDS, EVENT_NEW_BUFFER);
    try {
        mGenTL->dsStartAcquisition(mDS, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    } catch (...) {
    }
}

bool CQvdGenTLDevice::StopContinuous() {
    if (!mGrabThread.joinable())
        return false;
    // Cleared before the wake-up, so that the woken thread skips the requeue and ends.
    mRunning.exchange(false);
    (void)mGenTL->EventKill(mNewBufferEvent);
    mGrabThread.join();
    if (mAcquisitionStop) {
        try {
            mAcquisitionStop->Execute();
        } catch (...) {
        }
    }
    try {
        if (mTLParamsLocked)
            mTLParamsLocked->setValue(0);
    } catch (...) {
    }
    (void)mGenTL->DSStopAcquisition(mDS, ACQ_STOP_FLAGS_DEFAULT);
    (void)mGenTL->DSFlushQueue(mDS, ACQ_QUEUE_ALL_DISCARD);
    (void)mGenTL->GCUnregisterEvent(mDS, EVENT_NEW_BUFFER);
    for (int i = 0; i < mBufferCount; ++i) {
        const GC_ERROR code = mGenTL->DSRevokeBuffer(mDS, mBuffers[i], nullptr, nullptr);
        if (code != 0)
            tyx::logger().WriteLine("CQvdGenTLDevice::StopContinuous: DSRevokeBuffer failed: %d.", code);
    }
    mBufferCount = 0;
    mNewBufferEvent = nullptr;
    try {
        mDS = nullptr;
    } catch (...) {
    }
    return true;
}

bool CQvdGenTLDevice::PauseContinuous() {
    if (!mGrabThread.joinable())
        return false;
    mPausedCallback = mCallback;
    mPausedContext = mContext;
    return StopContinuous();
}

bool CQvdGenTLDevice::ResumeContinuous() {
    if (mGrabThread.joinable() || !mPausedCallback)
        return false;
    const bool started = StartContinuous(mPausedCallback, mPausedContext);
    mPausedCallback = nullptr;
    mPausedContext = nullptr;
    return started;
}

} // namespace tyx::cam
