#include "LinePeers.h"

#include "tyx/test/Environment.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace gentltest {

namespace {

bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path);
}

bool StartScript(tyxtest::CSocatPair& pair, const char* script, const char* readyName,
                 const std::vector<std::string>& more) {
    if (!pair.ready())
        return false;
    const std::string ready = pair.dir() + "/" + readyName;
    std::vector<std::string> args = {tyx::test::Python(), tyx::test::SourcePath(script), pair.a(), ready};
    args.insert(args.end(), more.begin(), more.end());
    return pair.StartHelper(args) && WaitForFile(ready);
}

} // namespace

bool StartSerialPeer(tyxtest::CSocatPair& pair, const std::vector<std::string>& mode) {
    return StartScript(pair, "tests/plugins/gentl/grablink/serial_peer.py", "peer-ready", mode);
}

bool StartGenCPPeer(tyxtest::CSocatPair& pair, const std::vector<std::string>& options) {
    return StartScript(pair, "tests/genicam/ports/gencp_device.py", "gencp-ready", options);
}

} // namespace gentltest
