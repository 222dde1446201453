// Calibration rows and their measurements on attached rows and edit copies: points created,
// rewritten and removed, signal order, row order, the default emissivity, assign, resizing, the
// reflected radiance written into points and the automatic graph of a page.
#include "UsercalTestApp.h"

#include "tyxir/usercal/UserCalibrationGraph.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Row = UserCalibrationRowModel;
using Measurement = UserCalibrationMeasurementModel;

class UserCalibrationRows : public ::testing::Test {
protected:
    // The settings are reset before the model is built, because a model reads its stored defaults
    // from them. Three pages give each row measurements 0 to 2.
    void SetUp() override {
        usercaltest::FreshSettings();
        model = std::make_unique<UserCalibrationModel>();
        model->setNumPages(3);
    }
    // The model is destroyed first, so Flush() runs when no model is left.
    void TearDown() override {
        model.reset();
        usercaltest::Flush();
    }
    // An attached row at the end of the editor's rows.
    Row* AddRow(double celsius, double emissivity) {
        // An empty point list gives a row without measured points. It joins the list before its
        // values are set, so both setters act on an attached row, and setTemperature can already
        // move it to its sorted place.
        QList<Row::PointPtr> none;
        auto* row = new Row(none, model.get());
        model->rows()->push_back(row);
        row->setTemperature(celsius);
        row->setEmissivity(emissivity);
        return row;
    }
    // The cast is unchecked and the page must exist, which means 0 to 2 unless a test calls
    // setNumPages itself.
    static Measurement* At(Row* row, int page) {
        return static_cast<Measurement*>(row->measurements()->at(page));
    }
    // Gives the calibration's own page rather than the page model, so a test can check what is
    // really stored there.
    tyx::CRCalFile::SCalPage& Page(int page) { return *model->cal().page(static_cast<unsigned>(page)); }
    std::vector<std::pair<double, double>> Order() const {
        std::vector<std::pair<double, double>> out;
        for (const Row* row : model->rows()->toList<Row>())
            out.emplace_back(row->temperature(), row->emissivity());
        return out;
    }

    std::unique_ptr<UserCalibrationModel> model;
};

// Records the emission order of a measurement's three value signals.
void Watch(Measurement* m, std::vector<std::string>& log) {
    // The lambdas hold the log by reference, so it has to outlive any signal the measurement still
    // sends.
    QObject::connect(m, &Measurement::existsChanged, [&log] { log.push_back("exists"); });
    QObject::connect(m, &Measurement::enabledChanged, [&log] { log.push_back("enabled"); });
    QObject::connect(m, &Measurement::valueChanged, [&log] { log.push_back("value"); });
}

TEST_F(UserCalibrationRows, MeasurementSettersWriteThePointsOfTheirPage) {
    // Setting enabled on a missing measurement only remembers the flag. The value that follows
    // brings the measurement into existence, and the new point takes the flag over: false in the
    // first case, true in the second.
    const struct {
        const char* what;
        bool enableFirst;
        std::vector<std::string> signalOrder;
        bool pointEnabled;
    } cases[] = {
        {"a value for a missing measurement", false, {"value", "exists"}, false},
        {"enabled first, then a value", true, {"enabled", "value", "exists"}, true},
    };
    for (const auto& c : cases) {
        Row* row = AddRow(40.0, 0.95);
        Measurement* m = At(row, 1);
        std::vector<std::string> log;
        Watch(m, log);
        // Adding the row may already have marked the model, so the flag is cleared to tie the
        // later check to the measurement setters alone.
        model->setDirty(false);
        QSignalSpy graphs(model.get(), &UserCalibrationModel::updateGraph);
        if (c.enableFirst)
            m->setEnabled(true);
        m->setValue(2500.0);
        EXPECT_EQ(log, c.signalOrder) << c.what;
        const auto points = row->PointsOf(1);
        ASSERT_EQ(points.size(), 1) << c.what;
        EXPECT_EQ(points[0]->counts, 2500.0);
        EXPECT_EQ(points[0]->enabled, c.pointEnabled) << c.what;
        // Points hold kelvin while the row holds °C: 40 + 273.15 = 313.15. The tolerance allows
        // for rounding in the conversion.
        EXPECT_NEAR(points[0]->temperature, 313.15, 1e-9);
        EXPECT_EQ(points[0]->emissivity, 0.95);
        EXPECT_TRUE(row->PointsOf(0).isEmpty() && row->PointsOf(2).isEmpty());
        EXPECT_TRUE(model->dirty());
        EXPECT_TRUE(model->pageModel(1)->points()->contains(m)) << c.what;
        ASSERT_FALSE(graphs.isEmpty());
        EXPECT_EQ(graphs.back().at(0).toUInt(), 0x7F0u);
        // The second argument of updateGraph is the page, here the one the measurement belongs to.
        EXPECT_EQ(graphs.back().at(1).toInt(), 1);
        // Takes the row and its point away again, so the next case starts with page 1 as this one
        // found it.
        model->rows()->remove(row);
        row->RemovePointsOf(1);
    }
}

