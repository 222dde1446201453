// The session against a real RTSP server (GStreamer's, driven from Python): connection, the
// descriptions of its mounts, and a stream set up, played, paused, played again and torn down;
// once with the server's default session time-out and once with 30 s, which the server then
// appends to the session id of its SETUP and PLAY replies. Then the receiver on that server's
// streams: a server killed and started again, killed for good or frozen; a stream larger than
// the RTP JPEG header can describe; packets duplicated on the way.
#include "RtpPeer.h"
#include "RtpRelay.h"
#include "RtpStream.h"
#include "RtspPeer.h"
#include "RtspSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using tyx::cam::RtpStream;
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

constexpr const char* kServer = "tests/plugins/rtsp/gst_rtsp_server.py";

class GStreamerStream : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_peer.Start(kServer)) << "the GStreamer RTSP server did not start";
        ASSERT_TRUE(m_stream.SetupClient());
    }

    // Sets path's first stream up towards rtpPort (the stream's own when 0), starts the receiver
    // and plays.
    void Stream(const char* path, std::uint16_t rtpPort = 0) {
        ASSERT_TRUE(m_session.Connect("127.0.0.1", m_peer.port())) << m_session.lastError();
        const SdpDesc desc = m_session.Describe(path);
        ASSERT_TRUE(desc.valid()) << m_session.lastError();
        const auto& format = desc.media.at(0).formats.at(0);
        ASSERT_TRUE(m_stream.SetFrameSize(format.width, format.height));
        const std::string streamPath = std::string(path) + "/stream=0";
        ASSERT_TRUE(m_session.Setup(streamPath.c_str(), path, rtpPort ? rtpPort : m_stream.clientRtpPort(),
                                    m_stream.clientRtcpPort()))
            << m_session.lastError();
        ASSERT_TRUE(m_stream.SetupServer("127.0.0.1", m_session.serverRtcpPort()));
        ASSERT_TRUE(m_stream.StartGrabbing("MJPG", rtptest::SFrameSink::Take, &m_frames));
        ASSERT_TRUE(m_session.Play()) << m_session.lastError();
    }

    std::size_t frameCount() {
        std::lock_guard<std::mutex> lock(m_frames.mutex);
        return m_frames.frames.size();
    }

    CRtspPeer m_peer;
    RtspSession m_session;
    RtpStream m_stream;
    rtptest::SFrameSink m_frames;
};

// When the server dies mid-stream nothing confirms the teardown; the session ends here all the
// same, and the same object streams again from the restarted server.
TEST_F(GStreamerStream, SessionStreamsAgainAfterTheServerRestarts) {
    const rtptest::CRtpPeer rtp, rtcp;
    ASSERT_TRUE(m_session.Connect("127.0.0.1", m_peer.port()));
    ASSERT_TRUE(m_session.Setup("/mjpg/stream=0", "/mjpg", rtp.port(), rtcp.port()));
    ASSERT_TRUE(m_session.Play());
    ASSERT_FALSE(rtp.Receive(10s).empty());

    m_peer.Kill();
    m_session.Disconnect();
    EXPECT_FALSE(m_session.connected());
    EXPECT_FALSE(m_session.isSetup());
    EXPECT_FALSE(m_session.playing());

    ASSERT_TRUE(m_peer.Start(kServer)) << "the GStreamer RTSP server did not start again";
    ASSERT_TRUE(m_session.Connect("127.0.0.1", m_peer.port())) << m_session.lastError();
    EXPECT_TRUE(m_session.Describe("/mjpg").valid()) << m_session.lastError();
    ASSERT_TRUE(m_session.Setup("/mjpg/stream=0", "/mjpg", rtp.port(), rtcp.port())) << m_session.lastError();
    ASSERT_TRUE(m_session.Play()) << m_session.lastError();
    EXPECT_FALSE(rtp.Receive(10s).empty()) << "RTP from the restarted server";
    EXPECT_TRUE(m_session.Teardown()) << m_session.lastError();
}

// The receiver's loss report: raised once, within the time-out of the last packet, after the
// server is killed, and not while frames flow.
TEST_F(GStreamerStream, KilledServerIsReportedWithinTheTimeOut) {
    constexpr auto kTimeout = 1000ms;
    rtptest::SLossSink loss;
    ASSERT_TRUE(m_stream.SetLinkLostCallback(&rtptest::SLossSink::Lost, &loss, kTimeout));
    m_session.SetTimeout(kTimeout);
    Stream("/mjpg");
    ASSERT_TRUE(m_frames.WaitFor(3, 10s));
    EXPECT_FALSE(m_stream.linkLost());
    EXPECT_EQ(loss.reports(), 0) << "no loss while frames flow";

    const auto killed = std::chrono::steady_clock::now();
    m_peer.Kill();
    ASSERT_TRUE(loss.WaitFor(1, kTimeout + 3s)) << "the loss was never reported";
    // The last packet came about one frame interval (100 ms) before the kill, and the receiver
    // looks every 100 ms.
    EXPECT_GE(loss.when - killed, kTimeout - 500ms);
    EXPECT_LT(loss.when - killed, kTimeout + 500ms);
    EXPECT_TRUE(m_stream.linkLost());
    EXPECT_TRUE(m_stream.grabbing()) << "the owner stops the stream, not the receiver";

    ASSERT_TRUE(m_stream.StopGrabbing());
    EXPECT_FALSE(m_stream.linkLost());
    EXPECT_EQ(loss.reports(), 1) << "one report per silence";
    m_session.Disconnect();
    EXPECT_FALSE(m_session.isSetup());
}

