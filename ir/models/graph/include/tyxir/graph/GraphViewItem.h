#pragma once
// GraphViewItem: one series of a plot. An X and a Y buffer (QtTypedBuffer, not owned and not
// watched for destruction: whoever sets a buffer keeps it alive while it is set), the Y axis, the
// colour, the data ranges the plot scales by, the base time of time axes and the flags that decide
// whether the plot draws it. GUI thread only. It never paints: it emits updated(this) when its
// plot must repaint, that is while it is drawable and once when it is made invalid.
//
// Drawable: valid, both buffers set, both of the same non-zero size. `enabled` is not part of the
// test; the plot draws a series that is drawable and enabled.
//
// Setters compare first and do nothing for an equal value (doubles with ==, so NaN always counts
// as a change). While autoMinMax is on, a new buffer or its owner's updated() recomputes that
// buffer's range; turning autoMinMax on recomputes nothing by itself.
//
// The notify signals of the buffers are spelt xDataChaged and yDataChaged: QML binds to them.
#include "tyxir/Export.h"
#include "tyxir/graph/QtTypedBuffer.h"

#include <QColor>
#include <QObject>

class TYXIR_EXPORT GraphViewItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(EAXIS axis READ axis WRITE setAxis NOTIFY axisChanged)
    Q_PROPERTY(QtTypedBuffer* xData READ xData WRITE setXData NOTIFY xDataChaged)
    Q_PROPERTY(QtTypedBuffer* yData READ yData WRITE setYData NOTIFY yDataChaged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double yMin READ yMin WRITE setYMin NOTIFY yMinChanged)
    Q_PROPERTY(double yMax READ yMax WRITE setYMax NOTIFY yMaxChanged)
    Q_PROPERTY(double xMin READ xMin WRITE setXMin NOTIFY xMinChanged)
    Q_PROPERTY(double xMax READ xMax WRITE setXMax NOTIFY xMaxChanged)
    Q_PROPERTY(bool autoMinMax READ autoMinMax WRITE setAutoMinMax NOTIFY autoMinMaxChanged)
    Q_PROPERTY(QObject* ref READ ref CONSTANT)
    Q_PROPERTY(bool valid READ valid WRITE setValid NOTIFY validChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool drawable READ drawable NOTIFY drawableChanged)
    Q_PROPERTY(qulonglong baseTime READ baseTime WRITE setBaseTime NOTIFY baseTimeChanged)
    Q_PROPERTY(bool markPoints READ markPoints WRITE setMarkPoints NOTIFY markPointsChanged)

public:
    enum EAXIS : qint32 { AXIS_LEFT = 0, AXIS_RIGHT = 1 };
    Q_ENUM(EAXIS)

    explicit GraphViewItem(QObject* parent = nullptr);
    // A series that stands for ref (not owned): ref's destruction emits requestRemove(this).
    GraphViewItem(QObject* ref, QObject* parent);

    EAXIS axis() const { return m_axis; }
    QtTypedBuffer* xData() const { return m_xData; }
    QtTypedBuffer* yData() const { return m_yData; }
    QColor color() const { return m_color; }
    double yMin() const { return m_yMin; }
    double yMax() const { return m_yMax; }
    double xMin() const { return m_xMin; }
    double xMax() const { return m_xMax; }
    bool autoMinMax() const { return m_autoMinMax; }
    QObject* ref() const { return m_ref; }
    bool valid() const { return m_valid; }
    bool enabled() const { return m_enabled; }
    bool drawable() const;
    // Absolute time of X = 0, in 100-nanosecond units.
    qulonglong baseTime() const { return m_baseTime; }
    // Every sample of a sparse line series gets a marker of its own, whatever the plot's
    // showMarkers says: for measured points, which the reader must find one by one (off by default).
    bool markPoints() const { return m_markPoints; }

    void setAxis(EAXIS axis);
    void setXData(QtTypedBuffer* buffer);
    void setYData(QtTypedBuffer* buffer);
    void setColor(const QColor& color);
    void setYMin(double value);
    void setYMax(double value);
    void setXMin(double value);
    void setXMax(double value);
    void setAutoMinMax(bool on);
    void setValid(bool valid);
    void setEnabled(bool enabled);
    void setBaseTime(qulonglong time);
    void setMarkPoints(bool on);

    // The ranges from the buffers' contents, through tyx::MinMax.
    Q_INVOKABLE void calcMinMax();
    Q_INVOKABLE void calcMinMaxX();
    Q_INVOKABLE void calcMinMaxY();

signals:
    void updated(GraphViewItem* item);
    void requestRemove(GraphViewItem* item);
    void axisChanged();
    void xDataChaged();
    void yDataChaged();
    void colorChanged();
    void yMinChanged();
    void yMaxChanged();
    void xMinChanged();
    void xMaxChanged();
    void autoMinMaxChanged();
    void validChanged();
    void enabledChanged();
    void drawableChanged();
    void baseTimeChanged();
    void markPointsChanged();

private slots:
    void xBufferUpdated();
    void yBufferUpdated();
    void refDestroyed();

private:
    // The plot writes the scratch members below while it paints.
    friend class GraphView;

    using Signal = void (GraphViewItem::*)();
    template <class T> void setPlain(T& member, const T& value, Signal changed);
    void setFlag(bool& member, bool value, Signal changed);
    void setBuffer(QtTypedBuffer*& member, QtTypedBuffer* buffer, void (GraphViewItem::*slot)(),
                   Signal changed, void (GraphViewItem::*calc)());
    void calcRange(QtTypedBuffer* buffer, double& min, Signal minChanged, double& max, Signal maxChanged);
    // Emits updated(this) when the series is drawable.
    void notify();

    EAXIS m_axis = AXIS_LEFT;
    QtTypedBuffer* m_xData = nullptr;
    QtTypedBuffer* m_yData = nullptr;
    QColor m_color; // invalid: paints as opaque black
    double m_xMin = 0;
    double m_xMax = 0;
    double m_yMin = 0;
    double m_yMax = 0;
    bool m_autoMinMax = true;
    QObject* m_ref = nullptr;
    bool m_valid = false;
    bool m_enabled = true;
    bool m_markPoints = false;
    quint64 m_baseTime = 0;
    // Scratch of the plot's painting: m_baseTime less the plot's earliest base time, and the first
    // and last sample index drawn (-1: nothing visible).
    quint64 m_timeOffset = 0;
    qint32 m_firstIndex = -1;
    qint32 m_lastIndex = -1;
};
