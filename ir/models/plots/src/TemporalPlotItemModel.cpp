/*
 * Feeds one curve of a temporal plot from a record that a worker fills, copying its samples under
 * the record's mutex into GUI-side lists that three typed buffers expose to QML. The source is
 * either a document with a region, reached through commands(), or a measurement function, reached
 * through registry(). build() empties both sides, marks the series as building and hands the
 * record over; Update() brings the samples across, and the built signal ends the build. Workers'
 * signals name a record, so each series compares it with m_data before acting.
 */
#include "tyxir/plots/TemporalPlotItemModel.h"

#include "tyxir/document/DocumentHost.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/mfl/MeasFuncWorkerData.h"
#include "tyxir/plots/TemporalPlotModel.h"
#include "tyxir/rois/RoiModel.h"

#include <QJSEngine>
#include <QMutexLocker>

namespace {

// Copies from of the source list into the GUI list from index first on, after resizing it.
template <class T> void CopyFrom(QList<T>& to, const QList<T>& from, qsizetype first) {
    // Resizing keeps the elements below first, so a growing record costs just its new samples.
    // When the source is shorter the tail is dropped, and the caller passes 0 to have everything
    // copied again.
    to.resize(from.size());
    for (qsizetype i = first; i < from.size(); ++i)
        to[i] = from[i];
}

} // namespace

TemporalPlotItemModel::TemporalPlotItemModel(TemporalPlotModel* parent, DocumentModel* doc, RoiModel* roi,
                                             EAXIS_UNIT axisUnit, ESTAT stat)
    : QObject(parent), m_document(doc), m_roi(roi), m_stat(stat), m_valuesBuffer(&m_values),
      m_timesBuffer(&m_times), m_frameNumbersBuffer(&m_frameNumbers), m_axisUnit(axisUnit) {
    // An empty record stands in when either part is missing, because later methods lock
    // m_data->mutex without a null check.
    m_data = doc && roi ? doc->CreateTemporalPlotData(roi->ref()) : TemporalPlotDataPtr(new TemporalPlotData);
    InitBuffers();
    if (IDocumentCommands* w = commands()) {
        // Both connections are made before the settings are sent, so the dirty report that these
        // may cause finds its slot.
        const DocumentModelWorker* results = m_document->results();
        connect(results, &DocumentModelWorker::temporalPlotBuilt, this,
                &TemporalPlotItemModel::temporalPlotBuiltWorker);
        connect(results, &DocumentModelWorker::temporalPlotDirty, this,
                &TemporalPlotItemModel::temporalPlotDirtyWorker);
        // A statistic other than the record's makes the worker clear it and report it dirty.
        w->SetTemporalPlotSettings(m_data, ETemporalPlotStat(stat));
    }
}

TemporalPlotItemModel::TemporalPlotItemModel(TemporalPlotModel* parent, MeasurementFunctionModel* func,
                                             EAXIS_UNIT axisUnit, EALIGN align)
    : QObject(parent), m_func(func), m_valuesBuffer(&m_values), m_timesBuffer(&m_times),
      m_frameNumbersBuffer(&m_frameNumbers), m_axisUnit(axisUnit), m_align(align) {
    if (func)
        m_data = func->CreateTemporalPlotData(MeasFuncAlign(align));
    // Without a registry the function makes no record; the series then holds an empty one.
    if (!m_data)
        m_data = TemporalPlotDataPtr(new TemporalPlotData);
    InitBuffers();
    if (MeasurementFunctionsModel* reg = registry()) {
        connect(reg, &MeasurementFunctionsModel::temporalPlotBuilt, this,
                &TemporalPlotItemModel::temporalPlotBuiltWorker);
        connect(reg, &MeasurementFunctionsModel::temporalPlotDirty, this,
                &TemporalPlotItemModel::temporalPlotDirtyWorker);
    }
    // These signals come from the function itself and carry no record, so their slots act at once,
    // without the comparison that the registry's slots make.
    if (func) {
        connect(func, &MeasurementFunctionModel::dirtyPlots, this,
                &TemporalPlotItemModel::temporalPlotDirtyFunc);
        connect(func, &MeasurementFunctionModel::invalidated, this, &TemporalPlotItemModel::invalidatedFunc);
        connect(func, &MeasurementFunctionModel::isFileChanged, this, &TemporalPlotItemModel::isFileChanged);
    }
}

