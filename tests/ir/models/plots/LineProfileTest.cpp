// Line profiles of the data-reduction library's line ROIs: the values at the line's points, the
// sample numbers, the distances (which must add up to the pipeline's length statistic of the same
// ROI, in every direction and on pixels that are not square), and the lookups of an ROI's own
// converted pixels.
#include "tyxir/plots/LineProfile.h"

#include "tyx/reduce/RoiMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 40, kHeight = 30;
// Pixels of 2 x 3 cm at 5 m: IFOV 4 and 6 mrad, the distance in cm as the worker passes it.
constexpr double kIhFov = 0.004, kIvFov = 0.006, kDistanceM = 5.0, kDistanceCm = kDistanceM * 100.0;

std::vector<float> Frame() {
    std::vector<float> frame(kWidth * kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x)
            frame[y * kWidth + x] = float(y * 100 + x);
    return frame;
}

tyx::reduce::SRoi LineRoi(tyx::reduce::ERoiType type, std::vector<tyx::reduce::SRoiPoint> points) {
    tyx::reduce::SRoi roi;
    roi.type = type;
    for (const auto& p : points)
        roi.points.push_back(p);
    roi.SetImageSize(kWidth, kHeight);
    return roi;
}

struct SProfile {
    tyx::TArray<tyx::SPoint> points;
    tyx::TArray<unsigned int> counts;
    QList<float> values;
    QList<float> length;
};

SProfile RunProfile(const tyx::reduce::SRoi& roi, std::vector<float>& frame, bool lengthValid) {
    SProfile p;
    roi.GetLineProfilePoints(p.points, p.counts);
    GetLineProfileData<float>(tyx::STypedData(frame.data(), tyx::Flt32), kWidth, kHeight, roi.bitmask,
                              roi.bitmaskStride, p.points.data(), std::uint32_t(p.points.size()),
                              p.counts.data(), std::uint32_t(p.counts.size()), p.values, p.length,
                              lengthValid, lengthValid ? kIhFov : 0.0, lengthValid ? kIvFov : 0.0,
                              lengthValid ? kDistanceCm : 0.0);
    return p;
}

// The pipeline's length statistic of the ROI over the frame.
double PipelineLength(tyx::reduce::SRoi roi, std::vector<float>& frame) {
    tyx::reduce::SPixelGeometry geometry;
    geometry.valid = true;
    geometry.ihFov = kIhFov;
    geometry.ivFov = kIvFov;
    geometry.distance = kDistanceM;
    tyx::reduce::MeasureRoi(tyx::STypedData(frame.data(), tyx::Flt32), kWidth, kHeight, nullptr, geometry,
                            roi);
    return roi.stats.length;
}

// The profile's total length read back from its positions: each segment's length is where the
// next one starts, the last one's its step times its samples.
double ProfileLength(const SProfile& p) {
    double total = 0.0;
    std::size_t start = 0;
    for (std::size_t s = 0; s < p.counts.size(); ++s) {
        const std::size_t m = p.counts[s];
        if (s + 1 < p.counts.size())
            total = p.length[qsizetype(start + m)];
        else
            total = p.length[qsizetype(start)] +
                    double(m) * (double(p.length[qsizetype(start + 1)]) - double(p.length[qsizetype(start)]));
        start += m;
    }
    return total;
}

struct SLineCase {
    const char* name;
    tyx::reduce::ERoiType type;
    std::vector<tyx::reduce::SRoiPoint> points;
};

const SLineCase kLines[] = {
    {"right", tyx::reduce::ROI_LINE, {{3, 4}, {20, 4}}},
    {"left", tyx::reduce::ROI_LINE, {{20, 4}, {3, 4}}},
    {"down", tyx::reduce::ROI_LINE, {{7, 2}, {7, 25}}},
    {"up", tyx::reduce::ROI_LINE, {{7, 25}, {7, 2}}},
    {"down right", tyx::reduce::ROI_LINE, {{2, 3}, {30, 20}}},
    {"up left", tyx::reduce::ROI_LINE, {{30, 20}, {2, 3}}},
    {"down left", tyx::reduce::ROI_LINE, {{33, 1}, {4, 28}}},
    {"up right", tyx::reduce::ROI_LINE, {{4, 28}, {33, 1}}},
    {"multi-line", tyx::reduce::ROI_MULTI_LINE, {{1, 1}, {20, 1}, {20, 25}, {5, 10}, {35, 12}}},
};

TEST(LineProfile, ValuesAreThePixelsAtTheLinesPoints) {
    std::vector<float> frame = Frame();
    for (const SLineCase& c : kLines) {
        const SProfile p = RunProfile(LineRoi(c.type, c.points), frame, false);
        ASSERT_EQ(p.values.size(), qsizetype(p.points.size())) << c.name;
        for (std::size_t i = 0; i < p.points.size(); ++i)
            EXPECT_EQ(p.values[qsizetype(i)], float(p.points[i].y * 100 + p.points[i].x)) << c.name;
        // A line starts at its first point.
        EXPECT_EQ(p.points[0].x, std::int32_t(c.points[0].x)) << c.name;
        EXPECT_EQ(p.points[0].y, std::int32_t(c.points[0].y)) << c.name;
    }
}

TEST(LineProfile, WithoutDistancesTheSamplesAreNumbered) {
    std::vector<float> frame = Frame();
    for (const SLineCase& c : kLines) {
        const SProfile p = RunProfile(LineRoi(c.type, c.points), frame, false);
        ASSERT_EQ(p.length.size(), p.values.size()) << c.name;
        for (qsizetype i = 0; i < p.length.size(); ++i)
            EXPECT_EQ(p.length[i], float(i + 1)) << c.name;
    }
}

