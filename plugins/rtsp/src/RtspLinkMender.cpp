// CRtspLinkMender: reconnection attempts while a stream stays lost.
#include "RtspLinkMender.h"

#include <utility>

namespace tyx::cam {

void CRtspLinkMender::Start(Attempt attempt, StillLost lost, std::chrono::milliseconds retry, Abort abort) {
    Stop();
    m_attempt = std::move(attempt);
    m_lost = std::move(lost);
    m_abort = std::move(abort);
    m_retry = retry;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = false;
        m_signalled = false;
    }
    m_thread = std::thread([this] { Run(); });
}

void CRtspLinkMender::Signal() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_signalled = true;
    m_wake.notify_all();
}

void CRtspLinkMender::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
        m_wake.notify_all();
        // Under the lock, so that it reaches only an attempt that has begun and not yet returned;
        // whatever it leaves behind is the owner's to clear once Stop returns.
        if (m_attempting && m_abort)
            m_abort();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void CRtspLinkMender::Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_signalled; });
        if (m_stop)
            return;
        m_signalled = false;
        while (!m_stop) {
            m_attempting = true;
            lock.unlock();
            const bool lost = m_lost();
            if (lost)
                m_attempt();
            lock.lock();
            m_attempting = false;
            if (!lost)
                break;
            m_wake.wait_for(lock, m_retry, [this] { return m_stop; });
        }
    }
}

} // namespace tyx::cam
