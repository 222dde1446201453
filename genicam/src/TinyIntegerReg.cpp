// IntReg: a 2-, 4- or 8-byte integer register, signed or unsigned, in either byte order.
#include "TinyRegisterNodes.h"

namespace tyx::cam::gic {

const TiXmlElement* CTinyIntegerReg::Load(const TiXmlElement* element, TTinyFeatureList& features) {
    CTinyCursor c(CTinyRegister::Load(element, features));
    tyx::CString text;
    if (c.Take("Sign", text))
        m_sign = ParseSign(text);
    if (c.Take("Endianess", text))
        m_byteOrder = ParseEndianess(text, "Unrecognized integer endianess");
    while (c.Take("pSelected", text))
        m_selectedNames.push_back(text);
    return c.element();
}

std::int64_t CTinyIntegerReg::InternalValue() {
    return ReadInteger(m_byteOrder == 0, m_sign == 0);
}

void CTinyIntegerReg::InternalSetValue(std::int64_t value) {
    WriteInteger(value, m_byteOrder == 0);
    CheckInvalidatedByWrite();
}

std::int64_t CTinyIntegerReg::InternalMax() {
    switch (InternalLength()) {
    case 4:
        return m_sign ? 4294967295LL : 2147483647LL;
    case 2:
        return m_sign ? 65535 : 32767;
    default:
        return INT64_MAX;
    }
}

std::int64_t CTinyIntegerReg::InternalMin() {
    switch (InternalLength()) {
    case 4:
        return m_sign ? 0 : -2147483648LL;
    case 2:
        return m_sign ? 0 : -32768;
    default:
        return INT64_MIN;
    }
}

} // namespace tyx::cam::gic
