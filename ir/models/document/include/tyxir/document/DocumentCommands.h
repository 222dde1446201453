#pragma once
// IDocumentCommands, what the models built on a document (filters, ROIs, plots, export, live
// camera and recording, measurement functions, user calibration) may ask of the document's
// worker: commands that post and return at once, jobs that run on the worker thread with the
// document's source, and read-only snapshots. The worker implements it; DocumentModel::commands
// hands it out, and DocumentModel::results the worker's result signals. Nothing else of the
// worker is reachable from outside the document.
//
// IDocumentSource is what such a job sees of the source, on the worker thread and for the run of
// the job only: the live source (idle for a file), the recorder, the reduce objects and the
// pushes that tell the document of a changed correction or calibration.
#include "tyxir/Export.h"
#include "tyxir/plots/HistogramData.h"
#include "tyxir/plots/LineProfileData.h"
#include "tyxir/plots/TemporalPlotData.h"

#include "tyx/Delegate.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/Controller.h"
#include "tyx/ir/ImageFilter.h"
#include "tyx/reduce/Roi.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QPointF>
#include <QPromise>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class DocumentModel;
class DocumentModelWorkerPostGate;
// The description of one export; defined with the export engine.
class ExportSettings;
struct SFunction;
struct SMeasFuncDocumentContextInfo;

namespace tyx::ir {
class CRealtime;
class CRecorder;
} // namespace tyx::ir
namespace tyx::reduce {
class CReduceObjectArray;
} // namespace tyx::reduce

class TYXIR_EXPORT IDocumentSource {
public:
    // The live source, idle while a file is open.
    virtual tyx::ir::CRealtime* realtime() = 0;
    virtual tyx::ir::CRecorder* recorder() = 0;
    virtual tyx::reduce::CReduceObjectArray* reduceObjects() = 0;
    // Keeps the current correction objects of the presets (bit p = preset p) across a file's
    // frame reads; Release gives them back to the file.
    virtual void HoldCorrections(std::uint8_t presets) = 0;
    virtual void ReleaseCorrections(std::uint8_t presets) = 0;
    virtual std::uint8_t heldCorrections() = 0;
    // Tells the document of a changed correction or bad-pixel mask, or of a user calibration.
    virtual void PushNucMaskUpdate() = 0;
    virtual void PushHasUserCalUpdate() = 0;

protected:
    virtual ~IDocumentSource() = default;
};

class TYXIR_EXPORT IDocumentCommands {
public:
    // Snapshots, from the GUI thread.
    virtual bool isLive() const = 0;
    // The live source's camera has lost its link; never waits.
    virtual bool linkLost() = 0;
    // The connected camera's controller; null without one.
    virtual tyx::TSharedPtr<tyx::cam::IController> controller() = 0;
    // The connected camera's settings folder; empty without a camera.
    virtual tyx::CString cameraSettingsDir() = 0;
    // The recorder, whose own members are safe from any thread.
    virtual tyx::ir::CRecorder* recorder() = 0;
    // The source's reduce objects, shared under their own read/write lock: read them under
    // tyx::reduce::CReduceObjectsReadLock.
    virtual tyx::reduce::CReduceObjectArray* reduceObjects() = 0;
    // Adds `document`'s entry (this worker, its reduce objects and post gate) to the documents
    // that a measurement function's plot reads.
    virtual void AddMeasFuncDocument(std::vector<SFunction>& functions, DocumentModel* document,
                                     std::vector<SMeasFuncDocumentContextInfo>& documents) = 0;
    // An object of the worker's thread, as the context of continuations that must run there, and
    // the source as such a continuation sees it: on the worker thread only, as in a job.
    virtual QObject* jobContext() = 0;
    virtual IDocumentSource* jobSource() = 0;

    // The live camera.
    virtual void Connect(const tyx::cam::SCameraInfo& camera) = 0;
    virtual void Disconnect() = 0;
    virtual void QueueTick() = 0;

