// Float: a value in memory or behind pValue, with constant or node limits.
#include "NumberText.h"
#include "TinyValueNodes.h"

namespace tyx::cam::gic {

const TiXmlElement* CTinyFloat::Load(const TiXmlElement* element, TTinyFeatureList& features) {
    CTinyCursor c(CTinyFeature::Load(element, features));
    tyx::CString text;
    if (c.Take("Value", text))
        m_value = detail::ParseFloat(text.c_str());
    c.Take("pValue", m_pValueName);
    if (c.Take("Min", text)) {
        m_min = detail::ParseFloat(text.c_str());
        m_hasMin = true;
    }
    if (c.Take("pMin", m_pMinName))
        m_hasMin = true;
    if (c.Take("Max", text)) {
        m_max = detail::ParseFloat(text.c_str());
        m_hasMax = true;
    }
    if (c.Take("pMax", m_pMaxName))
        m_hasMax = true;
    if (c.Take("Inc", text)) {
        m_inc = detail::ParseFloat(text.c_str());
        m_hasIncrement = true;
    }
    if (c.Take("pInc", m_pIncName))
        m_hasIncrement = true;
    c.Skip("Unit");
    if (c.Take("Representation", text))
        m_representation = ParseRepresentation(text, true);
    c.Skip("DisplayNotation");
    c.Skip("DisplayPrecision");
    return c.element();
}

void CTinyFloat::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    if (!m_pValueName.empty())
        m_pValue = ResolveAs<ITinyFloat>(map, m_pValueName);
    if (!m_pMinName.empty())
        m_pMin = ResolveAs<ITinyFloat>(map, m_pMinName);
    if (!m_pMaxName.empty())
        m_pMax = ResolveAs<ITinyFloat>(map, m_pMaxName);
    if (!m_pIncName.empty())
        m_pInc = ResolveAs<ITinyFloat>(map, m_pIncName);
}

double CTinyFloat::InternalValue() {
    CTinyDepthGuard guard;
    if (!Readable())
        throw CAccessException("Float is not readable.");
    if (m_pValue)
        m_value = m_pValue->InternalValue();
    return m_value;
}

void CTinyFloat::InternalSetValue(double value) {
    CTinyDepthGuard guard;
    if (!Writable())
        throw CAccessException("Float is not writable.");
    m_value = value;
    if (m_pValue)
        m_pValue->InternalSetValue(value);
    CheckInvalidatedByWrite();
}

double CTinyFloat::InternalMax() {
    CTinyDepthGuard guard;
    if (m_pMax)
        return m_pMax->InternalValue();
    // Without limits of its own the node has those of the node it presents.
    return !m_hasMax && m_pValue ? m_pValue->InternalMax() : m_max;
}

double CTinyFloat::InternalMin() {
    CTinyDepthGuard guard;
    if (m_pMin)
        return m_pMin->InternalValue();
    return !m_hasMin && m_pValue ? m_pValue->InternalMin() : m_min;
}

double CTinyFloat::InternalInc() {
    CTinyDepthGuard guard;
    return m_pInc ? m_pInc->InternalValue() : m_inc;
}

} // namespace tyx::cam::gic
