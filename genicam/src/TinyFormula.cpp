// The formula engine: symbols, the recursive-descent parser, the byte-code generator, the stack
// machine and the diagnostic dumps.
#include "TinyFormula.h"

#include "NumberText.h"
#include "TinyNodeKinds.h"

#include <tinyxml.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace tyx::cam::gic {

// Compiles a text formula to byte code and evaluates it as often as needed. Symbols are added
// first, each with a slot in m_values; Compile then parses the text into index-linked nodes,
// checks the names and lets Generate write the code and add literal slots. ResolveVariables binds
// variables to features. Evaluate copies feature values into the slots and runs the code on a
// stack that lies in the same vector, behind the slots. Code and slot layout depend on each other,
// so symbols must be in place before Compile. CTinyFormulaParses lets formulas on one thread share
// parses and code.
std::size_t STinyNameHash::operator()(const tyx::CString& name) const noexcept {
    std::uint64_t h = 0;
    for (const char c : name.view()) {
        // The cast through signed char gives the same hash whether plain char is signed or not. Up
        // to seven ASCII characters are simply packed, so "AB" becomes 0x4142.
        h = (h << 8) + static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(c)));
        // From the eighth ASCII character on, the top byte is folded into bits 8 to 15 and
        // cleared. h thus stays below 2^56 and the next shift by 8 loses no bits.
        const std::uint64_t top = h & 0xFF00000000000000ull;
        if (top != 0)
            h = (h ^ (top >> 48)) & 0x00FFFFFFFFFFFFFFull;
    }
    return static_cast<std::size_t>(h);
}

namespace {

// Marks a failed parse as well as an absent child, so one test serves the parser, Generate and
// DumpTree.
constexpr std::uint32_t kFail = STinyParseNode::kNone;
// Deepest nesting of parentheses, prefix operators and conditionals the parser accepts.
constexpr std::uint32_t kMaxDepth = 256;
// Value slots are addressed with 16 bits.
constexpr std::size_t kMaxSlots = 65536;
// Parse nodes of one formula with its sub-expressions expanded.
constexpr std::size_t kMaxNodes = 65536;
// An absolute tolerance for float equality and sgn. With it 0.1 + 0.2 equals 0.3, although the two
// doubles differ by about 5.6e-17.
constexpr double kEpsilon = 2.220446049250313e-16;

// Plain range tests do not depend on the locale, and negative char values need no special care as
// they would with isdigit.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsNameChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}

// Code 0 is opSymbol, which no function produces, so it is free to mean that an argument count
// does not fit.
struct SFunction {
    const char* name;
    // Instruction code for zero, one and two arguments; 0 where that count does not fit.
    std::uint8_t code[3];
};

using Op = CTinyFormula;
// Whole names are compared, so the order of the rows does not matter. Both "lg" and "log" are base
// 10 and "ln" is natural. opNot is arithmetic negation, not the "!" operator.
const SFunction kFunctions[] = {
    {"lg", {0, Op::opLog, 0}},
    {"log", {0, Op::opLog, 0}},
    {"ln", {0, Op::opLn, 0}},
    {"sin", {0, Op::opSin, 0}},
    {"asin", {0, Op::opAsin, 0}},
    {"cos", {0, Op::opCos, 0}},
    {"acos", {0, Op::opAcos, 0}},
    {"tan", {0, Op::opTan, 0}},
    {"atan", {0, Op::opAtan, 0}},
    {"sqrt", {0, Op::opSqrt, 0}},
    {"pi", {Op::opPi, 0, 0}},
    {"neg", {0, Op::opNot, 0}},
    {"abs", {0, Op::opAbs, 0}},
    {"e", {Op::opE, 0, 0}},
    {"exp", {0, Op::opExp, 0}},
    {"trunc", {0, Op::opTrunc, Op::opTrunc2}},
    {"floor", {0, Op::opFloor, 0}},
    {"ceil", {0, Op::opCeil, 0}},
    {"round", {0, Op::opRound, Op::opRound2}},
    {"sgn", {0, Op::opSgn, 0}},
};

// Indexed directly by instruction code, so the order must match the enumeration and a new
// instruction needs its name at the same place.
const char* const kMnemonics[] = {
    "symbol",       "number",     "push",          "add",         "sub",        "mul",
    "div",          "modulus",    "pow",           "log",         "ln",         "square",
    "sin",          "asin",       "cos",           "acos",        "tan",        "atan",
    "sqrt",         "pi",         "not",           "abs",         "e",          "exp",
    "trunc",        "trunc2",     "floor",         "ceil",        "round",      "round2",
    "sgn",          "true",       "false",         "boolean_and", "boolean_or", "boolean_not",
    "greater_than", "less_than",  "greater_equal", "less_equal",  "equal",      "not_equal",
    "bitwise_and",  "bitwise_or", "bitwise_xor",   "bitwise_not", "shift_left", "shift_right",
    "conditional",
};

// Number of operands an instruction takes from the stack; -1 for codes that are no operation.
int Arity(std::uint8_t code) {
    // Generate computes the stack depth from this answer and Run checks and moves the stack by it,
    // so both depend on the same counts.
    switch (code) {
    case Op::opPi:
    case Op::opE:
    case Op::opTrue:
    case Op::opFalse:
        return 0;
    case Op::opLog:
    case Op::opLn:
    case Op::opSquare:
    case Op::opSin:
    case Op::opAsin:
    case Op::opCos:
    case Op::opAcos:
    case Op::opTan:
    case Op::opAtan:
    case Op::opSqrt:
    case Op::opNot:
    case Op::opAbs:
    case Op::opExp:
    case Op::opTrunc:
    case Op::opFloor:
    case Op::opCeil:
    case Op::opRound:
    case Op::opSgn:
    case Op::opBooleanNot:
    case Op::opBitwiseNot:
        return 1;
    case Op::opConditional:
        return 3;
    default:
        // Unlisted codes from opAdd up to opConditional take two operands, opTrunc2 and opRound2
        // among them. opSymbol, opNumber and opPush lie below opAdd and give -1. A new code with
        // another count needs its own case above.
        return code >= Op::opAdd && code < Op::opConditional ? 2 : -1;
    }
}

bool IsBinaryOperator(std::uint8_t code) {
    // Narrower than an arity of 2: opTrunc2 and opRound2 are left out, so DumpTree labels "left"
    // and "right" for infix operators but not for functions.
    return (code >= Op::opAdd && code <= Op::opPow) || code == Op::opBooleanAnd || code == Op::opBooleanOr ||
           (code >= Op::opGreaterThan && code <= Op::opBitwiseXor) || code == Op::opShiftLeft ||
           code == Op::opShiftRight;
}

// The recursive-descent parser over SParseStuff; every parse function answers the index of the
// node it made, kFail when the text does not parse there.
class CParser {
public:
    // Position, depth and nodes live in the referenced SParseStuff and remain there when the
    // parser is gone, which is how Compile gets at the tree.
    explicit CParser(SParseStuff& s) : m_s(s) {}

