// The code generator: byte sequences, constant and symbol slots, unit and boolean inference, the
// operand limits, and the checks of a free expression.
#include "support/MeasTestWorld.h"

#include <gtest/gtest.h>

using U = tyx::StandardUnit;

namespace {

class CodegenTest : public ::testing::Test {
protected:
    mfltest::CMeasTestWorld world;
    QList<unsigned char> code;
    QList<SSymbol> symbols;
    QList<SMeasVar> vars;
    bool isBoolean = false;
    U unit = U::Error;

    bool compile(const QString& text) {
        isBoolean = false;
        unit = U::Error;
        return mfl::Compile(world, code, symbols, vars, text, isBoolean, unit);
    }
    std::vector<int> bytes() const { return std::vector<int>(code.begin(), code.end()); }
    std::vector<double> values() const {
        std::vector<double> v;
        for (const SMeasVar& x : vars) {
            EXPECT_EQ(x.type, EMeasVarType::Number);
            EXPECT_FALSE(x.boolValue);
            v.push_back(x.numValue);
        }
        return v;
    }
};

TEST_F(CodegenTest, ByteSequences) {
    struct Row {
        const char* text;
        std::vector<int> code;
        std::vector<double> vars;
        int symbols;
    };
    const Row rows[] = {
        {"1 + 2", {1, 2, 0, 2, 0, 0, 2, 1, 0, 3, 0}, {1.0, 2.0}, 0},
        {"2 * 2", {1, 2, 0, 2, 0, 0, 2, 1, 0, 5, 0}, {2.0, 2.0}, 0},
        {"1 > 0 ? 2 : 3", {1, 4, 0, 2, 0, 0, 2, 1, 0, 2, 2, 0, 2, 3, 0, 31, 37, 0}, {2.0, 3.0, 1.0, 0.0}, 0},
        {"min(4, 5, 6)", {1, 3, 0, 2, 0, 0, 2, 1, 0, 2, 2, 0, 49, 3, 0, 0}, {4.0, 5.0, 6.0}, 0},
        {"max(1, 2)", {1, 2, 0, 2, 0, 0, 2, 1, 0, 50, 2, 0, 0}, {1.0, 2.0}, 0},
        {"pi", {1, 0, 0, 20, 0}, {}, 0},
        {"not true", {1, 0, 0, 26, 30, 0}, {}, 0},
        {"-e", {1, 0, 0, 23, 21, 0}, {}, 0},
        {"~false", {1, 0, 0, 27, 43, 0}, {}, 0},
        {"sqrt(4) // 3 % 2", {1, 3, 0, 2, 0, 0, 19, 2, 1, 0, 7, 2, 2, 0, 8, 0}, {4.0, 3.0, 2.0}, 0},
        {"doc[A].roi[R1].mean + doc[A].roi[R1].mean", {1, 1, 0, 2, 0, 0, 2, 0, 0, 3, 0}, {0.0}, 1},
        {"doc[A].roi[R1].mean - doc[A].roi[R2].mean", {1, 2, 0, 2, 0, 0, 2, 1, 0, 4, 0}, {0.0, 0.0}, 2},
        {"doc[A].objPar.emiss * doc[B].objPar.emiss", {1, 2, 0, 2, 0, 0, 2, 1, 0, 5, 0}, {0.0, 0.0}, 2},
        {"doc[A].roi[R1].mean + doc[A].roi[\"R1\"].value", {1, 1, 0, 2, 0, 0, 2, 0, 0, 3, 0}, {0.0}, 1},
        {"2 * doc[A]. objPar.dist + 2 * doc[A].objPar.dist",
         {1, 3, 0, 2, 0, 0, 2, 1, 0, 5, 2, 2, 0, 2, 1, 0, 5, 3, 0},
         {2.0, 0.0, 2.0},
         1},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(compile(QString::fromUtf8(r.text))) << r.text;
        EXPECT_EQ(bytes(), r.code) << r.text;
        EXPECT_EQ(values(), r.vars) << r.text;
        ASSERT_EQ(symbols.size(), r.symbols) << r.text;
        for (qsizetype i = 0; i < symbols.size(); ++i) {
            EXPECT_LT(symbols[i].slot, static_cast<std::uint64_t>(vars.size()));
            for (qsizetype j = 0; j < i; ++j)
                EXPECT_NE(symbols[i].slot, symbols[j].slot);
        }
    }
}

TEST_F(CodegenTest, LiteralValues) {
    struct Row {
        const char* text;
        double value;
    };
    const Row rows[] = {
        {"0x10", 16.0},       {"0XfF", 255.0}, {"0xFFFFFFFF", 4294967295.0},
        {"0x100000000", 0.0}, {"0x", 0.0},     {"1.5e3", 1500.0},
        {"-1.5e-3", -1.5e-3}, {"+2", 2.0},     {"5.", 5.0},
        {"-.", 0.0},          {"-.5", -0.5},   {"012", 12.0},
        {"007.25", 7.25},     {"1e0", 1.0},    {"1e400", 0.0}, // out of range: does not convert
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(compile(QString::fromUtf8(r.text))) << r.text;
        ASSERT_EQ(vars.size(), 1) << r.text;
        EXPECT_EQ(vars[0].numValue, r.value) << r.text;
        EXPECT_EQ(mfl::LiteralValue(QString::fromUtf8(r.text)), r.value) << r.text;
    }
}

TEST_F(CodegenTest, BooleanAndUnitInference) {
    struct Row {
        const char* text;
        bool isBoolean;
        U unit;
    };
    // Document A shows Celsius, B Kelvin.
    const Row rows[] = {
        {"1 + 2", false, U::None},
        {"2 > 1", true, U::None},
        {"true", true, U::None},
        {"true + 1", false, U::None},
        {"bool(2)", true, U::None},
        {"number(true)", false, U::None},
        {"doc[B].roi[R1].mean + doc[A].objPar.relhum", false, U::Kelvin},
        {"doc[B].roi[R1].mean * doc[A].objPar.relhum", false, U::Kelvin},
        {"doc[B].roi[R1].mean + doc[A].objPar.dist", false, U::None},
        {"doc[B].roi[R1].mean * doc[A].objPar.dist", false, U::None},
        {"doc[B].roi[R1].mean ** 2", false, U::Kelvin},
        {"degtorad(doc[A].roi[R1].max)", false, U::Celsius},
        {"log(doc[A].roi[R1].max)", false, U::Celsius},
        {"-doc[A].roi[R1].max", false, U::Celsius},
        {"doc[A].roi[R1].max > 3", true, U::None},
        {"min(doc[B].roi[R1].min, 3, doc[A].objPar.relhum)", false, U::Kelvin},
        {"max(doc[B].roi[R1].min, doc[A].roi[R1].max)", false, U::None},
        {"true ? false : 1 > 0", true, U::None},
        {"true ? 1 : false", false, U::None},
        {"meas[Flag]", true, U::None},
        {"meas[F1]", false, U::Kelvin},
        {"meas[Flag] ? meas[F1] : meas[Pct]", false, U::Kelvin},
        {"doc[A].frameInfo[Gain]", true, U::None},
        {"doc[A].frameInfo[SensorTemp] + 1", false, U::Celsius},
        {"doc[A].roi[R1].numpixels + doc[A].objPar.relhum", false, U::None},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(compile(QString::fromUtf8(r.text))) << r.text;
        EXPECT_EQ(isBoolean, r.isBoolean) << r.text;
        EXPECT_EQ(unit, r.unit) << r.text;
    }
}

TEST_F(CodegenTest, FailuresAndWhatTheyLeave) {
    struct Row {
        const char* text;
        int vars;       // slots left by generation
        int symbols;    // symbols that did resolve
        bool isBoolean; // the caller's flag and unit start as true and Error
        U unit;
    };
    const Row rows[] = {
        // A failed parse writes neither flag nor unit.
        {"", 0, 0, true, U::Error},
        {"   ", 0, 0, true, U::Error},
        {"1 +", 0, 0, true, U::Error},
        {"2pi", 0, 0, true, U::Error},
        {"Doc[A].objPar.emiss", 0, 0, true, U::Error},
        {"objPar.emiss", 0, 0, true, U::Error},
        // A reference that does not resolve leaves what the symbol parser wrote.
        {"meas[Nope]", 0, 0, true, U::Error},
        {"doc[A].roi[R9].mean", 0, 0, false, U::Celsius},
        {"doc[A].roi[R1].median", 0, 0, false, U::Error},
        // An operator over a failed operand still makes its own step.
        {"1 + meas[Nope]", 1, 0, false, U::None},
        {"meas[Nope] + 1", 1, 0, false, U::None},
        {"doc[A].roi[R1].mean + meas[Nope]", 1, 1, false, U::Celsius},
        {"meas[Nope] > 1", 1, 0, true, U::None},
    };
    for (const Row& r : rows) {
        // Lists from an earlier compile are discarded.
        ASSERT_TRUE(compile(QStringLiteral("doc[A].objPar.emiss + 1")));
        isBoolean = true;
        unit = U::Error;
        EXPECT_FALSE(mfl::Compile(world, code, symbols, vars, QString::fromUtf8(r.text), isBoolean, unit))
            << r.text;
        EXPECT_TRUE(code.isEmpty()) << r.text;
        EXPECT_EQ(vars.size(), r.vars) << r.text;
        EXPECT_EQ(symbols.size(), r.symbols) << r.text;
        EXPECT_EQ(isBoolean, r.isBoolean) << r.text;
        EXPECT_EQ(unit, r.unit) << r.text;
    }
    isBoolean = true;
    EXPECT_FALSE(mfl::Compile(world, code, symbols, vars, QString(), isBoolean, unit));
    EXPECT_TRUE(isBoolean);
}

TEST_F(CodegenTest, SixteenBitOperandLimits) {
    const auto sumOf = [](int terms) {
        QString s = QStringLiteral("1");
        s.reserve(terms * 2);
        for (int i = 1; i < terms; ++i)
            s += QStringLiteral("+1");
        return s;
    };
    ASSERT_TRUE(compile(sumOf(65535)));
    EXPECT_EQ(vars.size(), 65535);
    EXPECT_EQ(code[1], 0xFF);
    EXPECT_EQ(code[2], 0xFF);
    SMeasVar result;
    ASSERT_TRUE(mfl::Eval(code, vars, result));
    EXPECT_EQ(result.numValue, 65535.0);

    EXPECT_FALSE(compile(sumOf(65536)));
    EXPECT_TRUE(code.isEmpty());

    // Symbols share a slot, so a long sum of one symbol stays small.
    QString symbolSum = QStringLiteral("doc[A].objPar.emiss");
    for (int i = 0; i < 70000; ++i)
        symbolSum += QStringLiteral("+doc[A].objPar.emiss");
    ASSERT_TRUE(compile(symbolSum));
    EXPECT_EQ(vars.size(), 1);
}

TEST_F(CodegenTest, DeepTreesCompileWithoutRecursion) {
    // A left-leaning chain of 60000 subtractions: as deep as it is long.
    QString text = QStringLiteral("0");
    for (int i = 0; i < 60000; ++i)
        text += QStringLiteral("-pi");
    ASSERT_TRUE(compile(text));
    SMeasVar result;
    ASSERT_TRUE(mfl::Eval(code, vars, result));
    EXPECT_NEAR(result.numValue, -60000 * 3.14159265, 1e-6);
}

TEST_F(CodegenTest, MalformedNodeListsFailCleanly) {
    auto node = [](unsigned char op, unsigned left, unsigned right = SParseNode::kNone) {
        SParseNode n;
        n.op = op;
        n.left = left;
        n.right = right;
        return n;
    };
    const unsigned char add = static_cast<unsigned char>(EMeasOpcode::Add);
    struct Row {
        const char* what;
        QList<SParseNode> nodes;
        unsigned root;
    };
    const Row rows[] = {
        {"a node that is its own child", {node(add, 0, 0)}, 0},
        {"a cycle through two nodes", {node(add, 1), node(add, 0)}, 0},
        {"a child beyond the list", {node(add, 5)}, 0},
        {"a root beyond the list", {node(add, SParseNode::kNone)}, 3},
    };
    for (Row r : rows) {
        bool flag = false;
        U u = U::None;
        EXPECT_FALSE(mfl::GenerateCode(world, r.nodes, r.root, code, symbols, vars, flag, u)) << r.what;
    }
    // No node at all generates nothing and succeeds.
    QList<SParseNode> none;
    code.clear();
    bool flag = true;
    U u = U::Error;
    EXPECT_TRUE(mfl::GenerateCode(world, none, SParseNode::kNone, code, symbols, vars, flag, u));
    EXPECT_TRUE(code.isEmpty());
    EXPECT_TRUE(flag);
    EXPECT_EQ(u, U::Error);
}

TEST_F(CodegenTest, EvalAndValidateAFreeExpression) {
    struct Row {
        const char* text;
        bool valid;
        bool isBoolean;
        U unit;
        EMeasVarType type;
        double value;
    };
    const Row rows[] = {
        {"", false, false, U::None, EMeasVarType::Undefined, 0.0},
        {"  ", false, false, U::None, EMeasVarType::Undefined, 0.0},
        {"1 +", false, false, U::None, EMeasVarType::Undefined, 0.0},
        {"meas[Nope] + 1", false, false, U::None, EMeasVarType::Undefined, 0.0},
        {"2 > 1", true, true, U::None, EMeasVarType::Boolean, 0.0},
        {"doc[A].roi[R1].mean * 2", true, false, U::Celsius, EMeasVarType::Number, 221.0},
        // Compiles, but an area needs a field of view that document C lacks.
        {"doc[C].roi[\"Spot \\\"1\\\"\\\\x\"].area", false, false, U::SquareCentimeters, EMeasVarType::Number,
         0.0},
    };
    for (const Row& r : rows) {
        const QString text = QString::fromUtf8(r.text);
        SMeasVar result = SMeasVar::boolean(true);
        EXPECT_EQ(mfl::EvalExpression(world, world, text, result), r.valid) << r.text;
        EXPECT_EQ(result.type, r.type) << r.text;
        EXPECT_EQ(result.numValue, r.value) << r.text;
        EXPECT_EQ(mfl::ExpressionValid(world, world, text), r.valid) << r.text;
        const QVariantMap map = mfl::ValidateExpression(world, world, text);
        EXPECT_EQ(map.size(), 3);
        EXPECT_EQ(map.value(QStringLiteral("valid")).toBool(), r.valid) << r.text;
        EXPECT_EQ(map.value(QStringLiteral("isBoolean")).toBool(), r.isBoolean) << r.text;
        EXPECT_EQ(map.value(QStringLiteral("unit")).value<U>(), r.unit) << r.text;
        EXPECT_EQ(map.value(QStringLiteral("unit")).metaType(), QMetaType::fromType<U>());
    }
}

} // namespace
