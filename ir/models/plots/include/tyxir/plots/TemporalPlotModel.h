#pragma once
// TemporalPlotModel, one temporal plot window: series of several documents and measurement
// functions drawn against one x axis (frames, relative or absolute time) and two y axes. It adds
// and removes series, follows their documents (new points, current frames, closing, units), ROIs
// and functions (removal), keeps the visible window of the x axis with its follow mode, spans and
// their stash, derives the unit, label and number format of each y axis, and starts and clears
// the work of its series together. GUI thread only.
//
// The model takes the function registry from its root-model parent; made without one (by QML),
// it shows ROI series only and refuses function series. Every removal of a series but the
// closing of its document takes the series' record out of its worker or the registry, so that no
// record nobody shows keeps growing. View bounds and spans that are not finite are ignored.
#include "tyxir/Export.h"
#include "tyxir/mfl/StandardUnit.h"
#include "tyxir/plots/TemporalPlotItemModel.h"

#include "tyx/String.h"

#include "tyxui/ObjectListModel.h"

#include <QList>
#include <QObject>
#include <QStringList>

class DocumentModel;
class MeasurementFunctionModel;
class MeasurementFunctionsModel;
class RoiModel;

class TYXIR_EXPORT TemporalPlotModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* items READ items NOTIFY itemsChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    Q_PROPERTY(QStringList axisUnitStrings READ axisUnitStrings CONSTANT)
    Q_PROPERTY(
        TemporalPlotItemModel::EAXIS_UNIT axisUnit READ axisUnit WRITE setAxisUnit NOTIFY axisUnitChanged)
    Q_PROPERTY(int axisUnitIndex READ axisUnitIndex WRITE setAxisUnitIndex NOTIFY axisUnitChanged)
    Q_PROPERTY(double xDataMin READ xDataMin NOTIFY xDataMinChanged)
    Q_PROPERTY(double xDataMax READ xDataMax NOTIFY xDataMaxChanged)
    Q_PROPERTY(bool follow READ follow WRITE setFollow NOTIFY followChanged)
    Q_PROPERTY(double xViewMin READ xViewMin WRITE setXViewMin NOTIFY xViewMinChanged)
    Q_PROPERTY(double xViewMax READ xViewMax WRITE setXViewMax NOTIFY xViewMaxChanged)
    Q_PROPERTY(bool canBuildAll READ canBuildAll NOTIFY canBuildAllChanged)
    Q_PROPERTY(bool canClearLiveDataOnAll READ canClearLiveDataOnAll NOTIFY canClearLiveDataOnAllChanged)
    Q_PROPERTY(double xTarget READ xTarget NOTIFY xTargetChanged)
    Q_PROPERTY(int leftUnit READ leftUnit NOTIFY leftUnitChanged)
    Q_PROPERTY(bool leftUnitConflict READ leftUnitConflict NOTIFY leftUnitConflictChanged)
    Q_PROPERTY(int rightUnit READ rightUnit NOTIFY rightUnitChanged)
    Q_PROPERTY(bool rightUnitConflict READ rightUnitConflict NOTIFY rightUnitConflictChanged)
    Q_PROPERTY(
        uint frameCountViewSpan READ frameCountViewSpan WRITE setFrameCountViewSpan NOTIFY xViewSpanChanged)
    Q_PROPERTY(double timeViewSpanInSeconds READ timeViewSpanInSeconds WRITE setTimeViewSpanInSeconds NOTIFY
                   xViewSpanChanged)
    Q_PROPERTY(double xViewMinScaled READ xViewMinScaled WRITE setXViewMinScaled NOTIFY xViewMinScaledChanged)
    Q_PROPERTY(double xViewMaxScaled READ xViewMaxScaled WRITE setXViewMaxScaled NOTIFY xViewMaxScaledChanged)
    Q_PROPERTY(double xViewSpan READ xViewSpan WRITE setXViewSpan NOTIFY xViewSpanChanged)
    Q_PROPERTY(QString leftAxisLabel READ leftAxisLabel NOTIFY leftUnitChanged)
    Q_PROPERTY(QString rightAxisLabel READ rightAxisLabel NOTIFY rightUnitChanged)
    Q_PROPERTY(QString leftNumberFormat READ leftNumberFormat NOTIFY leftUnitChanged)
    Q_PROPERTY(QString rightNumberFormat READ rightNumberFormat NOTIFY rightUnitChanged)

