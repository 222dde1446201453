// The byte-code interpreter: the opcode table with its NaN and infinity rules, the run's failure
// modes on hand-made code, and symbol resolution before a run.
#include "support/MeasRandomCode.h"
#include "support/MeasTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using T = EMeasVarType;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// N and B keep the tables short and make the type of a cell explicit, which matters because same
// treats the number 1 and the boolean true as different.
SMeasVar N(double v) {
    return SMeasVar::number(v);
}
SMeasVar B(bool b) {
    return SMeasVar::boolean(b);
}

// What one run left behind. Only run fills vars; apply leaves it empty, because the opcode table
// checks the result alone.
struct SRun {
    bool ok;
    SMeasVar result;
    QList<SMeasVar> vars;
};

// Runs hand-written byte code over its own copy of the table. The bytes come as ints so that rows
// can be written as plain numbers, and each is cut to one byte here.
SRun run(std::initializer_list<int> bytes, QList<SMeasVar> vars) {
    QList<unsigned char> code;
    for (int b : bytes)
        code.append(static_cast<unsigned char>(b));
    SRun r;
    // The result starts as a value that no failing row expects. A failed run therefore has to
    // overwrite it with the number 0 or with undefined, and a result left untouched shows up as a
    // mismatch.
    r.result = SMeasVar::boolean(true);
    r.ok = mfl::Eval(code, vars, r.result);
    // The table is taken after the run, so a caller can check what Eval did to the slots.
    r.vars = vars;
    return r;
}

// Runs op over the given slots: SetStackBase n, Push 0 .. n-1, op [operand], End.
SRun apply(EMeasOpcode op, QList<SMeasVar> args, int operand = -1) {
    // Operands are two bytes, low byte first. The stack base is set to the number of arguments, so
    // the pushes start just above the argument slots. The high byte is fixed at 0, which limits
    // args to 255 entries.
    QList<unsigned char> code{1, static_cast<unsigned char>(args.size()), 0};
    for (int i = 0; i < args.size(); ++i)
        code << 2 << static_cast<unsigned char>(i) << 0;
    // The slots were pushed in order, so the last argument is on top of the stack when the opcode
    // runs.
    code << static_cast<unsigned char>(op);
    // A negative operand means that the opcode takes none, and then no bytes may be written,
    // because they would be read as further opcodes. An operand of 3 becomes the bytes 3, 0.
    if (operand >= 0)
        code << static_cast<unsigned char>(operand & 0xFF) << static_cast<unsigned char>(operand >> 8);
    code << 0;
    SRun r;
    r.ok = mfl::Eval(code, args, r.result);
    return r;
}

// Equality for expected values: the types must match, and NaN matches NaN, which the plain
// comparison would refuse. Numbers are compared without tolerance, so a row passes only on the
// exact double. The sign of a zero is not seen, since -0.0 == 0.0.
bool same(const SMeasVar& a, const SMeasVar& b) {
    if (a.type != b.type)
        return false;
    if (a.type == T::Boolean)
        return a.boolValue == b.boolValue;
    if (std::isnan(a.numValue) || std::isnan(b.numValue))
        return std::isnan(a.numValue) && std::isnan(b.numValue);
    return a.numValue == b.numValue;
}

// Text for failure messages only. std::to_string prints six decimals, so 1e-101 and 0 both appear
// as 0.000000; two values that look alike in a message may still differ.
std::string str(const SMeasVar& v) {
    if (v.type == T::Boolean)
        return v.boolValue ? "true" : "false";
    if (v.type == T::Undefined)
        return "undefined";
    return std::to_string(v.numValue);
}

