#pragma once
// The libuvc and libusb calls the plug-in makes, as one table of function pointers. The plug-in
// calls libuvc only through uvcCalls(), which forwards to the library itself; a test puts a table
// of its own in place (SetUvcCalls) to play scripted cameras. The table also holds the plug-in's
// waits, so that the tunnel's reply polling can run at once under a test.
#include <libusb-1.0/libusb.h>
#include <libuvc/libuvc.h>

#include <cstdint>

namespace tyx::cam::priv {

// ROW(result, name, parameters): one function of libuvc or libusb, called by its own name.
// clang-format off
#define TYX_USB_UVC_CALLS(ROW)                                                                                          \
    ROW(uvc_error_t, uvc_init, (uvc_context_t** context, libusb_context* usb))                                       \
    ROW(void, uvc_exit, (uvc_context_t* context))                                                                      \
    ROW(uvc_error_t, uvc_find_devices, (uvc_context_t* context, uvc_device_t*** list, int vid, int pid, const char* sn)) \
    ROW(void, uvc_free_device_list, (uvc_device_t** list, std::uint8_t unref))                                       \
    ROW(void, uvc_ref_device, (uvc_device_t* device))                                                                  \
    ROW(void, uvc_unref_device, (uvc_device_t* device))                                                                \
    ROW(std::uint8_t, uvc_get_bus_number, (uvc_device_t* device))                                                      \
    ROW(std::uint8_t, uvc_get_device_address, (uvc_device_t* device))                                                  \
    ROW(uvc_error_t, uvc_open, (uvc_device_t* device, uvc_device_handle_t** handle))                                  \
    ROW(void, uvc_close, (uvc_device_handle_t* handle))                                                                \
    ROW(const uvc_extension_unit_t*, uvc_get_extension_units, (uvc_device_handle_t* handle))                         \
    ROW(int, uvc_get_ctrl_len, (uvc_device_handle_t* handle, std::uint8_t unit, std::uint8_t ctrl))                 \
    ROW(int, uvc_get_ctrl, (uvc_device_handle_t* handle, std::uint8_t unit, std::uint8_t ctrl, void* data, int len, \
                            enum uvc_req_code code))                                                                    \
    ROW(int, uvc_set_ctrl, (uvc_device_handle_t* handle, std::uint8_t unit, std::uint8_t ctrl, void* data, int len)) \
    ROW(const uvc_format_desc_t*, uvc_get_format_descs, (uvc_device_handle_t* handle))                               \
    ROW(libusb_device_handle*, uvc_get_libusb_handle, (uvc_device_handle_t* handle))                                  \
    ROW(libusb_device*, libusb_get_device, (libusb_device_handle* handle))                                             \
    ROW(int, libusb_get_active_config_descriptor, (libusb_device* device, libusb_config_descriptor** config))        \
    ROW(void, libusb_free_config_descriptor, (libusb_config_descriptor* config))                                      \
    ROW(int, libusb_set_auto_detach_kernel_driver, (libusb_device_handle* handle, int enable))                      \
    ROW(int, libusb_claim_interface, (libusb_device_handle* handle, int number))                                    \
    ROW(int, libusb_release_interface, (libusb_device_handle* handle, int number))                                  \
    ROW(uvc_error_t, uvc_probe_stream_ctrl, (uvc_device_handle_t* handle, uvc_stream_ctrl_t* ctrl))                  \
    ROW(uvc_error_t, uvc_start_streaming, (uvc_device_handle_t* handle, uvc_stream_ctrl_t* ctrl,                     \
                                           uvc_frame_callback_t* callback, void* user, std::uint8_t flags))            \
    ROW(void, uvc_stop_streaming, (uvc_device_handle_t* handle))
// clang-format on

struct SUvcCalls {
#define TYX_USB_UVC_CALL_MEMBER(result, name, parameters) result(*name) parameters = nullptr;
    TYX_USB_UVC_CALLS(TYX_USB_UVC_CALL_MEMBER)
#undef TYX_USB_UVC_CALL_MEMBER
    // The plug-in's waits (the tunnel's reply polling).
    void (*sleep_ms)(unsigned milliseconds) = nullptr;
};

// The table in use: the library's own unless a test installed another.
const SUvcCalls& uvcCalls();
// The table that forwards to libuvc, libusb and the system's sleep.
const SUvcCalls& LibraryUvcCalls();
// Puts calls in place (null: the library's table again). The table must outlive its use; tests
// install it before the plug-in's code runs and take it away after.
void SetUvcCalls(const SUvcCalls* calls);

} // namespace tyx::cam::priv
