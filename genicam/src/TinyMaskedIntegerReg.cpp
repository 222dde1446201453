// MaskedIntReg and StructEntry: a bit field of an integer register. Bit numbers count down from
// the most significant bit of the register word.
#include "NumberText.h"
#include "TinyRegisterNodes.h"

#include <stdexcept>

namespace tyx::cam::gic {

const TiXmlElement* CTinyMaskedIntegerReg::LoadHelper(const TiXmlElement* cursor) {
    CTinyCursor c(cursor);
    tyx::CString text;
    if (c.Take("LSB", text))
        m_lsb = detail::ParseInt(text.c_str());
    if (c.Take("MSB", text))
        m_msb = detail::ParseInt(text.c_str());
    if (c.Take("Bit", text))
        m_lsb = m_msb = detail::ParseInt(text.c_str());
    if (c.Take("Sign", text))
        m_sign = ParseSign(text);
    if (c.Take("Endianess", text))
        m_byteOrder = ParseEndianess(text, "Unrecognized integer endianess");
    while (c.Take("pSelected", text))
        m_selectedNames.push_back(text);
    return c.element();
}

const TiXmlElement* CTinyMaskedIntegerReg::LoadParts(const TiXmlElement* element,
                                                     TTinyFeatureList& features) {
    return LoadHelper(LoadRegisterPart(CTinyFeature::Load(element, features), features));
}

const TiXmlElement* CTinyMaskedIntegerReg::Load(const TiXmlElement* element, TTinyFeatureList& features) {
    // A structure entry takes the structure's address, length, modes and texts first.
    if (element->ValueStr() == "StructEntry") {
        if (const TiXmlNode* parent = element->Parent())
            if (const TiXmlElement* structure = parent->ToElement())
                LoadParts(structure, features);
    }
    const TiXmlElement* rest = LoadParts(element, features);

    const std::int64_t top = m_length == 8 ? 63 : 31;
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
    return rest;
}

std::int64_t CTinyMaskedIntegerReg::InternalValue() {
    const std::int64_t word = ReadInteger(m_byteOrder == 0, m_sign == 0);
    const std::uint64_t field =
        static_cast<std::uint64_t>(word >> m_shift) & static_cast<std::uint64_t>(m_mask);
    // A one-bit field is 0 or 1 whatever its sign, as its limits say.
    if (m_sign == 0 && m_width > 1 && m_width < 64 && (field >> m_signBit) & 1)
        return static_cast<std::int64_t>(field | ~static_cast<std::uint64_t>(m_mask));
    return static_cast<std::int64_t>(field);
}

void CTinyMaskedIntegerReg::InternalSetValue(std::int64_t value) {
    const std::uint64_t old = static_cast<std::uint64_t>(ReadInteger(m_byteOrder == 0, m_sign == 0));
    const std::uint64_t mask = static_cast<std::uint64_t>(m_mask) << m_shift;
    const std::uint64_t word =
        ((static_cast<std::uint64_t>(value) & static_cast<std::uint64_t>(m_mask)) << m_shift) | (old & ~mask);
    WriteInteger(static_cast<std::int64_t>(word), m_byteOrder == 0);
    CheckInvalidatedByWrite();
}

} // namespace tyx::cam::gic
