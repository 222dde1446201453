// The synthetic test-pattern source: the unit-test stamp and its decoder, the grid, bands and
// corner, the ramps, the RGB24 path through the palette, range clamping, the balls, and the
// settings that leave no modulus or no position to draw from.
#include "tyx/cam/PatternGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using tyx::EDataType;
using tyx::SRGB;
using tyx::cam::CPatternGenerator;
using Ball = CPatternGenerator::SBouncingBall;

// The tests fill this by position and leave out trailing members, as in {16, 16, 0x35, type}. The
// member order is therefore part of its use: a new member belongs at the end, or the braced lists
// shift.
struct SSettings {
    std::uint32_t width = 640;
    std::uint32_t height = 480;
    std::uint8_t code = CPatternGenerator::kUnitTestPattern;
    EDataType type = tyx::UInt16;
    double minValue = 0.0;
    double maxValue = 65535.0;
    bool moving = true;
};

// Leaves Init to the caller, because several tests check what happens before it, after Fini, or
// when a setting changes once it has run.
void Configure(CPatternGenerator& generator, const SSettings& s) {
    generator.setWidth(s.width);
    generator.setHeight(s.height);
    generator.setPatternType(s.code);
    generator.setDataType(s.type);
    generator.setMinValue(s.minValue);
    generator.setMaxValue(s.maxValue);
    generator.setPatternMoving(s.moving);
}

// A frame of samples of type T with the generator that draws it.
template <class T> struct TFrame {
    // T has to match the type named in the settings: the generator writes through a plain pointer
    // by its own data type, while the buffer holds width * height samples of T. The fill value
    // lets a test tell samples that were written from those that were not.
    explicit TFrame(const SSettings& s, T fill = T(0))
        : settings(s), samples(std::size_t(s.width) * s.height, fill) {
        Configure(generator, s);
        EXPECT_TRUE(generator.Init());
    }
    // Draws frame number `number` (the default: the generator's next).
    void Draw() { generator.Generate(samples.data()); }
    // Sets the number first, since Generate draws the current number and then advances it. After
    // Draw(5) the generator stands at 6.
    void Draw(std::uint64_t number) {
        generator.setFrameNumber(number);
        Draw();
    }
    // Rows lie one after another without padding. Nothing checks the coordinates, so x and y must
    // be inside the frame.
    T at(std::uint32_t x, std::uint32_t y) const { return samples[std::size_t(y) * settings.width + x]; }
    // A refused decode is recorded as a test failure but does not stop the test; the caller then
    // gets 0.
    int Decode() {
        unsigned char byte = 0;
        EXPECT_TRUE(generator.DecodeUnitTestData(samples.data(), byte, nullptr));
        return byte;
    }

    SSettings settings;
    CPatternGenerator generator;
    std::vector<T> samples;
};

// The left edges of the eight stamp blocks and the end of the last, for a frame width.
std::vector<std::uint32_t> BlockEdges(std::uint32_t width) {
    // Each block takes an eighth of the width, and the two middle blocks share the remainder. For
    // width 13 an eighth is 1 and r is 2, so the widths are 1, 1, 1, 3, 4, 1, 1, 1 and the nine
    // edges run 0, 1, 2, 3, 6, 10, 11, 12, 13.
    const std::uint32_t w8 = width >> 3;
    const std::uint32_t r = (width - 8 * w8) >> 1;
    const std::uint32_t widths[8] = {w8, w8, w8, w8 + r, width - 7 * w8 - r, w8, w8, w8};
    std::vector<std::uint32_t> edges{0};
    for (std::uint32_t w : widths)
        edges.push_back(edges.back() + w);
    return edges;
}

// ---------------------------------------------------------------------------------------------
// Defaults and setters

TEST(PatternGeneratorSettings, DefaultsAndPlainAccessors) {
    CPatternGenerator generator;
    EXPECT_EQ(generator.getPatternType(), 0x35);
    EXPECT_TRUE(generator.getPatternMoving());
    EXPECT_EQ(generator.getDataType(), tyx::UInt16);
    EXPECT_EQ(generator.getMinValue(), 0.0);
    EXPECT_EQ(generator.getMaxValue(), 65535.0);
    EXPECT_EQ(generator.getFrameNumber(), 0u);
    // Palette and balls stay empty until Init or SetPalette fills them.
    EXPECT_TRUE(generator.palette().empty());
    EXPECT_TRUE(generator.balls().empty());
    // Setters check nothing: the range is only clamped by Init.
    generator.setMinValue(-1e9);
    EXPECT_EQ(generator.getMinValue(), -1e9);
}

TEST(PatternGeneratorSettings, WidthAndHeightKeepTheirLow16Bits) {
    // 0x10003 is 3 samples wide and 0x10002 two rows high: a constant frame fills 6 samples.
    CPatternGenerator generator;
    Configure(generator, {0x10003, 0x10002, 0x00, tyx::UInt16, 9, 100, false});
    generator.Init();
    // Eight samples for a frame of six: the last two keep 0xAAAA and show where the writing stops.
    std::vector<std::uint16_t> buffer(8, 0xAAAA);
    generator.Generate(buffer.data());
    EXPECT_EQ(buffer, (std::vector<std::uint16_t>{9, 9, 9, 9, 9, 9, 0xAAAA, 0xAAAA}));
}

TEST(PatternGeneratorSettings, GenerateAdvancesTheFrameNumberForEveryType) {
    // Runs on to DataTypeError, so it takes in types for which nothing is drawn. The frame counter
    // has to advance for them as well.
    for (int type = tyx::Int8; type <= tyx::DataTypeError; ++type) {
        SCOPED_TRACE(type);
        CPatternGenerator generator;
        Configure(generator, {16, 16, 0x35, EDataType(type)});
        generator.Init();
        // Sixteen bytes a sample, so one buffer size serves each type of the loop.
        std::vector<std::uint64_t> buffer(16 * 16 * 2);
        generator.Generate(buffer.data());
        generator.Generate(buffer.data());
        EXPECT_EQ(generator.getFrameNumber(), 2u);
        generator.setFrameNumber(41);
        generator.Generate(buffer.data());
        EXPECT_EQ(generator.getFrameNumber(), 42u);
        // Init starts the count again at 0, so a frame number has to be set after it, not before.
        EXPECT_TRUE(generator.Init());
        EXPECT_EQ(generator.getFrameNumber(), 0u);
    }
}

// ---------------------------------------------------------------------------------------------
// The unit-test stamp and its decoder

struct SStampCase {
    // Only the low byte is stamped: 1000 is 3 * 256 + 232, so it decodes as 232. Its bits 11101000
    // run from block 0, which holds the highest bit, to block 7 with the lowest.
    std::uint64_t frameNumber;
    int decoded;
    const char* bits; // blocks 0 to 7, '1' for half + delta
};

// Holds no state; it only gives TEST_P its parameter type. The other parameterised fixtures here
// work the same way.
class UnitTestStamp : public testing::TestWithParam<SStampCase> {};

