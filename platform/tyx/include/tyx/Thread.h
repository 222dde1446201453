#pragma once
// tyx::CThread, a thread running a delegate or a C function, and the millisecond tick.
//
// A CThread starts empty; Create starts the thread (false when one is running already or the
// system refuses), joinable() is true from a successful start until Join. An exception that
// escapes the thread's body is caught at the thread's edge and written to the log, so it ends
// only that thread. A CThread that is destroyed while joinable joins its thread first.
#include "tyx/Delegate.h"
#include "tyx/Export.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace tyx {

class TYX_EXPORT CThread {
public:
    using ThreadProc = int (*)(void*);

    CThread() = default;
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    bool Create(tyx::delegate<void()> body);
    bool Create(ThreadProc proc, void* argument);
    bool joinable() const noexcept { return m_thread.joinable(); }
    // Waits for the thread's end; false when there is no thread or the caller is the thread.
    bool Join();
    // The answer of a C function body after Join (0 for delegate bodies).
    int exitCode() const noexcept { return m_exitCode.load(); }
    // True while the body runs.
    bool running() const noexcept { return m_running.load(); }
    std::thread::id id() const noexcept { return m_thread.get_id(); }

    // Blocks the calling thread for ms milliseconds.
    static void Sleep(std::uint32_t ms);
    // Milliseconds of a monotonic clock, as a 32-bit count that wraps around.
    static std::uint32_t GetTick() noexcept;
    // The same in 64 bits (no wrap).
    static std::uint64_t GetTick64() noexcept;

private:
    std::thread m_thread;
    std::atomic<int> m_exitCode{0};
    std::atomic<bool> m_running{false};
};

} // namespace tyx

// Milliseconds of a monotonic clock, 32 bits, wrapping (the same clock as CThread::GetTick).
TYX_EXPORT std::uint32_t GetTickCount() noexcept;
