#include "tyxir/graph/internal/GraphLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace tyx::ir::graph {

namespace {

constexpr double kBig = std::numeric_limits<double>::max();
constexpr int kLabelSize = 128;
// Room between the item's edge, titles, labels and the plot area.
constexpr double kInset = 4;
constexpr double kGap = 8;

// The decimal exponent of a value; 0 for 0.
double decimalExponent(double v) {
    return v == 0 ? 0 : std::floor(std::log10(std::fabs(v)));
}

// The unit that tick steps are whole multiples of, so that labels in the format come out round.
double formatUnit(const SNumberFormat& format, double lo, double hi) {
    switch (format.kind) {
    case 2:
    case 3:
        return std::pow(10.0, std::min(decimalExponent(lo), decimalExponent(hi)) - format.precision);
    case 1:
        return std::pow(10.0, -format.precision);
    default:
        return 1;
    }
}

// n ticks' worth of room over lo .. hi, steps in multiples of u (round ones when `round`) and at
// least minStep; at most `pixels` steps.
STicks placeTicks(double lo, double hi, double n, double u, double minStep, double pixels,
                  bool round = false) {
    STicks ticks;
    const double range = hi - lo;
    if (!std::isfinite(n) || n < 1 || !std::isfinite(range) || !(range > 0) || !std::isfinite(u) || !(u > 0))
        return ticks;
    double step = round ? RoundStep(range / n, u) : std::ceil((range / n) / u) * u;
    if (step < minStep)
        step = round ? RoundStep(minStep, u) : std::ceil(minStep / u) * u;
    if (!std::isfinite(step) || !(step > 0))
        return ticks;
    const double first = std::ceil(lo / step) * step;
    const double count = std::floor(range / step);
    if (!std::isfinite(first) || !(count >= 0))
        return ticks;
    ticks.first = first;
    ticks.step = step;
    ticks.count = SaturatedInt(std::min(count, std::max(pixels, 0.0)));
    return ticks;
}

QString formatted(int kind, double value, int precision) {
    char text[kLabelSize];
    formatNumberForLocale(text, kLabelSize, kind, value, precision);
    return QString::fromUtf8(text);
}

QString example(double lo, double hi, const SNumberFormat& format) {
    char text[kLabelSize];
    CreateExampleNumber(text, lo, hi, format.kind, format.precision);
    return QString::fromUtf8(text);
}

// The axis that adopts the other's tick positions, so that the grid lines of both coincide.
void adoptTicks(STicks& adopter, const SAxisRange& own, const STicks& model, const SAxisRange& other) {
    const double ownRange = own.hi - own.lo;
    const double otherRange = other.hi - other.lo;
    adopter.first = own.lo + (model.first - other.lo) / otherRange * ownRange;
    adopter.step = model.step / otherRange * ownRange;
    adopter.count = model.count;
}

// A title's span along its side: the plot's own span while the title fits it, else as long as the
// title (up to the item's side from lo to hi), kept centred on the plot where the side allows.
std::pair<double, double> wholeSpan(double start, double length, double need, double lo, double hi) {
    if (!(need > length))
        return {start, length};
    const double span = std::min(need, hi - lo);
    const double begin = std::clamp(start + length / 2 - span / 2, lo, std::max(lo, hi - span));
    return {begin, span};
}

} // namespace

double RoundStep(double raw, double unit) {
    if (!std::isfinite(raw) || !(raw > 0) || !std::isfinite(unit) || !(unit > 0))
        return 0;
    // A step up to a tenth below raw is taken: its labels stand at most a tenth closer than
    // planned, well inside the room kept between them, where the next round step would leave
    // nearly half the labels out.
    constexpr double kTolerance = 0.9;
    const double power = std::pow(10.0, std::floor(std::log10(raw * kTolerance)));
    double step = 10 * power;
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= raw * kTolerance) {
            step = m * power;
            break;
        }
    // Whole units: a quotient that is whole but for rounding stays, anything else rounds up.
    const double q = step / unit;
    const double whole = std::fabs(q - std::round(q)) < 1e-9 ? std::round(q) : std::ceil(q);
    return std::max(whole, 1.0) * unit;
}

int SaturatedInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

