#include "tyx/test/EncodedFrames.h"

#include <charls/charls.h>

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

#include <cstdlib>

namespace tyx::test {

std::vector<std::uint8_t> EncodeJpegLs(const std::vector<std::uint8_t>& samples, std::uint32_t width,
                                       std::uint32_t height, int bits) {
    return charls::jpegls_encoder::encode(samples, charls::frame_info{width, height, bits, 1});
}

std::vector<std::uint8_t> EncodeJpeg(const std::vector<std::uint8_t>& pixels, std::uint32_t width,
                                     std::uint32_t height, int components) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height) {
        JSAMPROW row =
            const_cast<std::uint8_t*>(pixels.data()) + std::size_t(info.next_scanline) * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> stream(out, out + size);
    std::free(out);
    return stream;
}

} // namespace tyx::test
