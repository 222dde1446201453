// The ROI models of a document against its real worker: the setter rules and what each posts
// (read from the worker's list once its queue has run), bounds, naming and palette, removal, the
// rebuilt list and the palette the worker sends. Qt's model tester watches the list throughout.
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QSignalSpy>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tyx::reduce::SRoi;

// QGuiApplication keeps using argc and argv for as long as it lives, so all of them are static.
// The application is made on the first call and shared by later tests, since Qt allows one per
// process.
QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "test_ir_rois_models";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// The tests change models on their own thread and look at the worker's side through run(), whose
// function executes behind the commands already posted. Waiting for its result is what makes a
// posted change visible here.
class RoiModels : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        doc = std::make_unique<DocumentModel>();
        list = doc->rois();
        tester = std::make_unique<QAbstractItemModelTester>(
            list->rois(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The worker sends its list (the whole-image ROI) as it does after loading a file. Every
        // list it sent is taken before a test begins, so that none replaces the test's models.
        auto sent = std::make_shared<std::atomic<int>>(0);
        // The direct connection runs the lambda on the emitting thread at the moment of sending,
        // so the count is atomic. The shared pointer is captured by value because the connection
        // lives on after SetUp returns.
        QObject::connect(
            doc->worker(), &DocumentModelWorker::initRois, doc->worker(),
            [sent](QList<RoiPair>, uint32_t) { ++*sent; }, Qt::DirectConnection);
        QSignalSpy taken(list, &RoiListModel::imageRoiChanged);
        doc->worker()->LoadRois(QStringLiteral("/nonexistent/none.roi"));
        // The empty command stands behind the load in the queue, so once it has finished, sent no
        // longer grows. Reading the count earlier could end the wait below with a list still on
        // its way.
        doc->worker()->run([] {}).waitForFinished();
        // imageRoiChanged comes once for a list taken, so the two counts can be compared. The
        // lists arrive through this thread's event loop, which Until runs.
        ASSERT_TRUE(Until([&] { return taken.count() >= sent->load(); }));
        ASSERT_EQ(list->rois()->size(), 1);
    }
    void TearDown() override {
        // The tester watches a model that belongs to the document, so it has to go first.
        tester.reset();
        doc.reset();
    }

    // Runs this thread's event loop in slices of at most 20 ms until the condition holds or 10 s
    // are over. The condition is evaluated once more for the result, so one that became true in
    // the last slice still counts.
    template <typename F> static bool Until(F&& done) {
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // A copy of the worker's record of roi, once every command posted before has run.
    SRoi Record(RoiModel* roi) {
        // The lambda captures the record pointer and not the model, so the worker does not touch
        // the model. Copying on the worker and blocking in result() keeps the test from reading
        // the record while a command writes it.
        const tyx::reduce::SRoiPtr ref = roi->ref();
        return doc->worker()->run([ref] { return *ref; }).result();
    }
    // The position in the worker's own list, to be compared with WorkerActive. The whole-image ROI
    // is at 0 there.
    std::uint32_t WorkerIndexOf(RoiModel* roi) {
        const tyx::reduce::SRoiPtr ref = roi->ref();
        DocumentModelWorker* w = doc->worker();
        return w->run([w, ref] { return w->rois()->IndexOf(ref); }).result();
    }
    std::uint32_t WorkerActive() {
        DocumentModelWorker* w = doc->worker();
        return w->run([w] { return w->rois()->activeIndex(); }).result();
    }

    std::unique_ptr<DocumentModel> doc;
    RoiListModel* list = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(RoiModels, SettersSignalAndPostByTheirRules) {
    // A row is one action on a fresh rectangle, with a second rectangle beside it for the rules
    // that involve another ROI.
    struct SCase {
        const char* what;
        std::function<void(RoiModel& roi, RoiModel& other)> act;
        // Signal name and expected count on roi.
        std::vector<std::pair<const char*, int>> emitted;
        // Left empty where the signal count alone settles the case; the loop tests for that before
        // it calls.
        std::function<void(const RoiModel& roi, const SRoi& record)> check;
    };
    const SCase cases[] = {
        {"a palette ROI recoloured to its own colour",
         [](RoiModel& r, RoiModel&) { r.setColor(r.color()); },
         {{"paletteIndexChanged", 1}, {"colorChanged", 0}},
         [](const RoiModel& r, const SRoi& rec) {
             // The ROI starts on palette index 0, which is red. Setting that same red still cuts
             // the tie to the palette, so the index goes to -1 and signals while the colour does
             // not.
             EXPECT_EQ(r.paletteIndex(), -1);
             EXPECT_EQ(rec.paletteIndex, -1);
             EXPECT_EQ(rec.color, 0xFF0000FFu); // red, opaque
         }},
        {"palette index -1 keeps the colour and still posts",
         [](RoiModel& r, RoiModel&) { r.setPaletteIndex(-1); },
         {{"paletteIndexChanged", 1}, {"colorChanged", 0}},
         [](const RoiModel& r, const SRoi& rec) {
             EXPECT_EQ(r.color(), QColor(255, 0, 0));
             EXPECT_EQ(rec.paletteIndex, -1);
         }},
        {"palette index 2 takes palette entry 3",
         [](RoiModel& r, RoiModel&) { r.setPaletteIndex(2); },
         {{"paletteIndexChanged", 1}, {"colorChanged", 1}},
         [](const RoiModel& r, const SRoi& rec) {
             EXPECT_EQ(r.color(), QColor(0, 0, 255));
             // The record keeps red in the lowest byte and alpha in the highest: blue (0, 0, 255)
             // gives 0xFFFF0000, while the red of the first case gives 0xFF0000FF.
             EXPECT_EQ(rec.color, 0xFFFF0000u);
             EXPECT_EQ(rec.paletteIndex, 2);
         }},
        {"renaming to Image is refused",
         [](RoiModel& r, RoiModel&) { r.setName("Image"); },
         {{"nameChanged", 0}},
         [](const RoiModel& r, const SRoi& rec) {
             // The refusal has to hold on both sides, in the model and in the record. The match
             // minds case, as the later row with "image" goes through.
             EXPECT_EQ(r.name(), "Rectangle 1");
             EXPECT_EQ(std::string(rec.name.c_str()), "Rectangle 1");
         }},
        {"renaming to another ROI's name is refused",
         [](RoiModel& r, RoiModel& o) { r.setName(o.name()); },
         {{"nameChanged", 0}},
         [](const RoiModel& r, const SRoi&) { EXPECT_EQ(r.name(), "Rectangle 1"); }},
        {"renaming to the same name does nothing",
         [](RoiModel& r, RoiModel&) { r.setName("Rectangle 1"); },
         {{"nameChanged", 0}},
         {}},
        {"lower-case image is a name",
         [](RoiModel& r, RoiModel&) { r.setName("image"); },
         {{"nameChanged", 1}},
         [](const RoiModel&, const SRoi& rec) { EXPECT_EQ(std::string(rec.name.c_str()), "image"); }},
        {"inactive is no request",
         [](RoiModel& r, RoiModel&) { r.setIsActive(false); },
         {{"isActiveChanged", 0}},
         {}},
        {"isotherm below",
         [](RoiModel& r, RoiModel&) { r.setIsothermType(RoiModel::ISO_BELOW); },
         {{"isothermTypeChanged", 1}, {"isothermChanged", 1}},
         [](const RoiModel&, const SRoi& rec) {
             // Below is a test against the upper limit, so the maximum is in use and the minimum
             // is not. Above is the mirror image.
             EXPECT_FALSE(rec.isoUseMin);
             EXPECT_TRUE(rec.isoUseMax);
             EXPECT_FALSE(rec.isoInverted);
         }},
        {"isotherm inverted interval then above",
         [](RoiModel& r, RoiModel&) {
             // Going through the inverted type first shows that the second call clears isoInverted
             // again. Both signals fire for either call, hence the counts of 2.
             r.setIsothermType(RoiModel::ISO_INVERTED_INTERVAL);
             r.setIsothermType(RoiModel::ISO_ABOVE);
         },
         {{"isothermTypeChanged", 2}, {"isothermChanged", 2}},
         [](const RoiModel&, const SRoi& rec) {
             EXPECT_TRUE(rec.isoUseMin);
             EXPECT_FALSE(rec.isoUseMax);
             EXPECT_FALSE(rec.isoInverted);
         }},
        {"object parameters",
         [](RoiModel& r, RoiModel&) { r.setUseEmissivity(true); },
         {{"useEmissivityChanged", 1}, {"objParChanged", 1}},
         [](const RoiModel&, const SRoi& rec) { EXPECT_TRUE(rec.useEmissivity); }},
        {"display options",
         [](RoiModel& r, RoiModel&) { r.setDrawMinMaxMarkers(true); },
         {{"drawMinMaxMarkersChanged", 1}},
         [](const RoiModel&, const SRoi& rec) { EXPECT_TRUE(rec.drawMinMaxMarkers); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole-image ROI stays and the rest goes. Names and palette indexes then start
        // afresh, so roi is "Rectangle 1" on index 0 in each case, which the rows rely on.
        list->removeAllRois();
        RoiModel* roi = list->createRoi(RoiModel::RECT);
        RoiModel* other = list->createRoi(RoiModel::RECT);
        // The copy is thrown away; the call is made for its wait, so that the worker has run the
        // creation commands before the action starts.
        Record(roi);
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        // indexOfSignal wants the normalized signature, so "nameChanged" is looked up as
        // "nameChanged()". The table can therefore name signals without parameters only.
        for (const auto& [signal, count] : c.emitted)
            spies.push_back(
                std::make_unique<QSignalSpy>(roi, roi->metaObject()->method(roi->metaObject()->indexOfSignal(
                                                      (std::string(signal) + "()").c_str()))));
        c.act(*roi, *other);
        // No event loop has run since the action, so these are signals the setter emitted before
        // it returned.
        for (std::size_t i = 0; i < spies.size(); ++i)
            EXPECT_EQ(spies[i]->count(), c.emitted[i].second) << c.emitted[i].first;
        if (c.check)
            c.check(*roi, Record(roi));
    }
}

TEST_F(RoiModels, SamePointsArePostedAgain) {
    RoiModel* roi = list->createRoi(RoiModel::RECT);
    const QList<QPointF> points = {{1, 1}, {6, 5}};
    roi->setPoints(points);
    const tyx::reduce::SRoiPtr ref = roi->ref();
    // Emptying the record behind the model's back makes the second post visible. Without it the
    // record would hold two points whether or not setPoints had posted them again.
    doc->worker()->run([ref] { ref->points.clear(); }).waitForFinished();
    QSignalSpy changed(roi, &RoiModel::pointsChanged);
    roi->setPoints(points);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Record(roi).points.size(), 2u);
}

TEST_F(RoiModels, BoundsTruncateTheCornerAndRoundTheExtentUp) {
    struct SCase {
        QList<QPointF> points;
        QRect bounds;
    };
    // The corner is truncated toward zero: -3.5 gives -3, where rounding down would give -4. The
    // extent is rounded up: 4.2 - 2 = 2.2 gives height 3, and in the last row 10 - 2.25 = 7.75
    // gives width 8. No points, or a single one, give zero size.
    const SCase cases[] = {
        {{{-3.5, 2}, {-1.5, 4.2}}, QRect(-3, 2, 2, 3)},
        {{}, QRect(0, 0, 0, 0)},
        {{{4, 5}}, QRect(4, 5, 0, 0)},
        {{{10, 8}, {2.25, 3}, {6, 1}}, QRect(2, 1, 8, 7)},
    };
    for (const SCase& c : cases) {
        // The static function and a model given the same points must agree. The last row lists its
        // points out of order, so the bounds have to come from the extremes and not from the first
        // and last point.
        EXPECT_EQ(RoiModel::BoundsOf(c.points), c.bounds);
        RoiModel model(list);
        model.setPoints(c.points);
        EXPECT_EQ(model.bounds(), c.bounds);
    }
}

TEST_F(RoiModels, PointsThatNoPixelHasAreRefusedAndTheBoundsStayDefined) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct SCase {
        const char* what;
        QList<QPointF> points;
        QRect bounds; // BoundsOf, which holds a refused coordinate at the nearest taken one
    };
    // A coordinate is held within -1048576 to 1048576, and NaN counts as 0. So 1 to infinity spans
    // 1048576 - 1 = 1048575, and minus infinity to 4 spans 4 + 1048576 = 1048580. Converting a
    // value such as 3e12 to int directly would be undefined behaviour.
    const SCase cases[] = {
        {"NaN", {{nan, 2}, {6, 5}}, QRect(0, 2, 6, 3)},
        {"infinite", {{1, 1}, {inf, 5}}, QRect(1, 1, 1048575, 4)},
        {"minus infinite", {{-inf, 1}, {4, -inf}}, QRect(-1048576, -1048576, 1048580, 1048577)},
        {"beyond int", {{1, 1}, {4, 3e12}}, QRect(1, 1, 3, 1048575)},
        {"beyond the limit", {{1048576.5, 1}, {4, 3}}, QRect(4, 1, 1048572, 2)},
    };
    RoiModel* roi = list->createRoi(RoiModel::RECT);
    const QList<QPointF> kept = {{1, 1}, {6, 5}};
    roi->setPoints(kept);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RoiModel::BoundsOf(c.points), c.bounds);
        EXPECT_FALSE(RoiModel::AcceptsPoints(c.points));
        QSignalSpy changed(roi, &RoiModel::pointsChanged);
        roi->setPoints(c.points);
        // One bad coordinate refuses the whole list: no signal, and the old points and bounds
        // stay, here 6 - 1 = 5 by 5 - 1 = 4.
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(roi->points(), kept);
        EXPECT_EQ(roi->bounds(), QRect(1, 1, 5, 4));
        EXPECT_EQ(Record(roi).points.size(), 2u);
        // The refused lists have two points as well, so the size alone would not show whether the
        // record was overwritten. The x of the kept second point does.
        EXPECT_EQ(Record(roi).points[1].x, 6.0f);
    }
    // A record read from a file with such a point gives a model without points.
    SRoi record;
    record.points.push_back({1.0f, 2.0f});
    record.points.push_back({std::numeric_limits<float>::quiet_NaN(), 4.0f});
    // The good first point is dropped along with the NaN one; the record's points are taken as a
    // whole or not at all.
    const RoiModel fromRecord(list, nullptr, record);
    EXPECT_TRUE(fromRecord.points().isEmpty());
    EXPECT_EQ(fromRecord.bounds(), QRect(0, 0, 0, 0));
    // The limit itself is taken.
    const QList<QPointF> edge = {{-1048576, 0}, {1048576, 1}};
    EXPECT_TRUE(RoiModel::AcceptsPoints(edge));
    roi->setPoints(edge);
    EXPECT_EQ(roi->bounds(), QRect(-1048576, 0, 2097152, 1));
}