TEST(MeasInterpreter, OpcodeTable) {
    using O = EMeasOpcode;
    const SMeasVar U = SMeasVar::undefined();
    // One opcode with its arguments in push order. Select thus lists the two values first and the
    // condition last: {1, 2, true} gives 1.
    struct Row {
        O op;
        QList<SMeasVar> args;
        SMeasVar result;
        // Only Min and Max rows give an operand, the number of values to take from the stack. The
        // default keeps the bytes out of the other rows.
        int operand = -1;
    };
    // A number counts as true above 1e-100 in size, so 2e-100 is true and 1e-100 is not.
    // FloorDivide rounds down but Modulo takes the sign of the dividend: -7 gives -4 and -1 with
    // divisor 2, and -4 * 2 - 1 is not -7. Equal and NotEqual are not opposites, since both are
    // false for two infinities. Bit operations drop the fraction and keep the low 32 bits as an
    // unsigned number: -2.9 becomes -2, then 4294967294.
    const Row rows[] = {
        {O::Add, {N(1), N(2)}, N(3)},
        {O::Add, {B(true), B(true)}, N(2)},
        {O::Add, {U, N(1)}, N(1)},
        {O::Add, {N(kInf), N(-kInf)}, N(kNaN)},
        {O::Subtract, {N(1), N(3)}, N(-2)},
        {O::Multiply, {N(kInf), N(0)}, N(kNaN)},
        {O::Divide, {N(1), N(0)}, N(kInf)},
        {O::Divide, {N(-1), N(0)}, N(-kInf)},
        {O::Divide, {N(0), N(0)}, N(kNaN)},
        {O::FloorDivide, {N(7), N(2)}, N(3)},
        {O::FloorDivide, {N(-7), N(2)}, N(-4)},
        {O::FloorDivide, {N(1), N(0)}, N(kInf)},
        {O::Modulo, {N(7), N(-2)}, N(1)},
        {O::Modulo, {N(-7), N(2)}, N(-1)},
        {O::Modulo, {N(5.5), N(2)}, N(1.5)},
        {O::Modulo, {N(1), N(0)}, N(kNaN)},
        {O::Modulo, {N(kInf), N(2)}, N(kNaN)},
        {O::Modulo, {N(3), N(kInf)}, N(3)},
        {O::Power, {N(2), N(10)}, N(1024)},
        {O::Power, {N(-8), N(1.0 / 3)}, N(kNaN)},
        {O::Power, {N(0), N(-1)}, N(kInf)},
        {O::Power, {N(kNaN), N(0)}, N(1)},
        {O::Log10, {N(1000)}, N(3)},
        {O::Log10, {N(0)}, N(-kInf)},
        {O::Log10, {N(-1)}, N(kNaN)},
        {O::Ln, {N(1)}, N(0)},
        {O::Sin, {N(0)}, N(0)},
        {O::Sin, {N(kInf)}, N(kNaN)},
        {O::Asin, {N(2)}, N(kNaN)},
        {O::Cos, {N(0)}, N(1)},
        {O::Acos, {N(1)}, N(0)},
        {O::Tan, {N(0)}, N(0)},
        {O::Atan, {N(kInf)}, N(std::atan(kInf))},
        {O::Sqrt, {N(9)}, N(3)},
        {O::Sqrt, {N(-1)}, N(kNaN)},
        {O::Pi, {}, N(3.14159265)},
        {O::Euler, {}, N(2.718281828)},
        {O::Negate, {B(true)}, N(-1)},
        {O::Abs, {N(-2.5)}, N(2.5)},
        {O::DegToRad, {N(180)}, N(180 / 57.2958)},
        {O::RadToDeg, {N(1)}, N(57.2958)},
        {O::PushTrue, {}, B(true)},
        {O::PushFalse, {}, B(false)},
        {O::And, {N(1), N(2)}, B(true)},
        {O::And, {N(1), N(1e-101)}, B(false)},
        {O::Or, {N(0), N(2e-100)}, B(true)},
        {O::Or, {N(0), N(1e-100)}, B(false)},
        {O::Or, {N(kNaN), U}, B(false)},
        {O::Not, {U}, B(true)},
        {O::Not, {N(-5)}, B(false)},
        {O::Greater, {N(2), N(1)}, B(true)},
        {O::Greater, {N(kNaN), N(1)}, B(false)},
        {O::Less, {N(1), N(kNaN)}, B(false)},
        {O::Less, {N(-kInf), N(kInf)}, B(true)},
        {O::GreaterEqual, {N(1), N(1)}, B(true)},
        {O::GreaterEqual, {N(kNaN), N(kNaN)}, B(false)},
        {O::LessEqual, {B(true), N(1)}, B(true)},
        {O::Equal, {N(5), B(true)}, B(true)},
        {O::Equal, {N(0), B(false)}, B(true)},
        {O::Equal, {N(1e-101), N(0)}, B(true)},
        {O::Equal, {N(1), N(1 + 1e-15)}, B(false)},
        {O::Equal, {N(kNaN), N(kNaN)}, B(false)},
        {O::Equal, {N(kInf), N(kInf)}, B(false)}, // the difference is NaN
        {O::Equal, {N(kNaN), B(false)}, B(true)}, // the boolean path: NaN is false
        {O::Equal, {U, N(0)}, B(true)},
        {O::NotEqual, {N(1), N(2)}, B(true)},
        {O::NotEqual, {N(kNaN), N(1)}, B(false)},
        {O::NotEqual, {N(kInf), N(kInf)}, B(false)},
        {O::NotEqual, {N(kInf), N(-kInf)}, B(true)},
        {O::NotEqual, {B(true), N(2)}, B(false)},
        {O::Select, {N(1), N(2), B(true)}, N(1)},
        {O::Select, {B(true), N(2), N(0)}, N(2)},
        {O::Select, {N(1), B(false), U}, B(false)}, // an undefined condition picks the second value
        {O::Select, {U, N(2), N(3)}, U},            // the choice is copied whole
        {O::Floor, {N(-2.5)}, N(-3)},
        {O::Ceil, {N(-2.5)}, N(-2)},
        {O::Round, {N(2.5)}, N(3)},
        {O::Round, {N(-2.5)}, N(-3)},
        {O::Round, {N(kInf)}, N(kInf)},
        {O::ShiftLeft, {N(1), N(3)}, N(8)},
        {O::ShiftRight, {N(1), N(1)}, N(0.5)},
        {O::ShiftLeft, {N(5), N(0.5)}, N(5 * std::pow(2.0, 0.5))},
        {O::ShiftLeft, {N(1), N(2000)}, N(kInf)},
        {O::BitNot, {N(0)}, N(4294967295.0)},
        {O::BitNot, {N(-1)}, N(0)},
        {O::BitNot, {B(true)}, N(4294967294.0)},
        {O::BitNot, {N(kNaN)}, N(4294967295.0)},  // NaN counts as 0
        {O::BitNot, {N(1e300)}, N(0)},            // saturates to 2^63 - 1, low bits all ones
        {O::BitNot, {N(-kInf)}, N(4294967295.0)}, // saturates to -2^63, low bits zero
        {O::BitNot, {N(4294967296.0 + 5)}, N(4294967290.0)},
        {O::BitAnd, {N(-1), N(255)}, N(255)},
        {O::BitOr, {N(-2.9), N(0)}, N(4294967294.0)},
        {O::BitOr, {N(2.9), N(0)}, N(2)},
        {O::BitXor, {N(6), N(3)}, N(5)},
        {O::BitAnd, {U, N(7)}, N(0)},
        {O::ToBool, {N(2e-100)}, B(true)},
        {O::ToBool, {N(kNaN)}, B(false)},
        {O::ToNumber, {B(true)}, N(1)},
        {O::ToNumber, {U}, N(0)},
        {O::Min, {B(true)}, B(true), 1}, // a single value keeps its type
        {O::Min, {B(true), N(2)}, N(1), 2},
        {O::Min, {N(4), N(5), N(6)}, N(4), 3},
        {O::Max, {N(4), N(5), N(6)}, N(6), 3},
        {O::Max, {N(1), N(2), N(kNaN)}, N(kNaN), 3}, // NaN last: the accumulator starts from it
        {O::Max, {N(kNaN), N(1), N(2)}, N(2), 3},    // NaN elsewhere is passed over
        {O::Min, {N(-kInf), N(0)}, N(-kInf), 2},
    };
    for (const Row& r : rows) {
        const SRun res = apply(r.op, r.args, r.operand);
        // EXPECT rather than ASSERT lets the loop go on, so one run reports all the wrong rows.
        // The opcode number identifies the row in the message.
        EXPECT_TRUE(res.ok) << int(r.op);
        EXPECT_TRUE(same(res.result, r.result))
            << "opcode " << int(r.op) << " gave " << str(res.result) << ", expected " << str(r.result);
    }
}

