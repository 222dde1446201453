// The communication layer: the channel registry with installed functions, exclusive use, and the
// serial transport over a pty pair.
#include "SocatPair.h"
#include "linklayer/LinkLayer.h"
#include "linklayer/SerialControl.h"
#include "tyx/test/Skip.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// A scripted owner: reads deliver at most `chunk` bytes of a fixed text, writes take at most
// `chunk` bytes and collect them.
struct SScript {
    // Text not yet delivered: scriptRead removes from the front what it hands out, so no read
    // position is kept.
    std::string toRead;
    std::string written;
    int chunk = 3;
    int flushes = 0;
    bool closed = false;
};

// size works both ways: the room in the buffer on entry, the bytes moved on return. Once the text
// is used up this reports success with 0 bytes, which callers must tell apart from an error.
int scriptRead(int id, void* buffer, int* size) {
    void* p = nullptr;
    commGetControlParam(id, &p);
    auto* s = static_cast<SScript*>(p);
    const int n = std::min<int>({*size, s->chunk, static_cast<int>(s->toRead.size())});
    std::memcpy(buffer, s->toRead.data(), n);
    s->toRead.erase(0, n);
    *size = n;
    return 0;
}

int scriptWrite(int id, void* buffer, int* size) {
    void* p = nullptr;
    commGetControlParam(id, &p);
    auto* s = static_cast<SScript*>(p);
    const int n = std::min(*size, s->chunk);
    s->written.append(static_cast<const char*>(buffer), n);
    *size = n;
    return 0;
}

int scriptFlush(int id) {
    void* p = nullptr;
    commGetControlParam(id, &p);
    static_cast<SScript*>(p)->flushes++;
    return 0;
}

// The parameter comes in as an argument, so unlike the other script functions this one need not
// look it up by id.
void scriptClose(int, void* p) {
    static_cast<SScript*>(p)->closed = true;
}

int overstating(int, void*, int* size) {
    *size += 10;
    return 0;
}

TEST(LinkLayer, ChannelLifeAndParameters) {
    int a = 0, b = 0;
    ASSERT_EQ(commCreateControl(0, &a), 0);
    ASSERT_EQ(commCreateControl(0, &b), 0);
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    // 0 means valid here, so the result must not be used as a truth value.
    EXPECT_EQ(commValidControl(a), 0);
    EXPECT_EQ(commCreateControl(1, &b), -1);
    EXPECT_EQ(commCreateControl(0, nullptr), -1);

    int device = 0;
    EXPECT_EQ(commSetDeviceID(a, 77), 0);
    EXPECT_EQ(commGetDeviceID(a, &device), 0);
    EXPECT_EQ(device, 77);
    int marker = 5;
    void* param = nullptr;
    EXPECT_EQ(commSetControlParam(a, &marker), 0);
    EXPECT_EQ(commGetControlParam(a, &param), 0);
    EXPECT_EQ(param, &marker);

    // A channel without functions answers -1 and moves nothing.
    char buffer[4];
    int size = 4;
    EXPECT_EQ(commReadControl(a, buffer, &size), -1);
    // The count is cleared on failure, so a caller that adds it up without checking the result
    // adds nothing.
    EXPECT_EQ(size, 0);
    EXPECT_EQ(commFlushControl(a), -1);

    EXPECT_EQ(commCloseControl(a), 0);
    EXPECT_NE(commValidControl(a), 0);
    EXPECT_EQ(commCloseControl(a), -1);
    EXPECT_EQ(commGetControlParam(a, &param), -1);
    // param still held the marker's address from the earlier call; a failed lookup resets it to
    // null.
    EXPECT_EQ(param, nullptr);
    EXPECT_EQ(commSetControlParam(a, &marker), -1);
    // Ids are not reused.
    int c = 0;
    ASSERT_EQ(commCreateControl(0, &c), 0);
    EXPECT_NE(c, a);
    commCloseControl(b);
    commCloseControl(c);
    EXPECT_NE(commValidControl(0), 0);
    EXPECT_NE(commValidControl(-1), 0);
}

