#pragma once
// GraphView: the Qt Quick painted item that draws line or bar plots of its series (GraphViewItem)
// against one X axis and a left and a right Y axis, with titles, label formats, auto-scaled or
// given view bounds, normal and time X axes and a reference line; dragging pans, the wheel zooms.
//
// Properties, series and input live on the GUI thread; paint() runs on Qt Quick's render thread
// while the GUI thread is blocked, and writes the auto-scaled view bounds and the plot area back.
// The change signals of those bounds are always delivered queued, on the item's own (GUI) thread,
// so that no receiver runs on the render thread.
//
// Setters compare first (doubles with ==) and do nothing for an equal value. A label format that
// does not parse (see NumberFormat.h) is ignored. Pan and zoom work on the plot area and the view
// bounds of the last paint, and do nothing while the plot area is 2 pixels or less wide or high.
#include "tyxir/Export.h"
#include "tyxir/graph/GraphViewItem.h"
#include "tyxir/graph/NumberFormat.h"
#include "tyxui/ObjectListModel.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QString>

class TYXIR_EXPORT GraphView : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(EPLOT_TYPE plotType READ plotType WRITE setPlotType NOTIFY plotTypeChanged)
    Q_PROPERTY(QString plotTitle READ plotTitle WRITE setPlotTitle NOTIFY plotTitleChanged)
    Q_PROPERTY(QString xAxisTitle READ xAxisTitle WRITE setXAxisTitle NOTIFY xAxisTitleChanged)
    Q_PROPERTY(
        QString yAxisLeftTitle READ yAxisLeftTitle WRITE setYAxisLeftTitle NOTIFY yAxisLeftTitleChanged)
    Q_PROPERTY(
        QString yAxisRightTitle READ yAxisRightTitle WRITE setYAxisRightTitle NOTIFY yAxisRightTitleChanged)
    Q_PROPERTY(bool showMarkers READ showMarkers WRITE setShowMarkers NOTIFY showMarkersChanged)
    Q_PROPERTY(ObjectListModel* items READ items CONSTANT)
    Q_PROPERTY(QString xAxisFormat READ xAxisFormat WRITE setXAxisFormat NOTIFY xAxisFormatChanged)
    Q_PROPERTY(
        QString yAxisLeftFormat READ yAxisLeftFormat WRITE setYAxisLeftFormat NOTIFY yAxisLeftFormatChanged)
    Q_PROPERTY(QString yAxisRightFormat READ yAxisRightFormat WRITE setYAxisRightFormat NOTIFY
                   yAxisRightFormatChanged)
    Q_PROPERTY(bool autoScale READ autoScale WRITE setAutoScale NOTIFY autoScaleChanged)
    Q_PROPERTY(EXAXIS_MODE xAxisMode READ xAxisMode WRITE setXAxisMode NOTIFY xAxisModeChanged)
    Q_PROPERTY(bool xAutoScale READ xAutoScale WRITE setXAutoScale NOTIFY xAutoScaleChanged)
    Q_PROPERTY(bool yLeftAutoScale READ yLeftAutoScale WRITE setYLeftAutoScale NOTIFY yLeftAutoScaleChanged)
    Q_PROPERTY(
        bool yRightAutoScale READ yRightAutoScale WRITE setYRightAutoScale NOTIFY yRightAutoScaleChanged)
    Q_PROPERTY(double xViewMin READ xViewMin WRITE setXViewMin NOTIFY xViewMinChanged)
    Q_PROPERTY(double xViewMax READ xViewMax WRITE setXViewMax NOTIFY xViewMaxChanged)
    Q_PROPERTY(double yLeftViewMin READ yLeftViewMin WRITE setYLeftViewMin NOTIFY yLeftViewMinChanged)
    Q_PROPERTY(double yLeftViewMax READ yLeftViewMax WRITE setYLeftViewMax NOTIFY yLeftViewMaxChanged)
    Q_PROPERTY(double yRightViewMin READ yRightViewMin WRITE setYRightViewMin NOTIFY yRightViewMinChanged)
    Q_PROPERTY(double yRightViewMax READ yRightViewMax WRITE setYRightViewMax NOTIFY yRightViewMaxChanged)
    Q_PROPERTY(double refLinePos READ refLinePos WRITE setRefLinePos NOTIFY refLinePosChanged)
    Q_PROPERTY(QColor refLineColor READ refLineColor WRITE setRefLineColor NOTIFY refLineColorChanged)
    Q_PROPERTY(bool showRefLine READ showRefLine WRITE setShowRefLine NOTIFY showRefLineChanged)
    Q_PROPERTY(double xDisplayOffset READ xDisplayOffset WRITE setXDisplayOffset NOTIFY xDisplayOffsetChanged)
    Q_PROPERTY(bool roundTicks READ roundTicks WRITE setRoundTicks NOTIFY roundTicksChanged)