TEST(MeasInterpreter, RunsAndFailures) {
    const QList<SMeasVar> two{N(1), N(2)};
    // Byte code with the table it runs over, whether the run succeeds, and the result it leaves
    // either way.
    struct Row {
        const char* what;
        // The numbers behind an initializer_list live as long as rows only because each Row is
        // filled in place as an aggregate. A constructor that stored the list would leave it
        // pointing at numbers already gone.
        std::initializer_list<int> code;
        QList<SMeasVar> vars;
        bool ok;
        SMeasVar result;
    };
    // In the first row, 1 2 0 sets the stack base to 2, 2 0 0 and 2 1 0 push slots 0 and 1, 3 adds
    // them and 0 ends the run. A failed run leaves the number 0, except where End itself finds no
    // cell to return, which leaves undefined. Reaching the end of the bytes without End is a
    // failure even if a value is on the stack. Skipped opcodes take no operand: after 12, 51, 200
    // and 255, the next 2 is again a Push.
    const Row rows[] = {
        {"1 + 2", {1, 2, 0, 2, 0, 0, 2, 1, 0, 3, 0}, two, true, N(3)},
        {"empty code", {}, two, false, N(0)},
        {"End alone", {0}, two, false, SMeasVar::undefined()},
        {"no End", {1, 2, 0, 2, 0, 0}, two, false, N(0)},
        {"truncated operand", {1, 2}, two, false, N(0)},
        {"operand of one byte", {1, 2, 0, 2, 0}, two, false, N(0)},
        {"pop from empty stack", {3, 0}, two, false, N(0)},
        {"pop below the base is allowed", {1, 2, 0, 3, 0}, two, true, N(3)},
        {"Min of zero", {1, 2, 0, 49, 0, 0, 0}, two, false, N(0)},
        {"Min of more than pushed", {1, 2, 0, 2, 0, 0, 49, 4, 0, 0}, two, false, N(0)},
        {"Push beyond the table", {1, 2, 0, 2, 9, 0, 0}, two, false, N(0)},
        {"Push of 65535", {1, 2, 0, 2, 255, 255, 0}, two, false, N(0)},
        {"stack base beyond the table, then a pop", {1, 100, 0, 21, 0}, two, false, N(0)},
        {"stack base beyond the table, then a push", {1, 100, 0, 26, 0}, two, true, B(true)},
        {"End above the table", {1, 100, 0, 0}, two, false, SMeasVar::undefined()},
        {"unused opcodes are skipped", {1, 2, 0, 12, 51, 200, 255, 2, 1, 0, 0}, two, true, N(2)},
        {"the top of the stack is the result", {1, 2, 0, 2, 0, 0, 2, 1, 0, 0}, two, true, N(2)},
        {"a slot's type is copied", {1, 1, 0, 2, 0, 0, 0}, {B(true)}, true, B(true)},
        {"an undefined slot", {1, 1, 0, 2, 0, 0, 0}, {SMeasVar::undefined()}, true, SMeasVar::undefined()},
    };
    for (const Row& r : rows) {
        const SRun res = run(r.code, r.vars);
        EXPECT_EQ(res.ok, r.ok) << r.what;
        // The result is checked for failing rows too, because what a failed run leaves in it is
        // part of the behaviour under test.
        EXPECT_TRUE(same(res.result, r.result)) << r.what << ": " << str(res.result);
    }
    // The slots below the stack base are only read.
    const SRun res = run({1, 2, 0, 2, 0, 0, 2, 1, 0, 3, 0}, two);
    // These look at the table that run handed to Eval, not at two, which stays as it was because
    // run takes its table by value.
    EXPECT_EQ(res.vars[0], N(1));
    EXPECT_EQ(res.vars[1], N(2));
}

