// libFuzzer target: parse and compile arbitrary text against the test world, check the invariants
// of the compiled form and run it; then run the raw bytes themselves as byte code over a small
// table, which must fail or succeed cleanly whatever they hold.
#include "support/MeasTestWorld.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// The compiled form must satisfy what the interpreter relies on.
void checkCompiled(const QList<unsigned char>& code, const QList<SSymbol>& symbols,
                   const QList<SMeasVar>& vars) {
    check(code.size() >= 4);
    check(code[0] == 1);
    check(static_cast<qsizetype>(code[1] + 256 * code[2]) == vars.size());
    check(code.last() == 0);
    for (qsizetype pc = 3; pc + 1 < code.size();) {
        const unsigned char op = code[pc++];
        check(op != 0 && op != 1 && op != 12 && op <= 50);
        if (op == 2 || op == 49 || op == 50) {
            check(pc + 1 < code.size());
            const unsigned operand = code[pc] + 256u * code[pc + 1];
            if (op == 2)
                check(static_cast<qsizetype>(operand) < vars.size());
            else
                check(operand >= 2);
            pc += 2;
        }
    }
    for (const SSymbol& s : symbols)
        check(s.slot < static_cast<std::uint64_t>(vars.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static mfltest::CMeasTestWorld world;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QList<unsigned char> code;
    QList<SSymbol> symbols;
    QList<SMeasVar> vars;
    bool isBoolean = false;
    tyx::StandardUnit unit = tyx::StandardUnit::None;
    if (mfl::Compile(world, code, symbols, vars, text, isBoolean, unit)) {
        checkCompiled(code, symbols, vars);
        SMeasVar result;
        if (world.ResolveSymbols(symbols, vars)) {
            // Generated code always ends with exactly one value on the stack.
            check(mfl::Eval(code, vars, result));
        }
    } else {
        check(code.isEmpty());
    }

    QList<unsigned char> raw(data, data + size);
    QList<SMeasVar> table{SMeasVar::number(1.5), SMeasVar::boolean(true)};
    SMeasVar result;
    mfl::Eval(raw, table, result);
    return 0;
}
