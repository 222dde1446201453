#pragma once
// tyx::cam::CGenTLCameraDevice: what the GenTL camera devices of the plug-ins share. One camera
// behind a GenTL producer, as control and video device and as the register port of its feature
// map: the producer reference and handles, the stored frame size and callbacks, the stream's 16
// buffers, and the operations whose rules are the same in every such plug-in. Each plug-in's
// device opens the camera, settles its map and starts and stops the stream in its own way.
#include "CameraXml.h"

#include "tyx/cam/Device.h"
#include "tyx/cam/GenICam.h"
#include "tyx/gentl/GenTL.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace tyx::cam {

class CGenTLCameraDevice : public IDevice, public gic::IPort {
public:
    static constexpr int kBufferCount = 16;

    ~CGenTLCameraDevice() override;

    bool videoOpen() override { return mVideoOpen; }
    bool commOpen() override { return mCommOpen; }
    // The feature map when forced or under GenICam control (2); empty otherwise.
    tyx::TSharedPtr<gic::IGenICam> GetGenICam(bool force) override;
    // One format: any size, grayscale.
    bool EnumFormats(tyx::TArray<SFormat>& formats) override;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      ETapGeometry& tap) override;
    using IDevice::GetFrameSize;
    // The running callback, else the paused one.
    void GetContinuousCallback(FrameCallback& cb, void*& context) override;
    bool continuousRunning() override { return mCallback != nullptr; }
    bool continuousPaused() override { return mPausedCallback != nullptr; }
    // Stops and remembers the callback; false without a grab thread.
    bool PauseContinuous() override;
    // Starts again with the remembered callback; false while a grab thread exists or nothing was paused.
    bool ResumeContinuous() override;

    // The remote device's port; false when the producer call raises. The byte count that the
    // producer reports is not compared with length.
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override;
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override;

protected:
    // owner starts the device's log lines ("<owner>::Close: ..."); bufferCount (at most
    // kBufferCount) buffers are announced to the stream.
    explicit CGenTLCameraDevice(const char* owner, int bufferCount = kBufferCount);

    // A plug-in's producer holder, kept for the device's whole life once taken.
    struct SProducerRef {
        virtual ~SProducerRef() = default;
    };
    template <class Holder> struct TProducerRef : SProducerRef {
        template <class... Args>
        explicit TProducerRef(Args&&... args) : holder(std::forward<Args>(args)...) {}
        Holder holder;
    };

    // The camera's feature map from the XML its remote port announces (CameraXml.h), with the
    // features "TLParamsLocked", "AcquisitionStart" and "AcquisitionStop" looked up in it; false
    // after logging, the device left for the caller to close. Raises what the look-ups raise.
    bool OpenFeatureMap(bool useCache, std::uint32_t chunk = kCameraXmlChunk);
    // The first data stream of the device into mDS; false after logging "<owner>::StartContinuous:
    // Caught exception while trying to open stream: %s.".
    bool OpenDataStream();
    // What every Close does after the stream has been stopped: the resource tree, the handles
    // (stream, device, interface, system; a release that raises is logged and the rest kept), the
    // features and the feature map, and the open flags. Frame size, callbacks and producer stay.
    void ReleaseDevice();
    // Sizes the stream's buffers (the payload the stream defines, at least the frame size, whole
    // KiB for USB3 Vision, at least minimumBytes), announces and queues them and registers the
    // new-buffer event; raises. Answers the size of each buffer.
    std::size_t AnnounceBuffers(std::size_t minimumBytes = 0);
    // Sets the running flag and starts the grab thread (GrabLoop.h) over the stream, its
    // new-buffer event and the current callback.
    void StartGrabThread();
    // Takes the callback and runs start, a plug-in's GenTL calls of a start. What start raises
    // ends here: it is logged ("<owner>::StartContinuous: Caught exception: %s"), an open stream's
    // calls are stopped and its buffers revoked (the stream kept), and the callback is dropped, so
    // that the device reports no acquisition; false then.
    bool StartStreamCaught(FrameCallback callback, void* context, const std::function<void()>& start);
    // The camera's side of a stop: "AcquisitionStop" executed and 0 written to "TLParamsLocked",
    // where present; their errors are ignored.
    void StopCamera();
    // DSStopAcquisition, DSFlushQueue and GCUnregisterEvent, codes ignored.
    void StopStreamCalls();
    // Revokes the announced buffers (logging failures when logged is set, as "<owner>::
    // StopContinuous: DSRevokeBuffer failed: %d.") and releases the stream unless keepStream is set.
    void RevokeBuffers(bool logged, bool keepStream = false);

    const char* mOwner;
    // Declared first, so destroyed last: handles go before the producer they belong to.
    std::unique_ptr<SProducerRef> mProducer;
    CGenTL* mGenTL = nullptr;
    unique_tl_handle mTL;
    unique_if_handle mIF;
    unique_dev_handle mDev;
    void* mPort = nullptr;
    unique_ds_handle mDS;
    void* mBuffers[kBufferCount] = {};
    const int mBufferTarget;
    int mBufferCount = 0;
    void* mNewBufferEvent = nullptr;
    tyx::TSharedPtr<gic::ICommand> mAcquisitionStart;
    tyx::TSharedPtr<gic::ICommand> mAcquisitionStop;
    tyx::TSharedPtr<gic::IInteger> mTLParamsLocked;
    bool mCommOpen = false;
    bool mVideoOpen = false;
    std::uint16_t mWidth = 0;
    std::uint16_t mHeight = 0;
    tyx::SGuid mPixelType;
    FrameCallback mCallback = nullptr;
    void* mContext = nullptr;
    FrameCallback mPausedCallback = nullptr;
    void* mPausedContext = nullptr;
    tyx::TSharedPtr<gic::IGenICam> mGenICam;
    std::thread mGrabThread;
    std::atomic<bool> mRunning{false};
    std::int32_t mControl = 2;
    resSResTree* mResTree = nullptr;
};

} // namespace tyx::cam
