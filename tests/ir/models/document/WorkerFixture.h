#pragma once
// A document worker on a thread of its own, as a document runs it, for the worker tests: the GUI
// thread is the test's own, which takes events only when a test says so.
#include "tyx/test/Threads.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/ImageQueue.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"
#include "tyxir/export/ExportSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <future>
#include <memory>
#include <utility>

// Reaches the worker's render path, which the frame tick drives in the application.
class DocumentModelWorkerProbe {
public:
    // Worker thread: the frame size the renderer sees (no fusion, so also the rendered size).
    static void SetFrameSize(DocumentModelWorker& worker, std::uint16_t width, std::uint16_t height) {
        worker.d->m_pipeline.imageData()->width = width;
        worker.d->m_pipeline.imageData()->height = height;
    }
    // Worker thread: one render as the tick makes it, without a frame to draw: take and wrap a
    // pooled bitmap, then send the image. False when the render was skipped.
    static bool Render(DocumentModelWorker& worker) {
        tyx::SBitmap bitmap;
        if (!worker.GetBMPWrapper(worker.d->m_renderedImage, bitmap))
            return false;
        emit worker.renderedImage(worker.d->m_renderedImage);
        return true;
    }
    static QImage renderedImage(DocumentModelWorker& worker) { return worker.d->m_renderedImage; }
    static ImageQueue* pool(DocumentModelWorker& worker) { return worker.d->m_imageQueue; }

    // Worker thread: the pipeline, the plot refreshes and the live flag, which the document's
    // sources and frame tick drive in the application.
    static tyx::ir::CPipeline& pipeline(DocumentModelWorker& worker) { return worker.d->m_pipeline; }
    // Worker thread: the radiometric frame writer alone, without the export engine's workspace
    // step.
    static bool ExportFrameRadiometic(DocumentModelWorker& worker, const ExportSettings& settings,
                                      QImage& image) {
        return worker.ExportFrameRadiometic(settings, image, -1);
    }
    static void UpdatePlots(DocumentModelWorker& worker) { worker.UpdatePlots(); }
    static void UpdatePlots(DocumentModelWorker& worker, tyx::reduce::SRoiPtr roi) {
        worker.UpdatePlots(roi);
    }
    static void DirtyTemporalPlots(DocumentModelWorker& worker) { worker.DirtyTemporalPlots(); }
    static void DirtyTemporalPlots(DocumentModelWorker& worker, tyx::reduce::SRoiPtr roi) {
        worker.DirtyTemporalPlots(roi);
    }
    static void UpdateTemporalPlotData(DocumentModelWorker& worker, TemporalPlotDataPtr data) {
        worker.UpdateTemporalPlotData(data);
    }
    static void SetLive(DocumentModelWorker& worker, bool live) { worker.d->m_isLive.store(live); }
    // Worker thread: the capabilities the document granted and the export-abort flag.
    static bool canSuperframe(DocumentModelWorker& worker) { return worker.d->m_canSuperframe; }
    static bool canUseAllFilters(DocumentModelWorker& worker) { return worker.d->m_canUseAllFilters; }
    static bool exportAborted(DocumentModelWorker& worker) { return worker.d->m_exportAbort.load(); }
    // Worker thread: the pushes of the display state and of the field of view, as the open and
    // connect commands call them, and the palette name the workspace keeps.
    static void PushDisplay(DocumentModelWorker& worker) {
        worker.PushAvailableScaleModes();
        worker.PushAvailableVbqFusionModes();
        worker.PushInitialVbqFusionOptions();
    }
    static void PushScaleUpdate(DocumentModelWorker& worker) { worker.PushScaleUpdate(); }
    static tyx::CString paletteName(DocumentModelWorker& worker) { return worker.d->m_paletteName; }
    // Worker thread: the playback state the frame tick keeps.
    static int activePreset(DocumentModelWorker& worker) { return worker.d->m_activePreset; }
    static std::pair<std::uint32_t, std::uint32_t> bounds(DocumentModelWorker& worker) {
        return {worker.d->m_boundStart, worker.d->m_boundEnd};
    }
    static int playSpeed(DocumentModelWorker& worker) { return worker.d->m_playSpeed; }
    // Worker thread: the plot objects registered for the per-frame refresh.
    static QList<LineProfileDataPtr> lineProfiles(DocumentModelWorker& worker) {
        return worker.d->m_lineProfiles;
    }
    static QList<HistogramDataPtr> histograms(DocumentModelWorker& worker) { return worker.d->m_histograms; }
    static QList<TemporalPlotDataPtr> temporalPlots(DocumentModelWorker& worker) {
        return worker.d->m_temporalPlots;
    }
    static bool loopPlayback(DocumentModelWorker& worker) { return worker.d->m_loopPlayback; }
    // Any thread: the frame count that opening a source sets.
    static void SetNumFrames(DocumentModelWorker& worker, unsigned int frames) {
        worker.d->m_numFrames.store(frames);
    }
    // Worker thread: the source and frame information pushes, which opening, connecting and the
    // frame tick call.
    static void PushSourceInfoUpdate(DocumentModelWorker& worker) { worker.PushSourceInfoUpdate(); }
    static void PushFrameInfoUpdate(DocumentModelWorker& worker) { worker.PushFrameInfoUpdate(); }
    // Worker thread: the workspace writer and reader as the commands run them, and their state.
    static void WriteWorkspace(DocumentModelWorker& worker, bool includeRois) {
        worker.SaveWorkspaceToReduceObject(worker.d->m_documentDirectory, includeRois);
    }
    static void ReadWorkspace(DocumentModelWorker& worker) { worker.LoadWorkspaceFromReduceObject(); }
    // The writer starts again without the parts it kept from earlier writes.
    static void ForgetKeptWorkspaceParts(DocumentModelWorker& worker) { worker.d->m_workspaceCache.reset(); }
    static bool workspaceDirty(DocumentModelWorker& worker) { return worker.d->m_workspaceDirty; }
    static tyx::CString savedWorkspace(DocumentModelWorker& worker) { return worker.d->m_savedWorkspace; }
    static QPointF viewPan(DocumentModelWorker& worker) { return worker.d->m_viewPan; }
    // Any thread: the filter commands posted and not yet run.
    static int filterCommandsWaiting(DocumentModelWorker& worker) {
        return worker.d->m_filterBusyCount.load();
    }
    static void SetCanUseAllFilters(DocumentModelWorker& worker, bool granted) {
        worker.d->m_canUseAllFilters = granted;
    }
    // Worker thread: the per-frame writers and their companion files, as the export engine calls
    // them once the pipeline stands on a frame.
    static bool ExportFrameImage(DocumentModelWorker& w, const ExportSettings& s, QImage& image,
                                 long long frame) {
        return w.ExportFrameImage(s, image, frame);
    }
    static bool ExportFrameTiff(DocumentModelWorker& w, const ExportSettings& s, tyx::STypedData& scratch,
                                long long frame) {
        return w.ExportFrameTiff(s, scratch, frame);
    }
    static bool ExportFramePng(DocumentModelWorker& w, const ExportSettings& s, tyx::STypedData& scratch,
                               long long frame) {
        return w.ExportFramePng(s, scratch, frame);
    }
    static bool ExportFrameCsv(DocumentModelWorker& w, const ExportSettings& s, long long frame) {
        return w.ExportFrameCsv(s, frame);
    }
    static bool ExportStats(DocumentModelWorker& w, const tyx::CString& path) { return w.ExportStats(path); }
    static bool ExportRoiBitmasks(DocumentModelWorker& w, const tyx::CString& name) {
        return w.ExportRoiBitmasks(name);
    }
    // Worker thread: the export's frame preparation and picture composer.
    static bool GetFrameForExport(DocumentModelWorker& w, const ExportSettings& s, unsigned int frame,
                                  signed char preset) {
        return w.GetFrameForExport(s, frame, preset);
    }
    static QSize GetExportRenderSize(DocumentModelWorker& w, const ExportSettings& s) {
        return w.GetExportRenderSize(s);
    }
    static bool RenderFrame(DocumentModelWorker& w, QImage& output, QImage& rendered,
                            const ExportSettings& s) {
        return w.RenderFrame(output, rendered, s);
    }
    static bool RenderOverlay(DocumentModelWorker& w, QImage& output, QImage& rendered,
                              const ExportSettings& s) {
        return w.RenderOverlay(output, rendered, s);
    }
    static QString FormatValue(DocumentModelWorker& w, double value) { return w.FormatValue(value); }
};