TEST_P(UnitTestStamp, BlocksCarryTheLowByteAndDecode) {
    const SStampCase& c = GetParam();
    TFrame<std::uint16_t> frame({640, 480});
    frame.Draw(c.frameNumber);
    EXPECT_EQ(frame.generator.getFrameNumber(), c.frameNumber + 1);
    const std::vector<std::uint32_t> edges = BlockEdges(640);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // Half of the range 0 to 65535 is 32767 and delta is 8192, an eighth of its 65536 values.
        // A set bit gives 32767 + 8192 = 40959, a clear one 32767 - 8192 = 24575.
        const std::uint16_t expected = c.bits[k] == '1' ? 40959 : 24575;
        // The whole block, every stamp row (0 to 59).
        for (std::uint32_t y : {0u, 30u, 59u})
            for (std::uint32_t x : {edges[k], (edges[k] + edges[k + 1]) / 2, edges[k + 1] - 1})
                EXPECT_EQ(frame.at(x, y), expected) << x << "," << y;
    }
    EXPECT_EQ(frame.Decode(), c.decoded);
}

INSTANTIATE_TEST_SUITE_P(FrameNumbers, UnitTestStamp,
                         testing::Values(SStampCase{0, 0, "00000000"}, SStampCase{5, 5, "00000101"},
                                         SStampCase{256, 0, "00000000"}, SStampCase{1000, 232, "11101000"},
                                         SStampCase{255, 255, "11111111"}));

struct SDecodeCase {
    const char* label;
    EDataType type;
    double minValue;
    double maxValue;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const SDecodeCase& c, std::ostream* out) {
    *out << c.label;
}

class UnitTestRoundTrip : public testing::TestWithParam<SDecodeCase> {};

// Every integer type and a spread of ranges: what Generate stamps, the decoder reads back.
TEST_P(UnitTestRoundTrip, DecodesEveryFrameNumber) {
    const SDecodeCase& c = GetParam();
    // 64x48 divides evenly by eight, while 13x8 and 641x483 leave remainders for the middle blocks
    // to take up. A height of 8 leaves a stamp of a single row.
    for (const auto& [width, height] : {std::pair{64u, 48u}, std::pair{13u, 8u}, std::pair{641u, 483u}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        CPatternGenerator generator;
        Configure(generator, {width, height, 0x35, c.type, c.minValue, c.maxValue});
        ASSERT_TRUE(generator.Init());
        // Sized in bytes, because the sample type is known only at run time here.
        std::vector<std::uint8_t> buffer(std::size_t(width) * height * tyx::DataTypeSize(c.type));
        for (std::uint64_t number : {0ull, 1ull, 5ull, 127ull, 128ull, 200ull, 255ull, 256ull, 1000ull}) {
            generator.setFrameNumber(number);
            generator.Generate(buffer.data());
            unsigned char byte = 0;
            ASSERT_TRUE(generator.DecodeUnitTestData(static_cast<void*>(buffer.data()), byte, nullptr));
            // Numbers past 255 come back as their low byte: 256 reads as 0 and 1000 as 232.
            EXPECT_EQ(byte, number & 0xFF) << number;
        }
    }
}

// Defaults8Bit asks for a maximum of 65535 in eight bits, which Init cuts to 255 before anything
// is stamped. The labels become part of the test names, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Types, UnitTestRoundTrip,
    testing::Values(
        SDecodeCase{"UInt16Full", tyx::UInt16, 0, 65535}, SDecodeCase{"UInt16Bits14", tyx::UInt16, 0, 16383},
        SDecodeCase{"UInt8", tyx::UInt8, 0, 255}, SDecodeCase{"Int8Full", tyx::Int8, -128, 127},
        SDecodeCase{"Int8Positive", tyx::Int8, 0, 127}, SDecodeCase{"Int16Full", tyx::Int16, -32768, 32767},
        SDecodeCase{"Int16Offset", tyx::Int16, -1000, 3000}, SDecodeCase{"Int32", tyx::Int32, 0, 1e6},
        SDecodeCase{"Int32Negative", tyx::Int32, -5e8, 5e8}, SDecodeCase{"UInt32", tyx::UInt32, 0, 65535},
        SDecodeCase{"UInt32Full", tyx::UInt32, 0, 4294967295.0},
        SDecodeCase{"Int64", tyx::Int64, -1e12, 1e12}, SDecodeCase{"UInt64", tyx::UInt64, 0, 1e15},
        SDecodeCase{"Defaults8Bit", tyx::UInt8, 0, 65535}),
    [](const testing::TestParamInfo<SDecodeCase>& info) { return std::string(info.param.label); });

TEST(UnitTestPattern, RangeBelowEightValuesHasNoDelta) {
    // Range 6: delta 0, so every block holds half (2) and the frame decodes as 0.
    TFrame<std::uint16_t> frame({64, 64, 0x35, tyx::UInt16, 0, 5});
    // All eight bits are set, so with a delta each block would lie above half. With delta 0 none
    // does, and the decoder reads eight clear bits.
    frame.Draw(0xFF);
    for (std::uint32_t x : BlockEdges(64)) {
        // BlockEdges ends with the frame width itself, which is one past the last column and
        // cannot be read.
        if (x < 64) {
            EXPECT_EQ(frame.at(x, 0), 2);
        }
    }
    EXPECT_EQ(frame.Decode(), 0);
}

TEST(UnitTestPattern, DecoderAnswersFalseWhereItCannotRead) {
    // A marker value: a refused decode must leave the output byte as it was, not only answer
    // false.
    unsigned char byte = 77;
    // Eight bytes a sample, enough for Flt64, the widest type in the cases below.
    std::vector<std::uint64_t> buffer(64 * 64);
    struct SCase {
        std::uint32_t width, height;
        EDataType type;
    };
    // Floating-point and colour types carry no stamp. The small sizes fail for another reason: an
    // eighth of 7 rounds down to 0, which leaves blocks without width or a stamp without rows.
    for (const SCase& c : {SCase{64, 64, tyx::Flt64}, SCase{64, 64, tyx::Flt32}, SCase{64, 64, tyx::RGB24},
                           SCase{64, 64, tyx::RGB48}, SCase{7, 64, tyx::UInt16}, SCase{64, 7, tyx::UInt16},
                           SCase{0, 0, tyx::UInt16}}) {
        CPatternGenerator generator;
        Configure(generator, {c.width, c.height, 0x35, c.type});
        generator.Init();
        generator.Generate(buffer.data());
        EXPECT_FALSE(generator.DecodeUnitTestData(static_cast<void*>(buffer.data()), byte, nullptr))
            << c.width << "x" << c.height;
        EXPECT_EQ(byte, 77);
    }
    CPatternGenerator generator;
    Configure(generator, {64, 64});
    // The settings would allow decoding here, so the refusal comes from the null buffer alone.
    EXPECT_FALSE(generator.DecodeUnitTestData(static_cast<void*>(nullptr), byte, nullptr));
}

