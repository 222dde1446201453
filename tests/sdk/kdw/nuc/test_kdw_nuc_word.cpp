// The NUC word: packing with its clamps, unpacking with the sign of the 14-bit offset, and every
// gain code and every offset surviving a decode and re-encode.
#include "kdw/kdwNUC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The word holds the gain code in its top 16 bits, the offset in the next 14 and the flags in the
// lowest two. The code is the gain times 16383, truncated.
TEST(KdwNucWord, Encode) {
    struct SCase {
        int16_t offset;
        uint8_t flags;
        float gain;
        uint32_t word;
    };
    // In the first case -9000 clamps to -8192 (field 0x2000), flags 5 keep their low two bits (1),
    // and gain 5.0 clamps to 4.0, code 65532 or 0xFFFC.
    const std::vector<SCase> cases = {
        {-9000, 5, 5.0f, 0xFFFC8001u},
        {100, 0, 0.5f, 0x1FFF0190u}, // 8191.5 truncated
        {1, 0, 1.0f, 0x3FFF0004u},
        {-1, 3, 0.0f, 0x0000FFFFu},
        {0, 0, -2.0f, 0x00000000u},
        {8191, 2, 4.0f, 0xFFFC7FFEu},
        {9000, 0, 4.5f, 0xFFFC7FFCu},
        {-8192, 1, 0.0f, 0x00008001u},
        {0, 0, std::numeric_limits<float>::quiet_NaN(), 0x00000000u},
        {0, 0, std::numeric_limits<float>::infinity(), 0xFFFC0000u},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.word, kdwEncodeNUC(c.offset, c.flags, c.gain))
            << c.offset << " " << int{c.flags} << " " << c.gain;
}

TEST(KdwNucWord, Decode) {
    struct SCase {
        uint32_t word;
        float gain;
        int16_t offset;
        uint8_t flags;
    };
    // Decoding does not clamp the gain: code 0xFFFF gives 65535 / 16383, slightly above the 4.0
    // that encoding allows.
    const std::vector<SCase> cases = {
        {0x3FFF0004u, 1.0f, 1, 0},
        {0x0000FFFFu, 0.0f, -1, 3},
        {0xFFFF8002u, 65535.0f / 16383.0f, -8192, 2},
        {0x7FFE7FFDu, 32766.0f / 16383.0f, 8191, 1},
    };
    for (const SCase& c : cases) {
        // No case expects these starting values, so an output left unwritten fails the comparison.
        float gain = -1;
        int16_t offset = 0;
        uint8_t flags = 9;
        EXPECT_EQ(c.offset, kdwDecodeNUC(c.word, &gain, &offset, &flags)) << std::hex << c.word;
        EXPECT_EQ(c.gain, gain);
        EXPECT_EQ(c.offset, offset);
        EXPECT_EQ(c.flags, flags);
    }
}

TEST(KdwNucWord, EveryGainCodeRoundTrips) {
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        const uint32_t word = code << 16 | 0x1235u;
        float gain;
        int16_t offset;
        uint8_t flags;
        kdwDecodeNUC(word, &gain, &offset, &flags);
        // Codes 65533 to 65535 decode to gains above 4.0, so re-encoding clamps them to 65532.
        const uint32_t expected = (code > 65532 ? 65532u : code) << 16 | 0x1235u;
        ASSERT_EQ(expected, kdwEncodeNUC(offset, flags, gain)) << "gain code " << code;
    }
}

TEST(KdwNucWord, EveryOffsetRoundTrips) {
    for (uint32_t bits = 0; bits < 0x4000; ++bits) {
        // Gain code 0x3FFF is 1.0. The flags copy the offset's low two bits, so all four flag
        // values occur.
        const uint32_t word = 0x3FFFu << 16 | bits << 2 | (bits & 3);
        float gain;
        int16_t offset;
        uint8_t flags;
        const int16_t returned = kdwDecodeNUC(word, &gain, &offset, &flags);
        ASSERT_EQ(returned, offset);
        // Bit 13 is the sign: 0x1FFF is 8191, 0x2000 is -8192 and 0x3FFF is -1.
        ASSERT_EQ(bits < 0x2000 ? int(bits) : int(bits) - 0x4000, offset);
        ASSERT_EQ(word, kdwEncodeNUC(offset, flags, gain)) << "offset bits " << bits;
    }
}

} // namespace
