#include "LinePeers.h"

#include "restree/ResTree.h"
#include "tyx/test/Environment.h"

#include <gtest/gtest.h>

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

std::string WriteCountTree(const std::string& db) {
    resSResTree* t = nullptr;
    EXPECT_EQ(resOpenDB(&t, db.c_str()), reserrOk);
    resSAttributes entry{};
    entry.type = resTypeEntry;
    entry.readable = true;
    EXPECT_EQ(resAddResource(t, ".system", &entry, nullptr, nullptr), reserrOk);
    resSAttributes a{};
    a.type = resTypeInt32;
    a.readable = true;
    a.writable = true;
    resSValue v{};
    v.type = resTypeInt32;
    v.value.int32Value = 300;
    v.size = 4;
    EXPECT_EQ(resAddResource(t, ".system.count", &a, nullptr, &v), reserrOk);
    resDestroy(t);
    return db;
}

bool StartSerialPeer(tyxtest::CSocatPair& pair, const std::vector<std::string>& mode) {
    return StartScript(pair, "tests/plugins/gentl/grablink/serial_peer.py", "peer-ready", mode);
}

bool StartGenCPPeer(tyxtest::CSocatPair& pair, const std::vector<std::string>& options) {
    return StartScript(pair, "tests/genicam/ports/gencp_device.py", "gencp-ready", options);
}

} // namespace gentltest
