// Which temperature sensors a camera has and whether tri-level sync may be offered. Every read
// goes through its dispatch function, so each resolves the handle anew; the first failing read's
// code is the answer and the output stays untouched.
#include "Version.h"
#include "kdw/kdwCapabilities.h"
#include "kdw/kdwSDK.h"

#include <cstdint>

namespace {

template <class Rule> std::uint32_t ByCameraType(void* handle, bool* out, Rule rule) {
    std::uint8_t cameraType = 0;
    const std::uint32_t result = kdwGetCameraType(handle, &cameraType);
    if (result == 0)
        *out = rule(cameraType);
    return result;
}

bool HasInternal(std::uint8_t cameraType) {
    switch (cameraType) {
    case 7:
    case 11:
    case 12:
    case 15:
    case 16:
    case 17:
        return false;
    default:
        return true;
    }
}

} // namespace

extern "C" {

uint32_t kdwGetHasFrontPanelTemperature(void* handle, bool* has) {
    return ByCameraType(handle, has, [](std::uint8_t type) { return type != 7; });
}

uint32_t kdwGetHasAirGapTemperature(void* handle, bool* has) {
    return ByCameraType(handle, has, [](std::uint8_t type) { return type != 7; });
}

uint32_t kdwGetHasInternalTemperature(void* handle, bool* has) {
    return ByCameraType(handle, has, HasInternal);
}

uint32_t kdwGetHasChassisTemperature(void* handle, bool* has) {
    return ByCameraType(handle, has, [](std::uint8_t type) { return type == 7; });
}

uint32_t kdwGetHasLensTemperature(void* handle, bool* has) {
    std::uint8_t cameraType = 0;
    std::uint32_t result = kdwGetCameraType(handle, &cameraType);
    if (result != 0)
        return result;
    if (cameraType == 7 || cameraType == 20) {
        *has = true;
        return 0;
    }
    std::uint8_t boardType = 0;
    result = kdwGetBoardType(handle, &boardType);
    if (result != 0)
        return result;
    if (boardType == 3 || boardType == 4) {
        // A lens with motorised focus carries the sensor; its read answers for the call.
        bool focus = false;
        result = kdwGetFocusPresent(handle, &focus);
        if (result == 0)
            *has = focus;
        return result;
    }
    *has = false;
    return 0;
}

uint32_t kdwGetTriLevelSyncSourceAvailable(void* handle, bool* available) {
    unsigned char boardType = 0;
    bool version34 = false;
    std::uint32_t result = kdw::ReadBoardTypeAndVersion(handle, boardType, version34);
    if (result != 0)
        return result;
    const bool byBoard = boardType == 3 && version34;
    std::uint8_t cameraType = 0;
    result = kdwGetCameraType(handle, &cameraType);
    if (result != 0)
        return result;
    *available = byBoard || cameraType == 20;
    return 0;
}

} // extern "C"
