// The function views: which live documents use a function as their record start or stop
// condition, the condition entries in start-then-stop order, the dependent cameras' identities,
// and the root model's operations that make and remove views with their functions.
#include "MeasFuncFixture.h"

#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/live/RealtimeModel.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/RecordSettingsModel.h"
#include "tyxir/measfunc/FunctionConditionModelToo.h"
#include "tyxir/measfunc/FunctionViewModel.h"

#include "tyx/cam/ui/CameraInfo.h"

#include <QCoreApplication>
#include <QEvent>

#include <string>
#include <vector>

namespace {

using RS = RecordSettingsModel;

// One entry as (identity, start, stop, inverted).
struct SEntry {
    std::string identity;
    bool start, stop, inverted;
    friend bool operator==(const SEntry&, const SEntry&) = default;
};
// Lives in the same namespace as SEntry so that GoogleTest finds it by argument-dependent lookup
// and prints readable entries when a comparison fails.
std::ostream& operator<<(std::ostream& os, const SEntry& e) {
    return os << "{" << e.identity << " start=" << e.start << " stop=" << e.stop << " inv=" << e.inverted
              << "}";
}

// Keeps the order of the list model, so comparing the result also checks that starts come before
// stops.
std::vector<SEntry> Entries(FunctionViewModel& view) {
    std::vector<SEntry> out;
    for (auto* e : view.conditionListModel()->toList<FunctionConditionModelToo>())
        out.push_back(
            {e->cameraIdentity().toStdString(), e->isStartCondition(), e->isStopCondition(), e->inverted()});
    return out;
}

// Neither sorts nor removes duplicates: a repeated identity in the view's list would show up in
// the comparison.
std::vector<std::string> Identities(const FunctionViewModel& view) {
    std::vector<std::string> out;
    for (const QString& s : view.dependentCamerasStringList())
        out.push_back(s.toStdString());
    return out;
}

} // namespace

