// MaskedIntReg and StructEntry: a bit field of an integer register. Bit numbers follow the
// register's byte order: in a little-endian register bit 0 is the least significant bit of the
// word (MSB >= LSB), in a big-endian one bit 0 is its most significant bit (MSB <= LSB).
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
    // The field is the bits between the two numbers, whichever is given as the larger.
    m_low = std::min(m_lsb, m_msb);
    m_high = std::max(m_lsb, m_msb);
    if (m_low < 0 || (m_pLengthName.empty() && m_high >= WordBits(m_length)))
        throw std::runtime_error("Bit field outside the register.");
    m_width = m_high - m_low + 1;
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
    m_signBit = m_width - 1;
}

std::int64_t CTinyMaskedIntegerReg::WordBits(std::int64_t length) {
    // A length the integer registers refuse is refused when the word is read.
    return length >= 1 && length <= 8 ? length * 8 : 64;
}

unsigned CTinyMaskedIntegerReg::Shift() {
    const std::int64_t bits = WordBits(InternalLength());
    if (m_high >= bits)
        throw std::runtime_error("Bit field outside the register.");
    // Little-endian numbers count up from the word's lowest bit, big-endian ones down from its
    // highest.
    return static_cast<unsigned>(m_byteOrder == 0 ? bits - 1 - m_high : m_low);
}

std::int64_t CTinyMaskedIntegerReg::InternalValue() {
    return Remembered<std::int64_t>(CTinyAccessMemo::wValue, [&] {
        const std::uint64_t word = ReadInteger(m_byteOrder == 0, m_sign == 0);
        const std::uint64_t field = (word >> Shift()) & static_cast<std::uint64_t>(m_mask);
        // A one-bit field is 0 or 1 whatever its sign, as its limits say.
        if (m_sign == 0 && m_width > 1 && m_width < 64 && (field >> m_signBit) & 1)
            return static_cast<std::int64_t>(field | ~static_cast<std::uint64_t>(m_mask));
        return static_cast<std::int64_t>(field);
    });
}

void CTinyMaskedIntegerReg::InternalSetValue(std::int64_t value) {
    const std::uint64_t old = ReadInteger(m_byteOrder == 0, m_sign == 0);
    const unsigned shift = Shift();
    const std::uint64_t mask = static_cast<std::uint64_t>(m_mask) << shift;
    const std::uint64_t word =
        ((static_cast<std::uint64_t>(value) & static_cast<std::uint64_t>(m_mask)) << shift) | (old & ~mask);
    WriteInteger(static_cast<std::int64_t>(word), m_byteOrder == 0);
    CheckInvalidatedByWrite();
}

} // namespace tyx::cam::gic
