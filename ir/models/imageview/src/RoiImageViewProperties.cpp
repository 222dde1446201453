// The image view's plain properties: each setter compares first, then stores, signals and, where
// the value is drawn, repaints the whole item.
#include "tyxir/imageview/RoiImageView.h"

#include <algorithm>

namespace {

enum class ERepaint { no, yes };

template <class T> bool Store(T& member, const T& value) {
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

#define TYXIR_PLAIN_SETTER(Setter, Type, member, signal, repaint)                                            \
    void RoiImageView::Setter(Type value) {                                                                  \
        if (!Store(member, value))                                                                           \
            return;                                                                                          \
        emit signal();                                                                                       \
        if (repaint == ERepaint::yes)                                                                        \
            update();                                                                                        \
    }

TYXIR_PLAIN_SETTER(setPreserveAspectRatio, bool, m_preserveAspectRatio, preserveAspectRatioChanged,
                   ERepaint::yes)
TYXIR_PLAIN_SETTER(setShowRois, bool, m_showRois, showRoisChanged, ERepaint::yes)
TYXIR_PLAIN_SETTER(setMode, EMODE, m_mode, modeChanged, ERepaint::no)
TYXIR_PLAIN_SETTER(setAutoEditAfterAdd, bool, m_autoEditAfterAdd, autoEditAfterAddChanged, ERepaint::no)
TYXIR_PLAIN_SETTER(setDrawMinMaxMarkers, bool, m_drawMinMaxMarkers, drawMinMaxMarkersChanged, ERepaint::yes)
TYXIR_PLAIN_SETTER(setDrawRoiNames, bool, m_drawRoiNames, drawRoiNamesChanged, ERepaint::yes)
TYXIR_PLAIN_SETTER(setDrawOnImageStat, bool, m_drawOnImageStat, drawOnImageStatChanged, ERepaint::yes)
TYXIR_PLAIN_SETTER(setDefaultNamePos, RoiModel::ENAME_POS, m_defaultNamePos, defaultNamePosChanged,
                   ERepaint::no)
TYXIR_PLAIN_SETTER(setDefaultOnImageStat, RoiModel::EON_IMAGE_STAT, m_defaultOnImageStat,
                   defaultOnImageStatChanged, ERepaint::no)
// Exact float equality, as for every other value.
TYXIR_PLAIN_SETTER(setTextOpacity, float, m_textOpacity, textOpacityChanged, ERepaint::yes)
TYXIR_PLAIN_SETTER(setTextPixelSize, uint, m_textPixelSize, textPixelSizeChanged, ERepaint::yes)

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

TYXIR_PRECISION_SETTER(setStatTemperaturePrecision, m_statTemperaturePrecision,
                       statTemperaturePrecisionChanged)
TYXIR_PRECISION_SETTER(setStatRadiancePrecision, m_statRadiancePrecision, statRadiancePrecisionChanged)
TYXIR_PRECISION_SETTER(setStatCountPrecision, m_statCountPrecision, statCountPrecisionChanged)

#undef TYXIR_PRECISION_SETTER

void RoiImageView::setBadPixelPickerEnabled(bool on) {
    if (on == m_badPixelPickerEnabled)
        return;
    // The picker and the window editor take the pointer in turn.
    if (on && m_pipRoiEditorEnabled) {
        m_pipRoiEditorEnabled = false;
        emit pipRoiEditorEnabledChanged();
        update();
    }
    m_badPixelPickerEnabled = on;
    emit badPixelPickerEnabledChanged();
    const QSize rs = realSize();
    m_badPixelCursor = QPoint(rs.width() / 2, rs.height() / 2);
    emit badPixelCursorChanged();
    update();
}

void RoiImageView::setBadPixels(const QList<BadPixelInfo>& list) {
    if (list == m_badPixels)
        return;
    m_badPixels = list;
    m_badPixelImageDirty = true;
    emit badPixelsChanged();
    update();
}

void RoiImageView::setPipRoiEditorEnabled(bool on) {
    if (on == m_pipRoiEditorEnabled)
        return;
    if (on) {
        setBadPixelPickerEnabled(false);
        m_hoverPart = 0;
    }
    m_pipRoiEditorEnabled = on;
    emit pipRoiEditorEnabledChanged();
    update();
}

void RoiImageView::setPipRoi(const QRect& rect) {
    if (m_pipRoi.normalized() == rect)
        return;
    // Stored as given: a window drag may leave it inside out until it ends.
    m_pipRoi = rect;
    emit pipRoiChanged();
    if (m_pipRoiEditorEnabled)
        update();
}
