#pragma once
// The lists of what a camera's video output offers, for C++ callers: the caller owns the array,
// which is emptied (its storage kept) and then filled in offer order. When the array cannot grow
// the core library's out-of-memory exception passes through with the entries appended so far.
#include "kdw/Export.h"
#include "kdw/kdwCapabilities.h"

#include "tyx/Array.h"

#include <cstdint>

extern "C" {
// Board type, camera type and subtype, then (on board 3 only) the version, each through its
// dispatch function; the first failure leaves the list empty.
KDWSDK_EXPORT uint32_t kdwGetVideoFormats(void* handle, tyx::TArray<unsigned char>& formats);
// One reference: an unregistered handle leaves the list as it was; then the legacy video FPGA
// flag, the board type and (on boards 3 and 4) the version.
KDWSDK_EXPORT uint32_t kdwGetVideoZoomFactors(void* handle, tyx::TArray<unsigned char>& factors);
}
