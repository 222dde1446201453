// The temporal plot series against real documents and the function registry: the dirty and
// building states of a file series, its incremental copy of the record, the refusals of build(),
// the statistic of a function series, the x data of each axis unit and the units of the y axes.
#include "MovieDocuments.h"

#include "tyxir/mfl/MeasFuncWorkerData.h"
#include "tyxir/plots/TemporalPlotItemModel.h"
#include "tyxir/plots/TemporalPlotModel.h"

#include <QMutexLocker>
#include <QSignalSpy>

#include <vector>

namespace {

using S = TemporalPlotItemModel;

// Series made here with new are attached to the list model but do not pass through its add
// methods, so they do not become rows of it and no build starts by itself. That leaves a test free
// to drive the states of one series by hand.
class TemporalSeries : public MovieDocuments {
protected:
    void SetUp() override {
        MovieDocuments::SetUp();
        // The root model is the list's way to the function registry. Without it a function series
        // cannot be built, as the orphan list further down shows.
        list = new TemporalPlotModel(root.get());
    }
    // The document must already have an ROI named R, because the series is bound to whatever the
    // lookup by that name returns.
    S* RoiSeries(DocumentModel* doc, S::ESTAT stat = S::STAT_MEAN) {
        return new S(list, doc, doc->rois()->getByName(QStringLiteral("R")), S::AXIS_FRAME, stat);
    }
    // Sets the record's points under its lock.
    static void Fill(S& series, const std::vector<float>& values, quint64 baseTime = 0) {
        // The shared pointer is taken before the lock and so released after it, which keeps the
        // record alive for as long as its mutex is held.
        const TemporalPlotDataPtr data = series.ref();
        QMutexLocker lock(&data->mutex);
        data->values.clear();
        data->times.clear();
        data->frameNumbers.clear();
        // The three lists grow together and stay equally long. Values {1, 2, 3} get the times 0,
        // 10, 20 and the frame numbers 1, 2, 3.
        for (std::size_t i = 0; i < values.size(); ++i) {
            data->values.append(values[i]);
            data->times.append(10 * i);
            data->frameNumbers.append(i + 1);
        }
        data->baseTime = baseTime;
    }
    // Reads the series' display buffers and not the record, so new points of the record appear
    // here after Update() has copied them.
    static std::vector<float> Values(S& series) {
        std::vector<float> out;
        for (uint i = 0; i < series.values()->size(); ++i)
            out.push_back(float(series.values()->getAt(i)));
        return out;
    }
    // This flag belongs to the record shared with the worker and is separate from
    // series.building(), the state of the model. A test can therefore set one without the other.
    static bool RecordBuilding(S& series) {
        QMutexLocker lock(&series.ref()->mutex);
        return series.ref()->building;
    }

    TemporalPlotModel* list = nullptr;
};

// First a real build runs to its end, then the worker's signals are emitted by hand to reach each
// change of state in a fixed order, and last the record's own flag is checked. The signals carry a
// record, and the series reacts to those that carry its own.
TEST_F(TemporalSeries, AFileSeriesMovesThroughTheDirtyAndBuildingStates) {
    DocumentModel* a = File("A", temporalbuild::Evenly(5, 10));
    ASSERT_NE(a, nullptr);
    S* series = RoiSeries(a);
    QSignalSpy listDirty(list, &TemporalPlotModel::dirtyChanged);
    EXPECT_FALSE(series->building());
    EXPECT_FALSE(series->dirty());

    // A real build over the file's frames.
    series->build();
    EXPECT_TRUE(series->building());
    // The end of the build is reported from the worker, so the building state falls once this
    // thread has processed events. A plain check right after build() would still find it set.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !series->building(); }));
    EXPECT_FALSE(series->dirty());
    series->Update();
    EXPECT_EQ(Values(*series), (std::vector<float>{100, 110, 120, 130, 140}));

    // The ends and reports of the worker, and the series' own changes.
    DocumentModelWorker* w = a->worker();
    const TemporalPlotDataPtr own = series->ref();
    struct Step {
        const char* name;
        std::function<void()> act;
        bool building, dirty;
    };
    // The steps build on each other: each starts in the state the previous one left. The two
    // reports for another record come while the series is clean, so a wrongly accepted one would
    // show up as dirty.
    const Step steps[] = {
        {"a build that failed", [&] { emit w->temporalPlotBuilt(own, false); }, false, true},
        {"a build that succeeded", [&] { emit w->temporalPlotBuilt(own, true); }, false, false},
        {"a dirty report", [&] { emit w->temporalPlotDirty(own); }, false, true},
        {"built again", [&] { emit w->temporalPlotBuilt(own, true); }, false, false},
        {"another record's failure",
         [&] { emit w->temporalPlotBuilt(TemporalPlotDataPtr(new TemporalPlotData), false); }, false, false},
        {"another record's dirty report",
         [&] { emit w->temporalPlotDirty(TemporalPlotDataPtr(new TemporalPlotData)); }, false, false},
        {"a new alignment", [&] { series->setAlign(S::ALIGN_REL_TIME); }, false, true},
        {"building, then a failure",
         [&] {
             // Puts the series into the building state without a worker pass, so that the failure
             // has a state to end.
             series->setBuilding(true);
             emit w->temporalPlotBuilt(own, false);
         },
         false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        // Delivers what the step may have posted to this thread before the two states are read.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(series->building(), s.building);
        EXPECT_EQ(series->dirty(), s.dirty);
    }
    // Each change of dirty also told the list model.
    EXPECT_EQ(listDirty.count(), 5);

    // cancelBuild and setAlign stop a running build through the record's flag.
    {
        QMutexLocker lock(&own->mutex);
        own->building = true;
    }
    series->cancelBuild();
    EXPECT_FALSE(RecordBuilding(*series));
    {
        QMutexLocker lock(&own->mutex);
        own->building = true;
    }
    // The steps left the alignment at ALIGN_REL_TIME, so this is a real change and has to clear
    // the flag set just before.
    series->setAlign(S::ALIGN_ABS_TIME);
    EXPECT_FALSE(RecordBuilding(*series));
}

// An index outside the enumeration is kept as it is in the series and in the record. The choice of
// the mean falls during the build, which gives the same 100, 110, 120 as a series built with
// STAT_MEAN.
TEST_F(TemporalSeries, AStatisticOutsideTheEnumerationReachesTheWorkerWhichPlotsTheMean) {
    DocumentModel* a = File("A", temporalbuild::Evenly(3, 10));
    ASSERT_NE(a, nullptr);
    S* series = RoiSeries(a);
    Sync(a);
    series->setStatIndex(7);
    // The change reaches the record by way of the worker, so the worker has to catch up before the
    // record is compared.
    Sync(a);
    EXPECT_EQ(series->statIndex(), 7);
    // The worker took the statistic as given and reported the file series dirty.
    EXPECT_EQ(int(series->ref()->stat), 7);
    EXPECT_TRUE(series->dirty());
    series->build();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !series->building(); }));
    EXPECT_FALSE(series->dirty());
    series->Update();
    EXPECT_EQ(Values(*series), (std::vector<float>{100, 110, 120}));
}

