// Statistics edge cases (the NumPy oracle covers random frames), isotherm masks, listed-pixel
// copies and the isotherm units.
#include "tyx/reduce/Stats.h"
#include "tyx/reduce/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace tyx::reduce;
using tyx::STypedData;

// Two sets of figures come from one walk: the raw ones take all six pixels, the plain ones drop
// those whose status excludes them. The plain pixels are 1, 3, 7 and 2, so the sum is 13 and the
// mean 13 / 4 = 3.25, while the raw extremes still reach -5 and 900.
TEST(ReduceStats, MaskFormExcludesFlaggedPixelsFromThePlainFigures) {
    // 3 x 2 frame; the 900 is saturated, the -5 bad, the 7 only carries a segmentation mark.
    std::int16_t data[] = {1, 900, 3, -5, 7, 2};
    // Not every nonzero status byte excludes a pixel: the 0x18 on the 7 leaves it in the plain
    // figures, where it is the maximum.
    std::uint8_t status[] = {0, kStatusAboveRange, 0, kStatusBadPixel, 0x18, 0};
    CStats s;
    s.area = 12.0; // a caller's field survives
    ASSERT_TRUE(GetStats(STypedData(data, tyx::Int16), 3, 2, nullptr, 0, status, s));
    EXPECT_EQ(s.numRawPixels, 6u);
    EXPECT_EQ(s.numPixels, 4u);
    EXPECT_DOUBLE_EQ(s.sum, 13.0);
    EXPECT_DOUBLE_EQ(s.mean, 3.25);
    EXPECT_DOUBLE_EQ(s.minValue, 1.0);
    EXPECT_DOUBLE_EQ(s.maxValue, 7.0);
    EXPECT_EQ(s.maxPos, tyx::SPoint(1, 1));
    EXPECT_DOUBLE_EQ(s.rawMinValue, -5.0);
    EXPECT_DOUBLE_EQ(s.rawMaxValue, 900.0);
    EXPECT_DOUBLE_EQ(s.area, 12.0);
    EXPECT_EQ(s.lineExtent[0], 3);
    EXPECT_EQ(s.lineExtent[1], 2);
    EXPECT_EQ(s.centerValid, 1);
    // Row 0.5 has to round up to 1. Rounded down, the centre would be (1, 0), which holds the
    // saturated 900.
    EXPECT_DOUBLE_EQ(s.centerValue, 7.0) << "centre pixel (1, 1), rounded from the mean position (1, 0.5)";
}

TEST(ReduceStats, EmptyRegionsAndUntypedFramesAnswerFalse) {
    float data[4] = {1, 2, 3, 4};
    std::uint8_t none[4] = {};
    CStats s;
    // A stale value set beforehand shows that a failed call still resets the figures: mean goes
    // back to 0 and the positions to (-1, -1).
    s.mean = 99;
    EXPECT_FALSE(GetStats(STypedData(data, tyx::Flt32), 2, 2, none, 2, nullptr, s));
    EXPECT_EQ(s.mean, 0.0);
    EXPECT_EQ(s.numRawPixels, 0u);
    EXPECT_EQ(s.minPos, tyx::SPoint(-1, -1));
    EXPECT_FALSE(GetStats(STypedData(), 2, 2, nullptr, 0, nullptr, s));
    EXPECT_FALSE(GetStats(STypedData(data, tyx::Flt32), 2, 2, none, 1, nullptr, s)) << "stride below width";

    // Every pixel flagged: the region exists, the plain figures are empty.
    std::uint8_t bad[4] = {4, 4, 4, 4};
    // False means there is no region to measure. A region whose pixels are all excluded still
    // answers true, so callers must check numPixels before using the plain figures.
    EXPECT_TRUE(GetStats(STypedData(data, tyx::Flt32), 2, 2, nullptr, 0, bad, s));
    EXPECT_EQ(s.numPixels, 0u);
    EXPECT_EQ(s.numRawPixels, 4u);
    EXPECT_DOUBLE_EQ(s.rawMaxValue, 4.0);
}

