#pragma once
// kdw::backend: the store operations both back-ends run through their own named operations, and
// the size a NUC of a window is expected to have.
#include "kdw/IKDWSDK.h"

#include <cstdint>

namespace kdw::backend {

// The buffer the current name is read into: a name with its extension and NUL fits in it.
inline constexpr int kStoreNameBytes = 512;

// Each reads the current name with the back-end's own getter into kStoreNameBytes bytes; a
// failure is answered and nothing is loaded or saved. Then the named operation answers.
std::uint32_t ReloadLensState(IKDWSDK& sdk);               // GetLensStateName, LoadLensState
std::uint32_t SaveLensState(IKDWSDK& sdk);                 // GetLensStateName, SaveLensStateAs
std::uint32_t SaveState(IKDWSDK& sdk);                     // GetStateName, SaveStateAs
std::uint32_t SaveNUC(IKDWSDK& sdk, unsigned char preset); // GetNUCName, SaveNUCAs of the preset

// width × height × 4 + 1024 bytes in unsigned 32-bit arithmetic; always 0, no camera access.
std::uint32_t GuessNUCSize(unsigned short width, unsigned short height, unsigned int* size);

} // namespace kdw::backend
