// The document on the GUI thread: its defaults under a root model and under a plain parent, the
// relays of the worker's results (on the GUI thread, in order, with the worker's arguments), the
// stored values that only change on a different report, the capability forwarding, and a
// destruction that returns while the worker waits for a bitmap or runs a long job.
#include "DocumentTestApp.h"

#include "tyxir/collections/QuickCollectionModel.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/PaletteListModel.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/RecordSettingsModel.h"
#include "tyxir/mfl/MeasFuncWorkerData.h"
#include "tyxir/root/PyrroxModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Probe = DocumentModelWorkerProbe;

// The tests build their own documents, because some need a root model and others a plain parent or
// none. The fixture only makes sure the application exists first.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { DocumentTestApplication(); }
    // Runs `f` on the worker thread and waits for its result.
    template <typename F> auto OnWorker(DocumentModel& doc, F&& f) {
        // result() blocks the calling thread, and that thread delivers no events meanwhile. A job
        // passed here must therefore not need the GUI thread to make progress.
        return doc.worker()->run(std::forward<F>(f)).result();
    }
};

TEST_F(DocumentTest, DefaultsUnderTheRootModel) {
    PyrroxModel root;
    DocumentModel* doc = root.createDocument();
    EXPECT_TRUE(doc->isFile());
    EXPECT_FALSE(doc->isLive());
    EXPECT_FALSE(doc->isExporting());
    // A default QSize is -1 by -1 and invalid, whereas 0 by 0 would count as valid. The check
    // tells "no image yet" apart from an empty one.
    EXPECT_FALSE(doc->imageSize().isValid());
    EXPECT_EQ(doc->imageSize(), QSize(-1, -1));
    EXPECT_EQ(doc->renderedImageSize(), QSize(-1, -1));
    EXPECT_TRUE(doc->image().isNull());
    EXPECT_TRUE(doc->scaleValues().isEmpty());
    EXPECT_EQ(doc->filterStatus(), DocumentModel::FILTER_READY);
    EXPECT_TRUE(doc->uuid().isNull());
    EXPECT_TRUE(doc->moduleName().isNull());
    EXPECT_EQ(doc->palettes(), root.palettes());
    EXPECT_EQ(doc->paletteIndex(), root.palettes()->indexOf("Grayscale"));
    // The comparison above would also hold if both sides gave the same negative "not found" index,
    // so the index must be non-negative too.
    EXPECT_GE(doc->paletteIndex(), 0);
    // The filter has to read this document's own frame list. Comparing the pointers proves the
    // wiring without any frame data.
    EXPECT_EQ(doc->frameInfoFilter()->input(), doc->frameInfo());
}

TEST_F(DocumentTest, APlainParentGivesNoCatalogueAndNoCapabilities) {
    QObject parent;
    auto* doc = new DocumentModel(&parent);
    EXPECT_EQ(doc->palettes(), nullptr);
    EXPECT_EQ(doc->paletteIndex(), -1);
    EXPECT_TRUE(doc->isFile());
    // The flags belong to the worker, so they are read in a job on its thread. The worker pointer
    // is fetched here and captured by value, so the job does not touch the document.
    EXPECT_FALSE(OnWorker(*doc, [w = doc->worker()] { return Probe::canSuperframe(*w); }));
    EXPECT_FALSE(OnWorker(*doc, [w = doc->worker()] { return Probe::canUseAllFilters(*w); }));
    // Results that would reach the root model's collections are taken without one.
    emit doc->worker()->snapshotSaved("/tmp/x.png");
    emit doc->worker()->recordCountChanged(3);
    // Delivers whichever relays were queued. No expectation follows: the test passes if the
    // handlers run to the end without a root model to pass their results to.
    QCoreApplication::processEvents();
}

