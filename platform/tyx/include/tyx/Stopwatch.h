#pragma once
// tyx::CStopwatch, a stopwatch on the monotonic clock: Start begins (or restarts) a measurement,
// Stop ends it; elapsed() answers the seconds of the last measurement, or of the running one
// so far. A stopwatch never started answers 0.
#include "tyx/Export.h"
#include <chrono>
#include <cstdint>

namespace tyx {

class TYX_EXPORT CStopwatch {
public:
    CStopwatch() = default;

    void Start() noexcept {
        m_start = Clock::now();
        m_stop = m_start;
        m_running = true;
        m_started = true;
    }
    void Stop() noexcept {
        if (m_running) {
            m_stop = Clock::now();
            m_running = false;
        }
    }
    void Reset() noexcept { *this = CStopwatch(); }
    bool running() const noexcept { return m_running; }

    double elapsed() const noexcept {
        if (!m_started)
            return 0;
        const auto end = m_running ? Clock::now() : m_stop;
        return std::chrono::duration<double>(end - m_start).count();
    }
    double GetElapsedSeconds() const noexcept { return elapsed(); }
    std::uint64_t GetElapsedMilliseconds() const noexcept {
        return static_cast<std::uint64_t>(elapsed() * 1000.0);
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start{};
    Clock::time_point m_stop{};
    bool m_running = false;
    bool m_started = false;
};

} // namespace tyx
