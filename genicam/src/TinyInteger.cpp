// Integer: a value in memory or behind pValue, with constant or node limits.
#include "NumberText.h"
#include "TinyValueNodes.h"

#include <stdexcept>

namespace tyx::cam::gic {

std::uint32_t ParseRepresentation(const tyx::CString& text, bool floatKind) {
    static const char* const kWords[] = {"Linear",    "Logarithmic", "Boolean",   "PureNumber",
                                         "HexNumber", "IPV4Address", "MACAddress"};
    for (std::uint32_t i = 0; i < 7; ++i) {
        if (text != kWords[i])
            continue;
        if (!floatKind || i == repLinear || i == repLogarithmic || i == repPureNumber)
            return i;
        break;
    }
    throw std::runtime_error(floatKind ? "Unrecognized float representation"
                                       : "Unrecognized integer representation");
}

const TiXmlElement* CTinyInteger::Load(const TiXmlElement* element, TTinyFeatureList& features) {
    CTinyCursor c(CTinyFeature::Load(element, features));
    tyx::CString text;
    if (c.Take("Value", text))
        m_value = detail::ParseInt(text.c_str());
    c.Take("pValue", m_pValueName);
    if (c.Take("Min", text)) {
        m_min = detail::ParseInt(text.c_str());
        m_hasMin = true;
    }
    if (c.Take("pMin", m_pMinName))
        m_hasMin = true;
    if (c.Take("Max", text)) {
        m_max = detail::ParseInt(text.c_str());
        m_hasMax = true;
    }
    if (c.Take("pMax", m_pMaxName))
        m_hasMax = true;
    if (c.Take("Inc", text)) {
        m_inc = detail::ParseInt(text.c_str());
        m_hasInc = true;
    }
    if (c.Take("pInc", m_pIncName))
        m_hasInc = true;
    c.Skip("Unit");
    if (c.Take("Representation", text))
        m_representation = ParseRepresentation(text, false);
    while (c.Take("pSelected", text))
        m_selectedNames.push_back(text);
    return c.element();
}

void CTinyInteger::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    if (!m_pValueName.empty())
        m_pValue = ResolveAs<ITinyInteger>(map, m_pValueName);
    if (!m_pMinName.empty())
        m_pMin = ResolveAs<ITinyInteger>(map, m_pMinName);
    if (!m_pMaxName.empty())
        m_pMax = ResolveAs<ITinyInteger>(map, m_pMaxName);
    if (!m_pIncName.empty())
        m_pInc = ResolveAs<ITinyInteger>(map, m_pIncName);
}

std::int64_t CTinyInteger::InternalValue() {
    CTinyDepthGuard guard;
    if (!Readable())
        throw CAccessException("Integer is not readable.");
    if (m_pValue)
        m_value = m_pValue->InternalValue();
    return m_value;
}

void CTinyInteger::InternalSetValue(std::int64_t value) {
    CTinyDepthGuard guard;
    if (!Writable())
        throw CAccessException("Integer is not writable.");
    m_value = value;
    if (m_pValue)
        m_pValue->InternalSetValue(value);
    CheckInvalidatedByWrite();
}

std::int64_t CTinyInteger::InternalMax() {
    CTinyDepthGuard guard;
    if (m_pMax)
        return m_pMax->InternalValue();
    // Without limits of its own the node has those of the node it presents.
    return !m_hasMax && m_pValue ? m_pValue->InternalMax() : m_max;
}

std::int64_t CTinyInteger::InternalMin() {
    CTinyDepthGuard guard;
    if (m_pMin)
        return m_pMin->InternalValue();
    return !m_hasMin && m_pValue ? m_pValue->InternalMin() : m_min;
}

std::int64_t CTinyInteger::InternalInc() {
    CTinyDepthGuard guard;
    if (m_pInc)
        return m_pInc->InternalValue();
    return !m_hasInc && m_pValue ? m_pValue->InternalInc() : m_inc;
}

} // namespace tyx::cam::gic
