#pragma once
// tyx::cam::QuelmCamera, the camera type "Quelm": the scientific Quelm cameras, recognised over
// their GenICam feature map when the opened device offers one (the emulated camera does) and
// otherwise over their resource tree (the RTSP and USB transports' devices). It keeps no state, so
// Find runs for several devices at once.
#include "tyx/cam/Camera.h"

namespace tyx::cam {

class QuelmCamera : public ICamera {
public:
    QuelmCamera();
    // Opens a device of the reporting interface for control only (dropped on every exit) and
    // reads the camera's identity from it. Never throws; dev is not changed.
    bool Find(SCameraInfo& info, SDeviceInfo& dev) override;
};

// The device open flags of the test: the control side, with the transport's bits 4 and 5.
inline constexpr std::uint32_t kQuelmDetectionOpenFlags = 0x31;

} // namespace tyx::cam
