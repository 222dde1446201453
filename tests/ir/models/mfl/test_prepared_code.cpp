// The prepared code beside the byte code it was prepared from: the same return value, result and
// table bit for bit, whatever the symbol slots hold (NaN, infinities, signed zeros, Booleans,
// Undefined), for code it translates and code it keeps as it is; and it translates what the
// generator emits.
#include "support/MeasPeerCorpus.h"
#include "support/MeasRandomCode.h"
#include "support/MeasTestWorld.h"
#include "tyxir/mfl/MeasInterpreter.h"
#include "tyxir/mfl/MeasPreparedCode.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

using mfltest::CRandomCode;
using mfltest::identical;

struct SOutcome {
    bool ok = false;
    SMeasVar result;
    QList<SMeasVar> vars;
};

SOutcome plain(QList<unsigned char> code, QList<SMeasVar> vars) {
    SOutcome o;
    o.ok = mfl::Eval(code, vars, o.result);
    o.vars = vars;
    return o;
}

SOutcome prepared(const mfl::CPreparedCode& code, QList<SMeasVar> vars) {
    SOutcome o;
    o.result = SMeasVar::boolean(true); // overwritten by every run
    o.ok = mfl::Eval(code, vars, o.result);
    o.vars = vars;
    return o;
}

void expectSame(const SOutcome& fast, const SOutcome& slow, const std::string& what) {
    EXPECT_EQ(fast.ok, slow.ok) << what;
    EXPECT_TRUE(identical(fast.result, slow.result)) << what;
    EXPECT_TRUE(identical(fast.vars, slow.vars)) << what;
}

bool compile(mfltest::CMeasTestWorld& world, const std::string& text, QList<unsigned char>& code,
             QList<SSymbol>& symbols, QList<SMeasVar>& vars) {
    bool isBoolean;
    tyx::StandardUnit unit;
    return mfl::Compile(world, code, symbols, vars, QString::fromStdString(text), isBoolean, unit);
}

// Symbols naming some of the slots (and now and then a slot past the table).
QList<SSymbol> randomSymbols(std::mt19937& rng, unsigned slotCount) {
    QList<SSymbol> symbols;
    for (unsigned slot = 0; slot < slotCount + 1; ++slot) {
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
            SSymbol s;
            s.slot = slot;
            symbols.append(s);
        }
    }
    return symbols;
}

TEST(MeasPreparedCode, RandomCodeMatchesTheByteCode) {
    CRandomCode gen(20261228);
    std::mt19937 rng(5);
    int translated = 0;
    int kept = 0;
    for (int i = 0; i < 20000; ++i) {
        const unsigned slotCount = 1 + static_cast<unsigned>(i % 6);
        const QList<unsigned char> code = gen.code(slotCount);
        QList<SMeasVar> vars = gen.table(slotCount);
        const QList<SSymbol> symbols = randomSymbols(rng, slotCount);
        const mfl::CPreparedCode fast(code, symbols, vars);
        (fast.translated() ? translated : kept) += 1;
        // The symbol slots change after the preparation, the literal slots do not; the second run
        // starts over the table the first left.
        for (int run = 0; run < 2; ++run) {
            for (const SSymbol& s : symbols) {
                if (s.slot < static_cast<std::uint64_t>(vars.size()))
                    vars[static_cast<qsizetype>(s.slot)] = gen.cell();
            }
            const SOutcome slow = plain(code, vars);
            expectSame(prepared(fast, vars), slow, "case " + std::to_string(i));
            vars = slow.vars;
        }
    }
    // Both kinds of prepared code are exercised.
    EXPECT_GT(translated, 1000);
    EXPECT_GT(kept, 1000);
}

TEST(MeasPreparedCode, TranslatesGeneratedCodeAndMatchesTheByteCode) {
    mfltest::CMeasTestWorld world;
    CRandomCode gen(3);
    for (const auto& e : mfltest::CPeerCorpus(13).make(300)) {
        QList<unsigned char> code;
        QList<SSymbol> symbols;
        QList<SMeasVar> vars;
        ASSERT_TRUE(compile(world, e.ours, code, symbols, vars)) << e.ours;
        const mfl::CPreparedCode fast(code, symbols, vars);
        EXPECT_TRUE(fast.translated()) << e.ours;
        for (int run = 0; run < 3; ++run) {
            for (const SSymbol& s : symbols)
                vars[static_cast<qsizetype>(s.slot)] = gen.cell();
            const SOutcome slow = plain(code, vars);
            expectSame(prepared(fast, vars), slow, e.ours);
            vars = slow.vars;
        }
    }
}

