#pragma once
// The thread that brings a lost stream back: once the receiver reports that the camera has gone
// silent, it makes one reconnection attempt after another, a retry period apart, for as long as
// the link stays lost (a camera that restarted has forgotten the session; a new one on the same
// client ports lets the running receiver take the frames up again). An attempt that reports
// success is still checked: the link counts as mended only once packets arrive. Stopping never
// waits out an attempt's network exchanges: it aborts the attempt in flight.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tyx::cam {

class CRtspLinkMender {
public:
    using Attempt = std::function<bool()>;
    using StillLost = std::function<bool()>;
    // Called from Stop's thread while an attempt runs: makes its waits on the network end at once.
    using Abort = std::function<void()>;

    CRtspLinkMender() = default;
    ~CRtspLinkMender() { Stop(); }
    CRtspLinkMender(const CRtspLinkMender&) = delete;
    CRtspLinkMender& operator=(const CRtspLinkMender&) = delete;

    // Starts the thread (stopping one that runs); it waits for Signal.
    void Start(Attempt attempt, StillLost lost, std::chrono::milliseconds retry, Abort abort = {});
    // The link was lost: attempts begin. Any thread; never waits on an attempt.
    void Signal();
    // Ends the attempts and joins the thread; an attempt under way is aborted first, and Stop
    // waits for it to return. Never from inside an attempt.
    void Stop();

private:
    void Run();

    Attempt m_attempt;
    StillLost m_lost;
    Abort m_abort;
    std::chrono::milliseconds m_retry{1000};
    std::mutex m_lock; // guards the three flags
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_signalled = false;
    bool m_attempting = false;
    std::thread m_thread;
};

} // namespace tyx::cam