TEST_F(RoiModels, NewRoisTakeNamesAndTheLeastUsedPaletteEntry) {
    RoiModel* a = list->createRoi(RoiModel::RECT);
    RoiModel* b = list->createRoi(RoiModel::RECT);
    EXPECT_EQ(a->name(), "Rectangle 1");
    EXPECT_EQ(b->name(), "Rectangle 2");
    // Indexes count from 0 but stand for palette entries from 1 on, so index 0 shows entry 1, red,
    // and index 1 shows entry 2, (0, 128, 0).
    EXPECT_EQ(a->paletteIndex(), 0);
    EXPECT_EQ(b->paletteIndex(), 1);
    EXPECT_EQ(a->color(), QColor(255, 0, 0));
    EXPECT_EQ(b->color(), QColor(0, 128, 0));
    EXPECT_FALSE(a->isActive());
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(std::string(Record(b).name.c_str()), "Rectangle 2");
    EXPECT_EQ(Record(b).paletteIndex, 1);

    list->removeRoi(a);
    // The lowest free number is used: "Rectangle 2" still exists, but 1 became free with the
    // removal. Lines are counted on their own.
    EXPECT_EQ(list->createRoi(RoiModel::RECT)->name(), "Rectangle 1");
    EXPECT_EQ(list->createRoi(RoiModel::LINE)->name(), "Line 1");
    EXPECT_EQ(list->NewName(RoiModel::IMAGE), "ROI 1");

    list->removeAllRois();
    // Puts one rectangle on each of the 16 indexes, overriding what createRoi chose. With all used
    // equally the lowest wins, so 0 is next; a second ROI on 0 then makes 1 the lowest of the
    // least used.
    for (int i = 0; i < 16; ++i)
        list->createRoi(RoiModel::RECT)->setPaletteIndex(i);
    EXPECT_EQ(list->NextPaletteIndex(), 0);
    list->createRoi(RoiModel::RECT)->setPaletteIndex(0);
    EXPECT_EQ(list->NextPaletteIndex(), 1);
    EXPECT_EQ(list->getRoiColor(17), QColor(0, 128, 0)); // (17 mod 16) + 1 = entry 2
    EXPECT_EQ(list->getRoiColorCount(), 16);
}

