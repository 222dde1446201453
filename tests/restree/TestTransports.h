#pragma once
// Opening one database file over each transport: directly, through the test server over TCP on
// loopback, through the test server over a socat pty pair, and through an in-process UVC tunnel.
#include "TreeServer.h"
#include "restree/ResTree.h"

#include <memory>
#include <string>
#include <sys/types.h>

namespace tyx::res::test {

enum class ETransport { Database, TCP, Serial, UVC };

const char* TransportName(ETransport transport);

// A child process with its standard input and output on pipes; killed when destroyed.
class CChild {
public:
    ~CChild();
    bool Start(const std::vector<std::string>& argv, bool pipes);
    // The next line of its standard output, "" after timeoutMs.
    std::string ReadLine(int timeoutMs);
    void Stop();
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_pending;
};

// Serves file over transport and opens a client handle on it.
class CTransportFixture {
public:
    ~CTransportFixture();
    // 0 and the handle in tree, or the failing step's code.
    int Open(ETransport transport, const std::string& file, const std::string& workDir, resSResTree** tree);
    void Close();

private:
    resSResTree* m_client = nullptr;
    resSResTree* m_local = nullptr; // the database behind the in-process UVC server
    std::unique_ptr<CTreeServer> m_uvcServer;
    int m_control = -1;
    CChild m_server;
    CChild m_socat;
};

} // namespace tyx::res::test
