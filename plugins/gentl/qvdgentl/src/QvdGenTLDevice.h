#pragma once
// tyx::cam::CQvdGenTLDevice ("QvdGenTL"): one camera behind the plug-in's one producer, as control
// and video device. A GigE Vision camera is found by its MAC address on the producer's GigE Vision
// interfaces (and moved into its adapter's subnet first when it lies outside), any other camera by
// its GenTL interface and device IDs. The feature map comes from the camera's XML (read through
// this object as the map's port, or from the cache when "TYXCAM_QVDGENTL_USE_CACHE" is on); a
// video open settles the stream packet size; frames arrive from 16 producer buffers on a grab
// thread of the device's own.
#include "QvdSharedGenTL.h"

#include "tyx/cam/Device.h"
#include "tyx/cam/GenICam.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace tyx::cam {

class CQvdGenTLDevice : public IDevice, public gic::IPort {
public:
    static constexpr int kBufferCount = 16;
    // How long a forced camera is given before the device list is read again.
    static constexpr int kForceWaitMs = 1000;
    // The largest packet size written after discovery.
    static constexpr std::int64_t kMaxPacketSize = 9000;

    CQvdGenTLDevice();
    ~CQvdGenTLDevice() override;

    bool Open(const SDeviceInfo& info, std::uint32_t openFlags) override;
    bool videoOpen() override { return mVideoOpened; }
    bool commOpen() override { return mOpened; }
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

    // The remote device's port; false when the producer call raises. The byte count that the
    // producer reports is not compared with length.
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override;
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override;

    // The camera's address as dotted text, read at open from a GigE Vision camera.
    const std::string& ip() const { return mIP; }

private:
    // Steps of Open; each raises what the producer and the feature maps raise.
    bool OpenDevice(const SDeviceInfo& info);
    bool OpenGevDevice(const std::string& mac);
    bool OpenByID(const std::string& deviceID);
    // After the device is open: the feature map and the camera's address; false after logging.
    bool LoadFeatureMap();
    bool ReadCameraAddress();
    bool SettlePacketSize();
    // Opens the data stream, announces, queues and starts; raises what the producer raises.
    void OpenStream();

    SharedGenTL mSharedGenTL;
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
    bool mOpened = false;
    bool mVideoOpened = false;
    std::uint16_t mWidth = 0;
    std::uint16_t mHeight = 0;
    tyx::SGuid mPixelType;
    FrameCallback mCallback = nullptr;
    void* mContext = nullptr;
    FrameCallback mPausedCallback = nullptr;
    void* mPausedContext = nullptr;
    tyx::TSharedPtr<gic::IGenICam> mGenICam;
    std::thread mGrabThread;
    std::atomic<bool> mRunning{true};
    std::int32_t mControl = 2;
    resSResTree* mResTree = nullptr;
    std::string mIP;
};

// The core library's reading of a yes/no variable: unset gives fallback; "true", "yes", "on" and
// "false", "no", "off" in any case; other text is a decimal integer, non-zero meaning true (text
// that is no number counts as 0).
bool GetEnvBool(const char* name, bool fallback);

} // namespace tyx::cam
