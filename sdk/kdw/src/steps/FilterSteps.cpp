// The filter-wheel defaults and the slot check both back-ends share.
#include "kdw/internal/FilterSteps.h"

namespace kdw::backend {

namespace {

constexpr std::uint32_t kPathNotFound = 160;
constexpr unsigned char kLastSlot = 3;

} // namespace

std::uint32_t DefaultNumFilters(unsigned char* count) {
    *count = kDefaultNumFilters;
    return 0;
}

std::uint32_t DefaultFilterReplaceable(IKDWSDK& sdk, bool* replaceable) {
    return sdk.GetFilterWheelPresent(replaceable);
}

std::uint32_t CheckFilterSlot(unsigned char slot) {
    return slot > kLastSlot ? kPathNotFound : 0;
}

} // namespace kdw::backend
