// CQvdGenTLDevice: continuous acquisition into 16 producer buffers, delivered on the grab thread.
#include "QvdGenTLDevice.h"

#include "ValuePointer.h"

#include "LogCaught.h"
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
    if (!OpenDataStream())
        return false;
    // A failed announcement, queueing or event registration must not leave the stream half open
    // nor leave the device boundary as an exception: the stream opened so far is released again.
    try {
        OpenStream();
        if (mTLParamsLocked)
            mTLParamsLocked->setValue(1);
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CQvdGenTLDevice::StartContinuous: Caught exception: %s.", e.what());
        StopStreamCalls();
        RevokeBuffers(false);
        return false;
    }
    if (mAcquisitionStart) {
        try {
            mAcquisitionStart->Execute();
        } catch (...) {
            tyx::cam::LogCaught("CQvdGenTLDevice::StartContinuous");
        }
    }
    StartGrabThread();
    return true;
}

void CQvdGenTLDevice::OpenStream() {
    AnnounceBuffers();
    try {
        mGenTL->dsStartAcquisition(mDS, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    } catch (...) {
        tyx::cam::LogCaught("CQvdGenTLDevice::OpenStream");
    }
}

bool CQvdGenTLDevice::StopContinuous() {
    if (!mGrabThread.joinable())
        return false;
    // Cleared before the wake-up, so that the woken thread skips the requeue and ends.
    mRunning.exchange(false);
    (void)mGenTL->EventKill(mNewBufferEvent);
    mGrabThread.join();
    StopCamera();
    StopStreamCalls();
    RevokeBuffers(true);
    return true;
}

} // namespace tyx::cam