TEST(UnitTestPattern, DecoderGoesByTheSampleTypeWhateverThePointer) {
    TFrame<std::uint16_t> frame({64, 64});
    frame.Draw(93);
    EXPECT_EQ(frame.Decode(), 93);
    // The stamp for 93 is still in the buffer and the pointer still points to 16-bit samples. Only
    // the generator's setting changes, and that alone decides how the decoder reads.
    frame.generator.setDataType(tyx::Flt64);
    unsigned char byte = 11;
    EXPECT_FALSE(frame.generator.DecodeUnitTestData(frame.samples.data(), byte, nullptr));
    EXPECT_EQ(byte, 11);
}

// ---------------------------------------------------------------------------------------------
// Grid, bands and corner of the unit-test pattern

struct SLevels {
    // Levels for one maximum, taking 65535 as the example: corner is 65535 / 2 = 32767, lo is
    // 65536 / 4 = 16384, step is 32767 / 16 = 2047 rounded down, and one and zero lie 8192 above
    // and below the corner.
    double maxValue;
    std::uint16_t corner;
    std::uint16_t lo;
    std::uint16_t step;
    std::uint16_t one;
    std::uint16_t zero;
};

class UnitTestLayout : public testing::TestWithParam<SLevels> {};

TEST_P(UnitTestLayout, GridRotatesWithTheFrameNumberAndCornerStays) {
    const SLevels& c = GetParam();
    TFrame<std::uint16_t> frame({640, 480, 0x35, tyx::UInt16, 0, c.maxValue});
    // w8 80, h8 60: grid columns 0-559 in cells of 140, rows 60-419 in cells of 90.
    const auto level = [&c](std::uint64_t k) { return std::uint16_t(c.lo + (k % 16) * c.step); };
    // The grid repeats every 16 frames, so 16 has to look like 0, and 999 = 62 * 16 + 7 like 7.
    for (std::uint64_t f : {0ull, 1ull, 7ull, 15ull, 16ull, 999ull}) {
        SCOPED_TRACE(f);
        frame.Draw(f);
        for (int gridRow = 0; gridRow < 4; ++gridRow)
            for (int gridColumn = 0; gridColumn < 4; ++gridColumn) {
                const std::uint32_t x = gridColumn * 140, y = 60 + gridRow * 90;
                // The level index is the frame number plus the cell's place in row order. In frame
                // 15 the second cell of the top row has index 16, which wraps to 0 and gives lo.
                EXPECT_EQ(frame.at(x, y), level(f + 4 * gridRow + gridColumn));
                // The opposite corner of the same cell of 140 by 90 samples, so the pair of checks
                // pins down the cell's extent.
                EXPECT_EQ(frame.at(x + 139, y + 89), level(f + 4 * gridRow + gridColumn));
            }
        EXPECT_EQ(frame.at(560, 420), c.corner);
        EXPECT_EQ(frame.at(639, 479), c.corner);
        // Block 0 shows bit 7 of the frame number. Of the numbers tried only 999 has it set, its
        // low byte being 231.
        EXPECT_EQ(frame.at(0, 0), (f & 0x80) ? c.one : c.zero);
    }
}

// The second case is a 14-bit range, where delta is 16384 / 8 = 2048: 8191 + 2048 = 10239 and 8191
// - 2048 = 6143.
INSTANTIATE_TEST_SUITE_P(Ranges, UnitTestLayout,
                         testing::Values(SLevels{65535, 32767, 16384, 2047, 40959, 24575},
                                         SLevels{16383, 8191, 4096, 511, 10239, 6143}));

TEST(UnitTestPattern, BandsAreCentredRampsThatStandStill) {
    TFrame<std::uint16_t> frame({640, 480});
    // Right band (columns 560-639, rows 60-419): ih 360, offv 32768 - 180; bottom band (rows
    // 420-479, columns 0-559): iw2 480, offh 32768 - 240.
    for (std::uint64_t f : {0ull, 3ull, 100ull}) {
        // The expectations below do not use f, which is how the test shows that the bands ignore
        // the frame number.
        frame.Draw(f);
        for (std::uint32_t y : {60u, 61u, 300u, 419u}) {
            // The value depends on the row only, so the band's first and last columns agree. It
            // runs from 32588 in row 60 to 32588 + 359 = 32947 in row 419.
            EXPECT_EQ(frame.at(560, y), 32588 + (y - 60));
            EXPECT_EQ(frame.at(639, y), 32588 + (y - 60));
        }
        for (std::uint32_t x : {0u, 1u, 333u, 559u}) {
            // Here the column decides, from 32528 at the left to 32528 + 559 = 33087 at the right
            // end.
            EXPECT_EQ(frame.at(x, 420), 32528 + x);
            EXPECT_EQ(frame.at(x, 479), 32528 + x);
        }
    }
}

TEST(UnitTestPattern, BandsOfANarrowRangeWrapFromTheMinimum) {
    // Range 100 is smaller than the band extents: no centring, the ramps wrap at 100.
    TFrame<std::uint16_t> frame({640, 480, 0x35, tyx::UInt16, 1000, 1099});
    frame.Draw(9);
    EXPECT_EQ(frame.at(600, 60), 1000);
    // 150 rows into the band the ramp has wrapped once: 150 % 100 = 50, plus the minimum 1000.
    // Column 250 of the bottom band gives 250 % 100 = 50 in the same way.
    EXPECT_EQ(frame.at(600, 60 + 150), 1050);
    EXPECT_EQ(frame.at(250, 450), 1050);
}

// The five areas cover every sample once: what the buffer held before does not show through.
TEST(UnitTestPattern, CoversEverySample) {
    // In 7x5 and 1x1 an eighth of either side rounds to 0, so the stamp, the bands and the corner
    // have no samples and the grid has to fill the frame. Sizes such as 13x11 and 641x483 test the
    // seams where a remainder is left.
    for (const auto& [width, height] :
         {std::pair{640u, 480u}, std::pair{13u, 11u}, std::pair{641u, 483u}, std::pair{7u, 5u},
          std::pair{8u, 8u}, std::pair{1u, 1u}, std::pair{9u, 100u}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TFrame<std::uint16_t> zeros({width, height}, 0x0000);
        TFrame<std::uint16_t> ones({width, height}, 0xFFFF);
        zeros.Draw(77);
        ones.Draw(77);
        // The buffers started as all zeros and all ones. A sample that nothing wrote would keep
        // its start value and differ between them.
        EXPECT_EQ(zeros.samples, ones.samples);
    }
}

// ---------------------------------------------------------------------------------------------
// Base patterns

struct SRampCase {
    const char* label;
    std::uint8_t code;
    EDataType type;
    double minValue;
    double maxValue;
    bool moving;
    std::uint64_t frameNumber;
    // Gives the expected sample for a position, with range and frame number already worked into
    // the formula by hand. It computes in signed 64 bits, so negative ranges compare without
    // conversion trouble.
    std::function<std::int64_t(std::int64_t x, std::int64_t y, std::int64_t width)> expected;
};

// Prints the label, as the formula is a std::function and has no readable text of its own.
void PrintTo(const SRampCase& c, std::ostream* out) {
    *out << c.label;
}

// The width of 300 makes a ramp over 256 values wrap inside a row. ASSERT stops at the first wrong
// sample, where EXPECT could report up to 300 * 7 = 2100 of them.
template <class T> void CheckRamp(const SRampCase& c) {
    constexpr std::uint32_t kWidth = 300;
    constexpr std::uint32_t kHeight = 7;
    TFrame<T> frame({kWidth, kHeight, c.code, c.type, c.minValue, c.maxValue, c.moving});
    frame.Draw(c.frameNumber);
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x)
            ASSERT_EQ(std::int64_t(frame.at(x, y)), c.expected(x, y, kWidth)) << x << "," << y;
}

