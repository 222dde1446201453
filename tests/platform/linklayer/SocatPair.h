#pragma once
// A pty pair made by socat for one test: two linked device nodes in a temporary folder of the
// test's own, so that tests can run in parallel. The socat process is ended when the pair goes.
// Also starts helper processes (a scripted device) that end with the pair.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tyxtest {

inline pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

inline void Stop(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
}

inline bool HaveProgram(const char* path) {
    return access(path, X_OK) == 0;
}

class CSocatPair {
public:
    CSocatPair() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tyxpty.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        m_dir = pattern;
        m_a = m_dir + "/a";
        m_b = m_dir + "/b";
        if (!HaveProgram("/usr/bin/socat"))
            return;
        m_pid = Spawn({"/usr/bin/socat", "pty,raw,echo=0,link=" + m_a, "pty,raw,echo=0,link=" + m_b});
        for (int i = 0; i < 500 && m_pid > 0; ++i) {
            if (std::filesystem::exists(m_a) && std::filesystem::exists(m_b)) {
                m_ready = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~CSocatPair() {
        for (pid_t& helper : m_helpers)
            Stop(helper);
        Stop(m_pid);
        if (!m_dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_dir, ec);
        }
    }
    CSocatPair(const CSocatPair&) = delete;
    CSocatPair& operator=(const CSocatPair&) = delete;

    bool ready() const { return m_ready; }
    const std::string& a() const { return m_a; }
    const std::string& b() const { return m_b; }
    const std::string& dir() const { return m_dir; }

    // Starts a helper that is stopped with the pair; false when it cannot be started.
    bool StartHelper(const std::vector<std::string>& args) {
        pid_t pid = Spawn(args);
        if (pid <= 0)
            return false;
        m_helpers.push_back(pid);
        return true;
    }

private:
    std::string m_dir, m_a, m_b;
    pid_t m_pid = -1;
    bool m_ready = false;
    std::vector<pid_t> m_helpers;
};

} // namespace tyxtest
