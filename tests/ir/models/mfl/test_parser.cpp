// The expression parser: which texts it accepts, and how it groups what it accepts.
#include "tyxir/mfl/MeasParser.h"
#include "tyxir/mfl/MeasVar.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

using Op = EMeasOpcode;

// The spelling that show prints for an operator or function. Constants and Select do not come
// here, because show handles them first. An opcode without a case prints as ?, which makes a tree
// comparison fail visibly instead of stopping the test.
const char* opName(unsigned char op) {
    switch (static_cast<Op>(op)) {
    case Op::Add:
        return "+";
    case Op::Subtract:
        return "-";
    case Op::Multiply:
        return "*";
    case Op::Divide:
        return "/";
    case Op::FloorDivide:
        return "//";
    case Op::Modulo:
        return "%";
    case Op::Power:
        return "**";
    case Op::And:
        return "and";
    case Op::Or:
        return "or";
    case Op::Greater:
        return ">";
    case Op::Less:
        return "<";
    case Op::GreaterEqual:
        return ">=";
    case Op::LessEqual:
        return "<=";
    case Op::Equal:
        return "==";
    case Op::NotEqual:
        return "!=";
    case Op::ShiftLeft:
        return "<<";
    case Op::ShiftRight:
        return ">>";
    case Op::BitOr:
        return "|";
    case Op::BitXor:
        return "^";
    case Op::BitAnd:
        return "&";
    case Op::Log10:
        return "log";
    case Op::Ln:
        return "ln";
    case Op::Sin:
        return "sin";
    case Op::Asin:
        return "asin";
    case Op::Cos:
        return "cos";
    case Op::Acos:
        return "acos";
    case Op::Tan:
        return "tan";
    case Op::Atan:
        return "atan";
    case Op::Sqrt:
        return "sqrt";
    case Op::Abs:
        return "abs";
    case Op::DegToRad:
        return "degtorad";
    case Op::RadToDeg:
        return "radtodeg";
    case Op::Floor:
        return "floor";
    case Op::Ceil:
        return "ceil";
    case Op::Round:
        return "round";
    case Op::ToBool:
        return "bool";
    case Op::ToNumber:
        return "number";
    case Op::Min:
        return "min";
    case Op::Max:
        return "max";
    case Op::Negate:
        return "neg";
    case Op::Not:
        return "not";
    case Op::BitNot:
        return "~";
    default:
        return "?";
    }
}

// The parts, one after another. Each part is appended to what comes before it: GCC 12 at -O3
// misreads the inserts that an expression starting with a literal, such as "(" + s, makes.
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts)
        text.append(part);
    return text;
}

// A bracketed rendering of the tree: numbers and symbols as written, binary operators infix.
std::string show(const QList<SParseNode>& nodes, unsigned i) {
    // A missing child is printed as a mark of its own, since kNone is no index into nodes.
    if (i == SParseNode::kNone)
        return "_";
    const SParseNode& n = nodes[i];
    // The parser's own node kinds are sorted out first. They are not opcodes, so they must not
    // reach the cast to Op below.
    switch (n.op) {
    // Literals keep their source text, so the cases can tell 0x1f from 31 and the literal -5 from
    // a negated 5.
    case SParseNode::Literal:
        return n.text.toStdString();
    case SParseNode::SymbolRef:
        // The $ sets a symbol apart from a literal or a constant in the rendered tree.
        return Cat({"$", n.text.toStdString()});
    case SParseNode::ArgList:
        // Lists nest to the left: min(1, 2, 3) holds list(list(1, 2), 3), with the last argument
        // on the right.
        return Cat({"list(", show(nodes, n.left), ", ", show(nodes, n.right), ")"});
    default:
        break;
    }
    // Constants have no right child either, so they must be caught before the test for one-operand
    // nodes below, which would print them with opName's ? and brackets.
    switch (static_cast<Op>(n.op)) {
    case Op::Pi:
        return "pi";
    case Op::Euler:
        return "e";
    case Op::PushTrue:
        return "true";
    case Op::PushFalse:
        return "false";
    case Op::Select:
        // The condition has a field of its own; left and right are the values for true and false.
        return Cat({"(", show(nodes, n.cond), " ? ", show(nodes, n.left), " : ", show(nodes, n.right), ")"});
    default:
        break;
    }
    // Without a right child, the node is a prefix operator or a function. Min and Max also end
    // here, because their arguments hang under left as a list: min(list(1, 2)).
    if (n.right == SParseNode::kNone)
        return Cat({opName(n.op), "(", show(nodes, n.left), ")"});
    return Cat({"(", show(nodes, n.left), " ", opName(n.op), " ", show(nodes, n.right), ")"});
}

