// The editor's list operations: edit rows made, turned into points and removed, additional
// responses read from files the test writes, and rows, pages and responses of another editor
// or already removed refused without change.
#include "UsercalTestApp.h"

#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationResponseModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QUrl>

#include <memory>
#include <vector>

namespace {

using Row = UserCalibrationRowModel;
using Measurement = UserCalibrationMeasurementModel;
using Refl = UserCalibrationReflectedRadianceModel;

// The cast is unchecked, so the caller must pass a page below the row's measurements()->size();
// the lists here hold measurement models at every such index.
Measurement* At(Row* row, int page) {
    return static_cast<Measurement*>(row->measurements()->at(page));
}

// Every test starts with its own three-page model and an empty row list. Row copies live in the
// test bodies as unique_ptrs, so they are destroyed before TearDown resets the model they refer
// to.
class UserCalibrationLists : public ::testing::Test {
protected:
    // The settings are reset before the model is constructed, so nothing an earlier test stored
    // can reach its constructor.
    void SetUp() override {
        usercaltest::FreshSettings();
        model = std::make_unique<UserCalibrationModel>();
        model->setNumPages(3);
    }
    // The model goes first and the flush follows, so that deletions still pending from the test or
    // from the model's destruction run before the next test starts.
    void TearDown() override {
        model.reset();
        usercaltest::Flush();
    }
    // An edit copy with a value on each (page, enabled) given.
    std::unique_ptr<Row> Copy(double celsius, std::vector<std::pair<int, bool>> values) {
        // createRow hands over a raw pointer that the caller owns; the model's row list does not
        // contain it.
        std::unique_ptr<Row> row(model->createRow());
        row->setTemperature(celsius);
        for (const auto& [page, enabled] : values) {
            At(row.get(), page)->setEnabled(enabled);
            // The value encodes temperature and page, so a point that lands on the wrong page or
            // row shows up in its counts: 35 degrees on page 2 gives 1000 + 350 + 2 = 1352. Pages
            // not listed get no value and therefore make no point.
            At(row.get(), page)->setValue(1000.0 + 10.0 * celsius + page);
        }
        return row;
    }
    // Counts in the calibration itself rather than through the row models, disabled points
    // included, so a test can tell when the two sides disagree.
    unsigned PointCount() const {
        unsigned n = 0;
        for (unsigned i = 0; i < model->cal().pageCount(); ++i)
            n += model->cal().page(i)->pointCount();
        return n;
    }
    // Returns a file URL, the form addAdditionalResponse is given. The local QFile closes on
    // return, so the text is written out before any caller reads it. A failed open is only a
    // non-fatal failure, and the test goes on.
    QString WriteFile(const char* name, const QByteArray& text) {
        const QString path = QString::fromStdString(dir.file(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return QUrl::fromLocalFile(path).toString();
    }

    tyx::test::CTempDir dir{"tyx_usercal_lists"};
    std::unique_ptr<UserCalibrationModel> model;
};

TEST_F(UserCalibrationLists, CreateRowGivesAnEditCopyWithTheDefaults) {
    model->setNumPages(4);
    model->setDefaultEmissivity(0.93);
    // The default is changed through an edited clone that is handed back; the clone stays the
    // test's to delete.
    std::unique_ptr<Refl> def(model->defaultReflectedRadiance()->clone());
    def->setType(Refl::Constant);
    def->setConstant(0.004);
    model->setDefaultReflectedRadiance(def.get());
    // Setting the defaults above may mark the model, so the flag is cleared here to let the last
    // check speak for createRow alone.
    model->setDirty(false);
    std::unique_ptr<Row> row(model->createRow());
    EXPECT_TRUE(row->detached());
    EXPECT_EQ(row->refCal(), model.get());
    EXPECT_EQ(row->measurements()->size(), 4);
    EXPECT_EQ(row->emissivity(), 0.93);
    EXPECT_EQ(row->reflectedRadiance()->type(), Refl::Constant);
    EXPECT_EQ(row->reflectedRadiance()->constant(), 0.004);
    EXPECT_EQ(model->rows()->size(), 0);
    EXPECT_FALSE(model->dirty());
}

TEST_F(UserCalibrationLists, AddRowMakesPointsAndOneRowRefreshingEnabledPagesOnly) {
    // One page of each kind: page 0 enabled, page 1 without a value, page 2 with a value but
    // disabled.
    std::unique_ptr<Row> copy = Copy(35.0, {{0, true}, {2, false}});
    // QSignalSpy cannot be copied or moved, hence the pointers. The spies are attached after the
    // copy is filled, so they count only what addRow emits.
    std::vector<std::unique_ptr<QSignalSpy>> coeffs;
    for (int i = 0; i < 3; ++i)
        coeffs.push_back(
            std::make_unique<QSignalSpy>(model->pageModel(i), &UserCalibrationPageModel::coeffsChanged));
    model->addRow(copy.get());
    ASSERT_EQ(model->rows()->size(), 1);
    auto* row = static_cast<Row*>(model->rows()->at(0));
    // The model builds a row of its own from the copy, which remains detached and owned by the
    // test.
    EXPECT_NE(row, copy.get());
    EXPECT_EQ(row->points().size(), 2);
    EXPECT_EQ(PointCount(), 2u);
    EXPECT_EQ(model->cal().page(0)->pointCount(), 1u);
    EXPECT_EQ(model->cal().page(2)->pointCount(), 1u);
    EXPECT_TRUE(row->PointsOf(0)[0]->enabled);
    EXPECT_FALSE(row->PointsOf(2)[0]->enabled);
    // Rows hold degrees Celsius and points hold kelvin: 35 + 273.15 = 308.15. The conversion is in
    // floating point, hence the tolerance.
    EXPECT_NEAR(row->PointsOf(0)[0]->temperature, 308.15, 1e-9);
    EXPECT_EQ(row->PointsOf(2)[0]->counts, 1352.0);
    EXPECT_EQ(coeffs[0]->count(), 1);
    EXPECT_EQ(coeffs[1]->count(), 0);
    // Page 2 did receive a point, but a disabled one, so its coefficients are not announced as
    // changed.
    EXPECT_EQ(coeffs[2]->count(), 0);
    EXPECT_TRUE(model->pageModel(0)->points()->contains(At(row, 0)));
    EXPECT_TRUE(At(row, 2)->exists());
    EXPECT_FALSE(At(row, 1)->exists());
    EXPECT_TRUE(model->dirty());
    EXPECT_TRUE(model->hasCal());
}

TEST_F(UserCalibrationLists, TheSameCopyTwiceGivesTwoEqualRows) {
    std::unique_ptr<Row> copy = Copy(50.0, {{1, true}});
    model->addRow(copy.get());
    // Adding does not consume or alter the copy, and equal rows are not merged: page 1 ends up
    // with two points.
    model->addRow(copy.get());
    ASSERT_EQ(model->rows()->size(), 2);
    const QList<Row*> rows = model->rows()->toList<Row>();
    EXPECT_EQ(rows[0]->temperature(), rows[1]->temperature());
    EXPECT_EQ(rows[0]->emissivity(), rows[1]->emissivity());
    EXPECT_EQ(rows[0]->PointsOf(1)[0]->counts, rows[1]->PointsOf(1)[0]->counts);
    EXPECT_EQ(model->cal().page(1)->pointCount(), 2u);
}

TEST_F(UserCalibrationLists, AddRowWithoutAnExistingMeasurementChangesNothing) {
    std::unique_ptr<Row> copy = Copy(50.0, {});
    model->setDirty(false);
    model->addRow(copy.get());
    EXPECT_EQ(model->rows()->size(), 0);
    EXPECT_FALSE(model->dirty());
    EXPECT_FALSE(model->hasCal());
}

TEST_F(UserCalibrationLists, AddRowWithFewerMeasurementsThanPagesUsesThoseItHas) {
    std::unique_ptr<Row> copy = Copy(40.0, {{0, true}, {1, true}});
    // The copy shrinks from three measurements to two, yet the row made from it has one for each
    // of the model's three pages.
    copy->resizeMeasurements(2);
    model->addRow(copy.get());
    ASSERT_EQ(model->rows()->size(), 1);
    EXPECT_EQ(PointCount(), 2u);
    EXPECT_EQ(static_cast<Row*>(model->rows()->at(0))->measurements()->size(), 3);
}

TEST_F(UserCalibrationLists, WithTheDefaultsInUseAnAddedRowSetsThem) {
    model->setUseDefaultEmissivity(true);
    std::unique_ptr<Row> first = Copy(20.0, {{0, true}});
    model->addRow(first.get());
    std::unique_ptr<Row> copy = Copy(60.0, {{0, true}});
    // Only the second copy carries 0.95. Adding it moves the default, and with it the first row,
    // which was added earlier with the old value.
    copy->setEmissivity(0.95);
    model->addRow(copy.get());
    EXPECT_EQ(model->defaultEmissivity(), 0.95);
    for (Row* row : model->rows()->toList<Row>()) {
        EXPECT_EQ(row->emissivity(), 0.95);
        // The points are checked besides the row, since the calibration must follow the shared
        // default too.
        EXPECT_EQ(row->points().front()->emissivity, 0.95);
    }

    model->setUseDefaultReflectedRadiance(true);
    std::unique_ptr<Row> reflecting = Copy(80.0, {{0, true}});
    reflecting->reflectedRadiance()->setType(Refl::Constant);
    reflecting->reflectedRadiance()->setConstant(0.003);
    model->addRow(reflecting.get());
    EXPECT_EQ(model->defaultReflectedRadiance()->type(), Refl::Constant);
    EXPECT_EQ(model->defaultReflectedRadiance()->constant(), 0.003);
    for (Row* row : model->rows()->toList<Row>()) {
        EXPECT_EQ(row->reflectedRadiance()->constant(), 0.003);
        EXPECT_EQ(row->points().front()->reflType, tyx::CRCalFile::ReflConstant);
        EXPECT_EQ(row->points().front()->reflConstant, 0.003);
    }
}

TEST_F(UserCalibrationLists, AReflectedRadianceAssignWithTheDefaultInUseMovesTheDefaultAndEveryRow) {
    std::unique_ptr<Row> a = Copy(20.0, {{0, true}});
    std::unique_ptr<Row> b = Copy(70.0, {{1, true}});
    model->addRow(a.get());
    model->addRow(b.get());
    model->setUseDefaultReflectedRadiance(true);
    Row* first = static_cast<Row*>(model->rows()->at(0));
    // Editing a clone and assigning it makes the whole change arrive in one step, through one row
    // only; the second row must follow by way of the default.
    std::unique_ptr<Refl> set(first->reflectedRadiance()->clone());
    set->setType(Refl::Calculate);
    set->setTemperature(25.0);
    set->setEmissivity(0.5);
    model->setDirty(false);
    first->reflectedRadiance()->assign(set.get());
    EXPECT_EQ(model->defaultReflectedRadiance()->type(), Refl::Calculate);
    EXPECT_EQ(model->defaultReflectedRadiance()->temperature(), 25.0);
    for (Row* row : model->rows()->toList<Row>()) {
        EXPECT_EQ(row->reflectedRadiance()->type(), Refl::Calculate);
        const auto& point = row->points().front();
        EXPECT_EQ(point->reflType, tyx::CRCalFile::ReflCalculate);
        // The 25 degrees set on the model is stored in the point as 25 + 273.15 = 298.15 kelvin.
        EXPECT_NEAR(point->reflTemperature, 298.15, 1e-9);
        EXPECT_EQ(point->reflEmissivity, 0.5);
    }
    EXPECT_TRUE(model->dirty());
}

TEST_F(UserCalibrationLists, RemoveAllRowsLeavesNoPoint) {
    for (double t : {20.0, 40.0, 60.0}) {
        std::unique_ptr<Row> copy = Copy(t, {{0, true}, {1, true}, {2, false}});
        model->addRow(copy.get());
    }
    // Three rows with three values each make nine points; the disabled ones on page 2 count as
    // well.
    ASSERT_EQ(PointCount(), 9u);
    model->setDirty(false);
    model->removeAllRows();
    EXPECT_EQ(PointCount(), 0u);
    EXPECT_EQ(model->rows()->size(), 0);
    // Before the removed rows are disposed of, the pages already list none of their measurements.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(model->pageModel(i)->points()->size(), 0) << "page " << i;
    EXPECT_TRUE(model->dirty());
    usercaltest::Flush();
}

TEST_F(UserCalibrationLists, RowsOfAnotherEditorOrAlreadyRemovedAreRefused) {
    UserCalibrationModel other;
    other.setNumPages(3);
    std::unique_ptr<Row> mine = Copy(30.0, {{0, true}});
    model->addRow(mine.get());
    Row* attached = static_cast<Row*>(model->rows()->at(0));
    std::unique_ptr<Row> foreignCopy(other.createRow());
    At(foreignCopy.get(), 0)->setValue(1200.0);
    other.addRow(foreignCopy.get());
    Row* foreign = static_cast<Row*>(other.rows()->at(0));
    model->setDirty(false);
    // Adding the first row set this flag, so both flags are cleared to expose any of the refused
    // calls below that gets as far as changing something.
    model->setHasCal(false);

    model->addRow(foreignCopy.get());
    model->removeRow(foreign);
    model->sortRow(foreign);
    model->UpdatePoints(other.pageModel(0));
    // Even an attached row of this editor takes nothing from another editor's copy: its counts
    // stay at 1000 + 300 + 0 = 1300, not 1200.
    attached->assign(foreignCopy.get());
    EXPECT_EQ(model->rows()->size(), 1);
    EXPECT_EQ(PointCount(), 1u);
    EXPECT_EQ(model->pageModel(0)->points()->size(), 1);
    EXPECT_EQ(attached->PointsOf(0)[0]->counts, 1300.0);
    EXPECT_EQ(other.rows()->size(), 1);
    EXPECT_EQ(other.cal().page(0)->pointCount(), 1u);
    EXPECT_FALSE(model->dirty());
    EXPECT_FALSE(model->hasCal());

    model->removeRow(attached);
    model->setDirty(false);
    // The pointer may be used again only because no flush has run since the removal; after the
    // flush below it would dangle.
    model->removeRow(attached); // its disposal is still pending
    EXPECT_FALSE(model->dirty());
    usercaltest::Flush();
    EXPECT_EQ(model->rows()->size(), 0);
}

TEST_F(UserCalibrationLists, AdditionalResponsesComeAndGo) {
    const QString good = WriteFile("extra.txt", "# filter\n8.0 0.5\n10.0 0.9\n12.0 0.4\n");
    const QString bad = WriteFile("bad.txt", "8.0 1.5\n10.0 0.9\n");
    model->setDirty(false);
    QSignalSpy graphs(model.get(), &UserCalibrationModel::updateGraph);
    // A refused file is reported by the null result alone; list, calibration, dirty flag and graph
    // all stay as they were.
    EXPECT_EQ(model->addAdditionalResponse(bad), nullptr);
    EXPECT_EQ(model->addAdditionalResponse(
                  QUrl::fromLocalFile(QString::fromStdString(dir.file("none.txt"))).toString()),
              nullptr);
    EXPECT_EQ(model->cal().additionalResponseCount(), 0u);
    EXPECT_EQ(model->additionalResponses()->size(), 0);
    EXPECT_FALSE(model->dirty());
    EXPECT_TRUE(graphs.isEmpty());

    // The second argument decides whether the response starts enabled. A disabled one is still
    // stored and listed, so the next response gets index 1.
    UserCalibrationResponseModel* first = model->addAdditionalResponse(good, false);
    ASSERT_NE(first, nullptr);
    UserCalibrationResponseModel* second = model->addAdditionalResponse(good);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->response()->enabled);
    EXPECT_EQ(model->cal().indexOf(second->response()), 1);
    EXPECT_EQ(model->additionalResponses()->size(), 2);
    // The assertion guards back() against an empty list. Only the last emission is compared, so
    // earlier ones are allowed.
    ASSERT_FALSE(graphs.isEmpty());
    EXPECT_EQ(graphs.back().at(0).toUInt(), 8u);
    EXPECT_EQ(graphs.back().at(1).toInt(), -1);
    EXPECT_TRUE(model->dirty() && model->hasCal());

    model->setDirty(false);
    model->removeAdditionalResponse(first);
    EXPECT_EQ(model->cal().additionalResponseCount(), 1u);
    // The remaining response moves up from index 1 to 0.
    EXPECT_EQ(model->cal().indexOf(second->response()), 0);
    EXPECT_TRUE(model->dirty());
    // Removed already, or another editor's: nothing.
    model->setDirty(false);
    // The removed model is passed again before any flush, while its pointer can still be used.
    model->removeAdditionalResponse(first);
    UserCalibrationModel other;
    UserCalibrationResponseModel* foreign = other.addAdditionalResponse(good);
    ASSERT_NE(foreign, nullptr);
    model->removeAdditionalResponse(foreign);
    EXPECT_EQ(other.cal().additionalResponseCount(), 1u);
    EXPECT_EQ(model->cal().additionalResponseCount(), 1u);
    EXPECT_FALSE(model->dirty());
    usercaltest::Flush();

    model->removeAllAdditionalResponses();
    EXPECT_EQ(model->cal().additionalResponseCount(), 0u);
    EXPECT_EQ(model->additionalResponses()->size(), 0);
}

// Unlike a refused removal, clearing an already empty list counts as an edit: it sets the dirty
// flag and emits the same graph update as adding a response.
TEST_F(UserCalibrationLists, RemovingAllResponsesOfAnEmptyListStillMarksAndRefreshes) {
    model->setDirty(false);
    QSignalSpy graphs(model.get(), &UserCalibrationModel::updateGraph);
    model->removeAllAdditionalResponses();
    EXPECT_TRUE(model->dirty());
    ASSERT_FALSE(graphs.isEmpty());
    EXPECT_EQ(graphs.back().at(0).toUInt(), 8u);
    EXPECT_EQ(graphs.back().at(1).toInt(), -1);
}

} // namespace