TemporalPlotItemModel::~TemporalPlotItemModel() = default;

void TemporalPlotItemModel::InitBuffers() {
    // The series owns its buffers; QML only borrows them.
    QJSEngine::setObjectOwnership(&m_valuesBuffer, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_timesBuffer, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_frameNumbersBuffer, QJSEngine::CppOwnership);
}

// Null when the parent is not a TemporalPlotModel; the setters below then skip the notice to the
// list.
TemporalPlotModel* TemporalPlotItemModel::list() const {
    return qobject_cast<TemporalPlotModel*>(parent());
}

MeasurementFunctionsModel* TemporalPlotItemModel::registry() const {
    TemporalPlotModel* model = list();
    DocumentHost* root = DocumentHost::of(model);
    return root ? root->measurementFunctions() : nullptr;
}

DocumentModel* TemporalPlotItemModel::document() const {
    return m_document;
}

RoiModel* TemporalPlotItemModel::roi() const {
    return m_roi;
}

MeasurementFunctionModel* TemporalPlotItemModel::func() const {
    return m_func;
}

// Null for a function series, which is how build() and setStat() tell the two kinds of source
// apart.
IDocumentCommands* TemporalPlotItemModel::commands() const {
    return m_document ? m_document->commands() : nullptr;
}

// A document decides before a function. Its unit depends on the temperature type as well, so both
// go into the conversion; with neither source the result is the unit numbered 0.
tyx::StandardUnit TemporalPlotItemModel::unit() const {
    if (m_document)
        return DocUnitToStandardUnit(int(m_document->unit()), int(m_document->tempType()));
    if (m_func)
        return m_func->unit();
    return tyx::StandardUnit(0);
}

bool TemporalPlotItemModel::isFile() const {
    if (m_document)
        return m_document->isFile();
    if (m_func)
        return m_func->isFile();
    return false;
}

void TemporalPlotItemModel::setStat(ESTAT stat) {
    if (stat == m_stat)
        return;
    // Stored before the worker is told: its dirty report comes back to temporalPlotDirtyWorker,
    // which marks a file's series dirty and empties a live one.
    m_stat = stat;
    emit statChanged();
    // A function series plots the function's value whatever the statistic.
    if (IDocumentCommands* w = commands(); w && m_roi)
        w->SetTemporalPlotSettings(m_data, ETemporalPlotStat(stat));
}

QStringList TemporalPlotItemModel::statStrings() const {
    return {tr("Min"), tr("Max"), tr("Mean"), tr("Sum")};
}

QtTypedBuffer* TemporalPlotItemModel::xData() {
    // Relative and absolute time share the times buffer; just the frame axis takes another one.
    return m_axisUnit != AXIS_FRAME ? &m_timesBuffer : &m_frameNumbersBuffer;
}

void TemporalPlotItemModel::setAxisUnit(EAXIS_UNIT axisUnit) {
    // No sample is converted or copied. xData() may now return the other buffer, and the signal
    // makes bindings fetch it again.
    m_axisUnit = axisUnit;
    emit xDataChanged();
}

void TemporalPlotItemModel::setDirty(bool dirty) {
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    emit dirtyChanged();
    // The list's dirty state is computed from its series, so a change in one must be announced
    // there too.
    if (TemporalPlotModel* model = list())
        emit model->dirtyChanged();
}

void TemporalPlotItemModel::setBuilding(bool building) {
    if (building == m_building)
        return;
    m_building = building;
    emit buildingChanged();
}

void TemporalPlotItemModel::setAxis(int axis) {
    if (axis == m_axis)
        return;
    m_axis = axis;
    emit axisChanged();
    // Moving a series can change the unit or the conflict of the axis it leaves as well as of the
    // one it joins, so both are worked out again.
    if (TemporalPlotModel* model = list())
        model->unitChangedDocument();
}

void TemporalPlotItemModel::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

void TemporalPlotItemModel::setAlign(EALIGN align) {
    if (align == m_align)
        return;
    m_align = align;
    emit alignChanged();
    {
        // A running build of the record stops; the next build takes the new alignment.
        QMutexLocker lock(&m_data->mutex);
        m_data->building = false;
    }
    // More than a notice: build() passes the alignment to the registry only while m_dirty is set,
    // so this flag carries the change to the next build.
    setDirty(true);
}