TEST_F(RoiModels, AnIsothermRoiIsCreatedWithItsSettingsNameAndColour) {
    // An empty name asks for a generated one. The bool chooses the colour source: false takes the
    // given colour and leaves the palette index at -1, ignoring the 0. True takes the index, so
    // the last call of this test gets entry 4 from index 3 and ignores its empty colour.
    RoiModel* iso =
        list->createIsothermRoi("", RoiModel::ISO_INTERVAL, 20.5, 30.25, false, 0, QColor(1, 2, 3));
    EXPECT_EQ(iso->name(), "Isotherm 1");
    EXPECT_EQ(iso->paletteIndex(), -1);
    const SRoi record = Record(iso);
    EXPECT_EQ(record.type, tyx::reduce::ROI_ISOTHERM);
    EXPECT_EQ(std::string(record.name.c_str()), "Isotherm 1");
    EXPECT_EQ(record.color, 0xFF030201u);
    EXPECT_TRUE(record.isoUseMin);
    EXPECT_TRUE(record.isoUseMax);
    // The record has limits for several units, and the values passed in belong to the element of
    // the list's isotherm unit. 20.5 and 30.25 have exact binary forms, so plain equality works.
    const std::uint32_t unit = list->isothermUnit();
    EXPECT_EQ(record.isoMin[unit], 20.5);
    EXPECT_EQ(record.isoMax[unit], 30.25);
    EXPECT_EQ(list->createIsothermRoi("Hot", RoiModel::ISO_ABOVE, 0, 0, true, 3, {})->color(),
              QColor(128, 0, 0));
}

