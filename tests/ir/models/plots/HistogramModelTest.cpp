// The histogram plot models against a document's real worker: the number of classes of the model
// and of single histograms (0 refused), results routed by record identity, and the removal of
// histograms by hand, by a closing document and by a removed ROI. Qt's model tester watches the
// list throughout.
#include "PlotModelsFixture.h"

#include "tyxir/plots/HistogramItemModel.h"
#include "tyxir/plots/HistogramModel.h"

#include <QMutexLocker>
#include <QSignalSpy>
#include <QWeakPointer>

#include <string>

namespace {

using namespace plotfixture;

// These tests drive a histogram list model and the plots it creates with two documents from the
// fixture. Settings travel to a record that the plot shares with its document's worker, so a test
// drains the queue or asks on the worker before it judges the record. Results are not computed
// here: a test fills the record itself and emits the document's signal. Whether a removed record
// is really let go is seen through weak pointers.
class Histograms : public PlotListTest<HistogramModel> {
protected:
    // Spies are set after this returns, so the signals of adding a plot stay out of their counts.
    HistogramItemModel* Added(DocumentModel& d, RoiModel* roi) {
        HistogramItemModel* plot = model->addPlot(&d, roi);
        Drain(d);
        return plot;
    }
    // The number of classes the worker holds in the record, once its queue has run.
    static int WorkerClasses(HistogramItemModel* plot) {
        const HistogramDataPtr data = plot->ref();
        // The number is read on the worker, behind whatever the plot has queued before. The
        // captured copy of the shared pointer keeps the record alive until then.
        return plot->document()->worker()->run([data] { return int(data->numClasses); }).result();
    }
};

TEST_F(Histograms, ANewHistogramGetsTheModelsClasses) {
    EXPECT_EQ(model->numClasses(), 1024);
    HistogramItemModel* plot = Added(*doc, Roi(*doc));
    EXPECT_EQ(plot->numClasses(), 1024);
    EXPECT_EQ(WorkerClasses(plot), 1024);
    EXPECT_EQ(plot->values()->type(), QtTypedBuffer::TYPE_FLT32);
    EXPECT_EQ(plot->counts()->type(), QtTypedBuffer::TYPE_UINT32);
    EXPECT_EQ(model->addPlot(nullptr, Roi(*doc)), nullptr);
    EXPECT_EQ(model->addPlot(doc.get(), nullptr), nullptr);
    EXPECT_EQ(model->items()->size(), 1);
}

TEST_F(Histograms, TheModelsClassesFanOutAndARepeatIsSilent) {
    RoiModel* roi = Roi(*doc);
    HistogramItemModel* a = Added(*doc, roi);
    HistogramItemModel* b = Added(*doc, Roi(*doc));
    b->setNumClasses(256); // already at the new number: no second signal
    QSignalSpy onModel(model.get(), &HistogramModel::numClassesChanged);
    QSignalSpy onA(a, &HistogramItemModel::numClassesChanged);
    QSignalSpy onB(b, &HistogramItemModel::numClassesChanged);
    struct SStep {
        int classes;
        // Totals since the spies were set, not signals per step. The first 256 changes the model
        // and a but not b, which has it already; the repeat and the 0 leave 1, 1, 0.
        int modelSignals, aSignals, bSignals;
        int want;
    };
    // 0 is refused on the model: nothing stored, nothing emitted, nothing sent.
    for (const SStep& s : {SStep{256, 1, 1, 0, 256}, SStep{256, 1, 1, 0, 256}, SStep{0, 1, 1, 0, 256}}) {
        SCOPED_TRACE(s.classes);
        model->setNumClasses(static_cast<unsigned short>(s.classes));
        EXPECT_EQ(onModel.count(), s.modelSignals);
        EXPECT_EQ(onA.count(), s.aSignals);
        EXPECT_EQ(onB.count(), s.bSignals);
        EXPECT_EQ(model->numClasses(), s.want);
        EXPECT_EQ(a->numClasses(), s.want);
        EXPECT_EQ(WorkerClasses(a), s.want);
        EXPECT_EQ(WorkerClasses(b), s.want);
    }
}

TEST_F(Histograms, OneHistogramsOwnClassesLeaveTheOthers) {
    HistogramItemModel* a = Added(*doc, Roi(*doc));
    HistogramItemModel* b = Added(*doc, Roi(*doc));
    QSignalSpy onModel(model.get(), &HistogramModel::numClassesChanged);
    QSignalSpy onA(a, &HistogramItemModel::numClassesChanged);
    a->setNumClasses(10);
    a->setNumClasses(0); // refused
    EXPECT_EQ(onA.count(), 1);
    EXPECT_EQ(a->numClasses(), 10);
    EXPECT_EQ(WorkerClasses(a), 10);
    EXPECT_EQ(b->numClasses(), 1024);
    EXPECT_EQ(WorkerClasses(b), 1024);
    // The model's number does not follow its plots: a now has 10 while the model and b stay at
    // 1024.
    EXPECT_EQ(model->numClasses(), 1024);
    EXPECT_EQ(onModel.count(), 0);
}

TEST_F(Histograms, AResultReachesOnlyTheHistogramOfItsRecord) {
    RoiModel* roi = Roi(*doc);
    HistogramItemModel* a = Added(*doc, roi);
    // Both histograms show the same ROI, so only the record can tell them apart.
    HistogramItemModel* b = Added(*doc, roi);
    QSignalSpy updatedA(a, &HistogramItemModel::updated);
    QSignalSpy updatedB(b, &HistogramItemModel::updated);
    QSignalSpy countsA(a->counts(), &QtTypedBuffer::updated);
    QSignalSpy onModel(model.get(), &HistogramModel::updated);
    const HistogramDataPtr data = a->ref();
    {
        // The lock ends before the emit below, because receivers run inside it and one that locks
        // this mutex again would deadlock.
        QMutexLocker lock(&data->mutex);
        data->values = {1.5f, 2.5f, 3.5f};
        data->counts = {4u, 0u, 9u};
    }
    emit doc->histogramUpdated(doc.get(), data);
    // No event loop runs between the emit and these counts, so the result has to arrive by direct
    // calls.
    EXPECT_EQ(updatedA.count(), 1);
    EXPECT_EQ(countsA.count(), 1);
    EXPECT_EQ(updatedB.count(), 0);
    EXPECT_EQ(onModel.count(), 1);
    ASSERT_EQ(a->counts()->size(), 3u);
    EXPECT_EQ(a->counts()->getAt(2), 9.0);
    EXPECT_EQ(a->values()->getAt(0), 1.5);
    // The same record announced by another document, and a record no histogram holds, are ignored.
    emit other->histogramUpdated(other.get(), data);
    emit doc->histogramUpdated(doc.get(), HistogramDataPtr::create());
    EXPECT_EQ(updatedA.count(), 1);
    EXPECT_EQ(onModel.count(), 1);
}

TEST_F(Histograms, ClosingAndRoiRemovalTakeOutTheirHistograms) {
    RoiModel* roi = Roi(*doc);
    HistogramItemModel* ofRoi = Added(*doc, roi);
    Added(*doc, Roi(*doc));
    HistogramItemModel* kept = Added(*other, Roi(*other));
    // A weak pointer, since a strong one held by the test would itself keep the record alive.
    QWeakPointer<HistogramData> roiRecord = ofRoi->ref();
    QSignalSpy items(model.get(), &HistogramModel::itemsChanged);
    QSignalSpy removed(model.get(), &HistogramModel::allPlotsRemoved);

    doc->rois()->removeRoi(Roi(*doc)); // shown by no histogram
    EXPECT_EQ(items.count(), 0);
    doc->rois()->removeRoi(roi);
    // The worker gives up its hold on the record in its own queue, so the check below needs the
    // queue to have run.
    Drain(*doc);
    EXPECT_EQ(items.count(), 1);
    EXPECT_FALSE(roiRecord.toStrongRef()) << "the worker still holds a removed histogram's record";

    emit doc->closed(doc.get());
    // The removed ROI made the first signal, the closed document the second. The plot of the other
    // document keeps the list from being empty.
    EXPECT_EQ(items.count(), 2);
    EXPECT_EQ(removed.count(), 0);
    ASSERT_EQ(model->items()->size(), 1);
    EXPECT_EQ(model->items()->at(0), kept);

    model->removePlot(kept);
    model->removePlot(kept); // no longer held
    EXPECT_EQ(items.count(), 3);
    // The list is empty now, yet removal by hand does not announce it; the closing document below
    // does.
    EXPECT_EQ(removed.count(), 0);

    Added(*other, Roi(*other));
    emit other->closed(other.get());
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model->items()->size(), 0);
}

