// IntReg: a 1-, 2-, 4- or 8-byte integer register, signed or unsigned, in either byte order. The
// integer interface is 64-bit signed: an 8-byte unsigned register answers at most INT64_MAX as its
// maximum, and a read of a word above it raises std::out_of_range naming the word rather than
// answering a wrapped negative number.
#include "TinyRegisterNodes.h"

#include "tyx/Exceptions.h"

#include <stdexcept>

namespace tyx::cam::gic {

bool CTinyIntegerWord::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    case elSign:
        m_sign = ParseSign(ElementWord(c));
        return true;
    case elEndianess:
        m_byteOrder = ParseEndianess(ElementWord(c), "Unrecognized integer endianess");
        return true;
    case elpSelected:
        m_selectedNames.push_back(ElementText(c));
        return true;
    case elUnit:
    case elRepresentation:
        return true;
    default:
        return CTinyRegister::LoadChild(kind, c, features);
    }
}

std::int64_t CTinyIntegerReg::InternalValue() {
    return Remembered<std::int64_t>(CTinyAccessMemo::wValue, [&] {
        const std::uint64_t word = ReadInteger(m_byteOrder == 0, m_sign == 0);
        if (m_sign != 0 && word > static_cast<std::uint64_t>(INT64_MAX))
            throw std::out_of_range(
                tyx::strprintf("Node %s holds %llu, beyond the largest 64-bit signed value.", m_name.c_str(),
                               static_cast<unsigned long long>(word))
                    .c_str());
        return static_cast<std::int64_t>(word);
    });
}

void CTinyIntegerReg::InternalSetValue(std::int64_t value) {
    WriteInteger(value, m_byteOrder == 0);
    CheckInvalidatedByWrite();
}

std::int64_t CTinyIntegerReg::InternalMax() {
    const std::int64_t n = InternalLength();
    if (n < 1 || n >= 8)
        return INT64_MAX;
    const unsigned bits = static_cast<unsigned>(n) * 8;
    return m_sign ? static_cast<std::int64_t>((std::uint64_t(1) << bits) - 1)
                  : static_cast<std::int64_t>((std::uint64_t(1) << (bits - 1)) - 1);
}

std::int64_t CTinyIntegerReg::InternalMin() {
    if (m_sign)
        return 0;
    const std::int64_t n = InternalLength();
    if (n < 1 || n >= 8)
        return INT64_MIN;
    return -static_cast<std::int64_t>(std::uint64_t(1) << (static_cast<unsigned>(n) * 8 - 1));
}

} // namespace tyx::cam::gic
