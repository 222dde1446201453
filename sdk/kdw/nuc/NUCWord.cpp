// One NUC word: bits 31..16 the gain times 16383 (16383 is unity, 65532 the largest code written),
// bits 15..2 the offset as 14-bit two's complement, bits 1..0 the pixel flags.
#include "kdw/kdwNUC.h"

extern "C" uint32_t kdwEncodeNUC(int16_t offset, uint8_t flags, float gain) {
    int value = offset;
    if (value < -8192)
        value = -8192;
    else if (value > 8191)
        value = 8191;
    // The negated test also takes a NaN gain to code 0.
    if (!(gain > 0.0f))
        gain = 0.0f;
    else if (gain > 4.0f)
        gain = 4.0f;
    const auto code = static_cast<uint32_t>(gain * 16383.0f);
    return (code << 16) | ((static_cast<uint32_t>(value) & 0x3FFFu) << 2) | (flags & 3u);
}

extern "C" int16_t kdwDecodeNUC(uint32_t word, float* gain, int16_t* offset, uint8_t* flags) {
    // The low half as a signed value, shifted arithmetically, sign-extends the 14-bit offset.
    const auto value = static_cast<int16_t>(static_cast<int16_t>(word & 0xFFFFu) >> 2);
    if (gain)
        *gain = static_cast<float>(word >> 16) / 16383.0f;
    if (offset)
        *offset = value;
    if (flags)
        *flags = static_cast<uint8_t>(word & 3u);
    return value;
}
