// The JPEG-LS and JPEG decodes of the transports' compressed frames, and the trailer appended
// behind a decoded image.
#include "FrameDecoder.h"

#include "tyx/Log.h"

#include <charls/charls.h>

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <limits>
#include <utility>

namespace tyx::cam::common {

namespace {

constexpr const char* kTooLarge = "larger than the frame size";
constexpr const char* kUndecodable = "cannot decode";

// Bytes of the decoded image by the header: one byte a sample up to 8 bits, else two. 0 when the
// header cannot be read.
std::uint64_t JpegLsDecodedSize(charls_jpegls_decoder* decoder, charls_frame_info& info) {
    if (charls_jpegls_decoder_read_header(decoder) != charls::jpegls_errc::success ||
        charls_jpegls_decoder_get_frame_info(decoder, &info) != charls::jpegls_errc::success)
        return 0;
    const std::uint64_t bytesPerSample = info.bits_per_sample <= 8 ? 1 : 2;
    return std::uint64_t(info.width) * info.height * std::uint64_t(info.component_count) * bytesPerSample;
}

// libjpeg reports an error by longjmp back to the decode; a warning (corrupt data it papers over)
// is counted, and the frame refused.
struct SJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int warnings;
};

void JpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<SJpegError*>(info->err)->jump, 1);
}

void JpegEmitMessage(j_common_ptr info, int level) {
    if (level < 0)
        ++reinterpret_cast<SJpegError*>(info->err)->warnings;
}

enum class EJpegResult { ok, tooLarge, undecodable };

// Decodes data into out (capacity bytes) as RGB rows; width and height receive the image's size.
// Only plain values live in this frame, so that the longjmp of an error skips no destructor.
EJpegResult DecodeJpegInto(const std::uint8_t* data, std::size_t size, std::uint8_t* out,
                           std::size_t capacity, std::uint32_t& width, std::uint32_t& height) {
    SJpegError error{};
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegEmitMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return EJpegResult::undecodable;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return EJpegResult::undecodable;
    }
    info.out_color_space = JCS_RGB;
    const std::uint64_t bytes = std::uint64_t(info.image_width) * info.image_height * 3;
    if (bytes == 0 || bytes > capacity) {
        jpeg_destroy_decompress(&info);
        return bytes == 0 ? EJpegResult::undecodable : EJpegResult::tooLarge;
    }
    jpeg_start_decompress(&info);
    const std::size_t stride = std::size_t(info.output_width) * 3;
    if (info.output_components != 3 || std::uint64_t(stride) * info.output_height > capacity) {
        jpeg_destroy_decompress(&info);
        return EJpegResult::undecodable;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out + std::size_t(info.output_scanline) * stride;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
    }
    const bool whole = info.output_scanline == info.output_height;
    width = info.output_width;
    height = info.output_height;
    if (whole)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return whole && error.warnings == 0 ? EJpegResult::ok : EJpegResult::undecodable;
}

bool EndsWithEndOfImage(const std::uint8_t* data, std::size_t size) {
    return size >= 2 && data[size - 2] == 0xFF && data[size - 1] == 0xD9;
}

// Whether a JPEG-LS stream holds its end-of-image marker, padding behind it allowed. Coded data
// never holds one (a 0xFF byte there is followed by one below 0x80), so a stream without it was
// cut short, and CharLS can take seconds over a stream cut at some points before it refuses it.
bool HoldsEndOfImage(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = size; i >= 2; --i)
        if (data[i - 2] == 0xFF && data[i - 1] == 0xD9)
            return true;
    return false;
}

} // namespace

CFrameDecoder::CFrameDecoder(std::string owner) : m_owner(std::move(owner)) {}

void CFrameDecoder::SetFrameSize(std::uint16_t width, std::uint16_t height, std::uint32_t pixelBytes,
                                 bool trailer) {
    m_imageCapacity = std::size_t(width) * height * pixelBytes;
    m_buffer.assign(m_imageCapacity, 0);
    m_decoded = 0;
    m_trailer = trailer;
    m_dropLogged = false;
}

