#pragma once
// The verbose log lines written while a CLogCapture lives, from any thread; the log's verbosity is
// put back when it goes and nothing is echoed meanwhile.
#include "tyx/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace tyx::cam::test {

class CLogCapture {
public:
    CLogCapture() : m_verbose(tyx::logger().verbose()) {
        tyx::logger().setEcho(false);
        tyx::logger().setVerbose(true);
        m_id = tyx::logger().AddListener([this](const tyx::CString& line) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_lines.emplace_back(line.c_str());
        });
    }
    ~CLogCapture() {
        tyx::logger().RemoveListener(m_id);
        tyx::logger().setVerbose(m_verbose);
    }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }

private:
    bool m_verbose;
    int m_id = 0;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

} // namespace tyx::cam::test
