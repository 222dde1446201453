#pragma once
// DocumentModelWorker, the half of a document that lives on a thread of its own and owns the
// document's pipeline. Nothing outside that thread touches the pipeline's frame data.
//
// Commands. Every capitalised command method copies its arguments into an invoke event, posts it
// to the worker and returns at once; the body runs later on the worker thread. Ordered commands
// (type 1000) all run, in posting order. For the newest-only types 1001 to 1011 a new post first
// drops the one of its type still waiting, so at most one of each waits and the replacement goes
// to the end of the queue. `run` turns a computation into a future.
//
// Results are the signals below, emitted on the worker thread (where a comment says otherwise,
// on the calling thread) and received queued on the GUI thread. Signal signatures use the
// <cstdint> names, registered as metatypes under those names; connect by pointer to member, since
// uint64_t and qulonglong are different types here.
//
// Rendered frames come from a pool of three bitmaps (ImageQueue) and travel without a copy; the
// render path may wait for a free bitmap. Before stopping the worker's thread its owner calls
// AbortRendering, which ends such a wait, so a GUI that still holds every image cannot deadlock
// the close.
//
// The worker's state is a private record (tyxir/document/internal/DocumentModelWorkerPrivate.h);
// the models built on a document use the command interface IDocumentCommands alone.
#include "tyxir/Export.h"
#include "tyxir/document/DocumentCommands.h"
#include "tyxir/document/FrameInfoItem.h"
#include "tyxir/document/GrabbedImage.h"
#include "tyxir/document/RoiPairs.h"
#include "tyxir/document/StringPair.h"
#include "tyxir/plots/HistogramData.h"
#include "tyxir/plots/LineProfileData.h"
#include "tyxir/plots/TemporalPlotData.h"

#include "tyx/Bitmap.h"
#include "tyx/Delegate.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/TempType.h"
#include "tyx/Types.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Device.h"
#include "tyx/ir/ImageFilter.h"
#include "tyx/ir/ImageRenderer.h"
#include "tyx/ir/Pipeline.h"
#include "tyx/ir/RealtimeListener.h"
#include "tyx/ir/ScaleModes.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/Palette.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyxui/InvokeEvent.h"

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QProcess>
#include <QPromise>
#include <QRect>
#include <QSharedPointer>
#include <QSize>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

class CQMTFileSystem;
class ImageQueue;
// The description of one export; defined with the export engine.
class ExportSettings;

class DocumentModelWorkerPostGate;

