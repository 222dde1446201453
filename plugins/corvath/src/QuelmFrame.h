#pragma once
// The frame layout of a Quelm camera and the maker of the emulator's pattern frames in it.
//
// A frame is W x H 16-bit pixels (W x H x 2 bytes). The windowing code gives the packing P, the
// number of sub-images: code 1 gives 2, code 2 gives 4, any other code 1. From its start the frame
// holds P sub-images of W x R pixels, R = (H - 2) / P, then the 4096-byte header block (frame
// counter in bytes 12 and 13, high byte first), then zeros to the end. With W = 1024 the header
// fills exactly the two rows below the image.
//
// Sizes that cannot hold the layout are refused or cut, never written past: a frame shorter than
// the image rows plus 4096 bytes gets the header cut to the bytes left; W = 0, H < 3, a side above
// 65535 (the pattern generator's limit) or a frame beyond 32 bits of bytes makes no frame at all.
#include "tyx/cam/PatternGenerator.h"

#include <cstdint>

namespace tyx::cam {

struct SQuelmLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t packing = 1;
    // Rows of each sub-image.
    std::uint32_t rows = 0;
    // Bytes of the P sub-images together, where the header block starts.
    std::uint32_t headerOffset = 0;
    // Bytes of the header block that fit into the frame (4096 unless the frame is too short).
    std::uint32_t headerBytes = 0;
    std::uint32_t frameBytes = 0;
    // False when the sizes make no frame.
    bool usable = false;
};

// The packing of a windowing code.
std::uint32_t QuelmPacking(std::uint32_t windowing);
// The layout of a frame of the sizes and windowing code of the camera's registers.
SQuelmLayout QuelmLayout(std::uint32_t width, std::uint32_t height, std::uint32_t windowing);

// Makes pattern frames of one layout: moving test-pattern sub-images from the pattern generator,
// the header block with the frame counter, zeros after it. One maker per streaming run, used by
// one thread.
class CQuelmFrameMaker {
public:
    // header: the 4096-byte block to copy, or null for a block of zeros. False for an unusable
    // layout.
    bool Init(const SQuelmLayout& layout, const unsigned char* header);
    // Fills a frame of layout.frameBytes bytes (the bytes past the header are left as they are, so
    // a buffer that starts zeroed stays zero-padded), then advances the counter by P.
    void MakeFrame(unsigned char* frame);
    void Fini();

    // The counter that the next frame carries; 16 bits, wrapping at 65536.
    std::uint16_t counter() const { return m_counter; }
    const SQuelmLayout& layout() const { return m_layout; }

    static constexpr std::uint32_t kCounterOffset = 12;

private:
    SQuelmLayout m_layout;
    CPatternGenerator m_generator;
    unsigned char m_header[4096] = {};
    std::uint16_t m_counter = 0;
};

} // namespace tyx::cam