TEST_F(RoiModels, RemovalKeepsTheWholeImageRoiAndAnActiveModel) {
    RoiModel* image = list->imageRoi();
    RoiModel* a = list->createRoi(RoiModel::RECT);
    RoiModel* b = list->createRoi(RoiModel::ELLIPSE);
    list->setActiveRoi(a);
    // The worker's return to index 0 further down means something only if it had moved to a first.
    ASSERT_EQ(WorkerActive(), WorkerIndexOf(a));

    // The active role must pass to the whole-image ROI before a announces its removal, so that a
    // receiver of removed no longer finds the leaving model active. One list of strings catches
    // the order across both senders.
    std::vector<std::string> order;
    QObject::connect(list, &RoiListModel::activeRoiChanged,
                     [&](RoiModel* r) { order.push_back(r == image ? "active image" : "active other"); });
    QObject::connect(a, &RoiModel::removed, [&](RoiModel*) { order.push_back("removed a"); });
    list->removeRoi(a);
    EXPECT_EQ(order, (std::vector<std::string>{"active image", "removed a"}));
    EXPECT_EQ(list->activeRoi(), image);
    EXPECT_TRUE(image->isActive());
    EXPECT_EQ(WorkerActive(), 0u);

    // The whole-image ROI is never removed, by any of the calls.
    QSignalSpy roisChanged(list, &RoiListModel::roisChanged);
    list->removeRoi(image);
    EXPECT_EQ(roisChanged.count(), 0);
    list->setActiveRoi(b);
    // The whole-image ROI is put forward twice: in the list given to removeRois, and as a selected
    // ROI when removeSelectedRois runs, since it stays selected. Both calls have to skip it and
    // still remove the others.
    image->setIsSelected(true);
    list->removeRois({image, b});
    EXPECT_EQ(list->rois()->size(), 1);
    EXPECT_EQ(list->activeRoi(), image);
    EXPECT_EQ(roisChanged.count(), 1);
    list->createRoi(RoiModel::LINE)->setIsSelected(true);
    list->removeSelectedRois();
    EXPECT_EQ(list->rois()->size(), 1);
    EXPECT_EQ(list->rois()->at(0), image);
    const std::uint32_t workerSize =
        doc->worker()->run([this] { return doc->worker()->rois()->size(); }).result();
    EXPECT_EQ(workerSize, 1u);

    // A model of no list cannot become the active one.
    RoiModel stray(nullptr);
    list->setActiveRoi(&stray);
    EXPECT_EQ(list->activeRoi(), image);
}

