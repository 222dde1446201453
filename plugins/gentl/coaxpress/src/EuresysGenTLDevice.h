#pragma once
// tyx::cam::CEuresysGenTLDevice ("EuresysGenTL", "CoaXPress"): one CoaXPress camera on a frame
// grabber, reached through the grabber's GenTL producer. The comm side opens the camera as a GenTL
// device and builds its feature map from the XML its port announces, read in chunks of 104 bytes
// (the grabber's largest control packet) and kept in the GenICam cache; the video side opens the
// first data stream, which streams into four producer buffers on a grab thread of its own.
#include "GenTLCameraDevice.h"

#include <cstdint>

namespace tyx::cam {

class CEuresysGenTLDevice : public CGenTLCameraDevice {
public:
    static constexpr int kStreamBuffers = 4;
    static constexpr std::uint32_t kXmlChunk = 104;

    // Loads the producer when it is not loaded yet; raises when it cannot be loaded.
    CEuresysGenTLDevice();
    ~CEuresysGenTLDevice() override;

    // GenTL errors are logged and answered with false.
    bool Open(const SDeviceInfo& info, std::uint32_t what) override;
    void Close() override;
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override;
    bool StartContinuous(FrameCallback callback, void* context) override;
    bool StopContinuous() override;

private:
    bool OpenComm(const SDeviceInfo& info);
    // The GenTL calls of a start; raise.
    void StartStream();
};

} // namespace tyx::cam