// Adds to the base fixture documents with a live camera model and shorthands for their record
// conditions. The conditions go in before a view is built or updated, since a view works them out
// at those moments and does not follow later changes by itself.
class FunctionView : public MeasFunc {
public:
    // Objects released with deleteLater are only freed when their event is delivered, and no event
    // loop runs here. Sending the events after the base teardown also covers deletions posted
    // during it; a null receiver means every object.
    void TearDown() override {
        MeasFunc::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A document whose live camera model holds a camera of that identity; the worker counts it
    // live from the connect on (the connection itself fails: no such camera exists).
    DocumentModel* Live(const QString& identity) {
        DocumentModel* doc = root->createDocument();
        tyx::cam::ui::CameraInfo info(tyx::cam::SCameraInfo{}, nullptr);
        // The identity has to be set before connect, because it is what the views later report for
        // this document.
        info.setIdentity(identity);
        doc->realtime()->connect(&info);
        return doc;
    }
    // The kind of condition and the chosen function are separate settings. Passing another kind
    // leaves the function chosen but unused, and a null function is allowed; both combinations are
    // tested below.
    static void Start(DocumentModel* doc, MeasurementFunctionModel* f, bool invert = false,
                      RS::ESTART_CONDITION c = RS::START_MEASUREMENT_FUNCTION) {
        RS* s = doc->record()->settings();
        s->setStartCondition(c);
        s->setStartFunction(f);
        s->setStartFunctionInvert(invert);
    }
    // The stop side of the same three settings. Calling both helpers on one document gives it two
    // independent conditions, each with its own invert flag.
    static void Stop(DocumentModel* doc, MeasurementFunctionModel* f, bool invert = false,
                     RS::ESTOP_CONDITION c = RS::STOP_MEASUREMENT_FUNCTION) {
        RS* s = doc->record()->settings();
        s->setStopCondition(c);
        s->setStopFunction(f);
        s->setStopFunctionInvert(invert);
    }
};

TEST_F(FunctionView, NoLiveDocumentGivesNothing) {
    MeasurementFunctionModel* f = Make("F", "1 > 0");
    DocumentModel* file = Doc("file");
    // The file document has a start condition that would match, so only its not being live keeps
    // it out of the view.
    Start(file, f);
    FunctionViewModel view(f, root->documents(), nullptr);
    EXPECT_FALSE(view.usedAsStartCondition());
    EXPECT_FALSE(view.usedAsStopCondition());
    EXPECT_EQ(view.conditionListModel()->size(), 0);
    EXPECT_TRUE(view.dependentCamerasStringList().isEmpty());
    EXPECT_EQ(view.func(), f);
    EXPECT_EQ(view.host(), nullptr);
}

namespace {

// Each case: the conditions of the live documents A and B, and what the view of F shows.
struct SCase {
    // The set function runs on fresh documents before the view is built. The entries are listed
    // with starts first; the identities name each camera once.
    const char* name;
    std::function<void(DocumentModel* a, DocumentModel* b, MeasurementFunctionModel* f,
                       MeasurementFunctionModel* other)>
        set;
    bool start, stop;
    std::vector<SEntry> entries;
    std::vector<std::string> identities;
};

} // namespace

TEST_F(FunctionView, ConditionsOfLiveDocuments) {
    using D = DocumentModel*;
    using M = MeasurementFunctionModel*;
    // Two cameras of one identity give two entries but a single identity. With A stopping and B
    // starting, B's entry comes first although A was created first. A document doing both gives
    // two entries, each with its own invert flag.
    const SCase cases[] = {
        {"two cameras of one identity starting",
         [](D a, D b, M f, M) { Start(a, f), Start(b, f); },
         true,
         false,
         {{"cam", true, false, false}, {"cam", true, false, false}},
         {"cam"}},
        {"a condition naming another function",
         [](D a, D, M, M other) { Start(a, other), Stop(a, other); },
         false,
         false,
         {},
         {}},
        {"the function chosen but another condition kind",
         [](D a, D, M f, M) { Start(a, f, false, RS::START_MANUAL), Stop(a, f, false, RS::STOP_DURATION); },
         false,
         false,
         {},
         {}},
        {"a stop with its invert flag",
         [](D a, D, M f, M) { Stop(a, f, true); },
         false,
         true,
         {{"cam", false, true, true}},
         {"cam"}},
        {"a start with its invert flag",
         [](D a, D, M f, M) { Start(a, f, true); },
         true,
         false,
         {{"cam", true, false, true}},
         {"cam"}},
        {"A stopping and B starting",
         [](D a, D b, M f, M) { Stop(a, f), Start(b, f); },
         true,
         true,
         {{"other cam", true, false, false}, {"cam", false, true, false}},
         {"cam", "other cam"}},
        {"one document starting and stopping",
         [](D a, D, M f, M) { Start(a, f), Stop(a, f, true); },
         true,
         true,
         {{"cam", true, false, false}, {"cam", false, true, true}},
         {"cam"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own root model, so no document or condition carries over from the
        // one before.
        root = std::make_unique<PyrroxModel>();
        // The registry belongs to the root model just replaced, so the pointer has to be fetched
        // again before Make uses it.
        reg = root->measurementFunctions();
        MeasurementFunctionModel* f = Make("F", "1 > 0");
        MeasurementFunctionModel* other = Make("G", "1 < 0");
        DocumentModel* a = Live("cam");
        // B's camera has the same identity in the first case.
        DocumentModel* b = Live(std::string(c.name).rfind("two", 0) == 0 ? "cam" : "other cam");
        c.set(a, b, f, other);
        // Built after the conditions are in place, because the constructor is what collects them
        // here.
        FunctionViewModel view(f, root->documents(), nullptr);
        EXPECT_EQ(view.usedAsStartCondition(), c.start);
        EXPECT_EQ(view.usedAsStopCondition(), c.stop);
        EXPECT_EQ(Entries(view), c.entries);
        EXPECT_EQ(Identities(view), c.identities);
    }
}

TEST_F(FunctionView, EntriesNameTheirDocuments) {
    MeasurementFunctionModel* f = Make("F", "1 > 0");
    DocumentModel* a = Live("A");
    DocumentModel* b = Live("B");
    Stop(a, f);
    Start(b, f);
    FunctionViewModel view(f, root->documents(), nullptr);
    const auto entries = view.conditionListModel()->toList<FunctionConditionModelToo>();
    ASSERT_EQ(entries.size(), 2);
    // The starting document leads although it was created second.
    EXPECT_EQ(entries[0]->docModel(), b);
    EXPECT_EQ(entries[1]->docModel(), a);
    // Entries have no QObject parent, so no parent's destruction deletes them.
    EXPECT_EQ(entries[0]->parent(), nullptr);
}

TEST_F(FunctionView, TheConstructorTakesOnlyLiveDocumentsUpdateTakesAny) {
    MeasurementFunctionModel* f = Make("F", "1 > 0");
    DocumentModel* doc = Live("cam");
    Start(doc, f);
    // The document turns to a file; its live camera model keeps the camera information.
    doc->worker()->Open(QString());
    // Without this the test would show nothing, since a document that was still live would be
    // taken by the constructor as well.
    ASSERT_FALSE(doc->isLive());
    FunctionViewModel view(f, root->documents(), nullptr);
    EXPECT_FALSE(view.usedAsStartCondition());
    QSignalSpy listChanged(&view, &FunctionViewModel::conditionListModelChanged);
    QSignalSpy startChanged(&view, &FunctionViewModel::usedAsStartConditionChanged);
    // The documents are taken as given, without asking whether they are live. Having camera
    // information is enough to be listed.
    view.updateConditions({doc});
    EXPECT_TRUE(view.usedAsStartCondition());
    EXPECT_EQ(Entries(view), (std::vector<SEntry>{{"cam", true, false, false}}));
    EXPECT_EQ(listChanged.count(), 1);
    EXPECT_EQ(startChanged.count(), 1);
    // A document without camera information, and a null one, are skipped.
    DocumentModel* file = Doc("file");
    Start(file, f);
    // The result replaces the previous one instead of adding to it: the entry for the first
    // document is gone, although its condition was never changed.
    view.updateConditions({file, nullptr});
    EXPECT_FALSE(view.usedAsStartCondition());
    EXPECT_EQ(view.conditionListModel()->size(), 0);
    EXPECT_TRUE(view.dependentCamerasStringList().isEmpty());
}

// The entry answers from its document's camera information. No document and a document that never
// had a camera both give the fixed text, so callers never have to handle an empty identity here.
TEST_F(FunctionView, CameraIdentityIsUnknownWithoutCameraInformation) {
    DocumentModel* file = Doc("file");
    DocumentModel* live = Live("cam");
    const struct {
        DocumentModel* doc;
        const char* identity;
    } cases[] = {{nullptr, "Unknown"}, {file, "Unknown"}, {live, "cam"}};
    for (const auto& c : cases) {
        FunctionConditionModelToo entry(c.doc, true, false, false, nullptr);
        EXPECT_EQ(entry.cameraIdentity().toStdString(), c.identity);
        EXPECT_EQ(entry.docModel(), c.doc);
    }
}

// An entry outlives the document it names until the next recomputation: once the document is
// gone it answers null and "Unknown" rather than reading freed memory.
TEST_F(FunctionView, AnEntryWhoseDocumentClosedAnswersUnknown) {
    MeasurementFunctionModel* f = Make("F", "1 > 0");
    DocumentModel* doc = Live("cam");
    Start(doc, f);
    FunctionViewModel view(f, root->documents(), nullptr);
    ASSERT_EQ(view.conditionListModel()->size(), 1);
    // Fetched while the document exists. The view is not updated afterwards, so this same entry is
    // still in its list when the document goes.
    auto* entry = static_cast<FunctionConditionModelToo*>(view.conditionListModel()->at(0));
    root->deleteDocument(doc);
    // Delivers a deletion that was only posted, so that the document is really gone when the entry
    // is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(entry->docModel(), nullptr);
    EXPECT_EQ(entry->cameraIdentity(), "Unknown");
}

// A view whose function was taken away lists no condition, even of documents whose function
// condition has no function chosen.
TEST_F(FunctionView, AViewWithoutFunctionListsNothing) {
    MeasurementFunctionModel* f = Make("F", "1 > 0");
    DocumentModel* doc = Live("cam");
    // The condition kind is the function one while the function is null. A plain comparison with
    // the view's null function would match, and both conditions would be listed.
    Start(doc, nullptr);
    Stop(doc, nullptr);
    FunctionViewModel view(f, root->documents(), nullptr);
    QSignalSpy funcChanged(&view, &FunctionViewModel::funcChanged);
    view.setFunc(nullptr);
    // Setting the same function again, null included, is no change and sends no signal.
    view.setFunc(nullptr);
    EXPECT_EQ(funcChanged.count(), 1);
    view.updateConditions({doc});
    EXPECT_EQ(view.conditionListModel()->size(), 0);
    EXPECT_FALSE(view.usedAsStartCondition());
    EXPECT_FALSE(view.usedAsStopCondition());
}

TEST_F(FunctionView, ExpandedIsADisplayState) {
    // The view accepts null for the function, the documents and the host, and its display state
    // works without them.
    FunctionViewModel view(nullptr, nullptr, nullptr);
    QSignalSpy changed(&view, &FunctionViewModel::expandedChanged);
    view.setExpanded(true);
    view.setExpanded(true);
    EXPECT_TRUE(view.expanded());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(FunctionView, RootModelMakesAndRemovesViewsWithTheirFunctions) {
    // The spy is never cleared, so each count below is a running total.
    QSignalSpy changed(root.get(), &PyrroxModel::functionViewListModelChanged);
    // Error as the unit means no override.
    FunctionViewModel* a = root->createFunctionViewModel("A", Qt::red, "1 > 0", tyx::StandardUnit::Error);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->func(), reg->getByName("A"));
    EXPECT_EQ(changed.count(), 1);
    // A taken name makes neither function nor view.
    EXPECT_EQ(root->createFunctionViewModel("A", Qt::red, "2", tyx::StandardUnit::Error), nullptr);
    // A null function is refused with a null view, and like the taken name it leaves the list and
    // its signal untouched.
    EXPECT_EQ(root->createFunctionViewModelFromFunc(nullptr), nullptr);
    EXPECT_EQ(changed.count(), 1);
    // Here the function already exists in the registry and the view is made around it, unlike the
    // call above that makes both.
    FunctionViewModel* b = root->createFunctionViewModelFromFunc(Make("B", "0 > 1"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(root->functionViewListModel()->size(), 2);

    // The views follow the live documents only when asked.
    DocumentModel* doc = Live("cam");
    Start(doc, a->func());
    Stop(doc, b->func());
    // The condition is already set, but the view still shows the state from when it was made.
    EXPECT_FALSE(a->usedAsStartCondition());
    root->updateFuncConditionsForAllCameras();
    EXPECT_TRUE(a->usedAsStartCondition());
    EXPECT_TRUE(b->usedAsStopCondition());
    // Two more signals than after the refused calls, over making B's view and updating the
    // conditions.
    EXPECT_EQ(changed.count(), 3);

    // Takes the function out of the registry together with the view, even though the document
    // still names it as its start condition.
    root->removeFunctionViewModel(a);
    EXPECT_EQ(root->functionViewListModel()->size(), 1);
    EXPECT_EQ(reg->getByName("A"), nullptr);
    EXPECT_EQ(changed.count(), 4);
    root->removeAllFunctionViewModels();
    EXPECT_EQ(root->functionViewListModel()->size(), 0);
    // B's function goes as well, although it was made directly in the registry and not by the root
    // model.
    EXPECT_EQ(reg->funcs()->size(), 0);
    EXPECT_EQ(changed.count(), 5);
}