// The worker emits a burst of signals in one job and the handlers below write what arrives into
// one list. Comparing that list whole checks arguments, order and thread at once.
TEST_F(DocumentTest, RelaysReachTheGuiThreadInOrderWithTheWorkersArguments) {
    PyrroxModel root;
    DocumentModel* doc = root.createDocument();
    std::vector<std::string> log;
    const QThread* gui = QThread::currentThread();
    auto note = [&](std::string entry) {
        // An entry made on another thread gets a prefix, so it fails the final comparison:
        // "off-thread tick 7" is not "tick 7".
        log.push_back((QThread::currentThread() == gui ? "" : "off-thread ") + entry);
    };
    using D = DocumentModel;
    // These connections name no context object, so each lambda runs directly on the thread that
    // emits the document's signal. That is what lets note() see where the relay really happens.
    QObject::connect(doc, &D::tickChanged, [&](qulonglong v) { note("tick " + std::to_string(v)); });
    QObject::connect(doc, &D::syncTokenOut, [&](qulonglong v) { note("sync " + std::to_string(v)); });
    QObject::connect(doc, &D::imageGrabbed, [&](GrabbedImage g) {
        note("grabbed " + std::to_string(g.width) + "x" + std::to_string(g.height));
    });
    QObject::connect(doc, &D::roiStashed, [&](QString t) { note("stashed " + t.toStdString()); });
    QObject::connect(doc, &D::snapshotFailed, [&] { note("snapshotFailed"); });
    QObject::connect(doc, &D::snapshotSaved, [&] { note("snapshotSaved"); });
    // std::to_string turns the bool into an int, so false is logged as 0 and the entry reads
    // "exportDone 0 disk full".
    QObject::connect(doc, &D::exportDone, [&](bool ok, QString m) {
        note("exportDone " + std::to_string(ok) + " " + m.toStdString());
    });
    QObject::connect(doc, &D::exportProgress,
                     [&](uint32_t c, uint32_t t, uint32_t p, uint32_t ps, bool f, bool d) {
                         // The numbers are joined without separators and the flags become 0 or 1,
                         // so 1, 2, 3, 4, false, true is logged as 123401.
                         note("exportProgress " + std::to_string(c) + std::to_string(t) + std::to_string(p) +
                              std::to_string(ps) + std::to_string(f) + std::to_string(d));
                     });
    QObject::connect(doc, &D::isExportingChanged, [&] { note("isExportingChanged"); });
    QObject::connect(doc, &D::showAutoFocusRoi, [&](int x, int y, int w, int h) {
        note("showAutoFocusRoi " + std::to_string(x) + std::to_string(y) + std::to_string(w) +
             std::to_string(h));
    });
    QObject::connect(doc, &D::hideAutoFocusRoi, [&] { note("hideAutoFocusRoi"); });
    QObject::connect(doc, &D::isLiveChanged, [&] { note("isLiveChanged"); });
    QObject::connect(doc, &D::isFileChanged, [&] { note("isFileChanged"); });
    // The handler takes no argument and reads the getter instead. The entry "filterStatus 2"
    // therefore also proves that the value is stored before the signal goes out. The handlers for
    // presets, unit, angle and active preset work the same way.
    QObject::connect(doc, &D::filterStatusChanged,
                     [&] { note("filterStatus " + std::to_string(doc->filterStatus())); });
    QObject::connect(doc, &D::cursorValueChanged,
                     [&](double v) { note("cursorValue " + std::to_string(int(v))); });
    QObject::connect(doc, &D::availablePresetsChanged,
                     [&] { note("availablePresets " + std::to_string(doc->availablePresets())); });
    QObject::connect(doc, &D::isSequencingChanged, [&] { note("isSequencing"); });
    // Connected although no entry is expected. The worker reports sequencing true and superframing
    // false, and an unchanged superframing must stay silent, so a stray signal would show up as an
    // extra entry.
    QObject::connect(doc, &D::isSuperframingChanged, [&] { note("isSuperframing"); });
    QObject::connect(doc, &D::availableUnitsChanged, [&] { note("availableUnits"); });
    QObject::connect(doc, &D::unitChanged, [&] { note("unit " + std::to_string(doc->unit())); });
    QObject::connect(doc, &D::tempUnitsUpdated, [&] { note("tempUnits"); });
    QObject::connect(doc, &D::applyNucChanged, [&] { note("applyNuc"); });
    QObject::connect(doc, &D::hasNucMaskChanged, [&] { note("hasNucMask"); });
    QObject::connect(doc, &D::hasUserCalChanged, [&] { note("hasUserCal"); });
    QObject::connect(doc, &D::didDiscardIncompleteSuperframesChanged, [&] { note("didDiscard"); });
    QObject::connect(doc, &D::showSaturationColorsChanged, [&] { note("showSaturationColors"); });
    QObject::connect(doc, &D::workspaceDirtyChanged, [&] { note("workspaceDirty"); });
    QObject::connect(doc, &D::autoSaveWorkspaceChanged, [&] { note("autoSaveWorkspace"); });
    QObject::connect(doc, &D::imageViewAngleChanged,
                     [&] { note("angle " + std::to_string(doc->imageViewAngle())); });
    QObject::connect(doc, &D::activePresetChanged,
                     [&] { note("activePreset " + std::to_string(doc->activePreset())); });

    // Not one entry per emission. The single live report yields isLiveChanged and isFileChanged,
    // the unit offer yields availableUnits and "unit 0", and initUnit yields "unit 5" twice and
    // then tempUnits.
    const std::vector<std::string> expected = {
        "tick 18446744073709551615",
        "sync 42",
        "grabbed 3x2",
        "stashed roi text",
        "snapshotFailed",
        "snapshotSaved",
        "exportDone 0 disk full",
        "exportProgress 123401",
        "isExportingChanged",
        "showAutoFocusRoi 1234",
        "hideAutoFocusRoi",
        "isLiveChanged",
        "isFileChanged",
        "filterStatus 2",
        "tick 7",
        "cursorValue 5",
        "availablePresets 6",
        "isSequencing",
        "availableUnits",
        "unit 0",
        "unit 5",
        "unit 5",
        "tempUnits",
        "applyNuc",
        "hasNucMask",
        "hasUserCal",
        "didDiscard",
        "showSaturationColors",
        "workspaceDirty",
        "autoSaveWorkspace",
        "angle 90",
        "activePreset 2",
    };
    // All emissions come from one job, so their order is fixed by one thread. The future is not
    // waited for, because the loop below processes events until the entries have arrived.
    doc->worker()->run([w = doc->worker()] {
        GrabbedImage grabbed;
        grabbed.width = 3;
        grabbed.height = 2;
        // All 64 bits set, which is 18446744073709551615 in the log. A relay that narrowed the
        // tick to 32 bits or made it signed would print another number.
        emit w->tickChanged(~0ull);
        emit w->syncTokenOut(42);
        emit w->imageGrabbed(grabbed);
        emit w->roiStashed("roi text");
        emit w->snapshotFailed();
        emit w->snapshotSaved("/tmp/shot.png");
        emit w->exportDone(false, "disk full");
        emit w->exportProgress(1, 2, 3, 4, false, true);
        emit w->isExportingChanged();
        emit w->showAutoFocusRoi(1, 2, 3, 4);
        emit w->hideAutoFocusRoi();
        emit w->isLiveChanged();
        emit w->filterStatusChanged(2);
        // A second tick, placed after other signals. Its entry must appear behind "filterStatus
        // 2", so ticks may be neither merged nor moved ahead of other reports.
        emit w->tickChanged(7);
        emit w->cursorValueChanged(5.0);
        emit w->availablePresetsUpdated(6);
        emit w->sequencingUpdated(true, false);
        // The offer holds only unit 0, so the document has to switch to it. That explains the
        // entry "unit 0" after availableUnits.
        emit w->availableUnitsChanged({tyx::EUnit(0)});
        // Unit and scale arrive together, and both make the document announce the unit, first for
        // the unit itself and then for the scale. Unit 5 is already stored at the first signal, so
        // both entries show 5.
        emit w->initUnit(tyx::EUnit(5), tyx::ETempType(2));
        emit w->initNucConfig(false, true);
        emit w->updateNucMask(1, 0);
        emit w->updateHasUserCal(true);
        emit w->didDiscardIncompleteSuperframesChanged(true);
        emit w->initShowSaturationColors(false);
        emit w->workspaceDirtyChanged(false);
        emit w->autoSaveWorkspaceChanged(true);
        emit w->initImageViewSettings(0.0, QPointF(), false, false, 90);
        emit w->initActivePreset(2);
    });
    // The wait ends at the expected number of entries or more, so surplus entries from the same
    // delivery still reach the comparison below. ASSERT leaves the test if the entries never come.
    ASSERT_TRUE(ProcessEventsUntil([&] { return log.size() >= expected.size(); }));
    EXPECT_EQ(log, expected);
}