// The test program's application: one it made itself (a GUI application, for tests that paint
// text), else a core application made on first use.
inline QCoreApplication& TestApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance())
        return *existing;
    static int argc = 1;
    static char name[] = "test_ir_document_worker";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Processes the GUI thread's events until `done` holds or ten seconds have passed.
template <typename F> bool ProcessEventsUntil(F&& done) {
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Holds `worker` in an ordered job until the answered gate is set, so that later posts wait in
// its queue; returns once the job runs.
inline std::shared_ptr<std::promise<void>> HoldWorkerJob(DocumentModelWorker& worker) {
    auto gate = std::make_shared<std::promise<void>>();
    auto opened = gate->get_future().share();
    auto entered = std::make_shared<std::promise<void>>();
    auto inside = entered->get_future();
    worker.run([opened, entered] {
        entered->set_value();
        opened.wait();
    });
    inside.wait();
    return gate;
}

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        worker = new DocumentModelWorker;
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        thread.start();
        threadId = worker->run([] { return tyx::test::CurrentThreadId(); }).result();
    }

    void TearDown() override { StopWorker(); }

    // As a closing document does it: abort the render path, stop the thread, which deletes the
    // worker. True when the thread stopped. The test then also waits for the thread itself to end,
    // so that the leak check at the program's exit never meets it still freeing its Qt data.
    bool StopWorker() {
        if (!thread.isRunning())
            return true;
        OpenGate();
        worker->AbortRendering();
        thread.quit();
        return thread.wait(10000) && tyx::test::WaitThreadGone(threadId);
    }

    // Holds the worker in an ordered job until OpenGate, so that later posts wait in its queue.
    void HoldWorker() { gate = HoldWorkerJob(*worker); }
    void OpenGate() {
        if (gate) {
            gate->set_value();
            gate.reset();
        }
    }
    // Waits until every job posted before has run.
    void Sync() {
        worker->run([] {}).waitForFinished();
    }

    QThread thread;
    pid_t threadId = 0;
    DocumentModelWorker* worker = nullptr;
    std::shared_ptr<std::promise<void>> gate;
};
