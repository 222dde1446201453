#pragma once
// The two runs behind mfl::Eval. The checked run executes any byte code under the full rules. The
// compiled run takes the shape the code generator emits (SetStackBase over the table, End as the
// last byte) on an operand stack of its own and writes the table back once at the end; it declines,
// touching nothing, whatever it is not sure to give exactly the checked run's outcome for, and
// mfl::Eval then takes the checked run.
#include "tyxir/mfl/MeasVar.h"

#include <QList>

namespace mfl {

// True when the code has the shape the generator emits: SetStackBase first, End as the last byte,
// and a stack base within a table of `tableSize` cells; base is then the stack base.
inline bool GeneratorShaped(const unsigned char* bytes, unsigned size, qsizetype tableSize, unsigned& base) {
    if (size < 4 || bytes[0] != static_cast<unsigned char>(EMeasOpcode::SetStackBase) ||
        bytes[size - 1] != static_cast<unsigned char>(EMeasOpcode::End))
        return false;
    base = static_cast<unsigned>(bytes[1]) + 256u * static_cast<unsigned>(bytes[2]);
    return static_cast<qsizetype>(base) <= tableSize;
}

// The rules of mfl::Eval over `size` bytes of code; result must be the number 0 on entry.
bool RunChecked(const unsigned char* bytes, unsigned size, QList<SMeasVar>& vars, SMeasVar& result);

// True when the code ran to End; table and result then hold what RunChecked leaves. False when it
// declined: table and result untouched.
bool RunCompiled(const unsigned char* bytes, unsigned size, QList<SMeasVar>& vars, SMeasVar& result);

} // namespace mfl
