// The image view's plain properties: each setter compares first, then stores, signals and, where
// the value is drawn, repaints the whole item.
#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/imageview/internal/RoiImageViewPrivate.h"

#include <algorithm>

namespace {

// Last argument of TYXIR_PLAIN_SETTER; yes makes the setter call update() after its signal.
enum class ERepaint { no, yes };

// Reports whether the value really changed, which the setters use to stay silent otherwise. That
// also ends the loop when two bound properties keep setting each other.
template <class T> bool Store(T& member, const T& value) {
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

// The member is written first and signalled second, so a handler that reads the property gets the
// new value. The member argument is pasted in as an expression, which is how m_d->... can be
// passed.
#define TYXIR_PLAIN_SETTER(Setter, Type, member, signal, repaint)                                            \
    void RoiImageView::Setter(Type value) {                                                                  \
        if (!Store(member, value))                                                                           \
            return;                                                                                          \
        emit signal();                                                                                       \
        if (repaint == ERepaint::yes)                                                                        \
            update();                                                                                        \
    }

TYXIR_PLAIN_SETTER(setPreserveAspectRatio, bool, m_d->m_preserveAspectRatio, preserveAspectRatioChanged,
                   ERepaint::yes)
TYXIR_PLAIN_SETTER(setShowRois, bool, m_d->m_showRois, showRoisChanged, ERepaint::yes)
TYXIR_PLAIN_SETTER(setMode, EMODE, m_d->m_mode, modeChanged, ERepaint::no)
TYXIR_PLAIN_SETTER(setAutoEditAfterAdd, bool, m_d->m_autoEditAfterAdd, autoEditAfterAddChanged, ERepaint::no)
TYXIR_PLAIN_SETTER(setDrawMinMaxMarkers, bool, m_d->m_drawMinMaxMarkers, drawMinMaxMarkersChanged,
                   ERepaint::yes)
TYXIR_PLAIN_SETTER(setDrawRoiNames, bool, m_d->m_drawRoiNames, drawRoiNamesChanged, ERepaint::yes)
TYXIR_PLAIN_SETTER(setDrawOnImageStat, bool, m_d->m_drawOnImageStat, drawOnImageStatChanged, ERepaint::yes)
TYXIR_PLAIN_SETTER(setDefaultNamePos, RoiModel::ENAME_POS, m_d->m_defaultNamePos, defaultNamePosChanged,
                   ERepaint::no)
TYXIR_PLAIN_SETTER(setDefaultOnImageStat, RoiModel::EON_IMAGE_STAT, m_d->m_defaultOnImageStat,
                   defaultOnImageStatChanged, ERepaint::no)
// Exact float equality, as for every other value.
TYXIR_PLAIN_SETTER(setTextOpacity, float, m_d->m_textOpacity, textOpacityChanged, ERepaint::yes)
TYXIR_PLAIN_SETTER(setTextPixelSize, uint, m_d->m_textPixelSize, textPixelSizeChanged, ERepaint::yes)

#undef TYXIR_PLAIN_SETTER

// The precisions are held to kMaxStatPrecision decimals, so a scripted million builds no
// megabyte labels in every paint.
#define TYXIR_PRECISION_SETTER(Setter, member, signal)                                                       \
    void RoiImageView::Setter(uint value) {                                                                  \
        if (!Store(member, std::min(value, uint(kMaxStatPrecision))))                                        \
            return;                                                                                          \
        emit signal();                                                                                       \
        update();                                                                                            \
    }

TYXIR_PRECISION_SETTER(setStatTemperaturePrecision, m_d->m_statTemperaturePrecision,
                       statTemperaturePrecisionChanged)
TYXIR_PRECISION_SETTER(setStatRadiancePrecision, m_d->m_statRadiancePrecision, statRadiancePrecisionChanged)
TYXIR_PRECISION_SETTER(setStatCountPrecision, m_d->m_statCountPrecision, statCountPrecisionChanged)

#undef TYXIR_PRECISION_SETTER

void RoiImageView::setBadPixelPickerEnabled(bool on) {
    if (on == m_d->m_badPixelPickerEnabled)
        return;
    // The picker and the window editor take the pointer in turn.
    if (on && m_d->m_pipRoiEditorEnabled) {
        // The editor is switched off and announced before the picker's flag is set, so a handler
        // of this signal sees both off and at no moment are both on.
        m_d->m_pipRoiEditorEnabled = false;
        emit pipRoiEditorEnabledChanged();
        update();
    }
    m_d->m_badPixelPickerEnabled = on;
    emit badPixelPickerEnabledChanged();
    const QSize rs = realSize();
    // The cursor returns to the middle whenever the picker is switched, on or off. A real size of
    // 640x480 gives (320, 240), and an odd width of 641 is rounded down to 320.
    m_d->m_badPixelCursor = QPoint(rs.width() / 2, rs.height() / 2);
    emit badPixelCursorChanged();
    update();
}

// Only marks the overlay as outdated; DrawBadPixelLayer refills it at the next paint with the
// picker on. An equal list is ignored, which spares that refill.
void RoiImageView::setBadPixels(const QList<BadPixelInfo>& list) {
    if (list == m_d->m_badPixels)
        return;
    m_d->m_badPixels = list;
    m_d->m_badPixelImageDirty = true;
    emit badPixelsChanged();
    update();
}

void RoiImageView::setPipRoiEditorEnabled(bool on) {
    if (on == m_d->m_pipRoiEditorEnabled)
        return;
    if (on) {
        // Called before the editor's own flag is set, so the two are not on together. With false
        // the picker's setter leaves the editor's flag alone, so the two setters do not call each
        // other in circles.
        setBadPixelPickerEnabled(false);
        // ROI handles and the window editor share m_hoverPart. A code left over from an ROI corner
        // would otherwise light up the same corner of the window.
        m_d->m_hoverPart = 0;
    }
    m_d->m_pipRoiEditorEnabled = on;
    emit pipRoiEditorEnabledChanged();
    update();
}

void RoiImageView::setPipRoi(const QRect& rect) {
    // Compared in normalised form, the form pipRoi() reports, so writing back a value that was
    // just read changes nothing.
    if (m_d->m_pipRoi.normalized() == rect)
        return;
    // Stored as given: a window drag may leave it inside out until it ends.
    m_d->m_pipRoi = rect;
    emit pipRoiChanged();
    if (m_d->m_pipRoiEditorEnabled)
        update();
}

// The accessors of the state record.
QImage RoiImageView::image() const {
    // QImage shares its pixel data until one side writes, so returning it by value does not copy
    // the frame.
    return m_d->m_image;
}

QPoint RoiImageView::cursorPos() const {
    return m_d->m_cursorPos;
}

QPointF RoiImageView::hoverPos() const {
    return m_d->m_hoverPos;
}

bool RoiImageView::preserveAspectRatio() const {
    return m_d->m_preserveAspectRatio;
}

// The zoom as set, where 0 stands for fitting the image to the item; actualZoom() gives the scale
// that results.
double RoiImageView::zoom() const {
    return m_d->m_zoom;
}

// The pan after bounding, which can differ from the value passed to setPan.
QPointF RoiImageView::pan() const {
    return m_d->m_pan;
}

bool RoiImageView::showRois() const {
    return m_d->m_showRois;
}

// Null when no list is set, and again once the list has been destroyed.
RoiListModel* RoiImageView::rois() const {
    return m_d->m_rois;
}

bool RoiImageView::centerWhenStretched() const {
    return m_d->m_centerWhenStretched;
}

RoiImageView::EMODE RoiImageView::mode() const {
    return m_d->m_mode;
}

bool RoiImageView::autoEditAfterAdd() const {
    return m_d->m_autoEditAfterAdd;
}

bool RoiImageView::drawMinMaxMarkers() const {
    return m_d->m_drawMinMaxMarkers;
}

bool RoiImageView::drawRoiNames() const {
    return m_d->m_drawRoiNames;
}

bool RoiImageView::drawOnImageStat() const {
    return m_d->m_drawOnImageStat;
}

uint RoiImageView::statTemperaturePrecision() const {
    return m_d->m_statTemperaturePrecision;
}

uint RoiImageView::statRadiancePrecision() const {
    return m_d->m_statRadiancePrecision;
}

uint RoiImageView::statCountPrecision() const {
    return m_d->m_statCountPrecision;
}

RoiModel::ENAME_POS RoiImageView::defaultNamePos() const {
    return m_d->m_defaultNamePos;
}

RoiModel::EON_IMAGE_STAT RoiImageView::defaultOnImageStat() const {
    return m_d->m_defaultOnImageStat;
}

bool RoiImageView::badPixelPickerEnabled() const {
    return m_d->m_badPixelPickerEnabled;
}

QPoint RoiImageView::badPixelCursor() const {
    return m_d->m_badPixelCursor;
}

QList<RoiImageView::BadPixelInfo> RoiImageView::badPixels() const {
    return m_d->m_badPixels;
}

// The user's setting. The flip used for mapping is m_flipX, which also depends on the angle and
// the vertical flip.
bool RoiImageView::hFlip() const {
    return m_d->m_hFlip;
}

bool RoiImageView::vFlip() const {
    return m_d->m_vFlip;
}

// The angle as normalised by setAngle, so it may differ from the number that was passed in.
int RoiImageView::angle() const {
    return m_d->m_angle;
}

bool RoiImageView::pipRoiEditorEnabled() const {
    return m_d->m_pipRoiEditorEnabled;
}

// Turns a rectangle that a drag has left inside out the right way round, so callers do not meet a
// negative width or height.
QRect RoiImageView::pipRoi() const {
    return m_d->m_pipRoi.normalized();
}

// Size of the coordinate system in which ROIs and bad pixels are given. A 320x240 image alone
// yields 320x240; after setRealSize with 640x480 it is 640x480, whatever image is shown.
QSize RoiImageView::realSize() const {
    return m_d->m_realSizeSet ? m_d->m_realSize : m_d->m_image.size();
}

// Without an image this is 0x0, which makes adjustedImageSize() empty and ends paint at once.
QSize RoiImageView::imageSize() const {
    return m_d->m_image.size();
}

// The real size as seen on the screen: width and height change places while the axes are swapped,
// so 640x480 becomes 480x640.
QSize RoiImageView::adjustedRealSize() const {
    return m_d->m_swapXY ? realSize().transposed() : realSize();
}

QSize RoiImageView::adjustedImageSize() const {
    return m_d->m_swapXY ? imageSize().transposed() : imageSize();
}

float RoiImageView::textOpacity() const {
    return m_d->m_textOpacity;
}

uint RoiImageView::textPixelSize() const {
    return m_d->m_textPixelSize;
}

// Becomes true with the first setPan that changes the pan.
bool RoiImageView::panAndZoomInitialized() const {
    return m_d->m_panAndZoomInitialized;
}

// An owner of 0 means that nobody holds the picker. This is separate from badPixelPickerEnabled(),
// which tells whether the picker is on in this view.
bool RoiImageView::badPixelPickerTaken() const {
    return m_d->m_badPixelPickerOwner != 0;
}
