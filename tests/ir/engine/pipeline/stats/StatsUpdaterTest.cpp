// The statistics stage: value statistics of every region but the isotherms, pixel sizes from the
// field of view, areas and lengths, the regions' own samples, masks that do not fit the frame,
// and the text dump.
#include "tyx/ir/StatsUpdater.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tyx;
using namespace tyx::ir;
using tyx::reduce::SRoi;
using tyx::reduce::SRoiPtr;

namespace {

// IFOV 1000 µrad across and 500 µrad down at 2 m: pixels of 0.2 cm by 0.1 cm.
constexpr double kIhFov = 1000.0, kIvFov = 500.0;
constexpr float kDistance = 2.0f;
constexpr double kSh = 0.2, kSv = 0.1;

struct SFrame {
    SImageData image;
    reduce::CRoiList rois;
    CStatsUpdater stats{&image, &rois};

    SFrame(std::uint16_t w, std::uint16_t h, EUnit unit = unitCounts) {
        image.AllocBuffers(w, h, Flt32, SImageData::allocPlain);
        image.appliedUnit = unit;
        rois.SetImageSize(w, h);
        for (std::uint32_t i = 0; i < image.numPixels; ++i)
            SetSampleFromDouble(image.final, i, double(i));
    }
    void SetGeometry(bool fovValid, bool parametersValid) {
        auto fov = image.reduceObjects.GetFOV(true);
        fov->ihFov = kIhFov;
        fov->ivFov = kIvFov;
        fov->valid = fovValid;
        auto parameters = image.reduceObjects.GetObjectParameters(true);
        parameters->distance = kDistance;
        parameters->valid = parametersValid;
    }
    SRoiPtr Add(reduce::ERoiType type, std::vector<reduce::SRoiPoint> points, const char* name = "r") {
        SRoiPtr roi(new SRoi);
        roi->type = type;
        roi->name = name;
        for (const auto& p : points)
            roi->points.push_back(p);
        rois.add(roi);
        return roi;
    }
};

struct SGeometryCase {
    const char* name;
    reduce::ERoiType type;
    std::vector<reduce::SRoiPoint> points;
    bool fovValid;
    bool parametersValid;
    double ownDistance; // 0: the frame's distance
    double length;      // expected
    std::uint32_t pixels;
    friend void PrintTo(const SGeometryCase& c, std::ostream* os) { *os << c.name; }
};

class StatsGeometry : public ::testing::TestWithParam<SGeometryCase> {};

TEST_P(StatsGeometry, AreaLengthAndIntensity) {
    const SGeometryCase& c = GetParam();
    SFrame f(16, 8);
    f.SetGeometry(c.fovValid, c.parametersValid);
    SRoiPtr roi = f.Add(c.type, c.points);
    if (c.ownDistance > 0.0) {
        roi->useDistance = true;
        roi->distance = c.ownDistance;
    }
    f.stats.Update();
    const reduce::CStats& s = roi->stats;
    ASSERT_EQ(s.numPixels, c.pixels);
    // The value figures are there whatever the field of view.
    if (c.pixels > 0) {
        EXPECT_GE(s.maxValue, s.minValue);
        EXPECT_GT(s.maxValue, 0.0);
    }
    if (!(c.fovValid && c.parametersValid)) {
        EXPECT_FALSE(s.fovValid);
        EXPECT_EQ(s.pixelArea, 0.0);
        EXPECT_EQ(s.area, 0.0);
        EXPECT_EQ(s.length, 0.0);
        EXPECT_EQ(s.intensity, 0.0);
        EXPECT_NE(s.mean, 0.0);
        return;
    }
    const double scale = c.ownDistance > 0.0 ? c.ownDistance / kDistance : 1.0;
    const double pixelArea = (kSh * scale) * (kSv * scale);
    EXPECT_TRUE(s.fovValid);
    EXPECT_NEAR(s.pixelArea, pixelArea, 1e-12);
    EXPECT_NEAR(s.area, c.pixels * pixelArea, 1e-9);
    EXPECT_NEAR(s.intensity, s.sum * pixelArea, 1e-9);
    EXPECT_NEAR(s.length, c.length * scale, 1e-6);
}

// Pixel (i, j) covers [i, i + 1) x [j, j + 1); line end points sit in pixel centres.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatsGeometry,
    ::testing::Values(
        // A horizontal line of n pixels: extents (n, 1), the 1 counting as 0.
        SGeometryCase{"LineAcross", reduce::ROI_LINE, {{0.5, 0.5}, {5.5, 0.5}}, true, true, 0, 6 * kSh, 6},
        SGeometryCase{"LineDown", reduce::ROI_LINE, {{2.5, 1.5}, {2.5, 5.5}}, true, true, 0, 5 * kSv, 5},
        SGeometryCase{"LineDiagonal",
                      reduce::ROI_LINE,
                      {{0.5, 0.5}, {3.5, 3.5}},
                      true,
                      true,
                      0,
                      std::sqrt((4 * kSh) * (4 * kSh) + (4 * kSv) * (4 * kSv)),
                      4},
        SGeometryCase{"SinglePixelLine", reduce::ROI_LINE, {{3.5, 3.5}, {3.5, 3.5}}, true, true, 0, 0.0, 1},
        // There and back: both segments 11 pixels across and one pixel down (counted as 0).
        SGeometryCase{"MultiLineThereAndBack",
                      reduce::ROI_MULTI_LINE,
                      {{0, 0}, {10, 0}, {0, 0}},
                      true,
                      true,
                      0,
                      22 * kSh,
                      11},
        // One point draws nothing, but the size fields are valid.
        SGeometryCase{"MultiLineSinglePoint", reduce::ROI_MULTI_LINE, {{4, 4}}, true, true, 0, 0.0, 0},
        SGeometryCase{"RectHasNoLength", reduce::ROI_RECT, {{0, 0}, {4, 2}}, true, true, 0, 0.0, 8},
        SGeometryCase{"OwnDistance", reduce::ROI_RECT, {{0, 0}, {4, 2}}, true, true, 5.0, 0.0, 8},
        SGeometryCase{
            "OwnDistanceLine", reduce::ROI_LINE, {{0.5, 0.5}, {5.5, 0.5}}, true, true, 3.0, 6 * kSh, 6},
        SGeometryCase{"FovInvalid", reduce::ROI_LINE, {{0.5, 0.5}, {5.5, 0.5}}, false, true, 0, 0.0, 6},
        SGeometryCase{"ParametersInvalid", reduce::ROI_RECT, {{0, 0}, {4, 2}}, true, false, 0, 0.0, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatsUpdater, NoReduceObjectsMeansNoSizes) {
    SFrame f(4, 3);
    f.stats.Update();
    const reduce::CStats& s = f.rois.at(0)->stats;
    EXPECT_EQ(s.numPixels, 12u);
    EXPECT_DOUBLE_EQ(s.mean, 5.5);
    EXPECT_DOUBLE_EQ(s.minValue, 0.0);
    EXPECT_DOUBLE_EQ(s.maxValue, 11.0);
    EXPECT_FALSE(s.fovValid);
    EXPECT_EQ(s.area, 0.0);
}

TEST(StatsUpdater, UpdateSkipsIsotherms) {
    SFrame f(4, 3);
    SRoiPtr iso = f.Add(reduce::ROI_ISOTHERM, {});
    iso->stats.mean = 123.0;
    iso->stats.numPixels = 7;
    f.stats.Update();
    EXPECT_EQ(f.rois.at(0)->stats.numPixels, 12u);
    EXPECT_DOUBLE_EQ(f.rois.at(0)->stats.rawMaxValue, 11.0);
    EXPECT_EQ(iso->stats.mean, 123.0);
    EXPECT_EQ(iso->stats.numPixels, 7u);

    f.stats.Update(1); // the isotherm alone: still untouched
    EXPECT_EQ(iso->stats.mean, 123.0);
    f.stats.Update(99); // past the list: nothing
}

TEST(StatsUpdater, UpdateOfOneRegion) {
    SFrame f(4, 3);
    SRoiPtr a = f.Add(reduce::ROI_RECT, {{0, 0}, {2, 1}});
    SRoiPtr b = f.Add(reduce::ROI_RECT, {{2, 2}, {4, 3}});
    f.stats.Update(2);
    EXPECT_EQ(a->stats.numPixels, 0u);
    EXPECT_EQ(b->stats.numPixels, 2u);
    EXPECT_DOUBLE_EQ(b->stats.mean, 10.5);
    EXPECT_EQ(f.rois.at(0)->stats.numPixels, 0u);
}

TEST(StatsUpdater, OwnSamplesGiveStatisticsAndCentre) {
    SFrame f(4, 3);
    f.SetGeometry(true, true);
    SRoiPtr roi = f.Add(reduce::ROI_RECT, {{0, 0}, {3, 1}});
    roi->ownObjParApplied = true;
    for (float v : {10.0f, 20.0f, 60.0f})
        roi->roiValues.push_back(v);
    for (unsigned i : {0u, 1u, 2u})
        roi->roiIndices.push_back(i);
    for (int i = 0; i < 3; ++i)
        roi->roiStatus.push_back(0);
    roi->centerValue = 77.0;
    roi->centerValid = 1;
    roi->centerPos[0] = 1.25;
    roi->centerPos[1] = 0.75;
    f.stats.Update();
    const reduce::CStats& s = roi->stats;
    EXPECT_EQ(s.numPixels, 3u);
    EXPECT_DOUBLE_EQ(s.mean, 30.0); // the samples, not the frame (0, 1, 2)
    EXPECT_DOUBLE_EQ(s.maxValue, 60.0);
    EXPECT_EQ(s.centerValue, 77.0); // copied from the region's own centre
    EXPECT_EQ(s.centerValid, 1);
    EXPECT_EQ(s.centerX, 1.25f);
    EXPECT_EQ(s.centerY, 0.75f);
    EXPECT_TRUE(s.fovValid);
    EXPECT_NEAR(s.area, 3 * kSh * kSv, 1e-12);

    // Flags of the samples leave them out (bit 2: bad pixel).
    roi->roiStatus[2] = 0x04;
    f.stats.Update();
    EXPECT_EQ(s.numPixels, 2u);
    EXPECT_DOUBLE_EQ(s.mean, 15.0);
}

// Masks that do not match the frame are never read past their end: they are sized to the frame
// first (the statistics are those of the region on this frame).
TEST(StatsUpdater, MaskOfAnotherSizeIsSizedToTheFrame) {
    struct SCase {
        const char* name;
        std::uint32_t w, h;
    } cases[] = {{"smaller", 2, 2}, {"narrower", 3, 8}, {"none", 0, 0}, {"wider", 32, 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SFrame f(8, 6);
        SRoiPtr roi = f.Add(reduce::ROI_RECT, {{4, 4}, {8, 6}});
        roi->SetImageSize(c.w, c.h);
        f.rois.at(0)->SetImageSize(c.w, c.h);
        f.stats.Update();
        EXPECT_EQ(roi->stats.numPixels, 8u);
        EXPECT_DOUBLE_EQ(roi->stats.maxValue, 47.0);
        EXPECT_EQ(f.rois.at(0)->stats.numPixels, 48u);
    }
}

TEST(StatsUpdater, StatusLeavesOutSaturatedPixels) {
    SFrame f(4, 1);
    f.image.status[3] = 0x02; // above the calibrated range
    f.image.status[1] = 0x08; // a segmentation mark excludes nothing
    f.stats.Update();
    const reduce::CStats& s = f.rois.at(0)->stats;
    EXPECT_EQ(s.numPixels, 3u);
    EXPECT_DOUBLE_EQ(s.maxValue, 2.0);
    EXPECT_DOUBLE_EQ(s.rawMaxValue, 3.0);
}

TEST(StatsUpdater, EmptyFrameClearsFigures) {
    SImageData image;
    reduce::CRoiList rois;
    rois.at(0)->stats.mean = 5.0;
    CStatsUpdater stats(&image, &rois);
    stats.Update();
    EXPECT_EQ(rois.at(0)->stats.mean, 0.0);
    EXPECT_EQ(rois.at(0)->stats.numPixels, 0u);
    CStatsUpdater none(nullptr, nullptr);
    none.Update();
    none.Update(0);
    none.Dump("unused");
}

TEST(FormatDouble, NumberFormatByUnit) {
    struct SCase {
        EUnit unit;
        double value;
        const char* text;
    } cases[] = {
        {unitCounts, 1234.5678, "1234.6"},
        {unitRadianceUser, 1234.5678, "1.2346e+03"},
        {unitRadianceFactory, 0.00012345, "1.2345e-04"},
        {unitTemperatureUser, 21.456, "21.46"},
        {unitTemperatureFactory, -3.0, "-3.00"},
        {unitObjectSignal, 0.125, "0.12"},
        {EUnit(8), 2.25, "2.2"},
        {unitError, -0.05, "-0.1"},
    };
    for (const SCase& c : cases)
        EXPECT_STREQ(FormatDouble(c.unit, c.value).c_str(), c.text) << int(c.unit);
}

// Dump ----------------------------------------------------------------------------------------

std::string Cell(const std::string& text) {
    std::string cell(text.size() < 30 ? 31 - text.size() : 1, ' ');
    cell += text;
    return cell;
}

std::string Row(std::initializer_list<std::string> cells) {
    std::string row;
    for (const auto& c : cells)
        row += Cell(c);
    return row + "\r\n";
}

std::vector<std::string> ReadRows(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            rows.push_back(text.substr(start)); // an unterminated row shows up as a mismatch
            break;
        }
        rows.push_back(text.substr(start, end + 2 - start));
        start = end + 2;
    }
    return rows;
}

class StatsDump : public ::testing::Test {
protected:
    const tyx::test::CTempDir temp{"ir_stats_dump"};
    const std::filesystem::path dir{temp.path()};

