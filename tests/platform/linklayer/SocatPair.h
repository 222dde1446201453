#pragma once
// A pty pair made by socat for one test: two linked device nodes in a temporary folder of the
// test's own, so that tests can run in parallel. The socat process is ended when the pair goes.
// Also starts helper processes (a scripted device) that end with the pair.
#include "tyx/test/Process.h"
#include "tyx/test/Pty.h"
#include "tyx/test/TempDir.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tyxtest {

using tyx::test::Spawn;
using tyx::test::Stop;

inline bool HaveProgram(const char* path) {
    return access(path, X_OK) == 0;
}

class CSocatPair {
public:
    CSocatPair() : m_folder("tyxpty") {
        if (!m_folder.valid())
            return;
        m_a = m_folder.file("a");
        m_b = m_folder.file("b");
        if (!HaveProgram("/usr/bin/socat"))
            return;
        m_pid = Spawn({"/usr/bin/socat", "pty,raw,echo=0,link=" + m_a, "pty,raw,echo=0,link=" + m_b});
        for (int i = 0; i < 500 && m_pid > 0; ++i) {
            if (std::filesystem::exists(m_a) && std::filesystem::exists(m_b) && tyx::test::IsRawPty(m_a) &&
                tyx::test::IsRawPty(m_b)) {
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
    }
    CSocatPair(const CSocatPair&) = delete;
    CSocatPair& operator=(const CSocatPair&) = delete;

    bool ready() const { return m_ready; }
    const std::string& a() const { return m_a; }
    const std::string& b() const { return m_b; }
    const std::string& dir() const { return m_folder.path(); }

    // Starts a helper that is stopped with the pair; false when it cannot be started.
    bool StartHelper(const std::vector<std::string>& args) {
        pid_t pid = Spawn(args);
        if (pid <= 0)
            return false;
        m_helpers.push_back(pid);
        return true;
    }

private:
    tyx::test::CTempDir m_folder;
    std::string m_a, m_b;
    pid_t m_pid = -1;
    bool m_ready = false;
    std::vector<pid_t> m_helpers;
};

} // namespace tyxtest