qint64 SaturatedInt64(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (value < -kLimit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

SRanges ComputeRanges(const QList<SSeriesSpan>& series, int xMode, const SViewBounds& view) {
    SRanges r;
    r.timeOffsets.fill(0, series.size());
    double xLo = kBig, xHi = -kBig, spacing = kBig;
    quint64 baseMin = std::numeric_limits<quint64>::max();
    SAxisRange left{false, kBig, -kBig}, right{false, kBig, -kBig};
    for (const SSeriesSpan& s : series) {
        if (!s.drawn)
            continue;
        xLo = std::min(xLo, s.xMin);
        xHi = std::max(xHi, s.xMax);
        spacing = std::min(spacing, (s.xMax - s.xMin) / static_cast<double>(s.count));
        baseMin = std::min(baseMin, s.baseTime);
        SAxisRange& axis = s.rightAxis ? right : left;
        axis.hasSeries = true;
        axis.lo = std::min(axis.lo, s.yMin);
        axis.hi = std::max(axis.hi, s.yMax);
    }
    if (!left.hasSeries && !right.hasSeries)
        return r;
    if (xMode == xRelTime || xMode == xAbsTime) {
        xLo = kBig;
        xHi = -kBig;
        for (qsizetype i = 0; i < series.size(); ++i) {
            const SSeriesSpan& s = series[i];
            if (!s.drawn)
                continue;
            r.timeOffsets[i] = s.baseTime - baseMin;
            const double offset = static_cast<double>(r.timeOffsets[i]);
            xLo = std::min(xLo, s.xMin + offset);
            xHi = std::max(xHi, s.xMax + offset);
        }
    }
    if (!left.hasSeries) {
        left.lo = right.lo;
        left.hi = right.hi;
    }
    if (!right.hasSeries) {
        right.lo = left.lo;
        right.hi = left.hi;
    }
    if (view.margin > 0) {
        auto widen = [&view](double& lo, double& hi) {
            const double extra = (hi - lo) * view.margin;
            if (std::isfinite(extra) && extra > 0) {
                lo -= extra;
                hi += extra;
            }
        };
        if (view.xAuto)
            widen(xLo, xHi);
        if (view.leftAuto)
            widen(left.lo, left.hi);
        if (view.rightAuto)
            widen(right.lo, right.hi);
    }
    if (!view.xAuto) {
        xLo = view.xMin;
        xHi = view.xMax;
    }
    if (!view.leftAuto) {
        left.lo = view.leftMin;
        left.hi = view.leftMax;
    }
    if (!view.rightAuto) {
        right.lo = view.rightMin;
        right.hi = view.rightMax;
    }
    for (SAxisRange* axis : {&left, &right}) {
        if (axis->hi == axis->lo) {
            axis->lo -= 0.5;
            axis->hi += 0.5;
        }
    }
    r.xLo = xLo;
    r.xHi = xHi;
    r.spacing = spacing;
    r.baseMin = baseMin;
    r.left = left;
    r.right = right;
    return r;
}

QString FormatXLabel(double value, int xMode, const SNumberFormat& format, double xDisplayOffset,
                     quint64 baseMin) {
    switch (xMode) {
    case xRelTime:
        return formatted(1, value * 1e-7, format.precision);
    case xAbsTime: {
        // Unsigned arithmetic: a value before the base time wraps instead of overflowing.
        const quint64 t = static_cast<quint64>(SaturatedInt64(value)) + baseMin;
        const int hours = static_cast<int>((t / 36000000000ULL) % 24);
        const int minutes = static_cast<int>((t / 600000000ULL) % 60);
        const int seconds = static_cast<int>((t / 10000000ULL) % 60);
        const int millis = static_cast<int>((t / 10000ULL) % 1000);
        const int micros = static_cast<int>((t / 10ULL) % 1000);
        char text[kLabelSize];
        if (format.precision < 4)
            std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", hours, minutes, seconds, millis);
        else
            std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d%03d", hours, minutes, seconds, millis,
                          micros);
        return QString::fromLatin1(text);
    }
    default:
        return formatted(format.kind, value + xDisplayOffset, format.precision);
    }
}

SLayout ComputeLayout(const SLayoutInput& in, const TextMeasure& measure) {
    SLayout out;
    const SRanges& r = in.ranges;
    double x = in.bounds.x() + kInset, y = in.bounds.y() + kInset;
    double w = in.bounds.width() - 2 * kInset, h = in.bounds.height() - 2 * kInset;

    double plotTitleH = 0, leftTitleH = 0, rightTitleH = 0, xTitleH = 0;
    if (!in.plotTitle.isEmpty()) {
        plotTitleH = measure(ETextRole::plotTitle, in.plotTitle).height();
        y += plotTitleH + kGap;
        h -= plotTitleH + kGap;
    }
    const bool leftTitle = r.left.hasSeries && !in.leftTitle.isEmpty();
    const bool rightTitle = r.right.hasSeries && !in.rightTitle.isEmpty();
    if (leftTitle) {
        leftTitleH = measure(ETextRole::axisTitle, in.leftTitle).height();
        x += leftTitleH + kGap;
        w -= leftTitleH + kGap;
    }
    if (rightTitle) {
        rightTitleH = measure(ETextRole::axisTitle, in.rightTitle).height();
        w -= rightTitleH + kGap;
    }
    if (!in.xTitle.isEmpty()) {
        xTitleH = measure(ETextRole::axisTitle, in.xTitle).height();
        h -= xTitleH + kGap;
    }

    QString xExample;
    switch (in.xMode) {
    case xRelTime:
        xExample = example(r.xLo * 1e-7, r.xHi * 1e-7, SNumberFormat{1, in.xFormat.precision});
        break;
    case xAbsTime:
        xExample = QString::fromLatin1(in.xFormat.precision < 4 ? "99:99:99.9999" : "99:99:99.999999");
        break;
    default:
        xExample = example(r.xLo + in.xDisplayOffset, r.xHi + in.xDisplayOffset, in.xFormat);
        break;
    }
    const QSizeF xSize = measure(ETextRole::tick, xExample);
    out.wx = xSize.width();
    out.hx = xSize.height();
    // Level X labels, where at least two fit beside each other with two label heights between.
    double levelSteps = 0;
    if (in.roundTicks) {
        double levelW = w - (r.left.hasSeries ? 0 : out.wx / 2) - (r.right.hasSeries ? 0 : out.wx / 2);
        if (r.left.hasSeries)
            levelW -= measure(ETextRole::tick, example(r.left.lo, r.left.hi, in.leftFormat)).width() + kGap;
        if (r.right.hasSeries)
            levelW -=
                measure(ETextRole::tick, example(r.right.lo, r.right.hi, in.rightFormat)).width() + kGap;
        levelSteps = std::floor((levelW - 2) / (out.wx + 2 * out.hx));
        out.xLabelsLevel = levelSteps >= 1;
    }
    const double xLabelRoom = out.xLabelsLevel ? out.hx : out.wx;
    out.half = SaturatedInt((out.xLabelsLevel ? out.wx : out.hx) / 2);
    h -= xLabelRoom + kGap;
    if (!r.left.hasSeries) {
        x += out.half;
        w -= out.half;
    }
    if (!r.right.hasSeries)
        w -= out.half;
    if (r.left.hasSeries) {
        const QSizeF size = measure(ETextRole::tick, example(r.left.lo, r.left.hi, in.leftFormat));
        out.wl = size.width();
        out.hl = size.height();
        x += out.wl + kGap;
        w -= out.wl + kGap;
    }
    if (r.right.hasSeries) {
        const QSizeF size = measure(ETextRole::tick, example(r.right.lo, r.right.hi, in.rightFormat));
        out.wr = size.width();
        out.hr = size.height();
        w -= out.wr + kGap;
    }
    out.area = QRectF(x, y, w, h);

    // X steps: labels one and a half label heights apart.
    const double usableW = w - 2;
    const double nx = std::max(std::floor((usableW - out.hx) / (1.5 * out.hx)), 0.0);
    double ux = 1;
    switch (in.xMode) {
    case xRelTime:
        ux = std::pow(10.0, 7 - in.xFormat.precision);
        break;
    case xAbsTime:
        ux = in.xFormat.precision < 4 ? 10000 : 10;
        break;
    default:
        ux = formatUnit(in.xFormat, r.xLo, r.xHi);
        break;
    }
    const double round = in.roundTicks ? kMaxRoundTicks : std::numeric_limits<double>::infinity();
    out.x = placeTicks(r.xLo, r.xHi, std::min(out.xLabelsLevel ? levelSteps : nx, round), ux, r.spacing / 2,
                       usableW, in.roundTicks);

    // Y steps.
    const double usableH = h - 2;
    auto yTicks = [&](const SAxisRange& axis, double labelH, const SNumberFormat& format) {
        if (!axis.hasSeries)
            return STicks{};
        // Round labels keep a free label height between each other.
        const double n = in.roundTicks
                             ? std::min(std::floor((usableH - labelH) / (2 * labelH)), round)
                             : std::max(std::trunc(std::floor(usableH - labelH) / (1.5 * labelH)), 0.0);
        return placeTicks(axis.lo, axis.hi, n, formatUnit(format, axis.lo, axis.hi), 0, usableH,
                          in.roundTicks);
    };
    out.left = yTicks(r.left, out.hl, in.leftFormat);
    out.right = yTicks(r.right, out.hr, in.rightFormat);
    // Round labels stay round on both axes: the right one then draws no grid lines of its own.
    if (!in.roundTicks && r.left.hasSeries && r.right.hasSeries && out.left.count >= 0 &&
        out.right.count >= 0) {
        if (out.right.count < out.left.count)
            adoptTicks(out.left, r.left, out.right, r.right);
        else
            adoptTicks(out.right, r.right, out.left, r.left);
    }

    // Titles.
    if (!in.plotTitle.isEmpty())
        out.plotTitleRect = QRectF(x + 1, y + 1 - (plotTitleH + kGap), w - 2, plotTitleH + kGap);
    if (!in.xTitle.isEmpty())
        out.xTitleRect = QRectF(x + 1, y + h - 1 + xLabelRoom + kGap, w - 2, xTitleH + kGap);
    if (leftTitle)
        out.leftTitleRect = QRectF(x + 1 - (out.wl + leftTitleH + 2 * kGap), y - 1, leftTitleH + kGap, h - 2);
    if (rightTitle)
        out.rightTitleRect = QRectF(x + w + kGap + out.wr, y + 1, rightTitleH + kGap, h - 2);
    if (in.roundTicks) {
        // A title longer than the plot's side takes as much of the item's side as it needs.
        const double top = in.bounds.top() + kInset, bottom = in.bounds.bottom() - kInset;
        const double leftEnd = in.bounds.left() + kInset, rightEnd = in.bounds.right() - kInset;
        auto alongY = [&](QRectF& rect, const QString& title) {
            const auto [start, length] =
                wholeSpan(rect.y(), rect.height(), measure(ETextRole::axisTitle, title).width(), top, bottom);
            rect.setY(start);
            rect.setHeight(length);
        };
        if (leftTitle)
            alongY(out.leftTitleRect, in.leftTitle);
        if (rightTitle)
            alongY(out.rightTitleRect, in.rightTitle);
        if (!in.xTitle.isEmpty()) {
            const auto [start, length] =
                wholeSpan(out.xTitleRect.x(), out.xTitleRect.width(),
                          measure(ETextRole::axisTitle, in.xTitle).width(), leftEnd, rightEnd);
            out.xTitleRect.setX(start);
            out.xTitleRect.setWidth(length);
        }
    }

    // Y labels; the grid follows the left axis, or the right one when the left has no series.
    out.scaleLeft = usableH / (r.left.hi - r.left.lo);
    out.scaleRight = usableH / (r.right.hi - r.right.lo);
    auto yLabels = [&](const SAxisRange& axis, const STicks& ticks, double scale, const SNumberFormat& format,
                       bool left, QList<SLabel>& labels, bool grid) {
        double value = ticks.first;
        for (int k = 0; k <= ticks.count; ++k, value += ticks.step) {
            const double py = (y + h) - (value - axis.lo) * scale;
            if (!(py >= y && py <= y + h))
                continue;
            SLabel label;
            label.pos = py;
            label.text = formatted(format.kind, value, format.precision);
            const double labelH = left ? out.hl : out.hr;
            label.rect = left ? QRectF(x + 1 - (out.wl + kGap), py - labelH / 2, out.wl + 4, labelH)
                              : QRectF(x + w + 3, py - labelH / 2, out.wr + 4, labelH);
            labels.append(label);
            if (grid)
                out.gridY.append(py);
        }
    };
    if (r.left.hasSeries)
        yLabels(r.left, out.left, out.scaleLeft, in.leftFormat, true, out.leftLabels, true);
    if (r.right.hasSeries)
        yLabels(r.right, out.right, out.scaleRight, in.rightFormat, false, out.rightLabels,
                !r.left.hasSeries);

    // X labels.
    out.scaleX = usableW / (r.xHi - r.xLo);
    double value = out.x.first;
    for (int k = 0; k <= out.x.count; ++k, value += out.x.step) {
        const double px = (value - r.xLo) * out.scaleX + x + 1;
        if (!(px >= x && px <= x + w))
            continue;
        SLabel label;
        label.pos = px;
        label.text = FormatXLabel(value, in.xMode, in.xFormat, in.xDisplayOffset, r.baseMin);
        label.rect = out.xLabelsLevel ? QRectF(px - out.wx / 2 - 2, y + h + 3, out.wx + 4, out.hx)
                                      : QRectF(px - out.half, y + h + 3, out.hx, out.wx + 4);
        out.xLabels.append(label);
        out.gridX.append(px);
    }
    return out;
}

} // namespace tyx::ir::graph
