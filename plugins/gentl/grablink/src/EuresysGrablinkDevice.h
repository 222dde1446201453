#pragma once
// tyx::cam::CEuresysGrablinkDevice ("EuresysGrablink", "CameraLink"): one camera on one connector of
// a CameraLink frame grabber. The comm side is the connector's serial line from the grabber's
// CameraLink serial library, offered to the communication layer as a control channel, over which
// the camera is driven through the resource tree, as a raw line or through GenCP; the video side
// streams through the grabber's GenTL producer into four buffers on a grab thread of its own.
#include "CLSerLibrary.h"
#include "ControlChannel.h"

#include "tyx/cam/Device.h"
#include "tyx/gentl/GenTL.h"
#include "tyx/gentl/SharedGenTL.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace tyx::cam {

class CEuresysGrablinkDevice : public IDevice {
public:
    static constexpr int kBufferCount = 4;
    // The time-out of one serial transfer of the control channel.
    static constexpr std::uint32_t kSerialTimeoutMs = 1000;
    // How long "AcquisitionStart" is given to report itself done.
    static constexpr int kAcquisitionStartWaitMs = 10000;
    // Control-channel results.
    static constexpr int kControlOk = 0;
    static constexpr int kControlTimeout = 4;
    static constexpr int kControlWriteFailed = 6;
    static constexpr int kControlReadFailed = 7;
    static constexpr int kControlNoDevice = -1;

    // Loads the producer and the serial library when they are not loaded yet; raises when either
    // cannot be loaded.
    CEuresysGrablinkDevice();
    ~CEuresysGrablinkDevice() override;

    bool Open(const SDeviceInfo& info, std::uint32_t what) override;
    bool videoOpen() override { return mVideoOpen; }
    bool commOpen() override { return mCommOpen; }
    void Close() override;
    std::int32_t GetCommID() override;
    resSResTree* GetResTree() override;
    tyx::TSharedPtr<gic::IGenICam> GetGenICam(bool) override { return mCameraMap; }
    bool EnumFormats(tyx::TArray<SFormat>& formats) override;
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      ETapGeometry& tap) override;
    using IDevice::GetFrameSize;
    void GetContinuousCallback(FrameCallback& callback, void*& context) override;
    bool continuousRunning() override { return mCallback != nullptr; }
    bool continuousPaused() override { return mPausedCallback != nullptr; }
    bool StartContinuous(FrameCallback callback, void* context) override;
    bool StopContinuous() override;
    bool PauseContinuous() override;
    bool ResumeContinuous() override;

    // The control channel's functions, also callable without the channel. Results as above.
    int commWrite(void* buffer, int* size);
    int commRead(void* buffer, int* size);
    int commFlush();
    static int WriteControl(int id, void* buffer, int* size) {
        return TControlFunctions<CEuresysGrablinkDevice>::Write(id, buffer, size);
    }
    static int ReadControl(int id, void* buffer, int* size) {
        return TControlFunctions<CEuresysGrablinkDevice>::Read(id, buffer, size);
    }
    static int FlushControl(int id) { return TControlFunctions<CEuresysGrablinkDevice>::Flush(id); }

    // The grabber's own feature map (Width, Height, PixelFormat, DeviceTapGeometry); empty before
    // the video side is open.
    tyx::TSharedPtr<gic::IGenICam> grabberGenICam() const { return mGrabberMap; }
    // The current serial rate in baud.
    std::uint32_t baudRate() const { return mBaudRate; }

private:
    bool OpenComm(const SDeviceInfo& info);
    bool OpenGenCP(const SDeviceInfo& info);
    bool OpenVideo(const SDeviceInfo& info);
    bool getBaudRate(tyx::CString, tyx::CVariant& value);
    bool setBaudRate(tyx::CString, tyx::CVariant value);
    // The GenTL calls of a start; raise.
    void StartStream();
    void StopStreamCalls();
    void RevokeBuffers();

    SharedGenTL mSharedGenTL;
    CGenTL* mGenTL = nullptr;
    std::shared_ptr<CLSerLibrary> mCLSer;
    unique_tl_handle mTL;
    unique_if_handle mIF;
    unique_dev_handle mDev;
    void* mPort = nullptr;
    unique_ds_handle mDS;
    void* mBuffers[kBufferCount] = {};
    int mAnnounced = 0;
    void* mNewBufferEvent = nullptr;
    tyx::TSharedPtr<gic::IGenICam> mGrabberMap;
    resSResTree* mResTree = nullptr;
    CControlChannel mChannel;
    std::unique_ptr<CLSerPort> mSerial;
    std::uint32_t mBaudRate = 0;
    bool mCommOpen = false;
    bool mVideoOpen = false;
    std::uint16_t mWidth = 0;
    std::uint16_t mHeight = 0;
    ETapGeometry mTap = tap1X_1Y;
    tyx::SGuid mPixelType;
    FrameCallback mCallback = nullptr;
    void* mContext = nullptr;
    FrameCallback mPausedCallback = nullptr;
    void* mPausedContext = nullptr;
    tyx::TSharedPtr<gic::IGenICam> mCameraMap;
    std::thread mGrabThread;
    std::atomic<bool> mRunning{false};
};

} // namespace tyx::cam
