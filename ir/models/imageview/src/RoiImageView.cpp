// The image view's state: its properties, orientation, zoom and pan, and its ROI list.
#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/imageview/internal/RoiImageViewPrivate.h"

#include "tyxir/imageview/internal/EditMoves.h"
#include "tyxir/imageview/internal/ViewGeometry.h"
#include "tyxir/rois/RoiListModel.h"

#include <QPicture>
#include <QRawFont>

#include <cmath>

namespace geo = tyx::ir::imageview;

// Registering the picture pointer under its spelled name lets Qt's meta-type system find it by
// that string as well as by its C++ type.
RoiImageView::RoiImageView(QQuickItem* parent) : QQuickPaintedItem(parent), m_d(std::make_unique<Private>()) {
    qRegisterMetaType<QPicture*>("QPicture *");
    // A Qt Quick item receives neither hover events nor mouse presses until it asks for them.
    // Without these two calls no hover position, handle highlight or drag could start from the
    // pointer.
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
    setFocus(true);
}

// The glyph font is the view's own; a view that never drew a rotate handle has none.
RoiImageView::~RoiImageView() {
    // The font is created with new in DrawRotateGlyph and held by a raw pointer, so it has to be
    // freed by hand here.
    delete m_d->m_glyphFont;
}

// Takes a snapshot of what the mapping functions need, built afresh on each call. A change to
// zoom, pan, flags or size is seen only by a snapshot taken afterwards, so code that changes state
// in between must call this again. The flips and the swap are the derived flags, not the user's
// flip and angle settings.
geo::SViewGeometry RoiImageView::Geometry() const {
    geo::SViewGeometry g;
    g.imageSize = imageSize();
    g.realSize = realSize();
    g.flipX = m_d->m_flipX;
    g.flipY = m_d->m_flipY;
    g.swapXY = m_d->m_swapXY;
    g.zoom = m_d->m_zoom;
    g.pan = m_d->m_pan;
    g.width = width();
    g.height = height();
    g.preserveAspectRatio = m_d->m_preserveAspectRatio;
    g.centerWhenStretched = m_d->m_centerWhenStretched;
    return g;
}

// Turns the two user flips and the angle into the three flags that Geometry() hands out. It has to
// run after each change to m_hFlip, m_vFlip or m_angle and before anything is mapped, or points
// would still follow the old orientation.
void RoiImageView::UpdateFlags() {
    FlipRotateToFlipSwap(m_d->m_hFlip, m_d->m_vFlip, m_d->m_angle, m_d->m_flipX, m_d->m_flipY, m_d->m_swapXY);
}

// --- Mappings ---

QPointF RoiImageView::RotateFlipR(QPointF p) const {
    return geo::RotateFlipR(Geometry(), p);
}

QPoint RoiImageView::RotateFlipR(QPoint p) const {
    return geo::RotateFlipR(Geometry(), p);
}

QPointF RoiImageView::RotateFlip(QPointF p) const {
    return geo::RotateFlip(Geometry(), p);
}

QPoint RoiImageView::RotateFlip(QPoint p) const {
    return geo::RotateFlip(Geometry(), p);
}

QPointF RoiImageView::RealToVisibleF(QPointF p) const {
    return geo::RealToVisibleF(Geometry(), p);
}

// The integer point is widened and goes through the floating-point mapping, so the result is not
// rounded to whole screen pixels.
QPointF RoiImageView::RealToVisible(QPoint p) const {
    return geo::RealToVisibleF(Geometry(), QPointF(p));
}

QRectF RoiImageView::RealToVisible(const QRect& r) const {
    return geo::RealToVisible(Geometry(), r);
}

QPointF RoiImageView::VisibleToRealF(QPointF v) const {
    return geo::VisibleToRealF(Geometry(), v);
}

QPoint RoiImageView::VisibleToReal(QPointF v) const {
    return geo::VisibleToReal(Geometry(), v);
}

// Only computes the limited value from the current geometry; storing it and signalling is left to
// setPan and setZoomImpl.
QPointF RoiImageView::BoundPan(QPointF p) const {
    return geo::BoundPan(Geometry(), p);
}

double RoiImageView::actualZoom() const {
    return geo::ActualZoom(Geometry());
}

// --- Geometry properties ---

void RoiImageView::setImage(const QImage& image) {
    // The old size is kept because only a change of size is signalled. Replacing a 640x480 frame
    // by another 640x480 frame just repaints, which keeps a running stream of frames from waking
    // size bindings.
    const QSize before = m_d->m_image.size();
    m_d->m_image = image;
    if (m_d->m_image.size() != before) {
        // Until setRealSize has been called, realSize() reports the image's own size, so a new
        // image size is then also a new real size.
        if (!m_d->m_realSizeSet) {
            emit realSizeChanged();
            emit adjustedRealSizeChanged();
        }
        emit imageSizeChanged();
        emit adjustedImageSizeChanged();
        emit actualZoomChanged();
    }
    update();
}

