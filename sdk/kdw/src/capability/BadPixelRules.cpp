// Whether the bad-pixel correction method may be chosen: on every board type but the Brakka board.
#include "Dispatch.h"
#include "kdw/kdwCapabilities.h"

namespace {

constexpr unsigned char kBrakkaBoard = 2;

} // namespace

extern "C" {

uint32_t kdwGetBadPixelCorrectionMethodAvailable(void* handle, bool* available) {
    unsigned char board = 0;
    if (const std::uint32_t result = kdw::internal::Dispatch(&IKDWSDK::GetBoardType, handle, &board))
        return result;
    *available = board != kBrakkaBoard;
    return 0;
}

} // extern "C"
