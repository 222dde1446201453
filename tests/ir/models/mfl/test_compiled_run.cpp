// The compiled run beside the checked run: on random byte code over random tables (NaN, infinities,
// Booleans, Undefined cells, leftover stack cells) it either declines and leaves everything alone,
// or gives bit for bit the checked run's answer, result and table; and it takes the code the
// generator emits.
#include "support/MeasPeerCorpus.h"
#include "support/MeasRandomCode.h"
#include "support/MeasTestWorld.h"
#include "tyxir/mfl/internal/MeasRuns.h"

#include <gtest/gtest.h>

namespace {

using mfltest::CRandomCode;
using mfltest::identical;

struct SOutcome {
    bool ran = false;
    bool ok = false;
    SMeasVar result;
    QList<SMeasVar> vars;
};

SOutcome checked(const QList<unsigned char>& code, QList<SMeasVar> vars) {
    SOutcome o;
    o.result = SMeasVar::number(0.0);
    o.ran = true;
    o.ok = mfl::RunChecked(code.constData(), static_cast<unsigned>(code.size()), vars, o.result);
    o.vars = vars;
    return o;
}

SOutcome compiled(const QList<unsigned char>& code, QList<SMeasVar> vars) {
    SOutcome o;
    o.result = SMeasVar::number(0.0);
    o.ran = mfl::RunCompiled(code.constData(), static_cast<unsigned>(code.size()), vars, o.result);
    o.ok = o.ran;
    o.vars = vars;
    return o;
}

TEST(MeasCompiledRun, RandomCodeMatchesTheCheckedRunOrIsDeclined) {
    CRandomCode gen(20261227);
    int ran = 0;
    int declined = 0;
    for (int i = 0; i < 20000; ++i) {
        const unsigned slotCount = 1 + static_cast<unsigned>(i % 6);
        const QList<unsigned char> code = gen.code(slotCount);
        const QList<SMeasVar> vars = gen.table(slotCount);
        const SOutcome fast = compiled(code, vars);
        const SOutcome plain = checked(code, vars);
        if (!fast.ran) {
            ++declined;
            EXPECT_TRUE(identical(fast.vars, vars)) << "case " << i;
            EXPECT_TRUE(identical(fast.result, SMeasVar::number(0.0))) << "case " << i;
            continue;
        }
        ++ran;
        EXPECT_TRUE(plain.ok) << "case " << i;
        EXPECT_TRUE(identical(fast.result, plain.result)) << "case " << i;
        EXPECT_TRUE(identical(fast.vars, plain.vars)) << "case " << i;
    }
    // Both sides of the comparison are exercised.
    EXPECT_GT(ran, 1000);
    EXPECT_GT(declined, 1000);
}

TEST(MeasCompiledRun, TakesGeneratedCodeAndMatchesTheCheckedRun) {
    mfltest::CMeasTestWorld world;
    CRandomCode gen(7);
    for (const auto& e : mfltest::CPeerCorpus(11).make(300)) {
        QList<unsigned char> code;
        QList<SSymbol> symbols;
        QList<SMeasVar> vars;
        bool isBoolean;
        tyx::StandardUnit unit;
        ASSERT_TRUE(mfl::Compile(world, code, symbols, vars, QString::fromStdString(e.ours), isBoolean, unit))
            << e.ours;
        // Symbol slots take random values, NaN and Booleans included; literal slots keep theirs.
        for (const SSymbol& s : symbols)
            vars[static_cast<qsizetype>(s.slot)] = gen.cell();
        for (int run = 0; run < 2; ++run) {
            const SOutcome fast = compiled(code, vars);
            const SOutcome plain = checked(code, vars);
            ASSERT_TRUE(fast.ran) << e.ours;
            EXPECT_EQ(fast.ok, plain.ok) << e.ours;
            EXPECT_TRUE(identical(fast.result, plain.result)) << e.ours;
            EXPECT_TRUE(identical(fast.vars, plain.vars)) << e.ours;
            vars = plain.vars; // the second run starts over the stack cells the first left
        }
    }
}

} // namespace
