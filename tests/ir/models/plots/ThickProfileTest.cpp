// The thick-profile kernel's rules that random frames rarely meet: the statistics of one known
// column, NaN samples, statistics above 4, the conversions of large integers, the sample types
// without a profile, stale own-pixel indices and the distances of the samples.
#include "tyxir/plots/ThickProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

struct SColumnCase {
    EThickProfileStat stat;
    float expected;
};

TEST(ThickProfile, StatisticsOfOneColumn) {
    // One column of 1, 2, 3, 4 beside a column the mask leaves out; the stride is above the width
    // and the bytes past the width are set, which must not count.
    std::vector<int> frame = {1, 100, 2, 100, 3, 100, 4, 100};
    const std::uint8_t mask[] = {1, 0, 7, 9, 1, 0, 7, 9, 1, 0, 7, 9, 1, 0, 7};
    const SColumnCase cases[] = {
        {eThickProfileMin, 1.0f},
        {eThickProfileMax, 4.0f},
        {eThickProfileMean, 2.5f},
        {eThickProfileSum, 10.0f},
        {eThickProfileStdDev, float(std::sqrt(5.0 / 3.0))},
    };
    for (const SColumnCase& c : cases) {
        QList<float> values = {9.0f, 9.0f, 9.0f}, length = {9.0f};
        GetThickProfileData<int, float>(frame.data(), 2, 4, mask, 4, values, length, eThickProfileHorizontal,
                                        c.stat);
        ASSERT_EQ(values.size(), 1) << c.stat;
        EXPECT_EQ(values[0], c.expected) << c.stat;
        EXPECT_EQ(length, QList<float>({1.0f})) << c.stat;
    }
}

TEST(ThickProfile, EmptyColumnsLeaveNoGapInTheNumbers) {
    // Columns 1, 2 and 4 of a 6 x 2 frame; vertical profiles of the same mask number the rows.
    std::vector<unsigned short> frame = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15};
    const std::uint8_t mask[] = {0, 1, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    QList<float> values, length;
    GetThickProfileData<unsigned short, float>(frame.data(), 6, 2, mask, 6, values, length,
                                               eThickProfileHorizontal, eThickProfileSum);
    EXPECT_EQ(values, QList<float>({12.0f, 2.0f, 18.0f}));
    EXPECT_EQ(length, QList<float>({1.0f, 2.0f, 3.0f}));
    GetThickProfileData<unsigned short, float>(frame.data(), 6, 2, mask, 6, values, length,
                                               EThickProfileType(2), eThickProfileSum);
    EXPECT_EQ(values, QList<float>({7.0f, 25.0f}));
    EXPECT_EQ(length, QList<float>({1.0f, 2.0f}));
}

TEST(ThickProfile, NanRules) {
    // Column 0 starts with NaN, column 1 meets it later; both are 3 pixels high.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> frame = {nan, 3.0f, 1.0f, nan, 2.0f, 1.0f};
    struct SCase {
        EThickProfileStat stat;
        bool firstNan;
        bool secondNan;
        float second;
    } cases[] = {
        {eThickProfileMin, true, false, 1.0f},   {eThickProfileMax, true, false, 3.0f},
        {eThickProfileMean, true, true, 0.0f},   {eThickProfileSum, true, true, 0.0f},
        {eThickProfileStdDev, true, true, 0.0f},
    };
    for (const SCase& c : cases) {
        QList<float> values, length;
        GetThickProfileData<float, float>(frame.data(), 2, 3, nullptr, 0, values, length,
                                          eThickProfileHorizontal, c.stat);
        ASSERT_EQ(values.size(), 2) << c.stat;
        EXPECT_EQ(std::isnan(values[0]), c.firstNan) << c.stat;
        EXPECT_EQ(std::isnan(values[1]), c.secondNan) << c.stat;
        if (!c.secondNan) {
            EXPECT_EQ(values[1], c.second) << c.stat;
        }
    }
}

TEST(ThickProfile, OnePixelHasNoStandardDeviationAndEqualSamplesHaveZero) {
    std::vector<short> frame = {5, 7, 5, 7};
    const std::uint8_t mask[] = {1, 1, 1, 0};
    QList<float> values, length;
    GetThickProfileData<short, float>(frame.data(), 2, 2, mask, 2, values, length, eThickProfileHorizontal,
                                      eThickProfileStdDev);
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_TRUE(std::isnan(values[1]));
}

TEST(ThickProfile, StatisticAboveFourEmptiesTheFrameProfileAndLeavesTheOwnPixelProfile) {
    std::vector<unsigned char> frame = {1, 2, 3, 4};
    QList<float> values = {1.0f, 2.0f}, length = {1.0f, 2.0f};
    GetThickProfileData<unsigned char, float>(frame.data(), 2, 2, nullptr, 0, values, length,
                                              eThickProfileHorizontal, EThickProfileStat(5));
    EXPECT_TRUE(values.isEmpty());
    EXPECT_TRUE(length.isEmpty());

    const float own[] = {1.0f, 2.0f};
    const unsigned int indices[] = {0, 3};
    values = {7.0f};
    length = {8.0f};
    GetThickProfileData<float, float>(own, indices, 2, 2, 2, values, length, eThickProfileHorizontal,
                                      EThickProfileStat(5));
    EXPECT_EQ(values, QList<float>({7.0f}));
    EXPECT_EQ(length, QList<float>({8.0f}));
}

