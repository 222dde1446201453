#pragma once
// Starts the Python stand-in movie service in a temporary directory of its own, so that tests
// running in parallel never share a socket or a shared-memory name, and stops it at the end.
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

class CServiceProcess {
public:
    CServiceProcess() : m_folder("tyxmat-test") {
        m_dir = m_folder.valid() ? m_folder.path() : "/tmp";
        m_socket = m_dir + "/svc";
        m_prefix = "tyxmat-test-" + std::to_string(::getpid()) + "-" +
                   std::filesystem::path(m_dir).filename().string() + "-";
    }
    ~CServiceProcess() { Stop(); }

    // Starts the service with extra arguments and waits (at most 20 s) until it listens.
    bool Start(const std::vector<std::string>& extra = {}) {
        const char* script = std::getenv("TYXMAT_SERVICE");
        if (!script)
            return false;
        const std::string python = tyx::test::Python();
        std::vector<std::string> args = {python, script, "--socket", m_socket, "--shm-prefix", m_prefix};
        args.insert(args.end(), extra.begin(), extra.end());
        m_pid = tyx::test::Spawn(args);
        if (m_pid <= 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (listening())
                return true;
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void Stop() { tyx::test::Stop(m_pid, std::chrono::seconds(5)); }
    // SIGUSR1 has the service record one more movie and report the change.
    bool AddMovie() const { return m_pid > 0 && ::kill(m_pid, SIGUSR1) == 0; }

    const std::string& socketPath() const { return m_socket; }
    const std::string& directory() const { return m_dir; }
    const std::string& shmPrefix() const { return m_prefix; }

private:
    bool listening() const {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", m_socket.c_str());
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        return ok;
    }

    tyx::test::CTempDir m_folder;
    std::string m_dir;
    std::string m_socket;
    std::string m_prefix;
    pid_t m_pid = -1;
};