TEST_F(DocumentTest, InformationListsReceiveTheWorkersReports) {
    PyrroxModel root;
    DocumentModel* doc = root.createDocument();
    doc->worker()
        ->run([w = doc->worker()] {
            emit w->updateSourceInfo({{"Camera", "Test"}, {"Lens", "25 mm"}});
            // The four strings are name, value, type and unit, as the getters below confirm. Of
            // the three numbers, 77 comes back as the frame number and 2 as the preset.
            emit w->updateFrameInfo({{"Integration", "1.5", "float", "ms"}}, 77, 123456, 2);
        })
        .waitForFinished();
    // Waiting for the job only guarantees that the signals have been emitted. The lists are filled
    // when the GUI thread delivers the queued calls, which happens here.
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->sourceInfo()->valueByName("Lens"), "25 mm");
    EXPECT_EQ(doc->frameInfo()->valueByName("Integration"), "1.5");
    EXPECT_EQ(doc->frameInfo()->unitAt(0), "ms");
    EXPECT_EQ(doc->frameInfo()->frameNumber(), 77u);
    EXPECT_EQ(doc->frameInfo()->preset(), 2u);
}

TEST_F(DocumentTest, StoredValuesChangeOnlyOnADifferentReport) {
    PyrroxModel root;
    DocumentModel* doc = root.createDocument();
    QSignalSpy scale(doc, &DocumentModel::scaleUpdated);
    QSignalSpy filter(doc, &DocumentModel::filterStatusChanged);
    struct SCase {
        QList<double> scale;
        bool emits;
    };
    // The cases build on each other, each compared with the value the one before left. The empty
    // list equals the start value and is silent, {1, 2} differs, and its repeat is silent. {1, 3}
    // differs in a value at equal length, and {1, 3, 4} differs in length.
    const SCase cases[] = {
        {{}, false},       {{1, 2}, true}, {{1, 2}, false}, {{1, 3}, true},
        {{1, 3, 4}, true}, {{1, 3}, true}, {{1, 3}, false},
    };
    for (const SCase& c : cases) {
        const int before = static_cast<int>(scale.count());
        doc->worker()
            ->run([w = doc->worker(), s = c.scale] { emit w->scaleUpdated(s, {}); })
            .waitForFinished();
        QCoreApplication::processEvents();
        EXPECT_EQ(scale.count() - before, c.emits ? 1 : 0);
        // Checked for silent reports too: the stored list must match the report whether or not a
        // signal was due.
        EXPECT_EQ(doc->scaleValues(), c.scale);
    }
    // 0 equals the initial status and the second 1 equals the first, so of three reports only the
    // middle one may signal.
    doc->worker()->run([w = doc->worker()] {
        emit w->filterStatusChanged(0);
        emit w->filterStatusChanged(1);
        emit w->filterStatusChanged(1);
    });
    ASSERT_TRUE(ProcessEventsUntil([&] { return filter.count() >= 1 && doc->filterStatus() == 1; }));
    // A signal for the repeated 1 may still be queued when the wait ends, so the queue is emptied
    // before counting.
    QCoreApplication::processEvents();
    EXPECT_EQ(filter.count(), 1);
}

