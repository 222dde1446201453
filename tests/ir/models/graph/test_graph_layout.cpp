// The plot's geometry as tables: ranges from series summaries, the layout record (plot area,
// steps, first ticks, counts, label texts, grid positions) and the reduction of dense series to
// pixel columns. Text sizes come from a fixed measure, so no font is involved.
#include "tyxir/graph/internal/GraphColumns.h"
#include "tyxir/graph/internal/GraphLayout.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <set>

using namespace tyx::ir::graph;

namespace {

constexpr double kCharWidth = 8;
constexpr double kTickHeight = 16;

QSizeF measure(ETextRole role, const QString& text) {
    const double height = role == ETextRole::tick ? kTickHeight : role == ETextRole::axisTitle ? 18 : 20;
    return QSizeF(kCharWidth * text.size(), height);
}

SSeriesSpan span(double xMin, double xMax, double yMin, double yMax, bool right = false, quint64 count = 100,
                 quint64 baseTime = 0) {
    SSeriesSpan s;
    s.drawn = true;
    s.rightAxis = right;
    s.xMin = xMin;
    s.xMax = xMax;
    s.yMin = yMin;
    s.yMax = yMax;
    s.count = count;
    s.baseTime = baseTime;
    return s;
}

SLayoutInput input(const QList<SSeriesSpan>& series, QSizeF size = QSizeF(400, 300), int xMode = xNormal,
                   const SViewBounds& view = SViewBounds()) {
    SLayoutInput in;
    in.bounds = QRectF(QPointF(0, 0), size);
    in.xMode = xMode;
    in.ranges = ComputeRanges(series, xMode, view);
    return in;
}

QList<double> positions(const QList<SLabel>& labels) {
    QList<double> list;
    for (const SLabel& label : labels)
        list.append(label.pos);
    return list;
}

TEST(GraphRanges, Table) {
    const double big = std::numeric_limits<double>::max();
    SSeriesSpan hidden = span(-1000, 1000, -1000, 1000);
    hidden.drawn = false;
    struct SCase {
        const char* name;
        QList<SSeriesSpan> series;
        int xMode;
        SViewBounds view;
        bool drawable;
        double xLo, xHi, leftLo, leftHi, rightLo, rightHi;
    };
    SViewBounds manualX;
    manualX.xAuto = false;
    manualX.xMin = 10;
    manualX.xMax = 20;
    SViewBounds manualFlatLeft;
    manualFlatLeft.leftAuto = false;
    manualFlatLeft.leftMin = manualFlatLeft.leftMax = 3;
    const SCase cases[] = {
        {"nothing drawn", {hidden}, xNormal, {}, false, 0, 0, 0, 0, 0, 0},
        {"one left axis", {span(0, 100, 0, 10), hidden}, xNormal, {}, true, 0, 100, 0, 10, 0, 10},
        {"right only", {span(0, 1, 2, 3, true)}, xNormal, {}, true, 0, 1, 2, 3, 2, 3},
        {"two axes", {span(0, 1, 2, 3), span(-1, 0.5, 10, 20, true)}, xNormal, {}, true, -1, 1, 2, 3, 10, 20},
        {"flat Y", {span(0, 1, 5, 5)}, xNormal, {}, true, 0, 1, 4.5, 5.5, 4.5, 5.5},
        {"flat X kept", {span(7, 7, 0, 1, false, 1)}, xNormal, {}, true, 7, 7, 0, 1, 0, 1},
        {"manual X", {span(0, 100, 0, 1)}, xNormal, manualX, true, 10, 20, 0, 1, 0, 1},
        {"manual flat left", {span(0, 1, 0, 1)}, xNormal, manualFlatLeft, true, 0, 1, 2.5, 3.5, 0, 1},
        {"relative time",
         {span(0, 10, 0, 1, false, 10, 500), span(0, 10, 0, 1, false, 10, 200)},
         xRelTime,
         {},
         true,
         0,
         310,
         0,
         1,
         0,
         1},
    };
    for (const SCase& c : cases) {
        const SRanges r = ComputeRanges(c.series, c.xMode, c.view);
        EXPECT_EQ(r.drawable(), c.drawable) << c.name;
        if (!c.drawable)
            continue;
        EXPECT_EQ(r.xLo, c.xLo) << c.name;
        EXPECT_EQ(r.xHi, c.xHi) << c.name;
        EXPECT_EQ(r.left.lo, c.leftLo) << c.name;
        EXPECT_EQ(r.left.hi, c.leftHi) << c.name;
        EXPECT_EQ(r.right.lo, c.rightLo) << c.name;
        EXPECT_EQ(r.right.hi, c.rightHi) << c.name;
        EXPECT_LT(r.spacing, big) << c.name;
    }
    const SRanges times = ComputeRanges(cases[8].series, xRelTime, {});
    EXPECT_EQ(times.baseMin, 200u);
    EXPECT_EQ(times.timeOffsets, (QList<quint64>{300, 0}));
    EXPECT_EQ(ComputeRanges(cases[8].series, xNormal, {}).timeOffsets, (QList<quint64>{0, 0}));
}

TEST(GraphLayout, OneLeftAxis) {
    const SLayout l = ComputeLayout(input({span(0, 100, 0, 10)}), measure);
    // The left labels' example is "-99" (the widest of 0 .. -10 with its digits replaced).
    EXPECT_EQ(l.wl, 3 * kCharWidth);
    EXPECT_EQ(l.area.x(), 4 + l.wl + 8);
    // No right labels: the area ends half an X label height inside the 4-pixel inset.
    EXPECT_EQ(l.half, 8);
    EXPECT_EQ(l.area.right(), 400 - 4 - l.half);
    EXPECT_EQ(l.area.bottom(), 300 - 4 - (l.wx + 8));
    EXPECT_TRUE(l.rightLabels.isEmpty());
    EXPECT_TRUE(l.rightTitleRect.isEmpty());
    EXPECT_FALSE(l.leftLabels.isEmpty());
    EXPECT_EQ(l.gridY, positions(l.leftLabels));
    EXPECT_EQ(l.gridX, positions(l.xLabels));
    EXPECT_EQ(l.xLabels.first().text, "0");
    EXPECT_EQ(l.xLabels.first().pos, l.area.x() + 1);
}

TEST(GraphLayout, TitlesTakeTheirRoom) {
    SLayoutInput in = input({span(0, 100, 0, 10), span(0, 100, 0, 10, true)});
    in.plotTitle = "Plot";
    in.xTitle = "X";
    in.leftTitle = "Left";
    in.rightTitle = "Right";
    const SLayout l = ComputeLayout(in, measure);
    EXPECT_EQ(l.area.y(), 4 + 20 + 8);
    EXPECT_EQ(l.area.x(), 4 + 18 + 8 + l.wl + 8);
    EXPECT_EQ(l.area.right(), 400 - 4 - (18 + 8) - (l.wr + 8));
    EXPECT_EQ(l.area.bottom(), 300 - 4 - (18 + 8) - (l.wx + 8));
    EXPECT_EQ(l.plotTitleRect, QRectF(l.area.x() + 1, l.area.y() + 1 - 28, l.area.width() - 2, 28));
    EXPECT_EQ(l.leftTitleRect.width(), 26);
    EXPECT_EQ(l.rightTitleRect.x(), l.area.right() + 8 + l.wr);
}

TEST(GraphLayout, FlatYRangeIsCentred) {
    const SLayoutInput in = input({span(0, 10, 5, 5)});
    const SLayout l = ComputeLayout(in, measure);
    SSampleMap map;
    map.x = l.area.x();
    map.y = l.area.y();
    map.w = l.area.width();
    map.h = l.area.height();
    map.yLo = in.ranges.left.lo;
    map.sy = (map.h - 2) / (in.ranges.left.hi - in.ranges.left.lo);
    EXPECT_EQ(in.ranges.left.lo, 4.5);
    EXPECT_EQ(in.ranges.left.hi, 5.5);
    EXPECT_DOUBLE_EQ(map.py(5), l.area.y() + l.area.height() / 2);
}

TEST(GraphLayout, FixedPointStepsInHundredths) {
    SLayoutInput in = input({span(0, 10, 0, 1)}, QSizeF(400, 360));
    in.leftFormat = {1, 2};
    const SLayout l = ComputeLayout(in, measure);
    ASSERT_GT(l.area.height(), 280);
    ASSERT_GE(l.left.count, 2);
    const double hundredths = l.left.step / 0.01;
    EXPECT_NEAR(hundredths, std::round(hundredths), 1e-9);
    const QRegularExpression twoDecimals("^-?\\d+\\.\\d\\d$");
    for (const SLabel& label : l.leftLabels)
        EXPECT_TRUE(twoDecimals.match(label.text).hasMatch()) << label.text.toStdString();
}

TEST(GraphLayout, DualAxisGridLinesCoincide) {
    const SLayout l = ComputeLayout(input({span(0, 10, 0, 7), span(0, 10, 0, 1000, true)}), measure);
    ASSERT_GE(l.left.count, 1);
    EXPECT_EQ(l.left.count, l.right.count);
    ASSERT_EQ(l.leftLabels.size(), l.rightLabels.size());
    for (qsizetype i = 0; i < l.leftLabels.size(); ++i)
        EXPECT_NEAR(l.leftLabels[i].pos, l.rightLabels[i].pos, 1e-9);
    EXPECT_EQ(l.gridY, positions(l.leftLabels));
    // The right axis adopted the left's positions: its labels are not round hundreds.
    bool notRound = false;
    for (const SLabel& label : l.rightLabels)
        notRound |= label.text.toDouble() != 0 && std::fmod(label.text.toDouble(), 100) != 0;
    EXPECT_TRUE(notRound);
}

TEST(GraphLayout, TimeLabels) {
    SLayoutInput abs = input({span(0, 1e8, 0, 1, false, 100, 360000000000ULL)}, QSizeF(400, 300), xAbsTime);
    abs.xFormat = {1, 3};
    const SLayout l = ComputeLayout(abs, measure);
    ASSERT_FALSE(l.xLabels.isEmpty());
    EXPECT_EQ(l.xLabels.first().text, "10:00:00.000");
    EXPECT_EQ(l.xLabels.first().pos, l.area.x() + 1);
    EXPECT_EQ(FormatXLabel(15000000, xRelTime, {0, 1}, 0, 0), "1.5");
    EXPECT_EQ(FormatXLabel(12345, xAbsTime, {0, 4}, 0, 360000000000ULL), "10:00:00.001234");
    EXPECT_EQ(FormatXLabel(2, xNormal, {0, 4}, 40, 0), "42");
    SLayoutInput rel = input({span(0, 3e7, 0, 1)}, QSizeF(400, 300), xRelTime);
    rel.xFormat = {1, 1};
    bool found = false;
    for (const SLabel& label : ComputeLayout(rel, measure).xLabels)
        found |= label.text == "1.5";
    EXPECT_TRUE(found);
}

// Ticks that cannot be placed are left out, never divided by zero or counted without end.
TEST(GraphLayout, MendedCases) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SViewBounds nanView;
    nanView.xAuto = nanView.leftAuto = false;
    nanView.xMin = nan;
    nanView.xMax = 1;
    nanView.leftMin = 0;
    nanView.leftMax = nan;
    SViewBounds reversed;
    reversed.xAuto = false;
    reversed.xMin = 10;
    reversed.xMax = 0;
    struct SCase {
        const char* name;
        SLayoutInput in;
        bool xTicks, yTicks;
    };
    // The left labels are 107 characters wide: the item is wide enough for them.
    SLayoutInput underflow = input({span(0, 1, 1e-300, 2e-300)}, QSizeF(2000, 300));
    underflow.leftFormat = {2, 100};
    const SCase cases[] = {
        // Usable heights and widths just below two and a half label heights (40 pixels).
        {"low area", input({span(0, 10, 0, 1)}, QSizeF(400, 8 + (24 + 8) + 2 + 39)), true, false},
        {"narrow area", input({span(0, 10, 0, 1)}, QSizeF(8 + 8 + (16 + 8) + 2 + 39, 300)), false, true},
        {"flat X", input({span(3, 3, 0, 1, false, 1)}), false, true},
        {"infinite X", input({span(0, inf, 0, 1)}), false, true},
        {"NaN view", input({span(0, 1, 0, 1)}, QSizeF(400, 300), xNormal, nanView), false, false},
        {"reversed view", input({span(0, 1, 0, 1)}, QSizeF(400, 300), xNormal, reversed), false, true},
        {"step underflows to 0", underflow, true, false},
        {"empty item", input({span(0, 1, 0, 1)}, QSizeF(0, 0)), false, false},
    };
    for (const SCase& c : cases) {
        const SLayout l = ComputeLayout(c.in, measure);
        EXPECT_EQ(l.x.count >= 0, c.xTicks) << c.name;
        EXPECT_EQ(!l.xLabels.isEmpty(), c.xTicks) << c.name;
        EXPECT_EQ(!l.gridX.isEmpty(), c.xTicks) << c.name;
        EXPECT_EQ(l.left.count >= 0, c.yTicks) << c.name;
        EXPECT_EQ(!l.gridY.isEmpty(), c.yTicks) << c.name;
        EXPECT_LE(l.xLabels.size(), std::max(0.0, l.area.width()) + 1) << c.name;
        EXPECT_LE(l.leftLabels.size(), std::max(0.0, l.area.height()) + 1) << c.name;
    }
}

