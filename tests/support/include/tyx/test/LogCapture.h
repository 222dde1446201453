#pragma once
// The lines of the process log (tyx::logger()) written while a capture lives, for tests that
// check what was logged: the lines in order, how many contain a text, and a wait, with a
// time-out, for a line written by another thread.
#include "tyx/Log.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace tyx::test {

class CLogCapture {
public:
    CLogCapture() {
        m_id = tyx::logger().AddListener([this](const tyx::CString& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.emplace_back(line.c_str());
            m_changed.notify_all();
        });
    }
    ~CLogCapture() { tyx::logger().RemoveListener(m_id); }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // The lines that contain part.
    std::size_t Count(const std::string& part) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return CountLocked(part);
    }
    // True once a line containing part has been written, within the time-out.
    bool WaitForLine(const std::string& part, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return CountLocked(part) > 0; });
    }

private:
    std::size_t CountLocked(const std::string& part) const {
        std::size_t n = 0;
        for (const std::string& line : m_lines)
            n += line.find(part) != std::string::npos;
        return n;
    }

    int m_id = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

} // namespace tyx::test
