// The registry of plot data: line profiles, histograms and temporal plots fed after every frame,
// and the recomputation of each record under its own mutex. The lists of records are touched on
// the worker thread alone, in command order, which is all the protection they need.
//
// Builds over recorded files walk the admitted frames one posted command per frame, so that other
// commands run between two steps: a document's own build, and a build of a measurement function
// over several files that the workers of all its documents run together, paired step by step
// through the barrier kept in each plot's function data.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "StepBarrier.h"

#include "tyxir/document/DocumentModel.h"

#include "tyx/ir/Histogram.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/RoiMeasure.h"
#include "tyxir/mfl/MeasFuncWorkerData.h"
#include "tyxir/plots/LineProfile.h"
#include "tyxir/plots/ThickProfile.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr double kMicro = 1000000.0;

// Whether a record belongs to roi: the same ROI record, not an equal one.
template <class P> bool OfRoi(const P& data, const tyx::reduce::SRoiPtr& roi) {
    return data->roi.get() == roi.get();
}

// Whether the ROI's mask may be read over a width x height frame: no mask (every pixel), or a
// mask of the region's own storage sized to the frame. A mask left from another frame size is
// not read.
bool MaskReadable(const tyx::reduce::SRoi& roi, std::uint32_t width, std::uint32_t height) {
    return roi.bitmask == nullptr || tyx::reduce::MaskFitsFrame(roi, width, height);
}

// The number of the ROI's own converted pixels that carry both a value and an index.
std::uint32_t OwnPixelCount(const tyx::reduce::SRoi& roi) {
    return std::uint32_t(std::min<std::uint64_t>({roi.roiValues.size(), roi.roiIndices.size(), 0xFFFFFFFFu}));
}

constexpr std::size_t kNotFound = std::size_t(-1);

using Contexts = std::vector<SMeasFuncDocumentContextInfo>;
using PlotBarrier = TStepBarrier<QMutex, Contexts>;

// The barrier of a function plot's documents, over the plot's own mutex. It holds the function
// data it was made over: the GUI may give the plot new function data (a re-target) between two
// locks, and the entries this step works on must outlive that.
struct SFunctionBarrier {
    QSharedPointer<MeasFuncWorkerData> function;
    PlotBarrier barrier;
    PlotBarrier* operator->() { return &barrier; }
};

QSharedPointer<MeasFuncWorkerData> FunctionOf(TemporalPlotData& data) {
    QMutexLocker lock(&data.mutex);
    return data.funcData;
}

SFunctionBarrier Barrier(TemporalPlotData& data) {
    QSharedPointer<MeasFuncWorkerData> function = FunctionOf(data);
    return {function, PlotBarrier(data.mutex, function->documents, function->commonTime)};
}

// Empties the three sample lists, keeping their capacity. The caller holds the record's mutex.
void ClearSamples(TemporalPlotData& data) {
    data.values.clear();
    data.times.clear();
    data.frameNumbers.clear();
}

// Ends a build: no plot of it stays marked as building, and each one is told how it ended
// (after a last update when it succeeded). Without an emitter only the marks are cleared.
void EndBuild(DocumentModelWorker* emitter, const QList<TemporalPlotDataPtr>& list, bool success) {
    for (const TemporalPlotDataPtr& data : list) {
        QMutexLocker lock(&data->mutex);
        data->building = false;
    }
    if (emitter == nullptr)
        return;
    for (const TemporalPlotDataPtr& data : list) {
        if (success)
            emit emitter->temporalPlotUpdated(data);
        emit emitter->temporalPlotBuilt(data, success);
    }
}

// The statistic of the ROI that the plot selects, as the last measurement left it.
double RoiStat(const TemporalPlotData& data) {
    if (!data.roi)
        return 0.0;
    const tyx::reduce::CStats& stats = data.roi->stats;
    switch (data.stat) {
    case eTemporalPlotMin:
        return stats.minValue;
    case eTemporalPlotMax:
        return stats.maxValue;
    case eTemporalPlotSum:
        return stats.sum;
    default:
        return stats.mean;
    }
}

