#include "TestEnv.h"

#include "tyx/Log.h"

#include <cstdlib>

namespace gentltest {

CEnvVar::CEnvVar(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name))
        m_old = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

CEnvVar::~CEnvVar() {
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

CLog::CLog() {
    m_id = tyx::logger().AddListener([this](const tyx::CString& line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.emplace_back(line.c_str());
    });
}

CLog::~CLog() {
    tyx::logger().RemoveListener(m_id);
}

std::vector<std::string> CLog::lines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

bool CLog::Contains(const std::string& text) {
    for (const std::string& line : lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace gentltest
