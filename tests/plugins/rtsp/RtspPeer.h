#pragma once
// A Python RTSP server started for one test: it listens on a free port of 127.0.0.1 and prints
// that port as its first line; the peer waits at most 20 s for it and ends the server when it goes.
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

class CRtspPeer {
public:
    CRtspPeer() = default;
    ~CRtspPeer() { Stop(); }
    CRtspPeer(const CRtspPeer&) = delete;
    CRtspPeer& operator=(const CRtspPeer&) = delete;

    // Runs the script (below the source folder) with args; false when it gave no port in time.
    bool Start(const std::string& script, const std::vector<std::string>& args = {}) {
        std::vector<std::string> command = {tyx::test::Python(), tyx::test::SourcePath(script)};
        command.insert(command.end(), args.begin(), args.end());
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (std::string& a : command)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const bool spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_output = fds[0];
        if (!spawned) {
            m_pid = -1;
            return false;
        }
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_output, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char c = 0;
            if (::read(m_output, &c, 1) != 1)
                return false; // the server ended before it printed its port
            if (c == '\n') {
                m_port = static_cast<std::uint16_t>(std::stoi(line));
                return m_port != 0;
            }
            line.push_back(c);
        }
        return false;
    }

    // Ends the server at once, as a crash or a pulled plug would: it closes nothing in order.
    void Kill() {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        Stop();
    }
    // Stops the server where it stands (it holds its connections and answers nothing) until Stop.
    void Freeze() {
        if (m_pid > 0)
            ::kill(m_pid, SIGSTOP);
    }

    void Stop() {
        // A frozen server must run again to take the terminating signal.
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
        tyx::test::Stop(m_pid, std::chrono::seconds(5));
        if (m_output >= 0)
            ::close(m_output);
        m_output = -1;
    }

    std::uint16_t port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::uint16_t m_port = 0;
};