    // The filter chain.
    virtual void SetFiltersEnabled(bool enabled) = 0;
    virtual void AddFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter) = 0;
    virtual void RemoveFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter) = 0;
    virtual void MoveFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter, int offset) = 0;
    virtual void SetFilterActive(tyx::TSharedPtr<tyx::ir::IImageFilter> filter, bool active) = 0;
    virtual void SetFilterSettings(tyx::delegate<void()> change) = 0;

    // ROIs. CreateRoi answers the new ROI at once; the list takes it when the command runs.
    virtual tyx::reduce::SRoiPtr CreateRoi(tyx::reduce::ERoiType type) = 0;
    virtual void RenameRoi(tyx::reduce::SRoiPtr roi, QString name) = 0;
    virtual void UpdateRoiInfo(tyx::reduce::SRoiPtr roi, QColor color, int paletteIndex) = 0;
    virtual void UpdateRoiOptions(tyx::reduce::SRoiPtr roi, bool drawName, bool drawMinMaxMarkers) = 0;
    virtual void UpdateRoi(tyx::reduce::SRoiPtr roi, QList<QPointF> points) = 0;
    virtual void UpdateRoiObjPar(tyx::reduce::SRoiPtr roi, bool useEmissivity, double emissivity,
                                 bool useDistance, double distance) = 0;
    virtual void UpdateIsotherm(tyx::reduce::SRoiPtr roi, bool useMin, double min, bool useMax, double max,
                                bool inverted) = 0;
    virtual void SetActiveRoi(tyx::reduce::SRoiPtr roi) = 0;
    virtual void RemoveRoi(tyx::reduce::SRoiPtr roi) = 0;
    virtual void SaveRoi(tyx::reduce::SRoiPtr roi, QString path) = 0;
    virtual void SaveRois(QString path) = 0;
    virtual void LoadRois(QString path) = 0;

    // Plots.
    virtual void AddLineProfileData(LineProfileDataPtr data) = 0;
    virtual void RemoveLineProfileData(LineProfileDataPtr data) = 0;
    virtual void AddHistogramData(HistogramDataPtr data) = 0;
    virtual void RemoveHistogramData(HistogramDataPtr data) = 0;
    virtual void AddTemporalPlotData(TemporalPlotDataPtr data) = 0;
    virtual void RemoveTemporalPlotData(TemporalPlotDataPtr data) = 0;
    virtual void SetLineProfileSettings(LineProfileDataPtr data, EThickProfileType type,
                                        EThickProfileStat stat) = 0;
    virtual void SetHistogramSettings(HistogramDataPtr data, quint16 numClasses) = 0;
    virtual void SetTemporalPlotSettings(TemporalPlotDataPtr data, ETemporalPlotStat stat) = 0;
    virtual void BuildTemporalPlot(TemporalPlotDataPtr data) = 0;
    virtual void BuildTemporalPlots(QList<TemporalPlotDataPtr> list) = 0;
    virtual void BuildTemporalPlotMultiMeas(TemporalPlotDataPtr data) = 0;

    // Export and extraction.
    virtual void Export(ExportSettings settings) = 0;
    // Whether an extraction to `url` would overwrite a file. Calling thread.
    virtual bool ExtractOverwriteCheck(QString url) = 0;

    // Runs `f(source)` on the worker thread as an ordered command and gives its result as a
    // future; a job dropped unrun (the worker went first) leaves the future cancelled, one that
    // throws leaves the exception in it.
    template <typename F>
    auto RunOnSource(F&& f) -> QFuture<std::invoke_result_t<std::decay_t<F>&, IDocumentSource&>> {
        using R = std::invoke_result_t<std::decay_t<F>&, IDocumentSource&>;
        // Pending from the start, so that a caller waiting on the future before the job runs
        // waits for it. Shared, so that the posted job stays copyable whatever f captures; the
        // promise goes with the job, which cancels the future of a job never run.
        auto promise = std::make_shared<QPromise<R>>(QFutureInterface<R>(QFutureInterfaceBase::Pending));
        QFuture<R> future = promise->future();
        auto job = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
        PostSourceJob([promise, job](IDocumentSource& source) {
            promise->start();
            try {
                if constexpr (std::is_void_v<R>)
                    (*job)(source);
                else
                    promise->addResult((*job)(source));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

protected:
    virtual ~IDocumentCommands() = default;
    // Posts `job` as an ordered command; it runs on the worker thread with the source.
    virtual void PostSourceJob(std::function<void(IDocumentSource&)> job) = 0;
};
