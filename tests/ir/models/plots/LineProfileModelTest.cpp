// The line-profile plot models against a document's real worker: how addPlot turns its arguments,
// the length units, the length validity and its conflict, the axis units, the view rescaling and
// the removal of plots by hand, by a closing document and by a removed ROI. Qt's model tester
// watches the plot list throughout.
#include "PlotModelsFixture.h"

#include "tyxir/plots/LineProfileItemModel.h"
#include "tyxir/plots/LineProfileModel.h"

#include <QMutexLocker>
#include <QSignalSpy>
#include <QWeakPointer>

#include <optional>
#include <string>

namespace {

using namespace plotfixture;
using Item = LineProfileItemModel;

// These tests build line profiles through the list model, then feed them chosen results instead of
// computed ones. Deliver writes a record and emits the document's signal; the plot converts the
// positions to the model's length unit, and the model derives its validity, conflict and axis
// units from the plots it holds. Since the worker also sends a first result of its own, Added
// drains the queue before a test delivers anything. Some tests use a chart of their own for each
// case, so that plots of earlier cases do not count.
class LineProfiles : public PlotListTest<LineProfileModel> {
protected:
    // A plot whose worker's first result has arrived.
    Item* Added(DocumentModel& d, RoiModel* roi, int type = 0, int stat = 2) {
        Item* plot = model->addPlot(&d, roi, type, stat);
        Drain(d);
        return plot;
    }
    // Gives the plot's record a result and lets the document announce it.
    static void Deliver(Item* plot, const std::vector<float>& values, const std::vector<float>& length,
                        bool valid) {
        // The record is filled under its mutex, as the worker shares it, and announced only after
        // the lock is gone. The plot has taken the result over when the emit returns, so callers
        // read its buffers at once.
        const LineProfileDataPtr data = plot->ref();
        {
            QMutexLocker lock(&data->mutex);
            data->values = Floats(values);
            // Positions are centimetres if the validity flag is true, and otherwise pixel ordinals
            // counted from 1.
            data->length = Floats(length);
            data->lengthValid = valid;
        }
        emit plot->document()->lineProfileUpdated(plot->document(), data);
    }
    // Narrows the elements back to float, so that whole vectors can be compared exactly with the
    // expected ones.
    static std::vector<float> Read(QtTypedBuffer* buffer) {
        std::vector<float> out;
        for (uint i = 0; i < buffer->size(); ++i)
            out.push_back(static_cast<float>(buffer->getAt(i)));
        return out;
    }
};

TEST_F(LineProfiles, AddPlotTurnsTypeAndStatisticIntoValidSettingsAndSendsThem) {
    struct SCase {
        int type, stat;
        Item::ETHICK_PROFILE_TYPE wantType;
        Item::ETHICK_PROFILE_STAT wantStat;
    };
    // Type 0 is horizontal and the other numbers tried, 5 and -3, become vertical. A statistic
    // outside 0 to 4 falls back to the mean, as 9 and -1 do, while 4 is kept as the standard
    // deviation.
    const SCase cases[] = {
        {5, 9, Item::TYPE_VERT, Item::STAT_MEAN},
        {0, -1, Item::TYPE_HORZ, Item::STAT_MEAN},
        {-3, 4, Item::TYPE_VERT, Item::STAT_STD_DEV},
        {0, 0, Item::TYPE_HORZ, Item::STAT_MIN},
    };
    RoiModel* roi = Roi(*doc);
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ", " + std::to_string(c.stat));
        // A new spy in each round, as the plots pile up on the same ROI and each of them adds one
        // signal.
        QSignalSpy items(model.get(), &LineProfileModel::itemsChanged);
        Item* plot = Added(*doc, roi, c.type, c.stat);
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(items.count(), 1);
        EXPECT_EQ(plot->thickProfileType(), c.wantType);
        EXPECT_EQ(plot->thickProfileStat(), c.wantStat);
        EXPECT_TRUE(plot->isThick());
        EXPECT_EQ(plot->parent(), model.get());
        // The worker stores what the plot sent in the record.
        const LineProfileDataPtr data = plot->ref();
        // The task runs behind the settings the new plot queued, so it sees what the worker stored
        // and not just what the plot believes.
        const auto stored = doc->worker()->run(
            [data] { return std::pair(int(data->thickProfileType), int(data->thickProfileStat)); });
        EXPECT_EQ(stored.result(), std::pair(int(c.wantType), int(c.wantStat)));
    }
    // Thickness comes from the ROI: the fixture's default one gives a thick profile, a line does
    // not.
    EXPECT_FALSE(Added(*doc, Roi(*doc, RoiModel::LINE))->isThick());
}

