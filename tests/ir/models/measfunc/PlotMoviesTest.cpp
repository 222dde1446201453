// Function plots of the registry over movies written at test time, extended and rebuilt by the
// documents' real workers: the values the pipeline's ROI statistics give, frame by frame, per
// aligned step of two files, and a frame number that the file repeats.
#include "MovieDocuments.h"

#include <vector>

namespace {

using namespace temporalbuild;
using Probe = DocumentModelWorkerProbe;

class PlotMovies : public MovieDocuments {};

TEST_F(PlotMovies, AOneFilePlotEqualsTheRoiStatisticItReadsFrameByFrame) {
    DocumentModel* a = File("A", Evenly(5, 10));
    ASSERT_NE(a, nullptr);
    MeasurementFunctionModel* f = Make("F", "doc[\"A\"].roi[\"R\"].mean * 2 + doc[\"A\"].roi[\"R\"].max");
    ASSERT_TRUE(f->valid());
    const TemporalPlotDataPtr plot = f->CreateTemporalPlotData(eMeasFuncAlignFrame);
    const TemporalPlotDataPtr oracle = MeanPlot(a);

    // Per shown frame.
    Step(a, 5, {plot, oracle});
    SSamples function = Samples(plot), mean = Samples(oracle);
    EXPECT_EQ(mean.values, (std::vector<float>{100, 110, 120, 130, 140}));
    EXPECT_EQ(function.values, Scaled(mean.values, 3));
    EXPECT_EQ(function.frameNumbers, mean.frameNumbers);
    EXPECT_EQ(function.times, mean.times);

    // Rebuilt over all frames of the file.
    reg->BuildTemporalPlot(plot);
    a->worker()->BuildTemporalPlot(oracle);
    ASSERT_TRUE(log.WaitBuilt({plot, oracle}));
    EXPECT_EQ(log.built(plot), std::vector<bool>{true});
    function = Samples(plot);
    mean = Samples(oracle);
    EXPECT_EQ(mean.values.size(), 5u);
    EXPECT_EQ(function.values, Scaled(mean.values, 3));
    EXPECT_EQ(function.frameNumbers, (std::vector<quint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(function.times, mean.times);
}

TEST_F(PlotMovies, ATwoFilePlotStoresTheFunctionOfBothValuesPerAlignedStep) {
    // The second file's frames are valued 500, 501, ... so that each step shows which of its
    // frames met which of the first file's.
    const auto Second = [](std::vector<SFrame> frames) {
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i].value = std::uint16_t(500 + i);
        return frames;
    };
    struct Case {
        const char* name;
        MeasFuncAlign align;
        std::vector<SFrame> first, second;
        std::vector<float> values; // first x 1000 + second
    };
    const Case cases[] = {
        {"by frame", eMeasFuncAlignFrame, Evenly(5, 10), Second(Evenly(3, 10)), {100500, 110501, 120502}},
        {"by relative time",
         eMeasFuncAlignRelTime,
         Evenly(21, 10),
         Second(Evenly(3, 1, 100 * kSecond)),
         {100500, 200501, 300502}},
        {"by absolute time",
         eMeasFuncAlignAbsTime,
         Evenly(21, 10),
         Second(Evenly(2, 1, kSecond / 2)),
         {150500, 250501}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        DocumentModel* a = File("A", c.first);
        DocumentModel* b = File("B", c.second);
        ASSERT_TRUE(a && b);
        MeasurementFunctionModel* f =
            Make(reg->newName(), "doc[\"A\"].roi[\"R\"].mean * 1000 + doc[\"B\"].roi[\"R\"].mean");
        ASSERT_TRUE(f->valid());
        const TemporalPlotDataPtr plot = f->CreateTemporalPlotData(c.align);
        ASSERT_TRUE(plot->funcData->allFiles);
        reg->BuildTemporalPlot(plot);
        ASSERT_TRUE(log.WaitBuilt({plot}));
        EXPECT_EQ(log.built(plot), std::vector<bool>{true});
        EXPECT_EQ(Samples(plot).values, c.values);
        reg->RemoveTemporalPlotData(plot);
        root->deleteDocument(a);
        root->deleteDocument(b);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PlotMovies, ARepeatedFrameNumberReplacesTheLastPoint) {
    std::vector<SFrame> frames = Evenly(4, 10);
    frames[2].number = frames[1].number;
    DocumentModel* a = File("A", frames);
    ASSERT_NE(a, nullptr);
    MeasurementFunctionModel* f = Make("F", "doc[\"A\"].roi[\"R\"].mean");
    const TemporalPlotDataPtr plot = f->CreateTemporalPlotData(eMeasFuncAlignFrame);
    Step(a, 4, {plot});
    const SSamples s = Samples(plot);
    EXPECT_EQ(s.values, (std::vector<float>{100, 120, 130}));
    EXPECT_EQ(s.frameNumbers, (std::vector<quint64>{1, 2, 4}));
}

} // namespace
