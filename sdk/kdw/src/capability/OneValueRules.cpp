// The capabilities told from one value of the back-end, read with one look-up of the handle:
// whether a lens has lens states (the QYJ and Drosk controllers keep them, no controller and the
// Morlak controller do not) and whether the bad-pixel correction method may be chosen (on every
// board type but the Brakka board).
#include "Dispatch.h"
#include "kdw/kdwCapabilities.h"

namespace {

constexpr unsigned char kQYJ = 1;
constexpr unsigned char kDrosk = 2;
constexpr unsigned char kBrakkaBoard = 2;

// Reads one byte through the operation; a failure is answered with the output untouched.
template <class Rule>
std::uint32_t FromByte(void* handle, std::uint32_t (IKDWSDK::*read)(unsigned char*), bool* out, Rule rule) {
    unsigned char value = 0;
    if (const std::uint32_t result = kdw::internal::Dispatch(read, handle, &value))
        return result;
    *out = rule(value);
    return 0;
}

} // namespace

extern "C" {

uint32_t kdwGetHasLensStatesFunctionality(void* handle, bool* has) {
    return FromByte(handle, &IKDWSDK::GetLensControlType, has,
                    [](unsigned char type) { return type == kQYJ || type == kDrosk; });
}

uint32_t kdwGetBadPixelCorrectionMethodAvailable(void* handle, bool* available) {
    return FromByte(handle, &IKDWSDK::GetBoardType, available,
                    [](unsigned char board) { return board != kBrakkaBoard; });
}

} // extern "C"
