/*
 * Keeps the list of series in step with the documents, regions and functions they draw on. Adding
 * refuses or reuses a duplicate, connects the source's signals and ends in AfterAdding(), which
 * starts a file's build. Removing takes the series out of m_items first, so that HasDocument() and
 * HasFunctionSeries() speak of the remaining ones when connections are dropped, and ends in
 * AfterRemoval(). The removal paths differ in what they still tell the worker or registry,
 * depending on which source lives on.
 */
#include "tyxir/plots/TemporalPlotModel.h"

#include "tyxir/document/DocumentCommands.h"
#include "tyxir/document/DocumentHost.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/mfl/MeasFuncWorkerData.h"
#include "tyxir/plots/LineProfileModel.h"
#include "tyxir/rois/RoiModel.h"

#include "PlotResults.h"

#include <QJSEngine>
#include <QMutexLocker>

#include <algorithm>
#include <utility>

namespace {

using S = TemporalPlotItemModel;

// Clears the record's build-running flag: a build the record takes part in ends.
void StopBuild(const TemporalPlotDataPtr& data) {
    // Returns without waiting: the flag is all that is set here, and the build may still be
    // finishing its current step.
    QMutexLocker lock(&data->mutex);
    data->building = false;
}

// The documents a function series' record reads, in entry order.
QList<DocumentModel*> FunctionDocuments(const S& series) {
    // The pointers are copied out under the lock, so callers make their connections after it is
    // released. Entries whose document is null are left out, and a record without function data
    // gives an empty list.
    QList<DocumentModel*> docs;
    const TemporalPlotDataPtr data = series.ref();
    QMutexLocker lock(&data->mutex);
    if (data->funcData)
        for (const SMeasFuncDocumentContextInfo& entry : data->funcData->documents)
            if (entry.document)
                docs.append(entry.document.data());
    return docs;
}

} // namespace

TemporalPlotModel::TemporalPlotModel(QObject* parent) : QObject(parent) {
    // m_items is a member of this object, so the QML engine must not delete it as garbage.
    QJSEngine::setObjectOwnership(&m_items, QJSEngine::CppOwnership);
    if (auto* root = qobject_cast<DocumentHost*>(parent))
        connect(root, &DocumentHost::activeDocumentChanged, this, &TemporalPlotModel::updatedFrameInfo);
}

TemporalPlotModel::~TemporalPlotModel() {
    // The series are children and go with the QObject base; the list only lets them go.
    m_items.detachAll();
}

void TemporalPlotModel::GetUnits(DocumentModel* doc, tyx::CString& units) {
    // The same words as the line-profile file's.
    LineProfileModel::GetUnits(doc, units);
}

MeasurementFunctionsModel* TemporalPlotModel::registry() const {
    DocumentHost* root = DocumentHost::of(this);
    return root ? root->measurementFunctions() : nullptr;
}

bool TemporalPlotModel::dirty() const {
    const QList<S*> list = plots();
    // One dirty series is enough; an empty list is not dirty.
    return std::any_of(list.begin(), list.end(), [](const S* s) { return s->dirty(); });
}

bool TemporalPlotModel::canBuildAll() const {
    const QList<S*> list = plots();
    return std::any_of(list.begin(), list.end(), [](const S* s) { return s->isFile(); });
}

bool TemporalPlotModel::canClearLiveDataOnAll() const {
    const QList<S*> list = plots();
    // Not the opposite of canBuildAll(): a list with both file and live series answers true to
    // both, and an empty one false to both.
    return std::any_of(list.begin(), list.end(), [](const S* s) { return !s->isFile(); });
}

QStringList TemporalPlotModel::axisUnitStrings() const {
    return {tr("Frame"), tr("Relative Time"), tr("Absolute Time")};
}

bool TemporalPlotModel::HasDocument(const DocumentModel* doc) const {
    const QList<S*> list = plots();
    return std::any_of(list.begin(), list.end(), [doc](const S* s) { return s->document() == doc; });
}

