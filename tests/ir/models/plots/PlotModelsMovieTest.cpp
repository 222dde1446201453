// The plot models end to end: a document's real worker over a fixture movie of the imager-file
// library computes a line profile, a thick profile and a histogram after every frame and after an
// ROI edit, and the plots copy each result; a removed plot's record leaves the worker.
#include "PipelineFixture.h"
#include "PlotModelsFixture.h"

#include "tyxir/plots/HistogramModel.h"
#include "tyxir/plots/LineProfileModel.h"

#include <QMutexLocker>
#include <QSignalSpy>
#include <QWeakPointer>

#include <numeric>

namespace {

using namespace plotfixture;
using Item = LineProfileItemModel;

std::vector<double> Read(QtTypedBuffer* buffer) {
    std::vector<double> out;
    for (uint i = 0; i < buffer->size(); ++i)
        out.push_back(buffer->getAt(i));
    return out;
}

// The record's values as the worker holds them once its queue has run.
template <class Data> std::vector<double> RecordValues(DocumentModel& doc, const QSharedPointer<Data>& data) {
    return doc.worker()
        ->run([data] {
            QMutexLocker lock(&data->mutex);
            return std::vector<double>(data->values.begin(), data->values.end());
        })
        .result();
}

double Total(QtTypedBuffer* counts) {
    const std::vector<double> c = Read(counts);
    return std::accumulate(c.begin(), c.end(), 0.0);
}

class PlotModelsMovie : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        movie = std::make_unique<pipelinefixture::CTempMovie>(pipelinefixture::SMovie{64, 48, 3});
        ASSERT_FALSE(movie->path().empty());
        doc = std::make_unique<DocumentModel>();
        QSignalSpy opened(doc->worker(), &DocumentModelWorker::opened);
        doc->worker()->Open(QString::fromStdString(movie->path()));
        ASSERT_TRUE(Until([&] { return opened.count() > 0; }));
        // The list of the opened file replaces the ROI models; the test's come after it.
        SettleRois(*doc);
        doc->worker()->JumpTo(0);
        Drain(*doc);
    }
    void TearDown() override {
        profiles.reset();
        histograms.reset();
        Drain(*doc);
        doc.reset();
    }
    // Shows a frame and waits until every spy has seen one more result.
    void Show(unsigned frame, const std::vector<QSignalSpy*>& spies) {
        std::vector<qsizetype> before;
        for (QSignalSpy* spy : spies)
            before.push_back(spy->count());
        doc->worker()->JumpTo(frame);
        ASSERT_TRUE(Until([&] {
            for (std::size_t i = 0; i < spies.size(); ++i)
                if (spies[i]->count() <= before[i])
                    return false;
            return true;
        })) << "frame "
            << frame;
        Drain(*doc);
    }

    std::unique_ptr<pipelinefixture::CTempMovie> movie;
    std::unique_ptr<DocumentModel> doc;
    std::unique_ptr<LineProfileModel> profiles = std::make_unique<LineProfileModel>();
    std::unique_ptr<HistogramModel> histograms = std::make_unique<HistogramModel>();
};

TEST_F(PlotModelsMovie, ProfilesAndAHistogramFollowEveryFrameAndAnRoiEdit) {
    RoiModel* line = doc->rois()->createRoi(RoiModel::LINE);
    line->setPoints({{30, 17}, {60, 17}});
    RoiModel* rect = doc->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({{30, 10}, {60, 25}});
    Item* lineProfile = profiles->addPlot(doc.get(), line, 0, 2);
    Item* thick = profiles->addPlot(doc.get(), rect, 0, 2);
    HistogramItemModel* histogram = histograms->addPlot(doc.get(), rect);
    Drain(*doc);
    QSignalSpy lineUpdated(lineProfile, &Item::updated);
    QSignalSpy thickUpdated(thick, &Item::updated);
    QSignalSpy histogramUpdated(histogram, &HistogramItemModel::updated);
    const std::vector<QSignalSpy*> spies = {&lineUpdated, &thickUpdated, &histogramUpdated};

    std::vector<std::vector<double>> lineByFrame;
    double pixels = 0.0;
    for (unsigned frame : {1u, 2u, 0u}) {
        SCOPED_TRACE(frame);
        Show(frame, spies);
        // Each plot holds what its record holds.
        EXPECT_EQ(Read(lineProfile->values()), RecordValues(*doc, lineProfile->ref()));
        EXPECT_EQ(Read(thick->values()), RecordValues(*doc, thick->ref()));
        EXPECT_EQ(Read(histogram->values()), RecordValues(*doc, histogram->ref()));
        EXPECT_FALSE(lineProfile->lengthValid());
        ASSERT_FALSE(Read(lineProfile->values()).empty());
        EXPECT_EQ(lineProfile->length()->size(), lineProfile->values()->size());
        EXPECT_EQ(thick->values()->size(), thick->length()->size());
        EXPECT_GT(thick->values()->size(), 0u);
        EXPECT_EQ(histogram->values()->size(), 1024u);
        EXPECT_EQ(histogram->counts()->size(), 1024u);
        // Every pixel of the rectangle is counted once, in every frame.
        if (pixels == 0.0)
            pixels = Total(histogram->counts());
        EXPECT_GT(pixels, 0.0);
        EXPECT_EQ(Total(histogram->counts()), pixels);
        lineByFrame.push_back(Read(lineProfile->values()));
    }
    // The hot spot moves along the line from frame to frame.
    EXPECT_NE(lineByFrame[0], lineByFrame[1]);

    // A smaller rectangle: fewer columns across, fewer pixels counted.
    const uint columns = thick->values()->size();
    const qsizetype thickBefore = thickUpdated.count(), histogramBefore = histogramUpdated.count();
    rect->setPoints({{30, 10}, {40, 15}});
    ASSERT_TRUE(Until(
        [&] { return thickUpdated.count() > thickBefore && histogramUpdated.count() > histogramBefore; }));
    Drain(*doc);
    EXPECT_LT(thick->values()->size(), columns);
    EXPECT_LT(Total(histogram->counts()), pixels);
    EXPECT_GT(Total(histogram->counts()), 0.0);

    // A new number of classes reaches the next result.
    histograms->setNumClasses(256);
    Show(1, {&histogramUpdated});
    EXPECT_EQ(histogram->values()->size(), 256u);
    EXPECT_EQ(histogram->counts()->size(), 256u);
}

TEST_F(PlotModelsMovie, ARemovedPlotsRecordLeavesTheWorker) {
    RoiModel* rect = doc->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({{5, 5}, {20, 20}});
    Item* kept = profiles->addPlot(doc.get(), rect, 1, 0);
    Item* removed = profiles->addPlot(doc.get(), rect, 0, 1);
    HistogramItemModel* histogram = histograms->addPlot(doc.get(), rect);
    Drain(*doc);
    QWeakPointer<LineProfileData> removedRecord = removed->ref();
    QWeakPointer<HistogramData> histogramRecord = histogram->ref();
    profiles->removePlot(removed);
    histograms->removePlot(histogram);
    Drain(*doc);
    EXPECT_FALSE(removedRecord.toStrongRef());
    EXPECT_FALSE(histogramRecord.toStrongRef());
    // The remaining plot still follows the frames.
    QSignalSpy keptUpdated(kept, &Item::updated);
    Show(2, {&keptUpdated});
    EXPECT_EQ(profiles->items()->size(), 1);
    EXPECT_GT(kept->values()->size(), 0u);
}

} // namespace
