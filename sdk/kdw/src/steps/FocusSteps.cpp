// The auto-focus wait: polls the status every half second, never holding the back-end's lock while
// it sleeps, and gives up after the camera framework's command wait limit.
#include "kdw/internal/FocusSteps.h"

#include <cerrno>
#include <ctime>

namespace kdw::backend {

namespace {

constexpr unsigned short kFocusDone = 1;
constexpr int kStatusTextBytes = 256;

// Splits the duration because timespec keeps whole seconds and nanoseconds apart: 2.5 s becomes 2
// and 500000000. When a signal interrupts the sleep, nanosleep writes the unslept time back into
// left, so the loop sleeps just the remainder.
void NanoSleep(std::chrono::nanoseconds duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    timespec left{static_cast<std::time_t>(seconds.count()), static_cast<long>((duration - seconds).count())};
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

} // namespace

SWaitClock SystemWaitClock() {
    return {[] { return std::chrono::steady_clock::now(); },
            [](std::chrono::nanoseconds d) { NanoSleep(d); }};
}

// The status is read before the limit is tested, so there is at least one read, and a focus that
// completes during the last sleep still returns 0. A failed read ends the wait at once with its
// own code.
std::uint32_t WaitForAutoFocusDone(const AutoFocusStatusRead& readStatus, const SWaitClock& clock) {
    const auto start = clock.now();
    for (;;) {
        unsigned short code = 0;
        if (const std::uint32_t result = readStatus(&code))
            return result;
        if (code == kFocusDone)
            return 0;
        if (clock.now() - start >= kAutoFocusWaitLimit)
            return kAutoFocusGaveUp;
        clock.sleep(kAutoFocusPoll);
    }
}

std::uint32_t WaitForAutoFocusDone(IKDWSDK& sdk, const SWaitClock& clock) {
    return WaitForAutoFocusDone(
        [&sdk](unsigned short* code) {
            // The status text is dropped; the code alone decides.
            char text[kStatusTextBytes] = {};
            return sdk.GetAutoFocusStatus(code, text, kStatusTextBytes);
        },
        clock);
}

// A failed start is returned unchanged, without waiting.
std::uint32_t FinishAutoFocus(IKDWSDK& sdk, std::uint32_t started, bool wait) {
    if (started != 0 || !wait)
        return started;
    return sdk.WaitForAutoFocusDone();
}

} // namespace kdw::backend
