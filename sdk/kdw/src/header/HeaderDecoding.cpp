// The image-line header: the raw copy, the IRIG words and the decoded record. The clock that byte 1
// selects scales both the integration time and the frame period; a period of 0 gives an infinite
// frame rate by IEEE division, which callers see as a frame without a rate.
#include "HeaderFields.h"

#include <cstring>

namespace {

using namespace kdw::internal::header;

// Both values are ticks per second: a tick count divided by the clock gives seconds, and divided
// by clock / 1000 it gives milliseconds.
constexpr std::uint32_t kFastClock = 11'100'000;
constexpr std::uint32_t kSlowClock = 6'250'000;
constexpr std::uint8_t kReadoutWithInvertedFlag = 18;

// IRIG words w0 to w3 are raw words 1 to 4: the hour straddles w0 and w1, and the microsecond of
// the second has its high half in w2.
void DecodeIrigWords(std::uint16_t w0, std::uint16_t w1, std::uint16_t w2, std::uint16_t w3, kdwSIRIG& time,
                     bool& locked) {
    // Joining the two words puts the six hour bits side by side at bits 12 to 17. For hour 23
    // (binary 010111) the low two bits of w0 are 01 and the top four bits of w1 are 0111.
    const std::uint32_t straddle = (static_cast<std::uint32_t>(w0) << 16) | w1;
    // With w2 = 7 and w3 = 41371 the count is 7 * 65536 + 41371 = 500123, which the divisions
    // below split into 500 ms and 123 us.
    const std::uint32_t microseconds = (static_cast<std::uint32_t>(w2) << 16) | w3;
    // Nine bits from bit 2 upwards; bits 11 to 14 of w0 are not looked at, and bit 15 is the lock
    // flag.
    time.day = static_cast<std::uint16_t>((w0 >> 2) & 0x1FF);
    time.hour = static_cast<std::uint8_t>((straddle >> 12) & 0x3F);
    time.minute = static_cast<std::uint8_t>((w1 >> 6) & 0x3F);
    time.second = static_cast<std::uint8_t>(w1 & 0x3F);
    time.millisecond = static_cast<std::uint16_t>(microseconds / 1000);
    time.microsecond = static_cast<std::uint16_t>(microseconds % 1000);
    locked = (w0 >> 15) != 0;
}

std::uint8_t Bit(std::uint16_t word, int bit) {
    return static_cast<std::uint8_t>((word >> bit) & 1);
}

} // namespace

