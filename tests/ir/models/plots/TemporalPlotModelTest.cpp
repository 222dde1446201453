// The temporal plot list model against real documents and the function registry: adding and
// removing series with their refusals, the follow, viewTouched and view rules, spans and their
// stash, the y-axis labels, buildAll's groups and the removal paths that unregister a record.
#include "MovieDocuments.h"

#include "tyxir/mfl/MeasFuncWorkerData.h"
#include "tyxir/plots/TemporalPlotItemModel.h"
#include "tyxir/plots/TemporalPlotModel.h"

#include <QAbstractItemModelTester>
#include <QMutexLocker>
#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace {

using S = TemporalPlotItemModel;
using Probe = DocumentModelWorkerProbe;

// Unlike the fixture for single series, this one works on a plot created by the root model and
// adds series through the plot's own methods. Documents made by Live() get their points from
// Feed(), which plays the part of the worker or the registry, so the view rules can be checked
// with exact numbers.
class TemporalPlotList : public MovieDocuments {
protected:
    void SetUp() override {
        MovieDocuments::SetUp();
        plot = root->createTemporalPlot(nullptr, nullptr, 0);
        // The tester watches the rows of the plot during the whole test. In Fatal mode a breach of
        // the item model contract, such as a row removed without its signals, aborts the run at
        // that point.
        tester = std::make_unique<QAbstractItemModelTester>(
            plot->items(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override {
        // The tester has to go first, so that it no longer watches the model while the base
        // fixture takes the models down.
        tester.reset();
        MovieDocuments::TearDown();
    }
    // A document that a camera seems to feed: no build is ever started for its series.
    DocumentModel* Live(const QString& module) {
        DocumentModel* doc = Doc(module);
        // The document is marked live before a series can be added to it. Adding a series of a
        // file document starts a build, which would overwrite or race with the points a test feeds
        // by hand.
        Probe::SetLive(*doc->worker(), true);
        Sync(doc);
        Roi(doc, QStringLiteral("R"));
        Sync(doc);
        return doc;
    }
    static RoiModel* R(DocumentModel* doc) { return doc->rois()->getByName(QStringLiteral("R")); }
    // Gives the series' record points with the frame numbers first, first + 1, ... and the times
    // 0, step, 2 step, ... after baseTime, and tells the plot as the series' source would.
    void Feed(S* series, unsigned count, quint64 first = 1, quint64 step = 1, quint64 baseTime = 0) {
        const TemporalPlotDataPtr data = series->ref();
        {
            // The inner block releases the lock before the signal goes out. The mutex is not
            // recursive, so a slot that locks the record in this same thread would otherwise
            // deadlock.
            QMutexLocker lock(&data->mutex);
            data->values.clear();
            data->times.clear();
            data->frameNumbers.clear();
            for (unsigned i = 0; i < count; ++i) {
                data->values.append(float(i));
                data->times.append(i * step);
                data->frameNumbers.append(first + i);
            }
            data->baseTime = baseTime;
        }
        // An ROI series has a document and hears of new points through it. A function series has
        // none and is told by the registry, so the signal must come from the matching source.
        if (series->document() != nullptr)
            emit series->document()->temporalPlotUpdated(series->document(), data);
        else
            emit reg->temporalPlotUpdated(data);
    }
    // Makes a frame the document's current one, which is what a following plot aims at. The
    // timestamp is absolute: with a base time of 5000, a timestamp of 5900 stands at 900 on the
    // relative time axis.
    static void Current(DocumentModel* doc, quint64 frame, quint64 timestamp = 0) {
        doc->frameInfo()->Update({}, frame, timestamp, 0);
    }
    // Reads the flag on the shared record, which the tests set directly to imitate a running
    // build.
    static bool RecordBuilding(const S* series) {
        QMutexLocker lock(&series->ref()->mutex);
        return series->ref()->building;
    }

    TemporalPlotModel* plot = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// A statistic outside the range is turned into the mean before the search for duplicates. After 7
// has added the mean, the values 2, 7 and -1 all count as the same series and are refused, while
// 1, the maximum, is still free.
TEST_F(TemporalPlotList, AddPlotTakesAStatisticOutsideTheRangeAsTheMeanAndRefusesDuplicates) {
    DocumentModel* a = Live("A");
    QSignalSpy items(plot, &TemporalPlotModel::itemsChanged);
    S* mean = plot->addPlot(a, R(a), 7);
    ASSERT_NE(mean, nullptr);
    EXPECT_EQ(mean->stat(), S::STAT_MEAN);
    struct Case {
        const char* name;
        int stat;
        bool added;
    };
    const Case cases[] = {
        {"the mean again", 2, false}, {"out of range again", 7, false}, {"negative", -1, false},
        {"the maximum", 1, true},     {"the maximum again", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = plot->items()->size();
        S* series = plot->addPlot(a, R(a), c.stat);
        EXPECT_EQ(series != nullptr, c.added);
        EXPECT_EQ(plot->items()->size(), before + (c.added ? 1 : 0));
    }
    // The first call and the maximum added a series. The refused calls must not signal a change.
    EXPECT_EQ(items.count(), 2);
    EXPECT_EQ(plot->addPlot(nullptr, R(a), 0), nullptr);
    EXPECT_EQ(plot->addPlot(a, nullptr, 0), nullptr);
    EXPECT_EQ(plot->items()->size(), 2);
}

// A second request for the same function is no refusal, as it is for an ROI series. It hands back
// the existing series and applies the new alignment, which makes the recorded points outdated: the
// series turns dirty and a running build is stopped.
TEST_F(TemporalPlotList, AnExistingFunctionSeriesIsReturnedWithItsNewAlignment) {
    MeasurementFunctionModel* f = Make("F", "1");
    S* first = plot->addPlotForFunction(f, S::ALIGN_FRAME);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->dirty());
    {
        QMutexLocker lock(&first->ref()->mutex);
        // Imitates a running build on the record, so that the change of alignment has something to
        // stop.
        first->ref()->building = true;
    }
    QSignalSpy align(first, &S::alignChanged);
    EXPECT_EQ(plot->addPlotForFunction(f, S::ALIGN_ABS_TIME), first);
    EXPECT_EQ(plot->items()->size(), 1);
    EXPECT_EQ(first->align(), S::ALIGN_ABS_TIME);
    EXPECT_EQ(align.count(), 1);
    EXPECT_TRUE(first->dirty());
    EXPECT_FALSE(RecordBuilding(first));
    EXPECT_EQ(plot->addPlotForFunction(nullptr, S::ALIGN_FRAME), nullptr);
}

// No worker ever ends the build of a function that reads no file: neither adding it nor
// buildAll nor build() leaves its series building.
TEST_F(TemporalPlotList, AConstantFunctionsSeriesIsNeverLeftBuilding) {
    MeasurementFunctionModel* f = Make("F", "1");
    // A function that reads no document counts as a file one. The plot therefore offers to build
    // it, and the calls below do reach the build path.
    ASSERT_TRUE(f->isFile());
    S* series = plot->addPlotForFunction(f, S::ALIGN_FRAME);
    ASSERT_NE(series, nullptr);
    EXPECT_FALSE(series->building());
    EXPECT_TRUE(plot->canBuildAll());
    plot->buildAll();
    EXPECT_FALSE(series->building());
    series->build();
    EXPECT_FALSE(series->building());
}

// Points and frame info of an ROI series come from its document, so they work without a root
// model. A function series needs the registry and cannot be added.
TEST_F(TemporalPlotList, APlotWithoutRootModelShowsRoiSeriesAndRefusesFunctionSeries) {
    DocumentModel* a = Live("A");
    MeasurementFunctionModel* f = Make("F", "1");
    TemporalPlotModel orphan;
    EXPECT_EQ(orphan.addPlotForFunction(f, S::ALIGN_FRAME), nullptr);
    S* series = orphan.addPlot(a, R(a), 2);
    ASSERT_NE(series, nullptr);
    orphan.setAxisUnit(S::AXIS_FRAME);
    // Three points from frame 1 on give the frame axis the range 1 to 3.
    Feed(series, 3, 1);
    EXPECT_EQ(orphan.xDataMin(), 1.0);
    EXPECT_EQ(orphan.xDataMax(), 3.0);
    // The active document is not followed without the root model; the frame info still is.
    Current(a, 2);
    EXPECT_EQ(orphan.xTarget(), 2.0);
    orphan.removePlot(series);
    // Runs deletions that the removal may have deferred while the plot still exists, since it goes
    // out of scope at the end of the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TemporalPlotList, TheLastRemovalSwitchesFollowOnAndKeepsSharedDocumentsConnected) {
    DocumentModel* a = Live("A");
    S* mean = plot->addPlot(a, R(a), 2);
    S* max = plot->addPlot(a, R(a), 1);
    // Setting a bound by hand switches follow off. Without this the later switch back on could not
    // be seen.
    plot->setXViewMin(-1);
    EXPECT_FALSE(plot->follow());
    QSignalSpy all(plot, &TemporalPlotModel::allPlotsRemoved);
    QSignalSpy updated(plot, &TemporalPlotModel::updated);
    plot->removePlot(mean);
    EXPECT_EQ(all.count(), 0);
    EXPECT_FALSE(plot->follow());
    // A series not in the list changes nothing.
    plot->removePlot(mean);
    EXPECT_EQ(plot->items()->size(), 1);
    // The remaining series of the document still gets the document's new points.
    Feed(max, 2);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(max->values()->size(), 2u);
    plot->removePlot(max);
    EXPECT_EQ(all.count(), 1);
    EXPECT_TRUE(plot->follow());
    EXPECT_EQ(plot->items()->size(), 0);
}

TEST_F(TemporalPlotList, AxisLabelsAndFormatsComeFromTheUnitTable) {
    struct Case {
        int unit;
        bool conflict;
        const char* label;
    };
    // A label is the name of the quantity, then its unit in brackets if it has one, then a star on
    // a conflict. Numbers outside the table, here -1 and the count itself, give an empty label,
    // and a conflict adds no star to it.
    const Case cases[] = {
        {int(tyx::StandardUnit::Celsius), false, "Temperature [ \u00b0C ]"},
        {int(tyx::StandardUnit::Kelvin), true, "Temperature [ K ] *"},
        {int(tyx::StandardUnit::InBandRadiance), false, "Radiance [ W/(sr\u00b7cm\u00b2) ]"},
        {int(tyx::StandardUnit::Counts), false, "Counts"},
        {int(tyx::StandardUnit::Counts), true, "Counts *"},
        {int(tyx::StandardUnit::Error), false, "Error"},
        {-1, true, ""},
        {tyx::kStandardUnitCount, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TemporalPlotModel::AxisLabel(c.unit, c.conflict), QString::fromUtf8(c.label)) << c.unit;

    // Axis 5 counts as the right one; an empty axis is labelled Error; two units mark a conflict.
    MeasurementFunctionModel* counts = Make("C", "1");
    counts->setOverrideUnit(tyx::StandardUnit::Counts);
    MeasurementFunctionModel* celsius = Make("T", "2");
    celsius->setOverrideUnit(tyx::StandardUnit::Celsius);
    EXPECT_EQ(plot->leftAxisLabel(), QStringLiteral("Error"));
    plot->addPlotForFunction(counts, S::ALIGN_FRAME);
    S* t = plot->addPlotForFunction(celsius, S::ALIGN_FRAME);
    // With two units on one axis the label keeps that of the first series and adds the star. The
    // number format follows the same unit, so counts are shown without decimals.
    EXPECT_EQ(plot->leftAxisLabel(), QStringLiteral("Counts *"));
    EXPECT_EQ(plot->leftNumberFormat(), QStringLiteral("%d"));
    t->setAxis(5);
    EXPECT_EQ(plot->leftAxisLabel(), QStringLiteral("Counts"));
    EXPECT_EQ(plot->rightAxisLabel(), QString::fromUtf8("Temperature [ \u00b0C ]"));
    EXPECT_EQ(plot->rightNumberFormat(), QStringLiteral("%0.2f"));
    // A unit change of a function reaches the axes.
    celsius->setOverrideUnit(tyx::StandardUnit::Kelvin);
    // The function's unit changed after its series was added, so the axis has to pick it up from
    // the function and not from a copy made earlier.
    EXPECT_EQ(plot->rightUnit(), int(tyx::StandardUnit::Kelvin));
}

TEST_F(TemporalPlotList, SpansReadAndWriteTheViewWidth) {
    MeasurementFunctionModel* f = Make("F", "1");
    S* series = plot->addPlotForFunction(f, S::ALIGN_FRAME);
    plot->setAxisUnit(S::AXIS_FRAME);
    // Frame numbers from 0 to 199 make the data range 199 wide.
    Feed(series, 200, 0);
    ASSERT_EQ(plot->xDataMax(), 199.0);
    plot->setXViewMin(10);
    // The width is 10.7 and the count of whole frames in it is 10, so the fraction is cut off and
    // not rounded up.
    plot->setXViewMax(20.7);
    EXPECT_EQ(plot->frameCountViewSpan(), 10u);
    // A second is 10000000 units of the time axis, so 25000000 units are 2.5 seconds. The bound
    // lies far beyond the data, which shows that a bound set directly is not clipped to the data
    // range.
    plot->setXViewMax(10 + 25000000.0);
    EXPECT_DOUBLE_EQ(plot->timeViewSpanInSeconds(), 2.5);
    plot->setXViewMax(20);

    QSignalSpy span(plot, &TemporalPlotModel::xViewSpanChanged);
    // The view is already 10 wide, from 10 to 20, so there is no change to signal.
    plot->setXViewSpan(10);
    EXPECT_EQ(span.count(), 0);
    // Wider than the data: the view becomes the data range.
    plot->setXViewSpan(1000);
    EXPECT_EQ(plot->xViewMin(), 0.0);
    EXPECT_EQ(plot->xViewMax(), 199.0);
    EXPECT_EQ(span.count(), 1);
    // Around the old centre without follow, shifted back inside at the data's end.
    plot->setXViewSpan(20);
    EXPECT_EQ(plot->xViewMin(), 89.5);
    EXPECT_EQ(plot->xViewMax(), 109.5);
    // A millionth of a second is 10 units of the time axis.
    plot->setTimeViewSpanInSeconds(1e-6);
    EXPECT_DOUBLE_EQ(plot->xViewSpan(), 10.0);

    // Not finite, from QML: ignored.
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // A single infinity or NaN stored in a bound would spread into each later width and mapping.
    // The setters have to drop it, and the width of 10 from before the loop must survive.
    for (double bad : {inf, -inf, nan}) {
        plot->setXViewMin(bad);
        plot->setXViewMax(bad);
        plot->setXViewSpan(bad);
        plot->setTimeViewSpanInSeconds(bad);
        plot->setXViewMinScaled(bad);
        plot->panViewXScaled(bad, 0.5);
        EXPECT_TRUE(std::isfinite(plot->xViewMin()));
        EXPECT_TRUE(std::isfinite(plot->xViewMax()));
    }
    EXPECT_DOUBLE_EQ(plot->xViewSpan(), 10.0);
}

// A stash holds the width both as a number and as a share of the data range. In the same axis unit
// the number is restored. After a change of unit the number means nothing on the new range, so the
// share is used.
TEST_F(TemporalPlotList, RestoreSpanKeepsTheWidthInOneUnitAndTheFractionAcrossUnits) {
    MeasurementFunctionModel* f = Make("F", "1");
    S* series = plot->addPlotForFunction(f, S::ALIGN_FRAME);
    plot->setAxisUnit(S::AXIS_FRAME);
    // Frames 1 to 101, times 0 to 1000.
    Feed(series, 101, 1, 10);
    plot->setFollow(false);
    // The two arguments are the fractions of the data range where the view starts and ends. On
    // frames 1 to 101 this gives 1 to 51, a width of 50.
    plot->panViewXScaled(0.0, 0.5);
    // Before any stash nothing happens.
    QSignalSpy span(plot, &TemporalPlotModel::xViewSpanChanged);
    plot->restoreSpan();
    EXPECT_EQ(span.count(), 0);

    plot->stashSpan();
    plot->setXViewSpan(10);
    plot->restoreSpan();
    EXPECT_EQ(plot->xViewSpan(), 50.0);
    plot->setAxisUnit(S::AXIS_REL_TIME);
    plot->setXViewSpan(10);
    plot->restoreSpan();
    // The stashed width was 50 of 100 frames, one half. Half of the time range from 0 to 1000 is
    // 500, not the plain 50.
    EXPECT_EQ(plot->xViewSpan(), 500.0);
}

// With a single point the range has no width, so a share of it would mean a division by zero. The
// stashed width is then used across units too.
TEST_F(TemporalPlotList, AStashOverARangeWithoutWidthRestoresTheStashedWidth) {
    MeasurementFunctionModel* f = Make("F", "1");
    S* series = plot->addPlotForFunction(f, S::ALIGN_FRAME);
    plot->setAxisUnit(S::AXIS_FRAME);
    // One point at frame 5 makes the lower and the upper end of the data equal.
    Feed(series, 1, 5);
    ASSERT_EQ(plot->xDataMin(), plot->xDataMax());
    plot->stashSpan();
    Feed(series, 101, 1, 10);
    plot->setAxisUnit(S::AXIS_REL_TIME);
    plot->resetView();
    plot->restoreSpan();
    EXPECT_TRUE(std::isfinite(plot->xViewMin()));
    EXPECT_TRUE(std::isfinite(plot->xViewMax()));
    // A mapping from the range without width gives no NaN view either.
    EXPECT_TRUE(std::isfinite(plot->xViewMinScaled()));
}

TEST_F(TemporalPlotList, ResetViewTakesTheWidthOfTheFirstFiftyPoints) {
    struct Case {
        const char* name;
        unsigned points;
        double width;
    };
    // Fifty points have 49 steps of 10 between them, so 120 points give a width of 490. Ten points
    // are fewer than fifty and give their whole range, 90.
    const Case cases[] = {{"120 points", 120, 49 * 10.0}, {"10 points", 10, 9 * 10.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new plot for each case starts untouched and without the range of the case before.
        TemporalPlotModel* p = root->createTemporalPlot(nullptr, nullptr, 0);
        S* series = p->addPlotForFunction(Make(QString("F%1").arg(c.points), "1"), S::ALIGN_FRAME);
        Feed(series, c.points, 1, 10);
        // Switches follow off and moves the view, so that the reset has both to undo.
        p->setXViewMin(1);
        p->resetView();
        EXPECT_TRUE(p->follow());
        EXPECT_EQ(p->xViewSpan(), c.width);
        // Without an active document the window sits at the start of the data.
        EXPECT_EQ(p->xViewMin(), 0.0);
    }
    // Without points follow goes on and the view stays.
    plot->setXViewMin(3);
    plot->resetView();
    EXPECT_TRUE(plot->follow());
    EXPECT_EQ(plot->xViewMin(), 3.0);
}

// Times are stored relative to the base time of their own record. On a shared axis the earliest
// base becomes zero, and the other record is moved by the difference of the two.
TEST_F(TemporalPlotList, TwoBaseTimesShareOneTimeAxis) {
    MeasurementFunctionModel* f = Make("F", "1");
    MeasurementFunctionModel* g = Make("G", "2");
    S* first = plot->addPlotForFunction(f, S::ALIGN_FRAME);
    S* second = plot->addPlotForFunction(g, S::ALIGN_FRAME);
    const quint64 b = 1000000000;
    Feed(first, 101, 1, 1, b);
    Feed(second, 101, 1, 1, b + 10000000);
    EXPECT_EQ(plot->xDataMin(), 0.0);
    // The second record starts 10000000 after the first and its last point lies 100 further on,
    // which gives 10000100. Frame numbers have no base, so the frame axis ends at 101.
    EXPECT_EQ(plot->xDataMax(), 10000100.0);
    plot->setAxisUnit(S::AXIS_FRAME);
    EXPECT_EQ(plot->xDataMin(), 1.0);
    EXPECT_EQ(plot->xDataMax(), 101.0);
}

// The rules of follow, viewTouched and the view, one event after the other on one plot of a
// live-like document on the frame axis.
TEST_F(TemporalPlotList, FollowAndTheViewObeyTheirRules) {
    DocumentModel* a = Live("A");
    // The plot follows the current frame of the active document, so the document must be active
    // before frames can move the target.
    root->setActiveDocument(a);
    plot->setAxisUnit(S::AXIS_FRAME);
    S* series = plot->addPlot(a, R(a), 2);
    ASSERT_NE(series, nullptr);
    // The expected state after the step: whether the plot follows, the two ends of the view and
    // the frame it aims at.
    struct Step {
        const char* name;
        std::function<void()> act;
        bool follow;
        double min, max, target;
    };
    // A following window is centred on the target and then shifted back inside the data. Follow on
    // with width 15 and target 40 gives 32.5 to 47.5, and with data up to 45 that becomes 30 to
    // 45. The reset takes 49, the width of the first 50 points: 15.5 to 64.5 becomes 11 to 60. At
    // the end width 45 gives 17.5 to 62.5, shifted to 15 to 60.
    const Step steps[] = {
        {"new points, few, untouched: the whole range", [&] { Feed(series, 20, 1); }, true, 1, 20, 0},
        {"a new current frame keeps the width", [&] { Current(a, 5); }, true, 1, 20, 5},
        {"more points, still at most 50", [&] { Feed(series, 40, 1); }, true, 1, 40, 5},
        {"a span around the target", [&] { plot->setXViewSpan(10); }, true, 1, 11, 5},
        {"points after a touch keep the width", [&] { Feed(series, 45, 1); }, true, 1, 11, 5},
        {"the current frame moves the window", [&] { Current(a, 30); }, true, 25, 35, 30},
        {"a bound switches follow off", [&] { plot->setXViewMin(20); }, false, 20, 35, 30},
        {"frames only move the target", [&] { Current(a, 40); }, false, 20, 35, 40},
        {"follow on places the window", [&] { plot->setFollow(true); }, true, 30, 45, 40},
        {"touched: few points keep the width", [&] { Feed(series, 46, 1); }, true, 31, 46, 40},
        {"more points keep it too", [&] { Feed(series, 60, 1); }, true, 32.5, 47.5, 40},
        {"reset: the first 50 points", [&] { plot->resetView(); }, true, 11, 60, 40},
        {"untouched again: the whole range", [&] { Feed(series, 46, 1); }, true, 1, 46, 40},
        {"beyond 50 points: width kept", [&] { Feed(series, 60, 1); }, true, 15, 60, 40},
        {"a pan switches follow off", [&] { plot->panViewXScaled(0, 0.5); }, false, 1, 30.5, 40},
    };
    // The order is part of the test, because a step depends on the width, the follow state and the
    // touched mark left by those before it.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(plot->follow(), s.follow);
        EXPECT_DOUBLE_EQ(plot->xViewMin(), s.min);
        EXPECT_DOUBLE_EQ(plot->xViewMax(), s.max);
        EXPECT_EQ(plot->xTarget(), s.target);
    }
}

TEST_F(TemporalPlotList, SwitchingTheAxisUnitMapsTheViewOntoTheNewRange) {
    DocumentModel* a = Live("A");
    root->setActiveDocument(a);
    plot->setAxisUnit(S::AXIS_FRAME);
    S* series = plot->addPlot(a, R(a), 2);
    // Frames 1 to 101 at times 0, 10, ..., 1000 after the base.
    Feed(series, 101, 1, 10, 5000);
    plot->setFollow(false);
    // A quarter to a half of frames 1 to 101 is 26 to 51. The same fractions of the times 0 to
    // 1000 are the 250 and 500 expected after the switch.
    plot->panViewXScaled(0.25, 0.5);
    QSignalSpy unit(plot, &TemporalPlotModel::axisUnitChanged);
    QSignalSpy x(series, &S::xDataChanged);
    plot->setAxisUnit(S::AXIS_REL_TIME);
    EXPECT_EQ(unit.count(), 1);
    EXPECT_EQ(x.count(), 1);
    EXPECT_EQ(plot->xDataMax(), 1000.0);
    EXPECT_DOUBLE_EQ(plot->xViewMin(), 250.0);
    EXPECT_DOUBLE_EQ(plot->xViewMax(), 500.0);
    // With follow the window goes around the document's current time.
    Current(a, 91, 5000 + 900);
    // The current time is 900 after the base. A window 250 wide around it would end at 1025, so it
    // is shifted to 750 to 1000.
    plot->setFollow(true);
    plot->setAxisUnit(S::AXIS_FRAME);
    EXPECT_EQ(plot->xTarget(), 91.0);
    // A quarter of the range is 25 frames. Around frame 91 that would reach 103.5, so the window
    // is pushed back to end at frame 101, the last one.
    EXPECT_DOUBLE_EQ(plot->xViewMax(), 101.0);
    EXPECT_DOUBLE_EQ(plot->xViewSpan(), 25.0);
}

TEST_F(TemporalPlotList, CancellingOneSeriesOfAGroupEndsEverySeriesOfItDirty) {
    DocumentModel* a = File("A", temporalbuild::Evenly(20, 10));
    ASSERT_NE(a, nullptr);
    DocumentModel* b = File("B", temporalbuild::Evenly(3, 10));
    ASSERT_NE(b, nullptr);
    S* mean = plot->addPlot(a, R(a), 2);
    S* max = plot->addPlot(a, R(a), 1);
    S* other = plot->addPlot(b, R(b), 2);
    EXPECT_TRUE(plot->canBuildAll());
    EXPECT_FALSE(plot->canClearLiveDataOnAll());
    const auto building = [&] { return mean->building() || max->building() || other->building(); };
    // Adding a file series starts its build. These first builds must be over before the hook is
    // connected, or it would hold one of them instead of the pass started by buildAll.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !building(); }));
    // The two series of a's file in one pass; the cancel of one ends the whole pass. The worker
    // is held inside the pass's first frame step, so that the cancel meets a running build.
    std::atomic<bool> reached{false}, release{false};
    // The hook's connection ends with this object at the latest. It is declared after the two
    // atomics and so destroyed before them, which matters because the hook refers to both.
    QObject context;
    QObject::connect(
        a->worker(), &DocumentModelWorker::temporalPlotUpdated, &context,
        [&](TemporalPlotDataPtr) {
            // The exchange lets the first step through to the wait and sends later steps straight
            // back, so the worker is held once.
            if (reached.exchange(true))
                return;
            // The wait keeps the worker inside its pass until this thread has made its cancel. The
            // flags are atomic because two threads use them.
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        Qt::DirectConnection);
    // The hook was connected directly, so it runs in the thread that emits the signal, the
    // worker's. A queued one would run in this thread and hold nothing.
    plot->buildAll();
    EXPECT_TRUE(mean->building() && max->building() && other->building());
    ASSERT_TRUE(ProcessEventsUntil([&] { return reached.load(); }));
    // The order matters: the cancel is placed while the worker is held, and the release follows.
    // Released first, the pass over 20 frames could be finished before the cancel.
    max->cancelBuild();
    release = true;
    ASSERT_TRUE(ProcessEventsUntil([&] { return !building(); }));
    QObject::disconnect(a->worker(), &DocumentModelWorker::temporalPlotUpdated, &context, nullptr);
    // Both series of the file were filled by the same pass, so neither is complete. The series of
    // the other file has a pass of its own and ends clean with its three points.
    EXPECT_TRUE(mean->dirty());
    EXPECT_TRUE(max->dirty());
    EXPECT_TRUE(plot->dirty());
    EXPECT_FALSE(other->dirty());
    EXPECT_EQ(other->values()->size(), 3u);
    // Built again together, all end clean.
    plot->buildAll();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !building(); }));
    EXPECT_FALSE(plot->dirty());
    EXPECT_EQ(mean->values()->size(), 20u);
    EXPECT_EQ(max->values()->size(), 20u);
}

TEST_F(TemporalPlotList, SeriesOfAFileAndALiveLikeDocumentFollowTheActiveDocumentsFrame) {
    DocumentModel* file = File("A", temporalbuild::Evenly(5, 10));
    ASSERT_NE(file, nullptr);
    DocumentModel* live = File("B", temporalbuild::Evenly(8, 10));
    ASSERT_NE(live, nullptr);
    // The document was opened from a file and is marked live before a series is added, so its
    // series is not built and grows from the steps below instead.
    Probe::SetLive(*live->worker(), true);
    plot->setAxisUnit(S::AXIS_FRAME);
    S* built = plot->addPlot(file, R(file), 2);
    S* grown = plot->addPlot(live, R(live), 2);
    EXPECT_TRUE(built->isFile());
    EXPECT_FALSE(grown->isFile());
    EXPECT_TRUE(plot->canClearLiveDataOnAll());
    // No build was asked for here: adding the file series started it.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !built->building(); }));
    EXPECT_EQ(built->values()->size(), 5u);
    root->setActiveDocument(live);
    // The live-like source shows and extends its record frame by frame.
    Step(live, 8, {grown->ref()});
    EXPECT_EQ(grown->values()->size(), 8u);
    // The values start at 100 and rise by 10 a frame, so the eighth is 170.
    EXPECT_EQ(grown->values()->getAt(7), 170.0);
    EXPECT_EQ(plot->xDataMax(), 8.0);
    EXPECT_EQ(plot->xTarget(), double(live->frameInfo()->frameNumber()));
    EXPECT_EQ(plot->xTarget(), 8.0);
    // The active document decides which frame the plot follows.
    root->setActiveDocument(file);
    EXPECT_EQ(plot->xTarget(), double(file->frameInfo()->frameNumber()));
    // The points of a live source are dropped. Those of a file series stay.
    plot->clearLiveDataOnAll();
    EXPECT_EQ(grown->values()->size(), 0u);
    EXPECT_EQ(built->values()->size(), 5u);
}

// A record left behind after its series is gone would still be fed by the worker or the registry.
// The five cases remove a series directly, through its ROI and through its function, and check
// that the record is gone from both places.
TEST_F(TemporalPlotList, EveryRemovalPathTakesTheRecordOutOfItsWorkerOrTheRegistry) {
    DocumentModel* a = Live("A");
    // The worker handles its changes in its own time, so it must catch up before its list is read.
    // A record counts as registered if either the worker or the registry holds it.
    const auto registered = [&](const TemporalPlotDataPtr& data) {
        Sync(a);
        return Probe::temporalPlots(*a->worker()).contains(data) || reg->functionPlots().contains(data);
    };
    struct Case {
        const char* name;
        // Makes the series and returns it; then removes it in its way.
        std::function<S*()> make;
        // Set when the function itself is removed. It also guards the last check, since that one
        // reads the record's function data.
        std::function<void(S*)> remove;
        bool functionRemoved;
    };
    const Case cases[] = {
        {"removePlot of an ROI series", [&] { return plot->addPlot(a, R(a), 2); },
         [&](S* s) { plot->removePlot(s); }, false},
        {"removal of the ROI", [&] { return plot->addPlot(a, Roi(a, QStringLiteral("Q")), 2); },
         [&](S* s) { a->rois()->removeRoi(s->roi()); }, false},
        {"removePlot of a function series",
         [&] { return plot->addPlotForFunction(Make("F", "doc[\"A\"].roi[\"R\"].mean"), S::ALIGN_FRAME); },
         [&](S* s) { plot->removePlot(s); }, false},
        {"removal of the function",
         [&] { return plot->addPlotForFunction(Make("G", "doc[\"A\"].roi[\"R\"].max"), S::ALIGN_FRAME); },
         [&](S* s) { reg->removeFunction(s->func()); }, true},
        {"removal of a function read by no document",
         [&] { return plot->addPlotForFunction(Make("H", "1"), S::ALIGN_FRAME); },
         [&](S* s) { reg->removeFunction(s->func()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S* s = c.make();
        ASSERT_NE(s, nullptr);
        // The copied pointer keeps the record alive after the series is removed, so its
        // registration and its live flag can still be examined.
        const TemporalPlotDataPtr data = s->ref();
        // Without this check a record that was never registered would pass the test below.
        ASSERT_TRUE(registered(data));
        c.remove(s);
        EXPECT_FALSE(registered(data));
        // An empty plot is also what the next case starts from.
        EXPECT_EQ(plot->items()->size(), 0);
        if (c.functionRemoved) {
            // Whatever still holds the record of a removed function no longer extends it.
            QMutexLocker lock(&data->mutex);
            EXPECT_FALSE(data->funcData->live);
        }
    }
}

TEST_F(TemporalPlotList, ClosingADocumentRemovesItsSeriesAndTheRootModelDeletesPlots) {
    DocumentModel* a = Live("A");
    DocumentModel* b = Live("B");
    // The statistic 9 is outside the range and becomes the mean, as with addPlot.
    TemporalPlotModel* p = root->createTemporalPlot(a, R(a), 9);
    ASSERT_EQ(p->items()->size(), 1);
    EXPECT_EQ(p->plots().front()->stat(), S::STAT_MEAN);
    p->addPlot(b, R(b), 0);
    QSignalSpy all(p, &TemporalPlotModel::allPlotsRemoved);
    // One of the two series belongs to the closed document. The other keeps the plot filled, so
    // allPlotsRemoved must stay silent until the plot itself is deleted.
    root->deleteDocument(a);
    EXPECT_EQ(p->items()->size(), 1);
    EXPECT_EQ(all.count(), 0);
    EXPECT_TRUE(root->temporalPlots()->contains(p));
    // Deleting a plot empties it first, which sends allPlotsRemoved once, and takes it out of the
    // root model's list. The checks after the call still read the plot, so the object must not be
    // destroyed inside it.
    root->deleteTemporalPlot(p);
    EXPECT_EQ(p->items()->size(), 0);
    EXPECT_EQ(all.count(), 1);
    EXPECT_FALSE(root->temporalPlots()->contains(p));

    MeasurementFunctionModel* f = Make("F", "1");
    // The second argument is the alignment of the new series and has to arrive there unchanged.
    TemporalPlotModel* q = root->createTemporalPlotForFunction(f, S::ALIGN_REL_TIME);
    ASSERT_EQ(q->items()->size(), 1);
    EXPECT_EQ(q->plots().front()->align(), S::ALIGN_REL_TIME);
}

} // namespace