TEST_F(RoiModels, ARebuiltListReplacesEveryModel) {
    RoiModel* a = list->createRoi(RoiModel::RECT);
    Record(a);
    QList<RoiPair> values;
    doc->worker()
        ->run([this, &values] {
            // The pairs are built on the worker, from the list it owns. values can be captured by
            // reference because the test blocks until the function is done.
            for (const tyx::reduce::SRoiPtr& roi : *doc->worker()->rois())
                values.append(RoiPair(roi, *roi));
        })
        .waitForFinished();
    struct SCase {
        // The index the worker sends. 0xFFFFFFFF gives no active ROI, and so must an index past
        // the end, such as 7 in a list of two.
        std::uint32_t active;
        int activeRow;
    };
    for (const SCase c : {SCase{0xFFFFFFFFu, -1}, SCase{1, 1}, SCase{7, -1}}) {
        SCOPED_TRACE(c.active);
        std::vector<std::string> order;
        // The models are replaced in each round, so these connections are made anew on the current
        // ones. There are two, the whole-image ROI and the rectangle, hence "removed" twice.
        for (RoiModel* old : list->models())
            QObject::connect(old, &RoiModel::removed, [&](RoiModel*) { order.push_back("removed"); });
        QObject::connect(list, &RoiListModel::roisChanged, [&] { order.push_back("rois"); });
        QObject::connect(list, &RoiListModel::imageRoiChanged, [&] { order.push_back("image"); });
        QObject::connect(list, &RoiListModel::activeRoiChanged,
                         [&](RoiModel*) { order.push_back("active"); });
        list->initRoisWorker(values, c.active);
        // The old models announce their removal before the list reports its change. The active
        // model comes last, when the new list and its image ROI are in place, and the signal is
        // sent even where no model is active.
        EXPECT_EQ(order, (std::vector<std::string>{"removed", "removed", "rois", "image", "active"}));
        ASSERT_EQ(list->rois()->size(), 2);
        EXPECT_EQ(list->activeRoi(), c.activeRow < 0 ? nullptr : list->rois()->at(c.activeRow));
        EXPECT_EQ(static_cast<RoiModel*>(list->rois()->at(1))->name(), "Rectangle 1");
        // The lambdas refer to this round's order, which ends with the round while list lives on.
        // Left connected, they would write to a destroyed vector in the next round.
        list->disconnect(list, &RoiListModel::roisChanged, nullptr, nullptr);
        list->disconnect(list, &RoiListModel::imageRoiChanged, nullptr, nullptr);
        list->disconnect(list, &RoiListModel::activeRoiChanged, nullptr, nullptr);
    }
}

