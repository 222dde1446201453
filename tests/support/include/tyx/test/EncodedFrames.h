#pragma once
// Compressed frames made at test time for the tests of the decoding transports: JPEG-LS streams
// through CharLS and JPEG streams through libjpeg (tyx_test_encoded_frames).
#include <cstdint>
#include <vector>

namespace tyx::test {

// A JPEG-LS stream of one component: samples of bits bits, one byte each up to 8 bits, else two,
// low byte first.
std::vector<std::uint8_t> EncodeJpegLs(const std::vector<std::uint8_t>& samples, std::uint32_t width,
                                       std::uint32_t height, int bits);
// A JPEG stream of RGB rows (components 3, red first) or grey rows (1), at quality 95.
std::vector<std::uint8_t> EncodeJpeg(const std::vector<std::uint8_t>& pixels, std::uint32_t width,
                                     std::uint32_t height, int components);

} // namespace tyx::test