// The samples are packed in step with the index list, while the status array covers the frame and
// is looked up by frame index. Index 3 is excluded there, which drops the 20, and index 99 lies
// beyond the six pixels, which drops the 40 even from the raw count.
TEST(ReduceStats, SampleFormUsesFrameStatusAndSkipsIndicesOutsideTheFrame) {
    const float values[] = {10, 20, 30, 40};
    const std::uint32_t indices[] = {0, 3, 5, 99};
    const std::uint8_t frameStatus[6] = {0, 0, 0, kStatusBelowRange, 0, 0};
    CStats s;
    // STypedData is built from a mutable pointer, hence the cast. The arrays are const, so the
    // call may only read them; writing through the pointer would be undefined behaviour.
    ASSERT_TRUE(GetStats(STypedData(const_cast<float*>(values), tyx::Flt32), nullptr, indices, 4, frameStatus,
                         3, 2, s));
    EXPECT_EQ(s.numRawPixels, 3u);
    EXPECT_EQ(s.numPixels, 2u);
    // The samples left are 10 and 30. The mean would also be 20 with the excluded 20 counted in,
    // so it is numPixels that shows the exclusion.
    EXPECT_DOUBLE_EQ(s.mean, 20.0);
    EXPECT_EQ(s.minPos, tyx::SPoint(0, 0));
    // Positions are derived from the frame index and the width: index 5 in a frame 3 wide is
    // column 5 % 3 = 2, row 5 / 3 = 1.
    EXPECT_EQ(s.maxPos, tyx::SPoint(2, 1));
}

TEST(ReduceStats, IsothermMasksMarkTheBandOrItsOutside) {
    const double values[] = {1.0, 2.0, 3.0, 4.0, std::nan(""), 6.0};
    // firstMarked: the first row holding a 1, the row count for none.
    struct SCase {
        double min, max;
        bool inverted;
        const char* mask;
        std::uint32_t firstMarked;
    };
    // Both limits belong to the band: 2 to 4 marks 2, 3 and 4. NaN lies in no band, so inverting
    // marks it, and it is the one pixel marked outside -1e9 to 1e9. With minimum above maximum
    // nothing is marked, and firstMarked is the row count, 2.
    const SCase cases[] = {
        {2.0, 4.0, false, "011100", 0}, {2.0, 4.0, true, "100011", 0},
        {5.0, 1.0, false, "000000", 2}, // empty band
        {-1e9, 1e9, true, "000010", 1}, {4.0, 7.0, false, "000101", 1},
    };
    for (const SCase& c : cases) {
        std::uint8_t mask[2 * 4];
        // The fill is neither 0 nor 1, so a pixel the call failed to write shows up as a 7 in the
        // string compared below.
        std::fill(std::begin(mask), std::end(mask), std::uint8_t(7));
        std::uint32_t firstMarked = 99;
        ASSERT_TRUE(UpdateIsothermBitmask(STypedData(const_cast<double*>(values), tyx::Flt64), 3, 2, mask, 4,
                                          c.min, c.max, c.inverted, &firstMarked));
        EXPECT_EQ(firstMarked, c.firstMarked) << c.min << " " << c.max << " " << c.inverted;
        std::string got;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                got += char('0' + mask[y * 4 + x]);
        EXPECT_EQ(got, c.mask) << c.min << " " << c.max << " " << c.inverted;
        EXPECT_EQ(mask[3], 7) << "padding of the stride untouched";
    }
    std::uint8_t mask[6];
    EXPECT_FALSE(UpdateIsothermBitmask(STypedData(), 3, 2, mask, 3, 0, 1, false));
    // A mask stride of 2 cannot hold rows of 3 pixels, so the call is refused.
    EXPECT_FALSE(UpdateIsothermBitmask(STypedData(const_cast<double*>(values), tyx::Flt64), 3, 2, mask, 2, 0,
                                       1, false));
}

// Output follows the order of the list, not of the frame: indices 3 and 1 give 8 and then 60000,
// and the status bytes are gathered the same way.
TEST(ReduceStats, ListedPixelsCopyAndConvert) {
    const std::uint16_t source[] = {5, 60000, 7, 8};
    const std::uint8_t status[] = {0, 2, 0, 4};
    const std::uint32_t indices[] = {3, 1};
    float out[2] = {};
    std::uint8_t outStatus[2] = {};
    ASSERT_TRUE(GetImageData(STypedData(const_cast<std::uint16_t*>(source), tyx::UInt16), status,
                             STypedData(out, tyx::Flt32), outStatus, indices, 2, 4));
    EXPECT_EQ(out[0], 8.0f);
    EXPECT_EQ(out[1], 60000.0f);
    EXPECT_EQ(outStatus[0], 4);
    std::int16_t narrow[2] = {};
    ASSERT_TRUE(GetImageData(STypedData(const_cast<std::uint16_t*>(source), tyx::UInt16), nullptr,
                             STypedData(narrow, tyx::Int16), nullptr, indices, 2, 4));
    // Plain 16-bit wrapping would turn 60000 into -5536.
    EXPECT_EQ(narrow[1], 32767) << "saturates";
    // Four source pixels make 3 the last valid index. One index outside fails the whole call here,
    // whereas the sample form of GetStats skips it.
    const std::uint32_t outside[] = {4};
    EXPECT_FALSE(GetImageData(STypedData(const_cast<std::uint16_t*>(source), tyx::UInt16), nullptr,
                              STypedData(out, tyx::Flt32), nullptr, outside, 1, 4));
}