void CFrameDecoder::LogDropped(const char* kind, std::size_t size, const char* why) const {
    if (m_dropLogged)
        return;
    m_dropLogged = true;
    tyx::logger().WriteLine("%s: %s frame of %zu bytes dropped (%s).", m_owner.c_str(), kind, size, why);
}

CFrameDecoder::SFrame CFrameDecoder::Decoded(std::size_t bytes, std::uint32_t width, std::uint32_t height) {
    m_decoded = bytes;
    m_width = static_cast<std::uint16_t>(width);
    m_height = static_cast<std::uint16_t>(height);
    if (m_trailer)
        return {};
    const SFrame frame{m_buffer.data(), static_cast<std::uint32_t>(m_decoded),
                       static_cast<std::uint32_t>(m_decoded), m_width, m_height};
    m_decoded = 0;
    return frame;
}

CFrameDecoder::SFrame CFrameDecoder::DecodeJpegLs(const std::uint8_t* data, std::size_t size) {
    m_decoded = 0;
    if (data == nullptr || !HoldsEndOfImage(data, size)) {
        LogDropped("JPEG-LS", size, kUndecodable);
        return {};
    }
    charls_jpegls_decoder* decoder = charls_jpegls_decoder_create();
    if (decoder == nullptr)
        return {};
    charls_frame_info info{};
    std::uint64_t bytes = 0;
    if (charls_jpegls_decoder_set_source_buffer(decoder, data, size) == charls::jpegls_errc::success)
        bytes = JpegLsDecodedSize(decoder, info);
    bool ok = bytes != 0 && bytes <= m_imageCapacity && bytes <= std::numeric_limits<std::uint32_t>::max();
    if (ok)
        ok = charls_jpegls_decoder_decode_to_buffer(decoder, m_buffer.data(), m_imageCapacity, 0) ==
             charls::jpegls_errc::success;
    charls_jpegls_decoder_destroy(decoder);
    if (!ok) {
        LogDropped("JPEG-LS", size, bytes > m_imageCapacity ? kTooLarge : kUndecodable);
        return {};
    }
    return Decoded(static_cast<std::size_t>(bytes), info.width, info.height);
}

CFrameDecoder::SFrame CFrameDecoder::DecodeJpeg(const std::uint8_t* data, std::size_t size) {
    m_decoded = 0;
    if (data == nullptr || size == 0) {
        LogDropped("JPEG", size, kUndecodable);
        return {};
    }
    // Without its end-of-image marker libjpeg would warn at the end of the data; the marker added
    // keeps warnings for streams that really are damaged.
    const std::uint8_t* stream = data;
    std::size_t streamSize = size;
    if (!EndsWithEndOfImage(data, size)) {
        m_scratch.resize(size + 2);
        std::memcpy(m_scratch.data(), data, size);
        m_scratch[size] = 0xFF;
        m_scratch[size + 1] = 0xD9;
        stream = m_scratch.data();
        streamSize = m_scratch.size();
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const EJpegResult result =
        DecodeJpegInto(stream, streamSize, m_buffer.data(), m_imageCapacity, width, height);
    if (result != EJpegResult::ok) {
        LogDropped("JPEG", size, result == EJpegResult::tooLarge ? kTooLarge : kUndecodable);
        return {};
    }
    return Decoded(std::size_t(width) * height * 3, width, height);
}

CFrameDecoder::SFrame CFrameDecoder::AppendChunk(const std::uint8_t* data, std::size_t size) {
    if (m_decoded == 0)
        return {};
    const std::size_t total = m_decoded + size;
    if (total > std::numeric_limits<std::uint32_t>::max()) {
        m_decoded = 0;
        return {};
    }
    if (m_buffer.size() < total)
        m_buffer.resize(total);
    if (size != 0)
        std::memcpy(m_buffer.data() + m_decoded, data, size);
    const auto image = static_cast<std::uint32_t>(m_decoded);
    m_decoded = 0;
    return {m_buffer.data(), static_cast<std::uint32_t>(total), image, m_width, m_height};
}

} // namespace tyx::cam::common
