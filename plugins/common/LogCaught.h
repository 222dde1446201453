#pragma once
// LogCaught, for a `catch (...)` that must let nothing out (a destructor, a close, a best-effort
// step such as unlocking parameters or stopping a stream that may already be gone): it writes one
// line to the process log naming where the exception was caught and what it said. Call it only
// inside a handler; it never throws.
#include "tyx/Log.h"

#include <exception>

namespace tyx::cam {

inline void LogCaught(const char* where) noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& error) {
            tyx::logger().WriteLine("%s: caught and ignored: %s", where, error.what());
        } catch (...) {
            tyx::logger().WriteLine("%s: caught and ignored an exception of unknown type", where);
        }
    } catch (...) {
        // The log itself failed; nothing is left to tell.
    }
}

} // namespace tyx::cam