// Reduces and measures the given ROIs of the pipeline's loaded frame, nothing rendered: false when
// one of them is no longer in the document's list. The scale is brought up to date only when an
// isotherm of palette indexes depends on it, together with the active ROI when the level and span
// follow that one.
bool MeasureRois(tyx::ir::CPipeline& pipeline, const QList<tyx::reduce::SRoiPtr>& rois) {
    tyx::reduce::CRoiList& list = *pipeline.rois();
    std::vector<unsigned int> indexes;
    bool needsScale = false;
    for (const tyx::reduce::SRoiPtr& roi : rois) {
        const std::uint32_t index = list.IndexOf(roi);
        if (index == 0xFFFFFFFFu)
            return false;
        // Plotted twice, reduced twice.
        indexes.push_back(index);
        needsScale = needsScale || (roi->type == tyx::reduce::ROI_ISOTHERM && roi->isoKind == 0);
    }
    if (needsScale && pipeline.levelAndSpan() == tyx::ir::LS_FROM_ACTIVE_ROI) {
        const std::uint32_t active = list.IndexOf(list.activeRoi());
        if (active != 0xFFFFFFFFu && std::find(indexes.begin(), indexes.end(), active) == indexes.end())
            indexes.push_back(active);
    }
    pipeline.ReduceImage();
    for (unsigned int index : indexes)
        pipeline.ReduceRoi(index);
    pipeline.UpdateSegmentation();
    for (unsigned int index : indexes)
        pipeline.UpdateStats(index);
    if (needsScale)
        pipeline.UpdateScale();
    for (unsigned int index : indexes)
        pipeline.UpdateIsotherm(index);
    return true;
}

// The time of a frame from its own records, without loading its samples.
bool FrameTime(tyx::ir::CPipeline& pipeline, unsigned int frame, tyx::CDateTime& time) {
    unsigned char preset = 0;
    if (!pipeline.filePlayer()->GetReduceObjectsForFrame(frame, preset))
        return false;
    auto info = pipeline.reduceObjects()->GetFrameInfo(preset, false);
    if (!info)
        return false;
    time = info->time;
    return true;
}

// Where the worker's document stands among the plot's documents; kNotFound when it is not one.
std::size_t OwnIndex(TemporalPlotData& data, const DocumentModelWorker* worker) {
    QMutexLocker lock(&data.mutex);
    const Contexts& documents = data.funcData->documents;
    for (std::size_t i = 0; i < documents.size(); ++i)
        if (documents[i].worker.data() == worker)
            return i;
    return kNotFound;
}

MeasFuncAlign AlignOf(TemporalPlotData& data) {
    QMutexLocker lock(&data.mutex);
    return data.funcData->align;
}

// Whether every plot is a function plot that reads the last plot's documents, in its order.
bool SameDocuments(const QList<TemporalPlotDataPtr>& list) {
    QList<const DocumentModel*> documents;
    for (qsizetype i = list.size(); i-- > 0;) {
        TemporalPlotData& data = *list[i];
        QMutexLocker lock(&data.mutex);
        if (!data.funcData)
            return false;
        QList<const DocumentModel*> own;
        for (const SMeasFuncDocumentContextInfo& document : data.funcData->documents)
            own.append(document.document);
        if (i == list.size() - 1)
            documents = own;
        else if (own != documents)
            return false;
    }
    return true;
}

// Reports a failed step for a document whose command was dropped unrun (its worker went first):
// the other documents do not wait for it, and the one that completes the step ends the build.
void ReportDropped(const QList<TemporalPlotDataPtr>& list, std::size_t index) {
    SStepOutcome outcome;
    for (const TemporalPlotDataPtr& data : list)
        outcome = Barrier(*data)->Report(index, false, true, tyx::CDateTime());
    if (!outcome.complete)
        return;
    // The build's end is signalled by the first document's worker that is still there, held
    // through its gate while it signals: this may run on any worker's thread, or in the
    // destruction of the worker that dropped the command, whose gate is closed by then.
    QList<std::shared_ptr<DocumentModelWorkerPostGate>> gates;
    {
        TemporalPlotData& last = *list.last();
        QMutexLocker lock(&last.mutex);
        for (const SMeasFuncDocumentContextInfo& document : last.funcData->documents)
            gates.append(document.gate);
    }
    for (const std::shared_ptr<DocumentModelWorkerPostGate>& gate : std::as_const(gates))
        if (gate &&
            gate->WithWorker([&list](DocumentModelWorker& emitter) { EndBuild(&emitter, list, false); }))
            return;
    EndBuild(nullptr, list, false);
}

