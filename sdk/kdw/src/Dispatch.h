#pragma once
// The one rule of every dispatch function: resolve the handle in the registry under its lock and
// take a reference (Find), leave the lock, answer 0xFFFFFFFF without calling anything when the
// handle is not registered, otherwise call the operation with the arguments unchanged and answer
// its result. The reference goes when the call returns or throws; when it was the last one, the
// back-end is deleted here, outside the registry lock. Nothing is caught: an exception of an
// operation reaches the caller as it was thrown.
#include "kdw/IKDWSDK.h"
#include "kdw/SDKArray.h"
#include "kdw/internal/Status.h"

#include <cstdint>
#include <utility>

namespace kdw::internal {

template <class... P, class... A>
std::uint32_t Dispatch(std::uint32_t (IKDWSDK::*operation)(P...), void* handle, A&&... args) {
    const tyx::TSharedPtr<IKDWSDK> sdk = sdks().Find(handle);
    if (!sdk)
        return kFailed;
    return (sdk.get()->*operation)(std::forward<A>(args)...);
}

} // namespace kdw::internal
