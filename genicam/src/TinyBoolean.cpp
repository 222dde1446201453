// Boolean: true when the value (in memory or behind pValue) equals the on value.
#include "TinyValueNodes.h"

namespace tyx::cam::gic {

bool CTinyBoolean::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    case elValue:
        m_value = ElementInt(c);
        return true;
    case elpValue:
        m_pValueName = ElementText(c);
        return true;
    case elOnValue:
        m_onValue = ElementInt(c);
        return true;
    case elOffValue:
        m_offValue = ElementInt(c);
        return true;
    case elpSelected:
        m_selectedNames.push_back(ElementText(c));
        return true;
    default:
        return CTinyFeature::LoadChild(kind, c, features);
    }
}

void CTinyBoolean::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    if (!m_pValueName.empty())
        m_pValue = ResolveValue<ITinyInteger>(map, m_pValueName);
}

bool CTinyBoolean::InternalValue() {
    return Remembered<bool>(CTinyAccessMemo::wValue, [&] {
        CTinyDepthGuard guard(this);
        if (m_pValue)
            m_value = m_pValue->InternalValue();
        return m_value == m_onValue;
    });
}

void CTinyBoolean::InternalSetValue(bool value) {
    CTinyDepthGuard guard(this);
    m_value = value ? m_onValue : m_offValue;
    if (m_pValue)
        m_pValue->InternalSetValue(m_value);
    CheckInvalidatedByWrite();
}

} // namespace tyx::cam::gic
