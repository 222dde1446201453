#pragma once
// The sample side of drawing a line series: the visible index range with one sample of margin on
// each side, and the reduction of a dense series to one vertical min/max segment per pixel column.
#include "tyxir/graph/QtTypedBuffer.h"

#include <QLineF>
#include <QList>

namespace tyx::ir::graph {

// The samples that fall into xLo .. xHi (after adding offset), widened by one sample on each side
// so that the line runs to the border. False when no sample reaches into the range from either
// side.
bool VisibleRange(const QtTypedBuffer& xs, double offset, double xLo, double xHi, int& i0, int& i1);

// How samples map to pixels: the plot area (x, y, w, h) with its border, the X range's start and
// pixels per unit, the Y axis's start and pixels per unit, and the series' time offset. A flat X
// axis (scaleX not finite) puts every sample at the area's horizontal centre.
struct SSampleMap {
    double x = 0, y = 0, w = 0, h = 0;
    double xLo = 0, scaleX = 1;
    double yLo = 0, sy = 1;
    double offset = 0;
    bool flatX() const;
    double px(double xValue) const;
    double py(double yValue) const;
};

// Appends the segments of the samples i0 .. i1, one per pixel column inside the plot area.
// Neighbouring columns share their boundary sample, so the segments join; a segment shorter than
// a pixel is widened to one pixel about its middle.
void ReduceColumns(const QtTypedBuffer& xs, const QtTypedBuffer& ys, int i0, int i1, const SSampleMap& map,
                   QList<QLineF>& segments);

} // namespace tyx::ir::graph
