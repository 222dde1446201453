#pragma once
// Discovery of the maker's USB Video Class cameras: every camera of the vendor is opened in turn,
// its resource tree reached through the extension-unit tunnel and its serial number read.
#include "UvcCalls.h"

#include "tyx/Array.h"
#include "tyx/String.h"

#include <cstdint>

namespace tyx::cam::priv {

// The USB vendor identifier the maker's cameras report. A placeholder of this build: the
// environment variable "TYXCAM_VURKUSB_VENDOR_ID" (decimal, or hexadecimal after "0x") replaces it.
constexpr std::uint16_t kDefaultCameraVendorId = 0xffff;
std::uint16_t CameraVendorId();

// One found camera. The device belongs to the libuvc list it was found in and stays valid while
// that list is held; a caller that keeps it takes a reference of its own (uvc_ref_device).
struct SCaptureDevice {
    uvc_device_t* device = nullptr;
    tyx::CString serial;
};

// Scans the bus: true when the scan ran; false when libuvc cannot start or finds no camera of
// the vendor (devices is then empty).
bool FindCaptureDevices(tyx::TArray<SCaptureDevice>& devices);
// Identifies the cameras of a null-terminated libuvc list, in list order; always true. Scans run
// one at a time in the process.
bool FindCaptureDevices(uvc_device_t** list, tyx::TArray<SCaptureDevice>& devices);

// Cameras held open by this process are busy: opening one again (a scan, a second device) fails
// with UVC_ERROR_BUSY, as a camera held by another process does.
uvc_error_t OpenCamera(uvc_device_t* device, uvc_device_handle_t** handle);
void CloseCamera(uvc_device_t* device, uvc_device_handle_t* handle);

} // namespace tyx::cam::priv