TEST(MeasInterpreter, CopiesOfATableNeverShareTheirStacks) {
    // Sets the base to 1, pushes slot 0 twice and adds: 21 + 21 = 42.
    QList<unsigned char> code{1, 1, 0, 2, 0, 0, 2, 0, 0, 3, 0};
    QList<SMeasVar> vars{N(21)};
    // QList shares its storage between copies until one of them is changed. The run needs room
    // above slot 0 for its pushes, and copy has to keep its single cell while that happens.
    QList<SMeasVar> copy = vars;
    SMeasVar result;
    ASSERT_TRUE(mfl::Eval(code, vars, result));
    EXPECT_EQ(result, N(42));
    EXPECT_EQ(copy.size(), 1);
    EXPECT_EQ(copy[0], N(21));
}

TEST(MeasInterpreter, Helpers) {
    // The 7 is filler, so that reading starts away from index 0. The bytes 0x34, 0x12 give 0x34 +
    // 0x12 * 256 = 0x1234, and pc moves past both.
    QList<unsigned char> code{7, 0x34, 0x12};
    unsigned pc = 1;
    unsigned value = 99;
    EXPECT_TRUE(mfl::get_var(code, pc, value));
    EXPECT_EQ(value, 0x1234u);
    EXPECT_EQ(pc, 3u);
    // Only one byte is left here. The failed read sets value to 0, replacing 0x1234 from the call
    // before, and leaves pc where it was.
    pc = 2;
    EXPECT_FALSE(mfl::get_var(code, pc, value));
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(pc, 2u);

    QList<SMeasVar> stack{N(1), N(2), N(3)};
    // sp is the index to write next, not the size of the list. With sp at 1, the push replaces
    // N(2), drops N(3) and moves sp to 2.
    unsigned sp = 1;
    EXPECT_TRUE(mfl::push(B(true), stack, sp));
    EXPECT_EQ(sp, 2u);
    ASSERT_EQ(stack.size(), 2); // entries above are dropped
    EXPECT_EQ(stack[1], B(true));
    // The list has two cells, so a push at index 4 first has to create cells 2 and 3, and the list
    // ends with five.
    sp = 4;
    EXPECT_TRUE(mfl::push(N(5), stack, sp));
    // ASSERT, because the next line indexes the list and must not run if it is too short.
    ASSERT_EQ(stack.size(), 5);
    EXPECT_EQ(stack[3], SMeasVar()); // missing entries are fresh cells
}

