#pragma once
// Timing for benchmarks that compare two loops on a shared machine: the least time of many calls
// is the loop's own cost, with what other work on the machine added taken out.
#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

namespace tyx::test {

// The least seconds per call of f over one round of about 40 ms.
template <class F> double SecondsPerCall(F&& f) {
    using Clock = std::chrono::steady_clock;
    double least = std::numeric_limits<double>::infinity();
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::milliseconds(40)) {
        const auto before = Clock::now();
        f();
        least = std::min(least, std::chrono::duration<double>(Clock::now() - before).count());
    }
    return least;
}

// The least seconds per call of each of two loops. Rounds alternate between them, so that a busy
// stretch of the machine meets both.
template <class F, class G>
std::pair<double, double> LeastSecondsPerCall(F&& first, G&& second, int rounds = 5) {
    double a = std::numeric_limits<double>::infinity();
    double b = a;
    for (int round = 0; round < rounds; ++round) {
        a = std::min(a, SecondsPerCall(first));
        b = std::min(b, SecondsPerCall(second));
    }
    return {a, b};
}

} // namespace tyx::test