TEST(GraphLayout, RoundStepTable) {
    struct SCase {
        double raw, unit, step;
    };
    // Up to a tenth above a round step still takes it.
    const SCase cases[] = {
        {0.9, 1, 1},
        {1, 1, 1},
        {1.1, 1, 1},
        {1.12, 1, 2},
        {2.5, 1, 5},
        {7, 1, 10},
        {730, 1, 1000},
        {1008, 1, 1000},
        {1200, 1, 2000},
        {0.3, 1, 1},
        {0.0012, 1e-4, 0.002},
        {0.0003, 1e-3, 0.001},
        {0, 1, 0},
        {-1, 1, 0},
        {1, 0, 0},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(RoundStep(c.raw, c.unit), c.step, c.step * 1e-12) << c.raw << " in units of " << c.unit;
}

bool isRoundStep(double step) {
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = step / power;
    return std::fabs(m - 1) < 1e-9 || std::fabs(m - 2) < 1e-9 || std::fabs(m - 5) < 1e-9;
}

// Axes laid out for reading: round steps, at most ten of them, level X labels that do not touch
// where the plot is wide enough, curves clear of the frame, and titles never cut by a short plot.
TEST(GraphLayout, RoundTicksReadAsAUserExpects) {
    const QString radiance = QString::fromUtf8("Radiance (W/(sr·cm²))");
    struct SCase {
        const char* name;
        QSizeF size;
        SSeriesSpan series;
        SNumberFormat xFormat, leftFormat;
        bool level;
    };
    const SCase cases[] = {
        // Calibration points: counts against radiance in a low, wide plot.
        {"counts", QSizeF(660, 220), span(7400, 12900, 0.0049, 0.0135), {1, 1}, {2, 4}, true},
        {"tall", QSizeF(900, 700), span(7.5, 13.5, 0, 1), {1, 3}, {1, 1}, true},
        {"wide range", QSizeF(1400, 900), span(-40, 250, -1e5, 3e6), {0, 0}, {0, 0}, true},
        // Too narrow for two level labels: they stand turned, as dense axes have them.
        {"narrow", QSizeF(180, 400), span(7400, 12900, 0, 1), {1, 1}, {1, 2}, false},
    };
    for (const SCase& c : cases) {
        SViewBounds view;
        view.margin = 0.05;
        SLayoutInput in = input({c.series}, c.size, xNormal, view);
        in.roundTicks = true;
        in.xFormat = c.xFormat;
        in.leftFormat = c.leftFormat;
        in.leftTitle = radiance;
        in.xTitle = "Counts";
        const SLayout l = ComputeLayout(in, measure);
        EXPECT_EQ(l.xLabelsLevel, c.level) << c.name;
        // The data lie inside the frame, not on its corners.
        EXPECT_LT(in.ranges.xLo, c.series.xMin) << c.name;
        EXPECT_GT(in.ranges.xHi, c.series.xMax) << c.name;
        EXPECT_LT(in.ranges.left.lo, c.series.yMin) << c.name;
        EXPECT_GT(in.ranges.left.hi, c.series.yMax) << c.name;
        for (const auto& [ticks, labels] : {std::pair{&l.x, &l.xLabels}, std::pair{&l.left, &l.leftLabels}}) {
            ASSERT_GE(ticks->count, 1) << c.name;
            EXPECT_TRUE(isRoundStep(ticks->step)) << c.name << ": step " << ticks->step;
            EXPECT_LE(labels->size(), kMaxRoundTicks + 1) << c.name;
            EXPECT_GE(labels->size(), c.level ? 2 : 1) << c.name;
        }
        if (c.level) {
            for (qsizetype i = 0; i + 1 < l.xLabels.size(); ++i)
                EXPECT_LT(l.xLabels[i].rect.right(), l.xLabels[i + 1].rect.left()) << c.name;
            for (const SLabel& label : l.xLabels) {
                EXPECT_GE(label.rect.width(), measure(ETextRole::tick, label.text).width()) << c.name;
                EXPECT_LE(label.rect.bottom(), l.xTitleRect.top() + 1) << c.name;
            }
        }
        // The whole title fits its side; the item is tall enough for it in every case.
        const double titleWidth = measure(ETextRole::axisTitle, radiance).width();
        EXPECT_GE(l.leftTitleRect.height(), titleWidth) << c.name;
        EXPECT_GE(l.leftTitleRect.top(), 0) << c.name;
        EXPECT_LE(l.leftTitleRect.bottom(), c.size.height()) << c.name;
    }
    // Without round ticks the layout is as dense as before: the same plot's title is cut.
    SLayoutInput dense = input({cases[0].series}, cases[0].size);
    dense.leftTitle = radiance;
    EXPECT_LT(ComputeLayout(dense, measure).leftTitleRect.height(),
              measure(ETextRole::axisTitle, radiance).width());
}

QList<double> ramp(int n, double first, double step) {
    QList<double> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i)
        list.append(first + i * step);
    return list;
}

