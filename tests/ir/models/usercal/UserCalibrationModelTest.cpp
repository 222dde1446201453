// The calibration editor model: following a real document's ROIs, the pages with their NUC
// slots and the rows' measurements, the edit-state flags as a table of operations, the stored
// defaults read at construction, the file texts, and the refusals that change nothing.
#include "UsercalOpenDocument.h"
#include "UsercalTestApp.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationNucModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSettings>
#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using usercaltest::COpenDocument;
using usercaltest::Flush;
using usercaltest::FreshSettings;
using usercaltest::Until;

// The model's document and ROI signals, by name, in the order emitted.
struct SRoiSignals {
    // The lambdas capture this, so a spy must stay where it was built. The context is declared
    // after the log and is therefore destroyed first, which cuts the connections while the log
    // still exists.
    explicit SRoiSignals(UserCalibrationModel& model) {
        QObject::connect(&model, &UserCalibrationModel::roiNamesChanged, &context,
                         [this] { log.push_back("names"); });
        QObject::connect(&model, &UserCalibrationModel::roiIndexChanged, &context,
                         [this] { log.push_back("index"); });
        QObject::connect(&model, &UserCalibrationModel::documentChanged, &context,
                         [this] { log.push_back("document"); });
    }
    QStringList log;
    // The connections end with the log.
    QObject context;
};

