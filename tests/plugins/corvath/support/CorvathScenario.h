#pragma once
// What the Corvath detection tests and benchmarks share: a loader scenario folder holding the
// plug-in and the fake transports, and a camera tree served over loopback TCP.
#include "CameraTrees.h"
#include "FakeTransports.h"
#include "TreeServer.h"

#include "tyx/test/TempDir.h"

#include <memory>
#include <string>

namespace tyx::cam::test {

// Points the loader, before it has started, at a folder holding libtyxcamCorvath and the fake
// transports, the GenTL transport too when withGenTL is set, then loads it. True when the
// process runs that scenario (a second call asking for the other one answers false).
bool UseCorvathScenario(bool withGenTL);

// A camera tree written into a scratch folder, opened and served over TCP on 127.0.0.1 at a port
// of the system's choosing.
class CServedTree {
public:
    explicit CServedTree(const SCameraTree& camera);
    ~CServedTree();
    CServedTree(const CServedTree&) = delete;
    CServedTree& operator=(const CServedTree&) = delete;

    bool valid() const { return m_port != 0; }
    // "127.0.0.1:<port>", the form of the transports' "IP" entry that resConnect takes.
    std::string address() const;
    tyx::res::test::CTreeServer& server() { return *m_server; }

private:
    tyx::test::CTempDir m_folder;
    resSResTree* m_tree = nullptr;
    std::unique_ptr<tyx::res::test::CTreeServer> m_server;
    std::uint16_t m_port = 0;
};

// A port on 127.0.0.1 that nothing listens on at the moment of the call (bound, read, released).
std::uint16_t FreeLoopbackPort();

} // namespace tyx::cam::test