TEST_F(RoiModels, StatisticsAndIsothermLimitsReachTheirModel) {
    RoiModel* a = list->createRoi(RoiModel::RECT);
    // The worker's edit answers with the statistics of that ROI alone.
    QSignalSpy stats(a, &RoiModel::statsChanged), imageStats(list->imageRoi(), &RoiModel::statsChanged);
    a->setPoints({{2, 2}, {8, 6}});
    ASSERT_TRUE(Until([&] { return stats.count() > 0; }));
    EXPECT_EQ(imageStats.count(), 0);

    tyx::reduce::CStats figures;
    figures.numPixels = 24;
    // Flipped from what the model has now, so that the update is a change and fovValidChanged must
    // fire.
    figures.fovValid = !a->fovValid();
    figures.left = 2;
    figures.bottom = 5;
    QSignalSpy fov(a, &RoiModel::fovValidChanged);
    // The second pair refers to a record that no model has; it must be passed over without
    // disturbing the first.
    list->statsUpdatedWorker(
        {StatPair(a->ref(), figures), StatPair(tyx::reduce::SRoiPtr(new SRoi), figures)});
    EXPECT_EQ(a->numPixels(), 24u);
    EXPECT_EQ(a->bottomLeft(), QPoint(2, 5));
    EXPECT_EQ(fov.count(), 1);

    QSignalSpy minChanged(a, &RoiModel::isothermMinChanged), maxChanged(a, &RoiModel::isothermMaxChanged);
    // The minimum is sent back as it is and must stay silent; the maximum is the limit that
    // signals.
    list->isothermsUpdatedWorker(
        {RoiIsoPair(a->ref(), {a->isothermMin(), 9.5}), RoiIsoPair(tyx::reduce::SRoiPtr(new SRoi), {1, 1})});
    EXPECT_EQ(minChanged.count(), 0);
    EXPECT_EQ(maxChanged.count(), 1);
    EXPECT_EQ(a->isothermMax(), 9.5);
}

