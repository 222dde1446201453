// The image-line header decoders over a table of raw headers written field by field: every case
// is compared with the whole expected record, field by field and bit for bit (floats by their
// bits). The trailers of both lens controllers, with records left untouched where a kind is not
// known; the IRIG decoder against the header's IRIG fields; the raw copy of exactly 126 bytes.
// Raw headers lie at odd addresses and in buffers of exactly their size, so that the sanitizers see
// any typed read of the raw bytes and any read past them.
#include "kdw/kdwHeader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sixty-three 16-bit words make the 126 bytes, so word 62, at bytes 124 and 125, is the last one a
// case can write.
constexpr std::size_t kRawSize = 126;
constexpr float kZeroKelvinCelsius = -0x1.112666p+8f; // -273.15 in single precision
constexpr double kInf = std::numeric_limits<double>::infinity();

// A raw header under construction, written through bytes only.
struct CRaw {
    std::uint8_t bytes[kRawSize] = {};
    // The three writers return the object so that a case can chain them. They overwrite what is
    // there, so the last write to a byte wins.
    CRaw& Byte(int offset, std::uint8_t value) {
        bytes[offset] = value;
        return *this;
    }
    // Takes a word index, not a byte offset, and stores the low byte first: Word(6, 30634) puts
    // 0xAA in byte 12 and 0x77 in byte 13. The index is not checked; it must stay within 0 to 62.
    CRaw& Word(int n, std::uint16_t value) {
        bytes[2 * n] = static_cast<std::uint8_t>(value);
        bytes[2 * n + 1] = static_cast<std::uint8_t>(value >> 8);
        return *this;
    }
    // Takes a byte offset, unlike Word. U32(24, x) therefore fills bytes 24 to 27, which are words
    // 12 and 13, with the lowest byte first.
    CRaw& U32(int offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return *this;
    }
};

// The header bytes placed one byte past an aligned address, in an allocation that ends with them.
class CPlacedRaw {
public:
    // The allocation is one byte larger than the header. Its start is aligned, so the header at
    // index 1 gets an odd address, and its last byte is also the last byte of the allocation.
    explicit CPlacedRaw(const CRaw& raw) : m_memory(new std::uint8_t[kRawSize + 1]) {
        std::memcpy(m_memory.get() + 1, raw.bytes, kRawSize);
    }
    // The pointer is good for as long as this object lives. A temporary CPlacedRaw is enough for
    // one decoder call, because it is destroyed at the end of the full expression.
    const std::uint8_t* Bytes() const { return m_memory.get() + 1; }
    // The cast only changes the pointer's type for the decoders that take a kdwSRawHeader. The
    // test itself reads no member through it.
    const kdwSRawHeader* Raw() const { return reinterpret_cast<const kdwSRawHeader*>(Bytes()); }

private:
    std::unique_ptr<std::uint8_t[]> m_memory;
};

struct SField {
    const char* name;
    std::size_t offset;
    std::size_t size;
};

