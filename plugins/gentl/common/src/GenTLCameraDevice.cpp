// CGenTLCameraDevice: the operations that the GenTL camera devices share.
#include "GenTLCameraDevice.h"

#include "CameraXml.h"
#include "GrabLoop.h"
#include "ValuePointer.h"

#include "LogCaught.h"
#include "restree/ResTree.h"
#include "tyx/Log.h"
#include "tyx/Pixel.h"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <algorithm>
#include <exception>

namespace tyx::cam {

using namespace tyx::gentl;

CGenTLCameraDevice::CGenTLCameraDevice(const char* owner, int bufferCount)
    : mOwner(owner), mBufferTarget(std::clamp(bufferCount, 1, kBufferCount)),
      mPixelType(tyx::pixelGrayscale) {}

// Handles that a failed release in Close left behind go with the members, before the producer
// reference, which is declared first and so destroyed last.
CGenTLCameraDevice::~CGenTLCameraDevice() = default;

bool CGenTLCameraDevice::OpenFeatureMap(bool useCache, std::uint32_t chunk) {
    std::vector<std::string> urls;
    try {
        urls = mGenTL->gcGetPortURL(mPort);
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("%s::Open: Caught exception while trying to get genicam xml url: %s.", mOwner,
                                e.what());
        return false;
    }
    tyx::TSharedPtr<gic::IGenICam> map = LoadCameraXml({mOwner, &urls, this, useCache, chunk});
    if (!map)
        return false;
    mGenICam = map;
    mTLParamsLocked = mGenICam->TryGetInteger("TLParamsLocked");
    mAcquisitionStart = mGenICam->TryGetCommand("AcquisitionStart");
    mAcquisitionStop = mGenICam->TryGetCommand("AcquisitionStop");
    return true;
}

bool CGenTLCameraDevice::OpenDataStream() {
    try {
        const std::string id = mGenTL->devGetDataStreamID(mDev, 0);
        mDS = mGenTL->devOpenDataStream(mDev, id);
        return true;
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("%s::StartContinuous: Caught exception while trying to open stream: %s.",
                                mOwner, e.what());
        return false;
    }
}

void CGenTLCameraDevice::ReleaseDevice() {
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
        tyx::logger().WriteLine("%s::Close: Caught exception: %s.", mOwner, e.what());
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

std::size_t CGenTLCameraDevice::AnnounceBuffers(std::size_t minimumBytes) {
    bool8_t defines = 0;
    std::size_t payload = 0;
    const auto streamInfo = [this](STREAM_INFO_CMD cmd) {
        return
            [this, cmd](std::int32_t* t, void* b, std::size_t* s) { mGenTL->dsGetInfo(mDS, cmd, t, b, s); };
    };
    if (!ReadInfoValue(streamInfo(STREAM_INFO_DEFINES_PAYLOADSIZE), defines) || !defines ||
        !ReadInfoValue(streamInfo(STREAM_INFO_PAYLOAD_SIZE), payload))
        payload = 0;
    const std::int64_t product =
        std::int64_t{mWidth} * std::int64_t{mHeight} * std::int64_t{tyx::PixelWidth(mPixelType)};
    std::size_t size = std::max({payload, static_cast<std::size_t>(product), minimumBytes});
    const std::string tlType = ReadInfoText([&](std::int32_t* t, void* buffer, std::size_t* s) {
        mGenTL->devGetInfo(mDev, DEVICE_INFO_TLTYPE, t, buffer, s);
    });
    if (tlType == TLTypeU3VName)
        size = (size + 1023) / 1024 * 1024;
    mBufferCount = 0;
    for (int i = 0; i < mBufferTarget; ++i) {
        mBuffers[i] = mGenTL->dsAllocAndAnnounceBuffer(mDS, size, nullptr);
        mBufferCount = i + 1;
    }
    for (int i = 0; i < mBufferTarget; ++i)
        mGenTL->dsQueueBuffer(mDS, mBuffers[i]);
    mNewBufferEvent = mGenTL->gcRegisterEvent(mDS, EVENT_NEW_BUFFER);
    return size;
}

void CGenTLCameraDevice::StartGrabThread() {
    mRunning.store(true);
    mGrabThread =
        std::thread([this, gentl = mGenTL, ds = static_cast<void*>(mDS), event = mNewBufferEvent,
                     cb = mCallback, ctx = mContext] { RunGrabLoop(*gentl, ds, event, mRunning, cb, ctx); });
}

bool CGenTLCameraDevice::StartStreamCaught(FrameCallback callback, void* context,
                                           const std::function<void()>& start) {
    mCallback = callback;
    mContext = context;
    try {
        start();
        return true;
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("%s::StartContinuous: Caught exception: %s", mOwner, e.what());
    }
    if (mDS) {
        StopStreamCalls();
        RevokeBuffers(false, true);
    }
    mCallback = nullptr;
    mContext = nullptr;
    return false;
}

void CGenTLCameraDevice::StopCamera() {
    if (mAcquisitionStop) {
        try {
            mAcquisitionStop->Execute();
        } catch (...) {
            tyx::cam::LogCaught("CGenTLCameraDevice::StopCamera");
        }
    }
    try {
        if (mTLParamsLocked)
            mTLParamsLocked->setValue(0);
    } catch (...) {
        tyx::cam::LogCaught("CGenTLCameraDevice::StopCamera");
    }
}

void CGenTLCameraDevice::StopStreamCalls() {
    (void)mGenTL->DSStopAcquisition(mDS, ACQ_STOP_FLAGS_DEFAULT);
    (void)mGenTL->DSFlushQueue(mDS, ACQ_QUEUE_ALL_DISCARD);
    (void)mGenTL->GCUnregisterEvent(mDS, EVENT_NEW_BUFFER);
}

void CGenTLCameraDevice::RevokeBuffers(bool logged, bool keepStream) {
    for (int i = 0; i < mBufferCount; ++i) {
        const GC_ERROR code = mGenTL->DSRevokeBuffer(mDS, mBuffers[i], nullptr, nullptr);
        if (code != 0 && logged)
            tyx::logger().WriteLine("%s::StopContinuous: DSRevokeBuffer failed: %d.", mOwner, code);
    }
    mBufferCount = 0;
    mNewBufferEvent = nullptr;
    if (keepStream)
        return;
    try {
        mDS = nullptr;
    } catch (...) {
        tyx::cam::LogCaught("CGenTLCameraDevice::RevokeBuffers");
    }
}

tyx::TSharedPtr<gic::IGenICam> CGenTLCameraDevice::GetGenICam(bool force) {
    if (force || mControl == 2)
        return mGenICam;
    return {};
}

bool CGenTLCameraDevice::EnumFormats(tyx::TArray<SFormat>& formats) {
    formats.clear();
    formats.push_back(SFormat(0, 0, tyx::pixelGrayscale));
    return true;
}

bool CGenTLCameraDevice::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                                      ETapGeometry& tap) {
    width = mWidth;
    height = mHeight;
    pixelType = mPixelType;
    tap = static_cast<ETapGeometry>(0);
    return true;
}

void CGenTLCameraDevice::GetContinuousCallback(FrameCallback& cb, void*& context) {
    if (mCallback) {
        cb = mCallback;
        context = mContext;
    } else {
        cb = mPausedCallback;
        context = mPausedContext;
    }
}

bool CGenTLCameraDevice::PauseContinuous() {
    if (!mGrabThread.joinable())
        return false;
    mPausedCallback = mCallback;
    mPausedContext = mContext;
    return StopContinuous();
}

bool CGenTLCameraDevice::ResumeContinuous() {
    if (mGrabThread.joinable() || !mPausedCallback)
        return false;
    const bool started = StartContinuous(mPausedCallback, mPausedContext);
    mPausedCallback = nullptr;
    mPausedContext = nullptr;
    return started;
}

bool CGenTLCameraDevice::Read(std::uint64_t address, void* buffer, std::uint32_t length) {
    try {
        if (!mGenTL)
            return false;
        mGenTL->gcReadPort(mPort, address, buffer, length);
        return true;
    } catch (...) {
        return false;
    }
}

bool CGenTLCameraDevice::Write(std::uint64_t address, const void* buffer, std::uint32_t length) {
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