TEST(ReduceUnits, IsothermUnitsMapUnitsAndScales) {
    struct SCase {
        tyx::EUnit unit;
        tyx::ETempType scale;
        EIsothermUnit iso;
    };
    // The scale matters only for the temperature units. An unknown scale falls back to Kelvin, and
    // the error unit to counts.
    const SCase cases[] = {
        {tyx::unitCounts, tyx::eTempKelvin, IsoCounts},
        {tyx::unitRadianceUser, tyx::eTempCelsius, IsoRadiance},
        {tyx::unitRadianceFactory, tyx::eTempCelsius, IsoRadiance},
        {tyx::unitObjectSignal, tyx::eTempCelsius, IsoObjectSignal},
        {tyx::unitTemperatureUser, tyx::eTempCelsius, IsoCelsius},
        {tyx::unitTemperatureFactory, tyx::eTempFahrenheit, IsoFahrenheit},
        {tyx::unitTemperatureUser, tyx::eTempKelvin, IsoKelvin},
        {tyx::unitTemperatureUser, tyx::eTempRankine, IsoRankine},
        {tyx::unitTemperatureUser, static_cast<tyx::ETempType>(9), IsoKelvin},
        {tyx::unitGreenChannel, tyx::eTempKelvin, IsoColor},
        {tyx::unitColor, tyx::eTempKelvin, IsoColor},
        {tyx::unitError, tyx::eTempKelvin, IsoCounts},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(DataUnitToIsothermUnit(c.unit, c.scale), c.iso) << c.unit << " " << c.scale;
    // Each isotherm unit must survive the trip to text and back. Temperature units must also
    // survive the trip through their scale; the others have no scale and answer Kelvin.
    for (unsigned u = 0; u < kIsothermUnitCount; ++u) {
        const auto iso = static_cast<EIsothermUnit>(u);
        EXPECT_EQ(ParseIsothermUnit(IsothermUnitToString(iso)), iso);
        if (IsTemperatureIsothermUnit(iso))
            EXPECT_EQ(DataUnitToIsothermUnit(tyx::unitTemperatureUser, IsotherUnitToTempType(iso)), iso);
        else
            EXPECT_EQ(IsotherUnitToTempType(iso), tyx::eTempKelvin);
    }
    EXPECT_EQ(ParseIsothermUnit(tyx::CString("KELVIN")), IsoKelvin);
    EXPECT_EQ(ParseIsothermUnit(tyx::CString("5")), IsoFahrenheit);
    // The fallback is itself a real unit, so a caller cannot tell unreadable text from a genuine
    // "Counts".
    EXPECT_EQ(ParseIsothermUnit(tyx::CString("furlongs")), IsoCounts) << "fallback";
    EXPECT_EQ(ParseIsothermUnit(tyx::CString("8")), IsoCounts);
    EXPECT_EQ(IsothermUnitToString(static_cast<EIsothermUnit>(42)), tyx::CString("Counts"));
}

TEST(ReduceUnits, UnitTextsReadBack) {
    // The units are listed one by one because their values have a gap: 7 prints as "Error" and so
    // would not read back as itself in a counting loop.
    const tyx::EUnit units[] = {tyx::unitCounts,       tyx::unitRadianceUser,    tyx::unitTemperatureUser,
                                tyx::unitObjectSignal, tyx::unitRadianceFactory, tyx::unitTemperatureFactory,
                                tyx::unitColor,        tyx::unitRedChannel,      tyx::unitGreenChannel,
                                tyx::unitBlueChannel,  tyx::unitRGBAverage,      tyx::unitError};
    for (tyx::EUnit unit : units)
        EXPECT_EQ(ParseUnit(UnitToString(unit)), unit) << unit;
    EXPECT_EQ(ParseUnit(tyx::CString("temperatureuser")), tyx::unitTemperatureUser);
    // Text may also be the unit's numeric value. Unlike the isotherm parser, this one answers
    // unitError for what it cannot read, so failure can be told from counts.
    EXPECT_EQ(ParseUnit(tyx::CString("4")), tyx::unitRadianceFactory);
    EXPECT_EQ(ParseUnit(tyx::CString("6")), tyx::unitColor);
    EXPECT_EQ(ParseUnit(tyx::CString("7")), tyx::unitError) << "no unit 7";
    EXPECT_EQ(ParseUnit(tyx::CString("bogus")), tyx::unitError);
    EXPECT_EQ(UnitToString(static_cast<tyx::EUnit>(7)), tyx::CString("Error"));
}

} // namespace