    // Parentheses, arguments, conditional branches and named sub-expressions all come back here,
    // so this one count bounds the native recursion. It is lowered after a failure too, so that a
    // retry as a name starts at the right depth.
    std::uint32_t Expression() {
        if (++m_s.depth > kMaxDepth) {
            --m_s.depth;
            return kFail;
        }
        const std::uint32_t r = Conditional();
        --m_s.depth;
        return r;
    }

private:
    // The character k places ahead; never reads past the terminating zero.
    char At(std::uint32_t k) const {
        const char* p = m_s.text + m_s.position;
        for (std::uint32_t i = 0; i < k; ++i)
            if (p[i] == '\0')
                return '\0';
        return p[k];
    }
    void SkipSpace() {
        for (char c = At(0); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = At(0))
            ++m_s.position;
    }
    // Nodes are only appended and refer to each other by index, so the links stay valid when the
    // vector grows.
    std::uint32_t Add(std::uint8_t kind, tyx::CString text, std::uint32_t a = kFail, std::uint32_t b = kFail,
                      std::uint32_t c = kFail) {
        STinyParseNode n;
        n.kind = kind;
        n.text = std::move(text);
        n.first = a;
        n.second = b;
        n.third = c;
        m_s.nodes.push_back(std::move(n));
        return static_cast<std::uint32_t>(m_s.nodes.size() - 1);
    }

    std::uint32_t Conditional() {
        // The loosest level of the grammar. Both branches go through Expression, so "a ? b : c ? d
        // : e" groups as "a ? b : (c ? d : e)".
        const std::uint32_t condition = BinaryLevel(2);
        if (condition == kFail)
            return kFail;
        SkipSpace();
        if (At(0) != '?')
            return condition;
        ++m_s.position;
        const std::uint32_t ifTrue = Expression();
        if (ifTrue == kFail)
            return kFail;
        SkipSpace();
        if (At(0) != ':')
            return kFail;
        ++m_s.position;
        const std::uint32_t ifFalse = Expression();
        if (ifFalse == kFail)
            return kFail;
        // The condition is stored third. Generate visits the third child first, which puts the
        // condition below both branch values on the stack, where Run looks for it.
        return Add(Op::opConditional, {}, ifTrue, ifFalse, condition);
    }

    // The operator of a binary level at the current position: its code and length, or 0.
    std::uint8_t MatchOperator(int level, std::uint32_t& length) const {
        // The second character keeps an operator apart from a longer one that starts alike: "||"
        // belongs to level 2 and must not be read as a bitwise or at level 4.
        const char c0 = At(0), c1 = At(1);
        length = 1;
        switch (level) {
        case 2:
            length = 2;
            return c0 == '|' && c1 == '|' ? Op::opBooleanOr : 0;
        case 3:
            length = 2;
            return c0 == '&' && c1 == '&' ? Op::opBooleanAnd : 0;
        case 4:
            return c0 == '|' && c1 != '|' ? Op::opBitwiseOr : 0;
        case 5:
            return c0 == '^' ? Op::opBitwiseXor : 0;
        case 6:
            return c0 == '&' && c1 != '&' ? Op::opBitwiseAnd : 0;
        case 7:
            if (c0 == '=') {
                // A single "=" compares just as "==" does; the grammar has no assignment.
                length = c1 == '=' ? 2 : 1;
                return Op::opEqual;
            }
            length = 2;
            return c0 == '<' && c1 == '>' ? Op::opNotEqual : 0;
        case 8:
            if (c0 == '<' && c1 == '=') {
                length = 2;
                return Op::opLessEqual;
            }
            if (c0 == '>' && c1 == '=') {
                length = 2;
                return Op::opGreaterEqual;
            }
            // Tighter levels are tried first, so this one meets "<>" before level 7 does. Taking
            // its "<" here would leave ">" as the start of the right operand and fail the parse.
            if (c0 == '<' && c1 != '<' && c1 != '>')
                return Op::opLessThan;
            if (c0 == '>' && c1 != '>')
                return Op::opGreaterThan;
            return 0;
        case 9:
            length = 2;
            if (c0 == '<' && c1 == '<')
                return Op::opShiftLeft;
            return c0 == '>' && c1 == '>' ? Op::opShiftRight : 0;
        case 10:
            return c0 == '+' ? Op::opAdd : c0 == '-' ? Op::opSub : 0;
        case 11:
            if (c0 == '*' && c1 != '*')
                return Op::opMul;
            return c0 == '/' ? Op::opDiv : c0 == '%' ? Op::opModulus : 0;
        case 12:
            length = 2;
            return c0 == '*' && c1 == '*' ? Op::opPow : 0;
        default:
            return 0;
        }
    }

    // Levels 2 to 12, all left-associative.
    std::uint32_t BinaryLevel(int level) {
        if (level > 12)
            return Unary();
        // Operands are parsed one level tighter, so in "1 + 2 * 3" level 10 receives the finished
        // product as its right side.
        std::uint32_t left = BinaryLevel(level + 1);
        if (left == kFail)
            return kFail;
        for (;;) {
            SkipSpace();
            std::uint32_t length = 0;
            const std::uint8_t op = MatchOperator(level, length);
            if (op == 0)
                return left;
            m_s.position += length;
            const std::uint32_t right = BinaryLevel(level + 1);
            if (right == kFail)
                return kFail;
            // Making each result the new left side groups from the left: "10 - 4 - 3" gives 3 and
            // "2 ** 3 ** 2" gives 64.
            left = Add(op, {}, left, right);
        }
    }

    // A sign belongs to the number only when a digit or dot touches it: "-5" is one literal, "- 5"
    // negates 5. In "a-5" the operator is matched before an operand is read, so it remains a
    // subtraction.
    bool SignedLiteralAhead() const {
        const char c = At(0), n = At(1);
        return (c == '-' || c == '+') && (IsDigit(n) || n == '.');
    }

    // A prefix binds tighter than the binary levels, so "-x ** 2" squares the negated x. Primary
    // follows it, not another Unary: "!!x" does not parse, "!(!x)" does.
    std::uint32_t Unary() {
        SkipSpace();
        const char c = At(0);
        if (SignedLiteralAhead())
            return Primary();
        std::uint8_t op = 0;
        if (c == '-')
            op = Op::opNot;
        else if (c == '!')
            op = Op::opBooleanNot;
        else if (c == '~')
            op = Op::opBitwiseNot;
        else if (c != '+')
            return Primary();
        ++m_s.position;
        const std::uint32_t operand = Primary();
        // A "+" leaves op at 0 and makes no node; the operand is passed on unchanged.
        if (operand == kFail || op == 0)
            return operand;
        return Add(op, {}, operand);
    }

