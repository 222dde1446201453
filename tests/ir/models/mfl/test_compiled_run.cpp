// The compiled run beside the checked run: on random byte code over random tables (NaN, infinities,
// Booleans, Undefined cells, leftover stack cells) it either declines and leaves everything alone,
// or gives bit for bit the checked run's answer, result and table; and it takes the code the
// generator emits.
#include "support/MeasPeerCorpus.h"
#include "support/MeasTestWorld.h"
#include "tyxir/mfl/internal/MeasRuns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

namespace {

using Op = EMeasOpcode;

bool identical(const SMeasVar& a, const SMeasVar& b) {
    return a.type == b.type && a.boolValue == b.boolValue &&
           std::memcmp(&a.numValue, &b.numValue, sizeof(double)) == 0;
}

bool identical(const QList<SMeasVar>& a, const QList<SMeasVar>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!identical(a[i], b[i]))
            return false;
    }
    return true;
}

class CRandomCode {
public:
    explicit CRandomCode(unsigned seed) : m_rng(seed) {}

    SMeasVar cell() {
        static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          0.0,
                                          -0.0,
                                          1e-101,
                                          1.0,
                                          -3.0,
                                          4294967296.5,
                                          1e300};
        switch (pick(0, 5)) {
        case 0:
            return SMeasVar::boolean(pick(0, 1) == 1);
        case 1:
            return SMeasVar::undefined();
        case 2:
            return SMeasVar::number(kSpecial[pick(0, 9)]);
        default:
            return SMeasVar::number(std::uniform_real_distribution<double>(-100.0, 100.0)(m_rng));
        }
    }

    QList<SMeasVar> table(unsigned slotCount) {
        QList<SMeasVar> vars;
        const unsigned leftover = static_cast<unsigned>(pick(0, 3)); // stack cells of an earlier run
        for (unsigned i = 0; i < slotCount + leftover; ++i)
            vars.append(cell());
        return vars;
    }

    // Mostly well-formed code over `slotCount` slots, now and then with a fault a hand-made code may
    // hold: a wrong base, a pop too many, a slot past the base, a cut operand, a missing End.
    QList<unsigned char> code(unsigned slotCount) {
        QList<unsigned char> c;
        const int baseKind = pick(0, 9);
        const unsigned base = baseKind == 0 ? slotCount + 5 : baseKind == 1 ? 0 : slotCount;
        operand(c, Op::SetStackBase, base);
        int depth = 0;
        const int length = pick(1, 24);
        for (int i = 0; i < length; ++i) {
            const int kind = pick(0, 99);
            if (kind < 40 || depth == 0) {
                const unsigned slot =
                    pick(0, 29) == 0 ? slotCount + 1 : static_cast<unsigned>(pick(0, slotCount - 1));
                operand(c, Op::Push, slot);
                ++depth;
            } else if (kind < 44) {
                c.append(static_cast<unsigned char>(pick(0, 1) ? Op::Pi : Op::PushTrue));
                ++depth;
            } else if (kind < 47) {
                c.append(static_cast<unsigned char>(pick(0, 2) == 0 ? 12 : pick(51, 255)));
            } else if (kind < 50) {
                const unsigned n = static_cast<unsigned>(pick(0, depth + 1));
                operand(c, pick(0, 1) ? Op::Min : Op::Max, n);
                depth = depth - static_cast<int>(n) + 1;
            } else if (kind < 51) {
                operand(c, Op::SetStackBase, slotCount);
            } else {
                // Any opcode from Add to ToNumber; the depth bookkeeping is only a guide.
                const int op = pick(3, 48);
                c.append(static_cast<unsigned char>(op));
                depth = std::max(1, depth - 1);
            }
        }
        const int tail = pick(0, 19);
        if (tail == 0)
            c.append(static_cast<unsigned char>(Op::Push)); // an operand cut by the end
        else if (tail != 1)
            c.append(static_cast<unsigned char>(Op::End));
        return c;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, std::max(lo, hi))(m_rng); }
    int pick(int lo, unsigned hi) { return pick(lo, static_cast<int>(hi)); }
    static void operand(QList<unsigned char>& c, Op op, unsigned v) {
        c << static_cast<unsigned char>(op) << static_cast<unsigned char>(v & 0xFF)
          << static_cast<unsigned char>(v >> 8);
    }
    std::mt19937 m_rng;
};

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