bool TemporalPlotModel::HasFunctionSeries() const {
    const QList<S*> list = plots();
    return std::any_of(list.begin(), list.end(), [](const S* s) { return s->func() != nullptr; });
}

bool TemporalPlotModel::FunctionReads(const DocumentModel* doc) const {
    for (const S* s : plots())
        if (s->func() != nullptr && FunctionDocuments(*s).contains(doc))
            return true;
    return false;
}

void TemporalPlotModel::ConnectDocument(DocumentModel* doc) {
    // Unique connections make a repeated call harmless. The frame info in particular may be
    // connected already, by a function series that reads this document.
    connect(doc, &DocumentModel::temporalPlotUpdated, this, &TemporalPlotModel::temporalPlotUpdated,
            Qt::UniqueConnection);
    connect(doc, &DocumentModel::closed, this, &TemporalPlotModel::documentClosed, Qt::UniqueConnection);
    connect(doc->frameInfo(), &FrameInfoModel::updated, this, &TemporalPlotModel::updatedFrameInfo,
            Qt::UniqueConnection);
    connect(doc, &DocumentModel::unitChanged, this, &TemporalPlotModel::unitChangedDocument,
            Qt::UniqueConnection);
}

void TemporalPlotModel::DisconnectDocument(DocumentModel* doc) {
    // Meant for the moment when the last series of doc has left m_items, which callers make sure
    // of first. Null comes from a series without a document.
    if (doc == nullptr)
        return;
    disconnect(doc, &DocumentModel::temporalPlotUpdated, this, &TemporalPlotModel::temporalPlotUpdated);
    disconnect(doc, &DocumentModel::closed, this, &TemporalPlotModel::documentClosed);
    disconnect(doc, &DocumentModel::unitChanged, this, &TemporalPlotModel::unitChangedDocument);
    // A function series that reads the document still follows its frames.
    if (!FunctionReads(doc))
        disconnect(doc->frameInfo(), &FrameInfoModel::updated, this, &TemporalPlotModel::updatedFrameInfo);
}

TemporalPlotItemModel* TemporalPlotModel::addPlot(DocumentModel* doc, RoiModel* roi, int stat) {
    // The series makes its record from both; without them nothing would ever feed it.
    if (doc == nullptr || roi == nullptr)
        return nullptr;
    // The cast folds both bounds into one test: -1 becomes a huge unsigned number, so it falls
    // back to the mean just as 4 does, while 0 to 3 pass.
    const auto plotted = static_cast<unsigned>(stat) < 4u ? S::ESTAT(stat) : S::STAT_MEAN;
    const QList<S*> list = plots();
    // Compared with the corrected statistic, so an out-of-range request counts as a duplicate of
    // an existing mean series. The same region may appear once for each statistic.
    if (std::any_of(list.begin(), list.end(), [&](const S* s) {
            return s->document() == doc && s->roi() == roi && s->stat() == plotted;
        }))
        return nullptr;
    // Asked before the append, after which the answer would be true for the new series itself.
    const bool firstOfDocument = !HasDocument(doc);
    auto* series = new S(this, doc, roi, m_axisUnit, plotted);
    m_items.append(series);
    emit itemsChanged();
    if (firstOfDocument)
        ConnectDocument(doc);
    // Made for each series, since a document's further series may belong to other regions; being
    // unique, it calls roiRemoved once for a region plotted with several statistics.
    connect(roi, &RoiModel::removed, this, &TemporalPlotModel::roiRemoved, Qt::UniqueConnection);
    return AfterAdding(series, doc->isFile());
}