    std::uint32_t Primary() {
        SkipSpace();
        const char c = At(0);
        // Parentheses make no node of their own; the grouping survives in the shape of the tree.
        if (c == '(') {
            ++m_s.position;
            const std::uint32_t inner = Expression();
            if (inner == kFail)
                return kFail;
            SkipSpace();
            if (At(0) != ')')
                return kFail;
            ++m_s.position;
            return inner;
        }
        if (IsDigit(c) || SignedLiteralAhead())
            return Literal();
        if (IsLetter(c))
            return FunctionOrName();
        return kFail;
    }

    // Only finds where the literal ends. Its text, sign included, is kept in the node, so DumpTree
    // can show it as written and Generate converts it later.
    std::uint32_t Literal() {
        const char* const start = m_s.text + m_s.position;
        const char* p = start;
        bool sign = false;
        if (*p == '+' || *p == '-') {
            sign = true;
            ++p;
        }
        bool fraction = false;
        if (IsDigit(*p)) {
            while (IsDigit(*p))
                ++p;
            // Hexadecimal has neither fraction nor exponent, so it finishes at once; the "E" in
            // "0x1E" is a digit and the value is 30.
            if (*p == 'x' || *p == 'X') {
                if (!IsHexDigit(p[1]))
                    return kFail;
                p += 2;
                while (IsHexDigit(*p))
                    ++p;
                return Finish(start, p);
            }
            if (*p == '.') {
                ++p;
                while (IsDigit(*p))
                    ++p;
            }
            // The flag says that a number was read, so plain "12" sets it too. The other way to
            // set it is a sign, a dot and a digit, as in "-.5".
            fraction = true;
        } else if (sign && *p == '.' && IsDigit(p[1])) {
            ++p;
            while (IsDigit(*p))
                ++p;
            fraction = true;
        }
        if (!fraction)
            return kFail;
        if (*p == 'e' || *p == 'E') {
            const char* q = p + 1;
            if (*q == '+' || *q == '-')
                ++q;
            // An "e" directly after a number must lead to digits: "2e" fails instead of ending as
            // 2.
            if (!IsDigit(*q))
                return kFail;
            while (IsDigit(*q))
                ++q;
            p = q;
        }
        return Finish(start, p);
    }

    std::uint32_t Finish(const char* start, const char* end) {
        // The position moves only here, so a scan that fails leaves it at the start of the
        // literal.
        m_s.position += static_cast<std::uint32_t>(end - start);
        return Add(Op::opNumber, tyx::CString(start, end - start));
    }

    // Tries a function first, then a name. Only letters are gathered, so "log10" is looked up as
    // "log"; Call then meets "1" instead of a parenthesis and the whole word is read as a name.
    std::uint32_t FunctionOrName() {
        const std::uint32_t start = m_s.position;
        const char* const text = m_s.text + start;
        std::uint32_t letters = 0;
        while (IsLetter(text[letters]))
            ++letters;
        for (const SFunction& f : kFunctions) {
            if (std::strlen(f.name) != letters || tyx::sncasecmp(f.name, text, letters) != 0)
                continue;
            m_s.position = start + letters;
            const std::uint32_t call = Call(f);
            if (call != kFail)
                return call;
            // Undoes whatever Call consumed, so that Name starts at the first letter again.
            m_s.position = start;
            break;
        }
        return Name();
    }

    // The argument list of a function; kFail (the caller then reads a name) when the "(" is
    // missing, an argument does not parse or the count does not fit.
    std::uint32_t Call(const SFunction& f) {
        SkipSpace();
        if (At(0) != '(')
            return kFail;
        ++m_s.position;
        std::uint32_t args[2] = {kFail, kFail};
        std::uint32_t count = 0;
        SkipSpace();
        // Expression would fail on ")", so the empty list of "pi()" has to be settled before the
        // loop.
        if (At(0) == ')') {
            ++m_s.position;
        } else {
            for (;;) {
                const std::uint32_t arg = Expression();
                // A third argument is refused before it could be stored past the end of args.
                if (arg == kFail || count == 2)
                    return kFail;
                args[count++] = arg;
                SkipSpace();
                if (At(0) == ',') {
                    ++m_s.position;
                    continue;
                }
                if (At(0) != ')')
                    return kFail;
                ++m_s.position;
                break;
            }
        }
        // The count picks the instruction: "round(x)" becomes opRound and "round(x, 2)" opRound2,
        // while "sin()" finds 0 and fails.
        const std::uint8_t code = f.code[count];
        if (code == 0)
            return kFail;
        return Add(code, {}, args[0], args[1]);
    }

    std::uint32_t Name() {
        const char* const start = m_s.text + m_s.position;
        const char* p = start;
        if (!IsLetter(*p))
            return kFail;
        while (IsNameChar(*p))
            ++p;
        // One dotted part may follow if a letter comes after the dot, so "Width.Max" is a single
        // name.
        if (*p == '.' && IsLetter(p[1])) {
            ++p;
            while (IsNameChar(*p))
                ++p;
        }
        tyx::CString name(start, p - start);
        m_s.position += static_cast<std::uint32_t>(p - start);
        // Sub-expressions are looked up first and so win over the built-in words below. The
        // position already stands behind the name, where the outer parse goes on.
        if (m_s.expressions)
            for (const auto& [expression, text] : *m_s.expressions)
                if (expression == name)
                    return SubExpression(text);
        // The built-in words are matched in any letter case and take precedence over a symbol of
        // the same spelling.
        std::uint8_t kind = Op::opSymbol;
        if (name.EqualsNoCase("pi"))
            kind = Op::opPi;
        else if (name.EqualsNoCase("e"))
            kind = Op::opE;
        else if (name.EqualsNoCase("true"))
            kind = Op::opTrue;
        else if (name.EqualsNoCase("false"))
            kind = Op::opFalse;
        return Add(kind, kind == Op::opSymbol ? std::move(name) : tyx::CString());
    }

    // Parses a named sub-expression's text in place of its name. The node count is bounded, so
    // that expressions that use each other many times over cannot grow the tree without limit.
    std::uint32_t SubExpression(const tyx::CString& text) {
        if (m_s.nodes.size() > kMaxNodes)
            return kFail;
        const char* const outerText = m_s.text;
        const std::uint32_t outerPosition = m_s.position;
        m_s.text = text.c_str();
        m_s.position = 0;
        // The depth goes on counting from the outer text, so an expression that names itself ends
        // at kMaxDepth as a failed parse. Its nodes join the same list, so the returned index fits
        // into the outer tree.
        std::uint32_t r = Expression();
        SkipSpace();
        // The whole text must be used up: a sub-expression "a b" fails here rather than standing
        // for a.
        if (At(0) != '\0')
            r = kFail;
        // Restored after a failure as well, because callers rewind to positions in the outer text.
        m_s.text = outerText;
        m_s.position = outerPosition;
        return r;
    }

