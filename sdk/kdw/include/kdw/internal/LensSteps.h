#pragma once
// kdw::backend: the lens control type and lens cover steps both back-ends take alike.
#include "kdw/IKDWSDK.h"

#include <cstdint>

namespace kdw::backend {

// Camera types 7 and 11 to 17 keep their lens control type; every other type may change it.
bool LensControlTypeWritableFor(unsigned char cameraType);
// GetLensControlTypeWritable: the camera type (a failing read answered), then the rule above.
std::uint32_t GetLensControlTypeWritable(IKDWSDK& sdk, bool* writable);
// The first step of SetLensControlType: the back-end's own GetLensControlTypeWritable, its failure
// answered; not writable gives 162 (set not supported); 0 lets the back-end write.
std::uint32_t CheckLensControlTypeWritable(IKDWSDK& sdk);

// The first step of SetLensCoverState: 2 (Unknown) can be read but not set, and gives 2 (not
// supported) before the camera is touched; 0 lets the back-end go on.
std::uint32_t CheckLensCoverState(unsigned char state);

} // namespace kdw::backend
