// The function registry against the real root model, documents, ROIs and frame information:
// naming, renames, removal, dependency walks and cycles, re-resolution, the boolean names.
#include "MeasFuncFixture.h"

#include <functional>

namespace {

// Keeps the order of the list, which the dependency tests compare.
QStringList Names(const QList<MeasurementFunctionModel*>& list) {
    QStringList names;
    for (MeasurementFunctionModel* f : list)
        names.append(f->name());
    return names;
}

TEST_F(MeasFunc, NewNameFillsTheFirstGap) {
    // An empty expression is enough to create a function and take its name.
    ASSERT_NE(Make(QStringLiteral("Function 1"), QString()), nullptr);
    ASSERT_NE(Make(QStringLiteral("Function 3"), QString()), nullptr);
    EXPECT_EQ(reg->newName(), QStringLiteral("Function 2"));
}

TEST_F(MeasFunc, ATakenNameCreatesNothing) {
    ASSERT_NE(Make(QStringLiteral("A"), QStringLiteral("1")), nullptr);
    // Made after the first creation, so it counts only what the refused one would announce.
    QSignalSpy funcs(reg, &MeasurementFunctionsModel::funcsChanged);
    EXPECT_EQ(Make(QStringLiteral("A"), QStringLiteral("2")), nullptr);
    EXPECT_EQ(reg->funcs()->size(), 1);
    EXPECT_EQ(funcs.count(), 0);
    // Letter case makes another name.
    EXPECT_NE(Make(QStringLiteral("a"), QStringLiteral("2")), nullptr);
}

TEST_F(MeasFunc, ARenameToATakenNameIsRefusedSilentlyButOtherLetterCaseIsAnotherName) {
    Make(QStringLiteral("A"), QStringLiteral("1"));
    MeasurementFunctionModel* b = Make(QStringLiteral("B"), QStringLiteral("2"));
    QSignalSpy renamed(b, &MeasurementFunctionModel::nameChanged);
    // The refusal gives no result and no signal, so a caller learns of it only by reading the name
    // back.
    b->setName(QStringLiteral("A"));
    EXPECT_EQ(b->name(), QStringLiteral("B"));
    EXPECT_EQ(renamed.count(), 0);
    b->setName(QStringLiteral("a"));
    EXPECT_EQ(b->name(), QStringLiteral("a"));
    EXPECT_EQ(renamed.count(), 1);
}

TEST_F(MeasFunc, RenamesWorkBothWays) {
    MeasurementFunctionModel* old = Make(QStringLiteral("Old"), QStringLiteral("5"));
    // References are held by name, and renaming a function does not rewrite the expressions that
    // read it. "X" therefore loses its function when "Old" becomes "New", while "Y", invalid until
    // then, finds one and gives 5 + 1 = 6.
    MeasurementFunctionModel* readsOld = Make(QStringLiteral("X"), QStringLiteral("meas[\"Old\"] + 1"));
    MeasurementFunctionModel* readsNew = Make(QStringLiteral("Y"), QStringLiteral("meas[\"New\"] + 1"));
    ASSERT_TRUE(readsOld->valid());
    ASSERT_FALSE(readsNew->valid());
    QSignalSpy invalidated(readsOld, &MeasurementFunctionModel::invalidated);
    old->setName(QStringLiteral("New"));
    EXPECT_FALSE(readsOld->valid());
    EXPECT_EQ(invalidated.count(), 1);
    EXPECT_EQ(readsOld->value(), QStringLiteral("Undefined"));
    EXPECT_TRUE(readsNew->valid());
    EXPECT_EQ(readsNew->value(), QStringLiteral("6"));
}

TEST_F(MeasFunc, RemovalInvalidatesDependantsAndRecreationRestoresThem) {
    MeasurementFunctionModel* base = Make(QStringLiteral("Base"), QStringLiteral("2"));
    MeasurementFunctionModel* user = Make(QStringLiteral("User"), QStringLiteral("meas[\"Base\"] * 3"));
    ASSERT_EQ(user->value(), QStringLiteral("6"));
    QSignalSpy removed(base, &MeasurementFunctionModel::removed);
    QSignalSpy funcs(reg, &MeasurementFunctionsModel::funcsChanged);
    // From here on only the spy is asked about the removed function, not the function itself.
    reg->removeFunction(base);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(funcs.count(), 1);
    EXPECT_EQ(reg->getByName(QStringLiteral("Base")), nullptr);
    EXPECT_FALSE(user->valid());
    EXPECT_EQ(user->value(), QStringLiteral("Undefined"));
    // The dependant kept its expression, so a new function under the old name brings it back with
    // the new value, 4 * 3 = 12.
    Make(QStringLiteral("Base"), QStringLiteral("4"));
    EXPECT_TRUE(user->valid());
    EXPECT_EQ(user->value(), QStringLiteral("12"));
}

TEST_F(MeasFunc, FunctionsReferencingEachOtherAreCircularAndEvaluationEnds) {
    DocumentModel* doc = Doc(QStringLiteral("M"));
    MeasurementFunctionModel* a =
        Make(QStringLiteral("A"), QStringLiteral("meas[\"B\"] + doc[\"M\"].objPar.dist"));
    MeasurementFunctionModel* b = Make(QStringLiteral("B"), QStringLiteral("meas[\"A\"] + 1"));
    // A circle does not make a function invalid; it is reported by a flag of its own.
    ASSERT_TRUE(a->valid());
    ASSERT_TRUE(b->valid());
    EXPECT_TRUE(a->isCircular());
    EXPECT_TRUE(b->isCircular());
    EXPECT_EQ(a->getReferencedFuncs(), QVariantList{QVariant::fromValue(b)});
    EXPECT_EQ(a->getFunctionDependenciesNames(), QStringList{QStringLiteral("B")});
    EXPECT_EQ(b->getFunctionDependenciesNames(), QStringList{QStringLiteral("A")});
    // Read before the spies exist, so that signals from these first reads are not counted.
    a->value();
    b->value();
    // One input change reaches both, once each, and reading them ends.
    QSignalSpy aChanged(a, &MeasurementFunctionModel::valueChanged);
    QSignalSpy bChanged(b, &MeasurementFunctionModel::valueChanged);
    // Only "A" reads the distance directly. The change passes from it to "B" and would come back
    // to "A", so a count of one each shows that the walk stops at functions already reached.
    doc->objectParameters()->setDistance(7.0f);
    EXPECT_EQ(aChanged.count(), 1);
    EXPECT_EQ(bChanged.count(), 1);
    EXPECT_TRUE(a->evaluate());
    EXPECT_TRUE(b->evaluate());
}

// "A" reads "D" by two paths, through "B" and through "C". Meeting a function a second time on
// another path must neither list it again nor count as a circle.
TEST_F(MeasFunc, ADiamondIsCollectedOnceDependenciesFirstAndIsNotCircular) {
    Make(QStringLiteral("D"), QStringLiteral("1"));
    Make(QStringLiteral("B"), QStringLiteral("meas[\"D\"] + 1"));
    Make(QStringLiteral("C"), QStringLiteral("meas[\"D\"] * 2"));
    MeasurementFunctionModel* a = Make(QStringLiteral("A"), QStringLiteral("meas[\"B\"] + meas[\"C\"]"));
    ASSERT_TRUE(a->valid());
    EXPECT_FALSE(a->isCircular());
    QList<MeasurementFunctionModel*> out;
    ASSERT_TRUE(reg->CollectReferencedFunctions(out, a, false, true, true));
    EXPECT_EQ(Names(out), (QStringList{"D", "B", "C", "A"}));
    // The list still holds four functions here and ends with two, so the call replaces the
    // contents instead of adding to them.
    a->GetDirectReferencedFuncs(out);
    EXPECT_EQ(Names(out), (QStringList{"B", "C"}));
    std::vector<SFunction> records;
    // Starts as true so that false afterwards must come from the call.
    bool circular = true;
    ASSERT_TRUE(reg->CollectFunctions(records, QStringLiteral("A"), circular));
    EXPECT_FALSE(circular);
    QStringList names;
    for (const SFunction& f : records)
        names.append(f.name);
    EXPECT_EQ(names, (QStringList{"D", "B", "C", "A"}));
    // With D = 1, B is 1 + 1 = 2 and C is 1 * 2 = 2.
    EXPECT_EQ(a->value(), QStringLiteral("4"));
    // "D" reads nothing, so the names are those of the functions that read it: the direct readers
    // with false, and with true also the readers of those, "A" just once.
    EXPECT_EQ(reg->getByName(QStringLiteral("D"))->getFunctionDependenciesNames(false),
              (QStringList{"B", "C"}));
    EXPECT_EQ(reg->getByName(QStringLiteral("D"))->getFunctionDependenciesNames(true),
              (QStringList{"B", "C", "A"}));
}

// The expression must not resolve while only an empty document "M" exists, and the one step in
// appear must be enough to make it resolve.
struct SReResolveCase {
    const char* what;
    const char* expression;
    // Makes what the expression names come into existence.
    std::function<void(MeasFunc&, DocumentModel*)> appear;
};

// The test parameter is an index into Cases().
class ReResolution : public MeasFunc, public ::testing::WithParamInterface<int> {
public:
    static const std::vector<SReResolveCase>& Cases() {
        // Built on the first call, so the table is ready whenever the suite asks for its size.
        static const std::vector<SReResolveCase> cases = {
            {"a document", "doc[\"N\"].objPar.emiss", [](MeasFunc& t, DocumentModel*) { t.Doc("N"); }},
            {"a module name", "doc[\"N\"].objPar.emiss",
             [](MeasFunc&, DocumentModel* doc) { doc->setModuleName(QStringLiteral("N")); }},
            {"an ROI", "doc[\"M\"].roi[\"Rectangle 1\"].mean",
             [](MeasFunc&, DocumentModel* doc) { doc->rois()->createRoi(RoiModel::RECT); }},
            {"an ROI name", "doc[\"M\"].roi[\"Hot\"].mean",
             [](MeasFunc& t, DocumentModel* doc) { t.Roi(doc, QStringLiteral("Hot")); }},
            {"a frame-information field", "doc[\"M\"].frameInfo[\"gain\"]",
             [](MeasFunc&, DocumentModel* doc) {
                 SetFrameInfo(doc,
                              {{QStringLiteral("gain"), QStringLiteral("3"), QStringLiteral("int"), {}}});
             }},
            {"a function", "meas[\"Later\"] + 1",
             [](MeasFunc& t, DocumentModel*) { t.Make(QStringLiteral("Later"), QStringLiteral("1")); }},
            {"a function name", "meas[\"Later\"] + 1",
             [](MeasFunc& t, DocumentModel*) {
                 // The function first exists under another name, so the rename alone has to wake
                 // the waiting one.
                 t.Make(QStringLiteral("Sooner"), QStringLiteral("1"))->setName(QStringLiteral("Later"));
             }},
        };
        return cases;
    }
};

TEST_P(ReResolution, AFunctionWaitingForANameCompilesWhenItAppears) {
    const SReResolveCase& c = Cases()[GetParam()];
    SCOPED_TRACE(c.what);
    DocumentModel* doc = Doc(QStringLiteral("M"));
    MeasurementFunctionModel* f = Make(QStringLiteral("F"), QString::fromUtf8(c.expression));
    // Without this check a case that resolved from the start would pass and show nothing.
    ASSERT_FALSE(f->valid());
    QSignalSpy valid(f, &MeasurementFunctionModel::validChanged);
    c.appear(*this, doc);
    EXPECT_TRUE(f->valid());
    // A single change from invalid to valid, even where the step takes several calls, such as
    // creating an ROI and then naming it.
    EXPECT_EQ(valid.count(), 1);
}

// The upper end is exclusive, so a case added to the table gets its test without a change here.
INSTANTIATE_TEST_SUITE_P(Each, ReResolution, ::testing::Range(0, int(ReResolution::Cases().size())));

TEST_F(MeasFunc, BoolFuncNamesFollowCreationRenameAndRemoval) {
    QSignalSpy changed(reg, &MeasurementFunctionsModel::boolFuncNamesChanged);
    MeasurementFunctionModel* p = Make(QStringLiteral("P"), QStringLiteral("1 > 0"));
    Make(QStringLiteral("Q"), QStringLiteral("1"));
    MeasurementFunctionModel* r = Make(QStringLiteral("R"), QStringLiteral("true"));
    // "Q" gives a number and is left out; the others follow in the order of creation.
    EXPECT_EQ(reg->boolFuncNames(), (QStringList{"P", "R"}));
    p->setName(QStringLiteral("P2"));
    // A rename keeps the function's place in the list.
    EXPECT_EQ(reg->boolFuncNames(), (QStringList{"P2", "R"}));
    // The result type changes from boolean to number, which takes the name off the list although
    // the function stays.
    r->setExpression(QStringLiteral("2"));
    EXPECT_EQ(reg->boolFuncNames(), (QStringList{"P2"}));
    const int before = changed.count();
    reg->removeFunction(p);
    EXPECT_EQ(reg->boolFuncNames(), QStringList{});
    // Asks for at least one more signal and leaves open how many a removal sends.
    EXPECT_GT(changed.count(), before);
}

TEST_F(MeasFunc, RemoveAllAnnouncesEveryFunction) {
    // One boolean and one numeric function, so that the list of boolean names also has something
    // to lose.
    MeasurementFunctionModel* a = Make(QStringLiteral("A"), QStringLiteral("true"));
    MeasurementFunctionModel* b = Make(QStringLiteral("B"), QStringLiteral("1"));
    QSignalSpy aRemoved(a, &MeasurementFunctionModel::removed);
    QSignalSpy bRemoved(b, &MeasurementFunctionModel::removed);
    reg->removeAllFunctions();
    // Each function announces its own removal once, as it would if it were removed singly.
    EXPECT_EQ(aRemoved.count(), 1);
    EXPECT_EQ(bRemoved.count(), 1);
    EXPECT_EQ(reg->funcs()->size(), 0);
    EXPECT_TRUE(reg->boolFuncNames().isEmpty());
}

// The same form of name passes or fails by what exists: no document is called "Z", and "nothing"
// is no object parameter of "M".
TEST_F(MeasFunc, SymbolNamesAndExpressionsAreCheckedAgainstWhatExistsNow) {
    Doc(QStringLiteral("M"));
    EXPECT_TRUE(reg->isValidSymbolName(QStringLiteral("doc[\"M\"].objPar.dist")));
    EXPECT_FALSE(reg->isValidSymbolName(QStringLiteral("doc[\"Z\"].objPar.dist")));
    EXPECT_TRUE(reg->expressionValid(QStringLiteral("doc[\"M\"].objPar.dist * 2")));
    EXPECT_FALSE(reg->expressionValid(QStringLiteral("doc[\"M\"].objPar.nothing")));
    // The facts come as a map under text keys, so a misspelt key would read as false and not as an
    // error.
    const QVariantMap facts = reg->validateExpression(QStringLiteral("1 < 2"));
    EXPECT_TRUE(facts.value(QStringLiteral("valid")).toBool());
    EXPECT_TRUE(facts.value(QStringLiteral("isBoolean")).toBool());
}

} // namespace