// Held by every posted command of a build; a command deleted unrun ends its part of the build:
// a document's own build clears the marks of its plots, a multi-document one reports a failed step.
class SDropGuard {
public:
    SDropGuard(QList<TemporalPlotDataPtr> list, std::size_t index)
        : m_list(std::move(list)), m_index(index) {}
    SDropGuard(SDropGuard&& other) noexcept
        : m_list(std::move(other.m_list)), m_index(other.m_index),
          m_armed(std::exchange(other.m_armed, false)) {}
    SDropGuard(const SDropGuard&) = delete;
    SDropGuard& operator=(const SDropGuard&) = delete;
    SDropGuard& operator=(SDropGuard&&) = delete;
    ~SDropGuard() {
        if (!m_armed || m_list.isEmpty())
            return;
        if (m_index == kNotFound)
            EndBuild(nullptr, m_list, false);
        else
            ReportDropped(m_list, m_index);
    }
    void Disarm() { m_armed = false; }

private:
    QList<TemporalPlotDataPtr> m_list;
    std::size_t m_index;
    bool m_armed = true;
};

} // namespace

void DocumentModelWorker::AddLineProfileData(LineProfileDataPtr data) {
    Post(eOrdered, [this, data] {
        d->m_lineProfiles.append(data);
        UpdateLineProfileData(data);
    });
}

void DocumentModelWorker::RemoveLineProfileData(LineProfileDataPtr data) {
    Post(eOrdered, [this, data] { d->m_lineProfiles.removeAll(data); });
}

void DocumentModelWorker::AddHistogramData(HistogramDataPtr data) {
    Post(eOrdered, [this, data] {
        d->m_histograms.append(data);
        UpdateHistogramData(data);
    });
}

void DocumentModelWorker::RemoveHistogramData(HistogramDataPtr data) {
    Post(eOrdered, [this, data] { d->m_histograms.removeAll(data); });
}

void DocumentModelWorker::AddTemporalPlotData(TemporalPlotDataPtr data) {
    // A temporal plot gets its first sample from the next live frame, or from a build.
    Post(eOrdered, [this, data] { d->m_temporalPlots.append(data); });
}

void DocumentModelWorker::RemoveTemporalPlotData(TemporalPlotDataPtr data) {
    Post(eOrdered, [this, data] { d->m_temporalPlots.removeAll(data); });
}

void DocumentModelWorker::SetLineProfileSettings(LineProfileDataPtr data, EThickProfileType type,
                                                 EThickProfileStat stat) {
    Post(eOrdered, [this, data, type, stat] {
        data->thickProfileType = type;
        data->thickProfileStat = stat;
        UpdateLineProfileData(data);
    });
}

void DocumentModelWorker::SetHistogramSettings(HistogramDataPtr data, quint16 numClasses) {
    Post(eOrdered, [this, data, numClasses] {
        data->numClasses = numClasses;
        UpdateHistogramData(data);
    });
}

void DocumentModelWorker::SetTemporalPlotSettings(TemporalPlotDataPtr data, ETemporalPlotStat stat) {
    Post(eOrdered, [this, data, stat] {
        // Only the worker writes the statistic, so it is compared before locking.
        if (stat == data->stat)
            return;
        {
            QMutexLocker lock(&data->mutex);
            data->stat = stat;
            data->values.clear();
            data->times.clear();
            data->frameNumbers.clear();
            // A build of this plot stops at its next frame.
            data->building = false;
        }
        emit temporalPlotDirty(data);
        if (d->m_pipeline.isConnected())
            UpdateTemporalPlotData(data);
    });
}

void DocumentModelWorker::BuildTemporalPlot(TemporalPlotDataPtr data) {
    BuildTemporalPlots({data});
}

void DocumentModelWorker::BuildTemporalPlots(QList<TemporalPlotDataPtr> list) {
    Post(eOrdered, [this, list] {
        for (const TemporalPlotDataPtr& data : list) {
            QMutexLocker lock(&data->mutex);
            ClearSamples(*data);
            data->building = true;
        }
        unsigned int frame = 0;
        bool outOfBounds = false;
        // A document without a file (a live camera) has no first frame either.
        if (!d->m_pipeline.FirstFrame(d->m_activePreset, frame, outOfBounds, d->m_boundStart, d->m_boundEnd,
                                      kNoStepLimit, nullptr)) {
            EndBuild(this, list, false);
            return;
        }
        BuildTemporalPlotFrame(list, frame, d->m_activePreset);
    });
}

