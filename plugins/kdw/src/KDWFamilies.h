#pragma once
// The Kdw camera families "KDW-A", "KDW-SC", "KDW-RS" and "KDW-X".
//
// The families differ only in their members and template description; all four detect with
// KDWFind (KDWFind.h) and share the detection group "KDW", so the camera registry runs the
// detection once per device (through KDW-A, registered first) and reports the camera under the
// family that the model table names. They keep no state.
#include "tyx/cam/Camera.h"

namespace tyx::cam {

// The base types a Kdw family accepts, in the order they are listed; KDW-RS lists all but
// "CoaXPress".
inline constexpr const char* kKDWBaseTypes[] = {"PureGEV",   "VURKRNDIS", "Serial",      "CameraLink",
                                                "CoaXPress", "KDWEmu",    "GigE-Vision", "QvdGenTL"};

class CKDWFamily : public ICamera {
public:
    bool Find(SCameraInfo& info, SDeviceInfo& device) override;

protected:
    // Sets the members and the template description; defaultRow is the model-table row (from 1)
    // whose model text and series text the template carries as Model and BaseModel.
    CKDWFamily(const char* name, const char* displayName, const char* description, const char* icon,
               const char* filter, bool coaxpress, int defaultRow);
};

class CKDWACamera : public CKDWFamily {
public:
    CKDWACamera();
    ~CKDWACamera() override;
};

class CKDWSCCamera : public CKDWFamily {
public:
    CKDWSCCamera();
    ~CKDWSCCamera() override;
};

class CKDWRSCamera : public CKDWFamily {
public:
    CKDWRSCamera();
    ~CKDWRSCamera() override;
};

class CKDWXCamera : public CKDWFamily {
public:
    CKDWXCamera();
    ~CKDWXCamera() override;
};

} // namespace tyx::cam