// A source text and the exact string that show must give for it, blanks and brackets included.
// Brackets in the source leave no node, so ((1)) renders as 1, while every binary operator gets a
// pair that shows the grouping.
struct Case {
    const char* text;
    // The trees fix the binding rules. Prefixes bind tighter than **, so - 2**2 is (neg(2) ** 2),
    // and a sign directly before a digit is part of the number. Comparisons bind tighter than &,
    // so 1 & 2 == 3 is (1 & (2 == 3)). Binary operators group to the left, the conditional to the
    // right.
    const char* tree; // nullptr: refused
};

// Accepted texts with their grouping, refused texts with nullptr.
const Case kCases[] = {
    // empty and blank
    {"", nullptr},
    {" \t\r\n", nullptr},
    // numbers
    {"1e5", "1e5"},
    {"1e+5", "1e+5"},
    {"1.5e-3", "1.5e-3"},
    {"5.", "5."},
    {"0x1f", "0x1f"},
    {"0X1F", "0X1F"},
    {"0x", "0x"},
    {"012", "012"},
    {"1E5", nullptr},
    {"1 E5", nullptr},
    {"2e", nullptr},
    {"1e+", nullptr},
    {"2pi", nullptr},
    {"1.2.3", nullptr},
    {"1 2", nullptr},
    {"1 = 1", nullptr},
    {".5", nullptr},
    {"-.5", "-.5"},
    {"-.", "-."},
    {"  42  ", "42"},
    // signs and prefixes
    {"+5", "+5"},
    {"-5", "-5"},
    {"- 5", "neg(5)"},
    {"--5", nullptr},
    {"+-5", nullptr},
    {"pi-5", "(pi - 5)"},
    {"pi - -5", "(pi - -5)"},
    {"- -5", "neg(-5)"},
    {"- -pi", nullptr},
    {"-~5", nullptr},
    {"not not true", nullptr},
    {"+pi", "pi"},
    {"-pi", "neg(pi)"},
    {"note", "not(e)"},
    {"NOT true", "not(true)"},
    {"~5", "~(5)"},
    {"~ -5", "~(-5)"},
    {"-2**2", "(-2 ** 2)"},
    {"- 2**2", "(neg(2) ** 2)"},
    {"not 1 == 2", "(not(1) == 2)"},
    {"-(1+2)", "neg((1 + 2))"},
    // constants and functions in any case
    {"PI", "pi"},
    {"True", "true"},
    {"E", "e"},
    {"SIN(PI / 2)", "sin((pi / 2))"},
    {"Sqrt(2)", "sqrt(2)"},
    {"sin()", nullptr},
    {"sin(1, 2)", nullptr},
    {"sin 1", nullptr},
    {"sinh(1)", nullptr},
    {"min(1)", nullptr},
    {"min(1, 2)", "min(list(1, 2))"},
    {"min(1, 2, 3)", "min(list(list(1, 2), 3))"},
    {"max( 1 ,2 )", "max(list(1, 2))"},
    {"min(1, 2,)", nullptr},
    {"round(x)", nullptr},
    {"number(true) + bool(2)", "(number(true) + bool(2))"},
    {"degtorad(180)", "degtorad(180)"},
    // logical words need no boundary after them
    {"1 and2", "(1 and 2)"},
    {"1 AND 2", "(1 and 2)"},
    {"1 And 2", "(1 and 2)"},
    {"1 or 0", "(1 or 0)"},
    {"1 && 2", nullptr},
    {"1 || 2", nullptr},
    // precedence and associativity
    {"1 & 2 == 3", "(1 & (2 == 3))"},
    {"true or false and false", "(true or (false and false))"},
    {"1 < 2 == 3 < 4", "((1 < 2) == (3 < 4))"},
    {"1 << 2 + 3", "(1 << (2 + 3))"},
    {"2 ** 3 ** 2", "((2 ** 3) ** 2)"},
    {"1 - 2 - 3", "((1 - 2) - 3)"},
    {"8 / 4 / 2", "((8 / 4) / 2)"},
    {"7 // 2 % 3 * 4", "(((7 // 2) % 3) * 4)"},
    {"1 | 2 ^ 3 & 4", "(1 | (2 ^ (3 & 4)))"},
    {"1 <= 2 >= 0", "((1 <= 2) >= 0)"},
    {"1 >> 2 << 3", "((1 >> 2) << 3)"},
    {"1 != 2", "(1 != 2)"},
    {"1 ! = 2", nullptr},
    {"1 < < 2", nullptr},
    {"1 <> 2", nullptr},
    {"2 * * 3", nullptr},
    {"((1))", "1"},
    {"(1", nullptr},
    {"1)", nullptr},
    {"()", nullptr},
    {"1 +", nullptr},
    // conditional
    {"true ? 1 : 2", "(true ? 1 : 2)"},
    {"true ? 1", nullptr},
    {"1 ? 2 : 3 ? 4 : 5", "(1 ? 2 : (3 ? 4 : 5))"},
    {"1 ? 2 ? 3 : 4 : 5", "(1 ? (2 ? 3 : 4) : 5)"},
    {"1 or 0 ? 1 + 2 : 3", "((1 or 0) ? (1 + 2) : 3)"},
    // symbol references: the tokens stay as written
    {"meas[F1]", "$meas[F1]"},
    {"meas[\"F 1\"]", "$meas[\"F 1\"]"},
    {"meas[\"a\\\"b\"]", "$meas[\"a\\\"b\"]"},
    {"meas[\"a\\\\\"]", "$meas[\"a\\\\\"]"},
    {"meas[a]]b]", "$meas[a]]b]"},
    {"meas []", nullptr},
    {"meas[]", "$meas[]"},
    {"meas[\"F1\"", nullptr},
    {"meas[F1", nullptr},
    {"meas[\"F1\" ]", nullptr},
    {"doc[A].objPar.emiss", "$doc[A].objPar.emiss"},
    {"doc[A]. objPar.emiss", "$doc[A].objPar.emiss"},
    {"doc[A] .objPar.emiss", nullptr},
    {"doc[A].objPar .emiss", nullptr},
    {"doc[A].objPar. emiss", nullptr},
    {"doc[A].roi[R1].mean", "$doc[A].roi[R1].mean"},
    {"doc[A].roi [R1].mean", nullptr},
    {"doc[A].roi[R1]. mean", nullptr},
    {"doc[\"A\"].frameInfo[\"Gain\"]", "$doc[\"A\"].frameInfo[\"Gain\"]"},
    {"doc[A].frameinfo[Gain]", "$doc[A].frameinfo[Gain]"},
    {"doc[A].other[x]", nullptr},
    {"doc[A]", nullptr},
    {"Doc[A].objPar.emiss", "$Doc[A].objPar.emiss"}, // passes the parser, fails the compile
    {"objPar.emiss", "$objPar.emiss"},
    {"roi[R1].max", "$roi[R1].max"},
    {"frameInfo[Gain]", "$frameInfo[Gain]"},
    {"objPar.", nullptr},
    {"objPar.emiss2", nullptr},
    {"xyz", nullptr},
    {"doc[A].roi[R1].mean*2", "($doc[A].roi[R1].mean * 2)"},
    {"max(doc[A].roi[R1].max, meas[F1]) - 1", "(max(list($doc[A].roi[R1].max, $meas[F1])) - 1)"},
};