void DocumentModelWorker::BuildTemporalPlotFrame(QList<TemporalPlotDataPtr> list, unsigned int frame,
                                                 signed char preset) {
    bool ok = preset == -2 ? d->m_pipeline.GetSuperframe(frame) : d->m_pipeline.GetFrame(frame);
    if (ok) {
        QList<tyx::reduce::SRoiPtr> rois;
        for (const TemporalPlotDataPtr& data : list) {
            QMutexLocker lock(&data->mutex);
            if (data->funcData) {
                for (const SMeasFuncDocumentContextInfo& document : data->funcData->documents)
                    if (document.worker == this)
                        rois += document.rois;
            } else {
                rois.append(data->roi);
            }
        }
        ok = MeasureRois(d->m_pipeline, rois);
    }
    tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> info;
    if (ok) {
        info = d->m_pipeline.reduceObjects()->GetFrameInfo(d->m_pipeline.preset(), false);
        ok = bool(info);
    }
    // The values are worked out before any record is locked.
    std::vector<double> values;
    // A function plot built here reads this one document: its value is evaluated in its context.
    const auto Value = [this](TemporalPlotData& data) {
        // Under the plot's lock: the GUI replaces the function data only under it.
        QMutexLocker lock(&data.mutex);
        if (!data.funcData)
            return RoiStat(data);
        double v = 0.0;
        for (SMeasFuncDocumentContextInfo& document : data.funcData->documents) {
            if (document.worker != this)
                continue;
            document.context.UpdateInfo(d->m_pipeline.preset(), d->m_pipeline.unit(),
                                        d->m_pipeline.temperatureType());
            document.context.GetValuesForDocument(document.document);
            document.context.EvalAll();
            v = document.context.value().numeric();
        }
        return v;
    };
    if (ok)
        for (const TemporalPlotDataPtr& data : list)
            values.push_back(Value(*data));
    unsigned int next = frame;
    bool outOfBounds = false;
    // The bounds are read afresh, so that a change of them during a build moves its end.
    const bool hasNext = d->m_pipeline.NextFrame(frame, preset, next, outOfBounds, d->m_boundStart,
                                                 d->m_boundEnd, kNoStepLimit, nullptr);
    const bool finishing = !ok || !hasNext;
    bool cancelled = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        TemporalPlotData& data = *list[i];
        QMutexLocker lock(&data.mutex);
        if (!data.building) {
            cancelled = true;
            continue;
        }
        if (ok) {
            // Unlike the live update, a repeated frame number gets a sample of its own.
            const std::uint64_t timestamp = info->time.GetTimestamp(0);
            if (data.times.isEmpty())
                data.baseTime = timestamp;
            data.values.append(float(values[std::size_t(i)]));
            data.frameNumbers.append(info->frameNumber);
            data.times.append(timestamp - data.baseTime);
        }
        if (finishing)
            data.building = false;
    }
    if (!ok || cancelled) {
        EndBuild(this, list, false);
    } else if (hasNext) {
        for (const TemporalPlotDataPtr& data : list)
            emit temporalPlotUpdated(data);
        // Dropped unrun (the worker went first), the command still ends the build's records.
        Post(eOrdered, [this, list, next, preset, drop = SDropGuard(list, kNotFound)]() mutable {
            drop.Disarm();
            BuildTemporalPlotFrame(list, next, preset);
        });
    } else {
        EndBuild(this, list, true);
    }
}

void DocumentModelWorker::BuildTemporalPlotMultiMeas(TemporalPlotDataPtr data) {
    BuildTemporalPlotsMultiMeas({data});
}

void DocumentModelWorker::BuildTemporalPlotsMultiMeas(QList<TemporalPlotDataPtr> list) {
    if (list.isEmpty())
        return;
    // The barrier reads the last plot's documents alone, so every plot must read the same ones.
    if (!SameDocuments(list)) {
        EndBuild(this, list, false);
        return;
    }
    for (const TemporalPlotDataPtr& data : list) {
        QMutexLocker lock(&data->mutex);
        ClearSamples(*data);
        data->building = true;
        data->funcData->sampleCounter = 0;
        for (SMeasFuncDocumentContextInfo& document : data->funcData->documents) {
            document.frameRead = true;
            document.fileEnded = false;
            document.stepDone = false;
        }
    }
    if (!PostMultiMeas(list, eMultiMeasPrepare, 0))
        EndBuild(this, list, false);
}

