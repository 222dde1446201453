// Handles that are destroyed while other threads still call on them.
#include "TreeServer.h"
#include "linklayer/LinkLayer.h"
#include "restree/ResTree.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Races calls on a tree handle against its destruction or shutdown, on a local database, over a
// UVC control and over TCP, and checks the result code each side gets. The tests that need a real
// tree get it from OpenTree, which puts .value = 42 in a temporary database, so that a racing
// reader sees either reserrOk with 42 or an error. Threads share the handle as a plain pointer and
// go on using it after resDestroy, which the library has to answer with an error. Where a server
// takes part, client handles go first, then the server, then the tree it serves.
resSResTree* OpenTree(const std::string& file) {
    resSResTree* t = nullptr;
    EXPECT_EQ(reserrOk, resOpenDB(&t, file.c_str()));
    resSAttributes a{resTypeInt32, true, true, false};
    resSValue v{};
    v.type = resTypeInt32;
    v.value.int32Value = 42;
    v.size = 4;
    // The result is not looked at: a test that opens the same file round after round can find
    // .value there already from its first round.
    resAddResource(t, ".value", &a, nullptr, &v);
    return t;
}

TEST(ResTreeHandles, UnknownHandlesAnswerAnError) {
    // No open call returned this address, so the library must refuse it without reading through
    // it.
    resSResTree* bogus = reinterpret_cast<resSResTree*>(0x1234560);
    // Starts at 5 so that the 0 checked below proves that a refused read writes its output too.
    std::int32_t value = 5;
    EXPECT_EQ(reserrFailed, resGetInt32(nullptr, ".value", &value));
    EXPECT_EQ(0, value);
    EXPECT_EQ(reserrFailed, resVerify(bogus, "."));
    EXPECT_EQ(reserrFailed, resDestroy(bogus));
    EXPECT_EQ(reserrFailed, resShutdown(nullptr));
    EXPECT_EQ(reserrFailed, resAcquire(nullptr));
    EXPECT_EQ(reserrFailed, resSetTimeout(bogus, 10));
}

TEST(ResTreeHandles, CallsOnADestroyedHandleFromAnotherThread) {
    const tyx::test::CTempDir temp("restree-stale");
    std::string file = temp.file("tree.resdb");
    for (int round = 0; round < 20; ++round) {
        resSResTree* t = OpenTree(file);
        std::atomic<bool> started{false};
        std::atomic<int> failures{0};
        std::thread caller([&] {
            started = true;
            // Both ends of this loop are valid: all 2000 reads may finish before the destruction,
            // or one of them is refused and the loop stops there.
            for (int i = 0; i < 2000; ++i) {
                std::int32_t value = 0;
                int rc = resGetInt32(t, ".value", &value);
                if (rc == reserrOk) {
                    EXPECT_EQ(42, value);
                } else {
                    EXPECT_EQ(reserrFailed, rc);
                    EXPECT_EQ(0, value);
                    ++failures;
                    break;
                }
            }
        });
        // Without this wait the handle could be gone before the caller's first read, and nothing
        // would overlap.
        while (!started)
            std::this_thread::yield();
        EXPECT_EQ(reserrOk, resDestroy(t));
        caller.join();
        std::int32_t value = 1;
        // No tree has been opened since the destruction, so the old pointer still names a dead
        // handle; a second destroy must fail as well rather than free anything twice.
        EXPECT_EQ(reserrFailed, resGetInt32(t, ".value", &value));
        EXPECT_EQ(reserrFailed, resDestroy(t));
    }
    std::filesystem::remove(file);
}

TEST(ResTreeHandles, DestroyWaitsForTheCallInProgress) {
    const tyx::test::CTempDir temp("restree-wait");
    std::string file = temp.file("tree.resdb");
    resSResTree* t = OpenTree(file);
    // The hold taken here is what resDestroy has to wait for; resRelease below gives it back.
    ASSERT_EQ(reserrOk, resAcquire(t));
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        EXPECT_EQ(reserrOk, resDestroy(t));
        destroyed = true;
    });
    // Once the destroyer is in, new calls are refused; until then they still work.
    std::int32_t value = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The first refused read shows that the destroyer has entered resDestroy. The deadline keeps a
    // library that never refuses from hanging the test; the check after the loop then fails
    // instead.
    while (resGetInt32(t, ".value", &value) == reserrOk && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(reserrFailed, resGetInt32(t, ".value", &value)); // being destroyed: no new calls
    // An observation window: the destroyer goes on waiting while the holder holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(destroyed.load());
    EXPECT_EQ(reserrOk, resRelease(t)); // but the holder can let go
    destroyer.join();
    EXPECT_TRUE(destroyed.load());
    // The hold was already given back and the handle destroyed, so there is nothing left to
    // release.
    EXPECT_EQ(reserrFailed, resRelease(t));
    std::filesystem::remove(file);
}

TEST(ResTreeHandles, ShutdownEndsLaterCalls) {
    const tyx::test::CTempDir temp("restree-shutdown");
    std::string file = temp.file("tree.resdb");
    resSResTree* t = OpenTree(file);
    // Shutdown ends the calls but not the handle: unlike a destroyed one, it must still be
    // destroyed, and that succeeds below.
    EXPECT_EQ(reserrOk, resShutdown(t));
    std::int32_t value = 0;
    EXPECT_EQ(reserrFailed, resGetInt32(t, ".value", &value));
    EXPECT_EQ(reserrOk, resDestroy(t));
    std::filesystem::remove(file);
}

