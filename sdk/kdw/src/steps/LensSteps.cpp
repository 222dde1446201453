// Which camera types may change their lens control type, and the refusals before a write of the
// lens control type or the lens cover state.
#include "kdw/internal/LensSteps.h"
#include "kdw/internal/Status.h"

namespace kdw::backend {

namespace {

using kdw::internal::kNotSupported;
constexpr std::uint32_t kSetNotSupported = 162;
constexpr unsigned char kCoverUnknown = 2;

} // namespace

bool LensControlTypeWritableFor(unsigned char cameraType) {
    return cameraType != 7 && (cameraType < 11 || cameraType > 17);
}

std::uint32_t GetLensControlTypeWritable(IKDWSDK& sdk, bool* writable) {
    unsigned char cameraType = 0;
    if (const std::uint32_t result = sdk.GetCameraType(&cameraType))
        return result;
    *writable = LensControlTypeWritableFor(cameraType);
    return 0;
}

std::uint32_t CheckLensControlTypeWritable(IKDWSDK& sdk) {
    bool writable = false;
    if (const std::uint32_t result = sdk.GetLensControlTypeWritable(&writable))
        return result;
    return writable ? 0 : kSetNotSupported;
}

std::uint32_t CheckLensCoverState(unsigned char state) {
    return state == kCoverUnknown ? kNotSupported : 0;
}

} // namespace kdw::backend
