// The scenario folder and the served camera trees.
#include "CorvathScenario.h"

#include "PluginFolder.h"

#include "tyx/cam/PluginLoader.h"

#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tyx::cam::test {

// The first call decides the scenario for the whole process, and later calls only compare their
// wish with it. After a first call with true, a call with false compares true with false and
// answers false, with nothing reloaded.
bool UseCorvathScenario(bool withGenTL) {
    // The folder lives as long as the process: the loader keeps the plug-ins it opened there.
    static std::mutex lock;
    static std::unique_ptr<CPluginFolder> folder;
    static bool chosen = false;
    static bool chosenGenTL = false;
    // Held through the loading, so a second thread waits here until the first has finished
    // choosing.
    std::lock_guard<std::mutex> guard(lock);
    if (!chosen) {
        folder = std::make_unique<CPluginFolder>();
        folder->Link(TYX_CORVATH_PLUGIN, "libtyxcamCorvath.so");
        folder->Link("libtyxcamTestFakeTransports.so");
        if (withGenTL)
            folder->Link("libtyxcamTestFakeGenTL.so");
        chosen = true;
        chosenGenTL = withGenTL;
        // The links are in place by now, and the directory must be set before LoadDLLs starts the
        // loader on it.
        if (!priv::SetPluginDirectoryForTests(folder->path().c_str()))
            return false;
        priv::LoadDLLs(true);
    }
    return chosenGenTL == withGenTL;
}

CServedTree::CServedTree(const SCameraTree& camera) : CServedTree(CCameraTree(camera)) {}

// The writer holds camera by reference, and the constructor above passes a temporary that is gone
// once construction ends, so it may be called only during construction.
CServedTree::CServedTree(const CCameraTree& camera)
    : m_served("corvath-tree", [&camera](const std::string& file) { return camera.Write(file); }) {}

CCameraRig::CCameraRig(ETransport transport, const CCameraTree& camera, int control,
                       const std::string& deviceName)
    : folder("corvath-rig") {
    if (transport == ETransport::usb) {
        const std::string file = folder.file("camera.db");
        // Write answers 0 on success. Otherwise dev keeps its empty interfaceName, which is what
        // valid() tests.
        if (camera.Write(file) == 0)
            dev = CFakeTransports::UsbDevice(deviceName, file);
        return;
    }
    served = std::make_unique<CServedTree>(camera);
    if (!served->valid())
        return;
    address = served->address();
    switch (transport) {
    case ETransport::rtsp:
        dev = CFakeTransports::RtspDevice(deviceName, address);
        break;
    case ETransport::gentlIp:
        // The default of -1 becomes 2 here, while an explicit 0 stays 0 and selects the resource
        // tree.
        dev = CFakeTransports::GenTLDevice(deviceName, address, control < 0 ? 2 : control);
        break;
    case ETransport::gentlNoIp:
        // The tree is served and the address member filled here too, but the empty text keeps the
        // "IP" entry off the device.
        dev = CFakeTransports::GenTLDevice(deviceName, "", control < 0 ? 0 : control);
        break;
    case ETransport::gige:
        dev = CFakeTransports::GigEDevice(deviceName, address, control < 0 ? 2 : control);
        break;
    // USB has returned above; the case keeps the switch complete over ETransport.
    case ETransport::usb:
        break;
    }
}

std::uint16_t FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    // Zero-initialised, so sin_port is 0 and bind lets the system pick a free port, which
    // getsockname then reads back. If either call fails, the result stays 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace tyx::cam::test
