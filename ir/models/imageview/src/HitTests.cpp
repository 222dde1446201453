// The image view's three hit tests: what of which ROI, or of the picture-in-picture window, lies
// under a real pixel. Handles are tried before bodies, bodies before the near reach, and within a
// pass the earlier ROI of the list wins.
#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/imageview/internal/RoiImageViewPrivate.h"

#include <QRectF>

#include <algorithm>

namespace {

bool IsHandleless(RoiModel::ETYPE type) {
    return type == RoiModel::CURSOR || type == RoiModel::MEASUREMENT_CURSOR || type == RoiModel::CROSSHAIR;
}

// Whether any mask byte of the window from (x - r, y - r) to (x + r - 1, y + r - 1) is set: the
// reach is r pixels left and up but r - 1 right and down.
bool NearMask(const SRoiMaskCopy& mask, int x, int y, int r) {
    const int x0 = std::max(x - r, 0);
    const int y0 = std::max(y - r, 0);
    const int x1 = std::min(x + r - 1, mask.width - 1);
    const int y1 = std::min(y + r - 1, mask.height - 1);
    for (int yy = y0; yy <= y1; ++yy) {
        const std::uint8_t* row = mask.bytes.data() + std::size_t(yy) * mask.stride;
        for (int xx = x0; xx <= x1; ++xx)
            if (row[xx] != 0)
                return true;
    }
    return false;
}

// The 11 x 11 item-pixel box of a control point, turned into image pixels, holds the pixel.
bool InHandleBox(const RoiImageView& view, QPointF point, QPoint pixel) {
    const QPointF v = view.RealToVisibleF(point);
    const QPoint a = view.VisibleToReal(v - QPointF(5, 5));
    const QPoint b = view.VisibleToReal(v + QPointF(6, 6));
    if (a.x() == b.x() || a.y() == b.y())
        return false;
    return pixel.x() >= std::min(a.x(), b.x()) && pixel.x() <= std::max(a.x(), b.x()) &&
           pixel.y() >= std::min(a.y(), b.y()) && pixel.y() <= std::max(a.y(), b.y());
}

// The first of the control points whose box holds the pixel; null for none.
const SControlPoint* HandleUnder(const RoiImageView& view, const QList<SControlPoint>& points, QPoint pixel) {
    for (const SControlPoint& cp : points)
        if (InHandleBox(view, cp.pos, pixel))
            return &cp;
    return nullptr;
}

// The body pass (a pixel inside the image that a mask holds), then the near pass, each taking
// the candidates in list order; a LINE reaches 10 pixels when lineReach is set, every other kind 5.
RoiModel* MaskHit(const QList<RoiModel*>& candidates, QPoint pixel, bool inImage, bool lineReach) {
    if (inImage)
        for (RoiModel* c : candidates)
            if (c->contains(pixel.x(), pixel.y()))
                return c;
    for (RoiModel* c : candidates) {
        const RoiMaskPtr mask = c->maskCopy();
        const int r = lineReach && c->type() == RoiModel::LINE ? 10 : 5;
        if (mask && NearMask(*mask, pixel.x(), pixel.y(), r))
            return c;
    }
    return nullptr;
}

// The 16 x 16 item-pixel square of the rotate handle, placed off the control points' box on the
// side away from the name.
bool InRotateHandle(const RoiImageView& view, RoiModel* roi, const QList<SControlPoint>& points,
                    QPoint pixel) {
    if (points.isEmpty())
        return false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < points.size(); ++i) {
        const QPointF v = view.RealToVisibleF(points[i].pos);
        minX = i == 0 ? v.x() : std::min(minX, v.x());
        maxX = i == 0 ? v.x() : std::max(maxX, v.x());
        minY = i == 0 ? v.y() : std::min(minY, v.y());
        maxY = i == 0 ? v.y() : std::max(maxY, v.y());
    }
    const double w = maxX - minX + 1;
    const double h = maxY - minY + 1;
    QPointF at(minX + w / 2 - 8, minY + h + 10);
    switch (roi->namePos()) {
    case RoiModel::BOTTOM_LEFT:
    case RoiModel::BOTTOM:
    case RoiModel::BOTTOM_RIGHT:
        at = {minX + w / 2 - 8, minY - 26};
        break;
    case RoiModel::LEFT:
        at = {minX + w + 10, minY + h / 2 - 8};
        break;
    case RoiModel::RIGHT:
        at = {minX - 26, minY + h / 2 - 8};
        break;
    default:
        break;
    }
    const QPointF v = view.RealToVisibleF(QPointF(pixel));
    return v.x() >= at.x() && v.x() <= at.x() + 16 && v.y() >= at.y() && v.y() <= at.y() + 16;
}

} // namespace

bool RoiImageView::RoiHitTest(QPoint pixel, RoiModel*& roi, int& part) {
    roi = nullptr;
    part = CP_BODY;
    if (!m_d->m_rois)
        return false;
    QList<RoiModel*> candidates;
    for (RoiModel* c : m_d->m_rois->models())
        if (c->type() != RoiModel::ISOTHERM && c->type() != RoiModel::IMAGE)
            candidates.append(c);
    QList<SControlPoint> points;
    for (RoiModel* c : candidates) {
        GetControlPoints(c, points);
        if (const SControlPoint* cp = HandleUnder(*this, points, pixel)) {
            roi = c;
            part = cp->index;
            return true;
        }
        if (!IsHandleless(c->type()) && InRotateHandle(*this, c, points, pixel)) {
            roi = c;
            part = CP_ROTATE;
            return true;
        }
    }
    roi = MaskHit(candidates, pixel, InImage(pixel), true);
    return roi != nullptr;
}

bool RoiImageView::AddRemovePointHitTest(QPoint pixel, RoiModel*& roi, int& index, bool& add) {
    if (!m_d->m_rois)
        return false;
    roi = nullptr;
    index = 0;
    add = false;
    QList<RoiModel*> candidates;
    for (RoiModel* c : m_d->m_rois->models())
        if (c->type() == RoiModel::MULTI_LINE || c->type() == RoiModel::POLYGON)
            candidates.append(c);
    QList<SControlPoint> points;
    for (RoiModel* c : candidates) {
        GetControlPoints(c, points);
        if (const SControlPoint* cp = HandleUnder(*this, points, pixel)) {
            roi = c;
            index = cp->index;
            return true;
        }
    }
    RoiModel* hit = MaskHit(candidates, pixel, InImage(pixel), false);
    if (!hit)
        return false;
    roi = hit;
    index = NearestLine(hit, pixel);
    add = true;
    return true;
}

bool RoiImageView::PipRoiHitTest(QPoint pixel, int& part) const {
    const QRect& w = m_d->m_pipRoi;
    const struct {
        QPoint corner;
        int code;
    } corners[] = {{{w.left(), w.top()}, CP_TOP_LEFT},
                   {{w.right(), w.top()}, CP_TOP_RIGHT},
                   {{w.left(), w.bottom()}, CP_BOTTOM_LEFT},
                   {{w.right(), w.bottom()}, CP_BOTTOM_RIGHT}};
    for (const auto& c : corners)
        if (pixel.x() >= c.corner.x() - 5 && pixel.x() <= c.corner.x() + 6 && pixel.y() >= c.corner.y() - 5 &&
            pixel.y() <= c.corner.y() + 6) {
            part = c.code;
            return true;
        }
    if (w.contains(pixel)) {
        part = CP_BODY;
        return true;
    }
    return false;
}