TEST_F(LineProfiles, AddPlotWithoutDocumentOrRoiCreatesNothing) {
    QSignalSpy items(model.get(), &LineProfileModel::itemsChanged);
    EXPECT_EQ(model->addPlot(nullptr, Roi(*doc), 0, 2), nullptr);
    EXPECT_EQ(model->addPlot(doc.get(), nullptr, 0, 2), nullptr);
    EXPECT_EQ(model->items()->size(), 0);
    EXPECT_EQ(items.count(), 0);
}

TEST_F(LineProfiles, PositionsAreShownInTheLengthUnit) {
    struct SCase {
        const char* what;
        int unitIndex;
        bool valid;
        std::vector<float> delivered, shown;
    };
    // Centimetres are divided by the size of the unit: 250 / 100 = 2.5 m and 60.96 / 30.48 = 2 ft.
    // Pixel and the unknown index 7 number the positions from 1, whatever lengths arrived. The
    // division is applied to invalid positions too, so ordinal 4 shows as 0.04 in metres.
    const SCase cases[] = {
        {"250 cm in metres", Item::LENGTH_METERS, true, {50.f, 100.f, 250.f}, {0.5f, 1.f, 2.5f}},
        {"2.54 cm in inches", Item::LENGTH_INCHES, true, {2.54f}, {1.f}},
        {"30.48 cm in feet", Item::LENGTH_FEET, true, {30.48f, 60.96f}, {1.f, 2.f}},
        {"valid lengths as pixel ordinals",
         Item::LENGTH_PIXEL,
         true,
         {0.5f, 1.f, 1.5f, 2.f},
         {1.f, 2.f, 3.f, 4.f}},
        {"invalid ordinals in cm",
         Item::LENGTH_CENTIMETERS,
         false,
         {1.f, 2.f, 3.f, 4.f},
         {1.f, 2.f, 3.f, 4.f}},
        {"invalid ordinals in m", Item::LENGTH_METERS, false, {1.f, 2.f, 3.f, 4.f}, {.01f, .02f, .03f, .04f}},
        {"unit index 7 as ordinals", 7, true, {3.f, 6.f, 9.f}, {1.f, 2.f, 3.f}},
        {"an empty result", Item::LENGTH_PIXEL, true, {}, {}},
    };
    Item* plot = Added(*doc, Roi(*doc));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        model->setLengthUnitIndex(c.unitIndex);
        std::vector<float> values(c.delivered.size(), 21.5f);
        // The plot announces itself first, then the two buffers.
        std::vector<std::string> order;
        const auto log = [&order](const char* name) { return [&order, name] { order.emplace_back(name); }; };
        // The connections are kept so that they can be cut after the delivery. Their slots refer
        // to this round's list, and a signal in a later round would write to a vector that is
        // gone.
        QList<QMetaObject::Connection> links = {
            QObject::connect(plot, &Item::updated, log("plot")),
            QObject::connect(plot->values(), &QtTypedBuffer::updated, log("values")),
            QObject::connect(plot->length(), &QtTypedBuffer::updated, log("length")),
            QObject::connect(model.get(), &LineProfileModel::updated, log("model")),
        };
        Deliver(plot, values, c.delivered, c.valid);
        for (const auto& link : links)
            QObject::disconnect(link);
        // The model comes last, so a listener on it finds both buffers already announced.
        EXPECT_EQ(order, (std::vector<std::string>{"plot", "values", "length", "model"}));
        EXPECT_EQ(Read(plot->length()), c.shown);
        // The values pass through unconverted; the length unit touches the positions alone.
        EXPECT_EQ(Read(plot->values()), values);
        EXPECT_EQ(plot->lengthValid(), c.valid);
    }
}

