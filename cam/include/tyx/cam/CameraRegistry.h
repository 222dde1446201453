#pragma once
// The camera registry: one instance of every registered camera type for the life of the process,
// and camera discovery, which turns devices into cameras. For every device the types are asked in
// registry order whether the device is one of their cameras; the first claim decides.
//
// Parameters of the searches, in this order where present:
//   found        called once per camera recognised, with a copy of its description; called from
//                several threads at the same time, without a lock
//   cameraInfos  emptied, then receives every description found (array forms, under a lock)
//   devices      the caller's device descriptions to recognise (one thread per device)
//   cameraNames  the camera-name filter: only types whose name is listed are asked; names that no
//                type bears are dropped, and an empty filter asks nobody
//   cancel       signalled by another thread to end the search early; tested before each type of
//                each device and handed to every interface
//   kinds        the discovery kinds of the interface registry (tyx/cam/InterfaceRegistry.h)
// The forms without a filter use every type name; those without cancel a new event that nothing
// signals. Every search answers whether a camera was reported and returns only when all its
// threads have ended.
//
// Recognition of one device: types whose cameras are cooled are passed over while the cooled
// switch is off; types outside the filter are passed over; of the types that share a non-empty
// family name only the first met in registry order (after the two tests above) is asked; a type
// is asked only when the device's interface exists and has a base type the type lists. When a
// family type claims a device, the camera is reported only when the name it wrote into the
// description is in the filter; either way no further type is asked about that device.
#include "tyx/Array.h"
#include "tyx/Delegate.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/Sync.h"
#include "tyx/cam/Camera.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/DeviceInfo.h"
#include "tyx/cam/Export.h"

namespace tyx::cam {

class TYXCAM_EXPORT CCameras {
public:
    using FoundCamera = tyx::delegate<void(SCameraInfo)>;
    using CameraInfos = tyx::TArray<SCameraInfo>;
    using DeviceInfos = tyx::TArray<SDeviceInfo>;
    using Names = tyx::TArray<tyx::CString>;

    virtual ~CCameras();

    TSharedPtr<ICamera> operator[](int index) { return getByIndex(index); }
    TSharedPtr<ICamera> operator[](const tyx::CString& name) { return getByName(name); }
    virtual TSharedPtr<ICamera> getByIndex(int index) = 0;
    // The first type of that name (exactly, case counts), else empty.
    virtual TSharedPtr<ICamera> getByName(const tyx::CString& name) = 0;
    virtual int count() = 0;
    // Not used by the searches: controllers read it when they connect and refuse automation
    // cameras while it is off.
    virtual bool enableAutomationCameras() = 0;
    virtual void setEnableAutomationCameras(bool on) = 0;
    virtual bool enableCooledCameras() = 0;
    virtual void setEnableCooledCameras(bool on) = 0;
    // Every type name in registry order, cooled types included whatever the switch.
    virtual void GetNames(Names& names) = 0;
    // Index of the first type of that name, or -1.
    virtual int GetIndexFromName(const tyx::CString& name) = 0;

    virtual bool Find(CameraInfos& cameraInfos, DeviceInfos& devices, tyx::CEvent& cancel);
    virtual bool Find(CameraInfos& cameraInfos, DeviceInfos& devices);
    virtual bool Find(FoundCamera found, DeviceInfos& devices, tyx::CEvent& cancel);
    virtual bool Find(FoundCamera found, DeviceInfos& devices);
    virtual bool Find(CameraInfos& cameraInfos, tyx::CEvent& cancel, unsigned kinds);
    virtual bool Find(CameraInfos& cameraInfos, unsigned kinds);
    virtual bool Find(FoundCamera found, tyx::CEvent& cancel, unsigned kinds);
    virtual bool Find(FoundCamera found, unsigned kinds);
    virtual bool Find(CameraInfos& cameraInfos, DeviceInfos& devices, Names cameraNames, tyx::CEvent& cancel);
    virtual bool Find(CameraInfos& cameraInfos, DeviceInfos& devices, Names cameraNames);
    // Recognition of given devices. The types see the elements of devices themselves.
    virtual bool Find(FoundCamera found, DeviceInfos& devices, Names cameraNames, tyx::CEvent& cancel) = 0;
    virtual bool Find(FoundCamera found, DeviceInfos& devices, Names cameraNames);
    virtual bool Find(CameraInfos& cameraInfos, Names cameraNames, tyx::CEvent& cancel, unsigned kinds);
    virtual bool Find(CameraInfos& cameraInfos, Names cameraNames, unsigned kinds);
    // Discovery: the interfaces whose base type a type of the filter lists are searched (one
    // thread each), and every device they report is recognised on the reporting thread.
    virtual bool Find(FoundCamera found, Names cameraNames, tyx::CEvent& cancel, unsigned kinds) = 0;
    virtual bool Find(FoundCamera found, Names cameraNames, unsigned kinds);
};

// The process-wide registry, built on the first call (which waits for the plug-in loader).
TYXCAM_EXPORT CCameras* cameras();

} // namespace tyx::cam
