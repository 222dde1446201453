#pragma once
// Recursive-descent parser of the measurement-function language: one rule per precedence level,
// reading the UTF-16 text in place and building the tree into a flat list of nodes.
#include "tyxir/Export.h"
#include <QList>
#include <QString>
#include <cstdint>

struct TYXIR_EXPORT SParseNode {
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

struct TYXIR_EXPORT SParseStuff {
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
TYXIR_EXPORT bool conditional_op(SParseStuff& s, unsigned& root);
TYXIR_EXPORT bool expression(SParseStuff& s, unsigned& root);

TYXIR_EXPORT bool or_op(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool and_op(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool bitwise_or_op(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool bitwise_xor_op(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool bitwise_and_op(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool equal_op(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool compare_op(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool shift_op(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool addsub_op(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool muldiv_op(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool pow_op(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool unary_op(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool terminal(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool paren(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool number(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool symbol(SParseStuff& s, unsigned& node);
TYXIR_EXPORT bool functionCall(SParseStuff& s, unsigned& node);
TYXIR_EXPORT void space(SParseStuff& s);

// Number of arguments under an argument-list root: 0 for no node, 1 for a node that is not an
// ArgList, the sum over both sides for an ArgList.
TYXIR_EXPORT unsigned CountArgs(QList<SParseNode>& nodes, unsigned index);

// Parses the whole text: true when an expression was read and no text is left over.
TYXIR_EXPORT bool ParseExpression(const QString& expression, SParseStuff& s, unsigned& root);

} // namespace mfl
