// One measurement function against the real registry and documents: value texts in any locale,
// the truth threshold, recompiles and their signals, the unit override, the document facts, plot
// invalidation, chained functions, expressions that do not compile and evaluations bit for bit
// equal to the interpreter's.
#include "MeasFuncFixture.h"

#include "tyxir/mfl/MeasInterpreter.h"

#include <bit>
#include <clocale>
#include <cstdint>

namespace {

// Formatting that follows the C locale would write 0.5 with a decimal comma under the German one.
TEST_F(MeasFunc, ValueTextsAreTheSameInEveryLocale) {
    // Numbers appear with an exponent once they are large or small enough, as 1e+06 and 1e-05
    // show. Booleans and values that cannot be had are words.
    const struct {
        const char* expression;
        const char* text;
    } cases[] = {
        {"1000000", "1e+06"}, {"0.5", "0.5"},     {"0.00001", "1e-05"},
        {"1 > 0", "True"},    {"1 < 0", "False"}, {"doc[\"none\"].objPar.dist", "Undefined"},
    };
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // setlocale returns null for a locale the machine does not have, so the German one must be
        // installed for this test to pass.
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.expression);
            MeasurementFunctionModel* f = Make(reg->newName(), QString::fromUtf8(c.expression));
            EXPECT_EQ(f->value(), QString::fromUtf8(c.text));
        }
    }
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_ALL, before.c_str());
}

// The comparison is strict and on the magnitude: 1e-100 itself is false, while -1.1e-100 is true
// although it is negative.
TEST_F(MeasFunc, ANumberIsTrueAbove1eMinus100) {
    const struct {
        const char* expression;
        bool truth;
    } cases[] = {{"1e-100", false}, {"1.1e-100", true}, {"-1.1e-100", true}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        MeasurementFunctionModel* f = Make(reg->newName(), QString::fromUtf8(c.expression));
        // An invalid function can read as false too, as the model without a registry does, so
        // validity is settled before the truth value is compared.
        ASSERT_TRUE(f->valid());
        EXPECT_EQ(f->boolValue(), c.truth);
    }
}

// Sameness is judged on the text, not on the meaning. Dropping the spaces from 1 + 1 still gives
// 2, yet it counts as a new expression and dirties the plots.
TEST_F(MeasFunc, TheSameExpressionDoesNotRecompileAnotherAlwaysDoes) {
    MeasurementFunctionModel* f = Make(QStringLiteral("F"), QStringLiteral("1 + 1"));
    CFunctionLog log(f);
    f->setExpression(QStringLiteral("1 + 1"));
    EXPECT_TRUE(log.names.empty());
    f->setExpression(QStringLiteral("1+1"));
    EXPECT_EQ(log.count("expressionChanged"), 1);
    EXPECT_EQ(log.count("dirtyPlots"), 1);
}

TEST_F(MeasFunc, ABrokenExpressionKeepsTheLastValue) {
    MeasurementFunctionModel* f = Make(QStringLiteral("F"), QStringLiteral("2 * 3"));
    ASSERT_EQ(f->value(), QStringLiteral("6"));
    // Attached only now, so the signals of the first compile stay out of the list compared below.
    CFunctionLog log(f);
    f->setExpression(QStringLiteral("2 *"));
    EXPECT_FALSE(f->valid());
    // The 6 survives because the function compiled once before. One that never compiled reads
    // Undefined instead.
    EXPECT_EQ(f->value(), QStringLiteral("6"));
    // The whole list is compared, so the missing valueChanged is part of the rule: the kept value
    // is not announced as new.
    EXPECT_EQ(log.names,
              (std::vector<std::string>{"expressionChanged", "validChanged", "invalidated", "dirtyPlots"}));
}

TEST_F(MeasFunc, ARecompileSignalsInItsOrder) {
    // Starting from a broken expression lets the validity flip on the next compile, so
    // validChanged belongs in the expected list.
    MeasurementFunctionModel* f = Make(QStringLiteral("F"), QStringLiteral("2 *"));
    ASSERT_FALSE(f->valid());
    CFunctionLog log(f);
    f->setExpression(QStringLiteral("1 < 2"));
    // A first successful compile of a constant sets the constant and file facts.
    EXPECT_EQ(log.names,
              (std::vector<std::string>{"expressionChanged", "validChanged", "isBooleanChanged",
                                        "valueChanged", "isConstantChanged", "isSingleDocumentChanged",
                                        "isFileChanged", "dependenciesChanged", "dirtyPlots"}));
}