// One model walks through the steps in sequence, and each step starts from the state the previous
// one left. Steps therefore cannot be reordered or dropped without reworking the expectations
// after them.
TEST(UserCalibrationRois, FollowTheDocumentsRoisByTheTrackingRules) {
    FreshSettings();
    COpenDocument open;
    ASSERT_TRUE(open.opened);
    RoiListModel* list = open.rois();
    auto model = std::make_unique<UserCalibrationModel>();
    SRoiSignals spy(*model);
    auto Make = [&](RoiModel::ETYPE type) { return list->createRoi(type); };

    // The emitted list is compared whole and in order, so an extra, missing or swapped signal
    // fails the step. An empty list means the action must be silent.
    struct SStep {
        const char* what;
        std::function<void()> act;
        QStringList listed; // names of the ROI models in rois
        QStringList names;  // roiNames
        int index;
        QStringList emitted;
    };
    // The step lambdas fill and use these through references. They are declared before the table,
    // and are null until the steps that create the ROIs have run.
    RoiModel* first = nullptr;
    RoiModel* second = nullptr;
    const SStep steps[] = {
        {"only the whole-image ROI: nothing to offer",
         [&] { model->setDocument(open.doc.get()); },
         {},
         {},
         -1,
         {"names", "document"}},
        {"an isotherm is never listed",
         [&] { list->createIsothermRoi("Hot", RoiModel::ISO_ABOVE, 30.0, 40.0, true, 0, QColor()); },
         {},
         {},
         -1,
         {"names"}},
        {"unbound, a rectangle joins the document",
         [&] {
             // Unbinding first is what keeps the creation and the naming out of the log. The
             // unbinding itself accounts for the single "document" entry, and no "names" follows.
             model->setDocument(nullptr);
             first = Make(RoiModel::RECT);
             first->setName("R1");
         },
         {},
         {},
         -1,
         {"document"}},
        {"binding with index -1 selects the first ROI, names before index",
         [&] { model->setDocument(open.doc.get()); },
         {"R1"},
         {"R1"},
         0,
         {"names", "index", "document"}},
        {"a second ROI, then named: the index stays",
         [&] {
             // Creation and naming each produce one "names" signal. The selected index 0 still
             // points at R1, so no "index" signal comes with them.
             second = Make(RoiModel::ELLIPSE);
             second->setName("R2");
         },
         {"R1", "R2"},
         {"R1", "R2"},
         0,
         {"names", "names"}},
        {"choosing the second", [&] { model->setRoiIndex(1); }, {"R1", "R2"}, {"R1", "R2"}, 1, {"index"}},
        {"an index past the ROIs is refused",
         [&] { model->setRoiIndex(2); },
         {"R1", "R2"},
         {"R1", "R2"},
         1,
         {}},
        {"an index below -1 is refused", [&] { model->setRoiIndex(-2); }, {"R1", "R2"}, {"R1", "R2"}, 1, {}},
        {"the same index is no change", [&] { model->setRoiIndex(1); }, {"R1", "R2"}, {"R1", "R2"}, 1, {}},
        {"a shrink that leaves ROIs keeps the index past the end",
         [&] { list->removeRoi(first); },
         {"R2"},
         {"R2"},
         1,
         {"names"}},
        {"a rename updates the names in place",
         [&] { second->setName("Spot"); },
         {"Spot"},
         {"Spot"},
         1,
         {"names"}},
        {"-1 is accepted", [&] { model->setRoiIndex(-1); }, {"Spot"}, {"Spot"}, -1, {"index"}},
        {"back to 0", [&] { model->setRoiIndex(0); }, {"Spot"}, {"Spot"}, 0, {"index"}},
        {"unbinding empties the ROIs and keeps names and index",
         [&] { model->setDocument(nullptr); },
         {},
         {"Spot"},
         0,
         {"document"}},
        {"unbound, the document's changes do not reach the model",
         [&] { second->setName("Other"); },
         {},
         {"Spot"},
         0,
         {}},
        {"rebinding keeps the index",
         [&] { model->setDocument(open.doc.get()); },
         {"Other"},
         {"Other"},
         0,
         {"names", "document"}},
        {"the last listed ROI goes: index -1, names before index",
         [&] { list->removeRoi(second); },
         {},
         {},
         -1,
         {"names", "index"}},
    };
    // The log is cleared before the action, so a step's expectation covers its own signals and
    // nothing carried over from the step before.
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        spy.log.clear();
        step.act();
        EXPECT_EQ(spy.log, step.emitted);
        QStringList listed;
        // The listed ROIs and roiNames are checked separately because they can differ: after
        // unbinding, the list is empty while roiNames still holds "Spot".
        for (QObject* roi : model->rois()->objects())
            listed.push_back(static_cast<RoiModel*>(roi)->name());
        EXPECT_EQ(listed, step.listed);
        EXPECT_EQ(model->roiNames(), step.names);
        EXPECT_EQ(model->roiIndex(), step.index);
    }
    // The model is destroyed while still bound, since the last steps rebound it. The two ROIs that
    // remain are the whole-image one and the isotherm; the rectangle and the ellipse were removed
    // by the steps.
    model.reset();
    Flush();
    // Removed ROIs are the document's to dispose of; the others outlive the model.
    EXPECT_EQ(list->rois()->size(), 2);
}

// The model lets go of the ROIs in two ways here: by unbinding, and by being destroyed while bound
// again. Neither may delete an ROI.
TEST(UserCalibrationRois, TheModelNeverDeletesTheDocumentsRois) {
    FreshSettings();
    COpenDocument open;
    ASSERT_TRUE(open.opened);
    // QPointer becomes null when its object is destroyed, so a wrongly deleted ROI shows up as a
    // failed check and not as a read of freed memory.
    QPointer<RoiModel> a = open.rois()->createRoi(RoiModel::RECT);
    QPointer<RoiModel> b = open.rois()->createRoi(RoiModel::LINE);
    {
        UserCalibrationModel bound;
        bound.setDocument(open.doc.get());
        ASSERT_EQ(bound.rois()->size(), 2);
        bound.setDocument(nullptr);
        bound.setDocument(open.doc.get());
    }
    Flush();
    EXPECT_FALSE(a.isNull());
    EXPECT_FALSE(b.isNull());
    // The document counts three, the two created here plus its whole-image ROI. The model listed
    // two, because it leaves the whole-image one out.
    EXPECT_EQ(open.rois()->rois()->size(), 3);
}