// The model answers hit tests from the last mask copy the worker sent, never from its record's
// mask; statistics without a copy keep the last one.
TEST_F(RoiModels, HitTestsUseTheLastMaskCopySent) {
    RoiModel* a = list->createRoi(RoiModel::RECT);
    EXPECT_FALSE(a->maskCopy());
    EXPECT_FALSE(a->contains(0, 0));
    // Builds a mask whose column insideX is inside in all rows. Rows are stride bytes apart: 3 by
    // 2 with stride 8 and column 1 sets bytes 1 and 9 of 16.
    const auto copyOf = [](std::int32_t width, std::int32_t height, std::uint32_t stride, int insideX) {
        auto copy = std::make_shared<SRoiMaskCopy>();
        copy->width = width;
        copy->height = height;
        copy->stride = stride;
        copy->bytes.assign(std::size_t(stride) * std::size_t(height), 0);
        for (std::int32_t y = 0; y < height; ++y)
            copy->bytes[std::size_t(y) * stride + std::size_t(insideX)] = 1;
        return RoiMaskPtr(copy);
    };
    // The record's own mask says every pixel is inside; the model must not see it.
    doc->worker()
        ->run([ref = a->ref()] {
            ref->bitmaskStorage.resize(4 * 3);
            for (std::uint8_t& byte : ref->bitmaskStorage)
                byte = 1;
            // Taken after the resize, which may move the storage.
            ref->bitmask = ref->bitmaskStorage.data();
            ref->bitmaskWidth = 4;
            ref->bitmaskHeight = 3;
            ref->bitmaskStride = 4;
        })
        .waitForFinished();
    QSignalSpy maskChanged(a, &RoiModel::maskChanged);
    struct SCase {
        const char* what;
        RoiMaskPtr sent;
        int changes;
        // (x, y, inside) after the statistics arrived.
        std::vector<std::tuple<int, int, bool>> probes;
    };
    const RoiMaskPtr padded = copyOf(3, 2, 8, 1);
    // The rows run in order on one model, and the second relies on the mask of the first. In the
    // padded copy (1, 1) is byte 1 * 8 + 1 = 9; stepping by the width would read byte 4, which is
    // 0. In the 5 by 4 copy, (5, 3) would be byte 20, one past the end. The empty copy replaces
    // the mask, so (4, 3) is outside again.
    const SCase cases[] = {
        {"a padded copy",
         padded,
         1,
         {{1, 0, true}, {1, 1, true}, {0, 0, false}, {2, 1, false}, {3, 0, false}}},
        {"statistics alone", nullptr, 0, {{1, 1, true}, {0, 1, false}}},
        {"a new copy", copyOf(5, 4, 5, 4), 1, {{4, 3, true}, {1, 1, false}, {5, 3, false}, {-1, 0, false}}},
        {"an empty copy", std::make_shared<const SRoiMaskCopy>(), 1, {{0, 0, false}, {4, 3, false}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        maskChanged.clear();
        // The model's own figures are sent back, so that the mask is what makes the difference.
        list->statsUpdatedWorker({StatPair(a->ref(), a->stats(), c.sent)});
        EXPECT_EQ(maskChanged.count(), c.changes);
        for (const auto& [x, y, inside] : c.probes)
            EXPECT_EQ(a->contains(x, y), inside) << x << ", " << y;
    }
    EXPECT_EQ(padded->bytes[1], 1);
}

TEST_F(RoiModels, APaletteSentAgainRecoloursWithoutAChange) {
    RoiModel* a = list->createRoi(RoiModel::RECT);
    // Gives the ROI another colour while it stays on index 0, so the palette sent next has
    // something to put right.
    a->updateColorFromPalette(QColor(9, 9, 9));
    QSignalSpy paletteChanged(list, &RoiListModel::paletteChanged);
    list->initRoiPaletteWorker(RoiListModel::DefaultPalette());
    // An equal palette is not signalled as a change, yet the ROI takes its colour from it again,
    // and the worker's record holds red as well.
    EXPECT_EQ(paletteChanged.count(), 0);
    EXPECT_EQ(a->color(), QColor(255, 0, 0));
    EXPECT_EQ(Record(a).color, 0xFF0000FFu);

    QList<QColor> other = RoiListModel::DefaultPalette();
    // Entry 1 is what index 0 shows, so this is the entry that must reach a.
    other[1] = QColor(10, 20, 30);
    list->initRoiPaletteWorker(other);
    EXPECT_EQ(paletteChanged.count(), 1);
    EXPECT_EQ(a->color(), QColor(10, 20, 30));
}

} // namespace
