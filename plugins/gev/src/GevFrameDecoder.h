// CGevFrameDecoder: the device's JPEG-LS frames. A compressed block is decoded with CharLS into a
// buffer sized once per frame size (width x height x 2 bytes), so a stream whose header asks for
// more than the frame set by the device is refused rather than written past the buffer. With the
// calibration chunk on, the decoded image waits for its chunk block, which is appended in place
// behind it; without, the image is a frame as soon as it is decoded.
//
// Used on the stream receiver's thread only while streaming, and by the owner between streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tyx::gev {

class CGevFrameDecoder {
public:
    // What a block gave: nothing, or a frame (data and size valid until the next call).
    struct SFrame {
        const std::uint8_t* data = nullptr;
        std::uint32_t size = 0;
        std::uint32_t image = 0; // the decoded image's bytes at the front of data
        explicit operator bool() const { return data != nullptr; }
    };

    // Sizes the buffer for frames of width x height (2 bytes a pixel) and forgets a decoded image.
    void SetFrameSize(std::uint16_t width, std::uint16_t height, bool calibrationChunk);
    // A JPEG-LS stream: decoded into the buffer. Without the chunk flag the decoded image is the
    // frame; with it, nothing is delivered yet. A stream that fails to decode, or whose image is
    // larger than the buffer, gives nothing and leaves no image waiting.
    SFrame Decode(const std::uint8_t* data, std::size_t size);
    // A chunk-data block: with an image waiting, the image and the chunk bytes behind it; the
    // image is delivered once.
    SFrame AppendChunk(const std::uint8_t* data, std::size_t size);
    // The byte count of the image decoded last (0 when none waits).
    std::size_t decodedBytes() const { return m_decoded; }

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_imageCapacity = 0; // width x height x 2: what CharLS may write
    std::size_t m_decoded = 0;
    bool m_calibrationChunk = false;
};

} // namespace tyx::gev