class BasePattern : public testing::TestWithParam<SRampCase> {};

TEST_P(BasePattern, FollowsItsFormula) {
    const SRampCase& c = GetParam();
    // Turns the run-time type into the template argument. A case with a type not listed here fails
    // instead of passing unchecked, so a new type needs its own branch.
    switch (c.type) {
    case tyx::UInt8:
        CheckRamp<std::uint8_t>(c);
        break;
    case tyx::Int16:
        CheckRamp<std::int16_t>(c);
        break;
    case tyx::UInt16:
        CheckRamp<std::uint16_t>(c);
        break;
    case tyx::Int32:
        CheckRamp<std::int32_t>(c);
        break;
    case tyx::Int64:
        CheckRamp<std::int64_t>(c);
        break;
    default:
        FAIL() << "no checker for the type";
    }
}

// The constants in the formulas are the frame number reduced by the range. Vertical has 4 values
// and frame 6, so it starts at 6 % 4 = 2; Diagonal starts at 250 % 100 = 50; SignedRange has 201
// values and starts at 205 % 201 = 4. Int64 has 2001 values, so 2001 * 3 + 11 leaves 11. The cases
// that stand still pass a frame number too, and their formulas leave it out.
INSTANTIATE_TEST_SUITE_P(
    Codes, BasePattern,
    testing::Values(SRampCase{"Constant", 0x00, tyx::UInt16, 17, 99, true, 5,
                              [](auto, auto, auto) { return 17; }},
                    SRampCase{"HorizontalMoving", 0x01, tyx::UInt8, 0, 255, true, 3,
                              [](auto x, auto, auto) { return (3 + x) % 256; }},
                    SRampCase{"HorizontalStill", 0x01, tyx::UInt8, 0, 255, false, 3,
                              [](auto x, auto, auto) { return x % 256; }},
                    SRampCase{"Vertical", 0x02, tyx::UInt16, 10, 13, true, 6,
                              [](auto, auto y, auto) { return 10 + (2 + y) % 4; }},
                    SRampCase{"Diagonal", 0x03, tyx::UInt16, 0, 99, true, 250,
                              [](auto x, auto y, auto) { return (50 + x + y) % 100; }},
                    SRampCase{"Raster", 0x04, tyx::UInt16, 0, 99, true, 7,
                              [](auto x, auto y, auto w) { return (y * w + x + 7) % 100; }},
                    SRampCase{"RasterStill", 0x04, tyx::UInt16, 0, 99, false, 7,
                              [](auto x, auto y, auto w) { return (y * w + x) % 100; }},
                    SRampCase{"SignedRange", 0x01, tyx::Int16, -100, 100, true, 205,
                              [](auto x, auto, auto) { return (4 + x) % 201 - 100; }},
                    SRampCase{"Int32Negative", 0x03, tyx::Int32, -50, -1, true, 1,
                              [](auto x, auto y, auto) { return (1 + x + y) % 50 - 50; }},
                    SRampCase{"Int64", 0x04, tyx::Int64, -1000, 1000, true, 2001 * 3 + 11,
                              [](auto x, auto y, auto w) { return (11 + y * w + x) % 2001 - 1000; }}),
    [](const testing::TestParamInfo<SRampCase>& info) { return std::string(info.param.label); });

TEST(BasePattern, CodesWithoutABasePatternLeaveTheBuffer) {
    // The high nibble is 0 in all these codes, so there are no balls either, and the whole fill
    // value must survive.
    for (std::uint8_t code = 0x05; code <= 0x0F; ++code) {
        SCOPED_TRACE(int(code));
        TFrame<std::uint16_t> frame({32, 16, code}, 0x1234);
        frame.Draw(9);
        EXPECT_EQ(frame.samples, std::vector<std::uint16_t>(32 * 16, 0x1234));
    }
}

TEST(BasePattern, FloatingPointTypesWriteNothing) {
    // RGB48 and DataTypeError belong to the same group as the two floating-point types: no base
    // pattern, no balls and no stamp are written for them.
    for (EDataType type : {tyx::Flt32, tyx::Flt64, tyx::RGB48, tyx::DataTypeError})
        for (std::uint8_t code : {0x00, 0x01, 0x14, 0x35}) {
            CPatternGenerator generator;
            Configure(generator, {16, 16, code, type, 0, 100});
            generator.Init();
            // Eight bytes a sample, enough for Flt64, and a byte pattern that would show a write
            // of any width.
            std::vector<std::uint8_t> buffer(16 * 16 * 8, 0x5A);
            generator.Generate(buffer.data());
            EXPECT_EQ(buffer, std::vector<std::uint8_t>(16 * 16 * 8, 0x5A)) << type << " " << int(code);
            EXPECT_EQ(generator.getFrameNumber(), 1u);
        }
}

// ---------------------------------------------------------------------------------------------
// RGB24 through the palette

TEST(PatternGeneratorRGB, DefaultPaletteFollowsItsKeyColours) {
    CPatternGenerator generator;
    // The range 10 to 20 is there to be overruled: for RGB24, Init sets the range to the palette's
    // indices, 0 to 255.
    Configure(generator, {8, 8, 0x01, tyx::RGB24, 10, 20});
    ASSERT_TRUE(generator.Init());
    ASSERT_EQ(generator.palette().size(), 256u);
    EXPECT_EQ(generator.getMinValue(), 0.0);
    EXPECT_EQ(generator.getMaxValue(), 255.0);
    struct SRow {
        int j;
        SRGB colour;
    };
    // Red equals the index in each row. Green climbs from 0 at index 0 to 255 at 36, so entry 1
    // has 255 / 36, cut to 7. It falls back to 0 at 72, so entry 60 has 255 * 12 / 36 = 85.
    for (const SRow& row :
         {SRow{0, {0, 0, 0}}, SRow{1, {1, 7, 0}}, SRow{36, {36, 255, 0}}, SRow{37, {37, 247, 1}},
          SRow{60, {60, 85, 31}}, SRow{72, {72, 0, 47}}, SRow{103, {103, 0, 245}}, SRow{128, {128, 0, 148}},
          SRow{150, {150, 85, 158}}, SRow{174, {174, 255, 255}}, SRow{200, {200, 216, 75}},
          SRow{211, {211, 200, 0}}, SRow{212, {212, 201, 5}}, SRow{255, {255, 252, 243}}}) {
        const SRGB& c = generator.palette()[row.j];
        // The casts make the message show numbers, since a byte would be streamed as a character.
        EXPECT_EQ(c, row.colour) << row.j << ": " << int(c.red) << "," << int(c.green) << "," << int(c.blue);
    }
    // Red in the lowest byte.
    const SRGB colour = tyx::cam::MakeRGB(1, 2, 3);
    // Copies the raw bytes out, because the order in memory is what matters to code that takes the
    // frame as plain RGB24 data.
    std::uint8_t bytes[3];
    std::memcpy(bytes, &colour, 3);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 3);
}

