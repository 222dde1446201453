// Temporal plots of a function over two recorded files, built by the workers of both documents on
// two real threads: pairing by frame, by relative and by absolute time, the failures of the
// preparation, refusal of plots that read different documents, cancellation, and a document
// closed during the build.
#include "TemporalBuildFixture.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/mfl/MeasFuncWorkerData.h"

#include <chrono>
#include <future>
#include <memory>
#include <numeric>
#include <thread>

namespace {

using namespace temporalbuild;
using Probe = DocumentModelWorkerProbe;
using tyx::reduce::SRoiPtr;

// A document worker on a thread of its own.
struct SDocument {
    QThread thread;
    DocumentModelWorker* worker = nullptr;
    SRoiPtr roi = WholeRect();

    SDocument() {
        worker = new DocumentModelWorker;
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        thread.start();
    }
    ~SDocument() { Stop(); }
    // Stops the thread, which deletes the worker; true when it stopped.
    bool Stop() {
        if (!thread.isRunning())
            return true;
        worker->AbortRendering();
        thread.quit();
        return thread.wait(10000);
    }
    void Sync() {
        worker->run([] {}).waitForFinished();
    }
};

class MultiMeasBuild : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(dir.valid());
    }

    // Opens the frames as the document's file with the preset selected and its ROI in its list.
    void Open(SDocument& document, const std::vector<SFrame>& frames, int preset = -1) {
        const std::string path = WriteFrames(dir, "doc" + std::to_string(files++) + ".zdq", frames);
        ASSERT_FALSE(path.empty());
        log.Watch(document.worker);
        document.worker->Init(false, false);
        document.worker->Open(QString::fromStdString(path));
        document.worker->SetActivePreset(preset);
        document.worker->run([&document] { Probe::pipeline(*document.worker).rois()->add(document.roi); })
            .waitForFinished();
    }

    // A function plot over the documents, each read through its ROI.
    static TemporalPlotDataPtr Plot(std::initializer_list<SDocument*> documents, MeasFuncAlign align) {
        TemporalPlotDataPtr data(new TemporalPlotData);
        data->funcData.reset(new MeasFuncWorkerData);
        data->funcData->align = align;
        data->funcData->allFiles = true;
        for (SDocument* document : documents) {
            data->funcData->documents.emplace_back(data->funcData->functions, QPointer<DocumentModel>(),
                                                   document->worker, *document->worker->reduceObjects());
            data->funcData->documents.back().rois = {document->roi};
            data->funcData->documents.back().gate = document->worker->postGate();
        }
        return data;
    }

    // The mean of the document's ROI: the value of the last frame the build measured there.
    static double Measured(SDocument& document) {
        return document.worker->run([&document] { return document.roi->stats.mean; }).result();
    }

    tyx::test::CTempDir dir{"tyx_multimeas_build"};
    int files = 0;
    CBuildLog log;
};

