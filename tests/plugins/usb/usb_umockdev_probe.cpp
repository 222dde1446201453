// Runs the plug-in's discovery steps over the real libuvc and libusb, for the umockdev test bed:
// enumerates the vendor's cameras, opens the first, finds the tunnel's unit and lists the formats,
// then runs the whole scan. Prints one line per step on standard output; the scan's log lines go
// to standard error.
#include "CaptureDevices.h"
#include "StreamFormats.h"
#include "Tunnel.h"

#include <cstdio>

using namespace tyx::cam;

int main() {
    const priv::SUvcCalls& uvc = priv::uvcCalls();
    uvc_context_t* context = nullptr;
    if (uvc.uvc_init(&context, nullptr) != UVC_SUCCESS) {
        std::printf("init failed\n");
        return 1;
    }
    uvc_device_t** list = nullptr;
    const uvc_error_t found = uvc.uvc_find_devices(context, &list, priv::CameraVendorId(), 0, nullptr);
    int count = 0;
    for (uvc_device_t** d = found == UVC_SUCCESS ? list : nullptr; d && *d; ++d)
        ++count;
    std::printf("devices %d\n", count);
    if (count > 0) {
        uvc_device_handle_t* handle = nullptr;
        const uvc_error_t opened = priv::OpenCamera(list[0], &handle);
        std::printf("open %d\n", opened);
        if (opened == UVC_SUCCESS) {
            std::uint32_t unit = 0;
            if (priv::FindExtensionNode(handle, unit))
                std::printf("unit %u\n", unit);
            tyx::TArray<IDevice::SFormat> formats;
            priv::ListFormats(uvc.uvc_get_format_descs(handle), formats);
            for (std::size_t i = 0; i < formats.size(); ++i)
                std::printf("format %u %u %s\n", formats[i].width, formats[i].height,
                            tyx::CGUID::ToString(formats[i].pixelType).c_str());
            priv::CloseCamera(list[0], handle);
        }
        uvc.uvc_free_device_list(list, 1);
    }
    uvc.uvc_exit(context);
    tyx::TArray<priv::SCaptureDevice> cameras;
    const bool ran = priv::FindCaptureDevices(cameras);
    std::printf("scan %d %zu\n", ran ? 1 : 0, cameras.size());
    std::fflush(stdout);
    return 0;
}
