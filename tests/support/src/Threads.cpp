#include "tyx/test/Threads.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace tyx::test {

pid_t CurrentThreadId() {
    return ::gettid();
}

bool WaitInSystemCall(pid_t tid, std::initializer_list<long> calls, std::chrono::milliseconds timeout) {
    // The first field is the number of the call the thread sleeps in, or "running".
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream file(path);
        long call = -1;
        if (file >> call && std::find(calls.begin(), calls.end(), call) != calls.end())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool WaitThreadGone(pid_t tid, std::chrono::milliseconds timeout) {
    const std::string path = "/proc/self/task/" + std::to_string(tid);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::error_code error;
    while (std::filesystem::exists(path, error)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace tyx::test
