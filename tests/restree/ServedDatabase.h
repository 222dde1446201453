#pragma once
// CServedDatabase: a database tree written into a scratch folder by the caller's writer, opened
// and served over TCP on 127.0.0.1 at a port of the system's choosing (TreeServer.h), for tests
// whose devices reach a camera's resource tree through an "IP" entry. The server keeps the writes
// peers make, answers injected result codes and counts connections, so a test sees what was
// written and that every connection was closed again.
#include "TreeServer.h"

#include "tyx/test/TempDir.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct resSResTree;

namespace tyx::res::test {

class CServedDatabase {
public:
    // write makes the database file it is given: 0, or the failing step's code.
    CServedDatabase(const std::string& prefix, const std::function<int(const std::string& file)>& write);
    ~CServedDatabase();
    CServedDatabase(const CServedDatabase&) = delete;
    CServedDatabase& operator=(const CServedDatabase&) = delete;

    bool valid() const { return m_port != 0; }
    std::uint16_t port() const { return m_port; }
    // "127.0.0.1:<port>", the form of the transports' "IP" entry that resConnect takes.
    std::string address() const;
    CTreeServer& server() { return *m_server; }

private:
    tyx::test::CTempDir m_folder;
    resSResTree* m_tree = nullptr;
    std::unique_ptr<CTreeServer> m_server;
    std::uint16_t m_port = 0;
};

} // namespace tyx::res::test
