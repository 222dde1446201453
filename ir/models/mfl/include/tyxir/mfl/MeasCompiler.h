#pragma once
// The code generator of the measurement-function language: expression text to byte code, variable
// table and symbol list, with the inference of the result's unit and boolean nature; and the
// checks of a free expression.
#include "tyxir/Export.h"
#include "tyxir/mfl/MeasInterpreter.h"
#include "tyxir/mfl/MeasParser.h"
#include "tyxir/mfl/MeasSymbol.h"
#include "tyxir/mfl/MeasVar.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace mfl {

// Compiles the expression. A failed parse leaves the three lists empty and isBoolean and unit
// unwritten; a failed generation empties the code but keeps the symbols that did resolve. More
// slots, or more Min or Max arguments, than a 16-bit operand holds fail the compile.
TYXIR_EXPORT bool Compile(IMeasSymbolResolver& resolver, QList<unsigned char>& code, QList<SSymbol>& symbols,
                          QList<SMeasVar>& vars, const QString& expression, bool& isBoolean,
                          tyx::StandardUnit& unit);

// Generates the code of the subtree at node in post-order (left, right, cond before the node).
// Every child is generated even when an earlier one fails. The walk keeps its own stack, so the
// depth of the tree (a long chain of sums, say) is not bounded by the thread's stack.
TYXIR_EXPORT bool GenerateCode(IMeasSymbolResolver& resolver, QList<SParseNode>& nodes, unsigned int node,
                               QList<unsigned char>& code, QList<SSymbol>& symbols, QList<SMeasVar>& vars,
                               bool& isBoolean, tyx::StandardUnit& unit);

// The value of a numeric literal as the generator stores it: "0x"/"0X" texts as an unsigned
// 32-bit hexadecimal number, others as a double; 0 for a text that does not convert or fit.
TYXIR_EXPORT double LiteralValue(const QString& text);

// Compiles into local lists, resolves through the context and runs. A failed compile gives an
// undefined result, a failed resolution the number 0.
TYXIR_EXPORT bool EvalExpression(IMeasSymbolResolver& resolver, IMeasFuncContext& context,
                                 const QString& expression, SMeasVar& result);

// The outcome of EvalExpression with a scratch result.
TYXIR_EXPORT bool ExpressionValid(IMeasSymbolResolver& resolver, IMeasFuncContext& context,
                                  const QString& expression);

// "valid" (compile, resolution and run succeeded), "isBoolean" and "unit" (the compiler's, or
// false and None when the compile failed).
TYXIR_EXPORT QVariantMap ValidateExpression(IMeasSymbolResolver& resolver, IMeasFuncContext& context,
                                            const QString& expression);

} // namespace mfl