// Over a UVC tunnel, with the server in this process: the tunnel's threads and locks as well.
TEST(ResTreeHandles, StaleTunnelHandle) {
    const tyx::test::CTempDir temp("restree-uvc");
    std::string file = temp.file("tree.resdb");
    resSResTree* local = OpenTree(file);
    {
        // The inner block ends the server's life before the tree it serves is destroyed.
        tyx::res::test::CTreeServer server(local);
        int control = server.CreateUVCControl();
        for (int round = 0; round < 5; ++round) {
            resSResTree* t = nullptr;
            // Asserted before the thread starts, because leaving the test with an unjoined
            // std::thread would terminate the process.
            ASSERT_EQ(reserrOk, resOpenUVC(&t, control));
            std::thread caller([&] {
                for (int i = 0; i < 200; ++i) {
                    std::int32_t value = 0;
                    if (resGetInt32(t, ".value", &value) != reserrOk)
                        break;
                    EXPECT_EQ(42, value);
                }
            });
            // Gives the caller time to have requests under way in the tunnel when the handle goes.
            // The loop accepts any error code, and checks the value only on success.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(reserrOk, resDestroy(t));
            caller.join();
        }
        // Closed after the last round, when no handle uses the control any more, and while the
        // server still exists.
        commCloseControl(control);
    }
    resDestroy(local);
    std::filesystem::remove(file);
}

// Over TCP to a server in this process: the receiving and notification threads of the stream
// link race with the destruction.
TEST(ResTreeHandles, StaleTCPHandle) {
    const tyx::test::CTempDir temp("restree-tcp");
    std::string file = temp.file("tree.resdb");
    resSResTree* local = OpenTree(file);
    {
        tyx::res::test::CTreeServer server(local);
        std::uint16_t port = server.ListenTCP();
        // Port 0 would mean that the server is not listening.
        ASSERT_NE(0, port);
        std::string host = "127.0.0.1:" + std::to_string(port);
        for (int round = 0; round < 5; ++round) {
            resSResTree* t = nullptr;
            ASSERT_EQ(reserrOk, resConnect(&t, host.c_str(), nullptr));
            std::thread caller([&] {
                for (int i = 0; i < 200; ++i) {
                    std::int32_t value = 0;
                    if (resGetInt32(t, ".value", &value) != reserrOk)
                        break;
                    EXPECT_EQ(42, value);
                }
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(reserrOk, resDestroy(t));
            caller.join();
        }
        server.Stop();
    }
    resDestroy(local);
    std::filesystem::remove(file);
}

// A peer that accepts and never answers: a request waits for its time-out unless the handle is
// shut down, which ends the wait at once.
TEST(ResTreeHandles, ShutdownEndsAWaitingRequest) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port was left at zero, so the system picks a free one, which getsockname then reads back
    // for the host string.
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    ASSERT_EQ(0, ::listen(listener, 1));
    ASSERT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length));
    std::string host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    resSResTree* t = nullptr;
    ASSERT_EQ(reserrOk, resConnect(&t, host.c_str(), nullptr));
    // The connection completes through the listen backlog, so resConnect can return before this
    // thread accepts it.
    int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    EXPECT_EQ(reserrOk, resSetTimeout(t, 200));
    // Shows first that a request to this peer really waits until its time-out, so that the later
    // early end can be put down to the shutdown.
    EXPECT_EQ(reserrTimeout, resVerify(t, "."));
    EXPECT_EQ(reserrOk, resSetTimeout(t, 30000));
    // The timed-out request's bytes go, so that the next bytes to come are the next request's.
    char drained[4096];
    // MSG_DONTWAIT makes recv fail once the socket is empty, which ends the loop instead of
    // blocking.
    while (::recv(peer, drained, sizeof drained, MSG_DONTWAIT) > 0) {
    }
    auto start = std::chrono::steady_clock::now();
    // Starts at a value that the last check would not accept, so a pass needs the result stored by
    // the caller.
    std::atomic<int> rc{12345};
    std::thread caller([&] { rc = resVerify(t, "."); });
    // The request has reached the peer: the caller now waits for an answer that never comes.
    pollfd request{peer, POLLIN, 0};
    EXPECT_EQ(1, ::poll(&request, 1, 10000));
    EXPECT_EQ(reserrOk, resShutdown(t));
    caller.join();
    // reserrFailed rather than reserrTimeout tells an end by shutdown from an expired wait.
    EXPECT_EQ(reserrFailed, rc.load());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(reserrOk, resDestroy(t));
    ::close(peer);
    ::close(listener);
}

TEST(ResTreeHandles, ConnectionFailures) {
    // A non-null start value, set again before later attempts, lets the null checks prove that a
    // failed open clears the handle.
    resSResTree* t = reinterpret_cast<resSResTree*>(1);
    // A port that nothing listens on: a listener is opened and closed to find one.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(0, ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    // The port has to be read before the probe is closed, as the closed socket can no longer tell
    // it.
    ASSERT_EQ(0, ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length));
    ::close(probe);
    std::string host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    // Only success is ruled out here, while the malformed port below must give reserrFailed.
    EXPECT_NE(reserrOk, resConnect(&t, host.c_str(), nullptr));
    EXPECT_EQ(nullptr, t);
    t = reinterpret_cast<resSResTree*>(1);
    EXPECT_EQ(reserrFailed, resConnect(&t, "127.0.0.1:notaport", nullptr));
    EXPECT_EQ(nullptr, t);
    t = reinterpret_cast<resSResTree*>(1);
    EXPECT_EQ(reserrFailed, resOpen(&t, 0x7FFFFFF0u)); // no such control channel
    EXPECT_EQ(nullptr, t);
    EXPECT_EQ(reserrFailed, resOpenUVC(&t, -5));
    EXPECT_EQ(reserrFailed, resOpenDB(&t, "/nonexistent-dir/x/tree.resdb"));
    EXPECT_EQ(nullptr, t);
}

} // namespace