// Unlike the scale and the filter status, a frame size or image is announced again even if it
// equals the previous one.
TEST_F(DocumentTest, SizesAndImagesAnnounceEveryReport) {
    PyrroxModel root;
    DocumentModel* doc = root.createDocument();
    QSignalSpy sizes(doc, &DocumentModel::imageSizeChanged);
    QSignalSpy images(doc, &DocumentModel::imageChanged);
    // The pixels are never filled. Copies of a QImage hold the same bytes, so the equality at the
    // end does not depend on their values.
    const QImage picture(4, 3, QImage::Format_RGB888);
    doc->worker()
        ->run([w = doc->worker(), picture] {
            emit w->imageSizeChanged(640, 480);
            emit w->imageSizeChanged(640, 480);
            emit w->renderedImage(picture);
            emit w->renderedImage(picture);
        })
        .waitForFinished();
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->imageSize(), QSize(640, 480));
    EXPECT_EQ(doc->renderedImageSize(), QSize(4, 3));
    // Two frame-size reports and one change of the rendered size.
    EXPECT_EQ(sizes.count(), 3);
    // The same picture was reported twice and both reports count, although the rendered size
    // changed only with the first.
    EXPECT_EQ(images.count(), 2);
    EXPECT_EQ(doc->image(), picture);
}