TEST_F(LineProfiles, AChangedLengthUnitConvertsTheLastResultAgain) {
    Item* plot = Added(*doc, Roi(*doc));
    Deliver(plot, {1.f, 2.f}, {100.f, 200.f}, true);
    QSignalSpy unit(model.get(), &LineProfileModel::lengthUnitChanged);
    model->setLengthUnit(Item::LENGTH_METERS);
    EXPECT_EQ(plot->lengthUnit(), Item::LENGTH_METERS);
    // Nothing was delivered after the unit changed: 100 and 200 cm are converted anew from the
    // record the plot still holds.
    EXPECT_EQ(Read(plot->length()), (std::vector<float>{1.f, 2.f}));
    model->setLengthUnit(Item::LENGTH_METERS);
    // Setting metres a second time is no change and stays silent.
    EXPECT_EQ(unit.count(), 1);
}

TEST_F(LineProfiles, TheFirstResultAlwaysSetsTheLengthValidity) {
    // Added is not used here, because it would let the first result pass before the spies exist.
    Item* plot = model->addPlot(doc.get(), Roi(*doc), 0, 2);
    // The validity has three states: not set, false and true. Reading it as a plain bool cannot
    // tell the first two apart.
    EXPECT_FALSE(plot->nullableLengthValid().isSet());
    QSignalSpy onPlot(plot, &Item::lengthValidChanged);
    QSignalSpy onModel(model.get(), &LineProfileModel::lengthValidChanged);
    // The worker's first result: no frame, so no valid length.
    ASSERT_TRUE(Until([&] { return onPlot.count() > 0; }));
    // The rest of the queue runs now, so that no late result of the worker disturbs the counts
    // below.
    Drain(*doc);
    // Going from not set to false counts as a change, although the plain bool reads false
    // afterwards too.
    EXPECT_EQ(onPlot.count(), 1);
    EXPECT_EQ(onModel.count(), 1);
    ASSERT_TRUE(plot->nullableLengthValid().isSet());
    EXPECT_FALSE(plot->lengthValid());
    struct SStep {
        bool valid;
        int emitted;
    };
    // The steps start from the worker's false, so the first false is silent. After that only a
    // flip emits: to true once, the repeated true not at all, back to false once.
    for (const SStep& step : {SStep{false, 0}, SStep{true, 1}, SStep{true, 0}, SStep{false, 1}}) {
        const int before = onPlot.count(), beforeModel = onModel.count();
        Deliver(plot, {1.f}, {1.f}, step.valid);
        EXPECT_EQ(onPlot.count() - before, step.emitted);
        EXPECT_EQ(onModel.count() - beforeModel, step.emitted);
        EXPECT_EQ(model->lengthValid(), step.valid);
    }
}

