// The gain-level functions with logic of their own: whether a camera has more than one gain level,
// and the names some readout types give their levels.
#include "Dispatch.h"
#include "kdw/internal/Status.h"
#include "kdw/kdwRegistry.hpp"
#include "kdw/kdwSDK.h"

#include <algorithm>
#include <iterator>

namespace {

using kdw::internal::kFailed;

using kdw::internal::kNotSupported;
constexpr std::uint32_t kInvalidOperation = 166;

const char* const kTwoLevels[] = {"High", "Low"};
const char* const kThreeLevels[] = {"High", "Med", "Low"};

struct SNamedReadout {
    std::uint8_t readoutType;
    const char* const* names;
    std::size_t count;
};

constexpr SNamedReadout kNamedReadouts[] = {
    {10, kTwoLevels, std::size(kTwoLevels)},     {16, kTwoLevels, std::size(kTwoLevels)},
    {17, kTwoLevels, std::size(kTwoLevels)},     {18, kTwoLevels, std::size(kTwoLevels)},
    {19, kThreeLevels, std::size(kThreeLevels)}, {20, kThreeLevels, std::size(kThreeLevels)},
};

const SNamedReadout* NamedReadout(std::uint8_t readoutType) {
    const auto row =
        std::find_if(std::begin(kNamedReadouts), std::end(kNamedReadouts),
                     [readoutType](const SNamedReadout& r) { return r.readoutType == readoutType; });
    return row == std::end(kNamedReadouts) ? nullptr : row;
}

} // namespace

extern "C" {

uint32_t kdwGetHasFPAGainLevels(void* handle, bool* has) {
    // False first: a caller that ignores the result still reads a defined answer.
    *has = false;
    const tyx::TSharedPtr<IKDWSDK> sdk = sdks().Find(handle);
    if (!sdk)
        return kFailed;
    unsigned char count = 0;
    if (const std::uint32_t result = sdk->GetSupportedGainLevels(&count))
        return result;
    *has = count > 1;
    return 0;
}

uint32_t kdwGetGainLevelsAreNamed(void* handle, bool* named) {
    unsigned char readoutType = 0;
    if (const std::uint32_t result = kdwGetReadout(handle, &readoutType))
        return result;
    *named = NamedReadout(readoutType) != nullptr;
    return 0;
}

uint32_t kdwGetGainLevelName(void* handle, uint8_t level, char* buffer, int size) {
    unsigned char readoutType = 0;
    if (const std::uint32_t result = kdwGetReadout(handle, &readoutType))
        return result;
    const SNamedReadout* row = NamedReadout(readoutType);
    if (row == nullptr)
        return kNotSupported;
    if (level >= row->count)
        return kInvalidOperation;
    return _kdwCopyString(buffer, size, row->names[level]);
}

} // extern "C"
