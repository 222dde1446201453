// MaskedIntReg and StructEntry: a bit field of an integer register. Bit numbers count down from
// the most significant bit of the register word.
#include "TinyRegisterNodes.h"

#include <algorithm>
#include <stdexcept>

namespace tyx::cam::gic {

bool CTinyMaskedIntegerReg::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    case elLSB:
        m_lsb = ElementInt(c);
        return true;
    case elMSB:
        m_msb = ElementInt(c);
        return true;
    case elBit:
        m_lsb = m_msb = ElementInt(c);
        return true;
    // The structure's other entries are nodes of their own.
    case elStructEntry:
        return true;
    default:
        return CTinyIntegerWord::LoadChild(kind, c, features);
    }
}

void CTinyMaskedIntegerReg::Load(const TiXmlElement* element, TTinyFeatureList& features) {
    if (const char* name = element->Attribute("Name"))
        m_name = name;
    // A structure entry takes the structure's address, length, modes and texts first.
    if (element->ValueStr() == "StructEntry") {
        if (const TiXmlNode* parent = element->Parent())
            if (const TiXmlElement* structure = parent->ToElement())
                LoadChildren(structure, features);
    }
    LoadChildren(element, features);
    Loaded();
}

void CTinyMaskedIntegerReg::Loaded() {
    // Bit numbers count down from the top bit of the register word: bit 7 of a 1-byte register,
    // bit 63 of an 8-byte one, bit 31 otherwise.
    const std::int64_t top = m_length == 8 ? 63 : m_length == 1 ? 7 : 31;
    const std::int64_t high = std::max(m_lsb, m_msb);
    if (m_lsb < 0 || m_msb < 0 || high > top)
        throw std::runtime_error("Bit field outside the register.");
    m_width = (m_lsb > m_msb ? m_lsb - m_msb : m_msb - m_lsb) + 1;
    if (m_width >= 2) {
        if (m_sign == 0) {
            m_min = m_width == 64 ? INT64_MIN : -(std::int64_t(1) << (m_width - 1));
            m_max = m_width == 64 ? INT64_MAX : (std::int64_t(1) << (m_width - 1)) - 1;
        } else {
            m_min = 0;
            m_max = m_width >= 63 ? INT64_MAX : (std::int64_t(1) << m_width) - 1;
        }
    }
    m_mask = m_width == 64 ? -1 : static_cast<std::int64_t>((std::uint64_t(1) << m_width) - 1);
    m_shift = top - high;
    m_signBit = m_width - 1;
}

std::int64_t CTinyMaskedIntegerReg::InternalValue() {
    const std::uint64_t word = ReadInteger(m_byteOrder == 0, m_sign == 0);
    const std::uint64_t field = (word >> m_shift) & static_cast<std::uint64_t>(m_mask);
    // A one-bit field is 0 or 1 whatever its sign, as its limits say.
    if (m_sign == 0 && m_width > 1 && m_width < 64 && (field >> m_signBit) & 1)
        return static_cast<std::int64_t>(field | ~static_cast<std::uint64_t>(m_mask));
    return static_cast<std::int64_t>(field);
}

void CTinyMaskedIntegerReg::InternalSetValue(std::int64_t value) {
    const std::uint64_t old = ReadInteger(m_byteOrder == 0, m_sign == 0);
    const std::uint64_t mask = static_cast<std::uint64_t>(m_mask) << m_shift;
    const std::uint64_t word =
        ((static_cast<std::uint64_t>(value) & static_cast<std::uint64_t>(m_mask)) << m_shift) | (old & ~mask);
    WriteInteger(static_cast<std::int64_t>(word), m_byteOrder == 0);
    CheckInvalidatedByWrite();
}

} // namespace tyx::cam::gic
