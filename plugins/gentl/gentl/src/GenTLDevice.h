#pragma once
// tyx::cam::CGenTLDevice: one camera behind a GenTL producer. It opens the device by the GenTL
// identities that the discovery reported, builds the camera's feature map from the XML its remote
// port announces (kept in a disk cache below the GenICam cache root, folder "cameras"), serves as
// the map's port, and streams into 16 producer buffers on a grab thread of its own.
#include "ProducerCache.h"

#include "tyx/cam/Device.h"
#include "tyx/cam/GenICam.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace tyx::cam {

class CGenTLDevice : public IDevice, public gic::IPort {
public:
    static constexpr int kBufferCount = 16;
    // How long StartContinuous waits for "AcquisitionStart" to report done before it goes on.
    static constexpr int kAcquisitionStartWaitMs = 10000;

    CGenTLDevice();
    ~CGenTLDevice() override;

    bool Open(const SDeviceInfo& info, std::uint32_t openFlags) override;
    bool videoOpen() override { return mVideoOpen; }
    bool commOpen() override { return mCommOpen; }
    void Close() override;
    resSResTree* GetResTree() override;
    tyx::TSharedPtr<gic::IGenICam> GetGenICam(bool force) override;
    bool EnumFormats(tyx::TArray<SFormat>& formats) override;
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      ETapGeometry& tap) override;
    using IDevice::GetFrameSize;
    void GetContinuousCallback(FrameCallback& cb, void*& context) override;
    bool continuousRunning() override { return mCallback != nullptr; }
    bool continuousPaused() override { return mPausedCallback != nullptr; }
    bool StartContinuous(FrameCallback cb, void* context) override;
    bool StopContinuous() override;
    bool PauseContinuous() override;
    bool ResumeContinuous() override;

    // The remote device's port; false on a port failure (never raises).
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override;
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override;

    static int staticGrabThreadProc(void* device);

private:
    void GrabThreadProc();
    // Steps of Open and StartContinuous.
    bool OpenDevice(const SDeviceInfo& info);
    bool LoadFeatureMap();
    // Sizes, announces and queues the buffers, registers the event and starts the stream; raises.
    void OpenStream();

    std::unique_ptr<SharedGenTL> mSharedGenTL;
    CGenTL* mGenTL = nullptr;
    unique_tl_handle mTL;
    unique_if_handle mIF;
    unique_dev_handle mDev;
    void* mPort = nullptr;
    unique_ds_handle mDS;
    void* mBuffers[kBufferCount] = {};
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