public:
    using EAXIS_UNIT = TemporalPlotItemModel::EAXIS_UNIT;

    // With a root-model parent the model follows its active document and reaches its registry.
    explicit TemporalPlotModel(QObject* parent = nullptr);
    ~TemporalPlotModel() override;

    // The text of the document's value unit, as the plot's CSV file names it.
    static void GetUnits(DocumentModel* doc, tyx::CString& units);
    // The label of a y axis of the unit: its quantity, its symbol in brackets and " *" on a
    // conflict; empty for a unit outside the unit table.
    static QString AxisLabel(int unit, bool conflict);

    ObjectListModel* items() { return &m_items; }
    QList<TemporalPlotItemModel*> plots() const { return m_items.toList<TemporalPlotItemModel>(); }
    bool dirty() const;
    QStringList axisUnitStrings() const;
    EAXIS_UNIT axisUnit() const { return m_axisUnit; }
    void setAxisUnit(EAXIS_UNIT unit);
    int axisUnitIndex() const { return int(m_axisUnit); }
    void setAxisUnitIndex(int index) { setAxisUnit(EAXIS_UNIT(index)); }
    double xDataMin() const { return m_xDataMin; }
    double xDataMax() const { return m_xDataMax; }
    bool follow() const { return m_follow; }
    void setFollow(bool follow);
    double xViewMin() const { return m_xViewMin; }
    void setXViewMin(double value);
    double xViewMax() const { return m_xViewMax; }
    void setXViewMax(double value);
    bool canBuildAll() const;
    bool canClearLiveDataOnAll() const;
    double xTarget() const { return m_xTarget; }
    int leftUnit() const { return int(m_leftUnit); }
    bool leftUnitConflict() const { return m_leftConflict; }
    int rightUnit() const { return int(m_rightUnit); }
    bool rightUnitConflict() const { return m_rightConflict; }
    uint frameCountViewSpan() const;
    void setFrameCountViewSpan(uint frames) { setXViewSpan(double(frames)); }
    double timeViewSpanInSeconds() const { return xViewSpan() / kTicksPerSecond; }
    void setTimeViewSpanInSeconds(double seconds) { setXViewSpan(seconds * kTicksPerSecond); }
    double xViewMinScaled() const { return Scaled(m_xViewMin); }
    void setXViewMinScaled(double scaled) { setXViewMin(Unscaled(scaled)); }
    double xViewMaxScaled() const { return Scaled(m_xViewMax); }
    void setXViewMaxScaled(double scaled) { setXViewMax(Unscaled(scaled)); }
    double xViewSpan() const { return m_xViewMax - m_xViewMin; }
    void setXViewSpan(double width);
    QString leftAxisLabel() const { return AxisLabel(int(m_leftUnit), m_leftConflict); }
    QString rightAxisLabel() const { return AxisLabel(int(m_rightUnit), m_rightConflict); }
    QString leftNumberFormat() const;
    QString rightNumberFormat() const;

    // A series of the ROI's statistic (outside 0 to 3 the mean); null for a missing document or
    // ROI, or when the plot already shows that statistic of that ROI.
    Q_INVOKABLE TemporalPlotItemModel* addPlot(DocumentModel* doc, RoiModel* roi, int stat);
    // The function's series, made or, when it exists, given the alignment; null without a
    // function or without a root model's registry.
    Q_INVOKABLE TemporalPlotItemModel* addPlotForFunction(MeasurementFunctionModel* func,
                                                          TemporalPlotItemModel::EALIGN align);
    Q_INVOKABLE void removePlot(TemporalPlotItemModel* plot);
    Q_INVOKABLE void removeAllPlots();
    // Builds every file series, those of one document in one pass over its file.
    Q_INVOKABLE void buildAll();
    Q_INVOKABLE void clearLiveDataOnAll();
    Q_INVOKABLE void resetView();
    Q_INVOKABLE void panViewXScaled(double minValue, double maxValue);
    // The series merged by absolute sample time into one CSV file at the path or file URL
    // (".csv" appended unless it ends so): a group of columns per document and one for the
    // functions; building and empty series are left out. False when the file cannot be opened or
    // a write fails (TemporalPlotCsv.cpp).
    Q_INVOKABLE bool save(const QString& fname);
    Q_INVOKABLE void stashSpan();
    Q_INVOKABLE void restoreSpan();

    // The x range of all points; quiet leaves its change signals out.
    void calcMinMaxX(bool quiet);
    // The last active document the series read, else the first one they read; null when none.
    DocumentModel* firstActiveDocument() const;

    static constexpr double kTicksPerSecond = 10000000.0;

