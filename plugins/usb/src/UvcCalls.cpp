// The table of libuvc calls that forwards to the library.
#include "UvcCalls.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace tyx::cam::priv {

namespace {

void SleepMs(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

SUvcCalls MakeLibraryCalls() {
    SUvcCalls calls;
// Each row of the call table expands to one assignment, so a function added there is bound here
// without further edits. The leading :: picks the library's global function.
#define TYX_USB_UVC_CALL_LIBRARY(result, name, parameters) calls.name = &::name;
    TYX_USB_UVC_CALLS(TYX_USB_UVC_CALL_LIBRARY)
#undef TYX_USB_UVC_CALL_LIBRARY
    calls.sleep_ms = &SleepMs;
    return calls;
}

std::atomic<const SUvcCalls*> gInstalled{nullptr};

} // namespace

const SUvcCalls& LibraryUvcCalls() {
    static const SUvcCalls calls = MakeLibraryCalls();
    return calls;
}

const SUvcCalls& uvcCalls() {
    // This acquire load pairs with the release store in SetUvcCalls: a thread that sees an
    // installed table also sees the pointers written into it beforehand.
    const SUvcCalls* installed = gInstalled.load(std::memory_order_acquire);
    return installed ? *installed : LibraryUvcCalls();
}

void SetUvcCalls(const SUvcCalls* calls) {
    gInstalled.store(calls, std::memory_order_release);
}

} // namespace tyx::cam::priv
