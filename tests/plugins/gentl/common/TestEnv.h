#pragma once
// What the plug-in tests share around a device: environment variables set for a test and restored
// after it, and the lines of the process log.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace gentltest {

// Sets (or with a null value unsets) a variable until destroyed.
class CEnvVar {
public:
    CEnvVar(const char* name, const char* value);
    ~CEnvVar();
    CEnvVar(const CEnvVar&) = delete;
    CEnvVar& operator=(const CEnvVar&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Collects the lines of the process log.
class CLog {
public:
    CLog();
    ~CLog();
    std::vector<std::string> lines();
    // Whether some line contains text.
    bool Contains(const std::string& text);

private:
    int m_id = 0;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace gentltest