TEST(LineProfile, DistancesAddUpToThePipelinesLengthInEveryDirection) {
    std::vector<float> frame = Frame();
    for (const SLineCase& c : kLines) {
        const tyx::reduce::SRoi roi = LineRoi(c.type, c.points);
        const SProfile p = RunProfile(roi, frame, true);
        ASSERT_EQ(p.length.size(), p.values.size()) << c.name;
        EXPECT_EQ(p.length[0], 0.0f) << c.name;
        for (qsizetype i = 1; i < p.length.size(); ++i)
            EXPECT_GT(p.length[i], p.length[i - 1]) << c.name;
        const double expected = PipelineLength(roi, frame);
        EXPECT_GT(expected, 0.0) << c.name;
        EXPECT_NEAR(ProfileLength(p), expected, expected * 1e-5) << c.name;
    }
}

TEST(LineProfile, StepsAreEqualWithinASegment) {
    // 18 samples of a horizontal line 18 pixels of 2 cm long: 36 cm in steps of 2 cm.
    std::vector<float> frame = Frame();
    const SProfile p = RunProfile(LineRoi(tyx::reduce::ROI_LINE, {{3, 4}, {20, 4}}), frame, true);
    ASSERT_EQ(p.length.size(), 18);
    for (qsizetype i = 0; i < p.length.size(); ++i)
        EXPECT_FLOAT_EQ(p.length[i], float(36.0 * double(i) / 18.0));
}

TEST(LineProfile, PointsOutsideTheFrameGiveZero) {
    std::vector<float> frame = Frame();
    const tyx::SPoint points[] = {
        {1, 1}, {-1, 2}, {3, -4}, {std::int32_t(kWidth), 0}, {0, std::int32_t(kHeight)}};
    const unsigned int counts[] = {5};
    QList<float> values, length;
    GetLineProfileData<float, float>(frame.data(), kWidth, kHeight, nullptr, 0, points, 5, counts, 1, values,
                                     length, false, 0.0, 0.0, 0.0);
    EXPECT_EQ(values, QList<float>({101.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST(LineProfile, RunsPastThePointsAreCut) {
    std::vector<float> frame = Frame();
    const tyx::SPoint points[] = {{1, 1}, {2, 1}, {3, 1}};
    const unsigned int counts[] = {2, 0, 5};
    QList<float> values, length;
    GetLineProfileData<float, float>(frame.data(), kWidth, kHeight, nullptr, 0, points, 3, counts, 3, values,
                                     length, true, kIhFov, kIvFov, kDistanceCm);
    EXPECT_EQ(values.size(), 3);
    EXPECT_EQ(length.size(), 3);
}

TEST(LineProfile, NoPointsKeepTheLengths) {
    std::vector<float> frame = Frame();
    QList<float> values = {1.0f}, length = {5.0f};
    GetLineProfileData<float, float>(frame.data(), kWidth, kHeight, nullptr, 0, nullptr, 0, nullptr, 0,
                                     values, length, false, 0.0, 0.0, 0.0);
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(length, QList<float>({5.0f}));
}

TEST(LineProfile, TypesWithoutAProfileLeaveTheLists) {
    std::vector<std::uint8_t> bytes(kWidth * kHeight * 8, 0);
    const tyx::SPoint points[] = {{1, 1}};
    const unsigned int counts[] = {1};
    for (tyx::EDataType type : {tyx::UInt64, tyx::RGB24, tyx::RGB48}) {
        QList<float> values = {3.0f}, length = {4.0f};
        GetLineProfileData<float>(tyx::STypedData(bytes.data(), type), kWidth, kHeight, nullptr, 0, points, 1,
                                  counts, 1, values, length, false, 0.0, 0.0, 0.0);
        EXPECT_EQ(values, QList<float>({3.0f})) << type;
        EXPECT_EQ(length, QList<float>({4.0f})) << type;
    }
}

TEST(LineProfile, OwnPixelsAreLookedUpByIndex) {
    const tyx::reduce::SRoi roi = LineRoi(tyx::reduce::ROI_LINE, {{2, 3}, {6, 3}});
    tyx::TArray<tyx::SPoint> points;
    tyx::TArray<unsigned int> counts;
    roi.GetLineProfilePoints(points, counts);
    ASSERT_EQ(points.size(), 5u);
    // Pixels (3, 3) and (5, 3) were converted, the first of two entries for (5, 3) counts.
    const float own[] = {-1.0f, 33.0f, 55.0f, 99.0f};
    const unsigned int indices[] = {0, 3 * kWidth + 3, 3 * kWidth + 5, 3 * kWidth + 5};
    QList<float> values, length;
    GetLineProfileData<float, float>(own, indices, 4, kWidth, kHeight, points.data(), 5, counts.data(), 1,
                                     values, length, false, 0.0, 0.0, 0.0);
    EXPECT_EQ(values, QList<float>({0.0f, 33.0f, 0.0f, 55.0f, 0.0f}));
    EXPECT_EQ(length, QList<float>({1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));

    // Without converted pixels every point is 0; without segments only the values are emptied.
    GetLineProfileData<float, float>(own, indices, 0, kWidth, kHeight, points.data(), 5, counts.data(), 1,
                                     values, length, false, 0.0, 0.0, 0.0);
    EXPECT_EQ(values, QList<float>({0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    length = {7.0f};
    GetLineProfileData<float, float>(own, indices, 4, kWidth, kHeight, points.data(), 5, counts.data(), 0,
                                     values, length, false, 0.0, 0.0, 0.0);
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(length, QList<float>({7.0f}));
}

} // namespace
