// Segmentation marks: strict bounds, NaN, a minimum above the maximum, every sample type.
#include "tyx/ir/SegmentationUpdater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

// The two bits are 0x08 and 0x10, clear of the conversion bit 0x01 that the samples start with, so
// a marked pixel reads 0x09 or 0x11.
constexpr std::uint8_t A = kStatusAboveSegmentation;
constexpr std::uint8_t B = kStatusBelowSegmentation;

// Values 5, 9, 10, 15, 20, 21, 30 against the range [10, 20]: below, below, on the lower bound,
// inside, on the upper bound, above, above.
template <class T> std::vector<std::uint8_t> MarkSample(EDataType type, double min, double max) {
    // Even the largest value, 30, fits in an Int8, so the same seven values serve each sample
    // type.
    std::vector<T> data = {T(5), T(9), T(10), T(15), T(20), T(21), T(30)};
    std::vector<std::uint8_t> mask(data.size(), 0x01); // a conversion bit stays
    GetSegmentation(mask.data(), STypedData(data.data(), type), int(data.size()), 1, min, max);
    return mask;
}

// The function pointer hides the template argument, so one table can hold every type. The type
// passed to mark must match that argument: Flt64 with the float version would read 56 bytes from a
// buffer of 28.
struct SCase {
    const char* name;
    std::vector<std::uint8_t> (*mark)(EDataType, double, double);
    EDataType type;
};

const SCase kTypes[] = {
    {"Int8", MarkSample<std::int8_t>, Int8},    {"UInt8", MarkSample<std::uint8_t>, UInt8},
    {"Int16", MarkSample<std::int16_t>, Int16}, {"UInt16", MarkSample<std::uint16_t>, UInt16},
    {"Int32", MarkSample<std::int32_t>, Int32}, {"UInt32", MarkSample<std::uint32_t>, UInt32},
    {"Int64", MarkSample<std::int64_t>, Int64}, {"Flt32", MarkSample<float>, Flt32},
    {"Flt64", MarkSample<double>, Flt64},
};

} // namespace

TEST(Segmentation, StrictBoundsForEveryType) {
    const std::vector<std::uint8_t> expected = {1 | B, 1 | B, 1, 1, 1, 1 | A, 1 | A};
    for (const SCase& c : kTypes)
        EXPECT_EQ(c.mark(c.type, 10, 20), expected) << c.name;
}

// 15 is both above 10 and below 20, yet it gets the above bit alone: the upper bound is decided
// first and a pixel takes at most one of the two marks.
TEST(Segmentation, MinimumAboveMaximum) {
    // [20, 10]: above 10 gets 0x08, the rest is below 20 and gets 0x10.
    const std::vector<std::uint8_t> expected = {1 | B, 1 | B, 1 | B, 1 | A, 1 | A, 1 | A, 1 | A};
    for (const SCase& c : kTypes)
        EXPECT_EQ(c.mark(c.type, 20, 10), expected) << c.name;
}

TEST(Segmentation, UnhandledTypesAndEmptyFrames) {
    // 0 and 1000 lie outside 10 to 20, so a handled type would mark them. The mask is shared by
    // the four calls, the last two with a width of 0 and of -3, and must still be zero at the end.
    std::uint64_t big[3] = {0, 100, 1000};
    std::uint8_t mask[3] = {};
    GetSegmentation(mask, STypedData(big, UInt64), 3, 1, 10, 20);
    std::uint8_t rgb[9] = {};
    GetSegmentation(mask, STypedData(rgb, RGB24), 3, 1, 10, 20);
    float f[3] = {0, 100, 1000};
    GetSegmentation(mask, STypedData(f, Flt32), 0, 3, 10, 20);
    GetSegmentation(mask, STypedData(f, Flt32), -3, 1, 10, 20);
    for (std::uint8_t m : mask)
        EXPECT_EQ(m, 0);
}

// Comparisons with NaN are false, so a NaN is neither above nor below. A test written as "not
// inside the range" would mark it.
TEST(Segmentation, NaNIsNeverMarked) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float f[3] = {nan, 0.0f, 100.0f};
    double d[3] = {double(nan), 0.0, 100.0};
    std::uint8_t mf[3] = {}, md[3] = {};
    GetSegmentation(mf, STypedData(f, Flt32), 3, 1, 10, 20);
    GetSegmentation(md, STypedData(d, Flt64), 3, 1, 10, 20);
    for (auto* m : {mf, md}) {
        EXPECT_EQ(m[0], 0);
        EXPECT_EQ(m[1], B);
        EXPECT_EQ(m[2], A);
    }
}

