#include "tyxir/graph/internal/GraphColumns.h"

#include "tyxir/graph/internal/GraphLayout.h"

#include <algorithm>
#include <cmath>

namespace tyx::ir::graph {

bool VisibleRange(const QtTypedBuffer& xs, double offset, double xLo, double xHi, int& i0, int& i1) {
    const int n = static_cast<int>(std::min<uint>(xs.size(), static_cast<uint>(INT32_MAX)));
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i) {
        if (xs.getAt(i) + offset >= xLo) {
            first = i;
            break;
        }
    }
    for (int j = n - 1; j >= 0; --j) {
        if (xs.getAt(j) + offset <= xHi) {
            last = j;
            break;
        }
    }
    if (first < 0 || last < 0)
        return false;
    i0 = std::max(first, 1) - 1;
    i1 = std::min(last + 1, n - 1);
    return true;
}

bool SSampleMap::flatX() const {
    return !std::isfinite(scaleX);
}

double SSampleMap::px(double xValue) const {
    return flatX() ? x + w / 2 : (xValue + offset - xLo) * scaleX + x + 1;
}

double SSampleMap::py(double yValue) const {
    return (y + h) - ((yValue - yLo) * sy + 1);
}

namespace {

void appendSegment(const SSampleMap& map, double px, double min, double max, QList<QLineF>& segments) {
    double lo = (min - map.yLo) * map.sy;
    double hi = (max - map.yLo) * map.sy;
    if (hi - lo < 1) {
        const double grow = (1 - (hi - lo)) / 2;
        lo -= grow;
        hi += grow;
    }
    segments.append(QLineF(px, (map.y + map.h) - (lo + 1), px, (map.y + map.h) - (hi + 1)));
}

} // namespace

void ReduceColumns(const QtTypedBuffer& xs, const QtTypedBuffer& ys, int i0, int i1, const SSampleMap& map,
                   QList<QLineF>& segments) {
    const int n =
        static_cast<int>(std::min<uint>(std::min(xs.size(), ys.size()), static_cast<uint>(INT32_MAX)));
    if (i0 < 0 || i1 >= n || i0 > i1)
        return;
    if (map.flatX()) {
        double min = ys.getAt(i0), max = min;
        for (int i = i0 + 1; i <= i1; ++i) {
            const double v = ys.getAt(i);
            min = std::min(min, v);
            max = std::max(max, v);
        }
        appendSegment(map, map.px(0), min, max, segments);
        return;
    }
    const double columnWidth = 1 / map.scaleX;
    const int c0 = SaturatedInt((xs.getAt(i0) + map.offset - map.xLo) * map.scaleX);
    const int c1 = SaturatedInt((xs.getAt(i1) + map.offset - map.xLo) * map.scaleX);
    // Columns outside the plot area are scanned but not drawn: the margin samples may lie far out.
    const int drawnLast = SaturatedInt(map.w) - 1;
    double boundary = xs.getAt(i0) + columnWidth + map.offset;
    int start = i0;
    qint64 c = c0;
    if (c0 < -1) {
        // Far-out columns on the left are skipped in one go: the first drawn column starts at the
        // last sample before its left boundary.
        c = -1;
        boundary = xs.getAt(i0) + map.offset + static_cast<double>(c - c0) * columnWidth;
        int i = i0 + 1;
        while (i < n && xs.getAt(i) + map.offset <= boundary)
            ++i;
        start = i - 1;
        boundary += columnWidth;
    }
    // At most one column beyond the area on each side, so the loop is bounded by the area's pixels
    // and the samples by the buffer, whatever the margin samples' X values.
    const qint64 last = std::min<qint64>(c1, static_cast<qint64>(drawnLast) + 1);
    for (; c <= last; ++c, boundary += columnWidth) {
        double min = ys.getAt(start), max = min;
        int i = start + 1;
        while (i < n && xs.getAt(i) + map.offset <= boundary) {
            const double v = ys.getAt(i);
            min = std::min(min, v);
            max = std::max(max, v);
            ++i;
        }
        if (c >= -1 && c <= drawnLast)
            appendSegment(map, static_cast<double>(c) + map.x + 1, min, max, segments);
        if (i >= n)
            break;
        start = i - 1;
    }
}

} // namespace tyx::ir::graph