TEST(GraphColumns, VisibleRangeHasOneSampleOfMargin) {
    QList<double> x{0, 1, 2, 3, 4, 5};
    QtTypedBuffer xs(&x);
    struct SCase {
        double xLo, xHi, offset;
        bool visible;
        int i0, i1;
    };
    const SCase cases[] = {
        {0, 5, 0, true, 0, 5},      {1.5, 3.5, 0, true, 1, 4}, {2.2, 2.8, 0, true, 2, 3},
        {6, 9, 0, false, 0, 0},     {-9, -1, 0, false, 0, 0},  {11.5, 13.5, 10, true, 1, 4},
        {-100, 100, 0, true, 0, 5},
    };
    for (const SCase& c : cases) {
        int i0 = -1, i1 = -1;
        EXPECT_EQ(VisibleRange(xs, c.offset, c.xLo, c.xHi, i0, i1), c.visible) << c.xLo;
        if (c.visible) {
            EXPECT_EQ(i0, c.i0) << c.xLo;
            EXPECT_EQ(i1, c.i1) << c.xLo;
        }
    }
}

SSampleMap columnsMap(double w, double xLo, double xHi) {
    SSampleMap map;
    map.x = 10;
    map.y = 20;
    map.w = w;
    map.h = 100;
    map.xLo = xLo;
    map.scaleX = (w - 2) / (xHi - xLo);
    map.yLo = -1;
    map.sy = (map.h - 2) / 2;
    return map;
}

