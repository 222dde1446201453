#pragma once
// Recursive-descent parser of the measurement-function language: one rule per precedence level,
// reading the UTF-16 text in place and building the tree into a flat list of nodes.
#include <QList>
#include <QString>
#include <cstdint>

struct SParseNode {
    // Kinds that exist only in the tree; operator, constant and function nodes carry the number
    // of their opcode (EMeasOpcode).
    static constexpr unsigned char SymbolRef = 0;
    static constexpr unsigned char Literal = 1;
    static constexpr unsigned char ArgList = 51;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    unsigned char op = SymbolRef;
    QString text; // source text of a SymbolRef or Literal node
    std::uint32_t left = kNone;
    std::uint32_t right = kNone;
    std::uint32_t cond = kNone;
};

struct SParseStuff {
    const char16_t* text = u""; // NUL-terminated
    std::uint32_t pos = 0;
    QList<SParseNode> nodes;
    // Nesting of full expressions (parentheses, arguments, conditional branches) now being read;
    // deeper nesting than kMaxNesting is refused so that the recursion stays within the stack.
    std::uint32_t depth = 0;

    static constexpr std::uint32_t kMaxNesting = 200;

    unsigned newNode();
};

namespace mfl {

// Parses one expression at s.pos; on success root is its top node and s.pos stands after it and
// any white space that follows. Every rule restores the position when it fails.
bool conditional_op(SParseStuff& s, unsigned& root);
bool expression(SParseStuff& s, unsigned& root);

bool or_op(SParseStuff& s, unsigned& node);
bool and_op(SParseStuff& s, unsigned& node);
bool bitwise_or_op(SParseStuff& s, unsigned& node);
bool bitwise_xor_op(SParseStuff& s, unsigned& node);
bool bitwise_and_op(SParseStuff& s, unsigned& node);
bool equal_op(SParseStuff& s, unsigned& node);
bool compare_op(SParseStuff& s, unsigned& node);
bool shift_op(SParseStuff& s, unsigned& node);
bool addsub_op(SParseStuff& s, unsigned& node);
bool muldiv_op(SParseStuff& s, unsigned& node);
bool pow_op(SParseStuff& s, unsigned& node);
bool unary_op(SParseStuff& s, unsigned& node);
bool terminal(SParseStuff& s, unsigned& node);
bool paren(SParseStuff& s, unsigned& node);
bool number(SParseStuff& s, unsigned& node);
bool symbol(SParseStuff& s, unsigned& node);
bool functionCall(SParseStuff& s, unsigned& node);
void space(SParseStuff& s);

// Number of arguments under an argument-list root: 0 for no node, 1 for a node that is not an
// ArgList, the sum over both sides for an ArgList.
unsigned CountArgs(QList<SParseNode>& nodes, unsigned index);

// Parses the whole text: true when an expression was read and no text is left over.
bool ParseExpression(const QString& expression, SParseStuff& s, unsigned& root);

} // namespace mfl