TEST(MeasParser, AcceptsAndGroups) {
    for (const Case& c : kCases) {
        SParseStuff s;
        unsigned root = SParseNode::kNone;
        const bool ok = mfl::ParseExpression(QString::fromUtf8(c.text), s, root);
        if (!c.tree) {
            // The tree is rendered only when the parse succeeded, because root need not name a
            // node after a refusal.
            EXPECT_FALSE(ok) << "accepted: " << c.text << " as " << (ok ? show(s.nodes, root) : "");
            continue;
        }
        // ASSERT, because the next line needs a valid root. A refusal here ends the whole test, so
        // the cases after it are not tried.
        ASSERT_TRUE(ok) << "refused: " << c.text;
        // show returns a std::string, so this compares the characters and not the two pointers.
        EXPECT_EQ(show(s.nodes, root), c.tree) << c.text;
    }
}

TEST(MeasParser, CountArgsAndNodeLayout) {
    SParseStuff s;
    unsigned root = 0;
    ASSERT_TRUE(mfl::ParseExpression(QStringLiteral("min(1, 2, 3)"), s, root));
    // A reference into the node list. It must not be used after the second parse below, which
    // fills the list anew.
    const SParseNode& fn = s.nodes[root];
    EXPECT_EQ(fn.op, static_cast<unsigned char>(Op::Min));
    // Counted from the argument list under the function node, not from the function node itself.
    // No list counts as zero arguments.
    EXPECT_EQ(mfl::CountArgs(s.nodes, fn.left), 3u);
    EXPECT_EQ(mfl::CountArgs(s.nodes, SParseNode::kNone), 0u);
    // The function node is made before its arguments.
    EXPECT_LT(root, fn.left);
    EXPECT_EQ(s.nodes[fn.left].op, SParseNode::ArgList);
    EXPECT_TRUE(s.nodes[fn.left].text.isEmpty());

    // The state of the first parse is passed in again, so ParseExpression has to begin at the
    // start of the new text whatever position was left behind.
    ASSERT_TRUE(mfl::ParseExpression(QStringLiteral("true ? 1 : 2"), s, root));
    // The condition is reached through cond, the one child link that the other kinds of node above
    // do not use for an operand.
    EXPECT_EQ(s.nodes[s.nodes[root].cond].op, static_cast<unsigned char>(Op::PushTrue));
}

