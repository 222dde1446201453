#pragma once
// Byte code translated once per edit into steps that run without decoding: each step names where
// its operands are (a symbol slot, an earlier step's value or a constant), pushes of slots cost
// nothing, and operations on constants alone are done at translation.
#include "tyxir/Export.h"
#include "tyxir/mfl/MeasSymbol.h"
#include "tyxir/mfl/MeasVar.h"

#include <QList>
#include <memory>

namespace mfl {

class TYXIR_EXPORT CPreparedCode {
public:
    // Empty: runs as code of no bytes.
    CPreparedCode();
    // Translates the code with the values the table holds now in the slots no symbol names (the
    // literals; a run reads only the symbol slots from its table). Code whose run is not certain
    // to be shaped as the generator emits it is kept as it is and runs by Eval(code, vars, result).
    CPreparedCode(const QList<unsigned char>& code, const QList<SSymbol>& symbols,
                  const QList<SMeasVar>& vars);
    ~CPreparedCode();
    CPreparedCode(const CPreparedCode&);
    CPreparedCode& operator=(const CPreparedCode&);
    CPreparedCode(CPreparedCode&&) noexcept;
    CPreparedCode& operator=(CPreparedCode&&) noexcept;

    // True when the code was translated; false when it runs as it is.
    bool translated() const;
    // True when the list holds the very bytes this was prepared from: a copy of that list not
    // written since (the prepared code keeps a share of the bytes, so a write detaches the list).
    // A caller that keeps the prepared code beside its code checks with this before a run.
    bool isFor(const QList<unsigned char>& code) const;

    struct SData;

private:
    friend TYXIR_EXPORT bool Eval(const CPreparedCode& code, QList<SMeasVar>& vars, SMeasVar& result);
    std::shared_ptr<const SData> m_data; // never changed after translation, so copies share it
};

// What Eval(code, vars, result) gives for the code prepared, over a table whose literal slots
// still hold the values they held at translation: the same result and table, bit for bit. A table
// with fewer slots than the code's stack base runs the code as it is.
TYXIR_EXPORT bool Eval(const CPreparedCode& code, QList<SMeasVar>& vars, SMeasVar& result);

} // namespace mfl