// The reverse order of destruction: the document is destroyed while the model is still bound to
// it. The model must then report no document and an empty ROI list by itself.
TEST(UserCalibrationRois, TheDocumentMayGoFirst) {
    FreshSettings();
    auto open = std::make_unique<COpenDocument>();
    ASSERT_TRUE(open->opened);
    open->rois()->createRoi(RoiModel::RECT);
    UserCalibrationModel model;
    model.setDocument(open->doc.get());
    ASSERT_EQ(model.rois()->size(), 1);
    // The document is held by unique_ptr so that it can be destroyed here, ahead of the model,
    // which lives to the end of the test.
    open.reset();
    Flush();
    EXPECT_EQ(model.document(), nullptr);
    EXPECT_EQ(model.rois()->size(), 0);
    // The document pointer is already null at this point. The call has no expectation of its own;
    // it must simply get through without reaching for the destroyed document.
    model.setDocument(nullptr);
}

// Pages, rows and NUC slots.
class UserCalibrationPages : public ::testing::Test {
protected:
    void SetUp() override { FreshSettings(); }

    // A row attached to the model with one measurement per page.
    UserCalibrationRowModel* AddRow() {
        // The row gets one measurement per existing page before it joins the list. From then on
        // the model itself grows and shrinks the measurements as pages come and go, which the
        // tests below check.
        auto* row = new UserCalibrationRowModel(&model);
        row->resizeMeasurements(model.numPages());
        model.rows()->push_back(row);
        return row;
    }
    // Slot p holds a NUC file that names its preset.
    void LoadSlot(int p) {
        // The slot number is written into the file as preset and as description, so a file can
        // still be recognised after it has moved to another slot. The loaded flag lives in the
        // slot's model and is set separately.
        model.nucFile(p).Create(4, 3, p, tyx::CNucFile::TableGain);
        model.nucFile(p).description = tyx::CString(std::to_string(p).c_str());
        model.nucModel(p)->setLoaded(true);
    }
    // The flags of the whole slot range are gathered, not just those of existing pages, so one
    // comparison also shows that slots beyond the last page are hidden.
    std::vector<bool> Available() const {
        std::vector<bool> flags;
        for (int p = 0; p < UserCalibrationModel::kSlots; ++p)
            flags.push_back(model.nucAvailable(p));
        return flags;
    }

    // GoogleTest builds the fixture anew for each test, so pages, rows and loaded slots do not
    // carry over from one test to the next.
    UserCalibrationModel model;
};

