#include "tyx/Thread.h"

#include "tyx/Log.h"

#include <chrono>
#include <exception>
#include <system_error>

namespace tyx {
namespace {

// Runs a thread body; what escapes it is logged here, at the thread's edge, so that a failing
// body ends its own thread and not the process.
template <class F> void runGuarded(F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        logger().WriteLine("CThread: unhandled exception in thread: %s", e.what());
    } catch (...) {
        logger().WriteLine("CThread: unhandled exception in thread.");
    }
}

} // namespace

CThread::~CThread() {
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

bool CThread::Create(tyx::delegate<void()> body) {
    if (m_thread.joinable() || !body)
        return false;
    m_exitCode = 0;
    m_running = true;
    try {
        m_thread = std::thread([this, body]() {
            runGuarded([&] { body(); });
            m_running = false;
        });
    } catch (const std::system_error&) {
        m_running = false;
        return false;
    }
    return true;
}

bool CThread::Create(ThreadProc proc, void* argument) {
    if (m_thread.joinable() || !proc)
        return false;
    m_exitCode = 0;
    m_running = true;
    try {
        m_thread = std::thread([this, proc, argument]() {
            runGuarded([&] { m_exitCode = proc(argument); });
            m_running = false;
        });
    } catch (const std::system_error&) {
        m_running = false;
        return false;
    }
    return true;
}

bool CThread::Join() {
    if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id())
        return false;
    m_thread.join();
    return true;
}

void CThread::Sleep(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint64_t CThread::GetTick64() noexcept {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint32_t CThread::GetTick() noexcept {
    return static_cast<std::uint32_t>(GetTick64());
}

} // namespace tyx

std::uint32_t GetTickCount() noexcept {
    return tyx::CThread::GetTick();
}
