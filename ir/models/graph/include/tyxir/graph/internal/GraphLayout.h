#pragma once
// The plot's geometry as plain functions, so that tables check it without painting: the axis
// ranges from the series' summaries, and the layout of titles, tick steps, tick labels and grid
// positions around the plot area. GraphView::paint draws what these records say.
//
// Ticks that cannot be placed are left out rather than computed: an axis whose range is flat,
// reversed or not finite, whose label room gives no tick, or whose step comes out as 0, NaN or
// infinite has no labels and no grid lines (count -1), and no axis has more ticks than its plot
// area has pixels.
#include "tyxir/graph/NumberFormat.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

namespace tyx::ir::graph {

// The X axis modes, numbered as GraphView::EXAXIS_MODE.
enum EXMode : int { xNormal = 0, xRelTime = 1, xAbsTime = 2 };

// What painting needs of one series; `drawn` is drawable and enabled.
struct SSeriesSpan {
    bool drawn = false;
    bool rightAxis = false;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    quint64 count = 0;    // X samples
    quint64 baseTime = 0; // 100-nanosecond units
};

struct SAxisRange {
    bool hasSeries = false;
    double lo = 0, hi = 0;
};

// The view bounds and auto-scale flags of the three axes.
struct SViewBounds {
    bool xAuto = true, leftAuto = true, rightAuto = true;
    double xMin = 0, xMax = 0, leftMin = 0, leftMax = 0, rightMin = 0, rightMax = 0;
    // The share of its range added at either end of each auto-scaled axis (0: the data's extremes).
    double margin = 0;
};

struct SRanges {
    double xLo = 0, xHi = 0;
    double spacing = 0; // the smallest X extent per sample of a drawn series
    quint64 baseMin = 0;
    SAxisRange left, right;
    QList<quint64> timeOffsets; // per series given, in order: base time less baseMin (0 if not drawn)
    bool drawable() const { return left.hasSeries || right.hasSeries; }
};

// Data ranges, time offsets, the shared Y range of an axis without series, the margin of the
// auto-scaled axes, the view bounds of axes that do not auto-scale, and flat Y ranges widened by
// 0.5 either way.
SRanges ComputeRanges(const QList<SSeriesSpan>& series, int xMode, const SViewBounds& view);

enum class ETextRole { tick, axisTitle, plotTitle };
// Width and height of a text's bounding rectangle in the role's font.
using TextMeasure = std::function<QSizeF(ETextRole, const QString&)>;

struct SLayoutInput {
    QRectF bounds;
    QString plotTitle, xTitle, leftTitle, rightTitle;
    int xMode = xNormal;
    SNumberFormat xFormat, leftFormat, rightFormat;
    double xDisplayOffset = 0;
    SRanges ranges;
    // Round steps, at most kMaxRoundTicks steps per axis, level X labels where they fit and titles
    // given the whole side of the item (GraphView::roundTicks).
    bool roundTicks = false;
};

constexpr int kMaxRoundTicks = 10;

struct STicks {
    double first = 0, step = 0;
    int count = -1; // steps after the first tick; -1: no ticks
};

struct SLabel {
    double pos = 0; // pixel: x for the X axis, y for the Y axes
    QString text;
    QRectF rect; // in item coordinates, before any turning
};

struct SLayout {
    QRectF area; // the plot area with its border, as (x, y, w, h)
    // Title rectangles; empty when the title is not drawn.
    QRectF plotTitleRect, xTitleRect, leftTitleRect, rightTitleRect;
    double wx = 0, hx = 0, wl = 0, hl = 0, wr = 0, hr = 0;
    int half = 0;
    bool xLabelsLevel = false; // X labels drawn level, centred under their ticks, not turned
    STicks x, left, right;
    double scaleX = 0, scaleLeft = 0, scaleRight = 0; // pixels per unit
    QList<SLabel> xLabels, leftLabels, rightLabels;
    QList<double> gridX, gridY;
};

SLayout ComputeLayout(const SLayoutInput& input, const TextMeasure& measure);

// The smallest step of 1, 2 or 5 times a power of ten that is at least nine tenths of raw, as a
// whole multiple of unit (itself a power of ten); 0 when raw or unit is not a finite positive
// number.
double RoundStep(double raw, double unit);

// The label of an X value: the display offset added in normal mode, seconds in relative time,
// time of day (from baseMin, without time zone) in absolute time.
QString FormatXLabel(double value, int xMode, const SNumberFormat& format, double xDisplayOffset,
                     quint64 baseMin);

// Conversions to integers that saturate and take NaN as 0, so that geometry derived from extreme
// or broken ranges never converts undefinedly.
int SaturatedInt(double value);
qint64 SaturatedInt64(double value);

} // namespace tyx::ir::graph