// Pages, measurements and NUC slots must shift together. With four pages, removing page 1 turns 2
// into 1 and 3 into 2, leaves 0 alone and frees slot 3.
TEST_F(UserCalibrationPages, RemovingPageOneOfFourMovesTheRestDown) {
    model.setNumPages(4);
    UserCalibrationRowModel* row = AddRow();
    for (int p = 0; p < 4; ++p)
        LoadSlot(p);
    // The objects are noted before the removal so that they can be compared by address afterwards.
    // The survivors must be the same objects renumbered, not new ones with the same content.
    const QList<UserCalibrationPageModel*> pages = model.pages()->toList<UserCalibrationPageModel>();
    const QList<UserCalibrationMeasurementModel*> values =
        row->measurements()->toList<UserCalibrationMeasurementModel>();
    // Items 2 and 0 are watched as a pair: item 2 changes its number and must signal once, while
    // item 0 keeps its number and must stay silent. The removed item 1 is not touched after the
    // removal.
    QSignalSpy renumbered2(values[2], &UserCalibrationMeasurementModel::pageIndexChanged);
    QSignalSpy renumbered0(values[0], &UserCalibrationMeasurementModel::pageIndexChanged);
    QSignalSpy page2(pages[2], &UserCalibrationPageModel::indexChanged);
    QSignalSpy page0(pages[0], &UserCalibrationPageModel::indexChanged);
    QSignalSpy unloaded3(model.nucModel(3), &UserCalibrationNucModel::loadedChanged);
    QSignalSpy hidden3(model.nucModel(3), &UserCalibrationNucModel::availableChanged);
    QSignalSpy numPages(&model, &UserCalibrationModel::numPagesChanged);
    // The setup may have left the flag set, so it is cleared here. The dirty check below then
    // proves that the removal itself marks the model.
    model.setDirty(false);

    model.removePage(1);

    EXPECT_EQ(model.numPages(), 3);
    // The calibration record keeps its own page list beside the page models, and the two counts
    // must agree after each page operation.
    EXPECT_EQ(model.cal().pageCount(), 3u);
    EXPECT_EQ(numPages.count(), 1);
    EXPECT_TRUE(model.dirty());
    const QList<UserCalibrationMeasurementModel*> left =
        row->measurements()->toList<UserCalibrationMeasurementModel>();
    ASSERT_EQ(left.size(), 3);
    // The measurements that belonged to pages 0, 2 and 3 close up in their old order, and their
    // page indices are then 0, 1 and 2 without a gap.
    EXPECT_EQ(left[0], values[0]);
    EXPECT_EQ(left[1], values[2]);
    EXPECT_EQ(left[2], values[3]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(left[i]->pageIndex(), i);
    EXPECT_EQ(renumbered2.count(), 1);
    EXPECT_EQ(renumbered0.count(), 0);
    const QList<UserCalibrationPageModel*> kept = model.pages()->toList<UserCalibrationPageModel>();
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[1], pages[2]);
    EXPECT_EQ(kept[1]->index(), 1);
    EXPECT_EQ(page2.count(), 1);
    EXPECT_EQ(page0.count(), 0);
    // Slots 2 and 3 moved to 1 and 2; slot 3 is unloaded and hidden.
    EXPECT_EQ(std::string(model.nucFile(0).description.c_str()), "0");
    EXPECT_EQ(std::string(model.nucFile(1).description.c_str()), "2");
    EXPECT_EQ(std::string(model.nucFile(2).description.c_str()), "3");
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(model.nucLoaded(p)) << p;
    EXPECT_FALSE(model.nucLoaded(3));
    // Clearing the loaded flag is not enough for the freed slot. Its file must be emptied too, or
    // the file of the old page 3 would exist twice, in slots 2 and 3.
    EXPECT_FALSE(model.nucFile(3).IsValid());
    EXPECT_FALSE(model.nucAvailable(3));
    EXPECT_EQ(unloaded3.count(), 1);
    EXPECT_EQ(hidden3.count(), 1);
    // Eight flags, one per slot: the three remaining pages keep theirs and the other five slots
    // are unavailable.
    EXPECT_EQ(Available(), (std::vector<bool>{true, true, true, false, false, false, false, false}));
}

