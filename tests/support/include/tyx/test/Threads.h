#pragma once
// Where another thread of the test program is: a test that must act while a thread sleeps in a
// blocking call asks the kernel, rather than giving the thread a fixed time to get there.
#include <chrono>
#include <initializer_list>
#include <sys/types.h>

namespace tyx::test {

// The kernel's id of the calling thread.
pid_t CurrentThreadId();

// Waits (at most timeout) until thread tid of this process sleeps in one of the system calls given
// (SYS_... numbers), as /proc reports it; answers whether it did.
bool WaitInSystemCall(pid_t tid, std::initializer_list<long> calls,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Waits (at most timeout) until thread tid of this process has ended, as /proc reports it; answers
// whether it did. A QThread's wait() returns once the thread has said it finished, while the thread
// still frees its Qt data on its way out: a test that ends right after wait() would have the leak
// check at exit count that data as lost.
bool WaitThreadGone(pid_t tid, std::chrono::milliseconds timeout = std::chrono::seconds(2));

} // namespace tyx::test