// A server frozen mid-stream (it holds the connection and answers nothing) is closed within
// one time-out, and the receiver reports the silence.
TEST_F(GStreamerStream, FrozenServerClosesWithinOneTimeOut) {
    constexpr auto kTimeout = 1000ms;
    rtptest::SLossSink loss;
    ASSERT_TRUE(m_stream.SetLinkLostCallback(&rtptest::SLossSink::Lost, &loss, kTimeout));
    Stream("/mjpg");
    ASSERT_TRUE(m_frames.WaitFor(1, 10s));

    m_peer.Freeze();
    EXPECT_TRUE(loss.WaitFor(1, kTimeout + 3s));
    ASSERT_TRUE(m_stream.StopGrabbing());
    m_session.SetTimeout(kTimeout);
    const auto start = std::chrono::steady_clock::now();
    m_session.Disconnect();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, kTimeout + 900ms);
    EXPECT_FALSE(m_session.connected());
    EXPECT_FALSE(m_session.isSetup());
}

// The JPEG library's verdict on a frame: its size, and whether it decoded whole with no warning
// beyond the missing end-of-image marker (which the receiver does not add).
struct SDecoded {
    int width = 0;
    int height = 0;
    bool clean = false;
};

struct SJpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf failed;
    int warnings = 0;
};

SDecoded Decode(const rtptest::Bytes& frame) {
    jpeg_decompress_struct info{};
    SJpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr cinfo) {
        std::longjmp(reinterpret_cast<SJpegErrors*>(cinfo->err)->failed, 1);
    };
    errors.manager.emit_message = [](j_common_ptr cinfo, int level) {
        if (level < 0 && cinfo->err->msg_code != JWRN_JPEG_EOF)
            ++reinterpret_cast<SJpegErrors*>(cinfo->err)->warnings;
    };
    SDecoded decoded;
    std::vector<JSAMPLE> row;
    if (setjmp(errors.failed) != 0) {
        jpeg_destroy_decompress(&info);
        return decoded;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, frame.data(), static_cast<unsigned long>(frame.size()));
    jpeg_read_header(&info, TRUE);
    decoded.width = static_cast<int>(info.image_width);
    decoded.height = static_cast<int>(info.image_height);
    jpeg_start_decompress(&info);
    row.resize(static_cast<std::size_t>(info.output_width) * info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    decoded.clean = errors.warnings == 0;
    return decoded;
}

// 2560x1440 is more than the RTP JPEG header can carry (it sends 0); the description's size
// stands in, and the frames decode at that size.
TEST_F(GStreamerStream, LargeStreamDecodesAtItsSize) {
    Stream("/mjpg-large");
    ASSERT_TRUE(m_frames.WaitFor(2, 20s));
    ASSERT_TRUE(m_stream.StopGrabbing());
    for (const rtptest::Bytes& frame : m_frames.frames) {
        const SDecoded decoded = Decode(frame);
        EXPECT_EQ(decoded.width, 2560);
        EXPECT_EQ(decoded.height, 1440);
        EXPECT_TRUE(decoded.clean) << "the frame decodes whole";
    }
}

// Copies of packets on the way, right after the original or after the next packet, cost no frame.
TEST_F(GStreamerStream, DuplicatedPacketsLoseNoFrame) {
    rtptest::CRtpRelay relay(m_stream.clientRtpPort(), 25);
    Stream("/mjpg", relay.port());
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (relay.frames() < 20 && std::chrono::steady_clock::now() < deadline)
        m_frames.WaitFor(frameCount() + 1, 1s);
    relay.Stop();
    ASSERT_GE(relay.frames(), 20u);
    EXPECT_GT(relay.duplicated(), 0u);
    EXPECT_TRUE(m_frames.WaitFor(relay.frames(), 3s))
        << frameCount() << " of " << relay.frames() << " frames after " << relay.duplicated() << " copies";
    ASSERT_TRUE(m_stream.StopGrabbing());
    for (const rtptest::Bytes& frame : m_frames.frames)
        EXPECT_TRUE(Decode(frame).clean);
}

} // namespace