TEST_F(DocumentTest, PlotsAreRelayedWithTheDocumentExceptFunctionPlots) {
    PyrroxModel root;
    DocumentModel* doc = root.createDocument();
    QSignalSpy temporal(doc, &DocumentModel::temporalPlotUpdated);
    QSignalSpy lines(doc, &DocumentModel::lineProfileUpdated);
    QSignalSpy histograms(doc, &DocumentModel::histogramUpdated);
    auto roiPlot = TemporalPlotDataPtr::create();
    auto functionPlot = TemporalPlotDataPtr::create();
    // Having funcData set is the only difference between the two temporal plots, so it must be
    // what keeps this one from being relayed.
    functionPlot->funcData = QSharedPointer<MeasFuncWorkerData>::create();
    auto line = LineProfileDataPtr::create();
    auto histogram = HistogramDataPtr::create();
    doc->worker()
        ->run([w = doc->worker(), roiPlot, functionPlot, line, histogram] {
            // The function plot goes first. If it were relayed, the count would be 2 and the first
            // entry would not be roiPlot.
            emit w->temporalPlotUpdated(functionPlot);
            emit w->temporalPlotUpdated(roiPlot);
            emit w->lineProfileUpdated(line);
            emit w->histogramUpdated(histogram);
        })
        .waitForFinished();
    QCoreApplication::processEvents();
    ASSERT_EQ(temporal.count(), 1);
    EXPECT_EQ(temporal.at(0).at(0).value<DocumentModel*>(), doc);
    // Shared pointers compare by address, so the listener must get the very object the worker
    // emitted and not a copy.
    EXPECT_EQ(temporal.at(0).at(1).value<TemporalPlotDataPtr>(), roiPlot);
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.at(0).at(1).value<LineProfileDataPtr>(), line);
    ASSERT_EQ(histograms.count(), 1);
    EXPECT_EQ(histograms.at(0).at(1).value<HistogramDataPtr>(), histogram);
}

// Recorded files and saved snapshots join the root model's recent items; a recording mutes the
// quick collection's watch of the record folder from its start to its finish.
TEST_F(DocumentTest, RecordingsAndSnapshotsFeedTheQuickCollection) {
    PyrroxModel root;
    DocumentModel* doc = root.createDocument();
    QuickCollectionModel* collection = root.quickCollection();
    // The recent items are compared as a whole list further down, so the test has to start from an
    // empty one.
    collection->removeAllRecentItems();
    const tyx::test::CTempDir scratch("tyx-document-recent");
    ASSERT_TRUE(scratch.valid());
    const QString folder = QString::fromStdString(scratch.path());
    const QString folderUrl = QUrl::fromLocalFile(folder).toString();
    // The file is created empty and closed when the lambda ends. A failing ASSERT leaves only the
    // lambda, not the test.
    auto touch = [&](const QString& name) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    // Capturing by reference is fine here because the wait keeps the emitter alive until the job
    // ends. The events processed afterwards run the document's handlers before the caller goes on.
    auto fromWorker = [&](auto emitter) {
        doc->worker()->run([&] { emitter(doc->worker()); }).waitForFinished();
        QCoreApplication::processEvents();
    };

    // The worker's results, as they reach the document.
    const QString recorded = folder + "/movie 1.hdf", snapshot = folder + "/snap #2.png";
    fromWorker([&](DocumentModelWorker* w) { emit w->fileRecorded(recorded); });
    QSignalSpy saved(doc, &DocumentModel::snapshotSaved);
    fromWorker([&](DocumentModelWorker* w) { emit w->snapshotSaved(snapshot); });
    EXPECT_EQ(saved.count(), 1);
    // The newest item comes first: the snapshot was reported after the recording and leads the
    // list.
    EXPECT_EQ(
        collection->recentItems()->stringList(),
        (QStringList{QUrl::fromLocalFile(snapshot).toString(), QUrl::fromLocalFile(recorded).toString()}));

    // Muted from the start: an unmute of the test's own ends the document's mute and rescans at
    // once (no event has been delivered since the file appeared).
    doc->record()->settings()->setRecordDirectory(folder);
    // The recording mutes the record folder, so this folder must be in force before recordStarted
    // and be the same one the collection watches.
    doc->record()->settings()->apply();
    collection->setDirectory(folderUrl);
    // The movie and the snapshot were only reported and never written, so the folder is still
    // empty.
    ASSERT_EQ(collection->directoryItems()->size(), 0);
    fromWorker([](DocumentModelWorker* w) { emit w->recordStarted(); });
    touch("one.png");
    collection->unmuteDirectory(folderUrl);
    // If recordStarted had not muted the folder, the unmute would have had nothing to end, and the
    // new file would not be listed yet.
    EXPECT_EQ(collection->directoryItems()->size(), 1);
    // Until the finish: the test mutes again, and only the document's unmute rescans.
    collection->muteDirectory(folderUrl);
    // Mutes are counted. The test's mute and this one make two, the test's unmute leaves one, and
    // recordFinished ends the last and rescans. Only then does the list grow from 1 to 2.
    fromWorker([](DocumentModelWorker* w) { emit w->recordStarted(); });
    touch("two.png");
    collection->unmuteDirectory(folderUrl); // the document's second mute still holds
    EXPECT_EQ(collection->directoryItems()->size(), 1);
    fromWorker([](DocumentModelWorker* w) { emit w->recordFinished(); });
    EXPECT_EQ(collection->directoryItems()->size(), 2);
    collection->removeAllRecentItems();
}

