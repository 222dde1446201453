// Whether a lens has lens states, from its lens control type: the QYJ and Drosk controllers keep
// them, no controller and the Morlak controller do not.
#include "Dispatch.h"
#include "kdw/kdwCapabilities.h"

namespace {

constexpr unsigned char kQYJ = 1;
constexpr unsigned char kDrosk = 2;

} // namespace

extern "C" {

uint32_t kdwGetHasLensStatesFunctionality(void* handle, bool* has) {
    unsigned char type = 0;
    if (const std::uint32_t result = kdw::internal::Dispatch(&IKDWSDK::GetLensControlType, handle, &type))
        return result;
    *has = type == kQYJ || type == kDrosk;
    return 0;
}

} // extern "C"