// From the first call on, realSize() answers with the stored size and no longer follows the image.
// The mappings then work in these coordinates whatever the size of the frame.
void RoiImageView::setRealSize(const QSize& size) {
    m_d->m_realSizeSet = true;
    if (size == m_d->m_realSize)
        return;
    m_d->m_realSize = size;
    emit realSizeChanged();
    emit adjustedRealSizeChanged();
    update();
}

// Stores the pan only after bounding it to the current geometry. Infinite or NaN coordinates are
// dropped first, as they would otherwise reach the mapping and the painter.
void RoiImageView::setPan(QPointF pan) {
    if (!std::isfinite(pan.x()) || !std::isfinite(pan.y()))
        return;
    const QPointF bounded = BoundPan(pan);
    // QPointF's equality is Qt's fuzzy comparison, so repeated bounding signals nothing.
    if (bounded == m_d->m_pan)
        return;
    m_d->m_pan = bounded;
    emit panChanged();
    // Zoom 0 means the image is fitted to the item, and a new pan then requests no repaint.
    if (m_d->m_zoom != 0)
        update();
    // Reached only when the bounded pan differs from the stored one, so a call that changes
    // nothing does not mark the view as initialised.
    m_d->m_panAndZoomInitialized = true;
    emit panAndZoomInitializedChanged();
}

void RoiImageView::setZoomImpl(double zoom) {
    // NaN equals nothing, itself included, so the comparison with the stored zoom could not stop
    // it from being signalled as a change.
    if (std::isnan(zoom))
        return;
    zoom = geo::ClampZoom(zoom);
    if (zoom == m_d->m_zoom)
        return;
    m_d->m_zoom = zoom;
    emit zoomChanged();
    emit actualZoomChanged();
    // The new zoom must already be stored here, because BoundPan takes it from Geometry(). A pan
    // that was allowed at the old zoom may lie outside the limits of the new one.
    if (m_d->m_zoom != 0) {
        const QPointF bounded = BoundPan(m_d->m_pan);
        if (bounded != m_d->m_pan) {
            m_d->m_pan = bounded;
            emit panChanged();
        }
    }
    update();
}

// Zooms about the centre of the real image. The centre is mapped to the screen before and after
// the zoom change, and the pan is shifted by the distance it moved: from x 300 to x 340, before -
// after is -40 and the pan's x grows by 40. setPan then bounds the result, so near a limit the
// shift can be cut short.
void RoiImageView::setZoom(double zoom) {
    if (std::isnan(zoom))
        return;
    const QSize rs = realSize();
    // Halved in floating point, so a width of 641 gives 320.5 and not 320.
    const QPointF centre(static_cast<float>(rs.width() * 0.5f), static_cast<float>(rs.height() * 0.5f));
    const QPointF before = RealToVisibleF(centre);
    setZoomImpl(zoom);
    if (zoom == 0)
        return;
    const QPointF after = RealToVisibleF(centre);
    setPan(m_d->m_pan - (before - after));
}

void RoiImageView::setAngle(int angle) {
    angle = NormalizeAngle(angle);
    if (angle == m_d->m_angle)
        return;
    // The old swap flag is remembered because the adjusted sizes depend on it alone: 640x480 is
    // reported as 480x640 while the axes are swapped. Their signals are sent only when the flag
    // really changes.
    const bool swapped = m_d->m_swapXY;
    m_d->m_angle = angle;
    UpdateFlags();
    emit angleChanged();
    if (m_d->m_swapXY != swapped) {
        emit adjustedImageSizeChanged();
        emit adjustedRealSizeChanged();
    }
    // At zoom 0 the scale comes from fitting the image into the item, and a turn can change that
    // fit.
    if (m_d->m_zoom == 0)
        emit actualZoomChanged();
    // The limits of the pan are worked out again for the new orientation. setPan returns early
    // when the pan stays the same, so the update() after it is what guarantees the repaint.
    setPan(BoundPan(m_d->m_pan));
    update();
}

// The flags are derived before the signal goes out, so a handler of hFlipChanged that maps a point
// already gets the new orientation. setVFlip keeps the same order.
void RoiImageView::setHFlip(bool value) {
    if (value == m_d->m_hFlip)
        return;
    m_d->m_hFlip = value;
    UpdateFlags();
    emit hFlipChanged();
    update();
}

void RoiImageView::setVFlip(bool value) {
    if (value == m_d->m_vFlip)
        return;
    m_d->m_vFlip = value;
    UpdateFlags();
    emit vFlipChanged();
    update();
}

// Qt calls this for moves as well as for resizes. The item's width and height are part of the
// geometry, so the pan is bounded again, and a fitted image reports its scale anew.
void RoiImageView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    setPan(BoundPan(m_d->m_pan));
    if (m_d->m_zoom == 0)
        emit actualZoomChanged();
}

void RoiImageView::setCenterWhenStretched(bool value) {
    if (value == m_d->m_centerWhenStretched)
        return;
    m_d->m_centerWhenStretched = value;
    emit centerWhenStretchedChanged();
    // The centring only moves a fitted image.
    if (m_d->m_zoom == 0)
        update();
}

// --- The ROI list ---