class TYXIR_EXPORT DocumentModelWorker : public QObject,
                                         public IDocumentCommands,
                                         public IDocumentSource,
                                         public tyx::ir::IRecordListener,
                                         public tyx::ir::IRealtimeListener {
    Q_OBJECT

public:
    // Event types of the commands.
    enum EEventType : int {
        eOrdered = 1000,
        eQueueTick = 1001,
        eLevelAndSpan = 1002,
        eScaleOptions = 1003,
        eJump = 1004, // JumpTo, JumpToFirst and JumpToLast share one waiting jump
        eBounds = 1005,
        eRoiUpdated = 1006,
        eSegmentation = 1007,
        eVbqFusionPipWindow = 1008,
        eVbqFusionOptions = 1009,
        eVbqFusionLevelAndSpan = 1010,
        ePalette = 1011,
    };
    static constexpr bool isNewestOnly(int type) { return type > eOrdered && type <= ePalette; }
    // The step limit of the frame searches that must not stop before the bounds do.
    static constexpr unsigned int kNoStepLimit = 0xFFFFFFFFu;

    // Builds the pipeline (the worker as both of its listeners), the pool of three bitmaps and
    // the metatypes of the signals; emits nothing.
    explicit DocumentModelWorker(QObject* parent = nullptr);
    ~DocumentModelWorker() override;

    // Posts `job` as an event of `type`: 1000 in order, 1001 to 1011 replacing the waiting event
    // of that type. The job runs on the worker thread; it is destroyed unrun, releasing what it
    // captured, when it is replaced or the worker goes first.
    template <typename F> void Post(int type, F&& job) {
        if (isNewestOnly(type))
            QCoreApplication::removePostedEvents(this, type);
        PostInvokeEvent(this, type, std::forward<F>(job));
    }

    // The worker's post gate (below), shared by whoever posts to it from another worker's thread.
    std::shared_ptr<DocumentModelWorkerPostGate> postGate() const;

    // Runs `f` on the worker thread as an ordered command and gives its result as a future;
    // attach a continuation with a context object (QFuture::then) to receive it on that object's
    // thread. A command deleted unrun (the worker went first) leaves the future cancelled.
    template <typename F> auto run(F&& f) -> QFuture<std::invoke_result_t<std::decay_t<F>&>> {
        return runAttached(std::forward<F>(f), [](auto&) {});
    }

    // run, with continuation(result) called on context's thread once `f` has run. The continuation
    // is attached before the command is posted, so it always reaches context's thread as an event,
    // in command order: one attached to a future that had already finished would run at once on
    // the attaching thread, ahead of the answers to earlier commands still on their way.
    template <typename F, typename C> void runThen(F&& f, QObject* context, C&& continuation) {
        runAttached(std::forward<F>(f),
                    [&](auto& future) { future.then(context, std::forward<C>(continuation)); });
    }

private:
    // run, with attach(future) called before the command is posted.
    template <typename F, typename A>
    auto runAttached(F&& f, A&& attach) -> QFuture<std::invoke_result_t<std::decay_t<F>&>> {
        using R = std::invoke_result_t<std::decay_t<F>&>;
        // Pending from the start, so that a caller waiting on the future before the job runs
        // waits for it instead of finding a future that was never started.
        QPromise<R> promise{QFutureInterface<R>(QFutureInterfaceBase::Pending)};
        QFuture<R> future = promise.future();
        attach(future);
        Post(eOrdered, [promise = std::move(promise), f = std::forward<F>(f)]() mutable {
            promise.start();
            try {
                if constexpr (std::is_void_v<R>)
                    f();
                else
                    promise.addResult(f());
            } catch (...) {
                promise.setException(std::current_exception());
            }
            promise.finish();
        });
        return future;
    }

public:
    // Ends any wait of the render path for a free bitmap, now and for good; later renders are
    // skipped with their results. Any thread; the owner calls it before stopping the thread.
    void AbortRendering();

    // Direct accessors, from the worker thread or the GUI thread.
    bool isLive() const override;
    bool isExporting() const;
    bool autoSaveWorkspace() const;
    // Frame count of the open file, 0 when none (mirrored by the worker after each open and close).
    unsigned int numFrames() const;
    tyx::TSharedPtr<tyx::cam::IController> controller() override;
    tyx::TSharedPtr<tyx::cam::IDevice> videoDevice();
    tyx::TSharedPtr<tyx::cam::IDevice> commDevice();
    tyx::ir::CRealtime* realtime() override;
    // The live source's camera has lost its link; any thread, never waits.
    bool linkLost() override;
    tyx::ir::CRecorder* recorder() override;
    tyx::reduce::CReduceObjectArray* reduceObjects() override;
    tyx::CString cameraSettingsDir() override;
    void AddMeasFuncDocument(std::vector<SFunction>& functions, DocumentModel* document,
                             std::vector<SMeasFuncDocumentContextInfo>& documents) override;
    QObject* jobContext() override { return this; }
    IDocumentSource* jobSource() override { return this; }
    // Worker thread: keeps the current correction objects of the presets (bit p = preset p) across
    // the frame reads of a file, so that corrections the user edits are not replaced by the file's
    // own at the next frame; Release gives the presets back to the file. A live source has no
    // file reads to hold them across.
    void HoldCorrections(std::uint8_t presets) override;
    void ReleaseCorrections(std::uint8_t presets) override;
    std::uint8_t heldCorrections() override;
    tyx::ir::CReducer* reducer();
    tyx::reduce::CRoiList* rois();
    // Emits updateNucMask with whether a correction mask and a bad-pixel mask are in force; on the
    // worker thread (the user NUC wizard calls it after each preset's new correction).
    void PushNucMaskUpdate() override;
    // Tells the document whether its source now carries a user calibration; on the worker thread
    // (the calibration editor calls it after applying or clearing the source's calibration).
    void PushHasUserCalUpdate() override;

    // Sources and life cycle.
    void Init(bool canSuperframe, bool canUseAllFilters);
    void SetCapabilities(bool canSuperframe, bool canUseAllFilters);
    void Open(QString path);
    void Close();
    void Connect(const tyx::cam::SCameraInfo& camera) override;
    void Disconnect() override;

    // Playback and the frame tick.
    void Play(int speed);
    void Step(int direction);
    void SetActivePreset(int preset);
    void SetDiscardIncompleteSuperframes(bool discard);
    void SetOkToDiscardFirstAndLastSuperframe(bool ok);
    void SetCursor(int x, int y);
    void SyncTokenIn(unsigned long long token);
    void GrabImage();
    void QueueTick() override;
    void JumpTo(unsigned int frame);
    void JumpToFirst();
    void JumpToLast();
    void SetBounds(unsigned int start, unsigned int end, bool loop);

    // Display settings.
    void SetPalette(QSharedPointer<tyx::reduce::CPalette> palette);
    void SetScaleOptions(tyx::ir::EScaleMode mode, unsigned int plateauP, unsigned char ddeSharpness,
                         int linearIgnore, bool useLog);
    void SetLevelAndSpan(tyx::ir::ELevelAndSpan mode, double min, double max);
    void SetSegmentation(bool enabled, double min, double max);
    void SetVbqFusionOptions(tyx::ir::EVbqFusionMode mode, double blend, double hcfAlpha);
    void SetVbqFusionPipWindow(QRect window);
    void SetVbqFusionLevelAndSpan(double min, double max);
    void SetLockScale(bool lock);
    void setShowSaturationColors(bool show);
    void setShowBadPixels(bool show);

    // Units, object parameters, field of view, corrections.
    void SetUnit(tyx::EUnit unit, tyx::ETempType tempType);
    void SetNucConfig(bool applyNuc, bool applyBP);
    void SetObjectParameters(tyx::reduce::CObjectParametersReduceObject objPar);
    void DefaultObjectParameters();
    void SetFov(tyx::reduce::CFOVReduceObject fov);

    // The filter chain.
    void SetFiltersEnabled(bool enabled) override;
    void AddFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter) override;
    void RemoveFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter) override;
    void MoveFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter, int offset) override;
    void SetFilterActive(tyx::TSharedPtr<tyx::ir::IImageFilter> filter, bool active) override;
    void SetFilterSettings(tyx::delegate<void()> change) override;

    // The workspace.
    void setAutoSaveWorkspace(bool autoSave);
    void SaveWorkspace();
    void setImageViewSettings(double zoom, QPointF pan, bool hflip, bool vflip, int angle);

    // ROIs. CreateRoi answers the new ROI at once; the list takes it when the command runs.
    tyx::reduce::SRoiPtr CreateRoi(tyx::reduce::ERoiType type) override;
    void RenameRoi(tyx::reduce::SRoiPtr roi, QString name) override;
    void UpdateRoiInfo(tyx::reduce::SRoiPtr roi, QColor color, int paletteIndex) override;
    void UpdateRoiOptions(tyx::reduce::SRoiPtr roi, bool drawName, bool drawMinMaxMarkers) override;
    void UpdateRoi(tyx::reduce::SRoiPtr roi, QList<QPointF> points) override;
    void UpdateRoiObjPar(tyx::reduce::SRoiPtr roi, bool useEmissivity, double emissivity, bool useDistance,
                         double distance) override;
    void UpdateIsotherm(tyx::reduce::SRoiPtr roi, bool useMin, double min, bool useMax, double max,
                        bool inverted) override;
    void SetActiveRoi(tyx::reduce::SRoiPtr roi) override;
    void RemoveRoi(tyx::reduce::SRoiPtr roi) override;
    void StashRoi(tyx::reduce::SRoiPtr roi);
    void SaveRoi(tyx::reduce::SRoiPtr roi, QString path) override;
    void SaveRois(QString path) override;
    void LoadRois(QString path) override;
    // Re-measures ROI index after an edit and sends its results; with maskRebuilt its statistics
    // carry a copy of the new mask.
    void RoiUpdated(unsigned int index, bool maskRebuilt = false);

    // Plots.
    void AddLineProfileData(LineProfileDataPtr data) override;
    void RemoveLineProfileData(LineProfileDataPtr data) override;
    void AddHistogramData(HistogramDataPtr data) override;
    void RemoveHistogramData(HistogramDataPtr data) override;
    void AddTemporalPlotData(TemporalPlotDataPtr data) override;
    void RemoveTemporalPlotData(TemporalPlotDataPtr data) override;
    void SetLineProfileSettings(LineProfileDataPtr data, EThickProfileType type,
                                EThickProfileStat stat) override;
    void SetHistogramSettings(HistogramDataPtr data, quint16 numClasses) override;
    void SetTemporalPlotSettings(TemporalPlotDataPtr data, ETemporalPlotStat stat) override;
    void BuildTemporalPlot(TemporalPlotDataPtr data) override;
    void BuildTemporalPlots(QList<TemporalPlotDataPtr> list) override;
    void BuildTemporalPlotMultiMeas(TemporalPlotDataPtr data) override;
    void BuildTemporalPlotsMultiMeas(QList<TemporalPlotDataPtr> list);

    // Export, snapshot and extraction.
    void Export(ExportSettings settings) override;
    void ExportRadiometricJpeg(QString url);
    void Snapshot(QString path);
    void Extract(QString file, int preset, int range, int decimation);
    void ExportRoiCSV(const QString& file, bool withHeader);
    // Sets the abort flag; answers whether an abort was already requested. Any thread.
    bool StopExport();
    // Whether an extraction to `url` would overwrite a file. Calling thread.
    bool ExtractOverwriteCheck(QString url) override;
    // Keeps the workspace in the frame's reduce objects, paths relative to `location`.
    void SaveWorkspaceToReduceObject(tyx::CString location, bool includeRois);

    // The clean-up function of the images that wrap pooled bitmaps: hands the bitmap back.
    static void QImageCleanup(void* image);

    // Listener callbacks of the recorder and the live source.
    void RecordStarted() override;
    void RecordFinished() override;
    void TriggerStart() override;
    void FileRecorded(QString path) override;
    void SaveRecordCount(unsigned int count) override;
    unsigned int LoadRecordCount() override;
    unsigned int GetRecordCount(unsigned int increment) override;
    tyx::CString GetCameraIdentity() override;
    void FrameSizeChanged(unsigned short width, unsigned short height) override;
    void ReduceObjectsChanged(bool changed) override;
    void AvailablePresetsChanged(unsigned char presetMask) override;