TEST(LinkLayer, InstalledFunctionsAndPartialTransfers) {
    SScript script;
    script.toRead = "abcdefg";
    int id = 0;
    ASSERT_EQ(commCreateControl(0, &id), 0);
    // The functions find the script through this parameter, so it has to be set before they run.
    // The script must also outlive the channel, since closing writes to it.
    commSetControlParam(id, &script);
    commReadControlFunction(id, scriptRead);
    commWriteControlFunction(id, scriptWrite);
    commFlushControlFunction(id, scriptFlush);
    commCloseControlFunction(id, scriptClose);

    char buffer[16] = {};
    int size = 16;
    EXPECT_EQ(commReadControl(id, buffer, &size), 0);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");

    char text[] = "hello";
    size = 5;
    EXPECT_EQ(commWriteControl(id, text, &size), 0);
    // Three of the five letters are taken. That counts as success, and sending the rest is left to
    // the caller, as writeAll does.
    EXPECT_EQ(size, 3);
    EXPECT_EQ(script.written, "hel");
    EXPECT_EQ(commFlushControl(id), 0);
    EXPECT_EQ(script.flushes, 1);

    // Negative counts are refused before the function sees them.
    size = -1;
    EXPECT_EQ(commReadControl(id, buffer, &size), -1);
    EXPECT_EQ(size, 0);
    // A function that reports more than it was given is an error, not an overrun.
    commReadControlFunction(id, overstating);
    size = 4;
    EXPECT_EQ(commReadControl(id, buffer, &size), -1);
    EXPECT_EQ(size, 0);

    EXPECT_FALSE(script.closed);
    commCloseControl(id);
    EXPECT_TRUE(script.closed);
}

TEST(LinkLayer, AcquireIsExclusivePerThreadAndRecursive) {
    int id = 0;
    ASSERT_EQ(commCreateControl(0, &id), 0);
    EXPECT_EQ(commAcquireControl(id), 0);
    // The second acquire by the same thread does not block, but it counts: two releases are needed
    // before another thread gets in.
    EXPECT_EQ(commAcquireControl(id), 0);
    std::atomic<bool> got{false};
    std::thread other([&] {
        EXPECT_EQ(commReleaseControl(id), -1); // not the owner
        EXPECT_EQ(commAcquireControl(id), 0);
        got = true;
        EXPECT_EQ(commReleaseControl(id), 0);
    });
    // The pause gives the other thread time to try. If it is slow, got is still false and the
    // check holds, so a slow machine cannot make this fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got);
    EXPECT_EQ(commReleaseControl(id), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got); // still held once
    EXPECT_EQ(commReleaseControl(id), 0);
    other.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(commReleaseControl(id), -1);
    commCloseControl(id);
    EXPECT_EQ(commAcquireControl(id), -1);

    commMutexLock();
    // The global lock is recursive as well; otherwise this second call would not return.
    commMutexLock();
    commMutexUnlock();
    commMutexUnlock();
}

// Reads until n bytes are there or about two seconds have passed.
std::string readSome(int id, std::size_t n) {
    std::string got;
    for (int i = 0; i < 400 && got.size() < n; ++i) {
        char buffer[256];
        // Asks for no more than is still missing, so bytes beyond n stay for the next read. For n
        // of 1000, no request exceeds 256, and after 768 bytes the next asks for 232.
        int size = static_cast<int>(std::min<std::size_t>(sizeof buffer, n - got.size()));
        if (commReadControl(id, buffer, &size) != 0)
            break;
        got.append(buffer, size);
    }
    return got;
}