TEST(Segmentation, UpdateFollowsTheUnitAndOnlyAddsBits) {
    SImageData image;
    ASSERT_TRUE(image.AllocBuffers(4, 1, Flt32, SImageData::allocPlain));
    float* px = image.final.as<float>();
    px[0] = 0;
    px[1] = 25;
    px[2] = 50;
    px[3] = 26;
    image.appliedUnit = unitTemperatureFactory;
    image.appliedTempType = eTempCelsius;

    CSegmentationUpdater seg(&image);
    // The last argument carries the range over to the other temperature scales: 283.15 to 313.15
    // kelvin is read back below as 10 to 40 degrees Celsius, within the rounding of the offset.
    seg.range()->SetRange(reduce::IsoKelvin, 273.15 + 10, 273.15 + 40, true);
    seg.Update(); // disabled: nothing marked, the unit is followed
    EXPECT_EQ(seg.currentUnit(), reduce::IsoCelsius);
    EXPECT_NEAR(seg.minValue(), 10.0, 1e-9);
    EXPECT_NEAR(seg.maxValue(), 40.0, 1e-9);
    for (std::uint8_t s : image.status)
        EXPECT_EQ(s, 0);

    seg.setEnabled(true);
    // The second Update repeats the marks on the same status bytes and must change nothing: 0 is
    // below 10, 50 is above 40, and 25 and 26 lie inside.
    seg.Update();
    seg.Update();
    EXPECT_EQ(image.status, (std::vector<std::uint8_t>{B, 0, A, 0}));

    seg.setMinValue(26); // keeps the maximum
    EXPECT_DOUBLE_EQ(seg.minValue(), 26);
    EXPECT_NEAR(seg.maxValue(), 40.0, 1e-9);
    // Setting a temperature range does not set one for counts.
    EXPECT_FALSE(seg.IsSetForUnit(reduce::IsoCounts));
}

TEST(Segmentation, WorkspaceElementRoundTrip) {
    SImageData image;
    CSegmentationUpdater seg(&image);
    seg.setEnabled(true);
    seg.range()->SetRange(reduce::IsoCelsius, 20, 30.5, true);
    seg.range()->SetRange(reduce::IsoCounts, 1000, 2000, false);
    // Both numbers are exact in binary, so they come back unchanged from their text form.
    seg.range()->SetScaled(0.125, 0.875);
    CXMLFile file;
    ASSERT_TRUE(seg.SaveXml(file));
    const CXMLFile::CNode* element = file.GetCurr();
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->GetAttribute("scaledMin").c_str(), "0.125");
    const CXMLFile::CNode* values = element->FindChild("segmentationValues");
    ASSERT_NE(values, nullptr);
    // Counts and all four temperature scales.
    EXPECT_EQ(values->childCount(), 5u);
    EXPECT_STREQ(values->childAt(0)->GetAttribute("unit").c_str(), "Counts");
    // The Celsius minimum 20 stored in kelvin, 20 + 273.15.
    EXPECT_STREQ(values->childAt(3)->GetAttribute("min").c_str(), "293.15");

    CSegmentationUpdater loaded(&image);
    ASSERT_TRUE(loaded.LoadXml(file));
    EXPECT_TRUE(loaded.enabled());
    double min = 0, max = 0;
    EXPECT_TRUE(loaded.range()->GetRange(reduce::IsoCelsius, min, max));
    EXPECT_DOUBLE_EQ(min, 20);
    EXPECT_DOUBLE_EQ(max, 30.5);
    EXPECT_TRUE(loaded.IsSetForUnit(reduce::IsoCounts));
    EXPECT_DOUBLE_EQ(loaded.range()->scaledMax, 0.875);

    // Without values every unit is reset; a foreign node is refused and changes nothing.
    CXMLFile bare;
    ASSERT_TRUE(bare.LoadFromString("<segmentation enabled=\"false\"/>"));
    ASSERT_TRUE(loaded.LoadXml(bare));
    EXPECT_FALSE(loaded.enabled());
    EXPECT_FALSE(loaded.IsSetForUnit(reduce::IsoCounts));
    // The bare element has no scaled attributes, so the value loaded before stays.
    EXPECT_DOUBLE_EQ(loaded.range()->scaledMax, 0.875);
    CXMLFile foreign;
    ASSERT_TRUE(foreign.LoadFromString("<other/>"));
    // Switched on again first, since the bare element turned it off; the refused load must leave
    // it on.
    loaded.setEnabled(true);
    EXPECT_FALSE(loaded.LoadXml(foreign));
    EXPECT_TRUE(loaded.enabled());
    CXMLFile badUnit;
    ASSERT_TRUE(
        badUnit.LoadFromString("<segmentation><segmentationValues><segmentationValue unit=\"99\" min=\"1\" "
                               "max=\"2\"/></segmentationValues></segmentation>"));
    // An entry with an unknown unit is passed over without failing the load, and none of the units
    // 0 to 7 becomes set through it.
    EXPECT_TRUE(loaded.LoadXml(badUnit));
    for (unsigned u = 0; u < 8; ++u)
        EXPECT_FALSE(loaded.IsSetForUnit(reduce::EIsothermUnit(u)));
}