signals:
    void stopped();
    void opened();
    // Before openFailed(): what the file libraries logged while the file failed to open, one
    // line each, without their names (empty when they logged nothing).
    void openFailedReason(QString reason);
    void openFailed();
    void closed();
    void frameNumberChanged(uint32_t value);
    void initPlayBounds(uint32_t start, uint32_t end);
    void connected();
    void connectFailed();
    void disconnected();
    void snapshotFailed();
    void snapshotSaved(QString fname);
    void renderedImage(QImage image);
    void cursorValueChanged(double value);
    void recordStarted();
    void recordFinished();
    void statsUpdated(QList<StatPair> values);
    void isothermsUpdated(QList<RoiIsoPair> values);
    void plotsUpdated();
    void lineProfileUpdated(LineProfileDataPtr data);
    void histogramUpdated(HistogramDataPtr data);
    void temporalPlotUpdated(TemporalPlotDataPtr data);
    void temporalPlotDirty(TemporalPlotDataPtr data);
    void temporalPlotBuilt(TemporalPlotDataPtr data, bool success);
    void initRois(QList<RoiPair> values, uint32_t active);
    void initRoiPalette(QList<QColor> palette);
    void exportDone(bool success, QString msg);
    void exportProgress(uint32_t current, uint32_t total, uint32_t pass, uint32_t passes,
                        bool useFrameNumbers, bool done);
    void isExportingChanged();
    void initImageObjectParameters(bool override, tyx::reduce::CObjectParametersReduceObject objPar);
    void updateImageObjectParameters(tyx::reduce::CObjectParametersReduceObject objPar);
    void updateFov(tyx::reduce::CFOVReduceObject fovReduce);
    void updateFrameInfo(QList<FrameInfoItem> data, uint64_t frameNumber, uint64_t timestamp, uint8_t preset);
    void updateSourceInfo(QList<StringPair> data);
    void availableUnitsChanged(QList<tyx::EUnit> units);
    void initUnit(tyx::EUnit unit, tyx::ETempType tempType);
    void availableScaleModesChanged(QList<tyx::ir::EScaleMode> modes);
    void scaleUpdated(QList<double> scale, QList<uint8_t> status);
    void vbqFusionAvailableChanged(bool vbqFusionAvailable);
    void vbqFusionModeChanged(tyx::ir::EVbqFusionMode mode);
    void vbqFusionBlendChanged(double blend);
    void vbqFusionHcfAlphaChanged(double hcfAlpha);
    void vbqFusionPIPWindowChanged(QRect pip);
    void availableVBQFusionModesChanged(QList<tyx::ir::EVbqFusionMode> modes);
    void vbqFusionLevelAndSpanUpdated(double minValue, double maxValue);
    void initLevelAndSpanMode(tyx::ir::ELevelAndSpan value);
    void initLevelAndSpan(double minValue, double maxValue);
    void levelAndSpanUpdated(double minValue, double maxValue);
    void availablePresetsUpdated(uchar mask);
    void sequencingUpdated(bool sequencing, bool superframing);
    void initActivePreset(int value);
    void initScaleOptions(tyx::ir::EScaleMode scaleMode, uint32_t plateauP, uint8_t ddeSharpness,
                          int32_t linearIgnore, bool useLog, bool lockScale);
    void initSegmentation(bool enabled, double minValue, double maxValue);
    void imageSizeChanged(int width, int height);
    void fileRecorded(QString path);
    // Emitted on the calling thread by Open and Connect.
    void isLiveChanged();
    void autoSaveWorkspaceChanged(bool value);
    void initPalette(QString name);
    void initShowSaturationColors(bool value);
    void initFilterChain(bool enabled, QList<tyx::ir::IImageFilterPtr> filters);
    void initNucConfig(bool applyNuc, bool applyBP);
    void workspaceDirtyChanged(bool dirty);
    void imageRangeUpdated(double minValue, double maxValue);
    void filtersActiveChanged(bool value);
    // The busy status is emitted on the calling thread.
    void filterStatusChanged(int value);
    void initImageViewSettings(double zoom, QPointF pan, bool hflip, bool vflip, int angle);
    void tickChanged(qulonglong value);
    void syncTokenOut(qulonglong value);
    void imageGrabbed(GrabbedImage image);
    void roiStashed(QString text);
    // Emitted on the thread that saves the record count.
    void recordCountChanged(uint32_t value);
    void updateNucMask(uchar hasNucMask, uchar hasBPMask);
    void updateHasUserCal(bool hasUserCal);
    void didDiscardIncompleteSuperframesChanged(bool value);
    // Emitted on the camera controller's thread.
    void showAutoFocusRoi(int x, int y, int width, int height);
    void hideAutoFocusRoi();