void RoiImageView::setRois(RoiListModel* list) {
    if (list == m_d->m_rois)
        return;
    // The old list must be cut off first. Otherwise its later changes would still repaint this
    // view, and its destruction would run destroyedRois and clear the pointer to the new list.
    if (m_d->m_rois) {
        disconnect(m_d->m_rois, &RoiListModel::activeRoiChanged, this, &RoiImageView::activeRoiChangedRois);
        disconnect(m_d->m_rois, &QObject::destroyed, this, &RoiImageView::destroyedRois);
        disconnect(m_d->m_rois, &RoiListModel::roisChanged, this, &RoiImageView::roisChangedRois);
        disconnect(m_d->m_rois, &RoiListModel::redrawRois, this, &RoiImageView::roisChangedRois);
    }
    m_d->m_rois = list;
    if (m_d->m_rois) {
        connect(m_d->m_rois, &RoiListModel::activeRoiChanged, this, &RoiImageView::activeRoiChangedRois);
        connect(m_d->m_rois, &QObject::destroyed, this, &RoiImageView::destroyedRois);
        connect(m_d->m_rois, &RoiListModel::roisChanged, this, &RoiImageView::roisChangedRois);
        connect(m_d->m_rois, &RoiListModel::redrawRois, this, &RoiImageView::roisChangedRois);
    }
    emit roisChanged();
    update();
}

void RoiImageView::activeRoiChangedRois() {
    EndGestureIfRoiGone();
    update();
}

// Serves both roisChanged and redrawRois of the list, so a mere redraw request also goes through
// the gesture check.
void RoiImageView::roisChangedRois() {
    EndGestureIfRoiGone();
    update();
}

// QObject sends destroyed from its own destructor, when the RoiListModel part of the object is
// already gone. The pointer may therefore only be cleared here, not used to reach the list.
void RoiImageView::destroyedRois() {
    m_d->m_rois = nullptr;
    emit roisChanged();
    update();
}

void RoiImageView::setDefaultsOnRoi(RoiModel* roi) {
    if (!roi)
        return;
    roi->setNamePos(m_d->m_defaultNamePos);
    // Cursors and crosshairs take only two of the settings: STAT_NONE stays as it is, and
    // whichever other default is set becomes STAT_MEAN.
    if (roi->type() == RoiModel::CURSOR || roi->type() == RoiModel::CROSSHAIR)
        roi->setOnImageStat(m_d->m_defaultOnImageStat != RoiModel::STAT_NONE ? RoiModel::STAT_MEAN
                                                                             : RoiModel::STAT_NONE);
    else
        roi->setOnImageStat(m_d->m_defaultOnImageStat);
}

// --- Control points and drag steps ---

void RoiImageView::GetControlPoints(RoiModel* roi, QList<SControlPoint>& out) {
    // Cleared before the null check, so a caller reusing its list gets an empty one for a null ROI
    // and not the points of the previous call.
    out.clear();
    if (roi)
        out = geo::ControlPointsOf(roi->type(), roi->points());
}

int RoiImageView::NearestLine(RoiModel* roi, QPoint p) {
    return roi ? geo::NearestLineOf(roi->type(), roi->points(), p) : 0;
}

int RoiImageView::RotateFlipControlPoint(int code) const {
    return geo::RotateFlipControlPoint(code, m_d->m_swapXY, m_d->m_flipX, m_d->m_flipY);
}

int RoiImageView::RotateControlPointBy45(int code) {
    return geo::RotateControlPointBy45(code);
}

int RoiImageView::RotateControlPointBy90(int code) {
    return geo::RotateControlPointBy90(code);
}

// Moves the dragged ROI by one pointer step. The new points are worked out from m_editPoints and
// the other recorded gesture state, not from the ROI's current points. Without a gesture ROI
// nothing happens, and m_editPos is left alone.
void RoiImageView::DoEditMove(QPoint pos, Qt::KeyboardModifiers modifiers) {
    RoiModel* roi = GestureRoi();
    if (!roi)
        return;
    m_d->m_editPos = pos;
    geo::SEditState state;
    state.type = roi->type();
    state.editMode = m_d->m_mode == EDIT;
    state.editPart = m_d->m_editPart;
    state.lastPos = m_d->m_lastPos;
    state.boundsAtPress = m_d->m_boundsAtPress;
    state.editPoints = m_d->m_editPoints;
    state.imageSize = m_d->m_realSizeSet ? m_d->m_realSize : m_d->m_image.size();
    // An empty result leaves the ROI's points as they are; the view is repainted either way.
    if (const auto points = geo::EditMove(state, pos, modifiers))
        roi->setPoints(*points);
    update();
}

// Each step computes the points from m_editPoints, the centre and the start angle, none of which
// is written here. A step thus replaces the one before it, and rounding errors do not add up over
// a long drag.
void RoiImageView::DoRotateMove(QPoint pos) {
    RoiModel* roi = GestureRoi();
    if (!roi)
        return;
    roi->setPoints(geo::RotateMove(m_d->m_editPoints, m_d->m_rotateCenter, m_d->m_rotateStartAngle, pos));
    update();
}
