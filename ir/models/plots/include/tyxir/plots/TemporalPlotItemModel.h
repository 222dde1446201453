#pragma once
// TemporalPlotItemModel, one series of a temporal plot: one statistic of one ROI of a document, or
// the value of one measurement function, over time. The document's worker or the function
// registry produces the points into the shared record; the series copies them incrementally under
// the record's mutex and lends the copies to QML through typed buffers that the engine never
// collects. It also carries the dirty and building states of file builds. GUI thread only.
#include "tyxir/Export.h"
#include "tyxir/graph/QtTypedBuffer.h"
#include "tyxir/mfl/StandardUnit.h"
#include "tyxir/plots/TemporalPlotData.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class DocumentModel;
class IDocumentCommands;
class MeasurementFunctionModel;
class MeasurementFunctionsModel;
class RoiModel;
class TemporalPlotModel;
Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")
Q_MOC_INCLUDE("tyxir/measfunc/MeasurementFunctionModel.h")
Q_MOC_INCLUDE("tyxir/rois/RoiModel.h")

class TYXIR_EXPORT TemporalPlotItemModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(DocumentModel* document READ document CONSTANT)
    Q_PROPERTY(RoiModel* roi READ roi CONSTANT)
    Q_PROPERTY(MeasurementFunctionModel* func READ func CONSTANT)
    Q_PROPERTY(ESTAT stat READ stat WRITE setStat NOTIFY statChanged)
    Q_PROPERTY(int statIndex READ statIndex WRITE setStatIndex NOTIFY statChanged)
    Q_PROPERTY(QStringList statStrings READ statStrings CONSTANT)
    Q_PROPERTY(QtTypedBuffer* values READ values CONSTANT)
    Q_PROPERTY(QtTypedBuffer* times READ times CONSTANT)
    Q_PROPERTY(QtTypedBuffer* frameNumbers READ frameNumbers CONSTANT)
    Q_PROPERTY(QtTypedBuffer* xData READ xData NOTIFY xDataChanged)
    Q_PROPERTY(bool dirty READ dirty WRITE setDirty NOTIFY dirtyChanged)
    Q_PROPERTY(bool building READ building WRITE setBuilding NOTIFY buildingChanged)
    Q_PROPERTY(qulonglong baseTime READ baseTime NOTIFY baseTimeChanged)
    Q_PROPERTY(int axis READ axis WRITE setAxis NOTIFY axisChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool isFile READ isFile NOTIFY isFileChanged)
    Q_PROPERTY(EALIGN align READ align WRITE setAlign NOTIFY alignChanged)

public:
    enum ESTAT : std::int32_t { STAT_MIN = 0, STAT_MAX = 1, STAT_MEAN = 2, STAT_SUM = 3 };
    Q_ENUM(ESTAT)
    enum EALIGN : std::int32_t { ALIGN_FRAME = 0, ALIGN_REL_TIME = 1, ALIGN_ABS_TIME = 2 };
    Q_ENUM(EALIGN)
    enum EAXIS_UNIT : std::int32_t { AXIS_FRAME = 0, AXIS_REL_TIME = 1, AXIS_ABS_TIME = 2 };
    Q_ENUM(EAXIS_UNIT)
    enum EAXIS : std::int32_t { AXIS_LEFT = 0, AXIS_RIGHT = 1 };
    Q_ENUM(EAXIS)

    // An ROI series: the record is made by the document and registered with its worker.
    TemporalPlotItemModel(TemporalPlotModel* parent, DocumentModel* doc, RoiModel* roi, EAXIS_UNIT axisUnit,
                          ESTAT stat);
    // A function series: the record is made and routed by the function registry.
    TemporalPlotItemModel(TemporalPlotModel* parent, MeasurementFunctionModel* func, EAXIS_UNIT axisUnit,
                          EALIGN align);
    ~TemporalPlotItemModel() override;

    DocumentModel* document() const;
    RoiModel* roi() const;
    MeasurementFunctionModel* func() const;
    TemporalPlotDataPtr ref() const { return m_data; }
    // The commands of the document's worker; null for a function series.
    IDocumentCommands* commands() const;
    // The unit of the plotted values; None without a document or function.
    tyx::StandardUnit unit() const;
    bool isFile() const;

    ESTAT stat() const { return m_stat; }
    void setStat(ESTAT stat);
    int statIndex() const { return int(m_stat); }
    // Stored as it stands: the worker plots the mean for a value outside ESTAT.
    void setStatIndex(int stat) { setStat(ESTAT(stat)); }
    QStringList statStrings() const;

    QtTypedBuffer* values() { return &m_valuesBuffer; }
    QtTypedBuffer* times() { return &m_timesBuffer; }
    QtTypedBuffer* frameNumbers() { return &m_frameNumbersBuffer; }
    QtTypedBuffer* xData();
    // The GUI copies behind the three buffers, as the CSV file reads them.
    const QList<float>& valueList() const { return m_values; }
    const QList<quint64>& timeList() const { return m_times; }
    const QList<quint64>& frameList() const { return m_frameNumbers; }
    void setAxisUnit(EAXIS_UNIT axisUnit);

    bool dirty() const { return m_dirty; }
    void setDirty(bool dirty);
    bool building() const { return m_building; }
    void setBuilding(bool building);
    qulonglong baseTime() const { return m_baseTime; }
    int axis() const { return m_axis; }
    void setAxis(int axis);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    EALIGN align() const { return m_align; }
    void setAlign(EALIGN align);

    // Copies the record's points from the last one already copied on.
    void Update();

    Q_INVOKABLE void build();
    Q_INVOKABLE void reset();
    Q_INVOKABLE void cancelBuild();

signals:
    void statChanged();
    void updated();
    void dirtyChanged();
    void buildingChanged();
    void baseTimeChanged();
    void axisChanged();
    void visibleChanged();
    void xDataChanged();
    void isFileChanged();
    void alignChanged();

private slots:
    void temporalPlotDirtyWorker(TemporalPlotDataPtr data);
    void temporalPlotBuiltWorker(TemporalPlotDataPtr data, bool success);
    void temporalPlotDirtyFunc();
    void invalidatedFunc();

private:
    TemporalPlotModel* list() const;
    // The registry of the root model above the list model; null without one.
    MeasurementFunctionsModel* registry() const;
    void InitBuffers();

    QPointer<DocumentModel> m_document;
    QPointer<RoiModel> m_roi;
    QPointer<MeasurementFunctionModel> m_func;
    TemporalPlotDataPtr m_data;
    ESTAT m_stat = STAT_MEAN;
    QList<float> m_values;
    QList<quint64> m_times;
    QList<quint64> m_frameNumbers;
    bool m_dirty = false;
    bool m_building = false;
    QtTypedBuffer m_valuesBuffer;
    QtTypedBuffer m_timesBuffer;
    QtTypedBuffer m_frameNumbersBuffer;
    EAXIS_UNIT m_axisUnit = AXIS_FRAME;
    qulonglong m_baseTime = 0;
    int m_axis = AXIS_LEFT;
    bool m_visible = true;
    EALIGN m_align = ALIGN_FRAME;
};
