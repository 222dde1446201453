// FloatReg: an IEEE 754 single or double in either byte order (little-endian without "Endianess").
#include "TinyRegisterNodes.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tyx::cam::gic {

// Converts between the four or eight raw bytes of a register and a double. Loading stores the byte
// order, which reading and writing later apply in the same way. Both check the length before they
// touch the bytes, and the limits depend on that length too.
bool CTinyFloatReg::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    case elEndianess:
        m_byteOrder = ParseEndianess(ElementWord(c), "Unrecognized float endianess");
        return true;
    // Accepted but not stored, so that they do not reach the base class.
    case elUnit:
    case elRepresentation:
    case elDisplayNotation:
    case elDisplayPrecision:
        return true;
    default:
        return CTinyRegister::LoadChild(kind, c, features);
    }
}

double CTinyFloatReg::InternalValue() {
    return Remembered<double>(CTinyAccessMemo::wValue, [&] {
        const std::int64_t n = InternalLength();
        if (n != 4 && n != 8)
            throw std::logic_error("Float register length must be 4 or 8.");
        std::uint8_t bytes[8];
        InternalRead(bytes, static_cast<std::uint32_t>(n));
        // Order 0 calls for a reversal: 1.0 held as 3F 80 00 00 becomes 00 00 80 3F, which a
        // little-endian host reads as 1.0.
        if (m_byteOrder == 0)
            std::reverse(bytes, bytes + n);
        if (n == 8) {
            double d;
            std::memcpy(&d, bytes, 8);
            return d;
        }
        float f;
        std::memcpy(&f, bytes, 4);
        return static_cast<double>(f);
    });
}

void CTinyFloatReg::InternalSetValue(double value) {
    const std::int64_t n = InternalLength();
    if (n != 4 && n != 8)
        throw std::logic_error("Float register length must be 4 or 8.");
    std::uint8_t bytes[8];
    if (n == 8) {
        std::memcpy(bytes, &value, 8);
    } else {
        // Narrowing rounds, so 0.1 written to a four-byte register reads back as about
        // 0.100000001.
        const float f = static_cast<float>(value);
        std::memcpy(bytes, &f, 4);
    }
    if (m_byteOrder == 0)
        std::reverse(bytes, bytes + n);
    InternalWrite(bytes, static_cast<std::uint32_t>(n));
    CheckInvalidatedByWrite();
}

double CTinyFloatReg::InternalMax() {
    return InternalLength() == 4 ? 3.4028234663852886e+38 : 1.7976931348623157e308;
}

double CTinyFloatReg::InternalMin() {
    return InternalLength() == 4 ? -3.4028234663852886e+38 : -1.7976931348623157e308;
}

} // namespace tyx::cam::gic
