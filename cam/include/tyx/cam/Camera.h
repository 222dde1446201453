#pragma once
// tyx::cam::ICamera, a camera type: the part of a camera plug-in that recognises the plug-in's
// cameras among the devices the interfaces report and writes for each one the camera description
// by which it is later connected.
//
// A plug-in derives one class per camera family or series, sets the data members in its
// constructor and implements Find(info, device). The camera registry holds one instance of every
// registered type for the life of the process and calls Find from several threads at once, for
// different devices: Find must tolerate concurrent calls, and the data members must not change
// after construction (they are read from those threads without a lock).
#include "tyx/Array.h"
#include "tyx/Delegate.h"
#include "tyx/String.h"
#include "tyx/Sync.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/DeviceInfo.h"
#include "tyx/cam/Export.h"

#include <cstdint>

namespace tyx::cam {

class TYXCAM_EXPORT ICamera {
public:
    virtual ~ICamera();

    // Whether device (as an interface reported it) is one of this type's cameras. The caller has
    // checked that the device's interface exists and has a base type this type lists.
    // A claiming Find assigns defaultInfo to info first, then writes what it learned (at least the
    // command and video device descriptions, normally both copies of device, and identity, serial
    // and model where the device tells them) and answers true. A type of a family may write the
    // name of whichever member of the family the camera really is into the name fields.
    // A declining Find answers false; info is handed to the next type asked about the device as it
    // is, so it need not be in its default state when Find starts. Find may change device (the
    // change lands in the caller's list when the caller gave one) and may open the device.
    virtual bool Find(SCameraInfo& info, SDeviceInfo& device) = 0;

    // True when baseType is one of supportedBaseDeviceTypes (exactly, case counts).
    bool IsSupportedBaseDeviceType(const tyx::CString& baseType) const;

    // Searches with this type alone, on the calling thread. The device-list forms examine the
    // devices in order (a device whose interface is unknown or of a base type this type does not
    // list is skipped) and call found with a copy of each description claimed. The forms without
    // devices first find the devices of every interface whose base type this type lists (kinds 3:
    // interfaces with command or video devices), then recognise them. A cancel ends the search at
    // once and the answer is false, even when cameras were reported before; otherwise the answer
    // tells whether a camera was found. The array forms empty cameraInfos first.
    bool Find(tyx::delegate<void(SCameraInfo)> found, tyx::TArray<SDeviceInfo>& devices, tyx::CEvent& cancel);
    bool Find(tyx::TArray<SCameraInfo>& cameraInfos, tyx::TArray<SDeviceInfo>& devices, tyx::CEvent& cancel);
    bool Find(tyx::delegate<void(SCameraInfo)> found, tyx::CEvent& cancel);
    bool Find(tyx::TArray<SCameraInfo>& cameraInfos, tyx::CEvent& cancel);

    // Icon name of the type; plug-ins copy it into defaultInfo.
    tyx::CString icon;
    // The registry name: the key of lookups by name and the word camera-name filters list.
    tyx::CString name;
    tyx::CString displayName;
    // One line about the camera family.
    tyx::CString description;
    // Registry name of the controller type that drives the type's cameras.
    tyx::CString controllerName;
    // Name of the frame filter (the unpacker of raw frames) of the data-reduction library.
    tyx::CString filterName;
    tyx::CString infoReaderName;
    // Types with the same non-empty family name share one recognition turn per device.
    tyx::CString familyName;
    // Ordering weight offered to user interfaces; the registries keep registration order.
    std::int32_t sortOrder = 100;
    // The base device types (IInterface::baseType) whose devices the type may claim.
    tyx::TArray<tyx::CString> supportedBaseDeviceTypes;
    // The template of the type's camera descriptions; a claiming Find starts from a copy.
    SCameraInfo defaultInfo;
    std::uint32_t commOnlyDeviceFlags = 0;
    // While the camera registry's cooled-camera switch is off, discovery never asks this type.
    bool isCooled = false;
};

} // namespace tyx::cam
