#pragma once
// The byte-code interpreter of the measurement-function language and the interface through which
// callers fill the symbol slots of a variable table before a run.
#include "tyxir/Export.h"
#include "tyxir/mfl/MeasSymbol.h"
#include "tyxir/mfl/MeasVar.h"

#include <QList>
#include <cstdint>

// Provider of symbol values: the registry on the GUI thread, a worker context on the document
// threads.
class TYXIR_EXPORT IMeasFuncContext {
public:
    virtual ~IMeasFuncContext();

    // Writes the current value of the symbol, or answers false when it cannot be read now. May
    // update the symbol itself.
    virtual bool GetValue(SSymbol& symbol, SMeasVar& value) = 0;

    // Fills the slot of every symbol in list order and stops at the first that cannot be read;
    // true when all were read (also for an empty list). A symbol whose slot lies outside the table
    // counts as unreadable.
    bool ResolveSymbols(QList<SSymbol>& symbols, QList<SMeasVar>& vars) {
        return ResolveSymbolsOf(*this, symbols, vars);
    }

protected:
    // ResolveSymbols through the given context's type: a context whose GetValue is final reads
    // each symbol with a direct call instead of a virtual call per symbol.
    template <class Context>
    static bool ResolveSymbolsOf(Context& context, QList<SSymbol>& symbols, QList<SMeasVar>& vars) {
        if (symbols.isEmpty())
            return true;
        // One detach of each list, then plain pointers: the loop runs once per symbol and frame.
        SMeasVar* const cells = vars.data();
        const auto count = static_cast<std::uint64_t>(vars.size());
        SSymbol* symbol = symbols.data();
        SSymbol* const end = symbol + symbols.size();
        for (; symbol != end; ++symbol) {
            if (symbol->slot >= count || !context.GetValue(*symbol, cells[symbol->slot]))
                return false;
        }
        return true;
    }
};

namespace mfl {

// Runs the code over the table; the operand stack lives in the table above the stack base.
// On failure the result is the number 0, except for End on an empty stack (Undefined).
TYXIR_EXPORT bool Eval(QList<unsigned char>& code, QList<SMeasVar>& vars, SMeasVar& result);
// Resolves the symbols through the context, then runs. A failed resolution skips the run and
// gives the number 0. A null context can only run code without symbols.
TYXIR_EXPORT bool Eval(QList<unsigned char>& code, QList<SSymbol>& symbols, QList<SMeasVar>& vars,
                       SMeasVar& result, IMeasFuncContext* context);

// Reads the 16-bit operand at pc and moves pc past it; false (and 0) when fewer than two bytes remain.
TYXIR_EXPORT bool get_var(QList<unsigned char>& code, unsigned int& pc, unsigned int& value);
// Resizes the stack to sp + 1 entries, stores the value at sp and increments sp.
TYXIR_EXPORT bool push(SMeasVar value, QList<SMeasVar>& stack, unsigned int& sp);

// The integer that the bitwise opcodes work on: NaN gives 0, numbers beyond the signed 64-bit
// range saturate, others are truncated toward zero.
TYXIR_EXPORT std::int64_t BitwiseInteger(const SMeasVar& v);

} // namespace mfl
