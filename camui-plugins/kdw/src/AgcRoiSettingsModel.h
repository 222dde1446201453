#pragma once
// AgcRoiSettingsModel: the region of the video image from which the camera's automatic gain
// control of its video output is computed, whether the control uses it, and whether the camera
// outlines it on the video while it does.
//
// A settings model (SettingsModel). The region is a QRect here (left, top, right and bottom
// inclusive) and four 16-bit values on the camera (x and y offset, width, height). Its limits are
// the video preset's window: the region is at least one pixel and at most that window, which sits
// at subWindowPosition on a detector of fpaSize. The limits change only when the video preset,
// its window and the window limits were all read. Every applied read clears
// windowSizeHasUnsavedValues, the view's flag of edits not yet applied.
//
// setWindow shows only what the camera took; the enable and show switches keep the requested
// value whatever the camera answered, until the next read.
#include "SettingsModel.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class AgcRoiSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(bool enableAgcRoi READ enableAgcRoi WRITE setEnableAgcRoi NOTIFY enableAgcRoiChanged)
    Q_PROPERTY(
        bool showWhenEnabled READ showWhenEnabled WRITE setShowWhenEnabled NOTIFY showWhenEnabledChanged)
    Q_PROPERTY(QRect window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool windowSizeHasUnsavedValues READ windowSizeHasUnsavedValues WRITE
                   setWindowSizeHasUnsavedValues NOTIFY windowSizeHasUnsavedValuesChanged)
    Q_PROPERTY(QSize windowMinSize READ windowMinSize NOTIFY windowMinSizeChanged)
    Q_PROPERTY(QSize windowMaxSize READ windowMaxSize NOTIFY windowMaxSizeChanged)
    Q_PROPERTY(QSize fpaSize READ fpaSize NOTIFY fpaSizeChanged)
    Q_PROPERTY(QPointF subWindowPosition READ subWindowPosition NOTIFY subWindowPositionChanged)

public:
    // What a read found; each value is present only when its calls answered 0.
    struct AgcRoiSettingsWatcherResult {
        tyx::nullable<QRect> window;
        tyx::nullable<bool> enableAgcRoi;
        tyx::nullable<bool> showWhenEnabled;
        tyx::nullable<QSize> windowMinSize;
        tyx::nullable<QSize> windowMaxSize;
        tyx::nullable<QPoint> subWindowPosition;
        tyx::nullable<QSize> fpaSize;
    };

    explicit AgcRoiSettingsModel(QObject* parent);
    ~AgcRoiSettingsModel() override;

    // Dropped while a read runs.
    void refresh() override;

    bool enableAgcRoi() const { return m_enableAgcRoi; }
    bool showWhenEnabled() const { return m_showWhenEnabled; }
    QRect window() const { return m_window; }
    bool windowSizeHasUnsavedValues() const { return m_unsaved; }
    QSize windowMinSize() const { return m_windowMinSize; }
    QSize windowMaxSize() const { return m_windowMaxSize; }
    QSize fpaSize() const { return m_fpaSize; }
    QPointF subWindowPosition() const { return QPointF(m_subWindowPosition); }

    void setEnableAgcRoi(bool enable);
    void setShowWhenEnabled(bool show);
    // Sends the region when it differs; the model takes it only when the camera does.
    void setWindow(const QRect& window);
    void setWindowSizeHasUnsavedValues(bool unsaved);

    // The read, on any thread: it uses only the handle.
    static AgcRoiSettingsWatcherResult Read(void* handle);

signals:
    void enableAgcRoiChanged();
    void showWhenEnabledChanged();
    void windowChanged();
    void windowSizeHasUnsavedValuesChanged();
    void windowMinSizeChanged();
    void windowMaxSizeChanged();
    void fpaSizeChanged();
    void subWindowPositionChanged();

private:
    void apply(const AgcRoiSettingsWatcherResult& result);

    CPoolRead<AgcRoiSettingsWatcherResult> m_read;
    bool m_enableAgcRoi = false;
    bool m_showWhenEnabled = false;
    QRect m_window; // null: left 0, top 0, right -1, bottom -1
    bool m_unsaved = false;
    QSize m_windowMinSize;
    QSize m_windowMaxSize;
    QSize m_fpaSize;
    QPoint m_subWindowPosition;
};