TemporalPlotItemModel* TemporalPlotModel::addPlotForFunction(MeasurementFunctionModel* func,
                                                             TemporalPlotItemModel::EALIGN align) {
    MeasurementFunctionsModel* reg = registry();
    // Without the root model's registry no record of the function could be made or fed.
    if (func == nullptr || reg == nullptr)
        return nullptr;
    // A function has one series at most: asking again realigns the existing one and returns it,
    // without a new build.
    for (S* s : plots())
        if (s->func() == func) {
            s->setAlign(align);
            return s;
        }
    // Taken before the append, like firstOfDocument in addPlot. One registry connection serves all
    // function series until removePlot takes out the last.
    const bool firstFunction = !HasFunctionSeries();
    auto* series = new S(this, func, m_axisUnit, align);
    m_items.append(series);
    emit itemsChanged();
    if (firstFunction)
        connect(reg, &MeasurementFunctionsModel::temporalPlotUpdated, this,
                &TemporalPlotModel::temporalPlotUpdatedFunc, Qt::UniqueConnection);
    connect(func, &MeasurementFunctionModel::removed, this, &TemporalPlotModel::funcRemoved,
            Qt::UniqueConnection);
    connect(func, &MeasurementFunctionModel::unitChanged, this, &TemporalPlotModel::unitChangedDocument,
            Qt::UniqueConnection);
    // The documents are known only from the record that the constructor has just made, so this
    // must follow the creation of the series.
    for (DocumentModel* doc : FunctionDocuments(*series))
        connect(doc->frameInfo(), &FrameInfoModel::updated, this, &TemporalPlotModel::updatedFrameInfo,
                Qt::UniqueConnection);
    return AfterAdding(series, func->isFile());
}

// The common end of both ways of adding. build() may decline to start; the series stays in the
// list and is announced all the same.
TemporalPlotItemModel* TemporalPlotModel::AfterAdding(TemporalPlotItemModel* series, bool build) {
    // A file's series is built as soon as it is there.
    if (build)
        series->build();
    emit canBuildAllChanged();
    emit canClearLiveDataOnAllChanged();
    unitChangedDocument();
    updateTarget();
    return series;
}

void TemporalPlotModel::removePlot(TemporalPlotItemModel* plot) {
    // The owning list disposes of the series later.
    if (plot == nullptr || !m_items.remove(plot))
        return;
    const TemporalPlotDataPtr data = plot->ref();
    if (plot->func() == nullptr) {
        if (IDocumentCommands* w = plot->commands())
            w->RemoveTemporalPlotData(data);
        // Other series of the same document still need its signals, so they are cut with the last
        // one.
        if (!HasDocument(plot->document()))
            DisconnectDocument(plot->document());
    } else if (MeasurementFunctionsModel* reg = registry()) {
        reg->RemoveTemporalPlotData(data);
        if (!HasFunctionSeries())
            disconnect(reg, &MeasurementFunctionsModel::temporalPlotUpdated, this,
                       &TemporalPlotModel::temporalPlotUpdatedFunc);
    }
    // Reached for both kinds of series, also when no worker or registry was found to be told.
    StopBuild(data);
    AfterRemoval(true);
}

void TemporalPlotModel::removeAllPlots() {
    // Works on a copy because removePlot() changes m_items. Each removal runs AfterRemoval() on
    // its own, so three series give three itemsChanged signals.
    const QList<S*> list = plots();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        removePlot(*it);
}

// Called once the series have left m_items, as the signals and the unit calculation describe the
// list that remains.
void TemporalPlotModel::AfterRemoval(bool recalc) {
    emit itemsChanged();
    emit dirtyChanged();
    emit canBuildAllChanged();
    emit canClearLiveDataOnAllChanged();
    if (recalc)
        calcMinMaxX(false);
    // Following is switched back on before allPlotsRemoved, so its slots see that state. The unit
    // calculation afterwards resets the axes of an empty list to Error.
    if (m_items.isEmpty()) {
        setFollow(true);
        emit allPlotsRemoved();
    }
    unitChangedDocument();
}