#define KDW_FIELD(f)                                                                                         \
    { #f, offsetof(kdwSHeader, f), sizeof(kdwSHeader::f) }
// The entries must follow the order of the members in kdwSHeader, without gaps, because
// TheFieldTableCoversTheWholeRecord expects each one to begin where the one before ended. A new
// member needs its entry here, or its bytes would not be compared.
const SField kHeaderFields[] = {
    KDW_FIELD(headerId),       KDW_FIELD(clockFrequency),
    KDW_FIELD(irigTime),       KDW_FIELD(irigLocked),
    KDW_FIELD(activePreset),   KDW_FIELD(trigger),
    KDW_FIELD(recordStart),    KDW_FIELD(videoNucOn),
    KDW_FIELD(gigeNucOn),      KDW_FIELD(cameraLinkNucOn),
    KDW_FIELD(statusBit5),     KDW_FIELD(flagInFov),
    KDW_FIELD(frontPanelTemp), KDW_FIELD(airGapTemp),
    KDW_FIELD(internalTemp),   KDW_FIELD(fpaTemp),
    KDW_FIELD(frameCounter),   KDW_FIELD(integrationTime),
    KDW_FIELD(word14Value),    KDW_FIELD(filterId),
    KDW_FIELD(words17To22),    KDW_FIELD(saturatedPixels),
    KDW_FIELD(saturatedFlag),  KDW_FIELD(frameRate),
    KDW_FIELD(digitalGain),    KDW_FIELD(digitalOffset),
    KDW_FIELD(detectorType),   KDW_FIELD(readoutType),
    KDW_FIELD(cameraType),     KDW_FIELD(cameraSubtype),
    KDW_FIELD(analogOffset),   KDW_FIELD(mainBoardTemp),
    KDW_FIELD(powerBoardTemp), KDW_FIELD(digitizerBoardTemp),
    KDW_FIELD(auxTemp),        KDW_FIELD(analogIn1),
    KDW_FIELD(analogIn2),      KDW_FIELD(analogIn3),
    KDW_FIELD(lockinPhase),    KDW_FIELD(lockinPeriod),
    KDW_FIELD(lockinValue),    KDW_FIELD(digitalIn),
    KDW_FIELD(digitalOut),     KDW_FIELD(adResolution),
    KDW_FIELD(word46),         KDW_FIELD(word47),
    KDW_FIELD(byte122),        KDW_FIELD(bit0Of123),
    KDW_FIELD(word62Value),
};
#undef KDW_FIELD

// Prints the bytes from the highest address down, so that a little-endian number reads in the
// usual order: a 16-bit 365 becomes "016d". For an array such as words17To22 the last element
// therefore comes first.
std::string Hex(const kdwSHeader& h, const SField& f) {
    std::string text;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&h) + f.offset;
    // The test looks at i before it is lowered, so the unsigned counter runs from size - 1 down to
    // 0 and the loop ends without wrapping into the body.
    for (std::size_t i = f.size; i-- > 0;) {
        static const char digits[] = "0123456789abcdef";
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// The names of the fields whose bytes differ, with both values as little-endian hex.
std::string Differences(const kdwSHeader& actual, const kdwSHeader& expected) {
    std::string out;
    // Comparing bytes instead of values tells 0.0 from -0.0 and lets equal bit patterns match
    // whatever they mean, which is how the infinite frame rate and the rounded temperatures are
    // held to the last bit.
    for (const SField& f : kHeaderFields)
        if (std::memcmp(reinterpret_cast<const std::uint8_t*>(&actual) + f.offset,
                        reinterpret_cast<const std::uint8_t*>(&expected) + f.offset, f.size) != 0)
            out += std::string(f.name) + " is " + Hex(actual, f) + ", expected " + Hex(expected, f) + "; ";
    // An empty string means that no field differs, so the tests can compare with "" and have the
    // list of wrong fields printed on failure.
    return out;
}

// The record of an all-zero raw header: the slow clock, temperatures of 0 K in Celsius, no period
// and so an infinite frame rate.
kdwSHeader ZeroHeader() {
    kdwSHeader h;
    std::memset(&h, 0, sizeof h);
    // Selector byte 1 is zero here, and that value stands for 6.25 MHz. A case that sets the
    // selector to 1 has to change this field as well.
    h.clockFrequency = 6'250'000;
    h.frontPanelTemp = h.airGapTemp = h.internalTemp = kZeroKelvinCelsius;
    h.mainBoardTemp = h.powerBoardTemp = h.digitizerBoardTemp = h.auxTemp = kZeroKelvinCelsius;
    // The period is 0 counts, hence 0 seconds, and the reciprocal of zero in double arithmetic is
    // infinity.
    h.frameRate = kInf;
    return h;
}

kdwSIRIG Irig(std::uint16_t day, std::uint8_t hour, std::uint8_t minute, std::uint8_t second,
              std::uint16_t millisecond, std::uint16_t microsecond) {
    kdwSIRIG t;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.millisecond = millisecond;
    t.microsecond = microsecond;
    return t;
}

// Both functions state only changes: write starts from 126 zero bytes and expect from
// ZeroHeader(). The fields a case does not mention are compared all the same, so a value that
// leaks into a neighbouring field is caught.
struct SHeaderCase {
    const char* what;
    std::function<void(CRaw&)> write;
    std::function<void(kdwSHeader&)> expect; // changes from ZeroHeader()
};

const std::vector<SHeaderCase>& HeaderCases() {
    static const std::vector<SHeaderCase> cases = {
        {"all zero", [](CRaw&) {}, [](kdwSHeader&) {}},
        {"selector 1: 11,100 counts are 1 ms", [](CRaw& r) { r.Byte(1, 1).U32(24, 11'100); },
         [](kdwSHeader& h) {
             // The selector shows in the record itself and in the times derived from it: 11,100
             // counts / 11,100,000 Hz = 0.001 s, which is stored as 1.0 ms.
             h.clockFrequency = 11'100'000;
             h.integrationTime = 1.0;
         }},
        {"selector 0: 6,250 counts are 1 ms", [](CRaw& r) { r.Byte(1, 0).U32(24, 6'250); },
         [](kdwSHeader& h) { h.integrationTime = 1.0; }},
        {"selector 2: 6,250 counts are 1 ms", [](CRaw& r) { r.Byte(1, 2).U32(24, 6'250); },
         [](kdwSHeader& h) { h.integrationTime = 1.0; }},
        {"selector 1: a period of 111,000 counts is 100 Hz", [](CRaw& r) { r.Byte(1, 1).U32(50, 111'000); },
         [](kdwSHeader& h) {
             h.clockFrequency = 11'100'000;
             // 111,000 / 11,100,000 Hz is a period of 0.01 s, so 100 Hz. With the slow clock the
             // same counts would give about 56.3 Hz.
             h.frameRate = 100.0;
         }},
        {"largest counts", [](CRaw& r) { r.U32(24, 0xFFFFFFFF).U32(50, 0xFFFFFFFF); },
         [](kdwSHeader& h) {
             // Dividing by 6,250 counts per millisecond gives about 687,194.8 ms. The count must
             // be taken as unsigned; read as signed it would be -1.
             h.integrationTime = 4294967295.0 / 6250.0;
             // Written as the reciprocal of the period in seconds, in two divisions. Dividing the
             // clock by the counts in one step may round differently, and the comparison is by
             // bits.
             h.frameRate = 1.0 / (4294967295.0 / 6'250'000.0);
         }},
        {"microseconds 999,999: high half in word 3", [](CRaw& r) { r.Word(3, 0x000F).Word(4, 0x423F); },
         [](kdwSHeader& h) { h.irigTime = Irig(0, 0, 0, 0, 999, 999); }},
        {"microseconds words swapped", [](CRaw& r) { r.Word(3, 0x423F).Word(4, 0x000F); },
         // 0x423F000F = 1,111,425,039: 1,111,425 ms kept to 16 bits.
         [](kdwSHeader& h) { h.irigTime = Irig(0, 0, 0, 0, 62849, 39); }},
        {"hour 23 across words 1 and 2, day 365, locked",
         [](CRaw& r) { r.Word(1, 0x8000 | (365 << 2) | 0x1).Word(2, (0x7 << 12) | (59 << 6) | 58); },
         [](kdwSHeader& h) {
             // The hour has six bits split over two words: the upper two are bits 1..0 of word 1,
             // the lower four are bits 15..12 of word 2. Here that is 1 * 16 + 7 = 23. The day
             // takes bits 10..2 of word 1, the minute bits 11..6 and the second bits 5..0 of word
             // 2.
             h.irigTime = Irig(365, 23, 59, 58, 0, 0);
             // Bit 15 of word 1 is the lock flag; it is no part of the day.
             h.irigLocked = 1;
         }},
        {"unused IRIG bits 14..11 are ignored", [](CRaw& r) { r.Word(1, 0x7800); }, [](kdwSHeader&) {}},
        {"day 511, hour 63", [](CRaw& r) { r.Word(1, 0x7FFF).Word(2, 0xF000); },
         [](kdwSHeader& h) { h.irigTime = Irig(511, 63, 0, 0, 0, 0); }},
        {"fpa 7640 is 76.4 K, front panel 30634 about 33.19 C",
         [](CRaw& r) { r.Word(9, 7640).Word(6, 30634); },
         [](kdwSHeader& h) {
             // The raw value is in hundredths of a kelvin. This field stays in kelvin, while the
             // other temperatures of the record are turned into Celsius.
             h.fpaTemp = 0x1.31999ap+6f;
             // 306.34 - 273.15 in single precision. The subtraction loses low bits, and the result
             // is one float above the literal 33.19f, so the hexadecimal form is needed for an
             // exact match.
             h.frontPanelTemp = 0x1.09852p+5f;
         }},
        {"housing and board temperatures",
         [](CRaw& r) {
             r.Word(7, 29815).Word(8, 31000).Word(32, 65535).Word(33, 29815).Word(34, 31000).Word(35, 30634);
         },
         [](kdwSHeader& h) {
             // 29815 is 298.15 K, which gives exactly 25.0 after the single-precision subtraction.
             h.airGapTemp = 25.0f;
             h.internalTemp = 0x1.26ccdp+5f;
             // The largest raw word gives 655.35 - 273.15 = 382.2 degrees, which shows that the
             // word is unsigned. As a signed -1 it would come out just below absolute zero.
             h.mainBoardTemp = 0x1.7e3332p+8f;
             h.powerBoardTemp = 25.0f;
             h.digitizerBoardTemp = 0x1.26ccdp+5f;
             h.auxTemp = 0x1.09852p+5f;
         }},
        {"camera type 7: chassis in word 6, lens in word 35",
         [](CRaw& r) { r.Byte(60, 7).Word(6, 29815).Word(35, 31000); },
         [](kdwSHeader& h) {
             // Type 7 has other sensors behind these two words, yet the conversion and the target
             // fields stay the same: 29815 gives 25.0 in frontPanelTemp and 31000 about 36.85 in
             // auxTemp.
             h.cameraType = 7;
             h.frontPanelTemp = 25.0f;
             h.auxTemp = 0x1.26ccdp+5f;
         }},
        {"gain 16383 is 1, offset 0xFFFE is -1, analog offset 0xF830 is -2 V",
         [](CRaw& r) { r.Word(27, 16383).Word(28, 0xFFFE).Word(31, 0xF830); },
         [](kdwSHeader& h) {
             // The gain is the word divided by 16383.
             h.digitalGain = 1.0f;
             // The offset is a signed word in halves: 0xFFFE is -2, which gives -1.
             h.digitalOffset = -1.0f;
             // The analog offset is a signed word in thousandths: 0xF830 is -2000, which gives -2.
             h.analogOffset = -2.0f;
         }},
        {"gain 8191, signed extremes",
         [](CRaw& r) { r.Word(27, 8191).Word(28, 0x8000).Word(31, 0x7FFF).Word(14, 0x8001); },
         [](kdwSHeader& h) {
             // 8191 / 16383 is slightly below one half, about 0.49997. A divisor of 16384 or 16382
             // would change these bits.
             h.digitalGain = 0x1.fff8p-2f;
             h.digitalOffset = -16384.0f;
             h.analogOffset = 32.767f;
             // Word 14 is signed and counts halves like the digital offset: 0x8001 is -32767,
             // which gives -16383.5.
             h.word14Value = -16383.5f;
         }},
        {"5 saturated pixels with the flag", [](CRaw& r) { r.U32(46, 0x80000005u); },
         [](kdwSHeader& h) {
             // Bit 31 of the 32-bit value at byte 46 is the flag, and the 31 bits below it are the
             // count. The flag must be masked off before the count is stored.
             h.saturatedPixels = 5;
             h.saturatedFlag = 1;
         }},
        {"saturated count without the flag", [](CRaw& r) { r.U32(46, 0x7FFFFFFFu); },
         [](kdwSHeader& h) { h.saturatedPixels = 0x7FFFFFFF; }},
        {"every status bit", [](CRaw& r) { r.Word(5, 0xFFFF); },
         [](kdwSHeader& h) {
             // The lowest two bits of word 5 hold the preset, so all ones give 3. Bits of the word
             // that belong to no field must not show up anywhere.
             h.activePreset = 3;
             h.trigger = h.recordStart = h.videoNucOn = h.gigeNucOn = h.cameraLinkNucOn = h.statusBit5 = 1;
             h.flagInFov = 1;
         }},
        {"status bits one by one", [](CRaw& r) { r.Word(5, 0x8000 | 0x0010 | 0x0004 | 0x0001); },
         [](kdwSHeader& h) {
             // The preset is 1 from bit 0; bits 15, 4 and 2 give the three flags. This case and
             // the next one share no bit, so a flag that is read from a bit of the other group is
             // wrong in both.
             h.activePreset = 1;
             h.trigger = h.videoNucOn = h.cameraLinkNucOn = 1;
         }},
        {"status bits 14, 3 and 5", [](CRaw& r) { r.Word(5, 0x4000 | 0x0008 | 0x0020 | 0x0002); },
         [](kdwSHeader& h) {
             h.activePreset = 2;
             h.recordStart = h.gigeNucOn = h.statusBit5 = 1;
         }},
        {"readout 18 inverts the flag bit (set)", [](CRaw& r) { r.Byte(59, 18).Word(5, 0x2000); },
         [](kdwSHeader& h) { h.readoutType = 18; }},
        {"readout 18 inverts the flag bit (clear)", [](CRaw& r) { r.Byte(59, 18); },
         [](kdwSHeader& h) {
             h.readoutType = 18;
             // With readout type 18 a clear bit 13 means that the flag is in the field of view.
             // Types 17 and 19 are tested too, so that the inversion cannot spread to the
             // neighbouring types.
             h.flagInFov = 1;
         }},
        {"readout 17 keeps the flag bit", [](CRaw& r) { r.Byte(59, 17).Word(5, 0x2000); },
         [](kdwSHeader& h) {
             h.readoutType = 17;
             h.flagInFov = 1;
         }},
        {"readout 19 keeps the flag bit", [](CRaw& r) { r.Byte(59, 19).Word(5, 0x2000); },
         [](kdwSHeader& h) {
             h.readoutType = 19;
             h.flagInFov = 1;
         }},
        {"a frame of an SSD transfer decodes like any other",
         [](CRaw& r) { r.Word(5, 0x0240 | 0x0002).Word(16, 1234).U32(20, 77); },
         [](kdwSHeader& h) {
             // Bits 9 and 6 of word 5, and word 16, have no field in the record. Setting them must
             // leave the preset, the frame counter and all the rest as for any other frame.
             h.activePreset = 2;
             h.frameCounter = 77;
         }},
        {"copied fields",
         [](CRaw& r) {
             r.Byte(0, 0xA5)
                 .U32(20, 0xDEADBEEF)
                 .Word(15, 0xBEEF)
                 .Byte(58, 4)
                 .Byte(59, 12)
                 .Byte(60, 3)
                 .Byte(61, 9);
             // Gives each of the six words a value of its own, 0x1111 for word 17 up to 0x6616 for
             // word 22, so that a copy shifted by one word is noticed.
             for (int n = 17; n <= 22; ++n)
                 r.Word(n, static_cast<std::uint16_t>(0x1100 * (n - 16) + n));
             // From byte 78 to byte 95 these fields follow each other without a gap, up to the
             // start of the trailer at 96. A wrong width in one would pick up bytes of the next.
             r.U32(78, 0x01020304).U32(82, 0xFFFFFFFE).Word(43, 0x8001).Byte(88, 0x5A).Byte(89, 0xC3);
             r.Word(45, 14).Word(46, 0xFFFF).Word(47, 0x0102).Byte(122, 0x7E).Byte(123, 0xFF);
         },
         [](kdwSHeader& h) {
             h.headerId = 0xA5;
             h.frameCounter = 0xDEADBEEF;
             h.filterId = 0xBEEF;
             h.detectorType = 4;
             h.readoutType = 12;
             h.cameraType = 3;
             h.cameraSubtype = 9;
             for (int n = 17; n <= 22; ++n)
                 h.words17To22[n - 17] = static_cast<std::uint16_t>(0x1100 * (n - 16) + n);
             h.lockinPhase = 0x01020304;
             h.lockinPeriod = 0xFFFFFFFE;
             h.lockinValue = 0x8001;
             h.digitalIn = 0x5A;
             h.digitalOut = 0xC3;
             h.adResolution = 14;
             h.word46 = 0xFFFF;
             h.word47 = 0x0102;
             h.byte122 = 0x7E;
             // Of 0xFF in byte 123 only bit 0 is kept, so the field is 1 and not 255. The case
             // after this one, with 0xFE, expects 0.
             h.bit0Of123 = 1;
         }},
        {"byte 123 without bit 0", [](CRaw& r) { r.Byte(123, 0xFE); }, [](kdwSHeader&) {}},
        {"analog inputs, word 14, word 62",
         [](CRaw& r) { r.Word(36, 3300).Word(37, 65535).Word(38, 1).Word(14, 7).Word(62, 12345); },
         [](kdwSHeader& h) {
             // The analog inputs are unsigned thousandths: 3300 gives 3.3, and 65535 gives 65.535
             // instead of a negative value.
             h.analogIn1 = 0x1.a66666p+1f;
             h.analogIn2 = 0x1.0623d8p+6f;
             h.analogIn3 = 0.001f;
             h.word14Value = 3.5f;
             // Word 62 counts hundredths, so 12345 gives 123.45. It is the last word of the
             // buffer, where reading too far would leave the allocation.
             h.word62Value = 0x1.edccccp+6f;
         }},
        {"a trailer does not change the header", [](CRaw& r) { r.Byte(96, 4).Byte(97, 1).Word(50, 0xFFFF); },
         [](kdwSHeader&) {}},
    };
    return cases;
}

TEST(KdwHeader, DecodesEachRawHeaderIntoItsRecord) {
    for (const SHeaderCase& c : HeaderCases()) {
        CRaw raw;
        c.write(raw);
        kdwSHeader expected = ZeroHeader();
        c.expect(expected);
        const CPlacedRaw placed(raw);

        kdwSHeader fromFrame, fromRaw;
        // The fill differs from the values expected in the fields, zeros included, so a field that
        // a decoder forgets to write is reported instead of being right by chance.
        std::memset(&fromFrame, 0xCD, sizeof fromFrame);
        std::memset(&fromRaw, 0xCD, sizeof fromRaw);
        EXPECT_EQ(kdwDecodeHeader(&fromFrame, placed.Bytes()), 0u) << c.what;
        EXPECT_EQ(kdwHeaderFromRawHeader(&fromRaw, placed.Raw()), 0u) << c.what;
        // Both entry points are held to the same record: one takes the bytes, the other a typed
        // pointer to the same odd address.
        EXPECT_EQ(Differences(fromFrame, expected), "") << c.what << " (kdwDecodeHeader)";
        EXPECT_EQ(Differences(fromRaw, expected), "") << c.what << " (kdwHeaderFromRawHeader)";
    }
}

TEST(KdwHeader, TheFieldTableCoversTheWholeRecord) {
    // next is where the coming field has to begin. A missing entry, a wrong order or padding
    // between two members breaks the chain at the first field concerned.
    std::size_t next = 0;
    for (const SField& f : kHeaderFields) {
        EXPECT_EQ(f.offset, next) << f.name;
        next = f.offset + f.size;
    }
    // Catches bytes after the last listed field. Together with the loop this shows that
    // Differences() looks at every byte of the record.
    EXPECT_EQ(next, sizeof(kdwSHeader));
}

TEST(KdwHeader, IrigDecoderMatchesTheHeaderFields) {
    // Each row holds words 1 to 4 of the header. Words 3 and 4 form the microseconds of the
    // second, high half first: 0x000F423F is 999,999, that is 999 ms and 999 us. The third row
    // sets every bit but the lock: 4,294,967,295 us is 4,294,967 ms, which 16 bits cut to 35,127,
    // and 295 us remain.
    const std::uint16_t words[][4] = {
        {0x0000, 0x0000, 0x0000, 0x0000}, {0x8000 | (365 << 2) | 1, 0x7000 | (59 << 6) | 58, 0x000F, 0x423F},
        {0x7FFF, 0xFFFF, 0xFFFF, 0xFFFF}, {0x0005, 0x3FC0, 0x423F, 0x000F},
        {0x8000, 0x0000, 0x0001, 0x0000},
    };
    for (const auto& w : words) {
        CRaw raw;
        for (int i = 0; i < 4; ++i)
            raw.Word(1 + i, w[i]);
        kdwSHeader header;
        // Stops the test on failure, because header is not initialised and everything below reads
        // it.
        ASSERT_EQ(kdwDecodeHeader(&header, CPlacedRaw(raw).Bytes()), 0u);

        // The four words lie in a heap block of exactly their size, so the address sanitizer sees
        // the decoder reading a fifth one.
        auto in = std::make_unique<std::uint16_t[]>(4);
        std::memcpy(in.get(), w, sizeof w);
        auto time = std::make_unique<kdwSIRIG>();
        // Starts as the opposite of the expected answer, so a decoder that does not write the flag
        // fails in either state.
        auto locked = std::make_unique<bool>(!header.irigLocked);
        ASSERT_EQ(kdwDecodeIRIG(in.get(), time.get(), locked.get()), 0u);
        const kdwSIRIG fromHeader = header.irigTime;
        // Compares the two decoders with each other only. That the shared values are right is
        // established by the IRIG cases of HeaderCases().
        EXPECT_EQ(std::memcmp(time.get(), &fromHeader, sizeof(kdwSIRIG)), 0)
            << std::hex << w[0] << " " << w[1];
        EXPECT_EQ(*locked, header.irigLocked != 0) << std::hex << w[0];
    }
}

TEST(KdwHeader, RawDecoderCopiesExactly126Bytes) {
    CRaw raw;
    // As 7 is odd, the 126 values are all different modulo 256, so a byte copied to or from a
    // wrong place cannot look right.
    for (std::size_t i = 0; i < kRawSize; ++i)
        raw.bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const CPlacedRaw placed(raw);
    // The destination has two guard bytes after the header, which must stay as they were.
    std::uint8_t destination[kRawSize + 2];
    std::memset(destination, 0xEE, sizeof destination);
    EXPECT_EQ(kdwDecodeHeaderRaw(destination, placed.Bytes()), 0u);
    EXPECT_EQ(std::memcmp(destination, raw.bytes, kRawSize), 0);
    EXPECT_EQ(destination[kRawSize], 0xEE);
    EXPECT_EQ(destination[kRawSize + 1], 0xEE);
    // And into an allocation of exactly 126 bytes.
    auto exact = std::make_unique<std::uint8_t[]>(kRawSize);
    EXPECT_EQ(kdwDecodeHeaderRaw(exact.get(), placed.Bytes()), 0u);
    EXPECT_EQ(std::memcmp(exact.get(), raw.bytes, kRawSize), 0);
}

// --- Trailers ---------------------------------------------------------------------------------

constexpr std::uint32_t kUnknown = 2;

// Stores the low 24 bits at any byte offset. A negative count is passed as its 24-bit pattern:
// 0xFFFFFE for -2.
void Put24(CRaw& r, int offset, std::uint32_t value) {
    for (int i = 0; i < 3; ++i)
        r.Byte(offset + i, static_cast<std::uint8_t>(value >> (8 * i)));
}
// Unlike CRaw::Word this takes a byte offset, which the packed trailer needs for its words at odd
// offsets such as 107.
void Put16(CRaw& r, int offset, std::uint16_t value) {
    r.Byte(offset, static_cast<std::uint8_t>(value)).Byte(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

kdwSDroskHeader Drosk(std::uint16_t kind, float value, std::int32_t count1, std::int32_t count2,
                      std::initializer_list<float> values, float value2, std::uint16_t extra,
                      std::uint8_t extraByte) {
    kdwSDroskHeader d;
    // Fields a kind does not use are expected to be zero, and so are the entries of values beyond
    // the list given. The list may hold at most four numbers.
    std::memset(&d, 0, sizeof d);
    d.kind = kind;
    d.value = value;
    d.count1 = count1;
    d.count2 = count2;
    int i = 0;
    for (float v : values)
        d.values[i++] = v;
    d.value2 = value2;
    d.extra = extra;
    d.extraByte = extraByte;
    return d;
}

// The packed (selector 1) trailer with every field set: value 12345.6, counts -2 and 0x7FFFFF,
// words at 107 to 116 and bytes 114 and 117.
void PackedTrailer(CRaw& r, std::uint8_t kind) {
    r.Byte(96, kind).Byte(97, 1);
    // Tenths in 24 bits: 123456 becomes 12345.6. The two counts that follow are signed 24-bit
    // numbers, so 0xFFFFFE has to be extended to -2, while 0x7FFFFF stays 8,388,607.
    Put24(r, 98, 123456);
    Put24(r, 101, 0xFFFFFE);
    Put24(r, 104, 0x7FFFFF);
    for (int i = 0; i < 5; ++i)
        Put16(r, 107 + 2 * i, static_cast<std::uint16_t>(1234 + i));
    r.Byte(117, 0x99);
}

struct SDroskCase {
    const char* what;
    std::function<void(CRaw&)> write;
    std::uint32_t result;
    bool filled; // false: the record stays as it was
    kdwSDroskHeader expected;
};

// The low three bits of the kind choose the layout, while the record keeps the whole byte: 0xF9 &
// 7 is 1, so it decodes like kind 1 but is stored as 0xF9. Kind 1 uses all five words; kinds 3 and
// 4 put the first two into values[2] and values[3].
std::vector<SDroskCase> DroskCases() {
    // Tenths of whole numbers below 2^24 are the nearest floats to the decimal values.
    const float t0 = 123.4f, t1 = 123.5f, t2 = 123.6f, t3 = 123.7f, t4 = 123.8f;
    const float big = 12345.6f;
    // Byte 114 is the high byte of the word at 113 (1237 = 0x04D5): 0x04.
    return {
        {"selector 1 kind 1", [](CRaw& r) { PackedTrailer(r, 1); }, 0, true,
         Drosk(1, big, -2, 0x7FFFFF, {t0, t1, t2, t3}, t4, 0x99, 0)},
        {"selector 1 kind 3", [](CRaw& r) { PackedTrailer(r, 3); }, 0, true,
         Drosk(3, big, -2, 0x7FFFFF, {0, 0, t0, t1}, 0, 0, 0)},
        {"selector 1 kind 4", [](CRaw& r) { PackedTrailer(r, 4); }, 0, true,
         Drosk(4, big, -2, 0x7FFFFF, {0, 0, t0, t1}, 0, 0, 0x04)},
        {"selector 1 kind 0x0C decodes as kind 4", [](CRaw& r) { PackedTrailer(r, 0x0C); }, 0, true,
         Drosk(12, big, -2, 0x7FFFFF, {0, 0, t0, t1}, 0, 0, 0x04)},
        {"selector 1 kind 0xF9 decodes as kind 1", [](CRaw& r) { PackedTrailer(r, 0xF9); }, 0, true,
         Drosk(0xF9, big, -2, 0x7FFFFF, {t0, t1, t2, t3}, t4, 0x99, 0)},
        {"selector 1 counts at both ends",
         [](CRaw& r) {
             PackedTrailer(r, 3);
             // Overwrites the counts set by PackedTrailer, so it has to come after it. 0x800000 is
             // the smallest 24-bit number, -8,388,608.
             Put24(r, 101, 0x800000);
             Put24(r, 104, 0x000001);
         },
         0, true, Drosk(3, big, -0x800000, 1, {0, 0, t0, t1}, 0, 0, 0)},
        {"selector 1 kind 0", [](CRaw& r) { PackedTrailer(r, 0); }, kUnknown, false, {}},
        {"selector 1 kind 2", [](CRaw& r) { PackedTrailer(r, 2); }, kUnknown, false, {}},
        {"selector 1 kind 5", [](CRaw& r) { PackedTrailer(r, 5); }, kUnknown, false, {}},
        {"selector 1 kind 7", [](CRaw& r) { PackedTrailer(r, 0x0F); }, kUnknown, false, {}},
        {"selector 2",
         [](CRaw& r) {
             // Kind 1 would be accepted with selector 1, so the refusal can only come from the
             // selector.
             PackedTrailer(r, 1);
             r.Byte(97, 2);
         },
         kUnknown,
         false,
         {}},
        {"selector 255",
         [](CRaw& r) {
             PackedTrailer(r, 1);
             r.Byte(97, 255);
         },
         kUnknown,
         false,
         {}},
        {"selector 0 kind 1",
         [](CRaw& r) {
             // This layout has 32-bit slots. The value is unsigned: 4,000,000,001 tenths round to
             // the float 400,000,000. Of each count only the low 24 bits matter, so 0xABFFFFFF is
             // -1 and 0x12800000 is -8,388,608.
             r.Byte(96, 1).Byte(97, 0).U32(98, 4000000001u).U32(102, 0xABFFFFFF).U32(106, 0x12800000);
             for (int i = 0; i < 5; ++i)
                 Put16(r, 110 + 2 * i, static_cast<std::uint16_t>(1234 + i));
             Put16(r, 120, 0xCAFE);
         },
         0, true, Drosk(1, 0x1.7d784p+28f, -1, -0x800000, {t0, t1, t2, t3}, t4, 0xCAFE, 0)},
        {"selector 0 kind 2 fills the record and answers 2",
         [](CRaw& r) {
             r.Byte(96, 2).Byte(97, 0).U32(98, 123456).U32(102, 5).U32(106, 0x00FFFFFE);
             Put16(r, 110, 1234);
             Put16(r, 120, 7);
         },
         kUnknown, true, Drosk(2, big, 5, -2, {t0, 0, 0, 0}, 0, 7, 0)},
    };
}

TEST(KdwHeader, DecodesDroskTrailers) {
    for (const SDroskCase& c : DroskCases()) {
        CRaw raw;
        c.write(raw);
        const CPlacedRaw placed(raw);
        kdwSDroskHeader out;
        std::memset(&out, 0xCD, sizeof out);
        // Keeps the fill pattern, which becomes the expected record wherever the decoder must
        // write nothing.
        kdwSDroskHeader before = out;
        EXPECT_EQ(kdwDecodeDROSKHeader(&out, placed.Raw()), c.result) << c.what;
        const kdwSDroskHeader& expected = c.filled ? c.expected : before;
        EXPECT_EQ(out.kind, expected.kind) << c.what;
        // Compared as bits, so that the fill pattern and the sign of a zero count as well.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(out.value), std::bit_cast<std::uint32_t>(expected.value))
            << c.what;
        EXPECT_EQ(out.count1, expected.count1) << c.what;
        EXPECT_EQ(out.count2, expected.count2) << c.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(out.values[i]),
                      std::bit_cast<std::uint32_t>(expected.values[i]))
                << c.what << " values[" << i << "]";
        EXPECT_EQ(std::bit_cast<std::uint32_t>(out.value2), std::bit_cast<std::uint32_t>(expected.value2))
            << c.what;
        EXPECT_EQ(out.extra, expected.extra) << c.what;
        EXPECT_EQ(out.extraByte, expected.extraByte) << c.what;
    }
}

struct SMorlaqCase {
    const char* what;
    std::uint8_t selector, kind;
    std::uint32_t result;
    bool filled;
    kdwSMorlaqHeader expected;
};

TEST(KdwHeader, DecodesMorlaqTrailers) {
    // Here the whole kind byte has to match: 0x82 is refused although its low bits are 2, unlike
    // in the other trailer. The selector must be 2.
    const SMorlaqCase cases[] = {
        {"kind 2", 2, 2, 0, true, {2, 0xBEEF, 25.0f}},
        {"kind 1 has no temperature", 2, 1, 0, true, {1, 0xBEEF, 0.0f}},
        {"kind 3", 2, 3, kUnknown, false, {}},
        {"kind 0", 2, 0, kUnknown, false, {}},
        {"kind 0x82", 2, 0x82, kUnknown, false, {}},
        {"selector 1", 1, 2, kUnknown, false, {}},
        {"selector 0", 0, 1, kUnknown, false, {}},
        {"selector 3", 3, 2, kUnknown, false, {}},
    };
    for (const SMorlaqCase& c : cases) {
        CRaw raw;
        // Byte 100 lies between the value at 98 and the temperature at 101 and reaches no field.
        // Filled with 0xFF, it would spoil either of them if an offset were off by one.
        raw.Byte(96, c.kind).Byte(97, c.selector).Byte(100, 0xFF);
        Put16(raw, 98, 0xBEEF);
        // 298.15 K, hence 25.0 degrees for kind 2. The word is there for kind 1 as well, which has
        // to write 0.0 and not decode it.
        Put16(raw, 101, 29815);
        const CPlacedRaw placed(raw);
        kdwSMorlaqHeader out;
        std::memset(&out, 0xCD, sizeof out);
        const kdwSMorlaqHeader before = out;
        EXPECT_EQ(kdwDecodeMorlaqHeader(&out, placed.Raw()), c.result) << c.what;
        const kdwSMorlaqHeader& expected = c.filled ? c.expected : before;
        EXPECT_EQ(out.kind, expected.kind) << c.what;
        EXPECT_EQ(out.value, expected.value) << c.what;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(out.temperature),
                  std::bit_cast<std::uint32_t>(expected.temperature))
            << c.what;
    }
}

} // namespace