    SParseStuff& m_s;
};

// Value rules of the stack machine.
bool IsIntegral(const STinyFormulaVar& v) {
    // Booleans count as integers in arithmetic, so "true + true" is the integer 2.
    return v.type == STinyFormulaVar::tInteger || v.type == STinyFormulaVar::tBoolean;
}
double ToFloat(const STinyFormulaVar& v) {
    return FormulaToDouble(v);
}
std::int64_t ToInt(const STinyFormulaVar& v) {
    return FormulaToInt64(v);
}
bool Truth(const STinyFormulaVar& v) {
    switch (v.type) {
    case STinyFormulaVar::tInteger:
        return v.intValue != 0;
    case STinyFormulaVar::tFloat:
        // Far below kEpsilon, so 1e-50 is true as a condition although opEqual finds it equal to
        // 0.
        return std::fabs(v.floatValue) > 1e-100;
    case STinyFormulaVar::tBoolean:
        return v.boolValue != 0;
    default:
        return false;
    }
}

// Together with U this does integer arithmetic in unsigned form, where overflow is defined: the
// largest value plus 1 wraps to the smallest.
std::int64_t Wrap(std::uint64_t v) {
    return static_cast<std::int64_t>(v);
}
std::uint64_t U(std::int64_t v) {
    return static_cast<std::uint64_t>(v);
}

STinyFormulaVar Binary(std::uint8_t op, const STinyFormulaVar& a, const STinyFormulaVar& b) {
    using V = STinyFormulaVar;
    // One float operand is enough to leave the integer path: 7 / 2 is 3, but 7 / 2.0 is 3.5.
    const bool integral = IsIntegral(a) && IsIntegral(b);
    switch (op) {
    case Op::opAdd:
        return integral ? V::Integer(Wrap(U(ToInt(a)) + U(ToInt(b)))) : V::Float(ToFloat(a) + ToFloat(b));
    case Op::opSub:
        return integral ? V::Integer(Wrap(U(ToInt(a)) - U(ToInt(b)))) : V::Float(ToFloat(a) - ToFloat(b));
    case Op::opMul:
        return integral ? V::Integer(Wrap(U(ToInt(a)) * U(ToInt(b)))) : V::Float(ToFloat(a) * ToFloat(b));
    case Op::opDiv:
        if (integral) {
            const std::int64_t x = ToInt(a), y = ToInt(b);
            // Dividing integers by zero is undefined in C++, so the answer is set to 0. This also
            // matters for conditionals, whose unused branch is computed too.
            if (y == 0)
                return V::Integer(0);
            // The smallest integer divided by -1 does not fit into 64 bits; the unsigned negation
            // wraps it back to itself.
            if (y == -1)
                return V::Integer(Wrap(0 - U(x)));
            return V::Integer(x / y);
        }
        return V::Float(ToFloat(a) / ToFloat(b));
    case Op::opModulus:
        if (integral) {
            const std::int64_t x = ToInt(a), y = ToInt(b);
            // A zero divisor hands back the dividend, so 7 % 0 is 7.
            if (y == 0)
                return V::Integer(x);
            // The remainder by -1 is 0 for any integer; answering directly avoids the overflow
            // that the smallest one would cause.
            if (y == -1)
                return V::Integer(0);
            return V::Integer(x % y);
        }
        return V::Float(std::fmod(ToFloat(a), ToFloat(b)));
    case Op::opPow:
        // A power is a float even for integers, so "2 ** 3 / 3" divides 8.0 and is not truncated.
        return V::Float(std::pow(ToFloat(a), ToFloat(b)));
    case Op::opTrunc2: {
        // The second argument counts decimal places: 2.567 with 2 becomes 256.7, is cut to 256 and
        // gives 2.56.
        const double scale = std::pow(10.0, ToFloat(b));
        return V::Float(std::trunc(ToFloat(a) * scale) / scale);
    }
    case Op::opRound2: {
        // Here 2.567 with 2 places becomes 256.7, then 257, and gives 2.57. Halves round away from
        // zero.
        const double scale = std::pow(10.0, ToFloat(b));
        return V::Float(std::round(ToFloat(a) * scale) / scale);
    }
    case Op::opBooleanAnd:
        // Both operands were computed before this instruction ran, so the left one cannot keep the
        // right one from being evaluated.
        return V::Boolean(Truth(a) && Truth(b));
    case Op::opBooleanOr:
        return V::Boolean(Truth(a) || Truth(b));
    case Op::opGreaterThan:
        // Integers are compared as integers because a double has 53 bits of precision: 2^53 and
        // 2^53 + 1 would look the same.
        return V::Boolean(integral ? ToInt(a) > ToInt(b) : ToFloat(a) > ToFloat(b));
    case Op::opLessThan:
        return V::Boolean(integral ? ToInt(a) < ToInt(b) : ToFloat(a) < ToFloat(b));
    case Op::opGreaterEqual:
        return V::Boolean(integral ? ToInt(a) >= ToInt(b) : ToFloat(a) >= ToFloat(b));
    case Op::opLessEqual:
        return V::Boolean(integral ? ToInt(a) <= ToInt(b) : ToFloat(a) <= ToFloat(b));
    case Op::opEqual:
    case Op::opNotEqual: {
        // A boolean and an integer meet in the integer test, so true equals 1; the tolerance
        // applies once a float is involved.
        bool equal;
        if (a.type == V::tBoolean && b.type == V::tBoolean)
            equal = Truth(a) == Truth(b);
        else if (integral)
            equal = ToInt(a) == ToInt(b);
        else
            equal = std::fabs(ToFloat(a) - ToFloat(b)) < kEpsilon;
        return V::Boolean(op == Op::opEqual ? equal : !equal);
    }
    case Op::opBitwiseAnd:
        return V::Integer(ToInt(a) & ToInt(b));
    case Op::opBitwiseOr:
        return V::Integer(ToInt(a) | ToInt(b));
    case Op::opBitwiseXor:
        return V::Integer(ToInt(a) ^ ToInt(b));
    case Op::opShiftLeft:
        // The mask keeps the count between 0 and 63, outside of which a shift is undefined: 64
        // shifts by 0 and -1 by 63.
        return V::Integer(Wrap(U(ToInt(a)) << (ToInt(b) & 63)));
    case Op::opShiftRight:
        return V::Integer(ToInt(a) >> (ToInt(b) & 63));
    default:
        return V();
    }
}

STinyFormulaVar Unary(std::uint8_t op, const STinyFormulaVar& a) {
    using V = STinyFormulaVar;
    // Negation, abs and sgn go back to ToInt for integral operands, since this double may have
    // lost the low bits of a large integer.
    const double x = ToFloat(a);
    switch (op) {
    case Op::opLog:
        return V::Float(std::log10(x));
    case Op::opLn:
        return V::Float(std::log(x));
    case Op::opSquare:
        return V::Float(x * x);
    case Op::opSin:
        return V::Float(std::sin(x));
    case Op::opAsin:
        return V::Float(std::asin(x));
    case Op::opCos:
        return V::Float(std::cos(x));
    case Op::opAcos:
        return V::Float(std::acos(x));
    case Op::opTan:
        return V::Float(std::tan(x));
    case Op::opAtan:
        return V::Float(std::atan(x));
    case Op::opSqrt:
        return V::Float(std::sqrt(x));
    case Op::opExp:
        return V::Float(std::exp(x));
    case Op::opTrunc:
        return V::Float(std::trunc(x));
    case Op::opFloor:
        return V::Float(std::floor(x));
    case Op::opCeil:
        return V::Float(std::ceil(x));
    case Op::opRound:
        return V::Float(std::round(x));
    case Op::opNot:
        return IsIntegral(a) ? V::Integer(Wrap(0 - U(ToInt(a)))) : V::Float(-x);
    case Op::opAbs:
        if (IsIntegral(a)) {
            const std::int64_t i = ToInt(a);
            // The smallest integer has no positive counterpart; it wraps and comes back unchanged.
            return V::Integer(i < 0 ? Wrap(0 - U(i)) : i);
        }
        return V::Float(std::fabs(x));
    case Op::opSgn:
        if (IsIntegral(a)) {
            const std::int64_t i = ToInt(a);
            return V::Integer(i > 0 ? 1 : i < 0 ? -1 : 0);
        }
        // The result keeps the kind of its operand: sgn(-3) is the integer -1, sgn(-3.5) the float
        // -1.0.
        return V::Float(std::fabs(x) < kEpsilon ? 0.0 : x > 0 ? 1.0 : -1.0);
    case Op::opBooleanNot:
        return V::Boolean(!Truth(a));
    case Op::opBitwiseNot:
        return V::Integer(~ToInt(a));
    default:
        return V();
    }
}

STinyFormulaVar Nullary(std::uint8_t op) {
    switch (op) {
    case Op::opPi:
        return STinyFormulaVar::Float(3.14159265358979323846);
    case Op::opE:
        return STinyFormulaVar::Float(2.71828182845904523536);
    case Op::opTrue:
        return STinyFormulaVar::Boolean(true);
    // opFalse ends here; Run calls this function for codes of arity 0 alone, so no other code
    // arrives.
    default:
        return STinyFormulaVar::Boolean(false);
    }
}

// Locale-independent number texts for the dumps.
tyx::CString DoubleText(double v, bool fixed) {
    // Holds the longest fixed text: a sign, the 309 integer digits of the largest double, a point
    // and six decimals make 317 characters.
    char buffer[400];
    const auto r = fixed ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6)
                         : std::to_chars(buffer, buffer + sizeof buffer, v);
    return r.ec == std::errc() ? tyx::CString(buffer, r.ptr - buffer) : tyx::CString("nan");
}

