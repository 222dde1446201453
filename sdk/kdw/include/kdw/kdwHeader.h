#pragma once
// Decoding of the 126-byte header that Kdw cameras write over the start of the first image line of
// every frame, and of the lens-controller trailer at its end. The functions need no SDK handle,
// keep no state and touch only the memory they are given; they check no pointer (every one must be
// valid) and accept any bytes. Usable from C and C++.
#include "kdw/Export.h"
#include "kdw/kdwTypes.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The header as the camera wrote it: little-endian words, word n at byte 2n. Byte-aligned, so that
// it may lie anywhere in a frame buffer.
typedef struct kdwSRawHeader {
    uint8_t bytes[126];
} kdwSRawHeader;

// The trailer of a Drosk lens controller (controller selector 0 or 1). Counts are signed 24-bit
// quantities, sign-extended.
typedef struct kdwSDroskHeader {
    uint16_t kind;
    float value;
    int32_t count1;
    int32_t count2;
    float values[4];
    float value2;
    uint16_t extra;
    uint8_t extraByte;
} kdwSDroskHeader;

// The trailer of a Morlaq lens controller (controller selector 2); temperature in degrees Celsius.
typedef struct kdwSMorlaqHeader {
    uint8_t kind; // 1 or 2
    uint16_t value;
    float temperature;
} kdwSMorlaqHeader;

// Copies the first 126 bytes of frame to destination unchanged; 0.
KDWSDK_EXPORT uint32_t kdwDecodeHeaderRaw(void* destination, const void* frame);
// Decodes the header at the start of frame into header; 0.
KDWSDK_EXPORT uint32_t kdwDecodeHeader(kdwSHeader* header, const void* frame);
// Fills every field of header from raw; 0.
KDWSDK_EXPORT uint32_t kdwHeaderFromRawHeader(kdwSHeader* header, const kdwSRawHeader* raw);
// Decodes the four IRIG words laid out as words 1 to 4 of the raw header; 0.
KDWSDK_EXPORT uint32_t kdwDecodeIRIG(const uint16_t* words, kdwSIRIG* time, bool* locked);
// 0 with drosk filled when the trailer is a Drosk record of a known kind, else 2 (with selector 0
// the record is filled all the same).
KDWSDK_EXPORT uint32_t kdwDecodeDROSKHeader(kdwSDroskHeader* drosk, const kdwSRawHeader* raw);
// 0 with morlaq filled when the trailer is a Morlaq record of a known kind, else 2 and morlaq
// untouched.
KDWSDK_EXPORT uint32_t kdwDecodeMorlaqHeader(kdwSMorlaqHeader* morlaq, const kdwSRawHeader* raw);

#ifdef __cplusplus
}
#endif
