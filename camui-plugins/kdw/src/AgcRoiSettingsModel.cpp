// The AGC region: the read, its application and the setters.
#include "AgcRoiSettingsModel.h"

#include "kdw/kdwSDK.h"

#include <cstdint>

AgcRoiSettingsModel::AgcRoiSettingsModel(QObject* parent) : SettingsModel(parent) {}

AgcRoiSettingsModel::~AgcRoiSettingsModel() = default;

AgcRoiSettingsModel::AgcRoiSettingsWatcherResult AgcRoiSettingsModel::Read(void* handle) {
    AgcRoiSettingsWatcherResult result;
    result.enableAgcRoi = ReadValue<bool>([&](bool* v) { return kdwGetVideoAGCROIEnabled(handle, v); });
    result.showWhenEnabled =
        ReadValue<bool>([&](bool* v) { return kdwGetVideoAGCROIShowWhenEnabled(handle, v); });
    unsigned short x = 0, y = 0, width = 0, height = 0;
    if (kdwGetVideoAGCROI(handle, &x, &y, &width, &height) == 0)
        result.window = QRect(QPoint(x, y), QPoint(int(x) + width - 1, int(y) + height - 1));
    unsigned char preset = 0;
    unsigned short wx = 0, wy = 0, ww = 0, wh = 0;
    unsigned short minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0, xStep = 0, yStep = 0;
    if (kdwGetVideoPreset(handle, &preset) == 0 && kdwGetWindow(handle, preset, &wx, &wy, &ww, &wh) == 0 &&
        kdwGetWindowLimits(handle, &minWidth, &maxWidth, &minHeight, &maxHeight, &xStep, &yStep) == 0) {
        result.windowMinSize = QSize(1, 1);
        result.windowMaxSize = QSize(ww, wh);
        result.subWindowPosition = QPoint(wx, wy);
        result.fpaSize = QSize(maxWidth, maxHeight);
    }
    return result;
}

void AgcRoiSettingsModel::refresh() {
    startFullRead(m_read, &AgcRoiSettingsModel::Read,
                  [this](const AgcRoiSettingsWatcherResult& result) { apply(result); });
}

void AgcRoiSettingsModel::apply(const AgcRoiSettingsWatcherResult& r) {
    if (r.enableAgcRoi.has_value()) {
        m_enableAgcRoi = r.enableAgcRoi.value();
        emit enableAgcRoiChanged();
    }
    if (r.showWhenEnabled.has_value()) {
        m_showWhenEnabled = r.showWhenEnabled.value();
        emit showWhenEnabledChanged();
    }
    TakeReadIfChanged(m_window, r.window, [this] { emit windowChanged(); });
    // The read replaces whatever the view had typed.
    m_unsaved = false;
    emit windowSizeHasUnsavedValuesChanged();
    TakeReadIfChanged(m_windowMinSize, r.windowMinSize, [this] { emit windowMinSizeChanged(); });
    TakeReadIfChanged(m_windowMaxSize, r.windowMaxSize, [this] { emit windowMaxSizeChanged(); });
    TakeReadIfChanged(m_fpaSize, r.fpaSize, [this] { emit fpaSizeChanged(); });
    TakeReadIfChanged(m_subWindowPosition, r.subWindowPosition, [this] { emit subWindowPositionChanged(); });
}

void AgcRoiSettingsModel::setEnableAgcRoi(bool enable) {
    writeSetting(
        m_enableAgcRoi, enable, [](void* handle, bool on) { return kdwSetVideoAGCROIEnabled(handle, on); },
        [this] { emit enableAgcRoiChanged(); });
}

void AgcRoiSettingsModel::setShowWhenEnabled(bool show) {
    writeSetting(
        m_showWhenEnabled, show,
        [](void* handle, bool on) { return kdwSetVideoAGCROIShowWhenEnabled(handle, on); },
        [this] { emit showWhenEnabledChanged(); });
}

void AgcRoiSettingsModel::setWindow(const QRect& window) {
    writeAcceptedSetting(
        m_window, window,
        [](void* handle, const QRect& r) {
            // The camera's four values are 16 bits wide; the region's size is right - left + 1.
            return kdwSetVideoAGCROI(handle, static_cast<unsigned short>(r.left()),
                                     static_cast<unsigned short>(r.top()),
                                     static_cast<unsigned short>(r.right() - r.left() + 1),
                                     static_cast<unsigned short>(r.bottom() - r.top() + 1));
        },
        [this] { emit windowChanged(); });
}

void AgcRoiSettingsModel::setWindowSizeHasUnsavedValues(bool unsaved) {
    if (unsaved == m_unsaved)
        return;
    m_unsaved = unsaved;
    emit windowSizeHasUnsavedValuesChanged();
}