// EmitAssembly asks for typed text and DumpTree for untyped. Untyped floats use the shortest
// digits that read back as the same value.
tyx::CString ValueText(const STinyFormulaVar& v, bool typed) {
    switch (v.type) {
    case STinyFormulaVar::tInteger:
        return typed ? tyx::strprintf("int %lld", static_cast<long long>(v.intValue))
                     : tyx::strprintf("%lld", static_cast<long long>(v.intValue));
    case STinyFormulaVar::tFloat:
        return typed ? "double " + DoubleText(v.floatValue, true) : DoubleText(v.floatValue, false);
    case STinyFormulaVar::tBoolean:
        return tyx::CString(typed ? "bool " : "") + (v.boolValue ? "true" : "false");
    default:
        return "undefined";
    }
}

// Indexed by the kind of a symbol, so the order must follow those values.
const char* const kSymbolKindNames[] = {"constant", "value", "minValue", "maxValue", "increment"};

} // namespace

double FormulaToDouble(const STinyFormulaVar& v) {
    switch (v.type) {
    case STinyFormulaVar::tInteger:
        return static_cast<double>(v.intValue);
    case STinyFormulaVar::tFloat:
        return v.floatValue;
    case STinyFormulaVar::tBoolean:
        return v.boolValue ? 1.0 : 0.0;
    // A value of no known type counts as 0.0 instead of raising an error; FormulaToInt64 does the
    // same with 0.
    default:
        return 0.0;
    }
}

std::int64_t FormulaToInt64(const STinyFormulaVar& v) {
    switch (v.type) {
    case STinyFormulaVar::tInteger:
        return v.intValue;
    case STinyFormulaVar::tFloat:
        return detail::TruncToInt64(v.floatValue);
    case STinyFormulaVar::tBoolean:
        return v.boolValue ? 1 : 0;
    default:
        return 0;
    }
}

const char* CTinyFormula::Mnemonic(std::uint8_t code) {
    return code <= opConditional ? kMnemonics[code] : "error";
}

std::uint16_t CTinyFormula::NewSlot(STinyFormulaVar value) {
    // Cuts off the stack space that an earlier Compile left behind the slots, so that the new
    // value lands at index m_slotCount. The stack's start is fixed in the code, so Compile has to
    // run again after a symbol is added.
    m_values.resize(m_slotCount);
    m_values.push_back(value);
    ++m_slotCount;
    return static_cast<std::uint16_t>(m_slotCount - 1);
}

const CTinyFormula::SSymbol* CTinyFormula::FindSymbol(const char* name) const {
    for (const SSymbol& s : m_symbols)
        if (s.name.Equals(name ? name : ""))
            return &s;
    return nullptr;
}

void CTinyFormula::AddVariable(const char* name, const char* reference) {
    const tyx::CString ref(reference);
    std::uint32_t kind = SSymbol::kValue;
    const std::size_t dot = ref.find('.');
    // The part after the first dot selects what is read: "Width.Max" stores kMax and "Width" alone
    // the value. Another suffix throws before a slot is taken.
    if (dot != tyx::CString::npos) {
        const tyx::CString suffix = ref.substr(dot + 1);
        if (suffix == "Min")
            kind = SSymbol::kMin;
        else if (suffix == "Max")
            kind = SSymbol::kMax;
        else if (suffix == "Inc")
            kind = SSymbol::kInc;
        else
            throw std::runtime_error("Failed to parse symbol.");
    }
    if (FindSymbol(name))
        throw std::runtime_error("Duplicate symbol.");
    SSymbol s;
    s.kind = kind;
    s.name = name;
    s.reference = ref;
    // A placeholder until UpdateVariables writes the feature's value here.
    s.valueIndex = NewSlot(STinyFormulaVar());
    m_symbols.push_back(std::move(s));
}

void CTinyFormula::AddConstant(const char* name, STinyFormulaVar value) {
    if (FindSymbol(name))
        throw std::runtime_error("Duplicate symbol.");
    SSymbol s;
    s.kind = SSymbol::kConstant;
    s.name = name;
    s.valueIndex = NewSlot(value);
    m_symbols.push_back(std::move(s));
}