public:
    enum EPLOT_TYPE : qint32 { PLOT_LINE = 0, PLOT_BAR = 1 };
    Q_ENUM(EPLOT_TYPE)
    // Time modes: X values are 100-nanosecond units after each series' base time, labelled in
    // seconds after the earliest base time (relative) or as time of day (absolute).
    enum EXAXIS_MODE : qint32 { XAXIS_NORMAL = 0, XAXIS_REL_TIME = 1, XAXIS_ABS_TIME = 2 };
    Q_ENUM(EXAXIS_MODE)

    explicit GraphView(QQuickItem* parent = nullptr);
    ~GraphView() override;

    EPLOT_TYPE plotType() const { return m_plotType; }
    QString plotTitle() const { return m_plotTitle; }
    QString xAxisTitle() const { return m_xAxisTitle; }
    QString yAxisLeftTitle() const { return m_yAxisLeftTitle; }
    QString yAxisRightTitle() const { return m_yAxisRightTitle; }
    bool showMarkers() const { return m_showMarkers; }
    ObjectListModel* items() { return &m_items; }
    QString xAxisFormat() const { return m_xAxisFormat; }
    QString yAxisLeftFormat() const { return m_yAxisLeftFormat; }
    QString yAxisRightFormat() const { return m_yAxisRightFormat; }
    bool autoScale() const { return m_xAutoScale && m_yLeftAutoScale && m_yRightAutoScale; }
    EXAXIS_MODE xAxisMode() const { return m_xAxisMode; }
    bool xAutoScale() const { return m_xAutoScale; }
    bool yLeftAutoScale() const { return m_yLeftAutoScale; }
    bool yRightAutoScale() const { return m_yRightAutoScale; }
    double xViewMin() const { return m_xViewMin; }
    double xViewMax() const { return m_xViewMax; }
    double yLeftViewMin() const { return m_yLeftViewMin; }
    double yLeftViewMax() const { return m_yLeftViewMax; }
    double yRightViewMin() const { return m_yRightViewMin; }
    double yRightViewMax() const { return m_yRightViewMax; }
    double refLinePos() const { return m_refLinePos; }
    QColor refLineColor() const { return m_refLineColor; }
    bool showRefLine() const { return m_showRefLine; }
    double xDisplayOffset() const { return m_xDisplayOffset; }
    // Axes laid out for reading rather than density (off by default): round steps of 1, 2 or 5
    // times a power of ten and at most ten labels per axis, X labels level wherever they fit,
    // auto-scaled ranges widened by a twentieth either way so that no curve starts in a corner of
    // the frame, and axis titles given the item's whole side (in a smaller font when even that is
    // too short), never cut by a short plot area.
    bool roundTicks() const { return m_roundTicks; }

    void setPlotType(EPLOT_TYPE type);
    void setPlotTitle(const QString& title);
    void setXAxisTitle(const QString& title);
    void setYAxisLeftTitle(const QString& title);
    void setYAxisRightTitle(const QString& title);
    void setShowMarkers(bool show);
    void setXAxisFormat(const QString& format);
    void setYAxisLeftFormat(const QString& format);
    void setYAxisRightFormat(const QString& format);
    void setAutoScale(bool on);
    void setXAxisMode(EXAXIS_MODE mode);
    void setXAutoScale(bool on);
    void setYLeftAutoScale(bool on);
    void setYRightAutoScale(bool on);
    void setXViewMin(double value);
    void setXViewMax(double value);
    void setYLeftViewMin(double value);
    void setYLeftViewMax(double value);
    void setYRightViewMin(double value);
    void setYRightViewMax(double value);
    void setRefLinePos(double pos);
    void setRefLineColor(const QColor& color);
    void setShowRefLine(bool show);
    void setXDisplayOffset(double offset);
    void setRoundTicks(bool on);

    // A new, invalid series standing for ref (not owned), appended to items; no repaint.
    Q_INVOKABLE GraphViewItem* addLineItem(QObject* ref);
    // The first series made with ref; null when none.
    Q_INVOKABLE GraphViewItem* itemWithRef(QObject* ref);
    Q_INVOKABLE void removeItem(GraphViewItem* item);
    Q_INVOKABLE void removeAllItems();

    void paint(QPainter* painter) override;