TEST(GraphColumns, OneSegmentPerColumn) {
    constexpr int kSamples = 100000;
    QList<double> x = ramp(kSamples, 0, 1), y;
    for (int i = 0; i < kSamples; ++i)
        y.append(std::sin(i * 0.001));
    QtTypedBuffer xs(&x), ys(&y);
    const SSampleMap map = columnsMap(502, 0, kSamples - 1);
    QList<QLineF> segments;
    ReduceColumns(xs, ys, 0, kSamples - 1, map, segments);
    // 500 usable pixels: the last sample closes the 500th column.
    ASSERT_EQ(segments.size(), 500);
    for (qsizetype c = 0; c < segments.size(); ++c) {
        EXPECT_EQ(segments[c].x1(), map.x + 1 + c);
        EXPECT_EQ(segments[c].x2(), segments[c].x1());
        EXPECT_GE(std::fabs(segments[c].dy()), 1.0 - 1e-9);
    }
    // Neighbouring columns share a sample, so the segments join.
    for (qsizetype c = 1; c < segments.size(); ++c) {
        const double lo = std::min(segments[c].y1(), segments[c].y2());
        const double hi = std::max(segments[c].y1(), segments[c].y2());
        const double prevLo = std::min(segments[c - 1].y1(), segments[c - 1].y2());
        const double prevHi = std::max(segments[c - 1].y1(), segments[c - 1].y2());
        EXPECT_TRUE(lo <= prevHi + 1 && prevLo <= hi + 1) << c;
    }
}

