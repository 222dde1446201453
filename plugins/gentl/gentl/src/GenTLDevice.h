#pragma once
// tyx::cam::CGenTLDevice: one camera behind a GenTL producer. It opens the device by the GenTL
// identities that the discovery reported, builds the camera's feature map from the XML its remote
// port announces (kept in a disk cache below the GenICam cache root, folder "cameras"), serves as
// the map's port, and streams into 16 producer buffers on a grab thread of its own.
#include "GenTLCameraDevice.h"
#include "ProducerCache.h"

#include <cstdint>

namespace tyx::cam {

class CGenTLDevice : public CGenTLCameraDevice {
public:
    // How long StartContinuous waits for "AcquisitionStart" to report done before it goes on.
    static constexpr int kAcquisitionStartWaitMs = 10000;

    CGenTLDevice();
    ~CGenTLDevice() override;

    bool Open(const SDeviceInfo& info, std::uint32_t openFlags) override;
    void Close() override;
    resSResTree* GetResTree() override;
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override;
    bool StartContinuous(FrameCallback cb, void* context) override;
    bool StopContinuous() override;

    static int staticGrabThreadProc(void* device);

private:
    void GrabThreadProc();
    // Steps of Open and StartContinuous.
    bool OpenDevice(const SDeviceInfo& info);
    bool LoadFeatureMap();
    // Sizes, announces and queues the buffers, registers the event and starts the stream; raises.
    void OpenStream();
};

} // namespace tyx::cam