TEST(PatternGeneratorRGB, RampsIndexThePalette) {
    CPatternGenerator generator;
    Configure(generator, {300, 3, 0x01, tyx::RGB24});
    // Red and green both follow the index, so no two entries are equal and a wrong index shows up
    // as a wrong colour.
    SRGB colours[10];
    for (int i = 0; i < 10; ++i)
        colours[i] = SRGB(std::uint8_t(i), std::uint8_t(100 + i), 7);
    // Set before Init, which keeps a palette that is already there and takes the range from its
    // size: ten colours give 0 to 9.
    generator.SetPalette(colours, 10);
    ASSERT_TRUE(generator.Init());
    EXPECT_EQ(generator.palette().size(), 10u);
    EXPECT_EQ(generator.getMaxValue(), 9.0);
    std::vector<SRGB> frame(300 * 3);
    // The ramp starts at 13 % 10 = 3, the constant in the formula below.
    generator.setFrameNumber(13);
    generator.Generate(frame.data());
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 300; ++x)
            ASSERT_EQ(frame[y * 300 + x], colours[(3 + x) % 10]) << x;
    // Raster ramp and constant.
    generator.setPatternType(0x04);
    // The new code takes effect at the next frame without another Init. The number goes back to 0
    // so that the raster ramp starts with the first colour.
    generator.setFrameNumber(0);
    generator.Generate(frame.data());
    EXPECT_EQ(frame[300 + 5], colours[305 % 10]);
    generator.setPatternType(0x00);
    generator.Generate(frame.data());
    // The constant pattern draws the minimum, here index 0, and 899 is the last sample of the
    // frame.
    EXPECT_EQ(frame[899], colours[0]);
}

TEST(PatternGeneratorRGB, BallsAreDrawnInPaletteColours) {
    CPatternGenerator generator;
    Configure(generator, {32, 32, 0x25, tyx::RGB24, 0, 0, false});
    ASSERT_TRUE(generator.Init());
    // Init has placed balls of its own at random positions, so they are removed before the known
    // ones go in.
    generator.balls().clear();
    generator.balls().push_back(Ball{4, 4, 0, 0, 2, 200.0});
    // Beyond the palette: no colour, not drawn.
    generator.balls().push_back(Ball{20, 20, 0, 0, 2, 300.0});
    std::vector<SRGB> frame(32 * 32);
    generator.Generate(frame.data());
    // A ball's value is an index into the palette here. The square of size 2 at (4, 4) covers
    // columns and rows 4 and 5, so sample (6, 6) keeps the buffer's start colour.
    EXPECT_EQ(frame[4 * 32 + 4], generator.palette()[200]);
    EXPECT_EQ(frame[5 * 32 + 5], generator.palette()[200]);
    EXPECT_EQ(frame[6 * 32 + 6], SRGB());
    EXPECT_EQ(frame[20 * 32 + 20], SRGB());
}

TEST(PatternGeneratorRGB, UnitTestCodeAndMissingPaletteWriteNothing) {
    const std::vector<SRGB> untouched(16 * 16, SRGB(1, 2, 3));
    // Code 0x35 has no base pattern, no drawn balls and no stamp for colour.
    {
        CPatternGenerator generator;
        Configure(generator, {16, 16, 0x35, tyx::RGB24});
        generator.Init();
        std::vector<SRGB> frame = untouched;
        generator.Generate(frame.data());
        EXPECT_EQ(frame, untouched);
        EXPECT_EQ(generator.getFrameNumber(), 1u);
    }
    // No Init, and after Fini: the palette is empty.
    for (bool initThenFini : {false, true}) {
        CPatternGenerator generator;
        // Code 0x11 has a base ramp, unlike 0x35 above, so an untouched frame is due to the empty
        // palette alone.
        Configure(generator, {16, 16, 0x11, tyx::RGB24});
        if (initThenFini) {
            generator.Init();
            generator.Fini();
        }
        std::vector<SRGB> frame = untouched;
        generator.Generate(frame.data());
        EXPECT_EQ(frame, untouched);
        EXPECT_EQ(generator.getFrameNumber(), 1u);
    }
}

TEST(PatternGeneratorRGB, FiniDropsAGivenPaletteAndInitBuildsTheDefault) {
    CPatternGenerator generator;
    Configure(generator, {4, 4, 0x00, tyx::RGB24});
    SRGB colours[3] = {SRGB(9, 9, 9), SRGB(8, 8, 8), SRGB(7, 7, 7)};
    generator.SetPalette(colours, 3);
    generator.Init();
    // Three colours give the index range 0 to 2.
    EXPECT_EQ(generator.getMaxValue(), 2.0);
    generator.Fini();
    EXPECT_TRUE(generator.palette().empty());
    // With the given palette dropped by Fini, Init finds none and builds the default of 256
    // colours.
    generator.Init();
    EXPECT_EQ(generator.palette().size(), 256u);
    EXPECT_EQ(generator.getMaxValue(), 255.0);
    // A null pointer empties the palette whatever the count says; the five colours are not read.
    generator.SetPalette(nullptr, 5);
    EXPECT_TRUE(generator.palette().empty());
}

// ---------------------------------------------------------------------------------------------
// Value ranges

struct SClampCase {
    EDataType type;
    double minIn, maxIn;
    double minOut, maxOut;
};