// Operations where equal values of different bits or a NaN decide the outcome, over every pair of
// special values in the two symbols.
TEST(MeasPreparedCode, SpecialValuesMatchTheByteCode) {
    static const char* const kExpressions[] = {
        "min(doc[A].roi[R1].max, doc[A].roi[R1].min)",
        "max(doc[A].roi[R1].max, doc[A].roi[R1].min)",
        "min(doc[A].roi[R1].max, doc[A].roi[R1].min, 0, doc[A].roi[R1].max)",
        "max(-0, doc[A].roi[R1].min, doc[A].roi[R1].max)",
        "min(doc[A].roi[R1].min, -0) + max(0, doc[A].roi[R1].max)",
        "doc[A].roi[R1].max == doc[A].roi[R1].min",
        "doc[A].roi[R1].max != doc[A].roi[R1].min",
        "doc[A].roi[R1].max >= doc[A].roi[R1].min",
        "doc[A].roi[R1].max ? doc[A].roi[R1].min : doc[A].roi[R1].max",
        "doc[A].roi[R1].max * 1 >= doc[A].roi[R1].min ? -0 : doc[A].roi[R1].max",
        "(doc[A].roi[R1].max - 1) < 0 ? doc[A].roi[R1].min : doc[A].roi[R1].max <= 2 ? 1 : 0",
        "(doc[A].roi[R1].max * 1 > 0 ? doc[A].roi[R1].min : 0) ? 1 : 2",
        "doc[A].roi[R1].max and doc[A].roi[R1].min or not doc[A].roi[R1].max",
        "doc[A].roi[R1].max - doc[A].roi[R1].min * 0",
        "doc[A].roi[R1].max | doc[A].roi[R1].min",
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const SMeasVar kValues[] = {SMeasVar::number(0.0),   SMeasVar::number(-0.0),   SMeasVar::number(nan),
                                SMeasVar::number(inf),   SMeasVar::number(-inf),   SMeasVar::number(1.0),
                                SMeasVar::boolean(true), SMeasVar::boolean(false), SMeasVar::undefined()};
    mfltest::CMeasTestWorld world;
    for (const char* text : kExpressions) {
        QList<unsigned char> code;
        QList<SSymbol> symbols;
        QList<SMeasVar> vars;
        ASSERT_TRUE(compile(world, text, code, symbols, vars)) << text;
        ASSERT_EQ(symbols.size(), 2) << text;
        const mfl::CPreparedCode fast(code, symbols, vars);
        ASSERT_TRUE(fast.translated()) << text;
        for (const SMeasVar& x : kValues) {
            for (const SMeasVar& y : kValues) {
                vars[static_cast<qsizetype>(symbols[0].slot)] = x;
                vars[static_cast<qsizetype>(symbols[1].slot)] = y;
                expectSame(prepared(fast, vars), plain(code, vars), text);
            }
        }
    }
}

TEST(MeasPreparedCode, TablesAndFormsOutsideTheTranslationRunAsTheByteCode) {
    mfltest::CMeasTestWorld world;
    QList<unsigned char> code;
    QList<SSymbol> symbols;
    QList<SMeasVar> vars;
    ASSERT_TRUE(compile(world, "doc[A].roi[R1].max * 2 + 1", code, symbols, vars));
    const mfl::CPreparedCode fast(code, symbols, vars);
    ASSERT_TRUE(fast.translated());

    struct SCase {
        const char* what;
        QList<SMeasVar> vars;
    };
    const SCase cases[] = {
        {"a table without slots", {}},
        {"a table one slot short", vars.mid(0, vars.size() - 1)},
        {"a table with leftover stack cells",
         vars + QList<SMeasVar>{SMeasVar::boolean(true), SMeasVar::undefined()}},
    };
    for (const SCase& c : cases)
        expectSame(prepared(fast, c.vars), plain(code, c.vars), c.what);

    // The form knows its own bytes: copies of the list, not a list written since or equal bytes
    // elsewhere.
    QList<unsigned char> copy = code;
    EXPECT_TRUE(fast.isFor(copy));
    QList<unsigned char> same(code.cbegin(), code.cend());
    EXPECT_FALSE(fast.isFor(same));
    copy[copy.size() - 2] = static_cast<unsigned char>(EMeasOpcode::Subtract);
    EXPECT_FALSE(fast.isFor(copy));
    EXPECT_TRUE(fast.isFor(code));

    // An empty form, and one moved from, run as code of no bytes.
    const mfl::CPreparedCode empty;
    EXPECT_FALSE(empty.translated());
    EXPECT_TRUE(empty.isFor({}));
    EXPECT_FALSE(empty.isFor(code));
    expectSame(prepared(empty, vars), plain({}, vars), "empty");
    mfl::CPreparedCode from(code, symbols, vars);
    const mfl::CPreparedCode to(std::move(from));
    EXPECT_TRUE(to.translated());
    expectSame(prepared(to, vars), plain(code, vars), "moved to");
}

} // namespace