TEST_F(MeasFunc, TheOverrideUnitReplacesTheDetectedOneUntilSetToError) {
    Doc(QStringLiteral("M"));
    MeasurementFunctionModel* f = Make(QStringLiteral("F"), QStringLiteral("doc[\"M\"].objPar.dist"));
    ASSERT_TRUE(f->valid());
    const tyx::StandardUnit detected = f->detectedUnit();
    // If the detected unit were already Percent, overriding it with Percent would change nothing
    // that the checks below could see.
    ASSERT_NE(detected, tyx::StandardUnit::Percent);
    EXPECT_EQ(f->unit(), detected);
    EXPECT_FALSE(f->unitOverridden());
    CFunctionLog log(f);
    f->setOverrideUnit(tyx::StandardUnit::Percent);
    EXPECT_EQ(f->unit(), tyx::StandardUnit::Percent);
    EXPECT_TRUE(f->unitOverridden());
    EXPECT_EQ(f->unitString(), StandardUnitToString(tyx::StandardUnit::Percent));
    EXPECT_EQ(f->detectedUnit(), detected);
    // The override is announced before the effective unit that follows from it.
    EXPECT_EQ(log.names, (std::vector<std::string>{"overrideUnitChanged", "unitChanged"}));
    // Error is not taken as a unit here; it clears the override, and the detected unit, which was
    // kept all along, applies again.
    f->setOverrideUnit(tyx::StandardUnit::Error);
    EXPECT_EQ(f->unit(), detected);
    EXPECT_FALSE(f->unitOverridden());
}