TEST_F(UserCalibrationPages, SetNumPagesGrowsAndShrinksFromTheEnd) {
    // The expected rows are the first row of each insertion or removal signal. A batched change
    // would show as a single entry, so the lists also prove that pages come and go one at a time.
    struct SCase {
        int from, to;
        std::vector<int> added, removed; // page rows, in order
    };
    const SCase cases[] = {
        {1, 4, {1, 2, 3}, {}},
        {8, 1, {}, {7, 6, 5, 4, 3, 2, 1}},
        {3, 3, {}, {}},
        {2, 0, {}, {1, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // Going to 0 first drops the pages left by the previous case, so the starting pages are
        // new. The row is added after that, when the page count matches the case.
        model.setNumPages(0);
        model.setNumPages(c.from);
        UserCalibrationRowModel* row = AddRow();
        std::vector<int> added, removed;
        // Observation starts once the starting pages exist. From 1 to 4 the log then reads 1, 2,
        // 3, and from 8 to 1 it reads 7 down to 1, because shrinking takes the last page first.
        QObject::connect(model.pages(), &QAbstractItemModel::rowsInserted,
                         [&](const QModelIndex&, int first, int) { added.push_back(first); });
        QObject::connect(model.pages(), &QAbstractItemModel::rowsAboutToBeRemoved,
                         [&](const QModelIndex&, int first, int) { removed.push_back(first); });
        model.setNumPages(c.to);
        // The lambdas refer to vectors local to this pass. The connections must end here, or the
        // next pass would write into vectors that are gone.
        QObject::disconnect(model.pages(), nullptr, nullptr, nullptr);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(model.numPages(), c.to);
        EXPECT_EQ(static_cast<int>(model.cal().pageCount()), c.to);
        EXPECT_EQ(row->measurements()->size(), c.to);
        // With the file type left as it was, a slot is available exactly when a page with its
        // number exists: after shrinking to 1, slot 0 is available and slots 1 to 7 are not.
        for (int p = 0; p < UserCalibrationModel::kSlots; ++p)
            EXPECT_EQ(model.nucAvailable(p), p < c.to) << p;
        // The row leaves before the next case, so the model then holds just the row that the case
        // adds for itself.
        model.rows()->removeAll();
    }
}

TEST_F(UserCalibrationPages, ANewPageOfAnImageryFileGetsNoSlot) {
    // The first page is added before the file type changes, so it receives its slot. That gives a
    // contrast to the second page, which is counted as a page but leaves slot 1 hidden and silent.
    model.addPage();
    model.setFileType(UserCalibrationModel::ImagerFile);
    QSignalSpy available(model.nucModel(1), &UserCalibrationNucModel::availableChanged);
    model.addPage();
    EXPECT_EQ(model.numPages(), 2);
    EXPECT_TRUE(model.nucAvailable(0));
    EXPECT_FALSE(model.nucAvailable(1));
    EXPECT_EQ(available.count(), 0);
}

TEST_F(UserCalibrationPages, RefusalsChangeNothingAndEmitNothing) {
    // Eight pages is the upper limit, so one more page must be refused. Valid page numbers are
    // then 0 to 7, which makes 8 and -1 the nearest numbers outside the range.
    model.setNumPages(8);
    // The row is there to catch a refusal that comes too late, after the measurements have already
    // been resized.
    UserCalibrationRowModel* row = AddRow();
    model.setDirty(false);
    struct SCase {
        const char* what;
        std::function<void()> act;
    };
    const SCase cases[] = {
        {"a ninth page", [&] { model.addPage(); }},
        {"nine pages", [&] { model.setNumPages(9); }},
        {"a negative page count", [&] { model.setNumPages(-1); }},
        {"removing page 8", [&] { model.removePage(8); }},
        {"removing page -1", [&] { model.removePage(-1); }},
        {"a ROI index without ROIs", [&] { model.setRoiIndex(0); }},
        {"a ROI index below -1", [&] { model.setRoiIndex(-7); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy pages(&model, &UserCalibrationModel::numPagesChanged);
        QSignalSpy dirty(&model, &UserCalibrationModel::dirtyChanged);
        QSignalSpy index(&model, &UserCalibrationModel::roiIndexChanged);
        QSignalSpy rows(model.pages(), &QAbstractItemModel::rowsInserted);
        c.act();
        // Signal counts cannot be negative, so a sum of zero proves that none of the four fired.
        EXPECT_EQ(pages.count() + dirty.count() + index.count() + rows.count(), 0);
        EXPECT_EQ(model.numPages(), 8);
        EXPECT_EQ(model.cal().pageCount(), 8u);
        EXPECT_EQ(row->measurements()->size(), 8);
        EXPECT_FALSE(model.dirty());
        EXPECT_EQ(model.roiIndex(), -1);
    }
}

// Edit-state flags: each operation from a fresh model (after its own preparation).
TEST(UserCalibrationState, DirtyAndHasCalFollowTheOperations) {
    // An empty prepare means that the case starts from a newly built model; the loop tests for it
    // before calling.
    struct SCase {
        const char* what;
        std::function<void(UserCalibrationModel&, DocumentModel*)> prepare;
        std::function<void(UserCalibrationModel&, DocumentModel*)> act;
        bool dirty, hasCal;
        // dirtyChanged count when it is not one per change of the flag.
        int dirtySignals = -1;
    };
    // Starting with both flags set shows which of them an operation clears. From a new model, a
    // flag that was cleared and one left alone would look the same.
    const auto Both = [](UserCalibrationModel& m, DocumentModel*) {
        m.setDirty(true);
        m.setHasCal(true);
    };
    const auto OnePage = [](UserCalibrationModel& m, DocumentModel*) {
        m.addPage();
        m.setDirty(false);
    };
    // Adding a tag sets both flags, so they are put back here. A flag found set afterwards then
    // comes from the tested operation and not from this preparation.
    const auto Tagged = [](UserCalibrationModel& m, DocumentModel*) {
        m.tags()->add("A", "1");
        m.setDirty(false);
        m.setHasCal(false);
    };
    // Starting dirty makes both halves of the operation visible: the flag falls to false and rises
    // again when the tags are erased, which gives two signals although it ends as it began.
    const auto TaggedDirty = [&](UserCalibrationModel& m, DocumentModel* d) {
        Tagged(m, d);
        m.setDirty(true);
    };
    // Adding or replacing a tag sets hasCal, while removing or renaming one marks the model dirty
    // and leaves hasCal alone. Page changes likewise affect the dirty flag alone.
    const SCase cases[] = {
        {"a page", {}, [](auto& m, auto*) { m.addPage(); }, true, false},
        {"a page removed", OnePage, [](auto& m, auto*) { m.removePage(0); }, true, false},
        {"a tag added", {}, [](auto& m, auto*) { m.tags()->add("A", "1"); }, true, true},
        {"a tag added or replaced", Tagged, [](auto& m, auto*) { m.tags()->addOrReplace("A", "2"); }, true,
         true},
        {"a tag removed", Tagged, [](auto& m, auto*) { m.tags()->removeAt(0); }, true, false},
        {"a tag renamed", Tagged, [](auto& m, auto*) { m.tags()->rename("A", "B"); }, true, false},
        {"a page's tag added", OnePage,
         [](auto& m, auto*) {
             // The model's type is a template parameter in this generic lambda, so the template
             // keyword is needed for the compiler to read the angle brackets as template
             // arguments.
             m.pages()->template toList<UserCalibrationPageModel>()[0]->tags()->add("P", "1");
         },
         true, true},
        {"binding a document", {}, [](auto& m, auto* d) { m.setDocument(d); }, false, false},
        {"choosing no ROI", {}, [](auto& m, auto*) { m.setRoiIndex(-1); }, false, false},
        {"clear", Both, [](auto& m, auto*) { m.clear(); }, false, false},
        {"revert without a backup is clear", Both, [](auto& m, auto*) { m.revert(); }, false, false},
        {"apply without a document", Both, [](auto& m, auto*) { m.apply(); }, true, true},
        {"apply with a document", Both,
         [](auto& m, auto* d) {
             // The document is what makes apply take effect. Without one both flags stay set; with
             // one the dirty flag is cleared and hasCal stays true.
             m.setDocument(d);
             m.apply();
         },
         false, true},
        {"prepareToEdit without a document", Both, [](auto& m, auto*) { m.prepareToEdit(); }, true, true},
        {"prepareToEdit erases the tags, which marks dirty again", TaggedDirty,
         [](auto& m, auto* d) {
             m.setDocument(d);
             m.prepareToEdit();
         },
         true, false, 2},
        {"prepareToEdit without tags", Both,
         [](auto& m, auto* d) {
             // With no tags to erase, nothing raises the dirty flag a second time, so it ends
             // false after a single signal. The hasCal flag set by the preparation survives.
             m.setDocument(d);
             m.prepareToEdit();
         },
         false, true},
    };
    FreshSettings();
    // The cases share one open document, while each builds its own model, so edit flags and tags
    // cannot pass from one case to the next.
    COpenDocument open;
    ASSERT_TRUE(open.opened);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        UserCalibrationModel model;
        if (c.prepare)
            c.prepare(model, open.doc.get());
        // The flags are read after the preparation, because the expected number of signals depends
        // on them: a page added to a clean model gives one signal, and apply without a document,
        // which leaves the flag true, gives none.
        const bool dirtyBefore = model.dirty(), hasCalBefore = model.hasCal();
        QSignalSpy dirty(&model, &UserCalibrationModel::dirtyChanged);
        QSignalSpy hasCal(&model, &UserCalibrationModel::hasCalChanged);
        c.act(model, open.doc.get());
        EXPECT_EQ(model.dirty(), c.dirty);
        EXPECT_EQ(model.hasCal(), c.hasCal);
        // A flag signals only when it changes.
        EXPECT_EQ(dirty.count(), c.dirtySignals >= 0 ? c.dirtySignals : (dirtyBefore != c.dirty ? 1 : 0));
        EXPECT_EQ(hasCal.count(), hasCalBefore != c.hasCal ? 1 : 0);
    }
}

// Rows, pages and tags are all filled first, so that each of the emptiness checks has something to
// detect. The tags are checked in the calibration record itself, not in the tag model.
TEST(UserCalibrationState, PrepareToEditEmptiesTheSubModelsAndTheCalibrationsTags) {
    FreshSettings();
    COpenDocument open;
    ASSERT_TRUE(open.opened);
    UserCalibrationModel model;
    model.setNumPages(2);
    auto* row = new UserCalibrationRowModel(&model);
    row->resizeMeasurements(2);
    model.rows()->push_back(row);
    model.tags()->add("A", "1");
    model.tags()->add("B", "2");
    model.setDocument(open.doc.get());
    model.prepareToEdit();
    EXPECT_EQ(model.rows()->size(), 0);
    EXPECT_EQ(row->measurements()->size(), 0);
    EXPECT_EQ(model.pages()->size(), 0);
    EXPECT_EQ(model.cal().tags.size(), 0u);
    EXPECT_FALSE(model.backupCal().has_value());
}

// The stored defaults are read when the model is built, so a case has to write its settings before
// constructing the model.
TEST(UserCalibrationState, TheFiveKeysAreReadAtConstruction) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The radiance is derived, not stored. It follows the type: Constant with 0.25 gives 0.25,
    // while None gives 0 even when a constant of 0.75 is stored.
    struct SCase {
        const char* what;
        std::vector<std::pair<const char*, QVariant>> stored;
        double emissivity;
        UserCalibrationReflectedRadianceModel::ETYPE type;
        double temperature, reflEmissivity, constant, radiance;
    };
    const SCase cases[] = {
        {"no keys keep the initial values",
         {},
         0.99,
         UserCalibrationReflectedRadianceModel::None,
         22.0,
         0.99,
         0.0,
         0.0},
        {"every key",
         {{"userCalibrationDefaultEmissivity", 0.5},
          {"userCalibrationDefaultReflectedRadianceType", 1},
          {"userCalibrationDefaultReflectedRadianceTemperature", 30.0},
          {"userCalibrationDefaultReflectedRadianceEmissivity", 0.8},
          {"userCalibrationDefaultReflectedRadianceConstant", 0.25}},
         0.5,
         UserCalibrationReflectedRadianceModel::Constant,
         30.0,
         0.8,
         0.25,
         0.25},
        {"only the constant: stored, but a None set's radiance stays 0",
         {{"userCalibrationDefaultReflectedRadianceConstant", 0.75}},
         0.99,
         UserCalibrationReflectedRadianceModel::None,
         22.0,
         0.99,
         0.75,
         0.0},
        {"only the emissivity",
         {{"userCalibrationDefaultEmissivity", 0.9}},
         0.9,
         UserCalibrationReflectedRadianceModel::None,
         22.0,
         0.99,
         0.0,
         0.0},
        {"a stored type that names no type is read as absent",
         {{"userCalibrationDefaultReflectedRadianceType", 5},
          {"userCalibrationDefaultReflectedRadianceConstant", 0.5}},
         0.99,
         UserCalibrationReflectedRadianceModel::None,
         22.0,
         0.99,
         0.5,
         0.0},
        {"a stored NaN temperature counts as a change",
         {{"userCalibrationDefaultReflectedRadianceTemperature", nan}},
         0.99,
         UserCalibrationReflectedRadianceModel::None,
         nan,
         0.99,
         0.0,
         0.0},
    };
    // NaN compares unequal to itself, so plain equality would fail for the stored NaN temperature.
    // Two NaNs count as equal here.
    const auto Same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings outlive a model, so they are reset for each case. Otherwise the keys of the
        // previous case would be read as well.
        FreshSettings();
        {
            // The inner scope ends the QSettings object before the model is built; its destructor
            // writes out pending changes.
            QSettings settings;
            for (const auto& [key, value] : c.stored)
                settings.setValue(key, value);
        }
        UserCalibrationModel model;
        const UserCalibrationReflectedRadianceModel* def = model.defaultReflectedRadiance();
        EXPECT_DOUBLE_EQ(model.defaultEmissivity(), c.emissivity);
        EXPECT_EQ(def->type(), c.type);
        EXPECT_TRUE(Same(def->temperature(), c.temperature)) << def->temperature();
        EXPECT_DOUBLE_EQ(def->emissivity(), c.reflEmissivity);
        EXPECT_DOUBLE_EQ(def->constant(), c.constant);
        EXPECT_DOUBLE_EQ(def->radiance(), c.radiance);
    }
}

TEST(UserCalibrationState, FileTextsAndTheFileName) {
    FreshSettings();
    UserCalibrationModel model;
    // The value 9 lies outside the named file types. It reads as unknown, yet it still counts as
    // able to contain NUCs, since just the plain calibration file is excluded.
    struct SType {
        UserCalibrationModel::FILE_TYPE type;
        const char* text;
    };
    const SType types[] = {
        {UserCalibrationModel::Cal, "Calibration File"},
        {UserCalibrationModel::CalPack, "Calibration Pack File"},
        {UserCalibrationModel::NucPack, "NUC/Correction Pack File"},
        {UserCalibrationModel::ImagerFile, "Imagery File"},
        {static_cast<UserCalibrationModel::FILE_TYPE>(9), "Unknown File"},
    };
    for (const SType& t : types) {
        SCOPED_TRACE(t.text);
        model.setFileType(t.type);
        EXPECT_EQ(model.fileTypeString(), QString::fromUtf8(t.text));
        EXPECT_EQ(model.canContainNucs(), t.type != UserCalibrationModel::Cal);
        // The two properties are opposites: a plain calibration file can be converted to a pack,
        // and a file that can hold NUCs cannot.
        EXPECT_NE(model.canContainNucs(), model.canConvertToPack());
    }
    struct SName {
        const char* url;
        const char* name;
    };
    // The name is the last part of the URL with percent codes decoded, so "user%20one.cal" becomes
    // "user one.cal". A URL without a path gives what follows the slashes, and a bare name or an
    // empty text stays as it is.
    const SName names[] = {
        {"", ""},
        {"file:///tmp/cals/user%20one.cal", "user one.cal"},
        {"file:///tmp/cals/pack.calpack", "pack.calpack"},
        {"mat://12-run", "12-run"},
        {"plain.cal", "plain.cal"},
    };
    for (const SName& n : names) {
        SCOPED_TRACE(n.url);
        model.setUrl(QString::fromUtf8(n.url));
        EXPECT_EQ(model.filename(), QString::fromUtf8(n.name));
    }
}

} // namespace
