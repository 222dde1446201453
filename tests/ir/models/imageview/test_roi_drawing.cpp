// The drawing helpers the image view and the export overlay share: statistic texts and number
// formats as tables, the ellipse outline against Qt's own ellipse, and the label text alpha.
#include "tyxir/imageview/internal/RoiDrawing.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <limits>

namespace geo = tyx::ir::imageview;

namespace {

// Restores the default locale a case changed.
struct SLocaleScope {
    explicit SLocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    // The destructor puts back the C locale, not the one that was in force before, so scopes must
    // not be nested: the end of an inner one would leave the outer one's case running under C.
    ~SLocaleScope() { QLocale::setDefault(QLocale::c()); }
};

// The unit picks which of the three precisions applies: 2 and 3 use the first, 1 and 4 the second,
// 0 the third. Numbers outside the known units, such as 99 and -1, are shown like counts, without
// decimals. The value -1.005 gives "-1.00" because the nearest double lies slightly closer to zero
// than the written number.
TEST(RoiDrawing, FormatStatChoosesThePrecisionOfTheUnit) {
    SLocaleScope c(QLocale::c());
    struct SRow {
        int unit;
        double value;
        const char* text;
    };
    // Precisions: temperature 2, radiance 4, counts 0 (the view's defaults).
    const SRow rows[] = {
        {0, 1234.6, "1235"},     {1, 0.123456, "0.1235"}, {2, 23.456, "23.46"}, {3, 23.456, "23.46"},
        {4, 0.123456, "0.1235"}, {5, -1.005, "-1.00"},    {8, 7.5, "8"},        {11, 7.4, "7"},
        {12, 3.49, "3"},         {99, 2.4, "2"},          {-1, 1.0, "1"},
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.unit);
        // The unit is cast from a plain int so that the table can also hold numbers no enumerator
        // needs to have.
        EXPECT_EQ(geo::FormatStat(tyx::EUnit(r.unit), r.value, 2, 4, 0), QString::fromLatin1(r.text));
    }
}

// German swaps the roles of the signs: the comma marks the decimals and the dot groups thousands.
// A formatter that ignored the default locale would give "23.46" and "12345".
TEST(RoiDrawing, FormatStatFollowsTheDefaultLocale) {
    SLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(geo::FormatStat(tyx::EUnit(2), 23.456, 2, 4, 0), "23,46");
    EXPECT_EQ(geo::FormatStat(tyx::EUnit(0), 12345.0, 2, 4, 0), "12.345");
}

// The precision comes from a setting and can be far too large. A million decimals must come out as
// 17, not as a text of a million digits.
TEST(RoiDrawing, FormatStatHoldsHugePrecisions) {
    SLocaleScope c(QLocale::c());
    const QString text = geo::FormatStat(tyx::EUnit(2), 1.5, 1000000, 4, 0);
    EXPECT_EQ(text, QLocale::c().toString(1.5, 'f', 17));
}

// One set of statistics is run through the number of each text. The values are picked to show the
// rounding: 25.125 becomes 25.13, 9.96 becomes 10.0 and 6.75 becomes 6.8. Cursor and crosshair
// show the mean with the position of the minimum whatever non-zero statistic is asked for, while 0
// and the unknown 15 give an empty text.
TEST(RoiDrawing, StatisticTexts) {
    SLocaleScope c(QLocale::c());
    tyx::reduce::CStats st;
    st.mean = 21.234;
    st.sum = 100.5;
    st.stdDev = 0.5;
    st.minValue = 19.0;
    st.maxValue = 25.125;
    st.minPos = {3, 4};
    st.maxPos = {7, 8};
    st.numPixels = 42;
    st.area = 12.34;
    st.pixelArea = 0.26;
    st.length = 9.96;
    st.centerValue = 20.0;
    st.centerX = 5.5f;
    st.centerY = 6.75f;
    st.left = 1;
    st.top = 2;
    st.right = 10;
    st.bottom = 20;
    st.fovValid = true;
    struct SRow {
        std::uint32_t type, stat;
        bool fovValid;
        const char* text;
    };
    // Area, pixel area and length need a valid field of view and turn to N/A without one. A
    // rectangle has no length even when the field of view is valid.
    const SRow rows[] = {
        {geo::kRect, 0, true, ""},
        {geo::kRect, 1, true, "Mean: 21.23"},
        {geo::kRect, 2, true, "Min: 19.00 (3, 4)"},
        {geo::kRect, 3, true, "Max: 25.13 (7, 8)"},
        {geo::kRect, 4, true, "Sum: 100.50"},
        {geo::kRect, 5, true, "Std. Dev.: 0.50"},
        {geo::kRect, 6, true, "Num Pixels: 42"},
        {geo::kRect, 7, true, "Area: 12.3"},
        {geo::kRect, 7, false, "Area: N/A"},
        {geo::kRect, 8, true, "Pixel Area: 0.3"},
        {geo::kRect, 8, false, "Pixel Area: N/A"},
        {geo::kRect, 9, true, "Length: N/A"},
        {geo::kLine, 9, true, "Length: 10.0"},
        {geo::kMultiLine, 9, false, "Length: N/A"},
        {geo::kRect, 10, true, "Center: 20.00 (5.5, 6.8)"},
        {geo::kRect, 11, true, "Top Left: (1, 2)"},
        {geo::kRect, 12, true, "Top Right: (10, 2)"},
        {geo::kRect, 13, true, "Bottom Left: (1, 20)"},
        {geo::kRect, 14, true, "Bottom Right: (10, 20)"},
        {geo::kRect, 15, true, ""},
        {geo::kCursor, 7, true, "Value: 21.23 (3, 4)"},
        {geo::kCrosshair, 1, true, "Value: 21.23 (3, 4)"},
        {geo::kCursor, 0, true, ""},
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + "/" + std::to_string(r.stat));
        // Each row works on its own copy, so its fovValid does not carry over to the next. The
        // look holds just a pointer to the copy, which therefore has to live until the text is
        // built.
        tyx::reduce::CStats s = st;
        s.fovValid = r.fovValid;
        geo::SRoiLook look;
        look.type = r.type;
        look.onImageStat = r.stat;
        look.stats = &s;
        geo::SLabelOptions options; // unit 2 (a temperature) with precisions 2, 4, 0
        options.unit = tyx::EUnit(2);
        EXPECT_EQ(geo::StatisticText(look, options), QString::fromLatin1(r.text));
    }
}

