// Connections that come and go leave nothing behind: after 2,000 connections opened and closed,
// the test server and the client library hold as many descriptors and threads as before.
#include "TestTransports.h"
#include "restree/ResTree.h"
#include "tyx/test/Environment.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

using namespace tyx::res::test;

namespace {

constexpr int kConnections = 2000;

// A thread that ends but is never joined leaves no task behind, only its stack: the address space
// shows it (8 MB each). The allocator's arenas for threads come and stay (the test runs with
// MALLOC_ARENA_MAX=2), so the address space is compared with its size after a first share of the
// connections.
constexpr int kWarmUp = 500;
constexpr long kAddressSlackKb = 256 * 1024;

struct SUsage {
    long descriptors = -1;
    long threads = -1;
    long addressKb = -1;
    // As many descriptors and threads as before, and no more address space than warm had.
    bool settled(const SUsage& before, const SUsage& warm) const {
        return descriptors == before.descriptors && threads == before.threads &&
               addressKb <= warm.addressKb + kAddressSlackKb;
    }
};

std::ostream& operator<<(std::ostream& os, const SUsage& u) {
    return os << u.descriptors << " descriptors, " << u.threads << " threads, " << u.addressKb
              << " kB of address space";
}

// From /proc/<pid>/fd and the "Threads:" and "VmSize:" lines of /proc/<pid>/status.
SUsage UsageOf(const std::string& pid) {
    SUsage usage;
    std::error_code error;
    long count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/" + pid + "/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    if (!error)
        usage.descriptors = count;
    std::ifstream status("/proc/" + pid + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0)
            usage.threads = std::strtol(line.c_str() + 8, nullptr, 10);
        else if (line.rfind("VmSize:", 0) == 0)
            usage.addressKb = std::strtol(line.c_str() + 7, nullptr, 10);
    }
    return usage;
}

// Waits (at most 10 s) until the usage of pid has settled; answers the last usage seen.
SUsage SettledUsage(const std::string& pid, const SUsage& before, const SUsage& warm) {
    SUsage now = UsageOf(pid);
    for (int i = 0; i < 200 && !now.settled(before, warm); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        now = UsageOf(pid);
    }
    return now;
}

// Runs connect (from..to) and answers how many failed.
int Connections(int from, int to, const std::function<bool(int)>& connect) {
    int failed = 0;
    for (int i = from; i < to; ++i)
        failed += connect(i) ? 0 : 1;
    return failed;
}

class ResTreeConnections : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.valid());
        const std::string file = m_dir.file("tree.resdb");
        resSResTree* tree = nullptr;
        ASSERT_EQ(reserrOk, resOpenDB(&tree, file.c_str()));
        ASSERT_EQ(reserrOk, resDestroy(tree));
        ASSERT_TRUE(
            m_server.Start({tyx::test::BuildDir() + "/bin/restree-testserver", "--db", file, "--tcp"}, true));
        const std::string line = m_server.ReadLine(10000);
        ASSERT_EQ(0u, line.rfind("tcp ", 0)) << line;
        ASSERT_EQ("ready", m_server.ReadLine(10000));
        m_port = static_cast<std::uint16_t>(std::stoi(line.substr(4)));
    }
    void TearDown() override { m_server.Stop(); }

    std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }

    // A peer that connects and leaves without a word.
    bool ConnectAndDrop() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_port);
        const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        if (fd >= 0)
            ::close(fd);
        return ok;
    }

    // A client of the library that connects and closes.
    bool ConnectAndClose() const {
        resSResTree* client = nullptr;
        const int rc = resConnect(&client, host().c_str(), nullptr);
        if (client)
            resDestroy(client);
        return rc == reserrOk;
    }

    tyx::test::CTempDir m_dir;
    CChild m_server;
    std::uint16_t m_port = 0;
};

TEST_F(ResTreeConnections, ServerReturnsToItsDescriptorsAndThreads) {
    const std::string pid = std::to_string(m_server.pid());
    const auto connect = [this](int i) { return i % 2 ? ConnectAndDrop() : ConnectAndClose(); };
    const SUsage before = UsageOf(pid);
    ASSERT_GT(before.descriptors, 0);
    ASSERT_GT(before.threads, 0);
    ASSERT_GT(before.addressKb, 0);
    EXPECT_EQ(0, Connections(0, kWarmUp, connect));
    const SUsage warm = SettledUsage(pid, before, UsageOf(pid));
    EXPECT_EQ(0, Connections(kWarmUp, kConnections, connect));
    const SUsage after = SettledUsage(pid, before, warm);
    EXPECT_TRUE(after.settled(before, warm)) << "before: " << before << "; after " << kWarmUp << ": " << warm
                                             << "; after " << kConnections << ": " << after;
    EXPECT_TRUE(ConnectAndClose()) << "the server still answers";
}

TEST_F(ResTreeConnections, ClientReturnsToItsDescriptorsAndThreads) {
    const auto connect = [this](int) { return ConnectAndClose(); };
    ASSERT_TRUE(ConnectAndClose()); // what the library sets up once stays
    const SUsage before = UsageOf("self");
    EXPECT_EQ(0, Connections(0, kWarmUp, connect));
    const SUsage warm = SettledUsage("self", before, UsageOf("self"));
    EXPECT_EQ(0, Connections(kWarmUp, kConnections, connect));
    const SUsage after = SettledUsage("self", before, warm);
    EXPECT_TRUE(after.settled(before, warm)) << "before: " << before << "; after " << kWarmUp << ": " << warm
                                             << "; after " << kConnections << ": " << after;
}

} // namespace
