// The formula engine: expressions and their values, symbols, variables bound to features, the
// failure texts and the diagnostic dumps, run under a locale with a decimal comma.
#include "DecimalCommaLocale.h"
#include "TinyFormula.h"
#include "TinyNodeKinds.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

using namespace tyx::cam::gic;
using V = STinyFormulaVar;

namespace {

V Eval(const char* text) {
    CTinyFormula f;
    f.Compile(text);
    return f.Evaluate();
}

std::string Describe(const V& v) {
    std::ostringstream s;
    switch (v.type) {
    case V::tInteger:
        s << "int " << v.intValue;
        break;
    case V::tFloat:
        s << "float " << v.floatValue;
        break;
    case V::tBoolean:
        s << "bool " << int(v.boolValue);
        break;
    default:
        s << "undefined";
    }
    return s.str();
}

struct SCase {
    const char* formula;
    V expected;
};

V I(std::int64_t v) {
    return V::Integer(v);
}
V F(double v) {
    return V::Float(v);
}
V B(bool v) {
    return V::Boolean(v);
}

void ExpectSame(const V& expected, const V& actual, const char* formula) {
    SCOPED_TRACE(formula);
    ASSERT_EQ(expected.type, actual.type) << Describe(actual);
    switch (expected.type) {
    case V::tInteger:
        EXPECT_EQ(expected.intValue, actual.intValue);
        break;
    case V::tFloat:
        if (std::isnan(expected.floatValue))
            EXPECT_TRUE(std::isnan(actual.floatValue));
        else
            EXPECT_DOUBLE_EQ(expected.floatValue, actual.floatValue);
        break;
    case V::tBoolean:
        EXPECT_EQ(expected.boolValue, actual.boolValue);
        break;
    }
}

} // namespace

