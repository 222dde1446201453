// Frames through a real RTP stream on loopback: JPEG-LS frames encoded with CharLS decode back
// to the source pixels, and a raw-frame sender's lines land at their places in the frame.
#include "RtpPeer.h"
#include "RtpStream.h"

#include <charls/charls.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace rtptest;
using namespace std::chrono_literals;
using tyx::cam::RtpStream;

namespace {

class PayloadPeer : public ::testing::Test {
protected:
    void Start(const char* format) {
        ASSERT_TRUE(m_stream.SetupClient());
        ASSERT_TRUE(m_stream.SetupServer("127.0.0.1", m_peer.port()));
        ASSERT_TRUE(m_stream.StartGrabbing(format, SFrameSink::Take, &m_frames));
    }
    void Send(std::uint16_t seq, std::uint32_t timestamp, bool marker, const Bytes& payload) {
        m_peer.SendTo(m_stream.clientRtpPort(), Datagram(seq, timestamp, marker, payload));
        // Loopback drops what overflows the receiver's buffer: pace a little.
        std::this_thread::sleep_for(50us);
    }

    RtpStream m_stream;
    CRtpPeer m_peer;
    SFrameSink m_frames;
};

Bytes Pixels(std::size_t width, std::size_t height, unsigned seed) {
    Bytes p(width * height * 2);
    for (std::size_t i = 0; i < width * height; ++i) {
        const auto v = static_cast<std::uint16_t>((i * 7 + seed * 131 + (i / width) * 3) & 0x0FFF);
        p[2 * i] = static_cast<std::uint8_t>(v);
        p[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return p;
}

TEST_F(PayloadPeer, JpegLsFramesDecodeToTheSourcePixels) {
    Start("MJLS");
    constexpr std::uint32_t kWidth = 160;
    constexpr std::uint32_t kHeight = 120;
    std::vector<Bytes> sources;
    std::uint16_t seq = 500;
    for (unsigned frame = 0; frame < 3; ++frame) {
        sources.push_back(Pixels(kWidth, kHeight, frame));
        const Bytes encoded =
            charls::jpegls_encoder::encode(sources.back(), charls::frame_info{kWidth, kHeight, 12, 1});
        ASSERT_EQ(Bytes(encoded.begin(), encoded.begin() + 4), (Bytes{0xFF, 0xD8, 0xFF, 0xF7}))
            << "the encoder writes the frame marker right after the start of image";
        // The first packet carries four bytes of the sender's own before the stream.
        for (std::size_t at = 0; at < encoded.size(); at += 1000) {
            const Bytes chunk(encoded.begin() + at, encoded.begin() + std::min(at + 1000, encoded.size()));
            Send(seq++, 9000 * frame, at + 1000 >= encoded.size(), at == 0 ? Mjls(chunk) : chunk);
        }
    }
    ASSERT_TRUE(m_frames.WaitFor(3));
    for (unsigned frame = 0; frame < 3; ++frame) {
        const Bytes& got = m_frames.frames[frame];
        const Bytes stream(got.begin() + 4, got.end());
        Bytes decoded;
        charls::jpegls_decoder::decode(stream, decoded);
        EXPECT_EQ(decoded, sources[frame]) << "frame " << frame;
    }
}

TEST_F(PayloadPeer, RawLinesLandAtTheirPlaces) {
    Start("FCAM");
    constexpr unsigned kWidth = 640;
    constexpr unsigned kHeight = 512;
    const Bytes source = Pixels(kWidth, kHeight, 3);
    std::uint16_t seq = 0;
    // A frame is 256 datagrams: on a busy machine the receiver's buffer can overflow before its
    // thread drains it, and a frame with lost lines is dropped, so the frame is sent again under
    // a timestamp of its own until one arrives whole, a bounded number of times.
    bool arrived = false;
    for (std::uint32_t attempt = 0; attempt < 5 && !arrived; ++attempt) {
        // Two lines per packet, the second header flagged as a continuation of the first.
        for (unsigned line = 0; line < kHeight; line += 2) {
            const Bytes data(source.begin() + line * kWidth * 2, source.begin() + (line + 2) * kWidth * 2);
            Send(seq++, 1234 + 9000 * attempt, line + 2 == kHeight,
                 Fcam({{kWidth, line, 0x8000}, {kWidth, line + 1, 0}}, data));
        }
        arrived = m_frames.WaitFor(1, 2s);
    }
    ASSERT_TRUE(arrived);
    EXPECT_EQ(m_frames.frames[0], source);
}

} // namespace