bool DocumentModelWorker::PostMultiMeas(const QList<TemporalPlotDataPtr>& list, EMultiMeasCommand command,
                                        signed char preset) {
    // The gates of the documents' workers: this runs on one worker's thread while another
    // document may close on the GUI thread, so its worker is reached through its gate alone. The
    // worker's address is passed on only to the job that runs on that worker's own thread.
    QList<std::pair<std::shared_ptr<DocumentModelWorkerPostGate>, DocumentModelWorker*>> workers;
    {
        TemporalPlotData& last = *list.last();
        QMutexLocker lock(&last.mutex);
        for (const SMeasFuncDocumentContextInfo& document : last.funcData->documents)
            workers.append({document.gate, document.worker.data()});
    }
    // Nothing is posted unless every document can still take part.
    for (const auto& [gate, worker] : std::as_const(workers))
        if (!gate || !gate->isOpen())
            return false;
    for (qsizetype i = 0; i < workers.size(); ++i) {
        DocumentModelWorker* worker = workers[i].second;
        // Dropped unrun (the document closed first, before or after the post), the command reports
        // a failed step.
        workers[i].first->Post(
            eOrdered, [worker, list, command, preset, drop = SDropGuard(list, std::size_t(i))]() mutable {
                drop.Disarm();
                if (command == eMultiMeasPrepare)
                    worker->PrepareTemporalPlotMultiMeas(list);
                else
                    worker->BuildTemporalPlotFrameMultiMeas(
                        list, command == eMultiMeasFirstStep ? worker->d->m_activePreset : preset);
            });
    }
    return true;
}

void DocumentModelWorker::PrepareTemporalPlotMultiMeas(QList<TemporalPlotDataPtr> list) {
    const std::size_t own = OwnIndex(*list.last(), this);
    const MeasFuncAlign align = AlignOf(*list.first());
    unsigned int first = 0;
    bool outOfBounds = false;
    bool failed = !d->m_pipeline.FirstFrame(d->m_activePreset, first, outOfBounds, d->m_boundStart,
                                            d->m_boundEnd, kNoStepLimit, nullptr);
    tyx::CDateTime startTime, endTime;
    failed = failed || !FrameTime(d->m_pipeline, first, startTime);
    if (!failed) {
        endTime = startTime;
        unsigned int last = 0;
        unsigned char preset = 0;
        if (!d->m_pipeline.LastFrame(d->m_activePreset, last, outOfBounds, d->m_boundStart, d->m_boundEnd,
                                     kNoStepLimit, nullptr))
            failed = true;
        else if (d->m_pipeline.filePlayer()->GetReduceObjectsForFrame(last, preset) &&
                 !FrameTime(d->m_pipeline, last, endTime))
            failed = true;
    }
    const tyx::CDateTime offset = align == eMeasFuncAlignAbsTime ? startTime : startTime - startTime;
    SStepOutcome outcome;
    for (const TemporalPlotDataPtr& data : list)
        outcome =
            Barrier(*data)->Report(own, true, failed, offset, [&](SMeasFuncDocumentContextInfo& document) {
                document.nextFrame = first;
                document.firstTime = startTime;
                document.lastTime = endTime;
            });
    if (!outcome.complete)
        return;
    // The common interval of the recordings, over the first plot's documents.
    bool ok = !outcome.anyAtEnd;
    {
        TemporalPlotData& data = *list.first();
        QMutexLocker lock(&data.mutex);
        const auto& documents = data.funcData->documents;
        if (ok && align == eMeasFuncAlignAbsTime && !documents.empty()) {
            tyx::CDateTime latestStart = documents.front().firstTime;
            tyx::CDateTime earliestEnd = documents.front().lastTime;
            for (const SMeasFuncDocumentContextInfo& document : documents) {
                latestStart = std::max(latestStart, document.firstTime);
                earliestEnd = std::min(earliestEnd, document.lastTime);
            }
            ok = !(latestStart > earliestEnd);
        }
    }
    if (!ok) {
        EndBuild(this, list, false);
        return;
    }
    // Each step starts from the largest offset, the flags cleared under each plot's lock.
    for (const TemporalPlotDataPtr& data : list)
        Barrier(*data)->Release(outcome.latest);
    if (!PostMultiMeas(list, eMultiMeasFirstStep, 0))
        EndBuild(this, list, false);
}

