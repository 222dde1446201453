#pragma once
// WindowEditor: a painted Qt Quick item on which the user drags a camera window (or a sub-window
// inside a larger full area) by its edges, corners or body, snapped to increments and kept inside
// maxSize. "Real" coordinates are sensor pixels, "visible" ones item pixels. GUI thread only.
#include "tyx/cam/ui/Export.h"

#include <QImage>
#include <QPoint>
#include <QQuickPaintedItem>
#include <QRect>
#include <QSize>

namespace tyx::cam::ui {

class TYXCAMUI_EXPORT WindowEditor : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(bool hFlip READ hFlip WRITE setHFlip NOTIFY hFlipChanged)
    Q_PROPERTY(bool vFlip READ vFlip WRITE setVFlip NOTIFY vFlipChanged)
    Q_PROPERTY(QRect window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QSize minSize READ minSize WRITE setMinSize NOTIFY minSizeChanged)
    Q_PROPERTY(QSize maxSize READ maxSize WRITE setMaxSize NOTIFY maxSizeChanged)
    Q_PROPERTY(QPoint increment READ increment WRITE setIncrement NOTIFY incrementChanged)
    Q_PROPERTY(bool tracking READ tracking NOTIFY trackingChanged)
    Q_PROPERTY(bool isWindowValid READ isWindowValid NOTIFY isWindowValidChanged)
    Q_PROPERTY(bool centeredOnly READ centeredOnly WRITE setCenteredOnly NOTIFY centeredOnlyChanged)
    Q_PROPERTY(bool isSubWindow READ isSubWindow WRITE setIsSubWindow NOTIFY isSubWindowChanged)
    Q_PROPERTY(QSize fullSize READ fullSize WRITE setFullSize NOTIFY fullSizeChanged)
    Q_PROPERTY(QPoint subWindowPosition READ subWindowPosition WRITE setSubWindowPosition NOTIFY
                   subWindowPositionChanged)

public:
    // The grabbable parts of the window; the numbers are those of a drag's active control point.
    enum ControlPoint {
        CP_NONE = 0,
        CP_TOP = 1,
        CP_LEFT = 2,
        CP_BOTTOM = 3,
        CP_RIGHT = 4,
        CP_TOP_LEFT = 5,
        CP_BOTTOM_RIGHT = 6,
        CP_TOP_RIGHT = 7,
        CP_BOTTOM_LEFT = 8,
        CP_MOVE = 9,
    };
    Q_ENUM(ControlPoint)

    explicit WindowEditor(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    bool hFlip() const { return m_hFlip; }
    bool vFlip() const { return m_vFlip; }
    QRect window() const { return m_window; }
    QSize minSize() const { return m_minSize; }
    QSize maxSize() const { return m_maxSize; }
    QPoint increment() const { return m_increment; }
    bool tracking() const { return m_tracking; }
    bool isWindowValid() const;
    bool centeredOnly() const { return m_centeredOnly; }
    bool isSubWindow() const { return m_isSubWindow; }
    QSize fullSize() const { return m_fullSize; }
    QPoint subWindowPosition() const { return m_subWindowPosition; }

    void setHFlip(bool on);
    void setVFlip(bool on);
    void setWindow(const QRect& window);
    void setMinSize(const QSize& size);
    void setMaxSize(const QSize& size);
    void setIncrement(const QPoint& increment);
    void setCenteredOnly(bool on);
    void setIsSubWindow(bool on);
    void setFullSize(const QSize& size);
    void setSubWindowPosition(const QPoint& position);

    // Mappings between real and visible coordinates. An item without area maps everything to the
    // origin (a null rectangle).
    QPoint RealToVisible(const QPoint& real) const;
    QRect RealToVisible(const QRect& real) const;
    QPoint VisibleToReal(const QPoint& visible) const;
    QRect VisibleToReal(const QRect& visible) const;
    // The 10 by 10 handle of a control point in real coordinates (point 9: the window itself).
    QRect GetCPRect(ControlPoint point) const;
    // The control point under a visible position, 0 for none (always 0 on an item without area).
    ControlPoint CPHitTest(const QPoint& visible) const;
    static Qt::CursorShape CursorForControlPoint(ControlPoint point);

signals:
    void hFlipChanged();
    void vFlipChanged();
    void windowChanged();
    void minSizeChanged();
    void maxSizeChanged();
    void incrementChanged();
    void trackingChanged();
    void isWindowValidChanged();
    void centeredOnlyChanged();
    void isSubWindowChanged();
    void fullSizeChanged();
    void subWindowPositionChanged();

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
    QSize ReferenceArea() const;
    // Where the reference area is drawn in the item: the largest rectangle of its proportions,
    // centred, so that the picture is never stretched.
    QRectF PictureArea() const;
    QRect Centred(QRect window) const;
    // The window a drag to a position (real coordinates) gives, from the window at press.
    QRect Dragged(QPoint position) const;

    QImage m_preview;
    bool m_hFlip = false;
    bool m_vFlip = false;
    QRect m_window{0, 0, 320, 256};
    QSize m_minSize{1, 1};
    QSize m_maxSize{320, 256};
    QPoint m_increment{1, 1};
    bool m_tracking = false;
    ControlPoint m_activePoint = CP_NONE;
    QRect m_windowAtPress;
    QPoint m_pressPoint;
    bool m_centeredOnly = false;
    bool m_isSubWindow = false;
    QSize m_fullSize{320, 256};
    QPoint m_subWindowPosition;
};

} // namespace tyx::cam::ui