extern "C" {

std::uint32_t kdwDecodeHeaderRaw(void* destination, const void* frame) {
    std::memcpy(destination, frame, sizeof(kdwSRawHeader));
    return 0;
}

// The bytes are copied into an aligned local record first, so frame may have any alignment, but it
// must have sizeof(kdwSRawHeader) readable bytes.
std::uint32_t kdwDecodeHeader(kdwSHeader* header, const void* frame) {
    kdwSRawHeader raw;
    std::memcpy(&raw, frame, sizeof raw);
    return kdwHeaderFromRawHeader(header, &raw);
}

// The four words are taken as native 16-bit values with no byte-order step, unlike the raw header,
// whose words go through a little-endian load. Both outputs are written unconditionally, so
// neither pointer may be null.
std::uint32_t kdwDecodeIRIG(const std::uint16_t* words, kdwSIRIG* time, bool* locked) {
    kdwSIRIG decoded;
    bool isLocked = false;
    DecodeIrigWords(words[0], words[1], words[2], words[3], decoded, isLocked);
    *time = decoded;
    *locked = isLocked;
    return 0;
}

// The record is built in a local and copied out whole at the end. The local has no initialiser
// here, so a field added to kdwSHeader needs its own assignment in this function.
std::uint32_t kdwHeaderFromRawHeader(kdwSHeader* header, const kdwSRawHeader* rawHeader) {
    const kdwSRawHeader& raw = *rawHeader;
    kdwSHeader h;
    h.headerId = Byte(raw, 0);
    // Only the value 1 selects the fast clock; 0 and every other value fall to the slow one. This
    // must be set before the integration time and the frame rate, which read it back from h.
    h.clockFrequency = Byte(raw, 1) == 1 ? kFastClock : kSlowClock;
    kdwSIRIG irig;
    bool locked = false;
    DecodeIrigWords(Word(raw, 1), Word(raw, 2), Word(raw, 3), Word(raw, 4), irig, locked);
    h.irigTime = irig;
    h.irigLocked = locked ? 1 : 0;

    const std::uint16_t status = Word(raw, 5);
    h.activePreset = static_cast<std::uint8_t>(status & 3);
    h.trigger = Bit(status, 15);
    h.recordStart = Bit(status, 14);
    h.videoNucOn = Bit(status, 4);
    h.gigeNucOn = Bit(status, 3);
    h.cameraLinkNucOn = Bit(status, 2);
    h.statusBit5 = Bit(status, 5);
    h.flagInFov = Bit(status, 13);

    h.frontPanelTemp = Celsius(Word(raw, 6));
    h.airGapTemp = Celsius(Word(raw, 7));
    h.internalTemp = Celsius(Word(raw, 8));
    // This temperature stays in kelvin, unlike the ones converted by Celsius: a raw 7700 gives
    // 77.0.
    h.fpaTemp = static_cast<float>(Word(raw, 9)) / 100.0f;
    h.frameCounter = U32At(raw, 20);
    // The result is in milliseconds: 11100 ticks of the fast clock are 11100 / 11100.0 = 1.0.
    h.integrationTime = static_cast<double>(U32At(raw, 24)) / (h.clockFrequency / 1000.0);
    h.word14Value = static_cast<float>(SignedWord(raw, 14)) * 0.5f;
    h.filterId = Word(raw, 15);
    for (int i = 0; i < 6; ++i)
        h.words17To22[i] = Word(raw, 17 + i);
    // One 32-bit value carries both fields: the count in the low 31 bits and the flag in the top
    // bit.
    const std::uint32_t saturation = U32At(raw, 46);
    h.saturatedPixels = saturation & 0x7FFFFFFFu;
    h.saturatedFlag = static_cast<std::uint8_t>(saturation >> 31);
    // The count becomes a period in seconds, then its reciprocal: 111000 ticks of the fast clock
    // are 0.01 s, a rate of 100.
    h.frameRate = 1.0 / (static_cast<double>(U32At(raw, 50)) / h.clockFrequency);
    // A raw 16383 gives 1.0; nothing clamps a larger word, which gives a gain above 1.
    h.digitalGain = static_cast<float>(Word(raw, 27)) / 16383.0f;
    h.digitalOffset = static_cast<float>(SignedWord(raw, 28)) * 0.5f;
    h.detectorType = Byte(raw, 58);
    h.readoutType = Byte(raw, 59);
    h.cameraType = Byte(raw, 60);
    h.cameraSubtype = Byte(raw, 61);
    h.analogOffset = static_cast<float>(SignedWord(raw, 31)) / 1000.0f;
    h.mainBoardTemp = Celsius(Word(raw, 32));
    h.powerBoardTemp = Celsius(Word(raw, 33));
    h.digitizerBoardTemp = Celsius(Word(raw, 34));
    h.auxTemp = Celsius(Word(raw, 35));
    h.analogIn1 = static_cast<float>(Word(raw, 36)) / 1000.0f;
    h.analogIn2 = static_cast<float>(Word(raw, 37)) / 1000.0f;
    h.analogIn3 = static_cast<float>(Word(raw, 38)) / 1000.0f;
    h.lockinPhase = U32At(raw, 78);
    h.lockinPeriod = U32At(raw, 82);
    h.lockinValue = Word(raw, 43);
    h.digitalIn = Byte(raw, 88);
    h.digitalOut = Byte(raw, 89);
    h.adResolution = Word(raw, 45);
    h.word46 = Word(raw, 46);
    h.word47 = Word(raw, 47);
    h.byte122 = Byte(raw, 122);
    h.bit0Of123 = Byte(raw, 123) & 1;
    h.word62Value = static_cast<float>(Word(raw, 62)) / 100.0f;

    // The flag sensor of this readout reports the opposite sense.
    if (h.readoutType == kReadoutWithInvertedFlag)
        h.flagInFov = static_cast<std::uint8_t>(1 - h.flagInFov);
    *header = h;
    return 0;
}
}
