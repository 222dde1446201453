#pragma once
// A gate at which a step of the code under test waits until the test releases it, so a test can
// act while that step is known to be under way.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tyx::ir::test {

struct SHoldGate {
    std::atomic<bool> held{false}; // a step waits at the gate now
    std::mutex lock;
    std::condition_variable opened;
    bool released = false;
    // A step waits here until Release.
    void Wait() {
        std::unique_lock<std::mutex> guard(lock);
        held = true;
        opened.wait(guard, [this] { return released; });
        held = false;
        released = false;
    }
    void Release() {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        opened.notify_all();
    }
    // Waits (bounded) until a step is held at the gate.
    bool WaitHeld() {
        for (int i = 0; i < 5000 && !held.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return held.load();
    }
};

} // namespace tyx::ir::test