// The alpha is 100 + 155 * opacity, cut to an integer and reduced to its low eight bits. Opacity
// 0.5 gives 177.5 and so 177; 2 gives 410 - 256 = 154; -1 gives -55, which wraps to 201. For 2^24
// the result is 100, which needs more than float arithmetic: at that size a float steps by 256 and
// would lose the 100.
TEST(RoiDrawing, LabelTextAlpha) {
    struct SRow {
        float opacity;
        int alpha;
    };
    // Past the range of int the low bits still come out, without undefined conversions.
    const SRow rows[] = {{0.5f, 177},  {1.0f, 255},
                         {2.0f, 154},  {0.0f, 100},
                         {-1.0f, 201}, {float(1 << 24), int((100 + 155LL * (1 << 24)) & 0xFF)},
                         {1e30f, -1},  {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.opacity);
        const int alpha = geo::LabelTextAlpha(r.opacity);
        // A negative entry means that no exact value is expected, just one within 0 to 255.
        if (r.alpha < 0) {
            EXPECT_GE(alpha, 0);
            EXPECT_LE(alpha, 255);
        } else {
            EXPECT_EQ(alpha, r.alpha);
        }
    }
}

// Pixels of a filled path, row by row: the first and last covered column of each row.
std::vector<std::pair<int, int>> RowSpans(const QPainterPath& path, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read. Antialiasing is off by default, so a pixel is either covered or
        // untouched.
        QPainter painter(&image);
        painter.fillPath(path, Qt::black);
    }
    // A first column of -1 marks a row without a covered pixel; callers test for it before
    // comparing columns.
    std::vector<std::pair<int, int>> spans(size_t(size.height()), {-1, -1});
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) {
                if (spans[size_t(y)].first < 0)
                    spans[size_t(y)].first = x;
                // Overwritten at each covered pixel, so the last one of the row remains. Gaps
                // inside a row do not show in the result.
                spans[size_t(y)].second = x;
            }
    return spans;
}

TEST(RoiDrawing, EllipseCoversTheSamePixelsAsQtsEllipse) {
    const QRectF boxes[] = {{10, 10, 100, 60}, {5.5, 20.25, 31, 97}, {0, 0, 3, 3}, {40, 2, 1, 50}};
    for (const QRectF& box : boxes) {
        SCOPED_TRACE(QString("%1 %2 %3 %4")
                         .arg(box.x())
                         .arg(box.y())
                         .arg(box.width())
                         .arg(box.height())
                         .toStdString());
        QPainterPath ours;
        // The corners go round the box in order, so that neighbours in the list are joined by a
        // side.
        ASSERT_TRUE(
            geo::CalcEllipsePath({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()}, ours));
        QPainterPath qts;
        qts.addEllipse(box);
        // Large enough for the lowest and the rightmost box, which end at 117.25 and 110; a
        // clipped outline would hide differences.
        const QSize size(160, 140);
        const auto a = RowSpans(ours, size);
        const auto b = RowSpans(qts, size);
        for (size_t y = 0; y < a.size(); ++y) {
            SCOPED_TRACE(y);
            // Both outlines must cover the same rows; within a row each end may be off by one
            // column, as the two curves need not be built from the same points.
            EXPECT_EQ(a[y].first < 0, b[y].first < 0);
            if (a[y].first >= 0 && b[y].first >= 0) {
                EXPECT_LE(std::abs(a[y].first - b[y].first), 1);
                EXPECT_LE(std::abs(a[y].second - b[y].second), 1);
            }
        }
    }
}

TEST(RoiDrawing, EllipseOfAZeroSideIsRefused) {
    struct SRow {
        QList<QPointF> corners;
        bool ok;
    };
    // The last row has sides (4, 3) and (-3, 4), both of length 5 and at right angles, so a box
    // need not be parallel to the axes.
    const SRow rows[] = {
        {{{0, 0}, {0, 0}, {0, 5}, {0, 5}}, false}, // side 0-1 of length 0
        {{{0, 0}, {5, 0}, {5, 0}, {0, 0}}, false}, // side 1-2 of length 0
        {{{0, 0}, {5, 0}, {5, 5}}, false},         // fewer than four corners
        {{}, false},
        {{{0, 0}, {5, 0}, {5, 5}, {0, 5}}, true},
        {{{0, 0}, {4, 3}, {1, 7}, {-3, 4}}, true}, // a turned box
    };
    for (const SRow& r : rows) {
        // A fresh path for each row, so that its emptiness shows what this call did: a refusal
        // must leave nothing in it.
        QPainterPath path;
        EXPECT_EQ(geo::CalcEllipsePath(r.corners, path), r.ok);
        EXPECT_EQ(path.isEmpty(), !r.ok);
    }
}

} // namespace

// The application is built first and takes Qt's own arguments out of argv, so GoogleTest sees the
// rest. It stays alive until the last case has run.
int main(int argc, char** argv) {
    // Painting text and paths needs a GUI application; offscreen serves.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