TEST_F(TemporalSeries, UpdateCopiesFromTheLastCopiedPointAndWhollyAfterTheRecordShrank) {
    DocumentModel* a = Doc("A");
    Roi(a, QStringLiteral("R"));
    S* series = RoiSeries(a);
    Sync(a);
    QSignalSpy updated(series, &S::updated);
    QSignalSpy values(series->values(), &QtTypedBuffer::updated);
    QSignalSpy times(series->times(), &QtTypedBuffer::updated);
    QSignalSpy frames(series->frameNumbers(), &QtTypedBuffer::updated);
    QSignalSpy base(series, &S::baseTimeChanged);
    struct Case {
        const char* name;
        std::vector<float> record;
        quint64 baseTime;
        std::vector<float> shown;
        int baseChanges;
    };
    // Each case starts from what the previous one copied. With three points shown, copying resumes
    // at index 2, which turns 3 into 4 without a new point and later brings in the 5. One point is
    // fewer than the four shown, so the last case copies from the start.
    const Case cases[] = {
        {"first points", {1, 2, 3}, 50, {1, 2, 3}, 1},
        {"the last point replaced, none added", {1, 2, 4}, 50, {1, 2, 4}, 1},
        {"one point more", {1, 2, 4, 5}, 50, {1, 2, 4, 5}, 1},
        {"the record shrank", {7}, 60, {7}, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(*series, c.record, c.baseTime);
        series->Update();
        ++n;
        EXPECT_EQ(Values(*series), c.shown);
        EXPECT_EQ(series->times()->size(), c.shown.size());
        // Fill numbers frames from 1, so the frame number of the last point equals the count of
        // points.
        EXPECT_EQ(series->frameNumbers()->getAt(uint(c.shown.size() - 1)), double(c.shown.size()));
        EXPECT_EQ(series->baseTime(), c.baseTime);
        // The base time goes from 0 to 50 in the first case, stays there for two more and becomes
        // 60 in the last. It is signalled on a change, while the buffers signal on each of these
        // updates.
        EXPECT_EQ(base.count(), c.baseChanges);
        EXPECT_EQ(updated.count(), n);
        EXPECT_EQ(values.count(), n);
        EXPECT_EQ(times.count(), n);
        EXPECT_EQ(frames.count(), n);
    }
    // Only the points from the last copied one on are copied: an earlier point the record
    // changed in place stays as copied until the record shrinks.
    Fill(*series, {7, 8});
    series->Update();
    // Two points were shown, so copying starts at index 1 and takes 8 and 9. The 0 at index 0 is
    // passed over and the 7 stays.
    Fill(*series, {0, 8, 9});
    series->Update();
    EXPECT_EQ(Values(*series), (std::vector<float>{7, 8, 9}));
}

// A build that starts resets the record first. Two points that are still there after build()
// therefore prove that it was refused before it touched anything.
TEST_F(TemporalSeries, BuildIsRefusedWhileBuildingAndForAnInvalidFunction) {
    DocumentModel* a = Doc("A");
    Roi(a, QStringLiteral("R"));
    S* roiSeries = RoiSeries(a);
    Sync(a);
    Fill(*roiSeries, {1, 2});
    roiSeries->setBuilding(true);
    roiSeries->build();
    // Refused: no reset cleared the record.
    EXPECT_EQ(roiSeries->ref()->values.size(), 2);

    // The expression reads a document that does not exist, which makes the function invalid.
    MeasurementFunctionModel* bad = Make("bad", "doc[\"none\"].objPar.dist");
    ASSERT_FALSE(bad->valid());
    S funcSeries(list, bad, S::AXIS_FRAME, S::ALIGN_FRAME);
    Fill(funcSeries, {1, 2});
    funcSeries.build();
    EXPECT_FALSE(funcSeries.building());
    EXPECT_EQ(funcSeries.ref()->values.size(), 2);

    // A valid function, but the list model has no root model and so no registry to build it.
    MeasurementFunctionModel* good = Make("good", "1");
    // Declared before the series that points to it, so it is destroyed after that series.
    TemporalPlotModel orphan;
    S orphanSeries(&orphan, good, S::AXIS_FRAME, S::ALIGN_FRAME);
    Fill(orphanSeries, {1, 2});
    orphanSeries.build();
    EXPECT_FALSE(orphanSeries.building());
    EXPECT_EQ(orphanSeries.ref()->values.size(), 2);
}

// The fourth constructor argument is an alignment for a function series, whereas an ROI series
// takes its statistic there. The statistic starts as the mean, and an index outside the
// enumeration is stored unchanged.
TEST_F(TemporalSeries, AFunctionSeriesStoresItsStatisticAndStopsWhenItsFunctionIsInvalidated) {
    MeasurementFunctionModel* f = Make("F", "1 + 2");
    S series(list, f, S::AXIS_FRAME, S::ALIGN_REL_TIME);
    ASSERT_TRUE(series.ref()->funcData);
    EXPECT_EQ(series.stat(), S::STAT_MEAN);
    EXPECT_EQ(series.align(), S::ALIGN_REL_TIME);
    ASSERT_TRUE(f->evaluate());
    QSignalSpy stat(&series, &S::statChanged);
    series.setStatIndex(7);
    EXPECT_EQ(series.statIndex(), 7);
    EXPECT_EQ(stat.count(), 1);
    EXPECT_EQ(series.ref()->values, QList<float>{3.0f});
    EXPECT_TRUE(series.ref()->funcData->live);
    // The new expression names a document that does not exist. The function becomes invalid and
    // the live flag of the record's function data has to fall with it.
    f->setExpression(QStringLiteral("doc[\"none\"].objPar.dist"));
    EXPECT_FALSE(series.ref()->funcData->live);
}

TEST_F(TemporalSeries, XDataIsTheTimesOnBothTimeAxesAndTheFrameNumbersOtherwise) {
    MeasurementFunctionModel* f = Make("F", "1");
    S series(list, f, S::AXIS_REL_TIME, S::ALIGN_FRAME);
    // The series starts on the relative time axis, so beginning with the frame axis makes each of
    // the three steps a real change. The last one keeps the same buffer and still emits
    // xDataChanged, hence the count of 3.
    const std::pair<S::EAXIS_UNIT, QtTypedBuffer*> cases[] = {
        {S::AXIS_FRAME, series.frameNumbers()},
        {S::AXIS_REL_TIME, series.times()},
        {S::AXIS_ABS_TIME, series.times()},
    };
    QSignalSpy changed(&series, &S::xDataChanged);
    for (const auto& [unit, buffer] : cases) {
        series.setAxisUnit(unit);
        EXPECT_EQ(series.xData(), buffer);
    }
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(TemporalSeries, AnyAxisButZeroCountsAsTheRightOneForTheUnits) {
    DocumentModel* a = Doc("A");
    Roi(a, QStringLiteral("R"));
    MeasurementFunctionModel* counts = Make("C", "1");
    counts->setOverrideUnit(tyx::StandardUnit::Counts);
    MeasurementFunctionModel* celsius = Make("T", "2");
    celsius->setOverrideUnit(tyx::StandardUnit::Celsius);
    // The list model counts the series of its list.
    S* first = list->addPlotForFunction(counts, S::ALIGN_FRAME);
    S* second = list->addPlotForFunction(celsius, S::ALIGN_FRAME);
    ASSERT_NE(second, nullptr);
    // Both series start on the left axis. It takes the unit of the first, Counts, and the Celsius
    // series beside it raises the conflict.
    list->unitChangedDocument();
    EXPECT_EQ(list->leftUnit(), int(tyx::StandardUnit::Counts));
    EXPECT_TRUE(list->leftUnitConflict());
    // Moving the second series away leaves one unit on each side, so both conflicts are gone.
    second->setAxis(5);
    EXPECT_EQ(list->leftUnit(), int(tyx::StandardUnit::Counts));
    EXPECT_FALSE(list->leftUnitConflict());
    EXPECT_EQ(list->rightUnit(), int(tyx::StandardUnit::Celsius));
    EXPECT_FALSE(list->rightUnitConflict());
    (void)first;
}

} // namespace
