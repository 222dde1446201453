// The session against a scripted server that sends what a well-behaved server never does: one
// table of DESCRIBE replies, one of SETUP and PLAY replies, the exact request texts, and the
// state rules. Each case runs on a connection of its own.
#include "RtspPeer.h"
#include "RtspSession.h"

#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using tyx::cam::RtspSession;
using tyx::cam::SdpDesc;

namespace {

constexpr const char* kServer = "tests/plugins/rtsp/scripted_rtsp_server.py";

class ScriptedServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.valid());
        m_log = m_folder.path() + "/requests.txt";
        ASSERT_TRUE(m_peer.Start(kServer, {"--log", m_log})) << "scripted server did not start";
    }
    std::uint16_t port() const { return m_peer.port(); }
    std::string Log() const {
        std::ifstream in(m_log, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    tyx::test::CTempDir m_folder{"tyx-rtsp"};
    std::string m_log;
    CRtspPeer m_peer;
};

// A case's test name: its path without the leading '/', with '_' for '-'.
template <class T> std::string PathName(const ::testing::TestParamInfo<T>& info) {
    std::string name;
    for (const char* p = info.param.path + 1; *p; ++p)
        name += *p == '-' ? '_' : *p;
    return name;
}

struct SDescribeCase {
    const char* path;
    bool valid;
    int width; // of the first format of the first media, when valid
    int height;
    std::size_t formats; // of the first media, when valid
};

const SDescribeCase kDescribeCases[] = {
    {"/ok", true, 640, 480, 1},
    {"/split-body", true, 640, 480, 1}, // the body arrives in two writes 50 ms apart
    {"/cseq-lower", true, 640, 480, 1}, // "Cseq" is the same header as "CSeq"
    {"/long-body", false, 0, 0, 0},     // 40000 bytes exceed the body bound
    {"/long-line", false, 0, 0, 0},     // a header line of 9000 characters
    {"/lf-only", true, 640, 480, 1},
    {"/savp", false, 0, 0, 0},
    {"/no-format", false, 0, 0, 0},
    {"/short-line", true, 0, 0, 1},
    {"/fmtp-tight", true, 640, 480, 1},
    {"/fmtp-blank", true, 640, 0, 1},
    {"/framesize-pt", true, 640, 480, 2},
    {"/framesize-all", true, 640, 480, 2},
    {"/no-digits", false, 0, 0, 0},
    {"/headers-256", true, 640, 480, 1},
    {"/headers-300", false, 0, 0, 0},
    {"/repeated-length", false, 0, 0, 0}, // "content-length" after "Content-Length"
    {"/wrong-type", false, 0, 0, 0},
    {"/type-case", true, 640, 480, 1},    // "application/SDP": media types ignore case
    {"/type-charset", true, 640, 480, 1}, // "application/sdp; charset=utf-8"
    {"/close-early", false, 0, 0, 0},     // closed halfway through the body
    {"/missing", false, 0, 0, 0},         // 404
};

class DescribeReplies : public ScriptedServer, public ::testing::WithParamInterface<SDescribeCase> {};

TEST_P(DescribeReplies, GiveTheDescription) {
    const SDescribeCase& c = GetParam();
    RtspSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", port()));
    EXPECT_EQ(session.server(), "TyxScripted/1.0");
    const SdpDesc desc = session.Describe(c.path);
    ASSERT_EQ(desc.valid(), c.valid);
    EXPECT_EQ(session.nextSequence(), 2u);
    if (!c.valid)
        return;
    ASSERT_EQ(desc.media.size(), 1u);
    ASSERT_EQ(desc.media[0].formats.size(), c.formats);
    EXPECT_EQ(desc.media[0].formats[0].width, c.width);
    EXPECT_EQ(desc.media[0].formats[0].height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Scripted, DescribeReplies, ::testing::ValuesIn(kDescribeCases),
                         PathName<SDescribeCase>);

// A server that never answers fails the request after the session's time-out, not later.
TEST_F(ScriptedServer, SilentServerFailsAfterTheTimeOut) {
    RtspSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", port()));
    EXPECT_EQ(session.timeout(), std::chrono::milliseconds(5000));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.Describe("/silent").valid());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(4500));
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_EQ(session.lastError(), "DESCRIBE /silent: no complete reply within 5000 ms");
}

// A reply that trickles in a byte at a time, each well within any single wait, still fails once
// the request's one time-out has passed.
TEST_F(ScriptedServer, TricklingReplyFailsWithinTheTimeOut) {
    RtspSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", port()));
    session.SetTimeout(std::chrono::milliseconds(1000));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.Describe("/trickle").valid());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
    EXPECT_EQ(session.lastError(), "DESCRIBE /trickle: no complete reply within 1000 ms");
    EXPECT_EQ(session.nextSequence(), 2u);
}

