#pragma once
// tyx::cam::COsmiraCamera, the camera type "Osmira": recognises an Osmira camera among the
// devices of the GigE Vision, serial, CameraLink and emulator transports by the identity its
// resource tree gives, and writes the camera's description.
//
// Find opens a device of its own on the device's transport (control channel only) and reads
// ".tools.CameraName", ".tools.SerialNumber" and ".irdetector.config.CamlinkMode" from its tree.
// It keeps no state and logs nothing: every failure is a plain false.
#include "tyx/cam/Camera.h"

namespace tyx::cam {

class COsmiraCamera : public ICamera {
public:
    COsmiraCamera();

    bool Find(SCameraInfo& info, SDeviceInfo& device) override;
    using ICamera::Find;

    // Writes the identity of a found camera: Identity "<name> <serial>", Model and DisplayName
    // name, Serial serial, the Osmira controller and base model, the generic frame filter and,
    // when the camera type "Osmira" is registered, its icon. Always true.
    static bool CameraFromNameAndSerial(SCameraInfo& info, tyx::CString name, tyx::CString serial);
};

} // namespace tyx::cam