TEST(PatternGeneratorRange, InitClampsEachBoundIntoTheType) {
    // The largest Int64 is 2^63 - 1, which a double cannot hold, so the nearest double is 2^63
    // itself. The same goes for UInt64 and 2^64. The upper bounds expected for these two types
    // therefore lie one above the type's own limit.
    const double two63 = 9223372036854775808.0;
    const double two64 = 18446744073709551616.0;
    // Flt32 and RGB48 have no limits of their own and are cut to -128 to 127. In the last row each
    // bound is clamped without regard to the other: the minimum 400 becomes 255 and the maximum -3
    // becomes 0.
    for (const SClampCase& c : {
             SClampCase{tyx::UInt8, -5, 300, 0, 255},
             SClampCase{tyx::Int8, -1000, 1000, -128, 127},
             SClampCase{tyx::Int16, -1e6, 1e6, -32768, 32767},
             SClampCase{tyx::UInt16, -1, 70000, 0, 65535},
             SClampCase{tyx::Int32, -1e12, 1e12, -2147483648.0, 2147483647.0},
             SClampCase{tyx::UInt32, -1, 1e12, 0, 4294967295.0},
             SClampCase{tyx::Int64, -1e30, 1e30, -two63, two63},
             SClampCase{tyx::UInt64, -1, 1e30, 0, two64},
             SClampCase{tyx::Flt32, -1000, 1000, -128, 127},
             SClampCase{tyx::Flt64, 3, 50, 3, 50},
             SClampCase{tyx::RGB48, -1000, 1000, -128, 127},
             // Each bound on its own: a minimum above the maximum stays so.
             SClampCase{tyx::UInt8, 200, 100, 200, 100},
             SClampCase{tyx::UInt8, 400, -3, 255, 0},
         }) {
        CPatternGenerator generator;
        Configure(generator, {8, 8, 0x00, c.type, c.minIn, c.maxIn});
        generator.Init();
        EXPECT_EQ(generator.getMinValue(), c.minOut) << c.type;
        EXPECT_EQ(generator.getMaxValue(), c.maxOut) << c.type;
    }
}

TEST(PatternGeneratorRange, GetMinAndGetMax) {
    struct SCase {
        // Kept as int so that 99, which names no data type, can be put into the table.
        int type;
        double min, max;
    };
    // 16581375 is 255 * 255 * 255. Types without limits of their own, the floating-point ones and
    // the unknown 99 among them, all answer -128 to 127.
    for (const SCase& c :
         {SCase{tyx::Int8, -128, 127}, SCase{tyx::UInt8, 0, 255}, SCase{tyx::Int16, -32768, 32767},
          SCase{tyx::UInt16, 0, 65535}, SCase{tyx::Int32, -2147483648.0, 2147483647.0},
          SCase{tyx::UInt32, 0, 4294967295.0},
          SCase{tyx::Int64, -9223372036854775808.0, 9223372036854775808.0},
          SCase{tyx::UInt64, 0, 18446744073709551616.0}, SCase{tyx::Flt32, -128, 127},
          SCase{tyx::Flt64, -128, 127}, SCase{tyx::RGB24, 0, 16581375}, SCase{tyx::RGB48, -128, 127},
          SCase{99, -128, 127}}) {
        EXPECT_EQ(tyx::cam::GetMin(EDataType(c.type)), c.min) << c.type;
        EXPECT_EQ(tyx::cam::GetMax(EDataType(c.type)), c.max) << c.type;
    }
}

TEST(PatternGeneratorRange, EightBitTypesDrawTheirClampedRange) {
    // UInt8 asked for -5 to 300 draws 0 to 255: the raster ramp wraps at 256.
    TFrame<std::uint8_t> frame({300, 2, 0x04, tyx::UInt8, -5, 300, false});
    frame.Draw(0);
    EXPECT_EQ(frame.at(255, 0), 255);
    EXPECT_EQ(frame.at(256, 0), 0);
    // The raster ramp counts on across rows: the second row starts at 300, which wraps to 300 -
    // 256 = 44.
    EXPECT_EQ(frame.at(0, 1), 300 % 256);
    // Int8 asked for -1000 to 1000 draws -128 to 127.
    TFrame<std::int8_t> signedFrame({300, 1, 0x01, tyx::Int8, -1000, 1000, false});
    signedFrame.Draw(0);
    EXPECT_EQ(signedFrame.at(0, 0), -128);
    EXPECT_EQ(signedFrame.at(255, 0), 127);
    // 256 values from -128: column 255 reaches 127 and the next column starts again at the
    // minimum.
    EXPECT_EQ(signedFrame.at(256, 0), -128);
}

// ---------------------------------------------------------------------------------------------
// Balls

struct SBallCountCase {
    std::uint32_t width, height;
    std::uint8_t code;
    std::uint64_t count;
    float minSize, maxSize;
};

