#pragma once
// The Kdw camera families "KDW-A", "KDW-SC", "KDW-RS" and "KDW-X" and the emulator interface
// "KDWEmu", in their least form: the families recognise no device and the interface reports none
// and makes no device, until their detection and the emulated camera are built.
#include "tyx/cam/Camera.h"
#include "tyx/cam/Interface.h"

namespace tyx::cam {

class CKDWFamily : public ICamera {
public:
    bool Find(SCameraInfo&, SDeviceInfo&) override { return false; }
};

class CKDWACamera : public CKDWFamily {};
class CKDWSCCamera : public CKDWFamily {};
class CKDWRSCamera : public CKDWFamily {};
class CKDWXCamera : public CKDWFamily {};

class CKDWEmulatorInterface : public IInterface {
public:
    using IInterface::FindDevices;
    tyx::TSharedPtr<IDevice> CreateDevice() override { return {}; }
    bool FindDevices(tyx::delegate<void(SDeviceInfo)>, tyx::CEvent&) override { return true; }
};

} // namespace tyx::cam
