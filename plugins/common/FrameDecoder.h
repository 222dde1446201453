#pragma once
// CFrameDecoder: the compressed frame payloads of the camera transports (JPEG-LS through CharLS,
// JPEG through libjpeg-turbo) turned into uncompressed pixels by the transport that receives
// them, so that the frame filters of a camera family only ever see plain pixels.
//
// The output buffer is sized once per frame size (SetFrameSize: width x height x bytes a pixel),
// never by what a stream's header claims: a stream whose image needs more is refused rather than
// written past the buffer or allowed to size an allocation. Decoded pixels:
// - JPEG-LS: samples as CharLS writes them, rows top first without padding: one byte a sample up
//   to 8 bits, else two in host byte order; components interleaved.
// - JPEG: three bytes a pixel, red first (the RGB24 sample), rows top first without padding; a
//   greyscale image is widened to RGB. A stream that ends without its end-of-image marker (RTP
//   JPEG frames often do) is decoded as if it had one; a stream that libjpeg can only decode with
//   a warning (corrupt or truncated entropy data) is refused, since its pixels would be wrong.
//
// With a trailer, a decoded image waits for AppendChunk, whose bytes are placed behind it (the
// calibration chunk of a GigE Vision frame, the sender's bytes of an RTP JPEG-LS frame); without,
// the image is a frame as soon as it is decoded.
//
// One thread at a time: the receiver's while streaming, the owner's between streams. The first
// refused stream after each SetFrameSize (one a stream, where a start sizes the decoder) is logged
// with the owner's name given at construction; the ones after it are refused without a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tyx::cam::common {

class CFrameDecoder {
public:
    // What a call gave: nothing, or a frame (data and size valid until the next call).
    struct SFrame {
        const std::uint8_t* data = nullptr;
        std::uint32_t size = 0;
        std::uint32_t image = 0; // the decoded image's bytes at the front of data
        std::uint16_t width = 0; // the decoded image's size in pixels
        std::uint16_t height = 0;
        explicit operator bool() const { return data != nullptr; }
    };

    // owner begins the log line of a refused stream ("CGevDevice").
    explicit CFrameDecoder(std::string owner = "CFrameDecoder");

    // Sizes the buffer for images of width x height pixels of pixelBytes bytes and forgets a
    // decoded image. trailer: a decoded image waits for AppendChunk.
    void SetFrameSize(std::uint16_t width, std::uint16_t height, std::uint32_t pixelBytes, bool trailer);
    // A JPEG-LS stream or a JPEG stream, decoded into the buffer. Without a trailer the decoded
    // image is the frame; with one, nothing is delivered yet. A stream that fails to decode, or
    // whose image is larger than the buffer, gives nothing and leaves no image waiting.
    SFrame DecodeJpegLs(const std::uint8_t* data, std::size_t size);
    SFrame DecodeJpeg(const std::uint8_t* data, std::size_t size);
    // With an image waiting, the image and size bytes of data behind it; the image is delivered
    // once. Nothing without an image waiting.
    SFrame AppendChunk(const std::uint8_t* data, std::size_t size);
    // The byte count of the image decoded last (0 when none waits).
    std::size_t decodedBytes() const { return m_decoded; }

private:
    // The frame of an image of bytes just decoded, or nothing while it waits for its trailer.
    SFrame Decoded(std::size_t bytes, std::uint32_t width, std::uint32_t height);
    void LogDropped(const char* kind, std::size_t size, const char* why) const;

    std::string m_owner;
    std::vector<std::uint8_t> m_buffer;
    std::vector<std::uint8_t> m_scratch; // a JPEG stream with its end-of-image marker added
    std::size_t m_imageCapacity = 0;     // what a decoder may write
    std::size_t m_decoded = 0;
    mutable bool m_dropLogged = false;
    std::uint16_t m_width = 0; // of the image waiting
    std::uint16_t m_height = 0;
    bool m_trailer = false;
};

} // namespace tyx::cam::common
