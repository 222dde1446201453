/*
 * Passes commands between threads through a deque under one mutex; Pop hands them out in the order
 * Push added them.
 */
#include "RtcpResponseQueue.h"

namespace tyx::cam {

void RtcpResponseQueue::Push(CommandType type, double time, std::uint32_t value) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_commands.push_back(Command{type, time, value});
    }
    m_ready.notify_one();
}

RtcpResponseQueue::Command RtcpResponseQueue::Pop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is tested before sleeping too, so a Push made earlier is not missed.
    m_ready.wait(lock, [this] { return !m_commands.empty(); });
    const Command command = m_commands.front();
    m_commands.pop_front();
    return command;
}

void RtcpResponseQueue::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.clear();
}

} // namespace tyx::cam