TEST(TinyFormula, ExpressionTable) {
    const double inf = std::numeric_limits<double>::infinity();
    const SCase cases[] = {
        // Integer and floating rules.
        {"1/0", I(0)},
        {"1.0/0", F(inf)},
        {"-1.0/0", F(-inf)},
        {"7 % 0", I(7)},
        {"-7 % 2", I(-1)},
        {"7 % -1", I(0)},
        {"7.5 % 2", F(1.5)},
        {"5 / 2", I(2)},
        {"-5 / 2", I(-2)},
        {"5 / -1", I(-5)},
        {"-9223372036854775807 - 1", I(std::numeric_limits<std::int64_t>::min())},
        {"(-9223372036854775807 - 1) / -1", I(std::numeric_limits<std::int64_t>::min())},
        {"9223372036854775807 + 1", I(std::numeric_limits<std::int64_t>::min())},
        {"5 / 2.0", F(2.5)},
        {"true + true", I(2)},
        {"true * 3.5", F(3.5)},
        // Precedence and associativity.
        {"2 ** 3 ** 2", F(64.0)},
        {"-2 ** 2", F(4.0)},
        {"1 + 2 * 3", I(7)},
        {"(1 + 2) * 3", I(9)},
        {"10 - 4 - 3", I(3)},
        {"100 / 10 / 5", I(2)},
        {"1 << 4 + 1", I(32)},
        {"1 + 1 < 3", B(true)},
        {"1 < 2 = 1", B(true)},
        {"6 & 3 | 8", I(10)},
        {"6 | 3 ^ 1", I(6)},
        {"1 | 2 && 0", B(false)},
        {"0 && 1 || 1", B(true)},
        {"2 * 3 ** 2", F(18.0)},
        // Comparison and equality.
        {"0.1 + 0.2 = 0.3", B(true)},
        {"0.1 + 0.2 == 0.3", B(true)},
        {"1 = true", B(true)},
        {"true = 5", B(false)},
        {"2 <> 3", B(true)},
        {"3 >= 3", B(true)},
        {"3 <= 2.5", B(false)},
        {"2 > 1.5", B(true)},
        // Literals.
        {"010", I(8)},
        {"0x1F", I(31)},
        {"0X1f + 1", I(32)},
        {"-0x10", I(-16)},
        {"1e3", F(1000.0)},
        {"2.5E-1", F(0.25)},
        {"0.5", F(0.5)},
        {"-.5", F(-0.5)},
        {"+3", I(3)},
        {"99999999999999999999", I(std::numeric_limits<std::int64_t>::max())},
        {"-99999999999999999999", I(std::numeric_limits<std::int64_t>::min())},
        // Bits and shifts.
        {"~0", I(-1)},
        {"1 << 65", I(2)},
        {"-16 >> 2", I(-4)},
        {"3.9 & 7", I(3)},
        // Prefix operators.
        {"-(2 + 3)", I(-5)},
        {"- 2 ** 2", F(4.0)},
        {"!0", B(true)},
        {"!2.5", B(false)},
        {"+(4)", I(4)},
        // Functions.
        {"sgn(-3)", I(-1)},
        {"sgn(0)", I(0)},
        {"sgn(1e-20)", F(0.0)},
        {"sgn(-2.5)", F(-1.0)},
        {"round(3.14159, 2)", F(3.14)},
        {"round(-2.5)", F(-3.0)},
        {"round(2.5)", F(3.0)},
        {"trunc(-2.7)", F(-2.0)},
        {"trunc(2.789, 1)", F(2.7)},
        {"floor(-1.5)", F(-2.0)},
        {"CEIL(1.2)", F(2.0)},
        {"abs(-4)", I(4)},
        {"abs(-4.5)", F(4.5)},
        {"neg(4)", I(-4)},
        {"sqrt(16)", F(4.0)},
        {"lg(1000)", F(3.0)},
        {"log(100)", F(2.0)},
        {"ln(e)", F(1.0)},
        {"exp(0)", F(1.0)},
        {"sin(0) + cos(0)", F(1.0)},
        {"atan(1) * 4", F(3.14159265358979323846)},
        {"asin(1) * 2", F(3.14159265358979323846)},
        {"acos(1)", F(0.0)},
        {"tan(0)", F(0.0)},
        {"ln(-1)", F(std::nan(""))},
        {"pi()", F(3.14159265358979323846)},
        // An argument count that does not fit reads the function's letters as a name.
        {"pi(3)", F(3.14159265358979323846)},
        {"e()", F(2.71828182845904523536)},
        {"PI", F(3.14159265358979323846)},
        {"Pi", F(3.14159265358979323846)},
        {"E", F(2.71828182845904523536)},
        {"TRUE", B(true)},
        {"false", B(false)},
        // Conditional.
        {"1 ? 2 : 3", I(2)},
        {"0 ? 1 : 2.5", F(2.5)},
        {"0 ? 1 : 0 ? 2 : 3", I(3)},
        {"1 ? 0 ? 4 : 5 : 6", I(5)},
        {"1 > 2 ? 10 : 20", I(20)},
        // Text after a complete expression is ignored.
        {"1 + 2 ) garbage", I(3)},
        {"4 != 5", I(4)},
        {"  7  ", I(7)},
    };
    for (const SCase& c : cases)
        ExpectSame(c.expected, Eval(c.formula), c.formula);
}

TEST(TinyFormula, TextsThatDoNotParse) {
    const char* const cases[] = {
        ".5",
        "",
        "   ",
        "1 +",
        "(1 + 2",
        "--2x",
        "--x",
        "-!x",
        "1e",
        "2e+",
        "0x",
        "1 ? 2",
        "1 ? : 3",
        "* 3",
        "5 % ",
        "("
        "(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
        "(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
        "((((("
        "(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
        "(((1",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        CTinyFormula f;
        f.AddVariable("x", "X");
        try {
            f.Compile(text);
            ADD_FAILURE() << "compiled";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ("Failed to compile formula", e.what());
        }
    }
}

