// The scan: for each camera of the vendor, a tunnel control and a resource-tree handle live only
// for the time of that camera's identification; nothing stays open after the scan.
#include "CaptureDevices.h"

#include "StreamFormats.h"
#include "Tunnel.h"

#include "linklayer/LinkLayer.h"
#include "restree/ResTree.h"
#include "tyx/Log.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace tyx::cam::priv {

namespace {

// Serialises scans: a discovery and a device open that scan at the same time take turns.
std::mutex& ScanLock() {
    static std::mutex lock;
    return lock;
}

// The cameras open in this process, by bus number and device address (a few at most).
struct SOpenCameras {
    std::mutex lock;
    std::vector<std::uint16_t> open;
};

SOpenCameras& OpenCameras() {
    static SOpenCameras cameras;
    return cameras;
}

std::uint16_t PlaceOf(uvc_device_t* device) {
    return static_cast<std::uint16_t>(uvcCalls().uvc_get_bus_number(device) << 8 |
                                      uvcCalls().uvc_get_device_address(device));
}

void Forget(SOpenCameras& cameras, std::uint16_t place) {
    auto it = std::find(cameras.open.begin(), cameras.open.end(), place);
    if (it != cameras.open.end())
        cameras.open.erase(it);
}

// Reads the serial number over the camera's tunnel; false with a log line when it cannot.
bool ReadSerial(uvc_device_handle_t* handle, tyx::CString& serial) {
    SControlRecord record;
    record.handle = handle;
    if (!FindExtensionNode(handle, record.unit)) {
        tyx::logger().WriteLine("VURKUSB::FindCaptureDevices(): Can't find extension node.");
        return false;
    }
    int control = -1;
    if (commCreateControl(0, &control) != 0) {
        tyx::logger().WriteLine("VURKUSB::FindCaptureDevices(): commCreateControl() failed.");
        return false;
    }
    commSetDeviceID(control, control);
    commSetControlParam(control, &record);
    commWriteControlFunction(control, &uvcWriteControl);
    commReadControlFunction(control, &uvcReadControl);
    commFlushControlFunction(control, &uvcFlushControl);
    bool found = false;
    resSResTree* tree = nullptr;
    if (resOpenUVC(&tree, control) != 0) {
        tyx::logger().WriteLine("VURKUSB::FindCaptureDevices(): Can't open resource tree.");
    } else {
        char* text = nullptr;
        if (resGetString(tree, ".version.product.serial", &text) != 0) {
            tyx::logger().WriteLine("VURKUSB::FindCaptureDevices(): Can't get device serial number.");
        } else {
            serial = text;
            found = true;
            resFreeString(&text);
        }
        resClose(tree);
    }
    // The channel ends before the record on this stack frame does.
    commCloseControl(control);
    return found;
}

} // namespace

std::uint16_t CameraVendorId() {
    const char* text = std::getenv("TYXCAM_VURKUSB_VENDOR_ID");
    if (!text || !*text)
        return kDefaultCameraVendorId;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 0);
    if (!end || *end || value == 0 || value > 0xFFFF)
        return kDefaultCameraVendorId;
    return static_cast<std::uint16_t>(value);
}

uvc_error_t OpenCamera(uvc_device_t* device, uvc_device_handle_t** handle) {
    SOpenCameras& cameras = OpenCameras();
    const auto place = PlaceOf(device);
    {
        std::lock_guard<std::mutex> guard(cameras.lock);
        if (std::find(cameras.open.begin(), cameras.open.end(), place) != cameras.open.end())
            return UVC_ERROR_BUSY;
        cameras.open.push_back(place);
    }
    const SUvcCalls& uvc = uvcCalls();
    uvc_error_t rc = uvc.uvc_open(device, handle);
    if (rc == UVC_SUCCESS) {
        // The kernel's video driver holds the control interface: it is detached while the camera
        // is open here (and attached again at the release), so that the tunnel's control
        // requests reach the camera.
        std::uint8_t control = 0;
        libusb_device_handle* usb = uvc.uvc_get_libusb_handle(*handle);
        if (usb && VideoInterface(*handle, kVideoControl, control)) {
            uvc.libusb_set_auto_detach_kernel_driver(usb, 1);
            const int claimed = uvc.libusb_claim_interface(usb, control);
            if (claimed == LIBUSB_ERROR_BUSY || claimed == LIBUSB_ERROR_ACCESS) {
                uvc.uvc_close(*handle);
                *handle = nullptr;
                rc = UVC_ERROR_BUSY;
            }
        }
    }
    if (rc < 0) {
        std::lock_guard<std::mutex> guard(cameras.lock);
        Forget(cameras, place);
    }
    return rc;
}

void CloseCamera(uvc_device_t* device, uvc_device_handle_t* handle) {
    const SUvcCalls& uvc = uvcCalls();
    std::uint8_t control = 0;
    libusb_device_handle* usb = uvc.uvc_get_libusb_handle(handle);
    if (usb && VideoInterface(handle, kVideoControl, control))
        uvc.libusb_release_interface(usb, control);
    uvc.uvc_close(handle);
    SOpenCameras& cameras = OpenCameras();
    std::lock_guard<std::mutex> guard(cameras.lock);
    Forget(cameras, PlaceOf(device));
}

bool FindCaptureDevices(uvc_device_t** list, tyx::TArray<SCaptureDevice>& devices) {
    std::lock_guard<std::mutex> scan(ScanLock());
    devices.clear();
    for (uvc_device_t** entry = list; entry && *entry; ++entry) {
        uvc_device_handle_t* handle = nullptr;
        const uvc_error_t rc = OpenCamera(*entry, &handle);
        if (rc < 0) {
            tyx::logger().WriteLine(
                "VURKUSB::FindCaptureDevices(): Can't open device -  requires exclusive access (%d)", rc);
            continue;
        }
        SCaptureDevice found;
        found.device = *entry;
        // A camera that cannot be appended is left out, like one that does not answer.
        if (ReadSerial(handle, found.serial))
            devices.Add(found);
        CloseCamera(*entry, handle);
    }
    return true;
}

bool FindCaptureDevices(tyx::TArray<SCaptureDevice>& devices) {
    devices.clear();
    const SUvcCalls& uvc = uvcCalls();
    uvc_context_t* context = nullptr;
    uvc_error_t rc = uvc.uvc_init(&context, nullptr);
    if (rc < 0) {
        tyx::logger().WriteLine("VURKUSB::FindCaptureDevices(): Can't initialize UVC Service context (%d).",
                                rc);
        return false;
    }
    uvc_device_t** list = nullptr;
    rc = uvc.uvc_find_devices(context, &list, CameraVendorId(), 0, nullptr);
    bool ran = false;
    if (rc < 0) {
        tyx::logger().WriteLine("VURKUSB::FindCaptureDevices(): No devices found (%d).", rc);
    } else {
        FindCaptureDevices(list, devices);
        uvc.uvc_free_device_list(list, 1);
        ran = true;
    }
    uvc.uvc_exit(context);
    return ran;
}

} // namespace tyx::cam::priv