void TemporalPlotModel::documentClosed(DocumentModel* doc) {
    // Collected beforehand, since the loop below takes entries out of m_items.
    const QList<S*> gone =
        tyx::ir::plots::PlotsWhere(plots(), [doc](const S& s) { return s.document() == doc; });
    if (gone.isEmpty())
        return;
    // The worker ends with its document: nothing is sent to it and no record is touched.
    for (S* s : gone)
        m_items.remove(s);
    // No HasDocument() check is needed here: every series of the document was in gone.
    DisconnectDocument(doc);
    AfterRemoval(true);
}

void TemporalPlotModel::roiRemoved(RoiModel* roi) {
    const QList<S*> gone = tyx::ir::plots::PlotsWhere(plots(), [roi](const S& s) { return s.roi() == roi; });
    if (gone.isEmpty())
        return;
    for (S* s : gone) {
        // The build is stopped before the worker is told to drop the record, so a running pass can
        // end early.
        StopBuild(s->ref());
        // The document lives on: its worker would otherwise extend the record for ever.
        if (IDocumentCommands* w = s->commands())
            w->RemoveTemporalPlotData(s->ref());
        m_items.remove(s);
    }
    // A second loop, because two series of one region share a document: during the first loop the
    // other one would still be listed. Disconnecting the same document twice does no harm.
    for (S* s : gone)
        if (!HasDocument(s->document()))
            DisconnectDocument(s->document());
    AfterRemoval(false);
}

void TemporalPlotModel::funcRemoved(MeasurementFunctionModel* func) {
    const QList<S*> gone =
        tyx::ir::plots::PlotsWhere(plots(), [func](const S& s) { return s.func() == func; });
    if (gone.isEmpty())
        return;
    MeasurementFunctionsModel* reg = registry();
    for (S* s : gone) {
        const TemporalPlotDataPtr data = s->ref();
        {
            // No worker extends the record of a removed function any more.
            QMutexLocker lock(&data->mutex);
            // Both flags change under one lock, so a worker that takes the mutex sees either the
            // state before or both cleared.
            data->building = false;
            if (data->funcData)
                data->funcData->live = false;
        }
        // Without a registry the record is still marked as ended above, and the series still goes.
        if (reg != nullptr)
            reg->RemoveTemporalPlotData(data);
        m_items.remove(s);
    }
    AfterRemoval(false);
}

void TemporalPlotModel::buildAll() {
    // The records of each document's series, in order of first appearance of the document.
    QList<std::pair<DocumentModel*, QList<TemporalPlotDataPtr>>> groups;
    for (S* s : plots()) {
        // Series already building are left to finish, and live ones have no file to read.
        if (s->building() || !s->isFile())
            continue;
        MeasurementFunctionModel* func = s->func();
        if (func == nullptr) {
            DocumentModel* doc = s->document();
            auto group =
                std::find_if(groups.begin(), groups.end(), [doc](const auto& g) { return g.first == doc; });
            if (group == groups.end()) {
                groups.append(std::make_pair(doc, QList<TemporalPlotDataPtr>()));
                // The append may move the list's storage and end the iterator, so it is taken
                // again. Series of documents A, B, A give two groups: A with two records and B
                // with one.
                group = groups.end() - 1;
            }
            group->second.append(s->ref());
            // The same preparation as the series' own build(), done here because calling that
            // would start a separate pass for each series.
            s->reset();
            s->setBuilding(true);
            continue;
        }
        // The series' own build: refused for a function that is invalid or reads no file.
        s->build();
    }
    // One pass over a file builds all series of its document; stopping one stops the pass.
    for (const auto& [doc, records] : std::as_const(groups))
        doc->commands()->BuildTemporalPlots(records);
}

void TemporalPlotModel::clearLiveDataOnAll() {
    // Covers live documents and live functions alike; a file's series keep their samples.
    for (S* s : plots())
        if (!s->isFile())
            s->reset();
}

void TemporalPlotModel::temporalPlotUpdated(DocumentModel*, TemporalPlotDataPtr data) {
    // The record alone identifies the series, so the document is dropped and both kinds of source
    // share one path.
    temporalPlotUpdatedFunc(std::move(data));
}
