#pragma once
// The hand-off from the RTCP receiving thread (and the owner's stop) to the RTCP sending thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace tyx::cam {

class RtcpResponseQueue {
public:
    enum CommandType : std::uint32_t {
        // A sender report arrived: value is its LSR word (network order), time its arrival.
        cmdSenderReport = 0,
        // Send the final report and end.
        cmdStop = 1,
    };
    struct Command {
        CommandType type = cmdStop;
        // Seconds of the stream's clock.
        double time = 0;
        std::uint32_t value = 0;
    };

    // Appends and wakes one waiter.
    void Push(CommandType type, double time, std::uint32_t value);
    // Waits until a command is queued and removes the oldest.
    Command Pop();
    void Clear();

private:
    std::condition_variable m_ready;
    std::mutex m_mutex;
    std::deque<Command> m_commands;
};

} // namespace tyx::cam