TEST(MeasInterpreter, ExpressionsEndToEnd) {
    mfltest::CMeasTestWorld world;
    struct Row {
        const char* text;
        SMeasVar result;
    };
    // The arithmetic rows repeat cases of the opcode table from source text, so a failure here
    // alone points to parsing or compiling. Grouping shows in the values: 2 ** 3 ** 2 is (2 ** 3)
    // ** 2 = 64, and -2**2 is 4 because the sign belongs to the number. The last rows read the
    // test world, where meas[F1] is 7.25.
    const Row rows[] = {
        {"7 // 2", N(3)},
        {"-7 // 2", N(-4)},
        {"7 % -2", N(1)},
        {"-7 % 2", N(-1)},
        {"1 / 0", N(kInf)},
        {"1 << 3", N(8)},
        {"1 >> 1", N(0.5)},
        {"~0", N(4294967295.0)},
        {"~(-1)", N(0)},
        {"-1 & 255", N(255)},
        {"-2.9 | 0", N(4294967294.0)},
        {"2.9 | 0", N(2)},
        {"degtorad(180)", N(180 / 57.2958)},
        {"round(2.5)", N(3)},
        {"round(-2.5)", N(-3)},
        {"5 == true", B(true)},
        {"0 == false", B(true)},
        {"1e-101 == 0", B(true)},
        {"bool(2e-100)", B(true)},
        {"bool(1e-100)", B(false)},
        {"true + true", N(2)},
        {"min(true, 2)", N(1)},
        {"max(1, 2, sqrt(-1))", N(kNaN)},
        {"2 ** 3 ** 2", N(64)},
        {"-2**2", N(4)},
        {"true ? 1 : 2", N(1)},
        {"pi", N(3.14159265)},
        {"e", N(2.718281828)},
        {"doc[A].roi[R1].mean", N(110.5)},
        {"doc[B].roi[R1].max + doc[A].objPar.reflTemp", N(214.5 + 1.25)},
        {"doc[A].frameInfo[Gain] and meas[Flag]", B(true)},
        {"meas[F1] * 2", N(14.5)},
    };
    for (const Row& r : rows) {
        SMeasVar result;
        // The world is passed twice because it serves in two roles: names are looked up in it
        // while compiling, and values are read from it before the run.
        EXPECT_TRUE(mfl::EvalExpression(world, world, QString::fromUtf8(r.text), result)) << r.text;
        EXPECT_TRUE(same(result, r.result)) << r.text << " gave " << str(result);
    }
}