void DocumentModelWorker::BuildTemporalPlotFrameMultiMeas(QList<TemporalPlotDataPtr> list,
                                                          signed char preset) {
    const std::size_t own = OwnIndex(*list.last(), this);
    const MeasFuncAlign align = AlignOf(*list.first());
    tyx::CDateTime target, startTime;
    unsigned int frame = 0;
    {
        TemporalPlotData& last = *list.last();
        QMutexLocker lock(&last.mutex);
        target = last.funcData->commonTime;
        if (own < last.funcData->documents.size()) {
            frame = last.funcData->documents[own].nextFrame;
            startTime = last.funcData->documents[own].firstTime;
        }
    }
    bool ok = own != kNotFound;
    bool atEnd = false;
    unsigned int chosen = frame;
    unsigned int next = frame;
    tyx::CDateTime stepTime;
    bool outOfBounds = false;
    const auto aligned = [&](tyx::CDateTime time) {
        return align == eMeasFuncAlignAbsTime ? time : time - startTime;
    };
    if (ok && align != eMeasFuncAlignFrame) {
        // The last frame whose aligned time does not pass the target; only the records of the
        // frames passed over are read, to learn their times.
        tyx::CDateTime t;
        ok = FrameTime(d->m_pipeline, frame, t);
        t = aligned(t);
        stepTime = t;
        unsigned int from = frame;
        while (ok && !(t > target)) {
            unsigned int candidate = from;
            if (!d->m_pipeline.NextFrame(from, preset, candidate, outOfBounds, d->m_boundStart, d->m_boundEnd,
                                         kNoStepLimit, nullptr)) {
                atEnd = true;
                break;
            }
            unsigned char candidatePreset = 0;
            if (d->m_pipeline.filePlayer()->GetReduceObjectsForFrame(candidate, candidatePreset)) {
                auto info = d->m_pipeline.reduceObjects()->GetFrameInfo(candidatePreset, false);
                if (!info) {
                    ok = false;
                    break;
                }
                t = aligned(info->time);
            }
            next = candidate;
            stepTime = t;
            if (!(t > target))
                chosen = candidate;
            from = candidate;
        }
    }
    if (ok)
        ok = preset == -2 ? d->m_pipeline.GetSuperframe(chosen) : d->m_pipeline.GetFrame(chosen);
    if (ok) {
        QList<tyx::reduce::SRoiPtr> rois;
        for (const TemporalPlotDataPtr& data : list) {
            QMutexLocker lock(&data->mutex);
            if (own < data->funcData->documents.size())
                rois += data->funcData->documents[own].rois;
        }
        ok = MeasureRois(d->m_pipeline, rois);
    }
    if (ok && align == eMeasFuncAlignFrame) {
        auto info = d->m_pipeline.reduceObjects()->GetFrameInfo(d->m_pipeline.preset(), false);
        ok = bool(info);
        if (ok) {
            stepTime = info->time;
            atEnd = !d->m_pipeline.NextFrame(chosen, preset, next, outOfBounds, d->m_boundStart,
                                             d->m_boundEnd, kNoStepLimit, nullptr);
        }
    }
    SStepOutcome outcome;
    for (const TemporalPlotDataPtr& data : list)
        outcome =
            Barrier(*data)->Report(own, ok, atEnd, stepTime, [&](SMeasFuncDocumentContextInfo& document) {
                document.context.UpdateInfo(d->m_pipeline.preset(), d->m_pipeline.unit(),
                                            d->m_pipeline.temperatureType());
                document.context.GetValuesForDocument(document.document);
                document.nextFrame = next;
            });
    if (!outcome.complete)
        return;
    if (!outcome.allOk) {
        EndBuild(this, list, false);
        return;
    }
    tyx::CDateTime frameTime;
    if (align == eMeasFuncAlignFrame) {
        TemporalPlotData& data = *list.first();
        QMutexLocker lock(&data.mutex);
        if (!data.funcData->documents.empty())
            frameTime = data.funcData->documents.front().currentTime;
    }
    bool cancelled = false;
    for (const TemporalPlotDataPtr& data : list) {
        SFunctionBarrier step = Barrier(*data);
        MeasFuncWorkerData& function = *step.function;
        step->Release(outcome.latest, [&](tyx::CDateTime stepTarget) {
            // The sample's time: the frame's own with frame alignment, else the time this step
            // moved the documents to.
            const tyx::CDateTime sampleTime = align == eMeasFuncAlignFrame ? frameTime : stepTarget;
            for (SMeasFuncDocumentContextInfo& document : function.documents)
                document.context.EvalAll();
            const double value =
                function.documents.empty() ? 0.0 : function.documents.front().context.value().numeric();
            if (!data->building) {
                cancelled = true;
                return;
            }
            data->values.append(float(value));
            data->frameNumbers.append(function.sampleCounter++);
            if (data->times.isEmpty()) {
                const tyx::CDateTime base = align == eMeasFuncAlignRelTime && !function.documents.empty()
                                                ? function.documents.front().firstTime
                                                : sampleTime;
                data->baseTime = base.GetTimestamp(0);
                data->times.append(0);
            } else if (align == eMeasFuncAlignRelTime) {
                data->times.append(10 * sampleTime.GetTimestamp(1));
            } else {
                data->times.append(sampleTime.GetTimestamp(0) - data->baseTime);
            }
            if (outcome.anyAtEnd)
                data->building = false;
        });
    }
    if (cancelled) {
        EndBuild(this, list, false);
    } else if (!outcome.anyAtEnd) {
        for (const TemporalPlotDataPtr& data : list)
            emit temporalPlotUpdated(data);
        if (!PostMultiMeas(list, eMultiMeasNextStep, preset))
            EndBuild(this, list, false);
    } else {
        EndBuild(this, list, true);
    }
}

