#include "TestTransports.h"

#include "linklayer/LinkLayer.h"
#include "linklayer/SerialControl.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Pty.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tyx::res::test {

const char* TransportName(ETransport transport) {
    switch (transport) {
    case ETransport::Database:
        return "Database";
    case ETransport::TCP:
        return "TCP";
    case ETransport::Serial:
        return "Serial";
    case ETransport::UVC:
        return "UVC";
    }
    return "?";
}

CChild::~CChild() {
    Stop();
}

bool CChild::Start(const std::vector<std::string>& argv, bool pipes) {
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipes) {
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int rc = posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pipes) {
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    if (rc != 0)
        m_pid = -1;
    return rc == 0;
}

std::string CChild::ReadLine(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::size_t eol = m_pending.find('\n');
        if (eol != std::string::npos) {
            std::string line = m_pending.substr(0, eol);
            m_pending.erase(0, eol + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_out < 0)
            return "";
        pollfd p{m_out, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[256];
        ssize_t n = ::read(m_out, buffer, sizeof(buffer));
        if (n <= 0)
            return "";
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
}

void CChild::Stop() {
    bool piped = m_in >= 0;
    if (m_in >= 0)
        ::close(m_in); // the test server ends when its input closes
    m_in = -1;
    if (m_pid > 0 && !piped)
        ::kill(m_pid, SIGTERM);
    if (m_pid > 0) {
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            if (i == 50)
                ::kill(m_pid, SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
    }
    m_pid = -1;
    if (m_out >= 0)
        ::close(m_out);
    m_out = -1;
}

static std::string ServerPath() {
    return tyx::test::BuildDir() + "/bin/restree-testserver";
}

CTransportFixture::~CTransportFixture() {
    Close();
}

int CTransportFixture::Open(ETransport transport, const std::string& file, const std::string& workDir,
                            resSResTree** tree) {
    *tree = nullptr;
    int rc = reserrFailed;
    switch (transport) {
    case ETransport::Database:
        rc = resOpenDB(&m_client, file.c_str());
        break;
    case ETransport::TCP: {
        if (!m_server.Start({ServerPath(), "--db", file, "--tcp"}, true))
            return reserrFailed;
        std::string line = m_server.ReadLine(10000);
        if (line.rfind("tcp ", 0) != 0 || m_server.ReadLine(10000) != "ready")
            return reserrFailed;
        std::string host = "127.0.0.1:" + line.substr(4);
        rc = resConnect(&m_client, host.c_str(), nullptr);
        break;
    }
    case ETransport::Serial: {
        std::string a = workDir + "/ptyA", b = workDir + "/ptyB";
        if (!m_socat.Start({"/usr/bin/socat", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b}, false))
            return reserrFailed;
        for (int i = 0; i < 500 && !(std::filesystem::exists(a) && std::filesystem::exists(b) &&
                                     tyx::test::IsRawPty(a) && tyx::test::IsRawPty(b));
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!m_server.Start({ServerPath(), "--db", file, "--serial", a}, true) ||
            m_server.ReadLine(10000) != "ready")
            return reserrFailed;
        if (commOpenSerialControl(b.c_str(), 115200, &m_control) != 0)
            return reserrFailed;
        rc = resOpen(&m_client, static_cast<std::uint32_t>(m_control));
        break;
    }
    case ETransport::UVC: {
        if (resOpenDB(&m_local, file.c_str()) != reserrOk)
            return reserrFailed;
        m_uvcServer = std::make_unique<CTreeServer>(m_local);
        m_control = m_uvcServer->CreateUVCControl();
        rc = resOpenUVC(&m_client, m_control);
        break;
    }
    }
    *tree = m_client;
    return rc;
}

void CTransportFixture::Close() {
    if (m_client)
        resDestroy(m_client);
    m_client = nullptr;
    if (m_control >= 0)
        commCloseControl(m_control);
    m_control = -1;
    m_server.Stop();
    m_socat.Stop();
    m_uvcServer.reset();
    if (m_local)
        resDestroy(m_local);
    m_local = nullptr;
}

} // namespace tyx::res::test