// Closing a server that stopped answering mid-stream waits one time-out, for PAUSE and
// TEARDOWN together, and Disconnect does not wait again.
TEST_F(ScriptedServer, ClosingAFrozenServerTakesOneTimeOut) {
    RtspSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", port()));
    ASSERT_TRUE(session.Setup("/freezes", 5000, 5001));
    ASSERT_TRUE(session.Play());
    session.SetTimeout(std::chrono::milliseconds(1000));
    const auto start = std::chrono::steady_clock::now();
    session.Disconnect();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::milliseconds(1900));
    EXPECT_FALSE(session.connected());
    EXPECT_FALSE(session.isSetup());
    EXPECT_FALSE(session.playing());
    EXPECT_EQ(session.lastError(), "PAUSE /freezes: no complete reply within 1000 ms");
}

// A reply that comes after its request gave up is read and passed over by the next request,
// which gets its own answer: two late replies in a row, then a request answered at once.
TEST_F(ScriptedServer, LateRepliesArePassedOverByTheNextRequest) {
    RtspSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", port()));
    session.SetTimeout(std::chrono::milliseconds(1000));
    // Gives up at 1 s; its reply comes at 1.3 s, during the second request, which gives up at 2 s
    // and whose reply comes at 2.6 s, during the third.
    for (int late = 0; late < 2; ++late) {
        EXPECT_FALSE(session.Describe("/late").valid()) << late;
        EXPECT_EQ(session.lastError(), "DESCRIBE /late: no complete reply within 1000 ms") << late;
    }
    const SdpDesc desc = session.Describe("/ok");
    EXPECT_TRUE(desc.valid()) << session.lastError();
    EXPECT_EQ(session.lastError(), "");
    EXPECT_TRUE(session.Setup("/ok", 5000, 5001)) << session.lastError();
    EXPECT_TRUE(session.Play()) << session.lastError();
    EXPECT_EQ(session.nextSequence(), 6u);
}

// Abort ends a request in flight and every later one at once, until ClearAbort.
TEST_F(ScriptedServer, AbortEndsTheWaitForAReplyUntilCleared) {
    RtspSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", port()));
    std::thread aborter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        session.Abort();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.Describe("/silent").valid());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    aborter.join();
    EXPECT_EQ(session.lastError(), "DESCRIBE /silent: abandoned");
    session.Disconnect();
    EXPECT_FALSE(session.Connect("127.0.0.1", port())) << "still aborted";
    session.ClearAbort();
    ASSERT_TRUE(session.Connect("127.0.0.1", port())) << session.lastError();
    EXPECT_TRUE(session.Describe("/ok").valid()) << session.lastError();
}

struct SSetupCase {
    const char* path;
    bool setup;
    std::uint16_t serverRtp;
    std::uint16_t serverRtcp;
    const char* sessionId;
    bool play;
};

const SSetupCase kSetupCases[] = {
    {"/ok", true, 7000, 7001, "5678", true},
    {"/port-alone", true, 6970, 6971, "5678", true},
    {"/timeout-id", true, 7000, 7001, "1234", true},     // PLAY repeats "1234;timeout=60"
    {"/play-other-id", true, 7000, 7001, "1234", false}, // PLAY answers for another session
    {"/no-session", false, 0, 0, "", false},
    {"/no-server-port", false, 0, 0, "5678", false},
};

class SetupReplies : public ScriptedServer, public ::testing::WithParamInterface<SSetupCase> {};

TEST_P(SetupReplies, SetUpAndPlay) {
    const SSetupCase& c = GetParam();
    RtspSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", port()));
    EXPECT_EQ(session.Setup(c.path, 5004, 5007), c.setup);
    EXPECT_EQ(session.isSetup(), c.setup);
    if (!c.setup) {
        EXPECT_FALSE(session.Play());
        return;
    }
    EXPECT_EQ(session.serverRtpPort(), c.serverRtp);
    EXPECT_EQ(session.serverRtcpPort(), c.serverRtcp);
    EXPECT_EQ(session.clientRtpPort(), 5004);
    EXPECT_EQ(session.clientRtcpPort(), 5007);
    EXPECT_EQ(session.sessionId(), c.sessionId);
    EXPECT_EQ(session.Play(), c.play);
    EXPECT_EQ(session.playing(), c.play);
    EXPECT_TRUE(session.Teardown());
    EXPECT_FALSE(session.playing());
    EXPECT_FALSE(session.isSetup());
}

INSTANTIATE_TEST_SUITE_P(Scripted, SetupReplies, ::testing::ValuesIn(kSetupCases), PathName<SSetupCase>);

