#pragma once
// The write-out of finished record files. FinishFile writes a movie's last bytes into the file
// and hands the file here; a thread of the recorder's own then waits for the device (the file's
// Flush, an fsync), closes the file and reports the result. The record worker goes on at once
// (the next sample of a periodic recording, a re-armed trigger's record), and the disk's lag
// behind the page cache is waited for once per file, off the threads that record.
//
// Files are written out and reported in the order they were handed over. Wait returns once every
// file handed over before the call has been reported; the end of a recording waits so, so that
// a recording is only reported done after its files, and a file that failed to reach the disk is
// never reported as recorded.
#include "tyx/File.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tyx::ir {

class CRecordWriteOut {
public:
    // Called on the write-out thread with whether every byte of the file reached the device.
    using Done = std::function<void(bool written)>;

    CRecordWriteOut() = default;
    // Writes out every file still handed over, then ends the thread.
    ~CRecordWriteOut();
    CRecordWriteOut(const CRecordWriteOut&) = delete;
    CRecordWriteOut& operator=(const CRecordWriteOut&) = delete;

    // Hands an open file over: it is flushed, closed and then done is called.
    void Post(tyx::IFilePtr file, Done done);
    // Waits until every file handed over so far has been written out and reported.
    void Wait();

private:
    struct SJob {
        tyx::IFilePtr file;
        Done done;
    };
    void Run();

    std::mutex m_lock;
    std::condition_variable m_changed;
    // Guarded by m_lock: the files not yet reported (the one being written out stays at the
    // front until its report has returned) and whether the thread is to end.
    std::deque<SJob> m_jobs;
    bool m_stop = false;
    std::thread m_thread; // started with the first file
};

} // namespace tyx::ir