TEST(PatternGeneratorBalls, CountAndSizeFollowTheFrameArea) {
    // A fixed seed keeps draws from std::rand repeatable. The sequence differs between C
    // libraries, so the checks below are bounds and not exact values.
    std::srand(1);
    // The count grows with the area but stays within limits: 1 ball at 64x64, 37 at 640x480, and
    // only 40 at 1024x1024, which has more than three times that area. Code 0x05 has high nibble 0
    // and gets no balls. Code 0x35 does get them, although it does not draw them.
    for (const SBallCountCase& c :
         {SBallCountCase{64, 64, 0x14, 1, 5, 5}, SBallCountCase{640, 480, 0x14, 37, 5, 75},
          SBallCountCase{1024, 1024, 0x24, 40, 5, 80}, SBallCountCase{640, 480, 0x35, 37, 5, 75},
          SBallCountCase{640, 480, 0x05, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " code " +
                     std::to_string(c.code));
        CPatternGenerator generator;
        Configure(generator, {c.width, c.height, c.code, tyx::UInt16, 1000, 5000});
        ASSERT_TRUE(generator.Init());
        ASSERT_EQ(generator.balls().size(), c.count);
        // Start values outside the sizes expected, so that the first ball replaces both.
        float smallest = 1e9f, largest = 0;
        for (const Ball& ball : generator.balls()) {
            smallest = std::min(smallest, ball.size);
            largest = std::max(largest, ball.size);
            EXPECT_GE(ball.vx, -10.0f);
            EXPECT_LE(ball.vx, 20.0f);
            EXPECT_GE(ball.vy, -10.0f);
            EXPECT_LE(ball.vy, 20.0f);
            EXPECT_GE(ball.x, 0.0f);
            EXPECT_LT(ball.x, float(c.width));
            EXPECT_GE(ball.y, 0.0f);
            EXPECT_LT(ball.y, float(c.height));
            // base 2000, spread 3000: values 2000 to 4999, whole numbers.
            EXPECT_GE(ball.value, 2000.0);
            // The base lies a quarter of the way into the range, 1000 + 4000 / 4 = 2000, and the
            // spread is what remains up to 5000.
            EXPECT_LE(ball.value, 4999.0);
            EXPECT_EQ(ball.value, std::floor(ball.value));
        }
        // Without balls the two extremes still hold their start values and say nothing.
        if (c.count) {
            EXPECT_GE(smallest, c.minSize);
            EXPECT_LE(largest, c.maxSize);
        }
        // Init again replaces the balls; Fini empties them.
        generator.Init();
        EXPECT_EQ(generator.balls().size(), c.count);
        generator.Fini();
        EXPECT_TRUE(generator.balls().empty());
    }
}

// Samples equal to value, as "x,y" in row order.
template <class T> std::string Marked(const TFrame<T>& frame, T value) {
    // Listing each marked sample as text makes one comparison catch both a sample too few and a
    // sample too many, and the failure message shows the shape.
    std::string text;
    for (std::uint32_t y = 0; y < frame.settings.height; ++y)
        for (std::uint32_t x = 0; x < frame.settings.width; ++x)
            if (frame.at(x, y) == value) {
                if (!text.empty())
                    text += ' ';
                text += std::to_string(x) + "," + std::to_string(y);
            }
    return text;
}

struct SShapeCase {
    const char* label;
    std::uint8_t code;
    Ball ball;
    const char* marked;
};

void PrintTo(const SShapeCase& c, std::ostream* out) {
    *out << c.label;
}

class BallShape : public testing::TestWithParam<SShapeCase> {};

TEST_P(BallShape, ColoursItsSamples) {
    const SShapeCase& c = GetParam();
    // The low nibble of the codes tried selects no base pattern and nothing moves, so the frame is
    // 0 except where the ball writes its value 7.
    TFrame<std::uint16_t> frame({32, 32, c.code, tyx::UInt16, 0, 65535, false});
    frame.generator.balls().clear();
    frame.generator.balls().push_back(c.ball);
    frame.Draw();
    EXPECT_EQ(Marked(frame, std::uint16_t(7)), c.marked);
}

// A disc starts one sample in from the ball's position: size 5 at (10, 20) fills columns 11 to 14
// and rows 21 to 24 without the four corners. A square starts at the position itself and drops the
// fraction of its size, so 2.5 at (1, 2) covers two by two samples. Cutting at the frame edge
// keeps the shape: the disc at (-2, -3) shows only the part of its two lower rows from column 0
// on.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BallShape,
    testing::Values(SShapeCase{"DiscOfSize5", 0x15, Ball{10, 20, 0, 0, 5, 7},
                               "12,21 13,21 11,22 12,22 13,22 14,22 11,23 12,23 13,23 14,23 12,24 13,24"},
                    SShapeCase{"DiscOfSize3", 0x15, Ball{3, 3, 0, 0, 3.5f, 7}, "4,4 5,4 4,5 5,5"},
                    // d = 2: its one quarter sample lies sqrt(2) from the centre, beyond r = 0.5.
                    SShapeCase{"DiscOfSize1", 0x15, Ball{3, 3, 0, 0, 1.9f, 7}, ""},
                    SShapeCase{"DiscTooSmall", 0x15, Ball{3, 3, 0, 0, 0.5f, 7}, ""},
                    SShapeCase{"DiscCutAtTheCorner", 0x15, Ball{-2, -3, 0, 0, 5, 7}, "0,0 1,0 2,0 0,1 1,1"},
                    SShapeCase{"Square", 0x25, Ball{1, 2, 0, 0, 2.5f, 7}, "1,2 2,2 1,3 2,3"},
                    SShapeCase{"SquareCutAtTheEdge", 0x25, Ball{30, 31, 0, 0, 4, 7}, "30,31 31,31"},
                    SShapeCase{"SquareTooSmall", 0x25, Ball{1, 1, 0, 0, 0.9f, 7}, ""},
                    SShapeCase{"FarOutside", 0x25, Ball{1e9f, -1e9f, 0, 0, 1e9f, 7}, ""},
                    SShapeCase{"HighNibbleThreeDrawsNothing", 0x3F, Ball{1, 1, 0, 0, 3, 7}, ""}),
    [](const testing::TestParamInfo<SShapeCase>& info) { return std::string(info.param.label); });

struct SMotionCase {
    // The ball's state around a single Draw: position and velocity are compared, size and value
    // are not.
    const char* label;
    Ball before;
    Ball after;
};

void PrintTo(const SMotionCase& c, std::ostream* out) {
    *out << c.label;
}

class BallMotion : public testing::TestWithParam<SMotionCase> {};

TEST_P(BallMotion, MovesAndBouncesOncePerFrame) {
    const SMotionCase& c = GetParam();
    // Uses the default setting for movement, which is on.
    TFrame<std::uint16_t> frame({100, 50, 0x15});
    frame.generator.balls().clear();
    frame.generator.balls().push_back(c.before);
    frame.Draw();
    const Ball& ball = frame.generator.balls()[0];
    // Exact comparison is fine for these floats, since the cases use small whole numbers, which a
    // float holds exactly.
    EXPECT_EQ(ball.x, c.after.x);
    EXPECT_EQ(ball.y, c.after.y);
    EXPECT_EQ(ball.vx, c.after.vx);
    EXPECT_EQ(ball.vy, c.after.vy);
}

// The ball moves first and is then held inside the 100x50 frame. RightEdge goes from 90 to 95,
// where its far side would be at 103, so it is set back to 100 - 8 = 92 and vx turns from 5 to -5.
// WiderThanTheFrame gets 100 - 120 = -20 and 50 - 120 = -70 by the same rule, and the near edge
// does not pull it back to 0 in the same step.
INSTANTIATE_TEST_SUITE_P(
    Cases, BallMotion,
    testing::Values(SMotionCase{"Free", Ball{10, 10, 3, -2, 8, 1}, Ball{13, 8, 3, -2, 8, 1}},
                    SMotionCase{"RightEdge", Ball{90, 10, 5, 0, 8, 1}, Ball{92, 10, -5, 0, 8, 1}},
                    SMotionCase{"LeftEdge", Ball{2, 10, -5, 0, 8, 1}, Ball{0, 10, 5, 0, 8, 1}},
                    SMotionCase{"BottomEdge", Ball{10, 40, 0, 6, 8, 1}, Ball{10, 42, 0, -6, 8, 1}},
                    SMotionCase{"TopEdge", Ball{10, 1, 0, -4, 8, 1}, Ball{10, 0, 0, 4, 8, 1}},
                    // Larger than the frame: pulled back from the far edge past the near one.
                    SMotionCase{"WiderThanTheFrame", Ball{0, 0, 1, 1, 120, 1},
                                Ball{-20, -70, -1, -1, 120, 1}}),
    [](const testing::TestParamInfo<SMotionCase>& info) { return std::string(info.param.label); });

TEST(PatternGeneratorBalls, StandStillWithoutMoving) {
    TFrame<std::uint16_t> frame({100, 50, 0x15, tyx::UInt16, 0, 65535, false});
    frame.generator.balls().clear();
    // The ball sits where one moving step would bounce it off the right edge, so movement would
    // change both its position and its velocity.
    frame.generator.balls().push_back(Ball{90, 10, 5, 0, 8, 1});
    frame.Draw();
    frame.Draw();
    EXPECT_EQ(frame.generator.balls()[0].x, 90.0f);
    EXPECT_EQ(frame.generator.balls()[0].vx, 5.0f);
}