void CTinyFormula::AddExpression(const char* name, const char* text) {
    const tyx::CString n(name ? name : "");
    if (FindSymbol(n.c_str()))
        throw std::runtime_error("Duplicate symbol.");
    for (const auto& e : m_expressions)
        if (e.first == n)
            throw std::runtime_error("Duplicate symbol.");
    // Each expression must parse on its own, with the expressions before it.
    SParseStuff parse;
    parse.text = text ? text : "";
    parse.expressions = &m_expressions;
    // This tree is thrown away, since Name parses the text anew wherever the name occurs. Symbols
    // are not looked up yet, so the text may use ones that are added later.
    if (CParser(parse).Expression() == kFail)
        throw std::runtime_error("Failed to compile formula");
    m_expressions.emplace_back(n, tyx::CString(text ? text : ""));
}

void CTinyFormula::SetConstant(const char* name, STinyFormulaVar value) {
    const SSymbol* s = FindSymbol(name);
    if (!s)
        throw std::runtime_error("Undefined symbol.");
    // The code refers to the slot and not to the value, so the change shows at the next Evaluate
    // without a new Compile.
    m_values[s->valueIndex] = value;
}

namespace {
// One current cache per thread, so its use takes no lock. It is null while no CTinyFormulaParses
// object is alive on the thread.
thread_local CTinyFormulaParses* t_parses = nullptr;
} // namespace

// Objects nest: a new one hides the outer one until its destructor puts that back. They must end
// in reverse order on the thread that made them, as local variables do.
CTinyFormulaParses::CTinyFormulaParses() : m_outer(t_parses) {
    t_parses = this;
}

CTinyFormulaParses::~CTinyFormulaParses() {
    t_parses = m_outer;
}

CTinyFormulaParses* CTinyFormulaParses::current() {
    return t_parses;
}

CTinyFormulaParses::SEntry* CTinyFormulaParses::Find(const std::string& text) {
    const auto it = m_entries.find(text);
    return it == m_entries.end() ? nullptr : &it->second;
}

CTinyFormulaParses::SEntry& CTinyFormulaParses::Keep(const std::string& text, SEntry entry) {
    // If the text is already present, emplace leaves the stored entry alone and that one is
    // returned.
    return m_entries.emplace(text, std::move(entry)).first->second;
}

void CTinyFormula::Compile(const char* formula, TiXmlDocument* debugXml) {
    // A text with named sub-expressions parses by them, so it is not shared.
    CTinyFormulaParses* parses = m_expressions.empty() ? CTinyFormulaParses::current() : nullptr;
    const std::string key = parses ? std::string(formula ? formula : "") : std::string();
    CTinyFormulaParses::SEntry own;
    CTinyFormulaParses::SEntry* entry = parses ? parses->Find(key) : nullptr;
    if (!entry) {
        own.parse.text = formula ? formula : "";
        own.parse.expressions = &m_expressions;
        own.root = CParser(own.parse).Expression();
        // Thrown before Keep, so the cache receives successful parses only.
        if (own.root == kFail)
            throw std::runtime_error("Failed to compile formula");
        // The text belongs to the caller and the expressions to this object, while a kept entry
        // may outlive both. The nodes carry their own text, so neither is needed any more.
        own.parse.text = "";
        own.parse.expressions = nullptr;
        entry = parses ? &parses->Keep(key, std::move(own)) : &own;
    }
    const SParseStuff& parse = entry->parse;
    const std::uint32_t root = entry->root;
    // Names are checked before any code is made, so a failure leaves the engine as it was.
    for (const STinyParseNode& n : parse.nodes)
        if (n.kind == opSymbol && !FindSymbol(n.text.c_str()))
            throw std::runtime_error(
                tyx::strprintf("Unresolved symbol %s in formula", n.text.c_str()).c_str());
    // Comes before the shortcut below, so that the dump is also made when the code is shared.
    if (debugXml)
        DumpTree(parse, root, debugXml);

    // A first compile over symbols alone can take the code of an earlier formula of the same text
    // and symbols.
    const bool shareable = parses && m_code.empty() && m_slotCount == m_symbols.size();
    if (shareable) {
        // Without literal slots a symbol's slot is its position, so equal names in equal order
        // mean equal indexes in the code. Constant values and references may differ, because the
        // code holds neither.
        for (const CTinyFormulaParses::SCode& c : entry->codes) {
            if (c.symbols.size() != m_symbols.size())
                continue;
            bool same = true;
            for (std::size_t i = 0; same && i < m_symbols.size(); ++i)
                same = c.symbols[i] == m_symbols[i].name;
            if (!same)
                continue;
            // Rebuilds the layout that Generate makes: symbol slots, then literals, then room for
            // the stack.
            m_values.resize(m_slotCount);
            m_values.insert(m_values.end(), c.literals.begin(), c.literals.end());
            m_slotCount += c.literals.size();
            m_values.resize(m_slotCount + c.stack);
            m_code = c.code;
            return;
        }
    }
    const std::size_t symbolSlots = m_slotCount;
    m_values.resize(m_slotCount);
    m_code.clear();
    // The code opens with the index where the stack starts. It is known only after Generate has
    // added the literals, so two zero bytes hold its place until then.
    m_code.push_back(opNumber);
    m_code.push_back(0);
    m_code.push_back(0);
    // For "a * 2 + 1" with a in slot 0, the literals take slots 1 and 2 and the code reads: stack
    // 3, push 0, push 1, mul, push 2, add, halt. At most two values are stacked, so m_values ends
    // with 3 + 2 + 1 = 6 entries.
    Generate(parse, root);
    // In finished code opSymbol means halt; Generate has turned the symbol nodes into opPush.
    m_code.push_back(opSymbol);
    if (m_slotCount > kMaxSlots)
        throw std::runtime_error("Failed to compile formula");
    m_code[1] = static_cast<std::uint8_t>(m_slotCount & 0xFF);
    m_code[2] = static_cast<std::uint8_t>((m_slotCount >> 8) & 0xFF);
    if (shareable) {
        CTinyFormulaParses::SCode c;
        for (const SSymbol& symbol : m_symbols)
            c.symbols.push_back(symbol.name);
        c.code = m_code;
        // Only the literals are saved, as the slots before them belong to this formula's own
        // symbols.
        c.literals.assign(m_values.begin() + static_cast<std::ptrdiff_t>(symbolSlots),
                          m_values.begin() + static_cast<std::ptrdiff_t>(m_slotCount));
        c.stack = m_values.size() - m_slotCount;
        entry->codes.push_back(std::move(c));
    }
}

