#pragma once
// tyx::cam::CQvdGenTLDevice ("QvdGenTL"): one camera behind the plug-in's one producer, as control
// and video device. A GigE Vision camera is found by its MAC address on the producer's GigE Vision
// interfaces (and moved into its adapter's subnet first when it lies outside), any other camera by
// its GenTL interface and device IDs. The feature map comes from the camera's XML (read through
// this object as the map's port, or from the cache when "TYXCAM_QVDGENTL_USE_CACHE" is on); a
// video open settles the stream packet size; frames arrive from 16 producer buffers on a grab
// thread of the device's own.
#include "GenTLCameraDevice.h"

#include <cstdint>
#include <string>

namespace tyx::cam {

class CQvdGenTLDevice : public CGenTLCameraDevice {
public:
    // How long a forced camera is given before the device list is read again.
    static constexpr int kForceWaitMs = 1000;
    // The largest packet size written after discovery.
    static constexpr std::int64_t kMaxPacketSize = 9000;

    CQvdGenTLDevice();
    ~CQvdGenTLDevice() override;

    bool Open(const SDeviceInfo& info, std::uint32_t openFlags) override;
    void Close() override;
    resSResTree* GetResTree() override;
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override;
    bool StartContinuous(FrameCallback cb, void* context) override;
    bool StopContinuous() override;

    // The camera's address as dotted text, read at open from a GigE Vision camera.
    const std::string& ip() const { return mIP; }

private:
    // Steps of Open; each raises what the producer and the feature maps raise.
    bool OpenDevice(const SDeviceInfo& info);
    bool OpenGevDevice(const std::string& mac);
    bool OpenByID(const std::string& deviceID);
    // After the device is open and its feature map loaded: the camera's address; false after
    // logging and closing.
    bool ReadCameraAddress();
    bool SettlePacketSize();
    // Announces and queues the buffers, registers the event and starts the stream; raises.
    void OpenStream();

    std::string mIP;
};

// The core library's reading of a yes/no variable: unset gives fallback; "true", "yes", "on" and
// "false", "no", "off" in any case; other text is a decimal integer, non-zero meaning true (text
// that is no number counts as 0).
bool GetEnvBool(const char* name, bool fallback);

} // namespace tyx::cam
