// Boolean: true when the value (in memory or behind pValue) equals the on value.
#include "NumberText.h"
#include "TinyValueNodes.h"

namespace tyx::cam::gic {

const TiXmlElement* CTinyBoolean::Load(const TiXmlElement* element, TTinyFeatureList& features) {
    CTinyCursor c(CTinyFeature::Load(element, features));
    tyx::CString text;
    if (c.Take("Value", text))
        m_value = detail::ParseInt(text.c_str());
    c.Take("pValue", m_pValueName);
    if (c.Take("OnValue", text))
        m_onValue = detail::ParseInt(text.c_str());
    if (c.Take("OffValue", text))
        m_offValue = detail::ParseInt(text.c_str());
    return c.element();
}

void CTinyBoolean::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    if (!m_pValueName.empty())
        m_pValue = ResolveAs<ITinyInteger>(map, m_pValueName);
}

bool CTinyBoolean::InternalValue() {
    CTinyDepthGuard guard;
    if (m_pValue)
        m_value = m_pValue->InternalValue();
    return m_value == m_onValue;
}

void CTinyBoolean::InternalSetValue(bool value) {
    CTinyDepthGuard guard;
    m_value = value ? m_onValue : m_offValue;
    if (m_pValue)
        m_pValue->InternalSetValue(m_value);
    CheckInvalidatedByWrite();
}

} // namespace tyx::cam::gic
