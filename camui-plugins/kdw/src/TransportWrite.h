#pragma once
// Writing a camera setting that changes the layout of the frames on one transport (a header mode,
// the CameraLink mode, the CoaXPress link count). When the connected device streams over that
// transport, the stream is paused around the write and, once the camera took the value, the
// controller's FrameSizeChanged is raised while the stream stands paused, so that its subscribers
// resize before the next frame arrives. On any other transport, or without a device, the setting is
// written alone. A transport query that fails ends the change before anything is written.
#include "tyx/SharedPtr.h"
#include "tyx/cam/kdw/IKDWController.h"

#include <cstdint>
#include <functional>

// The transports as kdwGetDeviceTLType reports them.
enum ETransportLayerType : std::uint8_t {
    kTransportGigEVision = 0,
    kTransportCameraLink = 1,
    kTransportCoaXPress = 3,
};

// Calls write(handle) as above; accepted() runs on the caller's thread when write answers 0, before
// FrameSizeChanged. The stream is resumed whatever write answered, also when a subscriber throws.
// Answers false when nothing was written: no controller, or a transport query failed.
bool WriteOnTransport(const tyx::TSharedPtr<tyx::cam::IKDWController>& controller, std::uint8_t transport,
                      const std::function<std::uint32_t(void*)>& write,
                      const std::function<void()>& accepted);