TEST(PatternGeneratorBalls, DrawnAfterTheBasePattern) {
    // Code 0x20 joins squares, from the high nibble, with the constant pattern, from the low one.
    // The background is the minimum, 3.
    TFrame<std::uint16_t> frame({32, 32, 0x20, tyx::UInt16, 3, 100, false});
    frame.generator.balls().clear();
    frame.generator.balls().push_back(Ball{0, 0, 0, 0, 2, 50});
    frame.Draw();
    EXPECT_EQ(frame.at(1, 1), 50);
    // The square covers columns and rows 0 and 1, so this sample still shows the constant.
    EXPECT_EQ(frame.at(2, 2), 3);
}

// ---------------------------------------------------------------------------------------------
// Settings without a modulus, a position or a spread

TEST(PatternGeneratorEdges, EmptyFrameWithBalls) {
    for (const auto& [width, height] : {std::pair{0u, 480u}, std::pair{640u, 0u}, std::pair{0u, 0u}}) {
        for (std::uint8_t code : {0x14, 0x24, 0x35}) {
            CPatternGenerator generator;
            Configure(generator, {width, height, code});
            ASSERT_TRUE(generator.Init());
            // Even an area of 0 gets one ball, so the code that places and draws balls does run
            // for these frames.
            ASSERT_EQ(generator.balls().size(), 1u);
            // An empty dimension has no position to draw from: the ball starts at 0 in it.
            if (width == 0) {
                EXPECT_EQ(generator.balls()[0].x, 0.0f);
            }
            if (height == 0) {
                EXPECT_EQ(generator.balls()[0].y, 0.0f);
            }
            // A single sample stands in for the buffer: an empty frame must not write even the
            // first one. The second Generate covers the state left by the first.
            std::uint16_t guard = 0xBEEF;
            generator.Generate(&guard);
            generator.Generate(&guard);
            EXPECT_EQ(guard, 0xBEEF);
        }
    }
}

TEST(PatternGeneratorEdges, NoSpreadGivesEveryBallTheBase) {
    struct SCase {
        // The expected base is a quarter into the range: 100 to 101 gives 100.25. For 300 to 100
        // the same sum gives 250, above the maximum, and is cut to 100.
        double minValue, maxValue, base;
    };
    // Spread = maximum - base, below 1 in each case; an inverted range clamps base to the maximum.
    for (const SCase& c : {SCase{100, 100, 100}, SCase{100, 101, 100.25}, SCase{300, 100, 100}}) {
        CPatternGenerator generator;
        Configure(generator, {640, 480, 0x14, tyx::UInt16, c.minValue, c.maxValue});
        ASSERT_TRUE(generator.Init());
        ASSERT_EQ(generator.balls().size(), 37u);
        for (const Ball& ball : generator.balls())
            EXPECT_EQ(ball.value, c.base);
    }
}

// A minimum one above the maximum makes the range 0: every pattern still draws without a fault.
TEST(PatternGeneratorEdges, ZeroRangeDrawsWithoutReduction) {
    // The range counts both ends, so 101 to 100 gives 100 - 101 + 1 = 0. A remainder by 0 is
    // undefined in C++, so each of these patterns has to leave the reduction out.
    for (std::uint8_t code : {0x00, 0x01, 0x02, 0x03, 0x04, 0x14, 0x24, 0x35}) {
        SCOPED_TRACE(int(code));
        TFrame<std::uint8_t> frame({64, 64, code, tyx::UInt8, 101, 100, true});
        frame.Draw(300);
        if (code == 0x01) { // (off + x) + tmin unreduced, off = 300 held in 8 bits
            // 300 + 10 + 101 is 411, which eight bits hold as 411 - 256 = 155.
            EXPECT_EQ(frame.at(10, 0), std::uint8_t(300 + 10 + 101));
        }
    }
    // A minimum above the maximum in general gives a range that wraps into a huge modulus.
    TFrame<std::int16_t> inverted({64, 64, 0x35, tyx::Int16, 300, -300});
    // Nothing is compared afterwards: the test asks only that drawing runs to its end.
    inverted.Draw(5);
}

TEST(PatternGeneratorEdges, FullWidthRangesWrapAtTheTypeWidth) {
    // UInt32 0 to 4294967295: range 0, the ramp runs on and wraps at 2^32.
    TFrame<std::uint32_t> wide({16, 2, 0x01, tyx::UInt32, 0, 4294967295.0});
    // 4294967290 is 2^32 - 6, so column 5 reaches the largest value and column 6 wraps to 0.
    wide.Draw(4294967290ull);
    EXPECT_EQ(wide.at(0, 0), 4294967290u);
    EXPECT_EQ(wide.at(5, 0), 4294967295u);
    EXPECT_EQ(wide.at(6, 0), 0u);
    // UInt64 0 to 2^64: the maximum saturates, the range wraps to 0.
    TFrame<std::uint64_t> widest({16, 2, 0x01, tyx::UInt64, 0, 18446744073709551616.0});
    widest.Draw(12);
    // Frame 12 plus column 3. The ramp is horizontal, so the second row equals the first.
    EXPECT_EQ(widest.at(3, 1), 15u);
    // Int64 and Int32 over their whole range: drawn without a fault.
    for (std::uint8_t code : {0x01, 0x02, 0x03, 0x04, 0x35}) {
        // Init cuts these bounds to the limits of each type, which gives the widest range the type
        // allows.
        TFrame<std::int64_t> int64Frame({32, 32, code, tyx::Int64, -1e30, 1e30});
        int64Frame.Draw(7);
        TFrame<std::int32_t> int32Frame({32, 32, code, tyx::Int32, -1e30, 1e30});
        int32Frame.Draw(7);
        TFrame<std::uint64_t> uint64Frame({32, 32, code, tyx::UInt64, 0, 1e30});
        uint64Frame.Draw(7);
    }
}

TEST(PatternGeneratorEdges, BoundsSetAfterInitAreConvertedSafely) {
    // Setters after Init take effect at the next frame, unclamped; out-of-range and NaN bounds
    // are cut to the type instead of overflowing.
    for (double bad : {1e300, -1e300, std::nan("")}) {
        // Init has already run with the valid range 0 to 100, so the bounds set next reach
        // Generate without being clamped. Converting a double that does not fit to an integer type
        // is undefined in C++, hence the cut to the type at that point.
        TFrame<std::int32_t> frame({32, 32, 0x01, tyx::Int32, 0, 100});
        frame.generator.setMinValue(bad);
        // The negated value gives an inverted range for 1e300 and the widest one for -1e300, while
        // NaN stays NaN.
        frame.generator.setMaxValue(-bad);
        frame.Draw(3);
        TFrame<std::uint64_t> big({32, 32, 0x35, tyx::UInt64, 0, 100});
        // Only the minimum changes here, so the bad bound meets an ordinary maximum of 100 in the
        // unit-test pattern.
        big.generator.setMinValue(bad);
        big.Draw(3);
    }
}

} // namespace