signals:
    void plotTypeChanged();
    void plotTitleChanged();
    void xAxisTitleChanged();
    void yAxisLeftTitleChanged();
    void yAxisRightTitleChanged();
    void showMarkersChanged();
    void xAxisFormatChanged();
    void yAxisLeftFormatChanged();
    void yAxisRightFormatChanged();
    void autoScaleChanged();
    void xAxisModeChanged();
    void xAutoScaleChanged();
    void yLeftAutoScaleChanged();
    void yRightAutoScaleChanged();
    void xViewMinChanged();
    void xViewMaxChanged();
    void yLeftViewMinChanged();
    void yLeftViewMaxChanged();
    void yRightViewMinChanged();
    void yRightViewMaxChanged();
    void refLinePosChanged();
    void refLineColorChanged();
    void showRefLineChanged();
    void xDisplayOffsetChanged();
    void roundTicksChanged();
    // The user changed the view with the mouse or the wheel.
    void edited();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void itemUpdated(GraphViewItem* item);
    void itemRequestRemove(GraphViewItem* item);

private:
    // Lets white-box tests read the state that painting leaves behind.
    friend struct SGraphViewProbe;

    using Signal = void (GraphView::*)();
    enum class ERepaint { always, whileRefLine, never };
    template <class T>
    void setValue(T& member, const T& value, Signal changed, ERepaint repaint = ERepaint::always);
    void setFormat(QString& member, SNumberFormat& parsed, const QString& format, Signal changed);
    void setAutoScaleFlag(bool& member, bool on, Signal changed);
    // True while the plot area is wide and high enough to map pixels to values.
    bool plotAreaUsable() const;
    // The view-bound signal delivered on the item's thread, after the current paint.
    void emitQueued(Signal changed);
    void writeBack(double& member, double value, Signal changed);

    struct SViewAtPress {
        double xMin = 0, xMax = 0, yLeftMin = 0, yLeftMax = 0, yRightMin = 0, yRightMax = 0;
    };

    EPLOT_TYPE m_plotType = PLOT_LINE;
    QString m_plotTitle;
    QString m_xAxisTitle;
    QString m_yAxisLeftTitle;
    QString m_yAxisRightTitle;
    bool m_showMarkers = true;
    ObjectListModel m_items{true, nullptr};
    QString m_xAxisFormat = QStringLiteral("%d");
    QString m_yAxisLeftFormat = QStringLiteral("%d");
    QString m_yAxisRightFormat = QStringLiteral("%d");
    SNumberFormat m_xNumberFormat;
    SNumberFormat m_yLeftNumberFormat;
    SNumberFormat m_yRightNumberFormat;
    QRectF m_plotArea;
    bool m_xAutoScale = true;
    bool m_yLeftAutoScale = true;
    bool m_yRightAutoScale = true;
    bool m_panActive = false;
    QPoint m_pressPos;
    // Before the first paint the view bounds are 0.
    double m_xViewMin = 0;
    double m_xViewMax = 0;
    double m_yLeftViewMin = 0;
    double m_yLeftViewMax = 0;
    double m_yRightViewMin = 0;
    double m_yRightViewMax = 0;
    EXAXIS_MODE m_xAxisMode = XAXIS_NORMAL;
    SViewAtPress m_viewAtPress;
    bool m_showRefLine = false;
    double m_refLinePos = 0;
    QColor m_refLineColor{192, 192, 192};
    QList<double> m_gridX;
    QList<double> m_gridY;
    QList<QPointF> m_points;
    QPainter m_offscreenPainter;
    QImage m_offscreenImage;
    double m_xDisplayOffset = 0;
    bool m_roundTicks = false;
    // Scratch of painting, reused like m_points: the segments of dense series.
    QList<QLineF> m_segments;
};