TEST_F(LineProfiles, LengthUnitConflictCountsOnlySetValidities) {
    struct SCase {
        const char* what;
        std::vector<std::optional<bool>> results; // one per plot; none: no result yet
        int unit;
        bool conflict, lengthValid;
    };
    // A conflict needs one plot with a valid length, one with an invalid length and a unit other
    // than pixels. A plot without a result counts for neither side, which is why the last case has
    // none. The chart's own validity is true as soon as one plot is valid, so only the two invalid
    // plots give false.
    const SCase cases[] = {
        {"valid and invalid in cm", {true, false}, Item::LENGTH_CENTIMETERS, true, true},
        {"the same in pixels", {true, false}, Item::LENGTH_PIXEL, false, true},
        {"two valid in m", {true, true}, Item::LENGTH_METERS, false, true},
        {"two invalid in ft", {false, false}, Item::LENGTH_FEET, false, false},
        {"valid and not yet computed", {true, std::nullopt}, Item::LENGTH_INCHES, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        LineProfileModel chart;
        chart.setLengthUnit(static_cast<Item::ELENGTH_UNIT>(c.unit));
        for (const std::optional<bool>& result : c.results) {
            Item* plot = chart.addPlot(doc.get(), Roi(*doc), 0, 2);
            // A plot without a result is left before its worker's first result arrives (such
            // plots come last in a row).
            if (!result)
                continue;
            // Runs the worker's own first result through before the chosen one; arriving later, it
            // would overwrite the validity just delivered.
            Drain(*doc);
            Deliver(plot, {1.f}, {1.f}, *result);
        }
        EXPECT_EQ(chart.lengthUnitConflict(), c.conflict);
        EXPECT_EQ(chart.lengthValid(), c.lengthValid);
        // The document goes on to serve the next case, so the chart gives up its plots before it
        // is destroyed.
        chart.removeAllPlots();
    }
}

TEST_F(LineProfiles, SwitchingToPixelsClearsTheConflict) {
    model->setLengthUnit(Item::LENGTH_CENTIMETERS);
    Deliver(Added(*doc, Roi(*doc)), {1.f}, {1.f}, true);
    QSignalSpy conflict(model.get(), &LineProfileModel::lengthUnitConflictChanged);
    Deliver(Added(*doc, Roi(*doc)), {1.f}, {1.f}, false);
    EXPECT_TRUE(model->lengthUnitConflict());
    EXPECT_TRUE(model->lengthValid());
    model->setLengthUnit(Item::LENGTH_PIXEL);
    EXPECT_FALSE(model->lengthUnitConflict());
    // One signal when the second, invalid plot raised the conflict and one when pixels ended it,
    // since ordinals need no valid length.
    EXPECT_EQ(conflict.count(), 2);
}

TEST_F(LineProfiles, AxisUnitsFollowTheDocumentsOfEachAxis) {
    // An axis without plots has no unit to show and answers UNIT_ERROR.
    EXPECT_EQ(model->leftUnit(), DocumentModel::UNIT_ERROR);
    EXPECT_EQ(model->rightUnit(), DocumentModel::UNIT_ERROR);
    EXPECT_FALSE(model->lengthValid());
    doc->setUnit(DocumentModel::COUNTS);
    other->setUnit(DocumentModel::TEMPERATURE_FACTORY);
    other->setTempType(DocumentModel::KELVIN);
    Item* first = Added(*doc, Roi(*doc));
    QSignalSpy leftConflict(model.get(), &LineProfileModel::leftUnitConflictChanged);
    Item* second = Added(*other, Roi(*other));
    EXPECT_EQ(model->leftUnit(), DocumentModel::COUNTS);
    // The left axis goes by the first plot: its unit is counts and its temperature type that of
    // doc, not the Kelvin set on the other document. The second plot only raises the conflict.
    EXPECT_EQ(model->leftTempType(), DocumentModel::CELSIUS);
    EXPECT_TRUE(model->leftUnitConflict());
    EXPECT_EQ(leftConflict.count(), 1);
    EXPECT_EQ(model->rightUnit(), DocumentModel::UNIT_ERROR);

    struct SCase {
        const char* what;
        int axis;
        int leftUnit, rightUnit, rightTempType;
        bool leftConflict;
    };
    // With the second plot on the right, each axis has one document and the conflict ends. Back on
    // the left it returns, and the right axis falls to UNIT_ERROR and temperature type 0.
    const SCase cases[] = {
        {"second moved to the right", Item::AXIS_RIGHT, DocumentModel::COUNTS,
         DocumentModel::TEMPERATURE_FACTORY, DocumentModel::KELVIN, false},
        {"axis 2 counts as right", 2, DocumentModel::COUNTS, DocumentModel::TEMPERATURE_FACTORY,
         DocumentModel::KELVIN, false},
        {"back to the left", Item::AXIS_LEFT, DocumentModel::COUNTS, DocumentModel::UNIT_ERROR, 0, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Switched off in each round so that the check at the end can see the axis change switch
        // it on again.
        model->setAutoScale(false);
        second->setAxis(c.axis);
        EXPECT_EQ(model->leftUnit(), c.leftUnit);
        EXPECT_EQ(model->rightUnit(), c.rightUnit);
        EXPECT_EQ(model->rightTempType(), c.rightTempType);
        EXPECT_EQ(model->leftUnitConflict(), c.leftConflict);
        EXPECT_FALSE(model->rightUnitConflict());
        EXPECT_TRUE(model->autoScale());
    }
    (void)first;
}

TEST_F(LineProfiles, ATemperatureTypeChangeEmitsTheUnitSignalThenItsOwn) {
    doc->setUnit(DocumentModel::TEMPERATURE_FACTORY);
    Added(*doc, Roi(*doc));
    std::vector<std::string> order;
    QObject::connect(model.get(), &LineProfileModel::leftUnitChanged, [&] { order.emplace_back("unit"); });
    QObject::connect(model.get(), &LineProfileModel::leftTempTypeChanged,
                     [&] { order.emplace_back("temp"); });
    // Connected to show silence: no plot is on the right axis, so its name must not turn up in the
    // order.
    QObject::connect(model.get(), &LineProfileModel::rightUnitChanged, [&] { order.emplace_back("right"); });
    doc->setTempType(DocumentModel::FAHRENHEIT);
    // The unit signal comes although the unit is still a temperature; the type alone changed.
    EXPECT_EQ(order, (std::vector<std::string>{"unit", "temp"}));
    EXPECT_EQ(model->leftTempType(), DocumentModel::FAHRENHEIT);
    tyx::CString text;
    LineProfileModel::GetUnits(doc.get(), text);
    EXPECT_STREQ(text.c_str(), "F");
}

TEST_F(LineProfiles, UnitTextsNameTheDocumentsValueUnit) {
    struct SCase {
        DocumentModel::EUNIT unit;
        DocumentModel::ETEMPTYPE tempType;
        const char* text;
    };
    // The temperature type matters for the temperature units alone: counts with Kelvin is still
    // "counts", but a temperature with Kelvin is "K".
    const SCase cases[] = {
        {DocumentModel::COUNTS, DocumentModel::KELVIN, "counts"},
        {DocumentModel::RADIANCE_USER, DocumentModel::CELSIUS, "radiance"},
        {DocumentModel::RADIANCE_FACTORY, DocumentModel::CELSIUS, "radiance"},
        {DocumentModel::TEMPERATURE_USER, DocumentModel::KELVIN, "K"},
        {DocumentModel::TEMPERATURE_FACTORY, DocumentModel::RANKINE, "R"},
        {DocumentModel::TEMPERATURE_FACTORY, DocumentModel::CELSIUS, "C"},
        {DocumentModel::OBJECT_SIGNAL, DocumentModel::FAHRENHEIT, "objsignal"},
        {DocumentModel::RGB_AVERAGE, DocumentModel::CELSIUS, ""},
    };
    for (const SCase& c : cases) {
        doc->setUnit(c.unit);
        doc->setTempType(c.tempType);
        // Starts with a text so that the last case proves the string is emptied for a unit without
        // a name, not left as it was.
        tyx::CString text("stale");
        LineProfileModel::GetUnits(doc.get(), text);
        EXPECT_STREQ(text.c_str(), c.text) << int(c.unit) << " " << int(c.tempType);
    }
}

TEST_F(LineProfiles, RescaleViewMapsTheRangeBetweenUnits) {
    struct SCase {
        const char* what;
        bool withPlot;
        bool valid;
        int oldUnit;
        QPointF oldScale;
        int newUnit;
        QPointF want;
    };
    // Ordinals 1 to n are stretched over 0 to the last length, here 1 to 4 over 0 to 300 cm. So
    // 1.5 m is half of the length and becomes 1 + 0.5 * 3 = 2.5, and 3 m becomes 4. Between two
    // length units only the factor counts: 150 cm is 1.5 m. The range comes back unchanged for
    // equal units, without plots, and if no length is valid.
    const SCase cases[] = {
        {"ordinals onto centimetres",
         true,
         true,
         Item::LENGTH_PIXEL,
         {1, 4},
         Item::LENGTH_CENTIMETERS,
         {0, 300}},
        {"centimetres onto metres",
         true,
         true,
         Item::LENGTH_CENTIMETERS,
         {0, 150},
         Item::LENGTH_METERS,
         {0, 1.5}},
        {"metres onto ordinals", true, true, Item::LENGTH_METERS, {1.5, 3}, Item::LENGTH_PIXEL, {2.5, 4}},
        {"the same unit", true, true, Item::LENGTH_METERS, {0.25, 0.5}, Item::LENGTH_METERS, {0.25, 0.5}},
        {"no plots", false, false, Item::LENGTH_PIXEL, {1, 5}, Item::LENGTH_CENTIMETERS, {1, 5}},
        {"no valid length", true, false, Item::LENGTH_CENTIMETERS, {0, 10}, Item::LENGTH_PIXEL, {0, 10}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        LineProfileModel chart;
        if (c.withPlot) {
            Item* plot = chart.addPlot(doc.get(), Roi(*doc), 0, 2);
            Drain(*doc);
            Deliver(plot, {1.f, 2.f, 3.f, 4.f}, {75.f, 150.f, 225.f, 300.f}, c.valid);
        }
        const QPointF got = chart.rescaleView(c.oldUnit, c.oldScale, c.newUnit);
        EXPECT_DOUBLE_EQ(got.x(), c.want.x());
        EXPECT_DOUBLE_EQ(got.y(), c.want.y());
        chart.removeAllPlots();
    }
}

TEST_F(LineProfiles, AClosingDocumentRemovesOnlyItsPlots) {
    Added(*doc, Roi(*doc));
    Added(*doc, Roi(*doc));
    Item* kept = Added(*other, Roi(*other));
    QSignalSpy items(model.get(), &LineProfileModel::itemsChanged);
    QSignalSpy removed(model.get(), &LineProfileModel::allPlotsRemoved);
    emit doc->closed(doc.get());
    // Both plots of the document leave in one change of the list. The signal for an empty list
    // waits until the other document closes as well.
    EXPECT_EQ(items.count(), 1);
    EXPECT_EQ(removed.count(), 0);
    ASSERT_EQ(model->items()->size(), 1);
    EXPECT_EQ(model->items()->at(0), kept);
    // A second close finds nothing to remove.
    emit doc->closed(doc.get());
    EXPECT_EQ(items.count(), 1);
    emit other->closed(other.get());
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model->items()->size(), 0);
}

TEST_F(LineProfiles, RemovingPlotsUnregistersTheirRecords) {
    RoiModel* roi = Roi(*doc);
    Item* first = Added(*doc, roi);
    Item* second = Added(*doc, roi);
    // This plot has an ROI of its own, so it outlives the removal of the shared one and keeps the
    // list from running empty.
    Item* single = Added(*doc, Roi(*doc));
    // Weak pointers let the test see the records die; each check comes after a drain, because the
    // worker drops its share in its queue.
    QWeakPointer<LineProfileData> firstRecord = first->ref(), secondRecord = second->ref(),
                                  singleRecord = single->ref();
    QSignalSpy removed(model.get(), &LineProfileModel::allPlotsRemoved);
    QSignalSpy items(model.get(), &LineProfileModel::itemsChanged);

    model->removePlot(first);
    model->removePlot(first); // no longer held: nothing
    Drain(*doc);
    EXPECT_FALSE(firstRecord.toStrongRef()) << "the worker still holds a removed plot's record";
    EXPECT_EQ(items.count(), 1);

    // The other plot of the same ROI still follows its removal.
    doc->rois()->removeRoi(roi);
    Drain(*doc);
    EXPECT_FALSE(secondRecord.toStrongRef());
    EXPECT_EQ(items.count(), 2);
    EXPECT_EQ(removed.count(), 0);

    // Removing the last plot by hand is no removal of all plots.
    model->removePlot(single);
    Drain(*doc);
    EXPECT_FALSE(singleRecord.toStrongRef());
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(model->items()->size(), 0);
}

TEST_F(LineProfiles, RemovingTheLastRoiEmitsAllPlotsRemoved) {
    RoiModel* roi = Roi(*doc);
    Added(*doc, roi);
    Added(*doc, roi);
    QSignalSpy removed(model.get(), &LineProfileModel::allPlotsRemoved);
    QSignalSpy items(model.get(), &LineProfileModel::itemsChanged);
    doc->rois()->removeRoi(Roi(*doc)); // shown by no plot
    EXPECT_EQ(items.count(), 0);
    doc->rois()->removeRoi(roi);
    // Two plots showed the ROI, yet the list changes once, and this time it ends empty.
    EXPECT_EQ(items.count(), 1);
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(LineProfiles, APlotOutsideAListModelSkipsTheListBookkeeping) {
    Item* plot = Added(*doc, Roi(*doc));
    QObject elsewhere;
    model->items()->detach(plot);
    // The plot had the list model as its parent. A plain object takes that place and, as its
    // parent, deletes the plot when the test ends.
    plot->setParent(&elsewhere);
    QSignalSpy onModel(model.get(), &LineProfileModel::lengthValidChanged);
    QSignalSpy onPlot(plot, &Item::lengthValidChanged);
    const LineProfileDataPtr data = plot->ref();
    {
        QMutexLocker lock(&data->mutex);
        data->length = {5.f};
        data->lengthValid = true;
    }
    // Called directly, where a result would normally come through the document's signal. The
    // worker's first result had set the validity to false, so true is one change on the plot, and
    // the former model hears nothing.
    plot->Update();
    plot->setAxis(Item::AXIS_RIGHT);
    EXPECT_EQ(onPlot.count(), 1);
    EXPECT_EQ(onModel.count(), 0);
    EXPECT_EQ(plot->axis(), Item::AXIS_RIGHT);
}

TEST_F(LineProfiles, APlotOfTheQmlConstructorHasNoRecord) {
    Item plot;
    EXPECT_FALSE(plot.ref());
    // Without a document there is no command queue either, so the calls below have to manage
    // without a record or a worker. The statistic is still stored in the plot.
    EXPECT_EQ(plot.commands(), nullptr);
    plot.Update();
    plot.setThickProfileStat(Item::STAT_MAX);
    plot.Unregister();
    EXPECT_EQ(plot.thickProfileStat(), Item::STAT_MAX);
    EXPECT_FALSE(plot.nullableLengthValid().isSet());
    EXPECT_EQ(plot.values()->type(), QtTypedBuffer::TYPE_ERROR);
    // The texts stand in the order of the statistic's numbers, from 0 for the minimum to 4 for the
    // standard deviation, so an index into them can be passed to addPlot.
    EXPECT_EQ(plot.thickProfileStatStrings(), (QStringList{"Min", "Max", "Mean", "Sum", "Std. Dev."}));
}

} // namespace