signals:
    void itemsChanged();
    void updated();
    void allPlotsRemoved();
    void dirtyChanged();
    void axisUnitChanged();
    void xDataMinChanged();
    void xDataMaxChanged();
    void followChanged();
    void xViewMinChanged();
    void xViewMaxChanged();
    void canBuildAllChanged();
    void canClearLiveDataOnAllChanged();
    void xTargetChanged();
    void leftUnitChanged();
    void leftUnitConflictChanged();
    void rightUnitChanged();
    void rightUnitConflictChanged();
    void xViewMinScaledChanged();
    void xViewMaxScaledChanged();
    void xViewSpanChanged();

public slots:
    // Recomputes the units of both y axes: a series on any axis but 0 counts as on the right; the
    // first series of an axis whose unit is not Error sets it, a different one marks a conflict.
    void unitChangedDocument();

private slots:
    void temporalPlotUpdated(DocumentModel* doc, TemporalPlotDataPtr data);
    void temporalPlotUpdatedFunc(TemporalPlotDataPtr data);
    void documentClosed(DocumentModel* doc);
    void roiRemoved(RoiModel* roi);
    void funcRemoved(MeasurementFunctionModel* func);
    void updatedFrameInfo();
    void updateTarget();

private:
    struct SWindow {
        double min;
        double max;
    };

    MeasurementFunctionsModel* registry() const;
    bool HasDocument(const DocumentModel* doc) const;
    bool HasFunctionSeries() const;
    // Whether a function series reads the document (so its frames still steer the view).
    bool FunctionReads(const DocumentModel* doc) const;
    void ConnectDocument(DocumentModel* doc);
    void DisconnectDocument(DocumentModel* doc);
    // The build of a new series and the announcements after it was added; answers it.
    TemporalPlotItemModel* AfterAdding(TemporalPlotItemModel* series, bool build);
    // The announcements after series were removed.
    void AfterRemoval(bool recalc);

    // Of the view (TemporalPlotView.cpp).
    double Scaled(double bound) const;
    double Unscaled(double scaled) const;
    SWindow Place(double centre, double width) const;
    // Stores the bounds, emitting the changed ones with their scaled forms; whether any changed.
    bool SetBounds(SWindow window);
    void SetTarget(double target);
    // The earliest base time over the series with points; the largest value when none has any.
    quint64 EarliestBase() const;
    double CurrentX(const DocumentModel* doc) const;

    ObjectListModel m_items{true, nullptr};
    EAXIS_UNIT m_axisUnit = TemporalPlotItemModel::AXIS_REL_TIME;
    double m_xDataMin = 0.0;
    double m_xDataMax = 0.0;
    bool m_follow = true;
    double m_xViewMin = 0.0;
    double m_xViewMax = 0.0;
    double m_xTarget = 0.0;
    tyx::StandardUnit m_leftUnit = tyx::StandardUnit::Error;
    tyx::StandardUnit m_rightUnit = tyx::StandardUnit::Error;
    bool m_leftConflict = false;
    bool m_rightConflict = false;
    bool m_viewTouched = false;
    EAXIS_UNIT m_stashedAxisUnit = TemporalPlotItemModel::AXIS_REL_TIME;
    double m_stashedSpan = 0.0;
    double m_stashedSpanFraction = 0.0;
    // A data range without width gives no fraction: a restore in another unit then takes the width.
    bool m_stashedFractionValid = false;
    bool m_spanStashed = false;
};
