/*
 * Turns the text of an expression into a tree of nodes by recursive descent. ParseExpression
 * resets the shared SParseStuff and calls conditional_op, which descends through one function per
 * precedence level, from "or" (loosest) down to "**", the prefix operators and terminal.
 * Parentheses, function arguments and the branches of a conditional lead back to conditional_op,
 * where nesting is bounded. A rule that fails returns false with s.pos where it found it, so that
 * terminal can try its alternatives from the same place. Nodes appended before a failure stay in
 * the list, so only those reachable from the root belong to the tree.
 */
#include "tyxir/mfl/MeasParser.h"

#include "tyxir/mfl/MeasVar.h"

#include <cstring>

// Hands out an index because a later append may move the list's storage; a reference into nodes
// holds only until the next call.
unsigned SParseStuff::newNode() {
    nodes.append(SParseNode());
    return static_cast<unsigned>(nodes.size() - 1);
}

namespace mfl {
namespace {

using Op = EMeasOpcode;

constexpr unsigned char kind(Op op) {
    return static_cast<unsigned char>(op);
}

// Tab, line feed, carriage return and space. Other Unicode blanks, such as the no-break space, are
// not skipped, and outside a bracketed key no rule accepts them.
bool isSpaceUnit(char16_t c) {
    return c == 9 || c == 10 || c == 13 || c == 32;
}
bool isLetter(char16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char16_t c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char16_t c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool isSign(char16_t c) {
    return c == '+' || c == '-';
}
// Folds ASCII letters only: 'Q' (81) becomes 'q' (113), and everything else passes through
// unchanged.
char16_t lower(char16_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + ('a' - 'A')) : c;
}

// The unit k places after pos, or NUL when the text ends before it; never reads past the NUL.
char16_t peek(const SParseStuff& s, unsigned k = 0) {
    const char16_t* p = s.text + s.pos;
    for (unsigned i = 0; i < k; ++i) {
        if (p[i] == 0)
            return 0;
    }
    return p[k];
}

// Digits and underscores end the run, so "log2" gives 3. The terminating NUL is no letter, which
// keeps the scan inside the text.
unsigned wordLength(const char16_t* p) {
    unsigned n = 0;
    while (isLetter(p[n]))
        ++n;
    return n;
}

// The letter run at p of length len equals the keyword without regard to case.
bool wordIs(const char16_t* p, unsigned len, const char* keyword) {
    // The keyword must have the length of the whole run, so "pi" does not match the start of
    // "pixel". Only the text is folded, hence keywords have to be written in lower case.
    if (std::strlen(keyword) != len)
        return false;
    for (unsigned i = 0; i < len; ++i) {
        if (lower(p[i]) != static_cast<char16_t>(keyword[i]))
            return false;
    }
    return true;
}

// The letters of the keyword follow at pos, without regard to case and without a word boundary.
bool lettersFollow(const SParseStuff& s, const char* keyword) {
    const char16_t* p = s.text + s.pos;
    for (unsigned i = 0; keyword[i]; ++i) {
        if (p[i] == 0 || lower(p[i]) != static_cast<char16_t>(keyword[i]))
            return false;
    }
    return true;
}

// Reads "[" key "]" at p as the tokenizer sees it (no decoding); p ends after the bracket.
bool bracketedKey(const char16_t* text, std::uint32_t& p) {
    // The scan works on a copy of the position, so p is unchanged whenever the result is false.
    if (text[p] != '[')
        return false;
    std::uint32_t q = p + 1;
    if (text[q] == '"') {
        ++q;
        for (;;) {
            const char16_t c = text[q];
            if (c == 0)
                return false;
            // A backslash takes the next unit with it, so the quote in "a\"b" does not close the
            // key. The check for NUL comes first because skipping two units could otherwise step
            // over the end of the text.
            if (c == '\\') {
                if (text[q + 1] == 0)
                    return false;
                q += 2;
                continue;
            }
            ++q;
            if (c == '"')
                break;
        }
        if (text[q] != ']')
            return false;
        ++q;
    } else {
        for (;;) {
            const char16_t c = text[q];
            if (c == 0)
                return false;
            if (c == ']') {
                // In an unquoted key a doubled bracket stands for one inside the key: [a]]b] is
                // read to its last bracket, while [a] ends at the first. The doubling is kept in
                // the token as written.
                if (text[q + 1] == ']') {
                    q += 2;
                    continue;
                }
                ++q;
                break;
            }
            ++q;
        }
    }
    p = q;
    return true;
}

// "." followed at once by at least one letter; p ends after the letters.
bool pointAndField(const char16_t* text, std::uint32_t& p) {
    // No blank may stand on either side of the point. Reading p + 1 is fine here because the unit
    // at p is known to be a point and not the NUL.
    if (text[p] != '.' || !isLetter(text[p + 1]))
        return false;
    p += 1 + wordLength(text + p + 1);
    return true;
}

unsigned makeNode(SParseStuff& s, unsigned char op, unsigned left, unsigned right = SParseNode::kNone,
                  unsigned cond = SParseNode::kNone) {
    // The node is appended before the reference to it is taken; the reference must not outlive
    // another newNode.
    const unsigned n = s.newNode();
    SParseNode& node = s.nodes[n];
    node.op = op;
    node.left = left;
    node.right = right;
    node.cond = cond;
    return n;
}

using Rule = bool (*)(SParseStuff&, unsigned&);
// Recognises one of the level's operators at s.pos: its kind and length, or 0 when none.
using Matcher = unsigned char (*)(const SParseStuff&, unsigned&);

// One left-associative binary level: operands of the next level joined by the level's operators.
bool binaryLevel(SParseStuff& s, unsigned& node, Rule next, Matcher match) {
    // Operands come from the next tighter level and the tree grows to the left: "8-3-2" becomes
    // Subtract(Subtract(8, 3), 2), and "2**3**2" likewise groups as (2**3)**2.
    const std::uint32_t start = s.pos;
    unsigned tree;
    if (!next(s, tree)) {
        s.pos = start;
        return false;
    }
    for (;;) {
        const std::uint32_t before = s.pos;
        space(s);
        unsigned length = 0;
        const unsigned char op = match(s, length);
        // Kind 0 means no match, so an opcode with value 0 cannot be used as a binary operator
        // here. The length counts only when the kind is not 0; several matchers set it before they
        // know.
        if (op == 0) {
            // Blanks skipped while looking for an operator are given back, and the looser level
            // skips them again before its own match.
            s.pos = before;
            break;
        }
        s.pos += length;
        space(s);
        unsigned rhs;
        // Once an operator has matched, its right operand is required: "1 +" fails the whole level
        // and does not fall back to the tree for "1".
        if (!next(s, rhs)) {
            s.pos = start;
            return false;
        }
        tree = makeNode(s, op, tree, rhs);
    }
    node = tree;
    return true;
}

unsigned char matchOr(const SParseStuff& s, unsigned& n) {
    n = 2;
    // Since no word boundary is asked for, "1or 0" parses as Or(1, 0).
    return lettersFollow(s, "or") ? kind(Op::Or) : 0;
}
unsigned char matchAnd(const SParseStuff& s, unsigned& n) {
    n = 3;
    return lettersFollow(s, "and") ? kind(Op::And) : 0;
}
unsigned char matchBitOr(const SParseStuff& s, unsigned& n) {
    n = 1;
    return peek(s) == '|' ? kind(Op::BitOr) : 0;
}
unsigned char matchBitXor(const SParseStuff& s, unsigned& n) {
    n = 1;
    return peek(s) == '^' ? kind(Op::BitXor) : 0;
}
unsigned char matchBitAnd(const SParseStuff& s, unsigned& n) {
    n = 1;
    return peek(s) == '&' ? kind(Op::BitAnd) : 0;
}
unsigned char matchEqual(const SParseStuff& s, unsigned& n) {
    n = 2;
    if (peek(s, 1) != '=')
        return 0;
    if (peek(s) == '=')
        return kind(Op::Equal);
    if (peek(s) == '!')
        return kind(Op::NotEqual);
    return 0;
}
unsigned char matchCompare(const SParseStuff& s, unsigned& n) {
    const char16_t c = peek(s);
    if (c != '<' && c != '>')
        return 0;
    const char16_t d = peek(s, 1);
    // Declining the pair keeps half of a shift from being taken as a comparison; "<>" and "><" are
    // declined too.
    if (d == '<' || d == '>')
        return 0; // a shift
    if (d == '=') {
        n = 2;
        return c == '<' ? kind(Op::LessEqual) : kind(Op::GreaterEqual);
    }
    n = 1;
    return c == '<' ? kind(Op::Less) : kind(Op::Greater);
}
unsigned char matchShift(const SParseStuff& s, unsigned& n) {
    n = 2;
    if (peek(s) == '<' && peek(s, 1) == '<')
        return kind(Op::ShiftLeft);
    if (peek(s) == '>' && peek(s, 1) == '>')
        return kind(Op::ShiftRight);
    return 0;
}
unsigned char matchAddSub(const SParseStuff& s, unsigned& n) {
    n = 1;
    if (peek(s) == '+')
        return kind(Op::Add);
    if (peek(s) == '-')
        return kind(Op::Subtract);
    return 0;
}
unsigned char matchMulDiv(const SParseStuff& s, unsigned& n) {
    const char16_t c = peek(s);
    n = 1;
    // Leaves "**" to the tighter power level, so it is not read as a Multiply with a stray star
    // after it.
    if (c == '*')
        return peek(s, 1) == '*' ? 0 : kind(Op::Multiply);
    if (c == '/') {
        if (peek(s, 1) == '/') {
            n = 2;
            return kind(Op::FloorDivide);
        }
        return kind(Op::Divide);
    }
    if (c == '%')
        return kind(Op::Modulo);
    return 0;
}
unsigned char matchPow(const SParseStuff& s, unsigned& n) {
    n = 2;
    return peek(s) == '*' && peek(s, 1) == '*' ? kind(Op::Power) : 0;
}

// A callable name, the opcode it yields and the inclusive range of argument counts it accepts.
struct SFunctionEntry {
    const char* name;
    Op kind;
    unsigned minArgs;
    unsigned maxArgs;
};

// Names are compared with a whole run of letters, so an entry has to be lower case and free of
// digits to be found. Min and max need two arguments, so "max(5)" is rejected.
constexpr SFunctionEntry kFunctions[] = {
    {"log", Op::Log10, 1, 1},
    {"ln", Op::Ln, 1, 1},
    {"sin", Op::Sin, 1, 1},
    {"asin", Op::Asin, 1, 1},
    {"cos", Op::Cos, 1, 1},
    {"acos", Op::Acos, 1, 1},
    {"tan", Op::Tan, 1, 1},
    {"atan", Op::Atan, 1, 1},
    {"sqrt", Op::Sqrt, 1, 1},
    {"abs", Op::Abs, 1, 1},
    {"degtorad", Op::DegToRad, 1, 1},
    {"radtodeg", Op::RadToDeg, 1, 1},
    {"floor", Op::Floor, 1, 1},
    {"ceil", Op::Ceil, 1, 1},
    {"round", Op::Round, 1, 1},
    {"bool", Op::ToBool, 1, 1},
    {"number", Op::ToNumber, 1, 1},
    {"min", Op::Min, 2, kMeasMaxOperand},
    {"max", Op::Max, 2, kMeasMaxOperand},
};

// Reads the function name, makes the function's node and gives its allowed argument counts.
bool function(SParseStuff& s, unsigned& node, unsigned& minArgs, unsigned& maxArgs) {
    // The function's node is appended before its arguments are parsed, with its left link still
    // empty; functionHelper fills the link in once the argument list has succeeded.
    const std::uint32_t start = s.pos;
    space(s);
    const unsigned len = wordLength(s.text + s.pos);
    for (const SFunctionEntry& f : kFunctions) {
        if (len != 0 && wordIs(s.text + s.pos, len, f.name)) {
            s.pos += len;
            node = makeNode(s, kind(f.kind), SParseNode::kNone);
            minArgs = f.minArgs;
            maxArgs = f.maxArgs;
            return true;
        }
    }
    s.pos = start;
    return false;
}

// "(" expression { "," expression } ")"; the arguments lean left in a chain of ArgList nodes.
bool functionArgs(SParseStuff& s, unsigned& list, unsigned& count) {
    const std::uint32_t start = s.pos;
    space(s);
    if (peek(s) != '(') {
        s.pos = start;
        return false;
    }
    ++s.pos;
    unsigned tree;
    if (!conditional_op(s, tree)) {
        s.pos = start;
        return false;
    }
    // A single argument is returned as it is, without an ArgList node. Three arguments a, b, c
    // give ArgList(ArgList(a, b), c) and a count of 3. Parsing them in a loop means the nesting
    // depth does not grow with their number.
    count = 1;
    for (;;) {
        space(s);
        if (peek(s) != ',')
            break;
        ++s.pos;
        unsigned arg;
        if (!conditional_op(s, arg)) {
            s.pos = start;
            return false;
        }
        tree = makeNode(s, SParseNode::ArgList, tree, arg);
        ++count;
    }
    space(s);
    if (peek(s) != ')') {
        s.pos = start;
        return false;
    }
    ++s.pos;
    list = tree;
    return true;
}

bool functionHelper(SParseStuff& s, unsigned& node) {
    const std::uint32_t start = s.pos;
    unsigned fn, minArgs, maxArgs;
    if (!function(s, fn, minArgs, maxArgs))
        return false;
    unsigned list, count;
    // The order matters: count is set only when functionArgs succeeds, so it has to be tested
    // after that call. A wrong count makes the call fail as a syntax error would.
    if (!functionArgs(s, list, count) || count < minArgs || count > maxArgs) {
        s.pos = start;
        return false;
    }
    // The node is reached again through its index, since parsing the arguments may have moved the
    // list.
    s.nodes[fn].left = list;
    node = fn;
    return true;
}

} // namespace

void space(SParseStuff& s) {
    while (isSpaceUnit(s.text[s.pos]))
        ++s.pos;
}

bool conditional_op(SParseStuff& s, unsigned& root) {
    // Parentheses, calls and conditional branches all recurse through here, so this one test
    // bounds the thread's stack use for deeply nested text. Hitting the limit is reported like any
    // syntax error.
    if (s.depth >= SParseStuff::kMaxNesting)
        return false;
    // Lowers the depth again on every return path below, failures included; a missed decrement
    // would use up the limit for the rest of the parse.
    struct SDepthGuard {
        std::uint32_t& depth;
        explicit SDepthGuard(std::uint32_t& d) : depth(d) { ++depth; }
        ~SDepthGuard() { --depth; }
    } guard(s.depth);

    const std::uint32_t start = s.pos;
    unsigned c;
    if (!or_op(s, c)) {
        s.pos = start;
        return false;
    }
    // These blanks stay consumed even when no "?" follows. ParseExpression relies on this to find
    // the NUL after trailing blanks, as in "1 ".
    space(s);
    if (peek(s) != '?') {
        root = c;
        return true;
    }
    ++s.pos;
    unsigned a, b;
    if (!conditional_op(s, a)) {
        s.pos = start;
        return false;
    }
    space(s);
    if (peek(s) != ':') {
        s.pos = start;
        return false;
    }
    ++s.pos;
    // The second branch is again a full conditional, so chains group to the right: "p ? 1 : q ? 2
    // : 3" reads as p ? 1 : (q ? 2 : 3). Each further link of such a chain adds one to the depth.
    if (!conditional_op(s, b)) {
        s.pos = start;
        return false;
    }
    // The branches go to left and right and the condition to cond, although the condition comes
    // first in the text.
    root = makeNode(s, kind(Op::Select), a, b, c);
    return true;
}

bool expression(SParseStuff& s, unsigned& root) {
    return conditional_op(s, root);
}

bool or_op(SParseStuff& s, unsigned& node) {
    return binaryLevel(s, node, and_op, matchOr);
}
bool and_op(SParseStuff& s, unsigned& node) {
    return binaryLevel(s, node, bitwise_or_op, matchAnd);
}
bool bitwise_or_op(SParseStuff& s, unsigned& node) {
    return binaryLevel(s, node, bitwise_xor_op, matchBitOr);
}
bool bitwise_xor_op(SParseStuff& s, unsigned& node) {
    return binaryLevel(s, node, bitwise_and_op, matchBitXor);
}
bool bitwise_and_op(SParseStuff& s, unsigned& node) {
    return binaryLevel(s, node, equal_op, matchBitAnd);
}
bool equal_op(SParseStuff& s, unsigned& node) {
    return binaryLevel(s, node, compare_op, matchEqual);
}
bool compare_op(SParseStuff& s, unsigned& node) {
    return binaryLevel(s, node, shift_op, matchCompare);
}
bool shift_op(SParseStuff& s, unsigned& node) {
    return binaryLevel(s, node, addsub_op, matchShift);
}
bool addsub_op(SParseStuff& s, unsigned& node) {
    return binaryLevel(s, node, muldiv_op, matchAddSub);
}
bool muldiv_op(SParseStuff& s, unsigned& node) {
    return binaryLevel(s, node, pow_op, matchMulDiv);
}
bool pow_op(SParseStuff& s, unsigned& node) {
    return binaryLevel(s, node, unary_op, matchPow);
}

// Takes at most one prefix and then a terminal, so "not not x" fails unless the inner part is in
// parentheses. Prefixes bind tighter than every binary operator: "-x ** 2" is Power(Negate(x), 2)
// and "not a == b" is Equal(Not(a), b).
bool unary_op(SParseStuff& s, unsigned& node) {
    const std::uint32_t start = s.pos;
    space(s);
    unsigned char prefix = 0;
    const char16_t c = peek(s);
    if (lettersFollow(s, "not")) {
        s.pos += 3;
        prefix = kind(Op::Not);
    } else if (c == '~') {
        ++s.pos;
        // Zero in prefix means none, so the three prefix opcodes have to differ from 0.
        prefix = kind(Op::BitNot);
    } else if (isSign(c) && (isSign(peek(s, 1)) || peek(s, 1) == '.' || isDigit(peek(s, 1)))) {
        // The sign belongs to a number: the number rule takes it.
        s.pos = start;
        if (terminal(s, node))
            return true;
        s.pos = start;
        return false;
    } else if (c == '-') {
        ++s.pos;
        prefix = kind(Op::Negate);
    } else if (c == '+') {
        // A plus before a non-number leaves no node: "+x" yields the tree of x alone.
        ++s.pos;
    }
    unsigned operand;
    if (!terminal(s, operand)) {
        s.pos = start;
        return false;
    }
    node = prefix ? makeNode(s, prefix, operand) : operand;
    return true;
}

bool paren(SParseStuff& s, unsigned& node) {
    const std::uint32_t start = s.pos;
    space(s);
    if (peek(s) != '(') {
        s.pos = start;
        return false;
    }
    ++s.pos;
    unsigned inner;
    if (!conditional_op(s, inner)) {
        s.pos = start;
        return false;
    }
    space(s);
    if (peek(s) != ')') {
        s.pos = start;
        return false;
    }
    ++s.pos;
    // Parentheses get no node of their own; the grouping lives in the shape of the tree.
    node = inner;
    return true;
}

bool terminal(SParseStuff& s, unsigned& node) {
    // Symbols come before calls: a word such as "min" is no symbol, so symbol rewinds and
    // functionCall sees it from the start.
    return paren(s, node) || number(s, node) || symbol(s, node) || functionCall(s, node);
}

bool number(SParseStuff& s, unsigned& node) {
    const std::uint32_t start = s.pos;
    space(s);
    const std::uint32_t begin = s.pos;
    const char16_t* t = s.text;
    std::uint32_t p = begin;
    // Hexadecimal is recognised only without a sign, since the first unit has to be the 0.
    if (isDigit(t[p]) && t[p] == '0' && (t[p + 1] == 'x' || t[p + 1] == 'X')) {
        p += 2;
        while (isHexDigit(t[p]))
            ++p;
    } else {
        if (isSign(t[p])) {
            ++p;
            if (!isDigit(t[p]) && t[p] != '.') {
                s.pos = start;
                return false;
            }
        } else if (!isDigit(t[p])) {
            // Without a sign the first unit must be a digit, so ".5" is refused while "0.5" and
            // "-.5" are taken.
            s.pos = start;
            return false;
        }
        while (isDigit(t[p]))
            ++p;
        if (t[p] == '.') {
            ++p;
            while (isDigit(t[p]))
                ++p;
        }
        // Only a lower-case e opens an exponent, and digits must follow, optionally after a sign:
        // "12.5e-3" is one literal, whereas "2e" fails the rule outright and is not cut back to
        // "2".
        if (t[p] == 'e') {
            ++p;
            if (isDigit(t[p])) {
                while (isDigit(t[p]))
                    ++p;
            } else if (isSign(t[p]) && isDigit(t[p + 1])) {
                p += 2;
                while (isDigit(t[p]))
                    ++p;
            } else {
                s.pos = start;
                return false;
            }
        }
    }
    const unsigned n = s.newNode();
    s.nodes[n].op = SParseNode::Literal;
    // The node keeps a copy of the spelling, without leading blanks; no value is computed here.
    s.nodes[n].text = QString::fromUtf16(t + begin, static_cast<qsizetype>(p - begin));
    s.pos = p;
    node = n;
    return true;
}

bool symbol(SParseStuff& s, unsigned& node) {
    const std::uint32_t start = s.pos;
    space(s);
    const char16_t* t = s.text;
    const std::uint32_t begin = s.pos;
    const unsigned len = wordLength(t + begin);
    if (len == 0) {
        s.pos = start;
        return false;
    }
    const char16_t* w = t + begin;

    // 0xFF marks that no constant matched.
    unsigned char constant = 0xFF;
    if (wordIs(w, len, "pi"))
        constant = kind(Op::Pi);
    else if (wordIs(w, len, "e"))
        constant = kind(Op::Euler);
    else if (wordIs(w, len, "true"))
        constant = kind(Op::PushTrue);
    else if (wordIs(w, len, "false"))
        constant = kind(Op::PushFalse);
    if (constant != 0xFF) {
        s.pos = begin + len;
        node = makeNode(s, constant, SParseNode::kNone);
        return true;
    }

    std::uint32_t p = begin + len;
    QString text;
    bool ok = false;
    if (wordIs(w, len, "objpar")) {
        ok = pointAndField(t, p);
    } else if (wordIs(w, len, "roi")) {
        // The key has to be read first because both helpers advance the same p; for roi[a].mean it
        // stands at the point when pointAndField starts.
        ok = bracketedKey(t, p) && pointAndField(t, p);
    } else if (wordIs(w, len, "meas") || wordIs(w, len, "frameinfo")) {
        ok = bracketedKey(t, p);
    } else if (wordIs(w, len, "doc")) {
        // A doc prefix takes exactly one more reference, which may be objpar, roi or frameinfo but
        // not meas or another doc.
        if (bracketedKey(t, p) && t[p] == '.') {
            ++p;
            // Blanks after the point are allowed and not kept in the token.
            text = QString::fromUtf16(t + begin, static_cast<qsizetype>(p - begin));
            while (isSpaceUnit(t[p]))
                ++p;
            const std::uint32_t second = p;
            const unsigned len2 = wordLength(t + p);
            const char16_t* w2 = t + p;
            p += len2;
            if (len2 != 0 && wordIs(w2, len2, "objpar"))
                ok = pointAndField(t, p);
            else if (len2 != 0 && wordIs(w2, len2, "roi"))
                ok = bracketedKey(t, p) && pointAndField(t, p);
            else if (len2 != 0 && wordIs(w2, len2, "frameinfo"))
                ok = bracketedKey(t, p);
            // The token is joined from its two parts, so doc[a].  roi[b].mean is stored as
            // doc[a].roi[b].mean, while s.pos still moves past the blanks in the source.
            if (ok)
                text += QString::fromUtf16(t + second, static_cast<qsizetype>(p - second));
        }
    }
    if (!ok) {
        s.pos = start;
        return false;
    }
    // Text is still empty for the forms without doc, whose token is one unbroken stretch of the
    // source with its letter case kept.
    if (text.isEmpty())
        text = QString::fromUtf16(t + begin, static_cast<qsizetype>(p - begin));
    const unsigned n = s.newNode();
    s.nodes[n].op = SParseNode::SymbolRef;
    s.nodes[n].text = text;
    s.pos = p;
    node = n;
    return true;
}

bool functionCall(SParseStuff& s, unsigned& node) {
    return functionHelper(s, node);
}

unsigned CountArgs(QList<SParseNode>& nodes, unsigned index) {
    // Walked with an explicit list rather than recursion: a call may hold tens of thousands of
    // arguments, and the chain of ArgList nodes is as deep as that.
    unsigned count = 0;
    // For a chain leaning left the right link is taken first and is a leaf, so the list holds no
    // more than two entries however long the chain is.
    QList<unsigned> pending{index};
    while (!pending.isEmpty()) {
        const unsigned i = pending.takeLast();
        if (i == SParseNode::kNone)
            continue;
        // Whatever is not an ArgList counts as one argument and is not entered: max(min(1, 2), 3)
        // has two. An absent link (kNone) counts as nothing, so an empty list gives 0.
        if (i >= static_cast<unsigned>(nodes.size()) || nodes[i].op != SParseNode::ArgList) {
            ++count;
            continue;
        }
        pending.append(nodes[i].left);
        pending.append(nodes[i].right);
    }
    return count;
}

bool ParseExpression(const QString& expression, SParseStuff& s, unsigned& root) {
    // The state borrows the string's buffer, so the string must stay alive and unchanged while
    // s.text is in use. The nodes hold their own copies of token text.
    s.text = expression.isNull() ? u"" : reinterpret_cast<const char16_t*>(expression.utf16());
    s.pos = 0;
    s.nodes.clear();
    s.depth = 0;
    if (!conditional_op(s, root))
        return false;
    // Success needs the whole text consumed: "1 2" sets root for the "1" and still returns false,
    // so root is meaningful only when the result is true.
    return s.text[s.pos] == 0;
}

} // namespace mfl
