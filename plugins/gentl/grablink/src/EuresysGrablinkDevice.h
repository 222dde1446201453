#pragma once
// tyx::cam::CEuresysGrablinkDevice ("EuresysGrablink", "CameraLink"): one camera on one connector of
// a CameraLink frame grabber. The comm side is the connector's serial line from the grabber's
// CameraLink serial library, offered to the communication layer as a control channel, over which
// the camera is driven through the resource tree, as a raw line or through GenCP; the video side
// streams through the grabber's GenTL producer into four buffers on a grab thread of its own.
#include "CLSerLibrary.h"
#include "ControlChannel.h"
#include "GenTLCameraDevice.h"

#include <cstdint>
#include <memory>

namespace tyx::cam {

class CEuresysGrablinkDevice : public CGenTLCameraDevice {
public:
    static constexpr int kStreamBuffers = 4;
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
    void Close() override;
    std::int32_t GetCommID() override;
    resSResTree* GetResTree() override;
    // The camera's GenCP feature map whatever is asked; empty unless the camera is under GenICam control.
    tyx::TSharedPtr<gic::IGenICam> GetGenICam(bool) override { return mCameraMap; }
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override;
    // As the shared device, with the tap geometry last set.
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      ETapGeometry& tap) override;
    using IDevice::GetFrameSize;
    bool StartContinuous(FrameCallback callback, void* context) override;
    bool StopContinuous() override;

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

    std::shared_ptr<CLSerLibrary> mCLSer;
    tyx::TSharedPtr<gic::IGenICam> mGrabberMap;
    CControlChannel mChannel;
    std::unique_ptr<CLSerPort> mSerial;
    std::uint32_t mBaudRate = 0;
    ETapGeometry mTap = tap1X_1Y;
    // The camera's map over GenCP; the shared device's own map (from a GenTL port) stays empty.
    tyx::TSharedPtr<gic::IGenICam> mCameraMap;
};

} // namespace tyx::cam
