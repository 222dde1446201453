// Temporal plots built over one recorded file by its worker: which frames the play bounds and the
// selected preset admit, what each sample holds, and how a build ends when it is cancelled, loses
// its ROI, meets a changed bound, a cut file or a document without a file. Commands queued behind a
// build's start, while the worker is held, run between its first and second frame, which the
// mid-build cases use.
#include "TemporalBuildFixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>

namespace {

using namespace temporalbuild;
using Probe = DocumentModelWorkerProbe;
using tyx::reduce::SRoiPtr;

class TemporalBuild : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        ASSERT_TRUE(dir.valid());
        log.Clear();
        log.Watch(worker);
    }
    // A fresh worker for the next case of a table; the directory stays.
    void Restart() {
        ASSERT_TRUE(StopWorker());
        WorkerTest::SetUp();
        log.Clear();
        log.Watch(worker);
    }

    // Opens the movie on the worker and selects the preset.
    void Open(const std::string& path, int preset) {
        ASSERT_FALSE(path.empty());
        worker->Init(true, false);
        worker->Open(QString::fromStdString(path));
        worker->SetActivePreset(preset);
        // Read on the worker's thread, once the commands before have run.
        ASSERT_EQ(worker->run([this] { return Probe::activePreset(*worker); }).result(), preset);
    }

    // Builds a mean plot of the ROI and waits until it is told the end of the build.
    TemporalPlotDataPtr BuildAndWait(SRoiPtr roi) {
        TemporalPlotDataPtr plot = Plot(std::move(roi));
        worker->BuildTemporalPlot(plot);
        EXPECT_TRUE(log.WaitBuilt({plot}));
        return plot;
    }

    // Adds a rectangle over the whole frame to the document's list.
    SRoiPtr AddRoi() {
        SRoiPtr roi = WholeRect();
        worker->run([this, roi] { Probe::pipeline(*worker).rois()->add(roi); }).waitForFinished();
        return roi;
    }

    static TemporalPlotDataPtr Plot(SRoiPtr roi, ETemporalPlotStat stat = eTemporalPlotMean) {
        TemporalPlotDataPtr data(new TemporalPlotData);
        data->roi = std::move(roi);
        data->stat = stat;
        return data;
    }

    tyx::test::CTempDir dir{"tyx_temporal_build"};
    CBuildLog log;
};

std::vector<SFrame> WithPresets(const std::vector<unsigned char>& presets) {
    std::vector<SFrame> frames = Evenly(unsigned(presets.size()), 10);
    for (std::size_t f = 0; f < frames.size(); ++f)
        frames[f].preset = presets[f];
    return frames;
}

