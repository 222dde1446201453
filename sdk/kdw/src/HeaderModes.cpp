// The header-mode functions with logic of their own: each transport's getter asks whether the
// camera offers that transport's header mode before it reads it, and kdwGetHeaderMode and
// kdwSetHeaderMode pick the transport from the camera's transport-layer type.
#include "Dispatch.h"
#include "kdw/internal/Status.h"
#include "kdw/kdwSDK.h"

namespace {

using kdw::internal::kFailed;

using kdw::internal::kNotSupported;

// The transport-layer codes that have a header mode.
constexpr unsigned char kGigE = 0;
constexpr unsigned char kCameraLink = 1;
constexpr unsigned char kCoaXPress = 3;

// One look-up holds the back-end for both calls, so a kdwDestroy between them does not stop the
// second. A transport without a header mode carries the header line and the image (mode 0).
template <std::uint32_t (IKDWSDK::*Available)(bool*), std::uint32_t (IKDWSDK::*Mode)(unsigned char*)>
std::uint32_t TransportHeaderMode(void* handle, unsigned char* mode) {
    const tyx::TSharedPtr<IKDWSDK> sdk = sdks().Find(handle);
    if (!sdk)
        return kFailed;
    bool available = false;
    if (const std::uint32_t result = (sdk.get()->*Available)(&available))
        return result;
    if (!available) {
        *mode = 0;
        return 0;
    }
    return (sdk.get()->*Mode)(mode);
}

// The transport-layer type through the exported functions; *known is false when the camera does
// not report one.
std::uint32_t TransportLayer(void* handle, bool* known, unsigned char* type) {
    *known = false;
    if (const std::uint32_t result = kdwGetDeviceTLTypeAvailable(handle, known))
        return result;
    if (!*known)
        return 0;
    return kdwGetDeviceTLType(handle, type);
}

} // namespace

extern "C" {

uint32_t kdwGetCameraLinkHeaderMode(void* handle, unsigned char* headerMode) {
    return TransportHeaderMode<&IKDWSDK::GetCameraLinkHeaderModeAvailable, &IKDWSDK::GetCameraLinkHeaderMode>(
        handle, headerMode);
}

uint32_t kdwGetCoaXPressHeaderMode(void* handle, unsigned char* headerMode) {
    return TransportHeaderMode<&IKDWSDK::GetCoaXPressHeaderModeAvailable, &IKDWSDK::GetCoaXPressHeaderMode>(
        handle, headerMode);
}

uint32_t kdwGetGigEHeaderMode(void* handle, unsigned char* headerMode) {
    return TransportHeaderMode<&IKDWSDK::GetGigEHeaderModeAvailable, &IKDWSDK::GetGigEHeaderMode>(handle,
                                                                                                  headerMode);
}

uint32_t kdwGetHeaderMode(void* handle, uint8_t* mode) {
    bool known = false;
    unsigned char type = 0;
    if (const std::uint32_t result = TransportLayer(handle, &known, &type))
        return result;
    if (known) {
        switch (type) {
        case kCoaXPress:
            return kdwGetCoaXPressHeaderMode(handle, mode);
        case kCameraLink:
            return kdwGetCameraLinkHeaderMode(handle, mode);
        case kGigE:
            return kdwGetGigEHeaderMode(handle, mode);
        default:
            break;
        }
    }
    *mode = 0;
    return 0;
}

uint32_t kdwSetHeaderMode(void* handle, uint8_t mode) {
    bool known = false;
    unsigned char type = 0;
    if (const std::uint32_t result = TransportLayer(handle, &known, &type))
        return result;
    if (!known)
        return kNotSupported;
    switch (type) {
    case kCoaXPress:
        return kdwSetCoaXPressHeaderMode(handle, mode);
    case kCameraLink:
        return kdwSetCameraLinkHeaderMode(handle, mode);
    case kGigE:
        return kdwSetGigEHeaderMode(handle, mode);
    default:
        return kNotSupported;
    }
}

} // extern "C"
