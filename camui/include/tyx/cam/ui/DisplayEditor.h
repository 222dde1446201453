#pragma once
// DisplayEditor: a painted Qt Quick item that shows where the camera's window lands on its video
// output (scaled by the video zoom, placed centred, at the window's own position or at a custom
// offset) and lets the user drag a custom offset. "Display" coordinates are pixels of the video
// output, "visible" ones item pixels. GUI thread only.
#include "tyx/cam/ui/Export.h"

#include <QImage>
#include <QPoint>
#include <QQuickPaintedItem>
#include <QRect>
#include <QSize>

namespace tyx::cam::ui {

class TYXCAMUI_EXPORT DisplayEditor : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(bool hFlip READ hFlip WRITE setHFlip NOTIFY hFlipChanged)
    Q_PROPERTY(bool vFlip READ vFlip WRITE setVFlip NOTIFY vFlipChanged)
    Q_PROPERTY(QRect window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QSize fpaSize READ fpaSize WRITE setFpaSize NOTIFY fpaSizeChanged)
    Q_PROPERTY(QSize displaySize READ displaySize WRITE setDisplaySize NOTIFY displaySizeChanged)
    Q_PROPERTY(QPoint increment READ increment WRITE setIncrement NOTIFY incrementChanged)
    Q_PROPERTY(QPoint offset READ offset WRITE setOffset NOTIFY offsetChanged)
    Q_PROPERTY(QPoint offsetMin READ offsetMin NOTIFY offsetMinChanged)
    Q_PROPERTY(QPoint offsetMax READ offsetMax NOTIFY offsetMaxChanged)
    Q_PROPERTY(bool tracking READ tracking NOTIFY trackingChanged)
    Q_PROPERTY(bool isValid READ isValid NOTIFY isValidChanged)
    Q_PROPERTY(float zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(EOFFSET_TYPE offsetType READ offsetType WRITE setOffsetType NOTIFY offsetTypeChanged)
    Q_PROPERTY(bool showNtscLines READ showNtscLines WRITE setShowNtscLines NOTIFY showNtscLinesChanged)

public:
    enum EOFFSET_TYPE {
        OFFSET_SAME_AS_FPA = 0, // at the window's own left and top
        OFFSET_CENTERED = 1,    // centred on the display
        OFFSET_CUSTOM = 2,      // at offset, draggable
    };
    Q_ENUM(EOFFSET_TYPE)

    explicit DisplayEditor(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    bool hFlip() const { return m_hFlip; }
    bool vFlip() const { return m_vFlip; }
    QRect window() const { return m_window; }
    QSize fpaSize() const { return m_fpaSize; }
    QSize displaySize() const { return m_displaySize; }
    QPoint increment() const { return m_increment; }
    QPoint offset() const { return m_offset; }
    QPoint offsetMin() const;
    QPoint offsetMax() const;
    bool tracking() const { return m_tracking; }
    bool isValid() const;
    float zoom() const { return m_zoom; }
    EOFFSET_TYPE offsetType() const { return m_offsetType; }
    bool showNtscLines() const { return m_showNtscLines; }

    void setHFlip(bool on);
    void setVFlip(bool on);
    void setWindow(const QRect& window);
    void setFpaSize(const QSize& size);
    void setDisplaySize(const QSize& size);
    void setIncrement(const QPoint& increment);
    void setOffset(const QPoint& offset);
    void setZoom(float zoom);
    void setOffsetType(EOFFSET_TYPE type);
    void setShowNtscLines(bool on);

    // The zoom painted with: zoom, or for zoom 0 the one that fits the window on the display.
    float EffectiveZoom() const;
    // Where the picture lands on the display, display coordinates.
    QRect DisplayRect() const;
    // Mappings between display and visible coordinates; an item without area maps to the origin.
    QPoint DisplayToVisible(const QPoint& display) const;
    QRect DisplayToVisible(const QRect& display) const;
    QPoint VisibleToDisplay(const QPoint& visible) const;

signals:
    void hFlipChanged();
    void vFlipChanged();
    void windowChanged();
    void fpaSizeChanged();
    void displaySizeChanged();
    void incrementChanged();
    void offsetChanged();
    void offsetMinChanged();
    void offsetMaxChanged();
    void trackingChanged();
    void isValidChanged();
    void zoomChanged();
    void offsetTypeChanged();
    void showNtscLinesChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Whether the picture, at the zoom painted with, is no larger than the display.
    bool PictureFits() const;
    // Where the display (0, 0 to displaySize) lies in the item: the largest rectangle of its
    // proportions, centred, leaving room below it for the active-area lines when they are shown.
    QRectF DisplayArea() const;

    QImage m_preview;
    bool m_hFlip = false;
    bool m_vFlip = false;
    QRect m_window{0, 0, 640, 512};
    QSize m_fpaSize{640, 512};
    QSize m_displaySize{640, 480};
    QPoint m_increment{1, 1};
    QPoint m_offset;
    bool m_tracking = false;
    float m_zoom = 1.0f;
    EOFFSET_TYPE m_offsetType = OFFSET_CENTERED;
    bool m_showNtscLines = false;
    QPoint m_offsetAtPress;
    QPoint m_pressPoint;
};

} // namespace tyx::cam::ui