TEST(GraphColumns, FarMarginSamplesStayBounded) {
    // A visible dense run between two margin samples far outside the view.
    QList<double> x = ramp(3000, 0, 0.1), y(3000, 0.5);
    x.first() = -1e300;
    x.last() = 1e300;
    QtTypedBuffer xs(&x), ys(&y);
    const SSampleMap map = columnsMap(102, 0, 300);
    QList<QLineF> segments;
    ReduceColumns(xs, ys, 0, 2999, map, segments);
    // At most one column beyond the area on either side.
    EXPECT_LE(segments.size(), 103);
    EXPECT_GT(segments.size(), 90);
}

TEST(GraphColumns, FlatXPutsEverySampleAtTheCentre) {
    QList<double> x(5, 3.0), y{1, -1, 0, 0.5, 0};
    QtTypedBuffer xs(&x), ys(&y);
    SSampleMap map = columnsMap(102, 3, 3);
    EXPECT_TRUE(map.flatX());
    QList<QLineF> segments;
    ReduceColumns(xs, ys, 0, 4, map, segments);
    ASSERT_EQ(segments.size(), 1);
    EXPECT_EQ(segments[0].x1(), map.x + map.w / 2);
    EXPECT_EQ(map.px(3), map.x + map.w / 2);
    EXPECT_DOUBLE_EQ(std::fabs(segments[0].dy()), 2 * map.sy);
}

} // namespace
