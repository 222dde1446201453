// The write-out of finished record files: see RecordWriteOut.h.
#include "RecordWriteOut.h"

#include <utility>

namespace tyx::ir {

CRecordWriteOut::~CRecordWriteOut() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CRecordWriteOut::Post(tyx::IFilePtr file, Done done) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_jobs.push_back(SJob{std::move(file), std::move(done)});
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_changed.notify_all();
}

void CRecordWriteOut::Wait() {
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_jobs.empty(); });
}

void CRecordWriteOut::Run() {
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        // The jobs left when the thread is to end are still written out: none is dropped.
        m_changed.wait(guard, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;
        SJob& job = m_jobs.front();
        guard.unlock();
        const bool written = job.file && job.file->Flush();
        if (job.file)
            job.file->Close();
        if (job.done)
            job.done(written);
        guard.lock();
        m_jobs.pop_front();
        m_changed.notify_all();
    }
}

} // namespace tyx::ir