TEST(MeasInterpreter, ResolveStopsAtTheFirstUnreadableSymbol) {
    mfltest::CMeasTestWorld world;
    QList<unsigned char> code;
    QList<SSymbol> symbols;
    QList<SMeasVar> vars;
    bool isBoolean;
    tyx::StandardUnit unit;
    ASSERT_TRUE(mfl::Compile(world, code, symbols, vars,
                             QStringLiteral("doc[A].objPar.dist + meas[F1] + doc[A].roi[R1].max"), isBoolean,
                             unit));
    // The symbols come in the order of the text, and the code below relies on that when it indexes
    // symbols and vars.
    ASSERT_EQ(symbols.size(), 3);
    // This makes meas[F1], the second of the three symbols, unreadable.
    world.functions[0].readable = false;
    // A marker that the world does not supply for this slot, so a read of the third symbol would
    // be noticed.
    vars[2] = N(-1);
    // Starts as a boolean so that the number 0 afterwards must have been written by the failed
    // call.
    SMeasVar result = B(true);
    EXPECT_FALSE(mfl::Eval(code, symbols, vars, result, &world));
    EXPECT_EQ(result, N(0));
    EXPECT_EQ(world.valueReads, 2); // the third symbol was not asked
    EXPECT_EQ(vars[0], N(1.125));   // filled before the failure
    EXPECT_EQ(vars[2], N(-1));      // kept its old value

    // The same compiled code, symbols and table are used again: a failed resolution leaves them
    // fit for another run, and the marker in slot 2 is replaced by 114.5.
    world.functions[0].readable = true;
    EXPECT_TRUE(mfl::Eval(code, symbols, vars, result, &world));
    EXPECT_EQ(result, N(1.125 + 7.25 + 114.5));

    // A symbol whose slot lies outside the table cannot be read.
    symbols[1].slot = 1000;
    EXPECT_FALSE(world.ResolveSymbols(symbols, vars));
    // An empty list succeeds, as there is no symbol that could stop it.
    QList<SSymbol> none;
    EXPECT_TRUE(world.ResolveSymbols(none, vars));
    EXPECT_FALSE(mfl::Eval(code, symbols, vars, result, nullptr));
}

