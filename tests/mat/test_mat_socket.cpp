// The local socket and the shared memory: partial peers, closed sockets, owners and names.
#include "tyx/test/Threads.h"
#include "tyxmat/LocalSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// Checks the local socket and the shared memory by playing both ends inside one process. Names
// built from the process id and a counter keep parallel runs apart, since a listening socket shows
// up as a file under /tmp. Tests that must wake a sleeping call start a second thread, which waits
// until the first sleeps in one of the listed system calls and then acts. The counter is a plain
// static, so names have to be made on one thread at a time.
std::string uniqueName(const char* what) {
    static int counter = 0;
    return strprintf("tyxmat-%s-%d-%d", what, static_cast<int>(::getpid()), ++counter);
}

// The calls a blocked read or accept sleeps in.
const std::initializer_list<long> kWaits = {SYS_recvfrom, SYS_read, SYS_ppoll, SYS_pselect6,
#ifdef SYS_poll
                                            SYS_poll,
#endif
#ifdef SYS_select
                                            SYS_select,
#endif
                                            SYS_accept4};

TEST(LocalSocket, ConnectWithoutListenerFails) {
    LocalSocket socket;
    EXPECT_FALSE(socket.Connect(uniqueName("none").c_str()));
    EXPECT_FALSE(socket.connected());
    char byte;
    EXPECT_EQ(socket.Read(&byte, 1), 0u);
}

TEST(LocalSocket, HalfAMessageThenCloseReadsAsNothing) {
    const std::string name = uniqueName("sock");
    LocalSocketServer server;
    ASSERT_TRUE(server.Create(name.c_str()));
    std::thread peer([&] {
        LocalSocket s = server.Accept();
        s.Write("abcd", 4);
    });
    LocalSocket client;
    ASSERT_TRUE(client.Connect(name.c_str()));
    char buffer[8];
    // A request for no bytes gives 0 without dropping the connection; further down, 0 for a real
    // request means that the read failed.
    EXPECT_EQ(client.Read(buffer, 0), 0u);
    EXPECT_EQ(client.Write(buffer, 0), 0u);
    EXPECT_TRUE(client.connected());
    // The peer sends four bytes, fewer than the eight asked for, and its socket closes when the
    // thread ends, so the read gives 0, not 4, and drops the connection.
    EXPECT_EQ(client.Read(buffer, 8), 0u);
    EXPECT_FALSE(client.connected());
    peer.join();
    const auto names = LocalSocket::Enum("tyxmat-sock");
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
    server.Destroy();
    EXPECT_EQ(::access(("/tmp/" + name).c_str(), F_OK), -1);
}

TEST(LocalSocket, SilentPeerTimesOutAndWritingToAGonePeerIsNoSignal) {
    const std::string name = uniqueName("sock");
    LocalSocketServer server;
    ASSERT_TRUE(server.Create(name.c_str()));
    LocalSocket client;
    // Connect returns before anyone accepts, because the listening socket queues the connection;
    // that lets one thread play both sides.
    ASSERT_TRUE(client.Connect(name.c_str()));
    LocalSocket peer = server.Accept();
    client.SetTimeout(200);
    char byte;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.Read(&byte, 1), 0u);
    // The limit is far above the 200 ms timeout, which leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    ASSERT_TRUE(client.Connect(name.c_str()));
    LocalSocket second = server.Accept();
    second.Disconnect();
    std::vector<char> big(1 << 20);
    // The peer is gone: the send fails (no SIGPIPE ends the test).
    EXPECT_LT(client.Write(big.data(), big.size()), big.size());
}

TEST(LocalSocket, InterruptWakesABlockedRead) {
    const std::string name = uniqueName("sock");
    LocalSocketServer server;
    ASSERT_TRUE(server.Create(name.c_str()));
    LocalSocket client;
    ASSERT_TRUE(client.Connect(name.c_str()));
    LocalSocket peer = server.Accept();
    // The interrupt comes once the read sleeps, so that it wakes a read under way.
    const pid_t reader = tyx::test::CurrentThreadId();
    std::thread waker([&] {
        // A failed wait is only recorded, so the interrupt still goes out and the read below is
        // not left blocked.
        EXPECT_TRUE(tyx::test::WaitInSystemCall(reader, kWaits));
        client.Interrupt();
    });
    char byte;
    EXPECT_EQ(client.Read(&byte, 1), 0u);
    waker.join();
}

TEST(LocalSocketServer, DestroyEndsAWaitingAccept) {
    LocalSocketServer server;
    ASSERT_TRUE(server.Create(uniqueName("srv").c_str()));
    // The id has to be taken here: inside the new thread the same call would name the stopper.
    const pid_t acceptor = tyx::test::CurrentThreadId();
    std::thread stopper([&] {
        EXPECT_TRUE(tyx::test::WaitInSystemCall(acceptor, kWaits));
        server.Destroy();
    });
    EXPECT_THROW(server.Accept(), std::runtime_error);
    stopper.join();
}

TEST(SharedMemory, OwnersRemoveTheNameOpenersDoNot) {
    CSharedMemory missing;
    EXPECT_FALSE(missing.Open(uniqueName("shm").c_str()));
    EXPECT_EQ(missing.data(), nullptr);

    CSharedMemory owner;
    ASSERT_TRUE(owner.CreateRandom(uniqueName("shm").c_str(), 4096));
    // The name to open is taken from the owner, not from the text given to CreateRandom.
    const std::string name = owner.name();
    static_cast<char*>(owner.data())[10] = 42;
    {
        CSharedMemory reader;
        ASSERT_TRUE(reader.Open(name.c_str()));
        EXPECT_EQ(reader.size(), 4096u);
        EXPECT_EQ(static_cast<char*>(reader.data())[10], 42);
    }
    CSharedMemory again;
    EXPECT_TRUE(again.Open(name.c_str())); // the opener's close left the name
    again.Close();
    // The move hands over the mapping and the duty to remove the name: owner is left with no data,
    // and closing moved makes the next Open fail.
    CSharedMemory moved(std::move(owner));
    EXPECT_EQ(owner.data(), nullptr);
    moved.Close();
    EXPECT_FALSE(again.Open(name.c_str()));
    EXPECT_FALSE(again.Create(uniqueName("shm").c_str(), 0));
}

TEST(StrPrintf, FormatsAndEmpties) {
    EXPECT_EQ(strprintf("%s", ""), "");
    EXPECT_EQ(strprintf("%d-%s", 12, "run"), "12-run");
}

} // namespace
