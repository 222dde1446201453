#pragma once
// The drawing of ROIs that the image view and the export overlay share: the image transform, the
// outline of each kind, the label with its on-image statistic, and the minimum and maximum
// markers. Both callers describe one ROI as an SRoiLook (from a RoiModel on the GUI thread, from
// the worker's own record during an export) and map image points through the same geometry, so
// that an exported frame shows its ROIs exactly as the view does.
#include "tyxir/imageview/internal/ViewGeometry.h"

#include "tyx/Types.h"
#include "tyx/reduce/Stats.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>

class QPainter;
class QPainterPath;

namespace tyx::ir::imageview {

// ROI kinds and label positions by their stored numbers (those of RoiModel and of the records).
enum : std::uint32_t {
    kRect = 0,
    kEllipse = 1,
    kLine = 2,
    kCursor = 3,
    kMultiLine = 4,
    kPolygon = 5,
    kFreehand = 6,
    kMeasurementCursor = 8,
    kSquare = 9,
    kCircle = 10,
    kCrosshair = 11,
    kImage = 100,
};

// What the drawing reads of one ROI.
struct SRoiLook {
    std::uint32_t type = kRect;
    QList<QPointF> points;
    QColor color;
    QString name;
    bool drawName = true;
    bool drawMinMaxMarkers = false;
    std::uint32_t namePos = 0;
    std::uint32_t onImageStat = 0;
    const tyx::reduce::CStats* stats = nullptr; // never null while drawn
};

// The view's or the settings' label options.
struct SLabelOptions {
    bool drawNames = false;
    bool drawStat = true;
    float textOpacity = 0.5f;
    unsigned textPixelSize = 11;
    unsigned temperaturePrecision = 2;
    unsigned radiancePrecision = 4;
    unsigned countPrecision = 0;
    tyx::EUnit unit = tyx::EUnit(0);
    // Translation comment of the area's "N/A": the view and the export word it differently.
    const char* areaComment = "physical area";
};

// The fixed-point text of a value with the precision of its unit, in the default locale.
QString FormatStat(tyx::EUnit unit, double value, unsigned temperature, unsigned radiance, unsigned count);
// The on-image statistic line of a ROI; empty for STAT_NONE and unknown choices.
QString StatisticText(const SRoiLook& roi, const SLabelOptions& options);

// Appends the ellipse inscribed in the quadrilateral of corners 0 to 3 (outline order); false,
// and nothing appended, when side 0-1 or side 1-2 has length 0 or fewer than four points exist.
bool CalcEllipsePath(const QList<QPointF>& corners, QPainterPath& path);

// Sets up the transform that draws the stored image so that each of its points lands where the
// geometry maps the data point it shows (stored: the size of the image drawn into (0, 0, w, h)),
// and answers the on-screen pixel size.
double ApplyImageTransform(QPainter* painter, const SViewGeometry& g, QSize stored);

// The box and ticks of a cursor around the item point p; answers the box drawn.
QRectF DrawCursorBox(QPainter* painter, QPointF p, double s);

// The points of a ROI in item coordinates (pixel centres for lines) and their box widened by one.
QList<QPointF> MapRoiPoints(const SViewGeometry& g, const SRoiLook& roi);
QRectF BoxOf(const QList<QPointF>& mapped);

// The outline of a ROI in its colour (the pen stays set): the box of its mapped points widened
// by one, and the box its label is placed against (the drawn box of the cursor kinds).
struct SOutlined {
    QRectF box;
    QRectF labelAgainst;
};
SOutlined DrawRoiOutline(QPainter* painter, const SViewGeometry& g, const SRoiLook& roi, double s);

// Whether a ROI shows a label at all, and its label against box r.
bool HasLabel(const SRoiLook& roi, const SLabelOptions& options);
void DrawLabel(QPainter* painter, const SRoiLook& roi, const QRectF& r, const SLabelOptions& options);

// The maximum (red, from above) and minimum (blue, from below) markers of one ROI; the caller
// sets antialiasing and opacity around the whole set.
void DrawMarkers(QPainter* painter, const SViewGeometry& g, QPoint maxPos, QPoint minPos);

// The alpha of label text: the low 8 bits of 100 + 155 x opacity.
int LabelTextAlpha(float opacity);

} // namespace tyx::ir::imageview