// Resolution by the rule, through a context whose type the caller knows and through one reached
// only by the interface: random symbols over random tables, slots past the table, unreadable
// symbols and NaN values included.
TEST(MeasInterpreter, ResolveThroughAKnownContextMatchesTheInterface) {
    // Answers the value listed for the symbol's functionIndex; a symbol of kind FrameInfoField
    // cannot be read. Each read is recorded.
    class CListContext final : public IMeasFuncContext {
    public:
        // Indexed by functionIndex, so each symbol has its own value even when several symbols
        // share a slot.
        std::vector<SMeasVar> values;
        std::vector<std::uint64_t> reads;
        bool GetValue(SSymbol& symbol, SMeasVar& value) override {
            // Recorded before the refusal below, so an unreadable symbol still counts as asked.
            // The expected reads are built the same way.
            reads.push_back(symbol.functionIndex);
            if (symbol.kind == SSymbol::FrameInfoField)
                return false;
            value = values[symbol.functionIndex];
            return true;
        }
    };
    // Both generators have fixed seeds, so a case number in a failure message leads to the same
    // case on the next run.
    mfltest::CRandomCode gen(97);
    std::mt19937 rng(3);
    // Both bounds are included, which the slot choice below depends on.
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 2000; ++i) {
        CListContext known;
        const int cells = pick(0, 6);
        QList<SMeasVar> table;
        for (int k = 0; k < cells; ++k)
            table.append(gen.cell());
        QList<SSymbol> symbols;
        for (int n = pick(0, 8); n > 0; --n) {
            SSymbol s;
            // The upper bound is itself outside the table. With 4 cells, the slot is 0 to 4, and 4
            // is already too far; one time in ten the range reaches 7. With no cells, no slot is
            // valid.
            s.slot = static_cast<std::uint64_t>(pick(0, cells + (pick(0, 9) == 0 ? 3 : 0)));
            s.kind = pick(0, 11) == 0 ? SSymbol::FrameInfoField : SSymbol::RoiStatistic;
            // Must come before the push_back below: the size at this point is the index that the
            // new value will get.
            s.functionIndex = known.values.size();
            known.values.push_back(gen.cell());
            symbols.append(s);
        }
        // Copied once the values are complete and before any read, so both contexts start equal
        // and record their reads separately.
        CListContext hidden = known;
        // Read back through a volatile pointer, the call cannot know the context's type.
        IMeasFuncContext* volatile through = &hidden;
        QList<SSymbol> symbolsHidden = symbols;
        QList<SMeasVar> tableHidden = table;
        // The rule: in list order, up to the first symbol outside the table or unreadable.
        QList<SMeasVar> expectedTable = table;
        std::vector<std::uint64_t> expectedReads;
        bool expected = true;
        // A plain model of the rule to compare with. A slot outside the table stops it before the
        // read is recorded; an unreadable symbol stops it after that, but before anything is
        // written.
        for (const SSymbol& s : symbols) {
            if (s.slot >= static_cast<std::uint64_t>(table.size()))
                expected = false;
            else
                expectedReads.push_back(s.functionIndex);
            if (!expected || s.kind == SSymbol::FrameInfoField) {
                expected = false;
                break;
            }
            // Slots may repeat within a list, and then the later symbol's value stays.
            expectedTable[static_cast<qsizetype>(s.slot)] = known.values[s.functionIndex];
        }
        // Here the compiler can see that the object is a CListContext and may bind GetValue
        // directly. The call below has to go through the interface, and both must agree on the
        // outcome, the reads and the table, also after a failure.
        EXPECT_EQ(known.ResolveSymbols(symbols, table), expected) << "case " << i;
        EXPECT_EQ(through->ResolveSymbols(symbolsHidden, tableHidden), expected) << "case " << i;
        EXPECT_EQ(known.reads, expectedReads) << "case " << i;
        EXPECT_EQ(hidden.reads, expectedReads) << "case " << i;
        EXPECT_TRUE(mfltest::identical(table, expectedTable)) << "case " << i;
        EXPECT_TRUE(mfltest::identical(tableHidden, expectedTable)) << "case " << i;
    }
}

} // namespace