TEST(MeasParser, FailedRulesRestoreThePosition) {
    // Each text gets some way before it fails: after one argument, after a sign, inside a symbol,
    // after an operator, before a closing bracket or before the colon. The last begins with
    // blanks, so even skipped blanks must be given back.
    const char* texts[] = {"sin(1, 2)", "--5", "doc[A].objPar .x", "1 +", "(1", "  true ? 1"};
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        SParseStuff s;
        // The rule is called directly, without ParseExpression, so the text has to be set by hand.
        // The pointer leads into the buffer of text, which must stay alive and unchanged while it
        // is in use. The buffer ends with a zero.
        s.text = reinterpret_cast<const char16_t*>(text.utf16());
        unsigned node;
        // The topmost rule is tried, so a position moved by a rule further down and not restored
        // would show here.
        EXPECT_FALSE(mfl::conditional_op(s, node)) << t;
        EXPECT_EQ(s.pos, 0u) << t;
    }
}

TEST(MeasParser, DeepNestingIsRefusedNotOverflowed) {
    struct Row {
        std::string text;
        bool accepted;
    };
    // Repeats open, then inner, then close: nest(2, "(", "1", ")") gives ((1)). An empty close
    // builds chains that only go deeper to the right, such as 1 ? 1 : 1 ? 1 : 1.
    const auto nest = [](int n, const std::string& open, const std::string& inner, const std::string& close) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += open;
        s += inner;
        for (int i = 0; i < n; ++i)
            s += close;
        return s;
    };
    // Taken from the parser, so the rows stay on both sides of the boundary if the limit changes:
    // limit - 1 pairs of brackets pass and limit pairs do not. Function calls count as levels like
    // brackets.
    const unsigned limit = SParseStuff::kMaxNesting;
    // The large rows are far beyond the limit and reach the nesting by different ways: brackets,
    // brackets never closed, function calls, the right side of a conditional, and a sign before a
    // bracket. They must come back as a plain refusal.
    const Row rows[] = {
        {nest(limit - 1, "(", "1", ")"), true},    {nest(limit, "(", "1", ")"), false},
        {nest(100000, "(", "1", ")"), false},      {nest(100000, "(", "", ""), false},
        {nest(limit - 1, "abs(", "1", ")"), true}, {nest(50000, "sin(", "1", ")"), false},
        {nest(50000, "1 ? 1 : ", "1", ""), false}, {nest(50000, "-(", "1", ")"), false},
    };
    for (const Row& r : rows) {
        SParseStuff s;
        unsigned root;
        // The message gives the length, since the text itself can run to hundreds of thousands of
        // characters.
        EXPECT_EQ(mfl::ParseExpression(QString::fromStdString(r.text), s, root), r.accepted) << r.text.size();
    }
}

TEST(MeasParser, LongFlatChainsAreFine) {
    // One operand and 100000 more at the same level. This must not count as nesting, although the
    // tree grows one level to the left with each +.
    std::string sum = "1";
    for (int i = 0; i < 100000; ++i)
        sum += "+1";
    SParseStuff s;
    unsigned root;
    // Only acceptance is checked. Rendering this tree with show would recurse once for each of its
    // 100000 levels.
    EXPECT_TRUE(mfl::ParseExpression(QString::fromStdString(sum), s, root));

    // The closing bracket is left off, so that the same text serves for the list at the limit and
    // for the one a single argument longer.
    std::string args = "min(1";
    // The first argument and 65534 more make 65535, the largest count that fits the two-byte
    // operand of Min and Max in the byte code.
    for (int i = 0; i < 65534; ++i)
        args += ",1";
    EXPECT_TRUE(mfl::ParseExpression(QString::fromStdString(args + ")"), s, root));
    // Checked before the next parse, which uses the same state again.
    EXPECT_EQ(mfl::CountArgs(s.nodes, s.nodes[root].left), 65535u);
    // One more argument makes 65536, which two bytes cannot hold, so the parser has to refuse it.
    EXPECT_FALSE(mfl::ParseExpression(QString::fromStdString(args + ",1)"), s, root));
}

} // namespace
