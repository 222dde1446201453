#pragma once
// kdw::backend: the filter-wheel answers both back-ends give where the camera does not state them,
// and the slot check of the filter configuration.
#include "kdw/IKDWSDK.h"

#include <cstdint>

namespace kdw::backend {

inline constexpr unsigned char kDefaultNumFilters = 4;

// GetNumFilters of a camera that does not state it: 4, answer 0.
std::uint32_t DefaultNumFilters(unsigned char* count);
// GetFilterReplaceable of a camera that does not state it: a wheel is replaceable exactly when it
// is present, so the back-end's own GetFilterWheelPresent answers, its code included.
std::uint32_t DefaultFilterReplaceable(IKDWSDK& sdk, bool* replaceable);
// The first step of GetFilterIDInSlot and SetFilterIDInSlot: a slot above 3 gives 160 (path not
// found) before the camera is touched; 0 lets the back-end go on.
std::uint32_t CheckFilterSlot(unsigned char slot);

} // namespace kdw::backend
