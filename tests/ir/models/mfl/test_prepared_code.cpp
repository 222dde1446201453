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
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using mfltest::CRandomCode;
using mfltest::identical;

struct SEvalOutcome {
    bool ok = false;
    SMeasVar result;
    QList<SMeasVar> vars;
};

SEvalOutcome plain(QList<unsigned char> code, QList<SMeasVar> vars) {
    SEvalOutcome o;
    o.ok = mfl::Eval(code, vars, o.result);
    o.vars = vars;
    return o;
}

SEvalOutcome prepared(const mfl::CPreparedCode& code, QList<SMeasVar> vars) {
    SEvalOutcome o;
    o.result = SMeasVar::boolean(true); // overwritten by every run
    o.ok = mfl::Eval(code, vars, o.result);
    o.vars = vars;
    return o;
}

void expectSame(const SEvalOutcome& fast, const SEvalOutcome& slow, const std::string& what) {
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
            const SEvalOutcome slow = plain(code, vars);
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
            const SEvalOutcome slow = plain(code, vars);
            expectSame(prepared(fast, vars), slow, e.ours);
            vars = slow.vars;
        }
    }
}

// Every value a slot may hold, the special ones of each type.
std::vector<SMeasVar> specialCells() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    return {SMeasVar::number(0.0),    SMeasVar::number(-0.0), SMeasVar::number(nan),  SMeasVar::number(inf),
            SMeasVar::number(-inf),   SMeasVar::number(1.0),  SMeasVar::number(-2.5), SMeasVar::boolean(true),
            SMeasVar::boolean(false), SMeasVar::undefined()};
}

// A text compiled, and its code prepared.
struct SCompiledText {
    QList<unsigned char> code;
    QList<SSymbol> symbols;
    QList<SMeasVar> vars;
    std::optional<mfl::CPreparedCode> fast;
};

// Compiles the text and prepares its code, which must translate.
testing::AssertionResult translate(mfltest::CMeasTestWorld& world, const std::string& text,
                                   SCompiledText& c) {
    if (!compile(world, text, c.code, c.symbols, c.vars))
        return testing::AssertionFailure() << text << " does not compile";
    c.fast.emplace(c.code, c.symbols, c.vars);
    if (!c.fast->translated())
        return testing::AssertionFailure() << text << " is not translated";
    return testing::AssertionSuccess();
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
    mfltest::CMeasTestWorld world;
    for (const char* text : kExpressions) {
        SCompiledText c;
        ASSERT_TRUE(translate(world, text, c));
        ASSERT_EQ(c.symbols.size(), 2) << text;
        for (const SMeasVar& x : specialCells()) {
            for (const SMeasVar& y : specialCells()) {
                c.vars[static_cast<qsizetype>(c.symbols[0].slot)] = x;
                c.vars[static_cast<qsizetype>(c.symbols[1].slot)] = y;
                expectSame(prepared(*c.fast, c.vars), plain(c.code, c.vars), text);
            }
        }
    }
}

// Results that are no operation's value: a slot or a constant taken whole, whatever the slot holds.
TEST(MeasPreparedCode, ResultsOfNoOperationMatchTheByteCode) {
    static const char* const kExpressions[] = {
        "doc[A].roi[R1].max", "(doc[A].roi[R1].max)", "true", "false", "2.5",   "pi",
        "1 + 2 * 3",          "min(3, 1, 2)",         "-0",   "1 > 2", "not 0", "max(-0, 0)",
    };
    mfltest::CMeasTestWorld world;
    for (const char* text : kExpressions) {
        SCompiledText c;
        ASSERT_TRUE(translate(world, text, c));
        for (const SMeasVar& x : specialCells()) {
            for (const SSymbol& s : c.symbols)
                c.vars[static_cast<qsizetype>(s.slot)] = x;
            const SEvalOutcome slow = plain(c.code, c.vars);
            expectSame(prepared(*c.fast, c.vars), slow, text);
            c.vars = slow.vars;
        }
    }
}

// Short and long codes (their steps and constants held inside the prepared record or beside it),
// with the intermediate values read back from the stack or handed on, run by copies that outlive
// the original.
TEST(MeasPreparedCode, CodesOfEveryLengthMatchTheByteCode) {
    const std::string a = "doc[A].roi[R1].max";
    const std::string b = "doc[A].roi[R1].min";
    // A chain hands each value on; a balanced sum keeps the left halves on the stack; constants
    // interleaved add to what the record holds.
    const auto chain = [&](int n) {
        std::string t = a;
        for (int i = 1; i < n; ++i)
            t = "(" + t + (i % 2 ? " - " : " * ") + (i % 3 ? b : std::to_string(i) + ".5") + ")";
        return t;
    };
    const auto balanced = [&](int n) {
        std::vector<std::string> terms;
        for (int i = 0; i < n; ++i)
            terms.push_back(i % 2 ? "(" + a + " / " + std::to_string(i) + ")" : "(" + b + " + " + a + ")");
        while (terms.size() > 1) {
            std::vector<std::string> next;
            for (std::size_t i = 0; i + 1 < terms.size(); i += 2)
                next.push_back("(" + terms[i] + (i % 4 ? " > " : " - ") + terms[i + 1] + ")");
            if (terms.size() % 2)
                next.push_back(terms.back());
            terms = next;
        }
        return terms.front();
    };
    mfltest::CMeasTestWorld world;
    CRandomCode gen(11);
    for (int n = 1; n <= 48; n += (n < 24 ? 1 : 5)) {
        for (const std::string& text : {chain(n), balanced(n)}) {
            SCompiledText c;
            ASSERT_TRUE(translate(world, text, c));
            const mfl::CPreparedCode copy = *c.fast;
            c.fast.reset();
            for (const SMeasVar& x : specialCells()) {
                c.vars[static_cast<qsizetype>(c.symbols[0].slot)] = x;
                if (c.symbols.size() > 1)
                    c.vars[static_cast<qsizetype>(c.symbols[1].slot)] = gen.cell();
                const SEvalOutcome slow = plain(c.code, c.vars);
                expectSame(prepared(copy, c.vars), slow, text);
                c.vars = slow.vars;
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