TEST_F(MultiMeasBuild, PairsTheFilesByFrameOrTimeAndEndsWithTheFirstFileThatRunsOut) {
    struct Case {
        const char* name;
        MeasFuncAlign align;
        std::vector<SFrame> first, second;
        bool success;
        std::vector<quint64> times;
        quint64 baseTime;             // when there are samples
        double firstLast, secondLast; // the means of the last frames measured
    };
    const Case cases[] = {
        {"frames of equal rate, the second file shorter",
         eMeasFuncAlignFrame,
         Evenly(5, 10),
         Evenly(3, 10),
         true,
         {0, kSecond / 10, 2 * kSecond / 10},
         quint64(kEpoch),
         120,
         120},
        // One sample per frame of the slower file, the faster one giving its last frame at or
        // before each sample time; the recordings were made at different times.
        {"relative time, 10 against 1 frames per second",
         eMeasFuncAlignRelTime,
         Evenly(21, 10),
         Evenly(3, 1, 100 * kSecond),
         true,
         {0, kSecond, 2 * kSecond},
         quint64(kEpoch),
         300,
         120},
        // The first sample at the later start, with time 0.
        {"absolute time of overlapping files",
         eMeasFuncAlignAbsTime,
         Evenly(21, 10),
         Evenly(2, 1, kSecond / 2),
         true,
         {0, kSecond},
         quint64(kEpoch + kSecond / 2),
         250,
         110},
        {"absolute time of files that do not overlap",
         eMeasFuncAlignAbsTime,
         Evenly(5, 10),
         Evenly(5, 10, 60 * kSecond),
         false,
         {},
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        SDocument first, second;
        Open(first, c.first);
        Open(second, c.second);
        TemporalPlotDataPtr plot = Plot({&first, &second}, c.align);
        first.worker->BuildTemporalPlotMultiMeas(plot);
        ASSERT_TRUE(log.WaitBuilt({plot}));
        EXPECT_EQ(log.built(plot), std::vector<bool>{c.success});
        const SSamples s = Samples(plot);
        EXPECT_EQ(s.times, c.times);
        std::vector<quint64> numbers(c.times.size());
        std::iota(numbers.begin(), numbers.end(), 0);
        EXPECT_EQ(s.frameNumbers, numbers);
        // The function's value stays undefined until the documents' values are read: stored as 0.
        EXPECT_EQ(s.values, std::vector<float>(c.times.size(), 0.0f));
        EXPECT_FALSE(s.building);
        if (!c.times.empty()) {
            EXPECT_EQ(s.baseTime, c.baseTime);
            EXPECT_EQ(Measured(first), c.firstLast);
            EXPECT_EQ(Measured(second), c.secondLast);
        }
    }
}

TEST_F(MultiMeasBuild, APresetThatAdmitsNoFrameFailsThePreparation) {
    SDocument first, second;
    Open(first, Evenly(5, 10));
    Open(second, Evenly(5, 10), 3);
    const QList<TemporalPlotDataPtr> plots = {Plot({&first, &second}, eMeasFuncAlignFrame),
                                              Plot({&first, &second}, eMeasFuncAlignFrame)};
    first.worker->BuildTemporalPlotsMultiMeas(plots);
    ASSERT_TRUE(log.WaitBuilt(plots));
    for (const TemporalPlotDataPtr& plot : plots) {
        EXPECT_EQ(log.built(plot), std::vector<bool>{false});
        EXPECT_TRUE(Samples(plot).times.empty());
        EXPECT_FALSE(Samples(plot).building);
    }
}

TEST_F(MultiMeasBuild, PlotsThatReadDifferentDocumentsAreRefusedAtOnce) {
    SDocument first, second;
    Open(first, Evenly(5, 10));
    Open(second, Evenly(5, 10));
    // Entries guard their document, so the odd one names a real document.
    DocumentModel other;
    TemporalPlotDataPtr odd = Plot({&first, &second}, eMeasFuncAlignFrame);
    odd->funcData->documents.back().document = &other;
    const QList<TemporalPlotDataPtr> plots = {odd, Plot({&first, &second}, eMeasFuncAlignFrame)};
    {
        QMutexLocker lock(&plots[1]->mutex);
        plots[1]->times = {0};
        plots[1]->values = {1.0f};
        plots[1]->frameNumbers = {0};
    }
    // The refusal is told at once, on the calling thread, and nothing is posted.
    first.worker->BuildTemporalPlotsMultiMeas(plots);
    for (const TemporalPlotDataPtr& plot : plots)
        EXPECT_EQ(log.built(plot), std::vector<bool>{false});
    first.Sync();
    second.Sync();
    EXPECT_EQ(Samples(plots[1]).times, std::vector<quint64>{0});
    EXPECT_EQ(log.built(plots[1]), std::vector<bool>{false});
}

TEST_F(MultiMeasBuild, CancellingEndsTheBuildAtTheNextStepKeepingItsSamples) {
    SDocument first, second;
    Open(first, Evenly(6, 10));
    Open(second, Evenly(6, 10));
    TemporalPlotDataPtr plot = Plot({&first, &second}, eMeasFuncAlignFrame);
    // Cancelled as soon as the first sample is stored, on whichever worker stored it.
    for (SDocument* document : {&first, &second})
        QObject::connect(
            document->worker, &DocumentModelWorker::temporalPlotUpdated, document->worker,
            [](TemporalPlotDataPtr data) {
                QMutexLocker lock(&data->mutex);
                data->building = false;
            },
            Qt::DirectConnection);
    first.worker->BuildTemporalPlotMultiMeas(plot);
    ASSERT_TRUE(log.WaitBuilt({plot}));
    EXPECT_EQ(log.built(plot), std::vector<bool>{false});
    EXPECT_EQ(Samples(plot).frameNumbers, std::vector<quint64>{0});
}

// A document closed during the build ends it with a failure, whether its worker went with a
// command of the build still waiting for it or after it had done its part of a step.
TEST_F(MultiMeasBuild, ClosingADocumentDuringTheBuildEndsIt) {
    struct Case {
        const char* name;
        bool closedWithCommandWaiting;
    };
    for (const Case& c : {Case{"with its command waiting", true}, Case{"after its part", false}}) {
        SCOPED_TRACE(c.name);
        log.Clear();
        SDocument first;
        auto second = std::make_unique<SDocument>();
        Open(first, Evenly(5, 10));
        Open(*second, Evenly(5, 10));
        TemporalPlotDataPtr plot = Plot({&first, second.get()}, eMeasFuncAlignFrame);
        // The staying document waits in a command of its own until the other one is gone.
        std::promise<void> gate;
        std::shared_future<void> open = gate.get_future().share();
        first.worker->run([open] { open.wait(); });
        if (c.closedWithCommandWaiting) {
            // The leaving document's thread ends before it runs its preparation; its worker stays
            // until deleted below.
            QObject::disconnect(&second->thread, nullptr, second->worker, nullptr);
            ASSERT_TRUE(second->Stop());
        }
        first.worker->BuildTemporalPlotMultiMeas(plot);
        if (c.closedWithCommandWaiting) {
            // Deleted with its preparation unrun.
            delete second->worker;
        } else {
            second->Sync();
            ASSERT_TRUE(second->Stop());
        }
        second.reset();
        gate.set_value();
        ASSERT_TRUE(log.WaitBuilt({plot}));
        EXPECT_EQ(log.built(plot), std::vector<bool>{false});
        EXPECT_FALSE(Samples(plot).building);
        first.Sync();
    }
}

// A document closed on this thread while the other document's worker posts the build's steps to
// it: every round ends the build once, and nothing reaches the closed worker.
TEST_F(MultiMeasBuild, ClosingADocumentWhileTheOtherPostsItsStepsEndsTheBuild) {
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        log.Clear();
        SDocument first;
        auto second = std::make_unique<SDocument>();
        Open(first, Evenly(40, 10));
        Open(*second, Evenly(40, 10));
        TemporalPlotDataPtr plot = Plot({&first, second.get()}, eMeasFuncAlignFrame);
        first.worker->BuildTemporalPlotMultiMeas(plot);
        // The rounds close the document at different points of the build: after a wait that grows
        // by 20 µs a round, timed by the clock (a count of yields would take a scheduler slice
        // each on a busy machine, and the test minutes).
        const auto closeAt = std::chrono::steady_clock::now() + std::chrono::microseconds(20 * round);
        while (std::chrono::steady_clock::now() < closeAt) {
        }
        QObject::disconnect(&second->thread, nullptr, second->worker, nullptr);
        second->worker->AbortRendering();
        second->thread.quit();
        ASSERT_TRUE(second->thread.wait(10000));
        delete second->worker;
        second->worker = nullptr;
        second.reset();
        // Ended once: with a failure, or with success when it was through before the close.
        ASSERT_TRUE(log.WaitBuilt({plot}));
        EXPECT_EQ(log.built(plot).size(), 1u);
        EXPECT_FALSE(Samples(plot).building);
        first.Sync();
    }
}

} // namespace
