// The session against a real RTSP server (GStreamer's, driven from Python): connection, the
// descriptions of its mounts, and a stream set up, played, paused, played again and torn down;
// once with the server's default session time-out and once with 30 s, which the server then
// appends to the session id of its SETUP and PLAY replies.
#include "RtpPeer.h"
#include "RtspPeer.h"
#include "RtspSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using tyx::cam::RtspSession;
using tyx::cam::SdpDesc;

namespace {

class GStreamerServer : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::vector<std::string> args;
        if (*GetParam())
            args = {"--timeout", GetParam()};
        ASSERT_TRUE(m_peer.Start("tests/plugins/rtsp/gst_rtsp_server.py", args))
            << "the GStreamer RTSP server did not start (python3-gi, gir1.2-gst-rtsp-server-1.0)";
    }
    std::uint16_t port() const { return m_peer.port(); }

    CRtspPeer m_peer;
};

TEST_P(GStreamerServer, DescribesSetsUpPlaysAndTearsDown) {
    RtspSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", port()));
    EXPECT_TRUE(session.connected());
    EXPECT_EQ(session.server(), "GStreamer RTSP server");
    EXPECT_EQ(session.nextSequence(), 1u);

    EXPECT_FALSE(session.Describe("/").valid());
    const SdpDesc desc = session.Describe("/mjpg");
    ASSERT_TRUE(desc.valid());
    EXPECT_EQ(desc.version, "0");
    ASSERT_EQ(desc.media.size(), 1u);
    EXPECT_EQ(desc.media[0].media, "video 0 RTP/AVP");
    ASSERT_EQ(desc.media[0].formats.size(), 1u);
    const auto& format = desc.media[0].formats[0];
    EXPECT_EQ(format.payloadType, "96");
    EXPECT_EQ(format.rtpmap, "JPEG/90000");
    EXPECT_EQ(format.width, 640);
    EXPECT_EQ(format.height, 480);
    EXPECT_EQ(desc.media[0].attributes.at("control"), "stream=0");
    EXPECT_TRUE(session.Describe("/mjls").valid());
    EXPECT_EQ(session.nextSequence(), 4u);

    // RTP and RTCP ports need not be adjacent for the server to echo them: two sockets of the
    // test's own on free ports, so that what the server sends reaches nobody else.
    const rtptest::CRtpPeer rtp, rtcp;
    ASSERT_TRUE(session.Setup("/mjpg/stream=0", "/mjpg", rtp.port(), rtcp.port()));
    EXPECT_EQ(session.clientRtpPort(), rtp.port());
    EXPECT_EQ(session.clientRtcpPort(), rtcp.port());
    EXPECT_NE(session.serverRtpPort(), 0);
    EXPECT_NE(session.serverRtcpPort(), 0);
    EXPECT_FALSE(session.sessionId().empty());
    EXPECT_EQ(session.sessionId().find(';'), std::string::npos);
    EXPECT_EQ(session.nextSequence(), 5u);

    EXPECT_TRUE(session.Play());
    EXPECT_TRUE(session.playing());
    EXPECT_FALSE(rtp.Receive(std::chrono::seconds(10)).empty()) << "RTP on the announced port";
    EXPECT_TRUE(session.Pause());
    EXPECT_FALSE(session.playing());
    EXPECT_TRUE(session.isSetup());
    // Right after a PAUSE the server may answer PLAY with 500 while its pipeline is still
    // pausing. A bounded retry waits for it; each refused PLAY uses up one CSeq.
    std::uint32_t refused = 0;
    while (!session.Play() && refused < 40) {
        ++refused;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(session.playing());
    EXPECT_TRUE(session.Teardown()); // pauses first
    EXPECT_FALSE(session.playing());
    EXPECT_FALSE(session.isSetup());
    EXPECT_EQ(session.nextSequence(), 10u + refused);

    session.Disconnect();
    EXPECT_FALSE(session.connected());
}

std::string TimeoutName(const ::testing::TestParamInfo<const char*>& info) {
    return *info.param ? std::string("timeout_") + info.param : std::string("default_timeout");
}

INSTANTIATE_TEST_SUITE_P(Real, GStreamerServer, ::testing::Values("", "30"), TimeoutName);

} // namespace