TEST_F(TemporalBuild, SamplesEveryFrameThatTheBoundsAndThePresetAdmit) {
    struct Case {
        const char* name;
        std::vector<SFrame> frames;
        bool superframing;
        int preset;
        std::pair<unsigned, unsigned> bounds; // {0, 0xFFFF}: the whole file
        std::vector<quint64> frameNumbers;
        std::vector<float> values;
    };
    const std::vector<SFrame> sequenced = WithPresets({0, 1, 0, 1, 0, 1});
    std::vector<SFrame> repeated = Evenly(5, 10);
    for (auto [f, number] : {std::pair{0, 7}, {1, 7}, {2, 8}, {3, 8}, {4, 9}})
        repeated[std::size_t(f)].number = std::uint64_t(number);
    const Case cases[] = {
        {"bounds holding one admitted frame", Evenly(6, 10), false, -1, {2, 2}, {3}, {120}},
        {"every frame", Evenly(4, 10), false, -1, {0, 0xFFFF}, {1, 2, 3, 4}, {100, 110, 120, 130}},
        {"bounds inside the file", Evenly(6, 10), false, -1, {1, 3}, {2, 3, 4}, {110, 120, 130}},
        {"preset 1 of a sequenced file", sequenced, true, 1, {0, 0xFFFF}, {2, 4, 6}, {110, 130, 150}},
        {"preset 0 of a sequenced file", sequenced, true, 0, {0, 0xFFFF}, {1, 3, 5}, {100, 120, 140}},
        {"repeated numbers are appended",
         repeated,
         false,
         -1,
         {0, 0xFFFF},
         {7, 7, 8, 8, 9},
         {100, 110, 120, 130, 140}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFrames(dir, "movie" + std::to_string(n++) + ".zdq", c.frames,
                                             c.superframing ? 2 : 1, c.superframing);
        Open(path, c.preset);
        if (c.bounds.second != 0xFFFF)
            worker->SetBounds(c.bounds.first, c.bounds.second, true);
        SRoiPtr roi = AddRoi();
        TemporalPlotDataPtr plot = BuildAndWait(roi);
        EXPECT_EQ(log.built(plot), std::vector<bool>{true});
        const SSamples s = Samples(plot);
        EXPECT_EQ(s.frameNumbers, c.frameNumbers);
        EXPECT_EQ(s.values, c.values);
        ASSERT_EQ(s.times.size(), c.frameNumbers.size());
        EXPECT_EQ(s.times.front(), 0u);
        EXPECT_FALSE(s.building);
        EXPECT_EQ(log.updated(plot), int(c.frameNumbers.size()));
        Restart();
    }
}

TEST_F(TemporalBuild, SuperframesAreSampledWhole) {
    // Superframes start at frames 0, 2 and 4; each sample comes after the whole superframe.
    const std::string path = WriteFrames(dir, "super.zdq", WithPresets({0, 1, 0, 1, 0, 1}), 2, true);
    Open(path, -2);
    SRoiPtr roi = AddRoi();
    TemporalPlotDataPtr plot = BuildAndWait(roi);
    EXPECT_EQ(log.built(plot), std::vector<bool>{true});
    const SSamples s = Samples(plot);
    EXPECT_EQ(s.values.size(), 3u);
    EXPECT_EQ(s.times, (std::vector<quint64>{0, 2 * kSecond / 10, 4 * kSecond / 10}));
    const bool superframe = worker->run([this] { return Probe::pipeline(*worker).isSuperframe(); }).result();
    EXPECT_TRUE(superframe);
}

TEST_F(TemporalBuild, SamplesCarryTheSelectedStatisticAndTheirDistanceFromTheFirstFrame) {
    std::vector<SFrame> frames = Evenly(3, 4, 5 * kSecond);
    Open(WriteFrames(dir, "stats.zdq", frames), -1);
    SRoiPtr roi = AddRoi();
    const QList<TemporalPlotDataPtr> plots = {Plot(roi, eTemporalPlotMin), Plot(roi, eTemporalPlotSum),
                                              Plot(roi, ETemporalPlotStat(9))};
    worker->BuildTemporalPlots(plots);
    ASSERT_TRUE(log.WaitBuilt(plots));
    EXPECT_EQ(Samples(plots[0]).values, (std::vector<float>{100, 110, 120}));
    EXPECT_EQ(Samples(plots[1]).values, (std::vector<float>{4800, 5280, 5760}));
    EXPECT_EQ(Samples(plots[2]).values, (std::vector<float>{100, 110, 120}));
    const SSamples s = Samples(plots[0]);
    EXPECT_EQ(s.times, (std::vector<quint64>{0, kSecond / 4, 2 * kSecond / 4}));
    EXPECT_EQ(s.baseTime, quint64(kEpoch + 5 * kSecond));
}

TEST_F(TemporalBuild, ADocumentWithoutAFileFailsAtOnce) {
    Probe::SetLive(*worker, true);
    SRoiPtr roi = AddRoi();
    TemporalPlotDataPtr plot = Plot(roi);
    {
        QMutexLocker lock(&plot->mutex);
        plot->values = {1.0f};
        plot->times = {0};
        plot->frameNumbers = {5};
    }
    worker->BuildTemporalPlot(plot);
    ASSERT_TRUE(log.WaitBuilt({plot}));
    EXPECT_EQ(log.built(plot), std::vector<bool>{false});
    const SSamples s = Samples(plot);
    EXPECT_TRUE(s.values.empty());
    EXPECT_FALSE(s.building);
}

// What a command queued right behind the start does to the build, and how the build ends.
TEST_F(TemporalBuild, ACommandBetweenTwoFramesCanCancelEndOrShortenTheBuild) {
    struct Case {
        const char* name;
        // Posted between the first and second frame; given both plots and the first ROI.
        std::function<void(DocumentModelWorker*, QList<TemporalPlotDataPtr>, SRoiPtr)> between;
        bool success;
        std::vector<std::size_t> samples; // of each plot
    };
    const Case cases[] = {
        {"cancelling one of two plots",
         [](DocumentModelWorker* w, QList<TemporalPlotDataPtr> plots, SRoiPtr) {
             w->Post(DocumentModelWorker::eOrdered, [plots] {
                 QMutexLocker lock(&plots[1]->mutex);
                 plots[1]->building = false;
             });
         },
         // The plot before the cancelled one still gets the frame at which the cancel is seen.
         false,
         {2, 1}},
        {"deleting a plotted ROI",
         [](DocumentModelWorker* w, QList<TemporalPlotDataPtr>, SRoiPtr roi) {
             w->Post(DocumentModelWorker::eOrdered, [w, roi] { Probe::pipeline(*w).rois()->remove(roi); });
         },
         false,
         {1, 1}},
        {"narrowing the bounds",
         [](DocumentModelWorker* w, QList<TemporalPlotDataPtr>, SRoiPtr) { w->SetBounds(0, 2, true); },
         true,
         {3, 3}},
        {"nothing in between",
         [](DocumentModelWorker*, QList<TemporalPlotDataPtr>, SRoiPtr) {},
         true,
         {6, 6}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(WriteFrames(dir, "mid" + std::to_string(n++) + ".zdq", Evenly(6, 10)), -1);
        SRoiPtr first = AddRoi(), second = AddRoi();
        const QList<TemporalPlotDataPtr> plots = {Plot(first), Plot(second)};
        // Held, so that the command is queued behind the start and before the second frame,
        // which the start posts when it runs.
        HoldWorker();
        worker->BuildTemporalPlots(plots);
        c.between(worker, plots, first);
        OpenGate();
        ASSERT_TRUE(log.WaitBuilt(plots));
        for (qsizetype i = 0; i < plots.size(); ++i) {
            const TemporalPlotDataPtr& plot = plots[i];
            EXPECT_EQ(log.built(plot), std::vector<bool>{c.success});
            const SSamples s = Samples(plot);
            EXPECT_EQ(s.values.size(), c.samples[std::size_t(i)]);
            // No plot of an ended build stays marked as building.
            EXPECT_FALSE(s.building);
        }
        Restart();
    }
}

TEST_F(TemporalBuild, ACommandPostedDuringABuildRunsBetweenTwoFrames) {
    Open(WriteFrames(dir, "between.zdq", Evenly(5, 10)), -1);
    SRoiPtr roi = AddRoi();
    TemporalPlotDataPtr plot = Plot(roi);
    HoldWorker();
    worker->BuildTemporalPlot(plot);
    QFuture<std::size_t> seen = worker->run([plot] { return Samples(plot).values.size(); });
    OpenGate();
    ASSERT_TRUE(log.WaitBuilt({plot}));
    EXPECT_EQ(seen.result(), 1u);
    EXPECT_EQ(Samples(plot).values.size(), 5u);
}

TEST_F(TemporalBuild, AnIsothermOfPaletteIndexesFollowsTheActiveRoiScaleEveryFrame) {
    // The active ROI is not plotted: it is measured at every frame only because the plotted
    // isotherm depends on the scale that follows it.
    struct Case {
        tyx::ir::ELevelAndSpan mode;
        std::uint32_t isoKind;
        bool activeMeasured;
    };
    const Case cases[] = {
        {tyx::ir::LS_FROM_ACTIVE_ROI, 0, true},
        {tyx::ir::LS_FROM_IMAGE, 0, false},
        {tyx::ir::LS_FROM_ACTIVE_ROI, 1, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        Open(WriteFrames(dir, "iso" + std::to_string(n++) + ".zdq", Evenly(4, 10)), -1);
        SRoiPtr isotherm = WholeRect();
        isotherm->type = tyx::reduce::ROI_ISOTHERM;
        isotherm->isoKind = c.isoKind;
        SRoiPtr active = WholeRect();
        worker
            ->run([this, isotherm, active] {
                tyx::reduce::CRoiList& rois = *Probe::pipeline(*worker).rois();
                rois.add(isotherm);
                rois.add(active);
                rois.setActiveRoi(active);
                active->stats.mean = -1.0;
            })
            .waitForFinished();
        worker->SetLevelAndSpan(c.mode, 0.0, 1.0);
        TemporalPlotDataPtr plot = BuildAndWait(isotherm);
        EXPECT_EQ(log.built(plot), std::vector<bool>{true});
        const auto [mean, min, max] = worker
                                          ->run([this, active] {
                                              double lo = 0, hi = 0;
                                              Probe::pipeline(*worker).GetLevelAndSpan(lo, hi);
                                              return std::tuple{active->stats.mean, lo, hi};
                                          })
                                          .result();
        if (c.activeMeasured) {
            // The last frame's value, and the scale taken from it.
            EXPECT_EQ(mean, 130.0);
            EXPECT_EQ(min, 130.0);
            EXPECT_EQ(max, 130.0);
        } else {
            EXPECT_EQ(mean, -1.0);
        }
        Restart();
    }
}

TEST_F(TemporalBuild, AFileCutInsideAFrameEndsWithTheSamplesBeforeTheCut) {
    const std::string path = WriteFrames(dir, "cut.zdq", Evenly(5, 10));
    ASSERT_FALSE(path.empty());
    Open(path, -1);
    // Cut after the open, which refuses a cut file: inside the last frame's samples (all 140).
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string last;
    for (int i = 0; i < 8 * 6; ++i)
        last += std::string{char(140), char(0)};
    const std::size_t at = bytes.find(last);
    ASSERT_NE(at, std::string::npos);
    std::filesystem::resize_file(path, at + last.size() / 2);
    SRoiPtr roi = AddRoi();
    TemporalPlotDataPtr plot = BuildAndWait(roi);
    EXPECT_EQ(log.built(plot), std::vector<bool>{false});
    const SSamples s = Samples(plot);
    EXPECT_EQ(s.values, (std::vector<float>{100, 110, 120, 130}));
    EXPECT_FALSE(s.building);
}

} // namespace