TEST_F(UserCalibrationRows, TheSameValueAgainStillRewritesAndRefreshes) {
    Row* row = AddRow(30.0, 1.0);
    At(row, 0)->setEnabled(true);
    At(row, 0)->setValue(1800.0);
    // PointsOf returns pointers to the live points, so this write reaches the calibration without
    // the measurement noticing; its value() is still 1800.
    row->PointsOf(0)[0]->counts = 1.0; // changed behind the model's back
    std::vector<std::string> log;
    Watch(At(row, 0), log);
    QSignalSpy graphs(model.get(), &UserCalibrationModel::updateGraph);
    QSignalSpy coeffs(model->pageModel(0), &UserCalibrationPageModel::coeffsChanged);
    // An equal value sends none of the three measurement signals, but it must not return early:
    // the point goes from 1 back to 1800, and the coefficients and the graph of page 0 are each
    // refreshed once.
    At(row, 0)->setValue(1800.0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(row->PointsOf(0)[0]->counts, 1800.0);
    EXPECT_EQ(coeffs.count(), 1);
    ASSERT_EQ(graphs.count(), 1);
    EXPECT_EQ(graphs[0].at(1).toInt(), 0);
}

TEST_F(UserCalibrationRows, RemovingAnEnabledMeasurementSignalsExistsThenEnabled) {
    Row* row = AddRow(30.0, 1.0);
    At(row, 2)->setEnabled(true);
    At(row, 2)->setValue(1800.0);
    ASSERT_EQ(Page(2).pointCount(), 1u);
    std::vector<std::string> log;
    Watch(At(row, 2), log);
    // Removing also clears the enabled flag, hence the second signal. The point has to vanish from
    // three places: the calibration's page, the row's points and the page model's list.
    At(row, 2)->setExists(false);
    EXPECT_EQ(log, (std::vector<std::string>{"exists", "enabled"}));
    EXPECT_EQ(Page(2).pointCount(), 0u);
    EXPECT_TRUE(row->points().isEmpty());
    EXPECT_EQ(model->pageModel(2)->points()->size(), 0);
}

TEST_F(UserCalibrationRows, RowsKeepTheirOrder) {
    AddRow(20.0, 0.9);
    AddRow(30.0, 0.9);
    AddRow(30.0, 0.95);
    // Rows are sorted by temperature first and by emissivity within the same temperature.
    const std::vector<std::pair<double, double>> start = {{20.0, 0.9}, {30.0, 0.9}, {30.0, 0.95}};
    ASSERT_EQ(Order(), start);
    QList<Row::PointPtr> none;
    auto* fresh = new Row(none, model.get());
    fresh->setTemperature(30.0);
    fresh->setEmissivity(0.92);
    // The row was not pushed into the list, so sortRow also inserts it. 30 °C with 0.92 belongs
    // between 0.9 and 0.95, which is index 2.
    model->sortRow(fresh);
    EXPECT_EQ(model->rows()->indexOf(fresh), 2);
    // Equal to the second row: it goes behind it.
    Row* equal = static_cast<Row*>(model->rows()->at(0));
    // Changing an attached row's temperature sorts it again without a call to sortRow. The row
    // leaves index 0, the other 30 °C / 0.9 row moves up to 0, and this one lands behind it at 1.
    equal->setTemperature(30.0);
    EXPECT_EQ(Order(),
              (std::vector<std::pair<double, double>>{{30.0, 0.9}, {30.0, 0.9}, {30.0, 0.92}, {30.0, 0.95}}));
    EXPECT_EQ(model->rows()->indexOf(equal), 1);
    // A null row is ignored and leaves the list as it is.
    model->sortRow(nullptr);
    EXPECT_EQ(model->rows()->size(), 4);
}

TEST_F(UserCalibrationRows, WithTheDefaultEmissivityARowMovesTheDefaultAndEveryRow) {
    Row* a = AddRow(20.0, 0.9);
    Row* b = AddRow(40.0, 0.8);
    At(a, 0)->setValue(1500.0);
    model->setUseDefaultEmissivity(true);
    // Switching the mode on replaces the row's own 0.9 with the default at once.
    EXPECT_EQ(a->emissivity(), model->defaultEmissivity());
    QSignalSpy defaultChanged(model.get(), &UserCalibrationModel::defaultEmissivityChanged);
    // In this mode a row's setter changes the shared default, which then reaches the other rows
    // and the points already written. The default is still announced only once, however many rows
    // follow it.
    a->setEmissivity(0.75);
    EXPECT_EQ(defaultChanged.count(), 1);
    EXPECT_EQ(model->defaultEmissivity(), 0.75);
    EXPECT_EQ(a->emissivity(), 0.75);
    EXPECT_EQ(b->emissivity(), 0.75);
    EXPECT_EQ(a->PointsOf(0)[0]->emissivity, 0.75);
    // Row and point must agree exactly, so the point's radiance has to be renewed together with
    // its emissivity.
    EXPECT_EQ(a->radiance(), a->PointsOf(0)[0]->radiance);
}

TEST_F(UserCalibrationRows, AnEditCopyWritesNoPointAndMarksNothing) {
    Row* row = AddRow(30.0, 0.9);
    At(row, 0)->setValue(1500.0);
    model->setDirty(false);
    // The copy knows its model through refCal but is detached, so its setters change only the
    // copy.
    std::unique_ptr<Row> copy(row->clone());
    EXPECT_TRUE(copy->detached());
    EXPECT_EQ(copy->refCal(), model.get());
    EXPECT_EQ(copy->temperature(), 30.0);
    ASSERT_EQ(copy->measurements()->size(), 3);
    EXPECT_TRUE(At(copy.get(), 0)->exists());
    EXPECT_EQ(At(copy.get(), 0)->value(), 1500.0);
    At(copy.get(), 1)->setValue(2000.0);
    At(copy.get(), 0)->setExists(false);
    copy->setTemperature(50.0);
    copy->reflectedRadiance()->setType(UserCalibrationReflectedRadianceModel::Constant);
    copy->reflectedRadiance()->setConstant(0.002);
    // The single point is the original's on page 0. The copy neither added one on page 1 nor
    // removed that one, although both measurements were edited.
    EXPECT_EQ(Page(0).pointCount() + Page(1).pointCount(), 1u);
    EXPECT_FALSE(model->dirty());
    // The copy's radiance follows its new temperature of 50 °C, but not the edit to its reflected
    // set: the expected value is still the one for type None, without the 0.002.
    EXPECT_DOUBLE_EQ(
        copy->radiance(),
        model->calcRadiance(50.0, 0.9, UserCalibrationReflectedRadianceModel::None, 0.0, 1.0, 0.0));
}

TEST_F(UserCalibrationRows, AssignWritesTheCopyBackRefreshingTouchedPagesOnly) {
    Row* row = AddRow(30.0, 0.9);
    At(row, 0)->setValue(1500.0);
    At(row, 1)->setValue(1600.0);
    // A copy with one page fewer changes nothing.
    std::unique_ptr<Row> shorter(row->clone());
    // Two measurements against the row's three: assign refuses the whole copy, so even the
    // temperature stays at 30 °C instead of 60.
    shorter->resizeMeasurements(2);
    shorter->setTemperature(60.0);
    model->setDirty(false);
    row->assign(shorter.get());
    EXPECT_EQ(row->temperature(), 30.0);
    EXPECT_FALSE(model->dirty());

    // The copy covers three situations at once: page 0 unchanged, page 1 removed and page 2 newly
    // measured.
    std::unique_ptr<Row> copy(row->clone());
    At(copy.get(), 1)->setExists(false);
    At(copy.get(), 2)->setValue(1700.0);
    QSignalSpy graphs(model.get(), &UserCalibrationModel::updateGraph);
    row->assign(copy.get());
    std::vector<int> pages;
    for (const QList<QVariant>& call : graphs)
        pages.push_back(call.at(1).toInt());
    // Writing back the equal value 1500 still refreshes page 0, but just once. Pages 1 and 2 gain
    // or lose a point and may be refreshed more often, so only a minimum is checked for them.
    EXPECT_EQ(std::count(pages.begin(), pages.end(), 0), 1) << "page 0 only rewrote its value";
    EXPECT_GE(std::count(pages.begin(), pages.end(), 1), 1);
    EXPECT_GE(std::count(pages.begin(), pages.end(), 2), 1);
    EXPECT_EQ(row->PointsOf(0).size(), 1);
    EXPECT_TRUE(row->PointsOf(1).isEmpty());
    ASSERT_EQ(row->PointsOf(2).size(), 1);
    EXPECT_EQ(row->PointsOf(2)[0]->counts, 1700.0);
    EXPECT_FALSE(At(row, 1)->exists());
    EXPECT_TRUE(model->dirty());
}

TEST_F(UserCalibrationRows, ResizingRemovesTheLastPagesFirst) {
    model->setNumPages(4);
    Row* row = AddRow(30.0, 0.9);
    ASSERT_EQ(row->measurements()->size(), 4);
    // A negative count is ignored rather than treated as zero.
    row->resizeMeasurements(-1);
    EXPECT_EQ(row->measurements()->size(), 4);
    QSignalSpy removed(row->measurements(), &QAbstractItemModel::rowsRemoved);
    row->resizeMeasurements(2);
    ASSERT_EQ(removed.count(), 2);
    // Argument 1 of rowsRemoved is the first removed index. Going from 4 to 2 removes index 3 and
    // then index 2 in separate steps, so the indexes of the remaining pages do not shift in
    // between.
    EXPECT_EQ(removed[0].at(1).toInt(), 3);
    EXPECT_EQ(removed[1].at(1).toInt(), 2);
}

TEST_F(UserCalibrationRows, AReflectedRadianceAssignRewritesTheRowsPoints) {
    Row* row = AddRow(30.0, 0.9);
    At(row, 0)->setValue(1500.0);
    const double before = row->radiance();
    // Edits to the clone stay in the clone; the row's points change only when it is assigned back.
    std::unique_ptr<UserCalibrationReflectedRadianceModel> set(row->reflectedRadiance()->clone());
    set->setType(UserCalibrationReflectedRadianceModel::Constant);
    set->setConstant(0.002);
    model->setDirty(false);
    row->reflectedRadiance()->assign(set.get());
    const auto point = row->PointsOf(0)[0];
    // The assign must reach the points already written, not just the row's set, because each point
    // carries its own reflected type and constant.
    EXPECT_EQ(point->reflType, tyx::CRCalFile::ReflConstant);
    EXPECT_EQ(point->reflConstant, 0.002);
    // The set was of type None before, so the constant is simply added to the row's radiance.
    EXPECT_NEAR(row->radiance(), before + 0.002, 1e-12);
    EXPECT_TRUE(model->dirty());
}

TEST_F(UserCalibrationRows, APageReachingItsFitGetsOneAutomaticGraph) {
    Row* a = AddRow(20.0, 1.0);
    At(a, 0)->setEnabled(true);
    At(a, 0)->setValue(1500.0);
    // One enabled point is not enough for a fit, so no graph is created yet.
    EXPECT_EQ(model->graphs()->size(), 0);
    Row* b = AddRow(60.0, 1.0);
    At(b, 0)->setEnabled(true);
    At(b, 0)->setValue(3000.0);
    // The second enabled point, at another temperature, makes the fit possible and creates the
    // graph. The assertion stops the test here if it is missing, since the graph is used right
    // below.
    ASSERT_EQ(model->graphs()->size(), 1);
    auto* graph = static_cast<UserCalibrationGraph*>(model->graphs()->at(0));
    EXPECT_EQ(graph->name(), "Cal Curve PS0");
    std::vector<int> types;
    for (const UserCalibrationGraphItem* item : graph->items()->toList<UserCalibrationGraphItem>()) {
        types.push_back(item->type());
        EXPECT_EQ(item->index(), 0);
    }
    // The graph holds the measured points first and their fit second, both for page 0.
    EXPECT_EQ(types, (std::vector<int>{UserCalibrationGraphItem::TYPE_COUNTS_VS_RADIANCE,
                                       UserCalibrationGraphItem::TYPE_COUNTS_VS_RADIANCE_FIT}));
    Row* c = AddRow(90.0, 1.0);
    At(c, 0)->setEnabled(true);
    At(c, 0)->setValue(4500.0);
    // A third point improves a fit that already exists and must not add another graph.
    EXPECT_EQ(model->graphs()->size(), 1);
}

} // namespace
