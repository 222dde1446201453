// The painter-free rules of a rendered export picture: its size, the number texts of scale values,
// the tick labels of an appended colour bar and the rows of the colour strip.
#include "tyxir/export/ExportPicture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

using M = ExportEnums;
using ep = ExportPicture;

TEST(ExportPicture, OutputSizeFollowsTheParts) {
    struct Case {
        bool originalSize;
        bool colorBar;
        M::ECOLORBAR_LOCATION bar;
        bool classification;
        bool timestamp;
        M::ETIMESTAMP_LOCATION stamp;
        int width, height;
    };
    // The view's rectangle is 300.9 x 200.6, the rendered frame 64 x 48.
    const Case cases[] = {
        {true, false, M::COLORBAR_APPEND, false, false, M::TIMESTAMP_APPEND, 64, 48},
        {false, false, M::COLORBAR_APPEND, false, false, M::TIMESTAMP_APPEND, 300, 200},
        {true, true, M::COLORBAR_APPEND, false, false, M::TIMESTAMP_APPEND, 152, 48},
        {true, true, M::COLORBAR_OVERLAY, false, false, M::TIMESTAMP_APPEND, 64, 48},
        {true, false, M::COLORBAR_APPEND, true, false, M::TIMESTAMP_APPEND, 64, 88},
        {true, false, M::COLORBAR_APPEND, false, true, M::TIMESTAMP_APPEND, 64, 68},
        {true, false, M::COLORBAR_APPEND, true, true, M::TIMESTAMP_APPEND, 64, 108},
        {true, false, M::COLORBAR_APPEND, false, true, M::TIMESTAMP_OVERLAY, 64, 48},
        {true, false, M::COLORBAR_APPEND, true, true, M::TIMESTAMP_OVERLAY, 64, 88},
        // A merged stamp needs no rows of its own beside the band, 20 without it.
        {true, false, M::COLORBAR_APPEND, true, true, M::TIMESTAMP_MERGE_WITH_CLASSIFICATION, 64, 88},
        {true, false, M::COLORBAR_APPEND, false, true, M::TIMESTAMP_MERGE_WITH_CLASSIFICATION, 64, 68},
        // The location alone adds nothing while the stamp is off.
        {true, false, M::COLORBAR_APPEND, false, false, M::TIMESTAMP_MERGE_WITH_CLASSIFICATION, 64, 48},
        {false, true, M::COLORBAR_APPEND, true, true, M::TIMESTAMP_APPEND, 388, 260},
    };
    for (const Case& c : cases) {
        ExportSettings s;
        s.originalSize = c.originalSize;
        s.includeColorBar = c.colorBar;
        s.colorBarLocation = c.bar;
        s.includeClassification = c.classification;
        s.includeTimestamp = c.timestamp;
        s.timestampLocation = c.stamp;
        s.drawRoiSettings.rect = QRectF(5.5, 7.25, 300.9, 200.6);
        const QSize size = ep::OutputSize(s, QSize(64, 48));
        EXPECT_EQ(size, QSize(c.width, c.height))
            << c.originalSize << c.colorBar << c.bar << c.classification << c.timestamp << c.stamp;
    }
}

TEST(ExportPicture, ScaleValuesReadByUnit) {
    struct Case {
        tyx::EUnit unit;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {tyx::unitCounts, 12.6, "13"},
        {tyx::unitCounts, 12.4, "12"},
        {tyx::unitRedChannel, 200.5, "201"},
        {tyx::unitGreenChannel, 7.0, "7"},
        {tyx::unitBlueChannel, 0.2, "0"},
        {tyx::unitRadianceFactory, 0.000123, "1.230e-04"},
        {tyx::unitRadianceUser, 0.0123456, "1.235e-02"},
        {tyx::unitTemperatureFactory, 21.456, "21.46"},
        {tyx::unitTemperatureUser, -3.004, "-3.00"},
        {tyx::unitObjectSignal, 1234.5, "1234.50"},
        {tyx::unitRGBAverage, 1.0, "1.00"},
    };
    // The user's locale does not reach the texts.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    for (const Case& c : cases)
        EXPECT_EQ(ep::FormatScaleValue(c.unit, c.value).toStdString(), c.text) << c.unit << " " << c.value;
    std::setlocale(LC_ALL, "C");
}

