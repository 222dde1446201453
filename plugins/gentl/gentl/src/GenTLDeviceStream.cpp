// CGenTLDevice: continuous acquisition into 16 producer buffers, delivered on the grab thread.
#include "GenTLDevice.h"

#include "GrabLoop.h"
#include "ValuePointer.h"

#include "LogCaught.h"
#include "tyx/Log.h"
#include "tyx/Pixel.h"
#include "tyx/gentl/GenTLGenICam.h"

#include <chrono>
#include <exception>

namespace tyx::cam {

using namespace tyx::gentl;

bool CGenTLDevice::StartContinuous(FrameCallback cb, void* context) {
    if (mGrabThread.joinable())
        return false;
    mCallback = cb;
    mContext = context;
    try {
        if (mTLParamsLocked)
            mTLParamsLocked->setValue(1);
    } catch (...) {
        tyx::cam::LogCaught("CGenTLDevice::StartContinuous");
    }
    if (mAcquisitionStart) {
        try {
            mAcquisitionStart->Execute();
            // Bounded: a camera that never reports the command done must not hold the caller.
            for (int waited = 0; !mAcquisitionStart->IsDone(); waited += 100) {
                if (waited >= kAcquisitionStartWaitMs) {
                    tyx::logger().WriteLine(
                        "CGenTLDevice::StartContinuous: AcquisitionStart not done after %d ms.",
                        kAcquisitionStartWaitMs);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        } catch (...) {
            tyx::cam::LogCaught("CGenTLDevice::StartContinuous");
        }
    }
    try {
        GenTLGenICam deviceModule(mGenTL, mDev);
        deviceModule.TrySetIntegerValue("DeviceWidth", mWidth);
        deviceModule.TrySetIntegerValue("DeviceHeight", mHeight);
        deviceModule.TrySetEnumValueString("DevicePixelFormat", "Mono16");
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CGenTLDevice::StartContinuous: Caught exception: %s.", e.what());
        return false;
    }
    if (!OpenDataStream())
        return false;
    // What the module maps, the buffer announcement and the event registration raise is logged
    // and answered with false; the stream opened so far is released again.
    try {
        OpenStream();
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CGenTLDevice::StartContinuous: Caught exception: %s.", e.what());
        RevokeBuffers(false);
        return false;
    }
    mRunning.exchange(true);
    // A closure, so that the thread state is a type of this file alone and stays hidden.
    mGrabThread = std::thread([this] { staticGrabThreadProc(this); });
    return true;
}

void CGenTLDevice::OpenStream() {
    {
        GenTLGenICam streamModule(mGenTL, mDS);
        streamModule.TrySetIntegerValue("Width", mWidth);
        streamModule.TrySetIntegerValue("Height", mHeight);
        streamModule.TrySetEnumValueString("PixelFormat", "Mono16");
    }
    AnnounceBuffers();
    (void)mGenTL->DSStartAcquisition(mDS, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
}

int CGenTLDevice::staticGrabThreadProc(void* device) {
    static_cast<CGenTLDevice*>(device)->GrabThreadProc();
    return 0;
}

void CGenTLDevice::GrabThreadProc() {
    RunGrabLoop(*mGenTL, mDS, mNewBufferEvent, mRunning, mCallback, mContext);
}

bool CGenTLDevice::StopContinuous() {
    if (!mGrabThread.joinable())
        return false;
    mRunning.exchange(false);
    StopCamera();
    StopStreamCalls();
    mGrabThread.join();
    RevokeBuffers(true);
    return true;
}

} // namespace tyx::cam