void TemporalPlotItemModel::Update() {
    qulonglong baseTime = 0;
    {
        // The lock covers the copying alone. The signals go out after it is released, so a slot
        // may lock the same record.
        QMutexLocker lock(&m_data->mutex);
        const qsizetype n = m_values.size();
        const qsizetype total = m_data->values.size();
        // The last copied point again, as the source may have replaced it; a record that became
        // shorter from its start.
        const qsizetype first = n >= 1 && total >= n ? n - 1 : 0;
        CopyFrom(m_values, m_data->values, first);
        CopyFrom(m_times, m_data->times, first);
        CopyFrom(m_frameNumbers, m_data->frameNumbers, first);
        baseTime = m_data->baseTime;
    }
    const bool baseChanged = baseTime != m_baseTime;
    m_baseTime = baseTime;
    emit updated();
    emit m_valuesBuffer.updated();
    emit m_timesBuffer.updated();
    emit m_frameNumbersBuffer.updated();
    if (baseChanged)
        emit baseTimeChanged();
}

void TemporalPlotItemModel::build() {
    if (m_building)
        return;
    IDocumentCommands* w = commands();
    // A constant function reads no file, so no worker would run its build.
    MeasurementFunctionsModel* reg =
        m_func && m_func->valid() && !m_func->isConstant() ? registry() : nullptr;
    // Without a document's worker or the registry of a valid function reading files nothing would
    // ever end the build, and the series would stay building.
    if (!w && !reg)
        return;
    // Emptying comes before the record is handed over, or it would wipe samples of the new build.
    // It leaves m_dirty alone, which is still needed below.
    reset();
    setBuilding(true);
    if (w) {
        w->BuildTemporalPlot(m_data);
        return;
    }
    // A dirty record is renewed from the function and its present alignment before it is built; a
    // clean one is built as it stands.
    if (m_dirty)
        reg->UpdateTemporalPlotData(m_data, m_func, MeasFuncAlign(m_align));
    reg->BuildTemporalPlot(m_data);
}

// The GUI lists and the record are both emptied. As the lists go first, Update() finds no earlier
// point and copies from index 0, including samples a worker adds after the lock is released.
void TemporalPlotItemModel::reset() {
    m_values.resize(0);
    m_times.resize(0);
    m_frameNumbers.resize(0);
    {
        QMutexLocker lock(&m_data->mutex);
        m_data->values.clear();
        m_data->times.clear();
        m_data->frameNumbers.clear();
    }
    Update();
}

// Clears the record's flag, not m_building: the series counts as building, and refuses a new
// build(), until temporalPlotBuiltWorker hears of the end.
void TemporalPlotItemModel::cancelBuild() {
    QMutexLocker lock(&m_data->mutex);
    m_data->building = false;
}

void TemporalPlotItemModel::temporalPlotDirtyWorker(TemporalPlotDataPtr data) {
    if (data != m_data)
        return;
    // A file can be read again, so its series keeps the old samples until a rebuild; a live series
    // starts afresh.
    if (isFile())
        setDirty(true);
    else
        reset();
}

void TemporalPlotItemModel::temporalPlotBuiltWorker(TemporalPlotDataPtr data, bool success) {
    if (data != m_data)
        return;
    // A failed build leaves the series dirty. The dirty state is settled first, so a slot of
    // buildingChanged already sees the outcome.
    setDirty(!success);
    setBuilding(false);
}

void TemporalPlotItemModel::temporalPlotDirtyFunc() {
    if (isFile()) {
        setDirty(true);
        return;
    }
    // The record takes over the function's current state before the samples made under the former
    // one are dropped.
    if (MeasurementFunctionsModel* reg = registry())
        reg->UpdateTemporalPlotData(m_data, m_func, MeasFuncAlign(m_align));
    reset();
}

void TemporalPlotItemModel::invalidatedFunc() {
    QMutexLocker lock(&m_data->mutex);
    // Changed under the mutex because the record is shared with a worker; the samples already
    // gathered stay in place.
    if (m_data->funcData)
        m_data->funcData->live = false;
}