protected:
    bool event(QEvent* event) override;
    void PostSourceJob(std::function<void(IDocumentSource&)> job) override;

private slots:
    void exportExit(int exitcode, QProcess::ExitStatus exitStatus);
    void exportError(QProcess::ProcessError error);

private:
    // Tests drive the render path through it.
    friend class DocumentModelWorkerProbe;

    // Worker thread: the bodies of the source commands. A source still in use when Open or
    // Connect runs is released first, under the save rule of the auto-save flag as it stood
    // before the call (`autoSave`).
    void OpenSource(const QString& path, bool autoSave);
    void ConnectSource(const tyx::cam::SCameraInfo& camera, bool autoSave);
    void ReleaseSource(bool autoSave);
    void CloseSource(bool autoSave);
    void DisconnectSource(bool autoSave);
    // The announcements that opening and connecting share: the presets and sequencing (which make
    // a superframing source show superframes when that is granted), then the units and display
    // options, the colour-source scale rule and the source information.
    using SourceInfoPtr = tyx::TSharedPtr<tyx::reduce::CSourceInfoReduceObject>;
    void AnnouncePresets(const SourceInfoPtr& info);
    void AnnounceDisplay(const SourceInfoPtr& info);
    void AnnounceCorrections();
    // The body of the command that ReduceObjectsChanged posts: the records of the changed source
    // sent again, with the scale-mode rule of colour sources when `changed` holds.
    void ReduceObjectsUpdated(bool changed);
    // The autofocus events of the connected camera's controller, forwarded as signals.
    void SubscribeAutoFocus();
    void UnsubscribeAutoFocus();

    // Worker thread: the tick, the render path and the pushes of current values.
    void doTick(bool advance);
    // The advancing read of a playing file: |speed| steps, wrapping at the bounds when loop
    // playback is on. False when playback stopped instead (nothing to render).
    bool AdvanceFile();
    // Reads the frame at the frame number (a superframe for preset -2) and reports it.
    void ReadCurrentFrame();
    // The last valid frame index of the open file, 0 without frames.
    std::uint32_t lastFrameIndex() const;
    void ReportDiscarded(bool discarded);
    // Stops playing (with `stopped`) when the play speed is not 0.
    void StopPlaying();
    // Renders the frame found by a search (`found`), reporting skipped superframes.
    void ShowFound(bool found, bool discarded);
    // The body of JumpToFirst and JumpToLast.
    void JumpToBound(bool last);
    void UpdateCursor();
    // Takes a pooled bitmap of the rendered size and wraps it in `image`; announces a new frame
    // size. False (nothing taken, nothing announced) once rendering was aborted.
    bool GetBMPWrapper(QImage& image, tyx::SBitmap& bitmap);
    // Posts an ordered edit of the list's own record of an ROI; the edits of a burst share one
    // workspace save (see WorkerRois.cpp).
    template <typename F> void PostRoiEdit(tyx::reduce::SRoiPtr roi, bool burst, F&& edit);
    void PushRois();
    // The statistics of every ROI or of one; with masks, each carries a copy of its ROI's mask
    // (sent whenever the masks were rebuilt).
    void PushStatsUpdate(bool withMasks = false);
    void PushStatsUpdate(tyx::reduce::SRoiPtr roi, bool withMask = false);
    void PushIsothermUpdate();
    void PushScaleUpdate();
    void PushFrameInfoUpdate();
    void PushSourceInfoUpdate();
    void PushInitialUnit();
    void PushAvailableUnits();
    void PushAvailableScaleModes();
    void PushAvailableVbqFusionModes();
    void PushInitialVbqFusionOptions();
    void PushFovUpdate();
    void PushImageRangeUpdate();
    void PushLevelAndSpanUpdate();
    void PushVbqFusionLevelAndSpanUpdate();
    void PushInitialSegmentation();
    void PushObjectParametersUpdate();
    void PushFilterStatusUpdate();
    // The steps that the refresh sequences of the settings commands share. UpdateStages runs the
    // per-frame updates after a conversion (segmentation, statistics, scaled ranges, scale, every
    // isotherm); RenderFrame draws into a pooled bitmap without sending it (false when rendering
    // was aborted); ReRender draws and sends.
    void UpdateStages();
    bool RenderFrame();
    void ReRender();
    // After a change of scale options, lock or level and span: the scale, the index isotherms and
    // what follows them.
    void ScaleUpdated();
    void VbqFusionUpdated();
    // The full re-evaluations after a change of unit (`unitChanged`) or of the corrections.
    void UnitsUpdated(bool unitChanged);
    void ImageObjectParametersUpdated();
    // The part of a re-evaluation from the stages to the scale that the object-parameter and
    // filter-chain refreshes share; a file's temporal plots for which `dirty` holds are marked.
    void ReevaluateFrame(bool (*dirty)(TemporalPlotData& plot));
    void FiltersUpdated();
    // The filter busy count: raised on the calling thread before a filter command is posted,
    // lowered at the end of its body.
    void FiltersPushBusy();
    void FiltersPopBusy();
    template <typename F> void PostFilterCommand(F&& body) {
        FiltersPushBusy();
        Post(eOrdered, [this, body = std::forward<F>(body)]() mutable {
            body();
            FiltersPopBusy();
        });
    }
    void UpdatePlots();
    void UpdatePlots(tyx::reduce::SRoiPtr roi);
    void DirtyTemporalPlots();
    void DirtyTemporalPlots(tyx::reduce::SRoiPtr roi);
    void UpdateLineProfileData(LineProfileDataPtr data);
    void UpdateHistogramData(HistogramDataPtr data);
    void UpdateTemporalPlotData(TemporalPlotDataPtr data);
    void BuildTemporalPlotFrame(QList<TemporalPlotDataPtr> list, unsigned int frame, signed char preset);
    // A build that the workers of several documents run together: the preparation of this
    // worker's document, one step of it, and the posting of either to every document of the last
    // plot's function (false, posting nothing, when one of them has gone).
    enum EMultiMeasCommand { eMultiMeasPrepare, eMultiMeasFirstStep, eMultiMeasNextStep };
    void PrepareTemporalPlotMultiMeas(QList<TemporalPlotDataPtr> list);
    void BuildTemporalPlotFrameMultiMeas(QList<TemporalPlotDataPtr> list, signed char preset);
    static bool PostMultiMeas(const QList<TemporalPlotDataPtr>& list, EMultiMeasCommand command,
                              signed char preset);
    void LoadWorkspaceFromReduceObject(tyx::CString location);
    // The same with the document directory (and, writing, the ROIs).
    void LoadWorkspaceFromReduceObject();
    void SaveWorkspaceToReduceObject();
    // The workspace text of the current state, file paths relative to `location`.
    tyx::CString BuildWorkspaceText(const tyx::CString& location, bool includeRois);
    // A copy of the workspace record, taken under the array's read lock; empty without one.
    tyx::TSharedPtr<tyx::reduce::IReduceObject> WorkspaceRecordCopy();
    void SaveWorkspaceImpl();
    void RevertWorkspaceReduceObject();
    // Keeps the pipeline's frame count where the GUI thread reads it.
    void MirrorNumFrames();

    // Export steps, worker thread. The export command and its table of jobs (WorkerExport.cpp).
    struct SExportJobs;
    bool ExportLoop(const ExportSettings& settings, tyx::delegate<bool(unsigned int)> step);
    bool ExportRenderedLoop(const ExportSettings& settings, QImage& output, QImage& rendered,
                            unsigned int pass, unsigned int passes, tyx::delegate<bool(unsigned int)> step);
    bool GetFrameForExport(const ExportSettings& settings, unsigned int frame, signed char preset);
    // The frames an export covers: the play bounds with `restrictToBounds`, else the whole file;
    // count is N = last - first + 1, whatever a preset selection skips.
    struct SExportRange {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::uint32_t count = 0;
    };
    SExportRange ExportRangeOf(const ExportSettings& settings) const;
    // The loop both frame loops share: each frame of the preset selection prepared and handed to
    // step, progress reported as pass of passes.
    bool ExportFrames(const ExportSettings& settings, unsigned int pass, unsigned int passes,
                      tyx::delegate<bool(unsigned int)> step);
    // The rendered export picture (WorkerExportRender.cpp): its size, the frame rendered and
    // composed with its overlay, the overlay alone over a rendered frame, and a scale value as
    // text in the pipeline's unit.
    QSize GetExportRenderSize(const ExportSettings& settings);
    bool RenderFrame(QImage& output, QImage& rendered, const ExportSettings& settings);
    bool RenderOverlay(QImage& output, QImage& rendered, ExportSettings settings);
    QString FormatValue(double value);
    bool ExportFrameCsv(const ExportSettings& settings, long long frame);
    bool ExportFrameImage(const ExportSettings& settings, QImage& image, long long frame);
    bool ExportFrameTiff(const ExportSettings& settings, tyx::STypedData& scratch, long long frame);
    bool ExportFramePng(const ExportSettings& settings, tyx::STypedData& scratch, long long frame);
    bool ExportFrameRadiometic(const ExportSettings& settings, QImage& image, long long frame);
    bool ExportStats(const tyx::CString& path);
    // Notes the extension of an extraction's new file for the open file (WorkerExtract.cpp).
    void NoteExtractExtension();
    bool ExportRoiBitmasks(const tyx::CString& fileName);

    static void RegisterMetaTypes();

    // The worker's state (tyxir/document/internal/DocumentModelWorkerPrivate.h): the pipeline,
    // playback, rendering, source, workspace, filter, plot and export members.
    struct SPrivate;
    struct SWorkspaceTextCache;
    std::unique_ptr<SPrivate> d;
};

// Posts to a worker from any thread while the worker may be destroyed on its document's thread
// meanwhile: the worker closes its gate before anything of it goes, and a post holds the gate's
// lock, so it reaches a live worker or none. A job that is not posted is destroyed unrun, as one
// the worker drops at its end.
class DocumentModelWorkerPostGate {
public:
    explicit DocumentModelWorkerPostGate(DocumentModelWorker* worker) : m_worker(worker) {}
    template <typename F> bool Post(int type, F&& job) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_worker == nullptr)
            return false;
        m_worker->Post(type, std::forward<F>(job));
        return true;
    }
    void Close() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_worker = nullptr;
    }
    // Runs f with the worker under the gate's lock, so that the worker cannot go meanwhile (its
    // destruction waits at Close); false when it has gone. f must not close this gate.
    template <typename F> bool WithWorker(F&& f) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_worker == nullptr)
            return false;
        f(*m_worker);
        return true;
    }
    // Whether the worker still takes posts; it may close right after.
    bool isOpen() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_worker != nullptr;
    }

private:
    std::mutex m_lock;
    DocumentModelWorker* m_worker; // guarded by m_lock; null once the worker goes
};
