// The registry's bookkeeping of temporal plots of functions: the worker data a plot carries, the
// routing of each plot to the thread that extends it, re-targeting, removal and rebuilds, and the
// plots that no single worker can extend, which the registry extends on the GUI thread after
// each evaluation of their function.
#include "tyxir/measfunc/MeasurementFunctionsModel.h"

#include "tyx/DateTime.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyxir/document/DocumentHost.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/FilePlayerModel.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/live/RealtimeModel.h"
#include "tyxir/mfl/internal/RoiStatisticValue.h"
#include "tyxir/rois/RoiModel.h"

#include <QMutexLocker>

#include <vector>

namespace {

// The GUI thread's context: ROI statistics come from the copies the ROI models hold, never from
// the records a worker is rewriting; the rest is read as on a worker.
class CGuiMeasFuncContext : public WorkerMeasFuncContext {
public:
    using WorkerMeasFuncContext::WorkerMeasFuncContext;

protected:
    bool ReadRoiStatistic(const SSymbol& symbol, const tyx::reduce::CObjectParametersReduceObject* parameters,
                          SMeasVar& value) override {
        const RoiModel* roi = symbol.roiModel;
        if (!roi || !symbol.roi)
            return false;
        return mfl::ReadRoiStatistic(*roi, symbol.roiStat, parameters, value);
    }
};

// Exactly one document: that document's worker extends the plot.
bool OneDocument(const MeasFuncWorkerData& function) {
    return function.documents.size() == 1;
}

// The commands of an entry's worker; null once that worker has gone.
IDocumentCommands* CommandsOf(const SMeasFuncDocumentContextInfo& entry) {
    return entry.worker.data();
}

// A held document does not move on by itself: a paused camera, a file that is not playing.
bool Held(DocumentModel& doc) {
    if (doc.isLive())
        return doc.realtime() && doc.realtime()->isPaused();
    return doc.filePlayer() && doc.filePlayer()->playSpeed() == 0;
}

} // namespace

QSharedPointer<MeasFuncWorkerData>
MeasurementFunctionsModel::CreateMeasFuncWorkerData(MeasurementFunctionModel* func, MeasFuncAlign align) {
    QSharedPointer<MeasFuncWorkerData> data(new MeasFuncWorkerData);
    data->func = func;
    data->align = align;
    if (!func)
        return data;
    // A missing referenced function leaves the list as far as it was collected.
    CollectFunctions(data->functions, func->name(), data->circular);
    QStringList names;
    CollectDocuments(data->functions, names);
    data->live = true;
    bool allFiles = true;
    for (const QString& name : std::as_const(names)) {
        DocumentModel* doc = documentFromModuleName(name);
        if (!doc || !doc->commands())
            continue;
        doc->commands()->AddMeasFuncDocument(data->functions, doc, data->documents);
        allFiles = allFiles && doc->isFile();
        SMeasFuncDocumentContextInfo& entry = data->documents.back();
        for (const SFunction& record : data->functions)
            for (const SSymbol& symbol : record.symbols) {
                if (symbol.kind != SSymbol::RoiStatistic || symbol.document != doc || !symbol.roiModel)
                    continue;
                // The worker's own record of the ROI, which its builds measure.
                tyx::reduce::SRoiPtr roi = symbol.roiModel->ref();
                bool listed = false;
                for (const tyx::reduce::SRoiPtr& r : std::as_const(entry.rois))
                    listed = listed || r.get() == roi.get();
                if (roi && !listed)
                    entry.rois.append(roi);
            }
    }
    data->allFiles = allFiles && !data->documents.empty();
    for (SFunction& record : data->functions)
        for (SSymbol& symbol : record.symbols) {
            if (symbol.kind != SSymbol::FunctionValue)
                continue;
            symbol.functionIndex = kNoFunctionIndex;
            for (std::size_t i = 0; i < data->functions.size(); ++i)
                if (data->functions[i].name == symbol.name) {
                    symbol.functionIndex = i;
                    break;
                }
        }
    return data;
}

void MeasurementFunctionsModel::Route(const TemporalPlotDataPtr& plot, const MeasFuncWorkerData& function) {
    if (OneDocument(function)) {
        if (IDocumentCommands* commands = CommandsOf(function.documents.front()))
            commands->AddTemporalPlotData(plot);
    } else if (!function.allFiles) {
        m_functionPlots.append(plot);
    }
}

void MeasurementFunctionsModel::Unroute(const TemporalPlotDataPtr& plot, const MeasFuncWorkerData& function) {
    if (OneDocument(function)) {
        if (IDocumentCommands* commands = CommandsOf(function.documents.front()))
            commands->RemoveTemporalPlotData(plot);
    } else if (!function.allFiles) {
        m_functionPlots.removeAll(plot);
    }
}

TemporalPlotDataPtr MeasurementFunctionsModel::CreateTemporalPlotData(MeasurementFunctionModel* func,
                                                                      MeasFuncAlign align) {
    TemporalPlotDataPtr plot(new TemporalPlotData);
    plot->funcData = CreateMeasFuncWorkerData(func, align);
    plot->stat = eTemporalPlotMean;
    plot->baseTime = 0;
    plot->building = false;
    m_plots.append(plot.toWeakRef());
    Route(plot, *plot->funcData);
    return plot;
}

void MeasurementFunctionsModel::UpdateTemporalPlotData(TemporalPlotDataPtr plot,
                                                       MeasurementFunctionModel* func, MeasFuncAlign align) {
    if (!plot || !func || !func->valid())
        return;
    QSharedPointer<MeasFuncWorkerData> replaced = plot->funcData;
    if (replaced)
        Unroute(plot, *replaced);
    QSharedPointer<MeasFuncWorkerData> data = CreateMeasFuncWorkerData(func, align);
    {
        // A document worker may be reading the old data; it keeps its own reference to it.
        QMutexLocker lock(&plot->mutex);
        plot->funcData = data;
    }
    Route(plot, *data);
}