// Waits (at most ten seconds) until the terminal at path holds at least n bytes that nobody has
// read. A second descriptor on the terminal sees the same input queue and leaves it as it is.
bool waitForInput(const std::string& path, int n) {
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process, and
    // O_NONBLOCK keeps the open from waiting.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int waiting = 0;
    while (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting < n && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::close(fd);
    return waiting >= n;
}

// Each round continues after the bytes the last one took, and 400 rounds are the limit. A failed
// ASSERT leaves only this helper, so the calling test runs on after it.
void writeAll(int id, const std::string& text) {
    std::size_t done = 0;
    for (int i = 0; i < 400 && done < text.size(); ++i) {
        int size = static_cast<int>(text.size() - done);
        ASSERT_EQ(commWriteControl(id, const_cast<char*>(text.data() + done), &size), 0);
        done += size;
    }
    ASSERT_EQ(done, text.size());
}

TEST(SerialControl, BytesCrossAPtyPairBothWays) {
    tyxtest::CSocatPair pair;
    if (!pair.ready())
        TYX_SKIP_MISSING() << "socat is not available";
    int a = 0, b = 0;
    ASSERT_EQ(commOpenSerialControl(pair.a().c_str(), 115200, &a), 0);
    ASSERT_EQ(commOpenSerialControl(pair.b().c_str(), 115200, &b), 0);
    EXPECT_EQ(commGetSerialBaudRate(a), 115200);

    // Nothing waiting: success with no bytes.
    char buffer[8];
    int size = 8;
    EXPECT_EQ(commReadControl(a, buffer, &size), 0);
    EXPECT_EQ(size, 0);

    std::string binary;
    // As 7 is odd, the low byte of i * 7 takes all 256 values in every 256 steps, so control
    // characters cross the line too.
    for (int i = 0; i < 1000; ++i)
        binary.push_back(static_cast<char>(i * 7));
    writeAll(a, binary);
    EXPECT_EQ(readSome(b, binary.size()), binary);
    // 0x11 and 0x13 are XON and XOFF; both must arrive as data instead of steering the flow.
    writeAll(b, "reply\r\n\x11\x13");
    EXPECT_EQ(readSome(a, 9), std::string("reply\r\n\x11\x13"));

    EXPECT_EQ(commSetSerialBaudRate(a, 9600), 0);
    EXPECT_EQ(commGetSerialBaudRate(a), 9600);
    // A refused rate leaves the old one in force.
    EXPECT_EQ(commSetSerialBaudRate(a, 12345), -1);
    EXPECT_EQ(commGetSerialBaudRate(a), 9600);

    // Flush drops what arrived.
    writeAll(b, "stale");
    // Flush can drop only what has arrived. Without the wait, "stale" might come in after it and
    // be read in place of "fresh".
    ASSERT_TRUE(waitForInput(pair.a(), 5));
    EXPECT_EQ(commFlushControl(a), 0);
    writeAll(b, "fresh");
    EXPECT_EQ(readSome(a, 5), "fresh");

    EXPECT_EQ(commCloseControl(a), 0);
    EXPECT_EQ(commCloseControl(b), 0);
    size = 8;
    EXPECT_EQ(commReadControl(a, buffer, &size), -1);
}

TEST(SerialControl, RefusesBadNodesAndRatesAndForeignChannels) {
    int id = 0;
    EXPECT_EQ(commOpenSerialControl("/nonexistent/tty", 9600, &id), -1);
    EXPECT_EQ(commOpenSerialControl(nullptr, 9600, &id), -1);
    tyxtest::CSocatPair pair;
    // Only this check needs socat; the others run without it.
    if (pair.ready()) {
        EXPECT_EQ(commOpenSerialControl(pair.a().c_str(), 1234, &id), -1);
    }
    // A channel of another owner is not taken for a serial line.
    int other = 0;
    // The parameter is set but points to a plain int, so a non-null parameter alone must not pass
    // for a serial line.
    int marker = 0;
    ASSERT_EQ(commCreateControl(0, &other), 0);
    commSetControlParam(other, &marker);
    EXPECT_EQ(commSetSerialBaudRate(other, 9600), -1);
    // The getter reports failure as 0, not -1.
    EXPECT_EQ(commGetSerialBaudRate(other), 0);
    commCloseControl(other);
}

} // namespace