// Post-order over the tree (third, first, second, then the node), without recursion so that long
// operator chains cannot exhaust the stack. Tracks the deepest stack the code will need, so that
// evaluation never allocates.
void CTinyFormula::Generate(const SParseStuff& parse, std::uint32_t root) {
    // step counts the children already visited; at 3 the node's own code is written.
    struct SFrame {
        std::uint32_t node;
        int step;
    };
    std::vector<SFrame> work{{root, 0}};
    std::size_t depth = 0, maxDepth = 0;
    while (!work.empty()) {
        SFrame& f = work.back();
        const STinyParseNode& n = parse.nodes[f.node];
        if (f.step < 3) {
            const std::uint32_t child = f.step == 0 ? n.third : f.step == 1 ? n.first : n.second;
            // Must come before push_back, which may move the vector's storage and leave f
            // dangling.
            ++f.step;
            if (child != kFail)
                work.push_back({child, 0});
            continue;
        }
        if (n.kind == opSymbol || n.kind == opNumber) {
            std::uint16_t slot;
            if (n.kind == opSymbol) {
                // Not null here, because Compile has already looked up each symbol node.
                slot = FindSymbol(n.text.c_str())->valueIndex;
            } else {
                // The test for "x" has to come first: "0x1E" contains an E but is an integer. "12"
                // is an integer too, "1.5" and "2e3" are floats.
                const bool integer = n.text.find_first_of("xX") != tyx::CString::npos ||
                                     n.text.find_first_of(".eE") == tyx::CString::npos;
                slot = NewSlot(integer ? STinyFormulaVar::Integer(detail::ParseInt(n.text.c_str()))
                                       : STinyFormulaVar::Float(detail::ParseFloat(n.text.c_str())));
            }
            m_code.push_back(opPush);
            m_code.push_back(static_cast<std::uint8_t>(slot & 0xFF));
            m_code.push_back(static_cast<std::uint8_t>(slot >> 8));
            ++depth;
        } else {
            m_code.push_back(n.kind);
            // An operation replaces its operands by one result, so two operands lower the depth by
            // 1, three by 2, and one leaves it unchanged.
            const int arity = Arity(n.kind);
            if (arity == 0)
                ++depth;
            else if (arity > 1)
                depth -= static_cast<std::size_t>(arity - 1);
        }
        maxDepth = std::max(maxDepth, depth);
        work.pop_back();
    }
    m_values.resize(m_slotCount + maxDepth + 1);
}

namespace {
// The feature as the internal interface of the kind its type() names (null when it is not one),
// so that an evaluation casts nothing.
void* KindOf(IFeature* f) {
    // A void pointer must be cast back to the interface it was made from. UpdateVariables relies
    // on the same type() for that, so the two switches have to change together.
    switch (f->type()) {
    case ftInteger:
        return dynamic_cast<ITinyInteger*>(f);
    case ftFloat:
        return dynamic_cast<ITinyFloat*>(f);
    case ftBoolean:
        return dynamic_cast<ITinyBoolean*>(f);
    case ftEnum:
        return dynamic_cast<ITinyEnum*>(f);
    case ftEnumEntry:
        return dynamic_cast<IEnumEntry*>(f);
    default:
        return nullptr;
    }
}
} // namespace

void CTinyFormula::ResolveVariables(const TTinyFeatureMap& features, const char* referrer,
                                    const IFeature* self) {
    // The reference may carry a ".Min", ".Max" or ".Inc" suffix: the feature is the part before it.
    for (SSymbol& s : m_symbols) {
        if (s.kind == SSymbol::kConstant)
            continue;
        const std::size_t dot = s.reference.find('.');
        const tyx::CString name = dot == tyx::CString::npos ? s.reference : s.reference.substr(0, dot);
        const auto it = features.find(name);
        if (it == features.end())
            throw std::out_of_range(
                tyx::strprintf("Node %s referenced by %s does not exist.", name.c_str(), referrer).c_str());
        // A plain pointer without ownership, so the feature must stay alive as long as the formula
        // is evaluated.
        s.feature = it->second.get();
        // This applies to limits too: a formula that names ".Max" of its own feature is also
        // reported. A null self turns the check off.
        if (self && s.feature == self)
            CTinyReferenceGraph::RefuseCycle(referrer);
        s.asKind = KindOf(s.feature);
        // A limit (".Min", ".Max", ".Inc") is read apart from the value and is not followed.
        if (dot == tyx::CString::npos)
            CTinyReferenceGraph::Note(tyx::CString(referrer), name);
    }
}

void CTinyFormula::UpdateVariables() {
    for (const SSymbol& s : m_symbols) {
        IFeature* f = s.feature;
        if (!f)
            return;
        STinyFormulaVar v;
        switch (f->type()) {
        case ftInteger: {
            auto* i = static_cast<ITinyInteger*>(s.asKind);
            if (!i)
                return;
            // The suffix found by AddVariable picks the call, so "Width.Max" puts InternalMax into
            // the slot.
            v = STinyFormulaVar::Integer(s.kind == SSymbol::kMin   ? i->InternalMin()
                                         : s.kind == SSymbol::kMax ? i->InternalMax()
                                         : s.kind == SSymbol::kInc ? i->InternalInc()
                                                                   : i->InternalValue());
            break;
        }
        case ftFloat: {
            auto* d = static_cast<ITinyFloat*>(s.asKind);
            if (!d)
                return;
            v = STinyFormulaVar::Float(s.kind == SSymbol::kMin   ? d->InternalMin()
                                       : s.kind == SSymbol::kMax ? d->InternalMax()
                                       : s.kind == SSymbol::kInc ? d->InternalInc()
                                                                 : d->InternalValue());
            break;
        }
        case ftBoolean: {
            auto* b = static_cast<ITinyBoolean*>(s.asKind);
            if (!b)
                return;
            v = STinyFormulaVar::Boolean(b->InternalValue());
            break;
        }
        case ftEnum: {
            auto* e = static_cast<ITinyEnum*>(s.asKind);
            if (!e)
                return;
            // Enumerations and their entries enter as integers and can be compared with integer
            // literals.
            v = STinyFormulaVar::Integer(e->InternalValue());
            break;
        }
        case ftEnumEntry: {
            auto* e = static_cast<IEnumEntry*>(s.asKind);
            if (!e)
                return;
            v = STinyFormulaVar::Integer(e->value());
            break;
        }
        default:
            return;
        }
        if (s.valueIndex < m_values.size())
            m_values[s.valueIndex] = v;
    }
}

STinyFormulaVar CTinyFormula::Evaluate() {
    // Features are asked before Run starts to use the stack. Slots and stack belong to the object,
    // so two evaluations of one formula must not overlap.
    UpdateVariables();
    STinyFormulaVar result;
    if (!Run(result))
        throw std::runtime_error("Failed to evaluate formula");
    return result;
}