void MeasurementFunctionsModel::RemoveTemporalPlotData(TemporalPlotDataPtr plot) {
    if (!plot || !plot->funcData)
        return;
    Unroute(plot, *plot->funcData);
    for (qsizetype i = m_plots.size(); i-- > 0;)
        if (m_plots[i].isNull() || m_plots[i] == plot)
            m_plots.removeAt(i);
}

void MeasurementFunctionsModel::BuildTemporalPlot(TemporalPlotDataPtr plot) {
    if (!plot || !plot->funcData)
        return;
    const MeasFuncWorkerData& function = *plot->funcData;
    if (OneDocument(function)) {
        if (IDocumentCommands* commands = CommandsOf(function.documents.front()))
            commands->BuildTemporalPlot(plot);
        return;
    }
    if (m_functionPlots.contains(plot) || function.documents.empty())
        return;
    if (IDocumentCommands* commands = CommandsOf(function.documents.front()))
        commands->BuildTemporalPlotMultiMeas(plot);
}

void MeasurementFunctionsModel::UpdateTemporalPlotData(MeasurementFunctionModel* func) {
    // A copy: a listener of the update may remove plots.
    const QList<TemporalPlotDataPtr> plots = m_functionPlots;
    for (const TemporalPlotDataPtr& plot : plots) {
        QSharedPointer<MeasFuncWorkerData> function = plot->funcData;
        if (!function || function->func != func)
            continue;
        {
            QMutexLocker lock(&plot->mutex);
            bool stale = false;
            bool moved = false;
            std::vector<std::uint64_t> frames(function->documents.size(), 0);
            // Evaluates the list; function symbols read no reduce objects.
            tyx::reduce::CReduceObjectArray none;
            CGuiMeasFuncContext context(function->functions, none);
            for (std::size_t i = 0; i < function->documents.size(); ++i) {
                SMeasFuncDocumentContextInfo& entry = function->documents[i];
                DocumentModel* doc = entry.document;
                // A closed document is read no more; the plot is re-targeted when it closes.
                if (!doc || !doc->commands())
                    continue;
                tyx::reduce::CReduceObjectArray& objects = *doc->commands()->reduceObjects();
                CGuiMeasFuncContext reader(function->functions, objects);
                reader.UpdateInfo(doc->frameInfo()->preset(), tyx::EUnit(doc->unit()),
                                  tyx::ETempType(doc->tempType()));
                {
                    tyx::reduce::CReduceObjectsReadLock read(objects);
                    reader.GetValuesForDocument(doc);
                }
                frames[i] = doc->frameInfo()->frameNumber();
                if (Held(*doc))
                    moved = true;
                else if (frames[i] != entry.lastFrame)
                    moved = true;
                else
                    stale = true;
            }
            const bool newStep = !stale && moved;
            if (newStep)
                for (std::size_t i = 0; i < function->documents.size(); ++i)
                    if (function->documents[i].document)
                        function->documents[i].lastFrame = frames[i];
            // Function inputs only: the documents' values were read above.
            context.EvalAll();
            const float value = float(context.value().numeric());
            if (newStep || plot->values.isEmpty()) {
                const std::uint64_t now = tyx::CDateTime::NewNow().GetTimestamp(0);
                if (plot->times.isEmpty())
                    plot->baseTime = now;
                plot->values.append(value);
                plot->frameNumbers.append(function->sampleCounter++);
                plot->times.append(now - plot->baseTime);
            } else {
                plot->values.last() = value;
            }
        }
        emit temporalPlotUpdated(plot);
    }
}

void MeasurementFunctionsModel::documentClosing(DocumentModel* doc) {
    for (qsizetype i = m_plots.size(); i-- > 0;) {
        TemporalPlotDataPtr plot = m_plots[i].toStrongRef();
        if (!plot) {
            m_plots.removeAt(i);
            continue;
        }
        QSharedPointer<MeasFuncWorkerData> function = plot->funcData;
        bool reads = false;
        for (const SMeasFuncDocumentContextInfo& entry : function->documents)
            reads = reads || entry.document == doc;
        if (!reads)
            continue;
        MeasurementFunctionModel* func = function->func;
        if (func && func->valid() && documentFromModuleName(doc->moduleName()) != doc) {
            // The document has left the root's list, so the new data does not read it.
            UpdateTemporalPlotData(plot, func, function->align);
            continue;
        }
        Unroute(plot, *function);
        QMutexLocker lock(&plot->mutex);
        function->live = false;
    }
}

void MeasurementFunctionsModel::ForwardPlotSignals(DocumentModel* doc) {
    const DocumentModelWorker* worker = doc->results();
    if (!worker)
        return;
    using W = DocumentModelWorker;
    // Only plots of functions: the document passes on those of its ROIs.
    connect(worker, &W::temporalPlotUpdated, this, [this](TemporalPlotDataPtr data) {
        if (data && data->funcData)
            emit temporalPlotUpdated(data);
    });
    connect(worker, &W::temporalPlotDirty, this, [this](TemporalPlotDataPtr data) {
        if (data && data->funcData)
            emit temporalPlotDirty(data);
    });
    connect(worker, &W::temporalPlotBuilt, this, [this](TemporalPlotDataPtr data, bool success) {
        if (data && data->funcData)
            emit temporalPlotBuilt(data, success);
    });
}