TEST(ThickProfile, LargeIntegersConvertByValue) {
    std::vector<unsigned int> unsignedFrame = {4000000000u};
    QList<float> values, length;
    GetThickProfileData<float>(tyx::STypedData(unsignedFrame.data(), tyx::UInt32), 1, 1, nullptr, 0, values,
                               length, eThickProfileHorizontal, eThickProfileSum);
    EXPECT_EQ(values, QList<float>({4.0e9f}));

    // 2^53 + 1 becomes 2^53 as a double, so the column sums to 0, not to 1.
    std::vector<long long> signedFrame = {(1LL << 53) + 1, -(1LL << 53)};
    GetThickProfileData<float>(tyx::STypedData(signedFrame.data(), tyx::Int64), 1, 2, nullptr, 0, values,
                               length, eThickProfileHorizontal, eThickProfileSum);
    EXPECT_EQ(values, QList<float>({0.0f}));
    GetThickProfileData<float>(tyx::STypedData(signedFrame.data(), tyx::Int64), 1, 2, nullptr, 0, values,
                               length, eThickProfileHorizontal, eThickProfileMax);
    EXPECT_EQ(values, QList<float>({9007199254740992.0f}));
}

TEST(ThickProfile, TypesWithoutAProfileLeaveTheLists) {
    std::vector<std::uint8_t> bytes(64, 1);
    for (tyx::EDataType type : {tyx::UInt64, tyx::RGB24, tyx::RGB48, tyx::DataTypeError}) {
        QList<float> values = {3.0f}, length = {4.0f};
        GetThickProfileData<float>(tyx::STypedData(bytes.data(), type), 2, 2, nullptr, 0, values, length,
                                   eThickProfileHorizontal, eThickProfileMean);
        EXPECT_EQ(values, QList<float>({3.0f})) << type;
        EXPECT_EQ(length, QList<float>({4.0f})) << type;
    }
}

TEST(ThickProfile, EmptyFramesAndMasksGiveEmptyLists) {
    std::vector<int> frame = {1, 2, 3, 4};
    const std::uint8_t none[] = {0, 0, 0, 0};
    struct SCase {
        std::uint32_t width, height;
        const std::uint8_t* mask;
    } cases[] = {{0, 2, nullptr}, {2, 0, nullptr}, {2, 2, none}};
    for (const SCase& c : cases) {
        QList<float> values = {1.0f}, length = {1.0f};
        GetThickProfileData<int, float>(frame.data(), c.width, c.height, c.mask, 2, values, length,
                                        eThickProfileVertical, eThickProfileMin);
        EXPECT_TRUE(values.isEmpty());
        EXPECT_TRUE(length.isEmpty());
    }
}

TEST(ThickProfile, OwnPixelsBinByTheirIndex) {
    // Pixels (0, 0), (2, 0), (2, 1) of a 3 x 2 frame.
    const float own[] = {1.0f, 4.0f, 6.0f};
    const unsigned int indices[] = {0, 2, 5};
    QList<float> values, length;
    GetThickProfileData<float, float>(own, indices, 3, 3, 2, values, length, eThickProfileHorizontal,
                                      eThickProfileMean);
    EXPECT_EQ(values, QList<float>({1.0f, 5.0f}));
    GetThickProfileData<float, float>(own, indices, 3, 3, 2, values, length, eThickProfileVertical,
                                      eThickProfileSum);
    EXPECT_EQ(values, QList<float>({5.0f, 6.0f}));
    EXPECT_EQ(length, QList<float>({1.0f, 2.0f}));
}

TEST(ThickProfile, OwnPixelsOfAnotherFrameSizeGiveEmptyLists) {
    const float own[] = {1.0f, 2.0f};
    const unsigned int indices[] = {0, 6};
    QList<float> values = {1.0f}, length = {1.0f};
    GetThickProfileData<float, float>(own, indices, 2, 3, 2, values, length, eThickProfileVertical,
                                      eThickProfileSum);
    EXPECT_TRUE(values.isEmpty());
    EXPECT_TRUE(length.isEmpty());
}

TEST(ThickProfile, DistancesSpreadTheSamplesOverTheirPixels) {
    QList<float> length = {1.0f, 2.0f, 3.0f, 4.0f};
    ThickProfileDistances(length, 1.5);
    EXPECT_EQ(length, QList<float>({0.0f, float(1.0 * 1.5 * 4.0 / 3.0), float(2.0 * 1.5 * 4.0 / 3.0), 6.0f}));
    QList<float> one = {1.0f};
    ThickProfileDistances(one, 1.5);
    EXPECT_EQ(one, QList<float>({0.0f}));
}

} // namespace