TEST_F(DocumentTest, EitherCapabilityChangeSendsBothFlags) {
    PyrroxModel root;
    // Set before the document exists, so the first check proves that a new document takes over the
    // flags already in force.
    root.setCanUseAllFilters(true);
    DocumentModel* doc = root.createDocument();
    auto flags = [&] {
        // Both flags are read in a single job, so the pair shows the worker at one moment.
        return OnWorker(*doc, [w = doc->worker()] {
            return std::pair(Probe::canSuperframe(*w), Probe::canUseAllFilters(*w));
        });
    };
    EXPECT_EQ(flags(), std::pair(false, true));
    struct SCase {
        bool superframe;
        bool allFilters;
    };
    // Starting from (false, true), each case changes exactly one flag. The first raises
    // superframing while allFilters must arrive as true again, so sending only the changed flag
    // with a default for the other would fail.
    const SCase cases[] = {{true, true}, {true, false}, {false, false}, {false, true}};
    for (const SCase& c : cases) {
        root.setCanSuperframe(c.superframe);
        root.setCanUseAllFilters(c.allFilters);
        // No GUI events are processed between the setters and this read, so the flags must reach
        // the worker without help from the event loop.
        EXPECT_EQ(flags(), std::pair(c.superframe, c.allFilters));
    }
}

TEST_F(DocumentTest, DestructionReturnsWhileTheWorkerWaitsForABitmap) {
    auto* doc = new DocumentModel(nullptr);
    DocumentModelWorker* w = doc->worker();
    // The size is set on the worker thread and waited for, so the renders below already have a
    // frame to draw.
    w->run([w] { Probe::SetFrameSize(*w, 32, 24); }).waitForFinished();
    // The GUI takes no events, so the images stay in its queue and the fourth render waits.
    QFuture<bool> renders[4] = {
        w->run([w] { return Probe::Render(*w); }), w->run([w] { return Probe::Render(*w); }),
        w->run([w] { return Probe::Render(*w); }), w->run([w] { return Probe::Render(*w); })};
    // Three renders finish although the GUI has taken no image, so three bitmaps can be in use
    // before the worker has to wait.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(renders[i].result());
    // Gives the fourth render time to finish if nothing held it back. Without the pause, "not
    // finished" could just mean "not started yet".
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(renders[3].isFinished());
    // The worker is blocked at this point and destruction has to release it. If it did not, the
    // test would hang here instead of failing an expectation.
    delete doc;
    // The images were queued for a document that is now gone. Qt drops posted events together with
    // their receiver, so nothing may reach the deleted object.
    QCoreApplication::processEvents();
}

TEST_F(DocumentTest, DestructionReturnsWhileALongExportRuns) {
    auto* doc = new DocumentModel(nullptr);
    DocumentModelWorker* w = doc->worker();
    // Written on the worker thread and read on this one, hence atomic. The job holds a reference
    // to it, so the job must end before the test returns.
    std::atomic<bool> started{false};
    // A job that runs until the export-abort flag rises, as an export's frame loop does.
    QFuture<bool> job = w->run([w, &started] {
        started.store(true);
        // The deadline keeps a missed abort from hanging the test. At 60 seconds it lies well
        // beyond the 30 allowed for destruction, so a job that ended only by its deadline would
        // still be noticed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Probe::exportAborted(*w) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Probe::exportAborted(*w);
    });
    // Destruction must meet a job that is already running. One still waiting in the queue would
    // test a different path.
    while (!started.load())
        std::this_thread::yield();
    const auto before = std::chrono::steady_clock::now();
    delete doc;
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
    // The future keeps its result after the worker is gone. True means that the job saw the abort
    // flag, where false would mean that it ran into its deadline.
    EXPECT_TRUE(job.result());
}

} // namespace