TEST(ExportPicture, TickLabelsDivideTheBar) {
    // Lower than one label: none.
    EXPECT_TRUE(ep::TickLabels(59, 87).empty());                    // 29 rows
    const std::vector<ep::STickLabel> one = ep::TickLabels(59, 88); // 30 rows
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].top, 59);
    EXPECT_EQ(one[0].bottom, 88);
    // middle 73, (73 - 59) / 30 * 256 = 119.47 -> 119, index 256 - 119.
    EXPECT_EQ(one[0].valueIndex, 137);

    // 300 rows: ten labels of 30 rows, the top one showing the highest value.
    const std::vector<ep::STickLabel> labels = ep::TickLabels(39, 338);
    ASSERT_EQ(labels.size(), 10u);
    for (std::size_t k = 0; k < labels.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(labels[k].top, 39 + int(k) * 30);
        EXPECT_EQ(labels[k].bottom, labels[k].top + 29);
        const int middle = (labels[k].top + labels[k].bottom) / 2;
        const long i = std::lround((middle - 39) / 300.0 * 256.0);
        EXPECT_EQ(labels[k].valueIndex, 256 - int(i));
    }
    EXPECT_EQ(labels.front().valueIndex, 244); // middle 53: 11.95 -> 12
    EXPECT_EQ(labels.back().valueIndex, 14);   // middle 323: 242.35 -> 242

    // 45 rows: one label over the rounded-down step, rows 10 to 54.
    const std::vector<ep::STickLabel> wide = ep::TickLabels(10, 54);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].bottom, 54);
}

TEST(ExportPicture, ColourStripRunsFromTheTopColourDown) {
    std::vector<tyx::SRGB> palette(258);
    for (int i = 0; i < 256; ++i)
        palette[i] = tyx::SRGB(std::uint8_t(i), std::uint8_t(255 - i), 7);
    palette[256] = tyx::SRGB(0, 0, 255);   // below the segmentation
    palette[257] = tyx::SRGB(255, 255, 0); // above it
    double scale[257];
    for (int i = 0; i <= 256; ++i)
        scale[i] = 10.0 * i; // step i covers 10 i to 10 (i + 1)

    const std::vector<unsigned char> plain = ep::ColorStripRows(palette.data(), scale, false, 0, 0);
    ASSERT_EQ(plain.size(), 256u * 3);
    for (int r : {0, 1, 128, 255}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(plain[r * 3], 255 - r);
        EXPECT_EQ(plain[r * 3 + 1], r);
        EXPECT_EQ(plain[r * 3 + 2], 7);
    }

    // Segmentation from 1000 to 2000: steps wholly below (upper edge < 1000: steps 0 to 98) mix
    // with blue, steps wholly above (lower edge > 2000: steps 201 on) with yellow, (a + b) >> 1.
    const std::vector<unsigned char> seg = ep::ColorStripRows(palette.data(), scale, true, 1000.0, 2000.0);
    struct Probe {
        int step;
        int red, green, blue;
    };
    const Probe probes[] = {
        {0, (0 + 0) >> 1, (255 + 0) >> 1, (7 + 255) >> 1},
        {98, (98 + 0) >> 1, (157 + 0) >> 1, (7 + 255) >> 1},
        {99, 99, 156, 7},   // upper edge 1000 is not below
        {150, 150, 105, 7}, // inside
        {200, 200, 55, 7},  // lower edge 2000 is not above
        {201, (201 + 255) >> 1, (54 + 255) >> 1, (7 + 0) >> 1},
        {255, (255 + 255) >> 1, (0 + 255) >> 1, (7 + 0) >> 1},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.step);
        const int row = 255 - p.step;
        EXPECT_EQ(seg[row * 3], p.red);
        EXPECT_EQ(seg[row * 3 + 1], p.green);
        EXPECT_EQ(seg[row * 3 + 2], p.blue);
    }
}

} // namespace