// Every request text byte for byte, with CSeq rising by one per request after OPTIONS' 0.
TEST_F(ScriptedServer, RequestsGoOutAsWritten) {
    {
        RtspSession session;
        ASSERT_TRUE(session.Connect("127.0.0.1", port()));
        ASSERT_TRUE(session.Describe("/ok").valid());
        ASSERT_TRUE(session.Setup("/ok/stream=0", "/ok", 5000, 5001));
        ASSERT_TRUE(session.Play());
        ASSERT_TRUE(session.Pause());
        ASSERT_TRUE(session.Play());
        session.Disconnect(); // pauses, then tears down
    }
    const std::string url = "rtsp://127.0.0.1:" + std::to_string(port());
    const std::string expected =
        "OPTIONS * RTSP/1.0\r\nCSeq: 0\r\n\r\n"
        "DESCRIBE " +
        url +
        "/ok RTSP/1.0\r\nAccept: application/sdp\r\nCSeq: 1\r\n\r\n"
        "SETUP " +
        url +
        "/ok/stream=0 RTSP/1.0\r\nCSeq: 2\r\nTransport: RTP/AVP;unicast;client_port=5000-5001\r\n\r\n"
        "PLAY " +
        url +
        "/ok RTSP/1.0\r\nCSeq: 3\r\nSession: 5678\r\n\r\n"
        "PAUSE " +
        url +
        "/ok RTSP/1.0\r\nCSeq: 4\r\nSession: 5678\r\n\r\n"
        "PLAY " +
        url +
        "/ok RTSP/1.0\r\nCSeq: 5\r\nSession: 5678\r\n\r\n"
        "PAUSE " +
        url +
        "/ok RTSP/1.0\r\nCSeq: 6\r\nSession: 5678\r\n\r\n"
        "TEARDOWN " +
        url + "/ok RTSP/1.0\r\nCSeq: 7\r\nSession: 5678\r\n\r\n";
    EXPECT_EQ(Log(), expected);
}

// A failed request still uses up its CSeq.
TEST_F(ScriptedServer, FailedRequestsTakeTheirSequenceNumber) {
    RtspSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", port()));
    EXPECT_FALSE(session.Describe("/missing").valid());
    EXPECT_FALSE(session.Setup("/missing", 5000, 5001));
    EXPECT_EQ(session.nextSequence(), 3u);
    EXPECT_TRUE(session.Describe("/ok").valid());
    EXPECT_EQ(session.nextSequence(), 4u);
}

TEST_F(ScriptedServer, SetupNeedsAConnectionAndNoSession) {
    RtspSession session;
    EXPECT_FALSE(session.Setup("/ok", 5000, 5001));
    EXPECT_FALSE(session.Describe("/ok").valid());
    EXPECT_EQ(session.nextSequence(), 1u); // nothing was sent
    ASSERT_TRUE(session.Connect("127.0.0.1", port()));
    EXPECT_FALSE(session.Connect("127.0.0.1", port())); // one connection at a time
    ASSERT_TRUE(session.Setup("/ok", 5000, 5001));
    EXPECT_FALSE(session.Setup("/ok", 5002, 5003));
    EXPECT_EQ(session.clientRtpPort(), 5000);
}

TEST_F(ScriptedServer, PlayOnlyWhenSetUpAndNotPlaying) {
    RtspSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", port()));
    EXPECT_FALSE(session.Play());
    EXPECT_FALSE(session.Pause());
    ASSERT_TRUE(session.Setup("/ok", 5000, 5001));
    EXPECT_TRUE(session.Play());
    EXPECT_FALSE(session.Play());
    EXPECT_TRUE(session.playing());
}

// A TEARDOWN the server refuses still ends the session here: after a reconnection the same
// object sets up a new one.
TEST_F(ScriptedServer, FailedTeardownEndsTheSessionHere) {
    RtspSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", port()));
    ASSERT_TRUE(session.Setup("/teardown-fails", 5000, 5001));
    ASSERT_TRUE(session.Play());
    EXPECT_FALSE(session.Teardown());
    EXPECT_EQ(session.lastError(), "TEARDOWN /teardown-fails: status 500");
    EXPECT_FALSE(session.playing());
    EXPECT_FALSE(session.isSetup());
    session.Disconnect();
    EXPECT_FALSE(session.connected());
    ASSERT_TRUE(session.Connect("127.0.0.1", port()));
    EXPECT_EQ(session.nextSequence(), 1u);
    EXPECT_FALSE(session.isSetup());
    EXPECT_TRUE(session.Setup("/ok", 5000, 5001));
    EXPECT_TRUE(session.Play());
}

// A host that takes no connection fails the connect at the session's time-out, not after the
// system's minutes of retries: a listener of the test's own that never accepts, its queue filled
// until the next connection request is dropped unanswered.
TEST(RtspSessionConnect, HostThatTakesNoConnectionFailsAtTheTimeOut) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<int> fillers;
    bool full = false;
    while (!full && fillers.size() < 16) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        fillers.push_back(fd);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            continue;
        pollfd p{fd, POLLOUT, 0};
        full = ::poll(&p, 1, 500) == 0;
    }
    if (full) {
        RtspSession session;
        session.SetTimeout(std::chrono::milliseconds(500));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(session.Connect("127.0.0.1", ntohs(address.sin_port)));
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, std::chrono::milliseconds(400));
        EXPECT_LT(waited, std::chrono::milliseconds(1500));
        EXPECT_EQ(session.lastError(), "OPTIONS: the server does not accept the connection");
        EXPECT_FALSE(session.connected());
    }
    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
    if (!full)
        GTEST_SKIP() << "this system answers every connection request to a full queue";
}

TEST(RtspSessionConnect, FailsWithoutAServer) {
    RtspSession session;
    EXPECT_FALSE(session.Connect("127.0.0.1", 1)); // nothing listens on port 1 of loopback
    EXPECT_FALSE(session.Connect("no-such-host.invalid", 554));
    EXPECT_FALSE(session.connected());
}

} // namespace