bool CTinyFormula::Run(STinyFormulaVar& result) {
    const std::size_t size = m_code.size();
    if (size == 0)
        return false;
    // sp is the next free entry and base the start of the stack, so sp - base is the number of
    // values on it.
    std::size_t pc = 0, sp = 0, base = 0;
    std::vector<STinyFormulaVar>& v = m_values;
    while (pc < size) {
        const std::uint8_t op = m_code[pc++];
        if (op == opSymbol) {
            if (sp <= base)
                return false;
            result = v[sp - 1];
            return true;
        }
        if (op == opNumber || op == opPush) {
            if (pc + 2 > size)
                return false;
            // The low byte comes first, as Compile and Generate wrote it: bytes 3 and 1 give 259.
            const std::size_t operand = m_code[pc] | (static_cast<std::size_t>(m_code[pc + 1]) << 8);
            pc += 2;
            if (op == opNumber) {
                if (operand > v.size())
                    return false;
                // The header of compiled code lands here and places the empty stack behind the
                // slots.
                sp = base = operand;
                continue;
            }
            if (operand >= m_slotCount || operand >= v.size())
                return false;
            // Growth comes before the element access below, since resize may move the storage.
            // Compile has already reserved the room its code needs.
            if (sp >= v.size())
                v.resize(sp + 16);
            v[sp++] = v[operand];
            continue;
        }
        const int arity = Arity(op);
        if (arity < 0)
            continue;
        // Counted from base, so that an operation short of operands fails instead of taking slots
        // for stack values.
        if (sp - base < static_cast<std::size_t>(arity))
            return false;
        switch (arity) {
        case 0:
            if (sp >= v.size())
                v.resize(sp + 16);
            v[sp++] = Nullary(op);
            break;
        case 1:
            v[sp - 1] = Unary(op, v[sp - 1]);
            break;
        case 2:
            // The left operand was pushed first and lies deeper: for 7 - 2, v[sp - 2] holds 7.
            v[sp - 2] = Binary(op, v[sp - 2], v[sp - 1]);
            --sp;
            break;
        default:
            // The stack holds condition, true value and false value, all computed by now. With 0,
            // 5 and 9 on it the result is 9.
            v[sp - 3] = Truth(v[sp - 3]) ? v[sp - 2] : v[sp - 1];
            sp -= 2;
            break;
        }
    }
    return false;
}

void CTinyFormula::DumpTree(const SParseStuff& parse, std::uint32_t root, TiXmlDocument* doc) const {
    // LinkEndChild passes ownership to the parent, so the elements made here are freed with the
    // document.
    doc->LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* ast = new TiXmlElement("ast");
    doc->LinkEndChild(ast);
    auto* symbols = new TiXmlElement("symbols");
    ast->LinkEndChild(symbols);
    for (const SSymbol& s : m_symbols) {
        auto* e = new TiXmlElement("symbol");
        e->SetAttribute("type", kSymbolKindNames[s.kind <= 4 ? s.kind : 0]);
        e->SetAttribute("name", s.name.c_str());
        e->SetAttribute("id", static_cast<int>(s.valueIndex));
        if (s.kind == SSymbol::kConstant)
            e->SetAttribute("value", ValueText(m_values[s.valueIndex], false).c_str());
        else
            e->SetAttribute("feature", s.reference.c_str());
        symbols->LinkEndChild(e);
    }
    auto* expression = new TiXmlElement("expression");
    ast->LinkEndChild(expression);

    // Each node's element goes below the element its parent prepared for it.
    struct SItem {
        std::uint32_t node;
        TiXmlElement* parent;
    };
    // An explicit stack, because a long chain such as "a + b + c" makes a tree that grows deep on
    // its left side.
    std::vector<SItem> work{{root, expression}};
    while (!work.empty()) {
        const SItem item = work.back();
        work.pop_back();
        const STinyParseNode& n = parse.nodes[item.node];
        auto* e = new TiXmlElement(Mnemonic(n.kind));
        item.parent->LinkEndChild(e);
        if (n.kind == opSymbol)
            e->SetAttribute("name", n.text.c_str());
        else if (n.kind == opNumber)
            e->SetAttribute("value", n.text.c_str());
        const char* labels[3] = {nullptr, nullptr, nullptr};
        std::uint32_t children[3] = {kFail, kFail, kFail};
        if (n.kind == opConditional) {
            labels[0] = "condition", labels[1] = "iftrue", labels[2] = "iffalse";
            // Puts the condition in front again, since the node stores it as the third child.
            children[0] = n.third, children[1] = n.first, children[2] = n.second;
        } else {
            // Arguments of functions get no label and hang directly below the function's element.
            if (IsBinaryOperator(n.kind))
                labels[0] = "left", labels[1] = "right";
            children[0] = n.first, children[1] = n.second;
        }
        // Holders are made in order; the children are pushed in reverse so they are made in order.
        TiXmlElement* holders[3] = {e, e, e};
        for (int i = 0; i < 3; ++i) {
            if (children[i] == kFail || !labels[i])
                continue;
            holders[i] = new TiXmlElement(labels[i]);
            e->LinkEndChild(holders[i]);
        }
        for (int i = 2; i >= 0; --i)
            if (children[i] != kFail)
                work.push_back({children[i], holders[i]});
    }
}

// Returns the file still open, and the caller has to close it; null means no path or a failed
// open. The values printed are those in the slots now, so a variable shows its last update.
FILE* CTinyFormula::EmitAssembly(const char* path) {
    FILE* out = path ? std::fopen(path, "w") : nullptr;
    if (!out)
        return nullptr;
    for (std::size_t pc = 0; pc < m_code.size();) {
        const std::uint8_t op = m_code[pc++];
        if (op == opNumber || op == opPush) {
            if (pc + 2 > m_code.size())
                break;
            const unsigned operand = m_code[pc] | (static_cast<unsigned>(m_code[pc + 1]) << 8);
            pc += 2;
            if (op == opNumber) {
                std::fprintf(out, "stack %u\n", operand);
                continue;
            }
            std::fprintf(out, "push %u", operand);
            const SSymbol* symbol = nullptr;
            // The code holds slot numbers alone, so the name is found by searching the symbols; a
            // slot without a symbol holds a literal.
            for (const SSymbol& s : m_symbols)
                if (s.valueIndex == operand)
                    symbol = &s;
            const tyx::CString value =
                operand < m_values.size() ? ValueText(m_values[operand], true) : tyx::CString("undefined");
            if (!symbol)
                std::fprintf(out, "\t; variable %s", value.c_str());
            else if (symbol->kind == SSymbol::kConstant)
                std::fprintf(out, "\t; symbol %s constant %s", symbol->name.c_str(), value.c_str());
            else
                std::fprintf(out, "\t; symbol %s %s feature %s", symbol->name.c_str(),
                             kSymbolKindNames[symbol->kind <= 4 ? symbol->kind : 0],
                             symbol->reference.c_str());
            std::fputc('\n', out);
        } else if (op == opSymbol) {
            std::fputs("halt\n", out);
        } else {
            std::fprintf(out, "%s\n", Mnemonic(op));
        }
    }
    return out;
}

} // namespace tyx::cam::gic