// The facts count distinct documents, not references: reading File twice is still a single
// document. A constant reads none, so it is neither single nor multi but does count as file. One
// live document among those read is enough to make isFile false.
TEST_F(MeasFunc, DocumentFactsFollowTheDocumentsAFunctionReads) {
    DocumentModel* file = Doc(QStringLiteral("File"));
    DocumentModel* live = Doc(QStringLiteral("Live"));
    (void)file;
    // Marks the worker live directly, without a camera, and before any function reading the
    // document is made.
    DocumentModelWorkerProbe::SetLive(*live->worker(), true);
    const struct {
        const char* expression;
        bool constant, single, multi, isFile;
    } cases[] = {
        {"1 + 2", true, false, false, true},
        {"doc[\"File\"].objPar.dist", false, true, false, true},
        {"doc[\"Live\"].objPar.dist", false, true, false, false},
        {"doc[\"File\"].objPar.dist + doc[\"File\"].objPar.emiss", false, true, false, true},
        {"doc[\"Live\"].objPar.dist + doc[\"File\"].objPar.dist", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        MeasurementFunctionModel* f = Make(reg->newName(), QString::fromUtf8(c.expression));
        ASSERT_TRUE(f->valid());
        EXPECT_EQ(f->isConstant(), c.constant);
        EXPECT_EQ(f->isSingleDocument(), c.single);
        EXPECT_EQ(f->isMultiDocument(), c.multi);
        EXPECT_EQ(f->isFile(), c.isFile);
    }
    // Through another function the documents of that one count.
    MeasurementFunctionModel* via = Make(QStringLiteral("Via"), QStringLiteral("meas[\"Function 5\"] * 2"));
    // Function 5 is the name newName gave the last row, the one reading both Live and File. Via
    // names no document itself. Adding or moving rows changes which function that name stands for.
    EXPECT_TRUE(via->isMultiDocument());
    EXPECT_FALSE(via->isFile());
}

TEST_F(MeasFunc, AFileRoisGeometryDirtiesThePlotsButALiveRoisDoesNot) {
    // Both passes share one registry and root, so each has its own document, F or L, and its own
    // function name.
    for (bool live : {false, true}) {
        SCOPED_TRACE(live);
        const QString module = live ? QStringLiteral("L") : QStringLiteral("F");
        DocumentModel* doc = Doc(module);
        DocumentModelWorkerProbe::SetLive(*doc->worker(), live);
        RoiModel* roi = Roi(doc, QStringLiteral("R"));
        MeasurementFunctionModel* f =
            Make(reg->newName(), QStringLiteral("doc[\"%1\"].roi[\"R\"].mean").arg(module));
        ASSERT_TRUE(f->valid());
        // Attached after the compile, so the counts cover only the new geometry and the new
        // statistics.
        CFunctionLog log(f);
        roi->setPoints({QPointF(1, 1), QPointF(5, 5)});
        EXPECT_EQ(log.count("dirtyPlots"), live ? 0 : 1);
        // New statistics only mark the value dirty.
        SetStats(doc, roi, tyx::reduce::CStats());
        // The count spans the geometry change as well as the new statistics. The function is not
        // read in between, so the two together announce the value once.
        EXPECT_EQ(log.count("valueChanged"), 1);
    }
}

TEST_F(MeasFunc, InputChangesMarkDirtyOnceAndReadingEvaluates) {
    DocumentModel* doc = Doc(QStringLiteral("M"));
    doc->objectParameters()->setDistance(1.0f);
    MeasurementFunctionModel* f = Make(QStringLiteral("F"), QStringLiteral("doc[\"M\"].objPar.dist * 10"));
    // This read also clears the dirty mark. Without it the first change below would find the
    // function already dirty and signal nothing.
    ASSERT_EQ(f->value(), QStringLiteral("10"));
    CFunctionLog log(f);
    doc->objectParameters()->setDistance(2.0f);
    doc->objectParameters()->setDistance(3.0f);
    // The second change finds the function still dirty and adds no signal.
    EXPECT_EQ(log.names, std::vector<std::string>{"valueChanged"});
    // Has to come before doubleValue(), since reading evaluates and clears the mark. The read then
    // uses the latest distance, 3 * 10 = 30.
    EXPECT_TRUE(f->isDirty());
    EXPECT_EQ(f->doubleValue(), 30.0);
    EXPECT_FALSE(f->isDirty());
}

// A function over a dirty function reads its current value, and later changes keep reaching it.
TEST_F(MeasFunc, AChainedFunctionReadsTheCurrentValueOfItsInput) {
    DocumentModel* doc = Doc(QStringLiteral("M"));
    doc->objectParameters()->setDistance(1.0f);
    // B is made before A, because a function naming one that does not exist fails to compile.
    MeasurementFunctionModel* b = Make(QStringLiteral("B"), QStringLiteral("doc[\"M\"].objPar.dist"));
    MeasurementFunctionModel* a = Make(QStringLiteral("A"), QStringLiteral("meas[\"B\"] * 2"));
    // Reading A evaluates B as well, so both are clean before the first change.
    ASSERT_EQ(a->value(), QStringLiteral("2"));
    QSignalSpy aChanged(a, &MeasurementFunctionModel::valueChanged);
    for (float d : {4.0f, 7.0f, 9.0f}) {
        SCOPED_TRACE(d);
        doc->objectParameters()->setDistance(d);
        // Only A is read: B is brought up to date on the way.
        EXPECT_EQ(a->doubleValue(), 2.0 * d);
        // B must come out clean. If it stayed dirty, the next distance change would not be
        // signalled again and A would keep its old value.
        EXPECT_FALSE(b->isDirty());
    }
    // One signal for each of the three distances, as every read in the loop makes A ready to
    // signal again.
    EXPECT_EQ(aChanged.count(), 3);
}

TEST_F(MeasFunc, ExpressionsThatDoNotCompileLeaveTheFunctionInvalid) {
    Doc(QStringLiteral("M"));
    // The parentheses balance, and the chain of negations below is well formed too, so it is the
    // depth alone that must be refused. A parser recursing without a limit would run out of stack
    // on them.
    const QString deep = QString(100000, QChar('(')) + QStringLiteral("1") + QString(100000, QChar(')'));
    const QString deepNot = QString(100000, QChar('!')) + QStringLiteral("true");
    // Besides broken syntax, the list has names that resolve to nothing, an object used without
    // one of its members, and strings that end before their closing quote, one of them right after
    // a backslash.
    const QString texts[] = {
        QStringLiteral("1 +"),
        QStringLiteral("(((("),
        QStringLiteral("doc[\"M\"].roi[\"nothing\"].mean"),
        QStringLiteral("doc[\"M\"].objPar"),
        QStringLiteral("doc[\"M"),
        QStringLiteral("meas[\"missing\"]"),
        QStringLiteral("doc[\"M\"].frameInfo[\"x\"] +"),
        QStringLiteral("\"\\"),
        deep,
        deepNot,
    };
    for (const QString& text : texts) {
        // The deep texts run to more than 100000 characters, so the trace shows only their
        // beginning.
        SCOPED_TRACE(text.left(40).toStdString());
        MeasurementFunctionModel* f = Make(reg->newName(), text);
        // A text that does not compile still makes a function; only its validity tells the
        // difference.
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->valid());
        EXPECT_EQ(f->value(), QStringLiteral("Undefined"));
        EXPECT_FALSE(f->evaluate());
    }
}

