#pragma once
// kdw::backend: the auto-focus wait both back-ends run, for WaitForAutoFocusDone and at the end of
// AutoFocusFull and AutoFocusFast with wait.
#include "kdw/IKDWSDK.h"

#include "tyx/cam/GenICam.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace kdw::backend {

// The clock and the sleep of a wait, replaceable so that a test neither waits nor depends on time.
struct SWaitClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::nanoseconds)> sleep;
};

// The steady clock, and nanosleep resumed after a signal for what is left.
SWaitClock SystemWaitClock();

inline constexpr std::chrono::milliseconds kAutoFocusPoll{500};
// The camera framework's limit for a command that never reports done: a lens whose status never
// reaches 1 gives up the waiting thread after it.
inline constexpr std::chrono::milliseconds kAutoFocusWaitLimit{tyx::cam::gic::IGenICam::kCommandWaitLimitMs};
// The answer of a wait that reached the limit.
inline constexpr std::uint32_t kAutoFocusGaveUp = 1;

// Reads the auto-focus status code; the GenICam back-end takes its lock inside, for the read alone,
// so that other calls run while the wait sleeps.
using AutoFocusStatusRead = std::function<std::uint32_t(unsigned short* code)>;

// Reads the status: a failing read is answered at once, code 1 gives 0. Otherwise, unless the
// limit has passed since the first read (then kAutoFocusGaveUp), sleeps kAutoFocusPoll and reads
// again. A status 1 at the first read answers without sleeping.
std::uint32_t WaitForAutoFocusDone(const AutoFocusStatusRead& readStatus,
                                   const SWaitClock& clock = SystemWaitClock());
// The same over the back-end's own GetAutoFocusStatus, with a 256-byte text buffer.
std::uint32_t WaitForAutoFocusDone(IKDWSDK& sdk, const SWaitClock& clock = SystemWaitClock());

// The end of AutoFocusFull and AutoFocusFast: a failed start is answered as it is; a start without
// wait gives 0; with wait, the back-end's own WaitForAutoFocusDone answers.
std::uint32_t FinishAutoFocus(IKDWSDK& sdk, std::uint32_t started, bool wait);

} // namespace kdw::backend
