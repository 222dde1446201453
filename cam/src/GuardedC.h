#pragma once
// The exception guard of the library's flat C functions. No exception may unwind into a C caller:
// Guarded runs a function's body, logs what it throws under the function's name and answers the
// function's failure value instead.
#include "tyx/Log.h"

#include <exception>
#include <utility>

namespace tyx::cam::internal {

template <class R, class F> R Guarded(const char* function, R failure, F&& body) noexcept {
    try {
        return std::forward<F>(body)();
    } catch (const std::exception& error) {
        tyx::logger().WriteLine("%s: %s", function, error.what());
    } catch (...) {
        tyx::logger().WriteLine("%s: unknown exception", function);
    }
    return failure;
}

// The same for a function that answers nothing.
template <class F> void GuardedVoid(const char* function, F&& body) noexcept {
    Guarded<int>(function, 0, [&] {
        std::forward<F>(body)();
        return 0;
    });
}

} // namespace tyx::cam::internal
