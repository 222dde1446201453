// The JPEG-LS decode of the device's compressed frames and the chunk appended behind them.
#include "GevFrameDecoder.h"

#include "tyx/Log.h"

#include <charls/charls.h>

#include <cstring>
#include <limits>

namespace tyx::gev {

namespace {

// Bytes of the decoded image by the header: one byte a sample up to 8 bits, else two. 0 when the
// header cannot be read.
std::uint64_t DecodedSize(charls_jpegls_decoder* decoder) {
    charls_frame_info info{};
    if (charls_jpegls_decoder_read_header(decoder) != charls::jpegls_errc::success ||
        charls_jpegls_decoder_get_frame_info(decoder, &info) != charls::jpegls_errc::success)
        return 0;
    // A 640 x 480 image with one component of 12 bits counts 640 x 480 x 1 x 2 = 614400 bytes.
    const std::uint64_t bytesPerSample = info.bits_per_sample <= 8 ? 1 : 2;
    // Widened before the first multiplication, since 70000 x 70000 would already overflow 32 bits.
    return std::uint64_t(info.width) * info.height * std::uint64_t(info.component_count) * bytesPerSample;
}

} // namespace

void CGevFrameDecoder::SetFrameSize(std::uint16_t width, std::uint16_t height, bool calibrationChunk) {
    // Kept apart from m_buffer.size(), which AppendChunk may raise; the limit for an image must
    // stay that of the frame size.
    m_imageCapacity = std::size_t(width) * height * 2;
    m_buffer.assign(m_imageCapacity, 0);
    m_decoded = 0;
    m_calibrationChunk = calibrationChunk;
}

CGevFrameDecoder::SFrame CGevFrameDecoder::Decode(const std::uint8_t* data, std::size_t size) {
    // An image still waiting for its chunk is given up here, even if the new block fails, because
    // the buffer is about to be reused.
    m_decoded = 0;
    charls_jpegls_decoder* decoder = charls_jpegls_decoder_create();
    if (decoder == nullptr)
        return {};
    std::uint64_t bytes = 0;
    if (charls_jpegls_decoder_set_source_buffer(decoder, data, size) == charls::jpegls_errc::success)
        bytes = DecodedSize(decoder);
    // Decided before anything is written: 0 stands for an unreadable header, and SFrame holds its
    // sizes in 32 bits.
    bool ok = bytes != 0 && bytes <= m_imageCapacity && bytes <= std::numeric_limits<std::uint32_t>::max();
    if (ok)
        ok = charls_jpegls_decoder_decode_to_buffer(decoder, m_buffer.data(), m_imageCapacity, 0) ==
             charls::jpegls_errc::success;
    charls_jpegls_decoder_destroy(decoder);
    if (!ok) {
        tyx::logger().WriteLine("CGevDevice: JPEG-LS frame of %zu bytes dropped (%s).", size,
                                bytes > m_imageCapacity ? "larger than the frame size" : "cannot decode");
        return {};
    }
    m_decoded = static_cast<std::size_t>(bytes);
    // m_decoded stays set on this path, which is how AppendChunk knows that an image is waiting.
    if (m_calibrationChunk)
        return {};
    const SFrame frame{m_buffer.data(), static_cast<std::uint32_t>(m_decoded),
                       static_cast<std::uint32_t>(m_decoded)};
    m_decoded = 0;
    return frame;
}

CGevFrameDecoder::SFrame CGevFrameDecoder::AppendChunk(const std::uint8_t* data, std::size_t size) {
    if (m_decoded == 0)
        return {};
    const std::size_t total = m_decoded + size;
    if (total > std::numeric_limits<std::uint32_t>::max()) {
        m_decoded = 0;
        return {};
    }
    // Growing keeps the image at the front but may move the storage, so the pointer is taken
    // afterwards. An image of 614400 bytes with a chunk of 1000 gives size 615400 and image
    // 614400.
    if (m_buffer.size() < total)
        m_buffer.resize(total);
    // An empty chunk may come with a null pointer, which memcpy must not be given.
    if (size != 0)
        std::memcpy(m_buffer.data() + m_decoded, data, size);
    const auto image = static_cast<std::uint32_t>(m_decoded);
    m_decoded = 0;
    return {m_buffer.data(), static_cast<std::uint32_t>(total), image};
}

} // namespace tyx::gev
