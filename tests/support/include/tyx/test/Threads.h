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

} // namespace tyx::test