void DocumentModelWorker::UpdatePlots() {
    // Entries are copied so that a record lives through its recomputation.
    for (LineProfileDataPtr entry : d->m_lineProfiles)
        UpdateLineProfileData(entry);
    for (HistogramDataPtr entry : d->m_histograms)
        UpdateHistogramData(entry);
    // A file's temporal plots are built over the whole file on request instead.
    if (d->m_pipeline.isConnected())
        for (TemporalPlotDataPtr entry : d->m_temporalPlots)
            UpdateTemporalPlotData(entry);
    emit plotsUpdated();
}

void DocumentModelWorker::UpdatePlots(tyx::reduce::SRoiPtr roi) {
    for (LineProfileDataPtr entry : d->m_lineProfiles)
        if (OfRoi(entry, roi))
            UpdateLineProfileData(entry);
    for (HistogramDataPtr entry : d->m_histograms)
        if (OfRoi(entry, roi))
            UpdateHistogramData(entry);
    if (d->m_pipeline.isConnected())
        for (TemporalPlotDataPtr entry : d->m_temporalPlots)
            if (OfRoi(entry, roi))
                UpdateTemporalPlotData(entry);
}

void DocumentModelWorker::DirtyTemporalPlots() {
    for (TemporalPlotDataPtr entry : d->m_temporalPlots)
        emit temporalPlotDirty(entry);
}

void DocumentModelWorker::DirtyTemporalPlots(tyx::reduce::SRoiPtr roi) {
    // A live plot follows the edit with its next samples; a file's plot keeps its samples until
    // the GUI rebuilds it.
    if (isLive())
        return;
    for (TemporalPlotDataPtr entry : d->m_temporalPlots)
        if (OfRoi(entry, roi))
            emit temporalPlotDirty(entry);
}

void DocumentModelWorker::UpdateLineProfileData(LineProfileDataPtr data) {
    tyx::reduce::CReduceObjectArray* objects = d->m_pipeline.reduceObjects();
    auto fov = objects->GetFOV(false);
    auto parameters = objects->GetObjectParameters(false);
    const bool lengthValid = fov && fov->valid && parameters && parameters->valid;

    QMutexLocker lock(&data->mutex);
    const tyx::reduce::SRoiPtr roi = data->roi;
    double ihFov = 0.0, ivFov = 0.0, distance = 0.0;
    if (lengthValid) {
        ihFov = fov->ihFov / kMicro;
        ivFov = fov->ivFov / kMicro;
        // cm, so that IFOV x distance is the size of a pixel in cm.
        distance = (roi && roi->useDistance ? roi->distance : double(parameters->distance)) * 100.0;
    }
    data->lengthValid = lengthValid;
    const std::uint32_t width = d->m_pipeline.width();
    const std::uint32_t height = d->m_pipeline.height();
    if (!roi) {
        data->values.clear();
        data->length.clear();
    } else if (roi->type == tyx::reduce::ROI_LINE || roi->type == tyx::reduce::ROI_MULTI_LINE) {
        tyx::TArray<tyx::SPoint> points;
        tyx::TArray<unsigned int> counts;
        roi->GetLineProfilePoints(points, counts);
        const auto numPoints = std::uint32_t(points.size());
        const auto numCounts = std::uint32_t(counts.size());
        if (roi->ownObjParApplied)
            GetLineProfileData<float, float>(roi->roiValues.data(), roi->roiIndices.data(),
                                             OwnPixelCount(*roi), width, height, points.data(), numPoints,
                                             counts.data(), numCounts, data->values, data->length,
                                             lengthValid, ihFov, ivFov, distance);
        else
            GetLineProfileData<float>(d->m_pipeline.final(), width, height, roi->bitmask, roi->bitmaskStride,
                                      points.data(), numPoints, counts.data(), numCounts, data->values,
                                      data->length, lengthValid, ihFov, ivFov, distance);
    } else {
        if (roi->ownObjParApplied) {
            GetThickProfileData<float, float>(roi->roiValues.data(), roi->roiIndices.data(),
                                              OwnPixelCount(*roi), width, height, data->values, data->length,
                                              data->thickProfileType, data->thickProfileStat);
        } else if (MaskReadable(*roi, width, height)) {
            GetThickProfileData<float>(d->m_pipeline.final(), width, height, roi->bitmask, roi->bitmaskStride,
                                       data->values, data->length, data->thickProfileType,
                                       data->thickProfileStat);
        } else {
            data->values.clear();
            data->length.clear();
        }
        if (lengthValid && !data->length.isEmpty())
            ThickProfileDistances(
                data->length, (data->thickProfileType == eThickProfileHorizontal ? ihFov : ivFov) * distance);
    }
    emit lineProfileUpdated(data);
}