TEST(TinyFormula, UnresolvedNames) {
    const struct {
        const char* formula;
        const char* message;
    } cases[] = {
        {"a + 1", "Unresolved symbol a in formula"},
        {"Width.Max * 2", "Unresolved symbol Width.Max in formula"},
        // A function whose argument count does not fit reads as a name.
        {"sqrt(1, 2)", "Unresolved symbol sqrt in formula"},
        {"sin", "Unresolved symbol sin in formula"},
        {"sqrt(", "Unresolved symbol sqrt in formula"},
        {"x_1", "Unresolved symbol x_1 in formula"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        CTinyFormula f;
        try {
            f.Compile(c.formula);
            ADD_FAILURE() << "compiled";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(c.message, e.what());
        }
    }
}

TEST(TinyFormula, SymbolErrors) {
    CTinyFormula f;
    f.AddVariable("A", "Width");
    f.AddVariable("B", "Width.Max");
    EXPECT_EQ(CTinyFormula::SSymbol::kMax, f.symbols()[1].kind);
    EXPECT_STREQ("Width.Max", f.symbols()[1].reference.c_str());
    const struct {
        const char* name;
        const char* reference;
        const char* message;
    } cases[] = {
        {"C", "Width.Value", "Failed to parse symbol."},
        {"C", "Width.min", "Failed to parse symbol."},
        {"C", "Width.Max.Min", "Failed to parse symbol."},
        {"A", "Height", "Duplicate symbol."},
    };
    for (const auto& c : cases) {
        try {
            f.AddVariable(c.name, c.reference);
            ADD_FAILURE() << c.reference;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(c.message, e.what());
        }
    }
    EXPECT_THROW(f.AddConstant("B", V::Integer(1)), std::runtime_error);
    try {
        f.SetConstant("Nope", V::Integer(1));
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Undefined symbol.", e.what());
    }
    // Names compare exactly.
    f.AddConstant("a", V::Integer(3));
    f.Compile("a * 2");
    ExpectSame(I(6), f.Evaluate(), "a * 2");
}

TEST(TinyFormula, ConstantsAndSetConstant) {
    CTinyFormula f;
    f.AddConstant("K", V::Float(1.5));
    f.AddConstant("TO", V());
    f.Compile("K * TO");
    ExpectSame(F(0.0), f.Evaluate(), "undefined operand counts as 0.0");
    f.SetConstant("TO", V::Integer(4));
    ExpectSame(F(6.0), f.Evaluate(), "K * TO");
    // A symbol named E is shadowed by the constant e.
    CTinyFormula g;
    g.AddConstant("E", V::Integer(10));
    g.Compile("E");
    ExpectSame(F(2.71828182845904523536), g.Evaluate(), "E");
}

namespace {

// Minimal features to bind variables to.
class CFakeInteger : public ITinyInteger {
public:
    std::int64_t v = 0, lo = -5, hi = 50, inc = 2;
    tyx::CString name() override { return "Int"; }
    tyx::CString displayName() override { return {}; }
    tyx::CString description() override { return {}; }
    tyx::CString tooltip() override { return {}; }
    tyx::CString category() override { return {}; }
    EFeatureType type() override { return ftInteger; }
    EVisibility visibility() override { return visBeginner; }
    bool isAvailable() override { return true; }
    bool isReadable() override { return true; }
    bool isWritable() override { return true; }
    bool isImplemented() override { return true; }
    std::int64_t InternalValue() override { return v; }
    void InternalSetValue(std::int64_t x) override { v = x; }
    std::int64_t InternalMax() override { return hi; }
    std::int64_t InternalMin() override { return lo; }
    std::int64_t InternalInc() override { return inc; }
    ERepresentation representation() override { return repPureNumber; }
};

class CFakeString : public IString {
public:
    tyx::CString name() override { return "Str"; }
    tyx::CString displayName() override { return {}; }
    tyx::CString description() override { return {}; }
    tyx::CString tooltip() override { return {}; }
    tyx::CString category() override { return {}; }
    EFeatureType type() override { return ftString; }
    EVisibility visibility() override { return visBeginner; }
    bool isAvailable() override { return true; }
    bool isReadable() override { return true; }
    bool isWritable() override { return true; }
    bool isImplemented() override { return true; }
    tyx::CString value() override { return "12"; }
    void setValue(const char*) override {}
};

} // namespace

TEST(TinyFormula, VariablesFollowTheirFeatures) {
    auto* integer = new CFakeInteger;
    TTinyFeatureMap map;
    map["Int"] = tyx::TSharedPtr<IFeature>(integer);
    CTinyFormula f;
    f.AddVariable("V", "Int");
    f.AddVariable("LO", "Int.Min");
    f.AddVariable("HI", "Int.Max");
    f.AddVariable("INC", "Int.Inc");
    f.Compile("V * 1000000 + (LO + 10) * 10000 + HI * 100 + INC");
    f.ResolveVariables(map);
    integer->v = 3;
    ExpectSame(I(3055002), f.Evaluate(), "limits");
    integer->v = 4;
    ExpectSame(I(4055002), f.Evaluate(), "new value");

    CTinyFormula missing;
    missing.AddVariable("V", "Nope");
    missing.Compile("V");
    EXPECT_THROW(missing.ResolveVariables(map), std::out_of_range);
}

TEST(TinyFormula, UnreadableVariableStopsTheRefresh) {
    auto* integer = new CFakeInteger;
    TTinyFeatureMap map;
    map["Int"] = tyx::TSharedPtr<IFeature>(integer);
    map["Str"] = tyx::TSharedPtr<IFeature>(new CFakeString);
    CTinyFormula f;
    f.AddVariable("A", "Int");
    f.AddVariable("S", "Str");
    f.AddVariable("B", "Int");
    f.Compile("A * 100 + B");
    f.ResolveVariables(map);
    integer->v = 2;
    // B comes after the string variable: it keeps its previous (undefined, so 0.0) value, and
    // an undefined operand makes the sum floating.
    ExpectSame(F(200), f.Evaluate(), "first refresh");
    integer->v = 3;
    ExpectSame(F(300), f.Evaluate(), "second refresh");
}

TEST(TinyFormula, ByteCodeLayout) {
    CTinyFormula f;
    f.AddVariable("X", "Int");
    f.Compile("X + 2");
    // stack <slots>, push X, push literal, add, halt
    const std::vector<std::uint8_t> expected = {1, 2, 0, 2, 0, 0, 2, 1, 0, CTinyFormula::opAdd, 0};
    EXPECT_EQ(expected, f.code());
    ASSERT_GE(f.values().size(), 2u);
    ExpectSame(I(2), f.values()[1], "literal slot");
    // Compiling again replaces the code and appends its literal slots.
    f.Compile("X * 3");
    EXPECT_EQ(3, f.code()[1]);
}

TEST(TinyFormula, EvaluateWithoutCodeFails) {
    CTinyFormula f;
    try {
        f.Evaluate();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Failed to evaluate formula", e.what());
    }
}

TEST(TinyFormula, DebugDocument) {
    CTinyFormula f;
    f.AddVariable("W", "Width.Max");
    f.AddConstant("K", V::Float(0.5));
    TiXmlDocument doc;
    f.Compile("W > 2 ? K : -1", &doc);
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    doc.Accept(&printer);
    EXPECT_STREQ("<?xml version=\"1.0\" ?><ast><symbols>"
                 "<symbol type=\"maxValue\" name=\"W\" id=\"0\" feature=\"Width.Max\" />"
                 "<symbol type=\"constant\" name=\"K\" id=\"1\" value=\"0.5\" /></symbols>"
                 "<expression><conditional><condition><greater_than><left><symbol name=\"W\" /></left>"
                 "<right><number value=\"2\" /></right></greater_than></condition>"
                 "<iftrue><symbol name=\"K\" /></iftrue><iffalse><number value=\"-1\" /></iffalse>"
                 "</conditional></expression></ast>",
                 printer.CStr());
}

TEST(TinyFormula, AssemblyListing) {
    CTinyFormula f;
    f.AddVariable("W", "Width");
    f.AddConstant("K", V::Float(0.5));
    f.Compile("sqrt(W * K + 1.25)");
    const std::string path = ::testing::TempDir() + "/formula.asm";
    FILE* out = f.EmitAssembly(path.c_str());
    ASSERT_NE(nullptr, out);
    std::fclose(out);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ("stack 3\n"
              "push 0\t; symbol W value feature Width\n"
              "push 1\t; symbol K constant double 0.500000\n"
              "mul\n"
              "push 2\t; variable double 1.250000\n"
              "add\n"
              "sqrt\n"
              "halt\n",
              text.str());
    EXPECT_EQ(nullptr, f.EmitAssembly("/nonexistent-dir/x.asm"));
}
