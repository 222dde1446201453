#pragma once
// What the Corvath tests and benchmarks share: a loader scenario folder holding the plug-in and
// the fake transports (FakeTransports.h), camera trees (CameraTrees.h) and a camera tree served
// over loopback TCP. A test reaches a camera the way the plug-in does in the field:
//   - RTSP and GenTL/GigE Vision devices in resource-tree mode carry "IP" = address() of a
//     CServedTree; the USB device carries the test-only entry "Tree" naming a database file;
//   - the plug-in is loaded from a scenario folder once per process (UseCorvathScenario), with or
//     without the GenTL transport, so "QvdGenTL" is registered or not per test program or test.
#include "CameraTrees.h"
#include "FakeTransports.h"
#include "ServedDatabase.h"

#include "tyx/test/TempDir.h"

#include <memory>
#include <string>

namespace tyx::cam::test {

// Points the loader, before it has started, at a folder holding libtyxcamCorvath and the fake
// transports, the GenTL transport too when withGenTL is set, then loads it. True when the
// process runs that scenario (a second call asking for the other one answers false).
bool UseCorvathScenario(bool withGenTL);

// A camera tree written into a scratch folder, opened and served over TCP on 127.0.0.1 at a port
// of the system's choosing. The server (TreeServer.h) keeps the writes peers make (path, value,
// notify flag, in order), answers injected result codes per path and counts the connections it
// accepted and those still open, so a test sees what a family or controller wrote and that every
// connection it made was closed again.
class CServedTree {
public:
    explicit CServedTree(const SCameraTree& camera);
    explicit CServedTree(const CCameraTree& camera);
    CServedTree(const CServedTree&) = delete;
    CServedTree& operator=(const CServedTree&) = delete;

    bool valid() const { return m_served.valid(); }
    // "127.0.0.1:<port>", the form of the transports' "IP" entry that resConnect takes.
    std::string address() const { return m_served.address(); }
    tyx::res::test::CTreeServer& server() { return m_served.server(); }

private:
    tyx::res::test::CServedDatabase m_served;
};

// The transports a test device comes from: RTSP (with "IP"), USB (with "Tree"), GenTL with and
// without an "IP" entry, GigE Vision (with "IP").
enum class ETransport { rtsp, usb, gentlIp, gentlNoIp, gige };

// A device of a transport that reaches a camera tree: served over TCP for every transport but
// USB, whose device opens the tree's database file. control is the "Control" value of the GenTL
// and GigE Vision devices (-1: GenICam with an address, the resource tree without one).
class CCameraRig {
public:
    CCameraRig(ETransport transport, const CCameraTree& camera, int control = -1,
               const std::string& deviceName = "cam0");
    CCameraRig(ETransport transport, const SCameraTree& camera, int control = -1,
               const std::string& deviceName = "cam0")
        : CCameraRig(transport, CCameraTree(camera), control, deviceName) {}

    // The tree was written (and served) and the device described.
    bool valid() const { return !dev.interfaceName.IsEmpty(); }

    tyx::test::CTempDir folder;
    std::unique_ptr<CServedTree> served; // null for USB
    std::string address;                 // the served tree's "127.0.0.1:<port>", empty for USB
    SDeviceInfo dev;                     // as the transport reports it
};

// A port on 127.0.0.1 that nothing listens on at the moment of the call (bound, read, released).
std::uint16_t FreeLoopbackPort();

} // namespace tyx::cam::test