void DocumentModelWorker::UpdateHistogramData(HistogramDataPtr data) {
    QMutexLocker lock(&data->mutex);
    const tyx::reduce::SRoiPtr roi = data->roi;
    const std::uint16_t classes = data->numClasses;
    data->values.resize(classes);
    data->counts.resize(classes);
    const std::uint32_t width = d->m_pipeline.width();
    const std::uint32_t height = d->m_pipeline.height();
    // No class, nothing to count into.
    if (roi && classes != 0) {
        if (roi->ownObjParApplied) {
            const auto n = std::uint32_t(roi->roiValues.size());
            // An ROI without converted pixels keeps the lists as they are.
            if (n != 0)
                UpdateHistogram<float>(tyx::STypedData(roi->roiValues.data(), tyx::Flt32), n, 1, nullptr, 0,
                                       data->counts.data(), data->values.data(), false, 0.0, 0.0, classes);
        } else if (MaskReadable(*roi, width, height)) {
            UpdateHistogram<float>(d->m_pipeline.final(), width, height, roi->bitmask, roi->bitmaskStride,
                                   data->counts.data(), data->values.data(), false, 0.0, 0.0, classes);
        } else {
            data->values.clear();
            data->counts.clear();
        }
    }
    emit histogramUpdated(data);
}

void DocumentModelWorker::UpdateTemporalPlotData(TemporalPlotDataPtr data) {
    const unsigned char preset = d->m_pipeline.preset();
    auto info = d->m_pipeline.reduceObjects()->GetFrameInfo(preset, false);

    QMutexLocker lock(&data->mutex);
    double v = 0.0;
    if (data->funcData) {
        MeasFuncWorkerData& function = *data->funcData;
        if (!function.live)
            return;
        bool evaluated = false;
        for (SMeasFuncDocumentContextInfo& document : function.documents) {
            if (document.worker != this)
                continue;
            document.context.UpdateInfo(preset, d->m_pipeline.unit(), d->m_pipeline.temperatureType());
            if (!document.context.GetValuesForDocument(document.document) || !document.context.EvalAll())
                return;
            v = document.context.value().numeric();
            evaluated = true;
        }
        // A function that reads nothing of this document has no value here.
        if (!evaluated)
            return;
    } else if (data->roi) {
        const tyx::reduce::CStats& stats = data->roi->stats;
        switch (data->stat) {
        case eTemporalPlotMin:
            v = stats.minValue;
            break;
        case eTemporalPlotMax:
            v = stats.maxValue;
            break;
        case eTemporalPlotSum:
            v = stats.sum;
            break;
        default:
            v = stats.mean;
            break;
        }
    } else {
        return;
    }
    if (!info)
        return;
    const std::uint64_t frame = info->frameNumber;
    if (!data->frameNumbers.isEmpty() && data->frameNumbers.last() == frame) {
        // The same frame again (a re-render, an ROI edit): its sample takes the new value.
        data->values.last() = float(v);
    } else {
        const std::uint64_t timestamp = info->time.GetTimestamp(0);
        if (data->times.isEmpty())
            data->baseTime = timestamp;
        data->values.append(float(v));
        data->frameNumbers.append(frame);
        data->times.append(timestamp - data->baseTime);
    }
    emit temporalPlotUpdated(data);
}