TEST_F(Histograms, RemoveAllPlotsUnregistersEveryRecord) {
    QWeakPointer<HistogramData> first = Added(*doc, Roi(*doc))->ref();
    QWeakPointer<HistogramData> second = Added(*other, Roi(*other))->ref();
    QSignalSpy items(model.get(), &HistogramModel::itemsChanged);
    model->removeAllPlots();
    // One signal for the whole removal, though two plots go.
    EXPECT_EQ(items.count(), 1);
    EXPECT_EQ(model->items()->size(), 0);
    Drain(*doc);
    // Each record is held by its own document's worker, so both queues have to run.
    Drain(*other);
    EXPECT_FALSE(first.toStrongRef());
    EXPECT_FALSE(second.toStrongRef());
}

TEST_F(Histograms, AHistogramOfTheQmlConstructorHasNoRecord) {
    HistogramItemModel plot;
    EXPECT_FALSE(plot.ref());
    QSignalSpy classes(&plot, &HistogramItemModel::numClassesChanged);
    plot.setNumClasses(12);
    plot.Update();
    plot.Unregister();
    // Without a record the number is still stored and announced; there is just no worker to send
    // it to.
    EXPECT_EQ(plot.numClasses(), 12);
    EXPECT_EQ(classes.count(), 1);
    EXPECT_EQ(plot.counts()->type(), QtTypedBuffer::TYPE_ERROR);
}

} // namespace