    // A 3 x 2 frame whose maximum lies at pixel (0, 0), and a second region on pixel (1, 1).
    static void Fill(SFrame& f) {
        const double values[] = {9, 1, 2, 3, 4, 5};
        for (int i = 0; i < 6; ++i)
            SetSampleFromDouble(f.image.final, i, values[i]);
        f.Add(reduce::ROI_RECT, {{1, 1}, {2, 2}}, "Spot");
        f.stats.Update();
    }
};

TEST_F(StatsDump, CelsiusTable) {
    SFrame f(3, 2, unitTemperatureUser);
    f.image.appliedTempType = eTempCelsius;
    Fill(f);
    f.Add(reduce::ROI_ISOTHERM, {}, "Iso"); // isotherms get a column too
    const auto path = dir / "stats.txt";
    f.stats.Dump(path.string().c_str());
    const std::vector<std::string> rows = ReadRows(path);
    const std::vector<std::string> expected = {
        Row({"Statistic [units]", "Image", "Spot", "Iso"}),
        "                       Mean [C]                           4.00                           4.00"
        "                           0.00\r\n",
        Row({"Sum", "N/A", "N/A", "N/A"}),
        Row({"Std. Dev. [C]", "2.58", "0.00", "0.00"}),
        Row({"Center [C]", "(1.0, 1.0) 4.00", "(1.0, 1.0) 4.00", "(0.0, 0.0) 0.00"}),
        Row({"Maximum [C]", "(1, 1) 9.00", "(2, 2) 4.00", "(0, 0) 0.00"}),
        Row({"Minimum [C]", "(2, 1) 1.00", "(2, 2) 4.00", "(0, 0) 0.00"}),
        Row({"Number of Pixels", "6", "1", "0"}),
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(StatsDump, UnitLabelsAndSums) {
    struct SCase {
        EUnit unit;
        ETempType scale;
        const char* meanLabel;
        const char* sumLabel;
        const char* sum;
        const char* mean;
    } cases[] = {
        {unitCounts, eTempCelsius, "Mean [counts]", "Sum [counts]", "24.0", "4.0"},
        {unitObjectSignal, eTempCelsius, "Mean [OS]", "Sum [OS]", "24.00", "4.00"},
        {unitRadianceFactory, eTempCelsius, "Mean [W/(sr-cm^2)]", "Sum", "N/A", "4.0000e+00"},
        {unitTemperatureFactory, eTempKelvin, "Mean [K]", "Sum", "N/A", "4.00"},
        {unitTemperatureUser, eTempFahrenheit, "Mean [F]", "Sum", "N/A", "4.00"},
        {unitTemperatureUser, eTempRankine, "Mean [R]", "Sum", "N/A", "4.00"},
        {unitTemperatureUser, ETempType(7), "Mean", "Sum", "N/A", "4.00"},
        {EUnit(11), eTempCelsius, "Mean [counts]", "Sum", "24.0", "4.0"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.meanLabel);
        SFrame f(3, 2, c.unit);
        f.image.appliedTempType = c.scale;
        Fill(f);
        const auto path = dir / "stats.txt";
        f.stats.Dump(path.string().c_str());
        const std::vector<std::string> rows = ReadRows(path);
        ASSERT_EQ(rows.size(), 8u);
        EXPECT_EQ(rows[1].substr(0, 31), Cell(c.meanLabel));
        EXPECT_EQ(rows[1].substr(31, 31), Cell(c.mean));
        EXPECT_EQ(rows[2], Row({c.sumLabel, c.sum,
                                c.unit == unitObjectSignal    ? "4.00"
                                : std::string(c.sum) == "N/A" ? "N/A"
                                                              : "4.0"}));
    }
}

TEST_F(StatsDump, UnopenablePathWritesNothing) {
    SFrame f(3, 2);
    Fill(f);
    const auto path = dir / "missing" / "stats.txt";
    f.stats.Dump(path.string().c_str());
    EXPECT_FALSE(std::filesystem::exists(path));
    // An existing file is replaced, not appended to.
    const auto file = dir / "again.txt";
    f.stats.Dump(file.string().c_str());
    f.stats.Dump(file.string().c_str());
    EXPECT_EQ(ReadRows(file).size(), 8u);
}

} // namespace