// An evaluation gives what the interpreter gives over the same code and inputs, bit for bit:
// signed zeros, infinities, NaN and an input that cannot be read (area without a field of view).
TEST_F(MeasFunc, AnEvaluationGivesTheInterpretersResultBitForBit) {
    DocumentModel* doc = Doc(QStringLiteral("M"));
    doc->objectParameters()->setEmissivity(0.9f);
    RoiModel* roi = Roi(doc, QStringLiteral("R"));
    const QString texts[] = {
        QStringLiteral("doc[\"M\"].roi[\"R\"].mean + doc[\"M\"].roi[\"R\"].max * doc[\"M\"].objPar.emiss"),
        QStringLiteral("doc[\"M\"].roi[\"R\"].min / doc[\"M\"].roi[\"R\"].mean"),
        QStringLiteral("min(doc[\"M\"].roi[\"R\"].min, -0) + max(0, doc[\"M\"].roi[\"R\"].max)"),
        QStringLiteral("doc[\"M\"].roi[\"R\"].max >= doc[\"M\"].roi[\"R\"].min ? 1 : 2"),
        QStringLiteral("doc[\"M\"].roi[\"R\"].area + 1"),
    };
    // Each row is mean, min, max. With the second text, row one gives -0.0 / 1.5 = -0.0, row two
    // -0.0 / 0.0 = NaN, and row three inf / -inf = NaN.
    const double figures[][3] = {
        {1.5, -0.0, 2.5}, {0.0, -0.0, 0.0}, {-1.0 / 0.0, 1.0 / 0.0, 3.0}, {0.0 / 0.0, 1.0, -2.0}};
    for (const QString& text : texts) {
        MeasurementFunctionModel* f = Make(reg->newName(), text);
        ASSERT_TRUE(f && f->valid()) << text.toStdString();
        for (const auto& figure : figures) {
            SCOPED_TRACE(testing::Message() << text.toStdString() << " mean " << figure[0] << " min "
                                            << figure[1] << " max " << figure[2]);
            tyx::reduce::CStats stats;
            stats.mean = figure[0];
            stats.minValue = figure[1];
            stats.maxValue = figure[2];
            SetStats(doc, roi, stats);
            // Evaluated first, so that the definition copied next holds this round's inputs and
            // result.
            const bool ok = f->evaluate();
            SFunction plain = f->definition();
            // The copy shares its variables with the model until detached. Detaching keeps
            // whatever the interpreter does to them out of the model's own definition.
            plain.vars.detach();
            SMeasVar expected;
            const bool expectedOk = mfl::Eval(plain.code, plain.symbols, plain.vars, expected, reg);
            // Success is not required, only agreement: where the model's evaluation fails, the
            // interpreter's must fail as well.
            EXPECT_EQ(expectedOk, ok);
            EXPECT_EQ(expected.type, f->definition().value.type);
            EXPECT_EQ(expected.boolValue, f->definition().value.boolValue);
            // Compared as bits because == calls 0.0 and -0.0 equal and NaN unequal to itself.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(expected.numValue),
                      std::bit_cast<std::uint64_t>(f->definition().value.numValue));
        }
    }
}

// Even a constant needs the registry to compile. With one, the expression 1 would read as true, so
// false shows that nothing was evaluated.
TEST_F(MeasFunc, AModelWithoutARegistryKeepsItsNameAndNeverCompiles) {
    MeasurementFunctionModel f;
    f.setName(QStringLiteral("hot"));
    f.setExpression(QStringLiteral("1"));
    EXPECT_EQ(f.name(), QStringLiteral("hot"));
    EXPECT_FALSE(f.valid());
    EXPECT_FALSE(f.boolValue());
}

} // namespace
