// The variables tree: its structure per document, ROI kind, frame-information field and function,
// the quoting of names in its symbols, the filter and the rebuilds that the registry asks for.
#include "VariablesTreeFixture.h"

#include "tyxir/mfl/MeasSymbol.h"

#include <QJSEngine>
#include <QPointer>
#include <QSignalSpy>

#include <functional>
#include <map>

namespace {

// In tree order, since tests compare whole path lists. The eight entries are also the 8 in the
// node and symbol counts further down, so an added parameter changes those numbers too.
const Paths kObjectParameterNames = {"Emissivity",
                                     "Distance",
                                     "Reflected Temperature",
                                     "Atmospheric Temperature",
                                     "Atmospheric Transmission",
                                     "Relative Humidity",
                                     "Ext Optics Temperature",
                                     "Ext Optics Transmission"};
// The thirteen statistics that the area-like ROI kinds in these tests share, listed before each
// kind's own leaves. A rectangle adds four for 17 leaves, a line five for 18 and an isotherm six
// for 19, the totals that the large-tree test counts with.
const Paths kAreaNames = {"Mean",
                          "Minimum",
                          "Minimum X Position",
                          "Minimum Y Position",
                          "Maximum",
                          "Maximum X Position",
                          "Maximum Y Position",
                          "Sum",
                          "Center",
                          "Center X Position",
                          "Center Y Position",
                          "Standard Deviation",
                          "Number of Pixels"};

// Joins the lists in the order given and keeps duplicates, so an expected list can be put together
// from shared runs of names and still be compared element by element.
Paths Concat(std::initializer_list<Paths> parts) {
    Paths out;
    for (const Paths& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

// Uses a model of its own instead of the fixture's tree, because Attach() would set the registry
// at once and hide the state before it.
TEST_F(VariablesTree, NoRegistryGivesNoTreeSettingOneBuildsItNullEmptiesIt) {
    Doc("A");
    MeasFuncVariablesTreeModel model;
    // A rebuild without a registry has to be harmless and leave the list empty, even though a
    // document already exists.
    model.update();
    EXPECT_EQ(model.nodes()->size(), 0);
    QSignalSpy changed(&model, &MeasFuncVariablesTreeModel::measurementFunctionsChanged);
    model.setMeasurementFunctions(reg);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_GT(model.nodes()->size(), 0);
    // Setting the registry it already has is no change, so the count of the signal stays at 1.
    model.setMeasurementFunctions(reg);
    EXPECT_EQ(changed.count(), 1);
    // Dropping the registry counts as a change and clears the nodes at once, without a call to
    // update().
    model.setMeasurementFunctions(nullptr);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.nodes()->size(), 0);
    // No longer connected: the registry's announcement builds nothing.
    emit reg->availableVariableNamesChanged();
    EXPECT_EQ(model.nodes()->size(), 0);
}

TEST_F(VariablesTree, DocumentWithoutRoisOrFieldsHasItsGroups) {
    Doc("A");
    Attach();
    // The list runs depth first: a parent comes before its descendants, and a group's leaves come
    // before the next group. Without ROIs and fields a document gives 12 nodes: itself, three
    // groups and eight parameters.
    const Paths expected = Concat({{"A", "A/Object Parameters"},
                                   [] {
                                       // The lambda is called on the spot, so the eight leaf paths
                                       // land between their group and the next one.
                                       Paths p;
                                       for (const std::string& n : kObjectParameterNames)
                                           p.push_back("A/Object Parameters/" + n);
                                       return p;
                                   }(),
                                   {"A/Region of Interest", "A/Frame Info"}});
    EXPECT_EQ(All(), expected);
    // Only the document shows; every group is collapsed and expandable, the leaves are not.
    EXPECT_EQ(Visible(), Paths{"A"});
    for (const Node* n : Nodes()) {
        EXPECT_FALSE(n->expanded()) << Path(n);
        // The depth limit holds only in this scene, where documents are at 0, groups at 1 and
        // leaves at 2. With ROIs, depth 2 would also hold expandable nodes.
        EXPECT_EQ(n->expandable(), n->depth() < 2) << Path(n);
        // A node has either a symbol to insert or children to open, never both, so an empty symbol
        // marks a group.
        EXPECT_EQ(n->symbol().isEmpty(), n->expandable()) << Path(n);
    }
    // Groups without content are still listed, so an empty one has to be found here and not be
    // null.
    EXPECT_EQ(Find("A/Region of Interest")->childNodes().size(), 0);
    EXPECT_EQ(Find("A/Frame Info")->childNodes().size(), 0);
    EXPECT_EQ(Find("A/Object Parameters/Relative Humidity")->symbol(), "doc[\"A\"].objPar.relhum");
    EXPECT_EQ(Find("A/Object Parameters")->depth(), 1);
    EXPECT_EQ(Find("A/Object Parameters/Distance")->depth(), 2);
}

TEST_F(VariablesTree, RoiLeavesByKindInOrder) {
    // Leaves are given in display order for each kind. The row index becomes the ROI's name, so
    // row 4, the line, is found as R4.
    const struct {
        RoiModel::ETYPE type;
        Paths leaves;
    } cases[] = {
        {RoiModel::CURSOR, {"Value", "X Position", "Y Position", "Area", "Emissivity", "Distance"}},
        {RoiModel::CROSSHAIR, {"Value", "X Position", "Y Position", "Area", "Emissivity", "Distance"}},
        {RoiModel::RECT, Concat({kAreaNames, {"Area", "Single Pixel Area", "Emissivity", "Distance"}})},
        {RoiModel::MEASUREMENT_CURSOR,
         Concat({kAreaNames, {"Area", "Single Pixel Area", "Emissivity", "Distance"}})},
        {RoiModel::LINE,
         Concat({kAreaNames, {"Length", "Area", "Single Pixel Area", "Emissivity", "Distance"}})},
        {RoiModel::ISOTHERM,
         Concat({kAreaNames,
                 {"Isotherm Min", "Isotherm Max", "Area", "Single Pixel Area", "Emissivity", "Distance"}})},
    };
    // All kinds go into one document before the tree is attached, so a single build covers the
    // table.
    DocumentModel* doc = Doc("M");
    for (size_t i = 0; i < std::size(cases); ++i)
        Roi(doc, QString("R%1").arg(i), cases[i].type);
    Attach();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string roi = "M/Region of Interest/R" + std::to_string(i);
        const Node* node = Find(roi);
        // Stops the test when the ROI is missing, since the following checks dereference the node.
        ASSERT_NE(node, nullptr) << roi;
        EXPECT_EQ(ChildNames(node), cases[i].leaves) << roi;
        EXPECT_EQ(node->depth(), 2);
        EXPECT_TRUE(node->symbol().isEmpty());
        for (const Node* leaf : node->childNodes())
            EXPECT_EQ(leaf->depth(), 3);
    }
    // The symbols follow the template of each statistic.
    EXPECT_EQ(Find("M/Region of Interest/R0/Value")->symbol(), "doc[\"M\"].roi[\"R0\"].value");
    EXPECT_EQ(Find("M/Region of Interest/R2/Standard Deviation")->symbol(), "doc[\"M\"].roi[\"R2\"].stddev");
    EXPECT_EQ(Find("M/Region of Interest/R4/Length")->symbol(), "doc[\"M\"].roi[\"R4\"].length");
    EXPECT_EQ(Find("M/Region of Interest/R5/Isotherm Max")->symbol(), "doc[\"M\"].roi[\"R5\"].isomax");
    EXPECT_EQ(Find("M/Region of Interest/R3/Single Pixel Area")->symbol(),
              "doc[\"M\"].roi[\"R3\"].pixelarea");
}

TEST_F(VariablesTree, FrameInfoFieldsAndFunctionsAfterTheDocuments) {
    DocumentModel* doc = Doc("D");
    SetFrameInfo(doc, {{"Frame Counter", "1", "Int", ""}, {"Gain", "2", "Int", ""}});
    MeasurementFunctionModel* f = Make("F", "1");
    Make("G", "2");
    Attach();
    const Paths all = All();
    // Six entries: the frame-information group with its two fields, then the function group with
    // its two functions. Both iterators must come from the same vector, hence the named copy, as
    // All() returns a new one at each call.
    const Paths tail(all.end() - 6, all.end());
    EXPECT_EQ(tail, (Paths{"D/Frame Info", "D/Frame Info/Frame Counter", "D/Frame Info/Gain",
                           "Measurement Functions", "Measurement Functions/F", "Measurement Functions/G"}));
    EXPECT_EQ(Find("D/Frame Info/Gain")->symbol(), "doc[\"D\"].frameInfo[\"Gain\"]");
    EXPECT_EQ(Find("Measurement Functions/G")->symbol(), "meas[\"G\"]");
    EXPECT_EQ(Find("Measurement Functions")->depth(), 0);
    EXPECT_TRUE(Find("Measurement Functions")->visible());
    EXPECT_EQ(Find("Measurement Functions/G")->depth(), 1);

    // The edited function is left out; when it is the only one, so is the group.
    tree->setEditFunction(f);
    // Neither a new edit function nor a removal is followed by update() in this test: the tree has
    // to rebuild by itself each time.
    EXPECT_EQ(Find("Measurement Functions/F"), nullptr);
    ASSERT_NE(Find("Measurement Functions/G"), nullptr);
    // With G gone, F is the only function left, and it is the edited one, so the group would be
    // empty and is dropped. This differs from a document's groups, which stay when empty.
    reg->removeFunction(reg->getByName("G"));
    EXPECT_EQ(Find("Measurement Functions"), nullptr);
    // Without an edited function F is listed again, and its group comes back with it.
    tree->setEditFunction(nullptr);
    EXPECT_NE(Find("Measurement Functions/F"), nullptr);
}

TEST_F(VariablesTree, QuotesAndBackslashesOfAModuleNameAreEscapedInEverySymbol) {
    // The name is the five characters a, quote, b, backslash, c. Its symbols must begin with
    // doc["a\"b\\c"]. where both special characters carry a backslash.
    DocumentModel* doc = Doc("a\"b\\c");
    Roi(doc, "r", RoiModel::RECT);
    SetFrameInfo(doc, {{"f", "1", "Int", ""}});
    Attach();
    int symbols = 0;
    for (const Node* n : Nodes()) {
        // Groups have no symbol and are skipped. The counter then shows that the loop really
        // checked leaves.
        if (n->symbol().isEmpty())
            continue;
        ++symbols;
        EXPECT_TRUE(n->symbol().startsWith("doc[\"a\\\"b\\\\c\"].")) << n->symbol().toStdString();
        // The symbol resolves back to the document.
        SSymbol s;
        bool isBoolean = false;
        tyx::StandardUnit unit{};
        EXPECT_TRUE(reg->ParseSymbol(s, n->symbol(), isBoolean, unit)) << n->symbol().toStdString();
        EXPECT_EQ(s.document, doc);
    }
    // Eight object parameters, 17 statistics of the rectangle and one frame-information field, 26
    // in all.
    EXPECT_EQ(symbols, 8 + 17 + 1);
}

// Names with control characters, quotes, brackets and placeholders: every symbol of the tree
// resolves back to the object it was made for.
TEST_F(VariablesTree, SymbolsOfAwkwardNamesResolveBack) {
    // Each name endangers another step between building a symbol and parsing it: quotes and
    // backslashes the escaping, brackets the search for the end of a name, and %1 a QString::arg
    // call that would replace it. The name beyond ASCII ends in a character that takes two UTF-16
    // units.
    const QString names[] = {
        QString("quote\"d"),
        QString("single'q"),
        QString("back\\slash"),
        QString("tab\tcr\rlf\n"),
        QString("]bracket["),
        QString("%1 %2"),
        QString::fromUtf16(u"\u00e9\u4e2d\U0001F600"),
        QString(QChar(0x0001)) + QChar(0x001f) + QChar(0x007f),
        QString("\\\"\\'"),
    };
    for (const QString& name : names) {
        // Document, ROI, field and function all get the same name, so only the form of the symbol
        // tells which of them is meant.
        DocumentModel* doc = Doc(name);
        RoiModel* roi = Roi(doc, name, RoiModel::RECT);
        SetFrameInfo(doc, {{name, "1", "Int", ""}});
        MeasurementFunctionModel* f = Make(name, "1");
        // Builds a fresh tree in each round, replacing that of the name before.
        Attach();
        for (const Node* n : Nodes()) {
            if (n->symbol().isEmpty())
                continue;
            SSymbol s;
            bool isBoolean = false;
            tyx::StandardUnit unit{};
            const std::string text = n->symbol().toStdString();
            ASSERT_TRUE(reg->ParseSymbol(s, n->symbol(), isBoolean, unit)) << text;
            // A function's symbol belongs to no document, so that case leaves before the document
            // check. A ROI statistic is checked for its ROI and then falls through to the document
            // check that the other kinds get.
            switch (s.kind) {
            case SSymbol::FunctionValue:
                EXPECT_EQ(s.functionModel, f) << text;
                break;
            case SSymbol::RoiStatistic:
                EXPECT_EQ(s.roiModel, roi) << text;
                [[fallthrough]];
            default:
                EXPECT_EQ(s.document, doc) << text;
            }
            if (s.kind == SSymbol::FrameInfoField) {
                EXPECT_EQ(s.name, name) << text;
            }
        }
        // The next round compares each symbol with its own document and function. Objects left
        // over from this round would still be in the tree and fail those comparisons.
        reg->removeAllFunctions();
        root->deleteDocument(doc);
    }
}

// A filter text with the exact paths it leaves visible, in tree order. An empty list means that no
// node shows.
struct SFilterCase {
    const char* filter;
    Paths visible;
};

// Adds the parameter to the fixture in a class of its own, so the plain tests can go on using
// VariablesTree.
class VariablesTreeFilter : public VariablesTree, public ::testing::WithParamInterface<SFilterCase> {};

// Two documents and two functions; the cursor offers no "Mean".
void MakeFilterScene(VariablesTree& t) {
    // The order of creation is the order in the tree, and expected lists rely on it: R1 before C1,
    // Alpha before Beta. Alpha gives 38 nodes, Beta 31 and the function group 3, so 72 in all.
    DocumentModel* alpha = t.Doc("Alpha");
    t.Roi(alpha, "R1", RoiModel::RECT);
    t.Roi(alpha, "C1", RoiModel::CURSOR);
    VariablesTree::SetFrameInfo(alpha, {{"Counter", "1", "Int", ""}});
    DocumentModel* beta = t.Doc("Beta");
    t.Roi(beta, "R2", RoiModel::LINE);
    t.Make("Hotspot", "1");
    t.Make("Other", "2");
    // Attached last, so spies that a test installs afterwards see none of the builds that setting
    // up the scene could cause.
    t.Attach();
}

TEST_P(VariablesTreeFilter, ShowsMatchesWithTheirAncestorsExpanded) {
    MakeFilterScene(*this);
    tree->setFilter(GetParam().filter);
    EXPECT_EQ(Visible(), GetParam().visible);
    // Every expandable node that shows a child is expanded; nodes that show no child are not
    // expanded unless they match themselves.
    for (const Node* n : Nodes()) {
        // Looks at direct children only. As the loop visits each node, this covers the whole chain
        // from a match up to its document.
        bool showsChild = false;
        for (const Node* c : n->childNodes())
            showsChild = showsChild || c->visible();
        if (showsChild) {
            EXPECT_TRUE(n->expanded()) << Path(n);
        }
    }
}

// Emissivity occurs among the object parameters and under each ROI, the cursor included. The frame
// information and the functions have no such name and vanish with their groups.
const Paths kEmiss = {"Alpha",
                      "Alpha/Object Parameters",
                      "Alpha/Object Parameters/Emissivity",
                      "Alpha/Region of Interest",
                      "Alpha/Region of Interest/R1",
                      "Alpha/Region of Interest/R1/Emissivity",
                      "Alpha/Region of Interest/C1",
                      "Alpha/Region of Interest/C1/Emissivity",
                      "Beta",
                      "Beta/Object Parameters",
                      "Beta/Object Parameters/Emissivity",
                      "Beta/Region of Interest",
                      "Beta/Region of Interest/R2",
                      "Beta/Region of Interest/R2/Emissivity"};
// The two words match at different levels, "interest" in the group's name and "mean" in the
// leaf's. A leaf shows when each word is found somewhere along its path. C1 is absent because no
// name on its paths contains "mean".
const Paths kInterestMean = {
    "Alpha", "Alpha/Region of Interest", "Alpha/Region of Interest/R1", "Alpha/Region of Interest/R1/Mean",
    "Beta",  "Beta/Region of Interest",  "Beta/Region of Interest/R2",  "Beta/Region of Interest/R2/Mean"};

// The pairs with the same expected list show that letter case, surrounding or repeated spaces and
// the order of words make no difference. "beta r2 length" spreads three words over the document,
// the ROI and the leaf.
INSTANTIATE_TEST_SUITE_P(
    Words, VariablesTreeFilter,
    ::testing::Values(SFilterCase{"EMISS", kEmiss}, SFilterCase{"  emiss ", kEmiss},
                      SFilterCase{"interest mean", kInterestMean},
                      SFilterCase{"MEAN   INTEREST", kInterestMean},
                      SFilterCase{"hotspot", {"Measurement Functions", "Measurement Functions/Hotspot"}},
                      SFilterCase{"counter", {"Alpha", "Alpha/Frame Info", "Alpha/Frame Info/Counter"}},
                      SFilterCase{"beta r2 length",
                                  {"Beta", "Beta/Region of Interest", "Beta/Region of Interest/R2",
                                   "Beta/Region of Interest/R2/Length"}},
                      // Symbols are not searched.
                      SFilterCase{"objPar", {}}, SFilterCase{"nothing-matches", {}}));

TEST_F(VariablesTree, AWordOnlyInOneModuleNameShowsThatDocumentWhole) {
    MakeFilterScene(*this);
    // All() ignores visibility, so the full list can be taken from the unfiltered tree and cut
    // down to the paths that begin with Alpha. The call rfind(text, 0) == 0 is a test for a
    // prefix.
    const Paths before = All();
    tree->setFilter("alph");
    Paths alpha;
    for (const std::string& p : before)
        if (p.rfind("Alpha", 0) == 0)
            alpha.push_back(p);
    // The word matches the document's own name, which lies on the path of each node below it, so
    // the whole subtree of 38 nodes shows, opened throughout.
    EXPECT_EQ(Visible(), alpha);
    for (const Node* n : Nodes())
        EXPECT_EQ(n->expanded(), n->expandable() && Path(n).rfind("Alpha", 0) == 0) << Path(n);
}

TEST_F(VariablesTree, SpacesOnlyExpandAndShowEverything) {
    MakeFilterScene(*this);
    // Spaces hold no word to match, yet they do not act like no filter at all: an unfiltered tree
    // starts collapsed, while this one is fully open.
    tree->setFilter("   ");
    EXPECT_EQ(Visible(), All());
    for (const Node* n : Nodes())
        EXPECT_EQ(n->expanded(), n->expandable()) << Path(n);
}

TEST_F(VariablesTree, TheSameFilterTextDoesNotRebuild) {
    MakeFilterScene(*this);
    // Inserted rows reveal a rebuild. One build may insert in several steps, so later checks
    // compare with the count after the first filter and not with 1.
    QSignalSpy built(tree->nodes(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(tree.get(), &MeasFuncVariablesTreeModel::filterChanged);
    tree->setFilter("mean");
    const int afterFirst = int(built.count());
    EXPECT_GT(afterFirst, 0);
    // The same pointer after the second call shows that the nodes were kept and not replaced by
    // equal ones.
    const Node* first = Nodes().front();
    tree->setFilter("mean");
    EXPECT_EQ(built.count(), afterFirst);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Nodes().front(), first);
    // Another case is another text.
    tree->setFilter("Mean");
    // The comparison of texts is exact, although matching ignores case: "Mean" gives the same
    // matches as "mean" but still signals and rebuilds.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_GT(built.count(), afterFirst);
}

TEST_F(VariablesTree, CollapseAndExpandAfterFilteringShowOnlyWhatTheFilterAdmits) {
    MakeFilterScene(*this);
    tree->setFilter("interest mean");
    Node* alpha = Find("Alpha");
    // Collapsing hides the descendants of Alpha only; the other document keeps its expanded
    // matches.
    alpha->setExpanded(false);
    EXPECT_EQ(Visible(), (Paths{"Alpha", "Beta", "Beta/Region of Interest", "Beta/Region of Interest/R2",
                                "Beta/Region of Interest/R2/Mean"}));
    // The nodes below kept their expanded state, so one call brings back the whole filtered
    // branch.
    alpha->setExpanded(true);
    EXPECT_EQ(Visible(), kInterestMean);
    // A user's expansion of a group the filter hid shows none of its hidden children.
    Find("Alpha/Region of Interest/C1")->setExpanded(true);
    // C1 was hidden as it has no match. Opening it must neither show it nor reveal its leaves.
    EXPECT_EQ(Visible(), kInterestMean);
}

TEST_F(VariablesTree, ExpandAndCollapseWithoutFilter) {
    MakeFilterScene(*this);
    // Watches a child and not the node that is expanded, since expanding changes the visibility of
    // the children.
    QSignalSpy shown(Find("Alpha/Object Parameters"), &Node::visibleChanged);
    Node* alpha = Find("Alpha");
    alpha->setExpanded(true);
    // One change of state gives one signal, not one for each pass over the nodes.
    EXPECT_EQ(shown.count(), 1);
    Find("Alpha/Region of Interest")->setExpanded(true);
    EXPECT_TRUE(Find("Alpha/Region of Interest/R1")->visible());
    // Only one level opens at a time: R1 shows because its group is open, but R1 itself is still
    // collapsed.
    EXPECT_FALSE(Find("Alpha/Region of Interest/R1/Mean")->visible());
    alpha->setExpanded(false);
    EXPECT_EQ(Visible(), (Paths{"Alpha", "Beta", "Measurement Functions"}));
    // The inner group keeps its own state: expanding the document again shows its ROIs.
    alpha->setExpanded(true);
    EXPECT_TRUE(Find("Alpha/Region of Interest/R1")->visible());
}

TEST_F(VariablesTree, ChildrenListReferencesTheChildNodes) {
    MakeFilterScene(*this);
    Node* rois = Find("Alpha/Region of Interest");
    ObjectListModel* children = rois->children();
    ASSERT_EQ(children->size(), 2);
    EXPECT_EQ(children->at(0), Find("Alpha/Region of Interest/R1"));
    EXPECT_EQ(children->at(1), Find("Alpha/Region of Interest/C1"));
    // A node already takes its descendants with it when it is deleted. A list that owned them as
    // well would free them a second time.
    EXPECT_FALSE(children->owning());
    EXPECT_EQ(Find("Alpha/Region of Interest/R1")->parent(), rois);
    // A document is a top-level node, where the upward walk in Path() ends.
    EXPECT_EQ(Find("Alpha")->parent(), nullptr);
}

// A node destroyed by other code while listed leaves `nodes` at once, with its descendants, and
// the next rebuild frees the rest once (the sanitizer tree checks).
TEST_F(VariablesTree, ANodeDestroyedElsewhereLeavesTheNodes) {
    MakeFilterScene(*this);
    // This is 72 for the scene; the checks below count down from it.
    const int before = tree->nodes()->size();
    // Find() walks all listed nodes, so the calls after this delete would read freed memory if the
    // list still held the node.
    delete Find("Alpha/Object Parameters/Distance");
    EXPECT_EQ(tree->nodes()->size(), before - 1);
    EXPECT_EQ(Find("Alpha/Object Parameters/Distance"), nullptr);
    EXPECT_EQ(ChildNames(Find("Alpha/Object Parameters")).size(), 7u);
    delete Find("Alpha/Region of Interest/R1");
    // R1 goes with its 17 leaves, which makes 18 rows: 72 - 1 - 18 = 53.
    EXPECT_EQ(tree->nodes()->size(), before - 1 - 18);
    EXPECT_EQ(Find("Alpha/Region of Interest/R1/Mean"), nullptr);
    // Only nodes were deleted, not the parameter or the ROI behind them, so a rebuild brings back
    // all 72.
    tree->update();
    EXPECT_EQ(tree->nodes()->size(), before);
}

// QML reads the nodes through the list: a document node fetched there is never collected.
TEST_F(VariablesTree, NodesFetchedByTheEngineStayTheTrees) {
    MakeFilterScene(*this);
    QJSEngine engine;
    // QPointer turns null when its object is destroyed, so it can be asked later without touching
    // a dead node.
    QPointer<QObject> alpha = Find("Alpha");
    engine.globalObject().setProperty("nodes", engine.newQObject(tree->nodes()));
    // The engine may take ownership of a parentless object that an invokable method returns to it.
    // A document node has no parent, so it is the kind at risk here.
    EXPECT_EQ(engine.evaluate("nodes.at(0).name").toString(), "Alpha");
    // Drops the script's way to the list, so that the collection has a chance to take the
    // wrappers.
    engine.globalObject().deleteProperty("nodes");
    engine.collectGarbage();
    // A collected object may be deleted through the event loop, so pending deletions are run
    // before looking at the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alpha.isNull());
    EXPECT_EQ(QJSEngine::objectOwnership(alpha), QJSEngine::CppOwnership);
}

// Each change that the registry announces rebuilds the tree, and the filter applies again.
TEST_F(VariablesTree, RebuildsOnEveryAnnouncementOfTheRegistry) {
    MakeFilterScene(*this);
    tree->setFilter("r1");
    // The pointers are fetched once, because a later step renames Beta and a search by the old
    // name would no longer find it.
    DocumentModel* alpha = root->documentFromModuleName("Alpha");
    DocumentModel* beta = root->documentFromModuleName("Beta");
    // The steps build on each other and must keep their order: R1 is added to Beta before the
    // rename expects it under Gamma, the function is made before it is removed, and Beta is closed
    // last. A null path means that nothing is checked on that side.
    const struct {
        const char* change;
        std::function<void()> run;
        const char* appears;
        const char* goes;
    } steps[] = {
        {"ROI added", [&] { Roi(beta, "R1", RoiModel::CURSOR); }, "Beta/Region of Interest/R1/Value",
         nullptr},
        {"ROI renamed", [&] { alpha->rois()->getByName("R1")->setName("R1x"); },
         "Alpha/Region of Interest/R1x", "Alpha/Region of Interest/R1"},
        {"module renamed", [&] { beta->setModuleName("Gamma"); }, "Gamma/Region of Interest/R1", "Beta"},
        {"function made", [&] { Make("r1 function", "1"); }, "Measurement Functions/r1 function", nullptr},
        {"function removed", [&] { reg->removeFunction(reg->getByName("r1 function")); }, nullptr,
         "Measurement Functions/r1 function"},
        // The list's first ROI stands for the whole image and stays.
        {"ROI removed", [&] { alpha->rois()->removeRoi(alpha->rois()->getByName("C1")); }, nullptr,
         "Alpha/Region of Interest/C1"},
        {"document closed", [&] { root->deleteDocument(beta); }, nullptr, "Gamma"},
    };
    for (const auto& step : steps) {
        // A new spy for each step, so a rebuild from an earlier step cannot count for this one.
        QSignalSpy built(tree->nodes(), &QAbstractItemModel::rowsInserted);
        step.run();
        EXPECT_GT(built.count(), 0) << step.change;
        if (step.appears != nullptr) {
            const Node* n = Find(step.appears);
            ASSERT_NE(n, nullptr) << step.change;
            // Each path that appears contains "r1", so it is visible only if the rebuild applied
            // the filter again.
            EXPECT_TRUE(n->visible()) << step.change;
        }
        if (step.goes != nullptr) {
            // Find() also returns hidden nodes, so null means that the node is gone and not merely
            // filtered out. C1, which the filter hides, needs this.
            EXPECT_EQ(Find(step.goes), nullptr) << step.change;
        }
    }
    // Documents freed after their closing leave a tree that still rebuilds.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tree->update();
    EXPECT_NE(Find("Alpha"), nullptr);
}

TEST_F(VariablesTree, ARegistryDestroyedFirstLeavesAnEmptyTree) {
    MakeFilterScene(*this);
    // The registry goes with the root model while the tree is still attached to it.
    root.reset();
    // The fixture's pointer would dangle after the reset.
    reg = nullptr;
    EXPECT_EQ(tree->measurementFunctions(), nullptr);
    // Must notice the lost registry and end with an empty list instead of reading from it.
    tree->update();
    EXPECT_EQ(tree->nodes()->size(), 0);
}

// Twenty documents of fifty ROIs of every kind, rebuilt again and again: every node of a build
// is freed exactly once (the sanitizer tree checks for double frees and leaks).
TEST_F(VariablesTree, LargeTreeRebuildsFreeEachNodeOnce) {
    const RoiModel::ETYPE kinds[] = {RoiModel::RECT,     RoiModel::CURSOR,    RoiModel::LINE,
                                     RoiModel::ISOTHERM, RoiModel::CROSSHAIR, RoiModel::MEASUREMENT_CURSOR,
                                     RoiModel::ELLIPSE};
    // Leaves for each kind, without the ROI's own node. The lookup uses at(), which throws for a
    // kind that is missing here, so a new entry in the array above needs one here too.
    const std::map<RoiModel::ETYPE, int> leaves = {
        {RoiModel::RECT, 17},     {RoiModel::CURSOR, 6},    {RoiModel::LINE, 18},
        {RoiModel::ISOTHERM, 19}, {RoiModel::CROSSHAIR, 6}, {RoiModel::MEASUREMENT_CURSOR, 17},
        {RoiModel::ELLIPSE, 17}};
    int expected = 0;
    for (int d = 0; d < 20; ++d) {
        DocumentModel* doc = Doc(QString("doc %1").arg(d));
        // The document, the object-parameter group, its eight leaves, the ROI group and the
        // frame-information group: 12 nodes before any ROI.
        expected += 1 + 1 + 8 + 1 + 1;
        for (int r = 0; r < 50; ++r) {
            // The document's index shifts the cycle of seven kinds: document 0 starts with a
            // rectangle, document 1 with a cursor.
            const RoiModel::ETYPE kind = kinds[(d + r) % std::size(kinds)];
            Roi(doc, QString("roi %1").arg(r), kind);
            // The ROI's node and its leaves, so 18 for a rectangle and 7 for a cursor. Over all
            // documents the sum comes to 15523.
            expected += 1 + leaves.at(kind);
        }
    }
    Attach();
    for (int round = 0; round < 4; ++round) {
        // The text alternates, so rounds 1 to 3 each replace the one before and force a rebuild.
        tree->setFilter(round % 2 ? "roi 4" : "");
        // A filter hides nodes but keeps them in the list, so the count is the same with and
        // without one.
        ASSERT_EQ(tree->nodes()->size(), expected);
    }
    // Frees the last build while registry and documents still exist, the opposite order to the
    // test before.
    tree.reset();
}

// More words than the filter keeps a bit for each: the same result as the words once.
TEST_F(VariablesTree, AFilterOfManyWordsMatchesAsItsDistinctWords) {
    MakeFilterScene(*this);
    QString many;
    // Gives 35 times each of two words, in mixed case and with a leading space. Repeats must not
    // use up room or displace a word, so the result equals that of "interest mean".
    for (int i = 0; i < 70; ++i)
        many += i % 2 ? " interest" : " MEAN";
    tree->setFilter(many);
    EXPECT_EQ(Visible(), kInterestMean);
}
