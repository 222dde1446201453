#pragma once
// The thread that brings a lost stream back: once the receiver reports that the camera has gone
// silent, it makes one reconnection attempt after another, a retry period apart, for as long as
// the link stays lost (a camera that restarted has forgotten the session; a new one on the same
// client ports lets the running receiver take the frames up again). An attempt that reports
// success is still checked: the link counts as mended only once packets arrive.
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

    CRtspLinkMender() = default;
    ~CRtspLinkMender() { Stop(); }
    CRtspLinkMender(const CRtspLinkMender&) = delete;
    CRtspLinkMender& operator=(const CRtspLinkMender&) = delete;

    // Starts the thread (stopping one that runs); it waits for Signal.
    void Start(Attempt attempt, StillLost lost, std::chrono::milliseconds retry);
    // The link was lost: attempts begin. Any thread; never waits on an attempt.
    void Signal();
    // Ends the attempts and joins the thread; waits for an attempt under way. Never from inside
    // an attempt.
    void Stop();

private:
    void Run();

    Attempt m_attempt;
    StillLost m_lost;
    std::chrono::milliseconds m_retry{1000};
    std::mutex m_lock; // guards the two flags
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_signalled = false;
    std::thread m_thread;
};

} // namespace tyx::cam
