// Opening trees over TCP, a serial control channel and the UVC tunnel.
#include "Handle.h"
#include "RemoteTree.h"

#include <cstdlib>
#include <string>

using namespace tyx::res;

namespace {

// A freshly opened serial or UVC link must answer within this time, so that opening a channel
// without a tree behind it fails instead of handing out a handle that times out on every call.
constexpr std::uint32_t kProbeMs = 2000;

int Finish(resSResTree** out, std::unique_ptr<ILink> link, bool notifications, bool probe) {
    auto tree = std::make_unique<CRemoteTree>(std::move(link), notifications);
    if (probe) {
        tree->SetTimeout(kProbeMs);
        int rc = tree->Verify(".");
        if (rc != reserrOk && rc != reserrPathNotFound) {
            tree->Close();
            return rc;
        }
        tree->SetTimeout(RES_DEFAULT_TIMEOUT_MS);
    }
    *out = RegisterTree(std::move(tree));
    return reserrOk;
}

} // namespace

extern "C" {

int resConnect(resSResTree** out, const char* host, const char* localAddress) {
    if (!out)
        return reserrFailed;
    *out = nullptr;
    if (!host || !*host)
        return reserrFailed;
    std::string name = host;
    std::uint16_t port = RES_TCP_PORT;
    std::size_t colon = name.rfind(':');
    if (colon != std::string::npos && name.find(':') == colon) {
        char* end = nullptr;
        long number = std::strtol(name.c_str() + colon + 1, &end, 10);
        if (!end || *end || number <= 0 || number > 65535)
            return reserrFailed;
        port = static_cast<std::uint16_t>(number);
        name.resize(colon);
    }
    int rc = reserrFailed;
    std::unique_ptr<ILink> link = ConnectTCP(name.c_str(), port, localAddress, RES_DEFAULT_TIMEOUT_MS, rc);
    if (!link)
        return rc;
    return Finish(out, std::move(link), false, false);
}

int resOpen(resSResTree** out, uint32_t port) {
    if (!out)
        return reserrFailed;
    *out = nullptr;
    int rc = reserrFailed;
    std::unique_ptr<ILink> link = OpenControlStream(static_cast<int>(port), rc);
    if (!link)
        return rc;
    return Finish(out, std::move(link), true, true);
}

int resOpenUVC(resSResTree** out, int control) {
    if (!out)
        return reserrFailed;
    *out = nullptr;
    int rc = reserrFailed;
    std::unique_ptr<ILink> link = OpenUVCTunnel(control, rc);
    if (!link)
        return rc;
    return Finish(out, std::move(link), false, true);
}

} // extern "C"
