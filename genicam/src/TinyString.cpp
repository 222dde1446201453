// String: a text held in memory, or the text of the string node behind pValue.
#include "TinyValueNodes.h"

namespace tyx::cam::gic {

bool CTinyString::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    case elValue:
        m_value = ElementText(c);
        return true;
    case elpValue:
        m_pValueName = ElementText(c);
        return true;
    default:
        return CTinyFeature::LoadChild(kind, c, features);
    }
}

void CTinyString::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    if (!m_pValueName.empty())
        m_pValue = ResolveValue<ITinyString>(map, m_pValueName);
}

tyx::CString CTinyString::InternalValue() {
    CTinyDepthGuard guard(this);
    if (m_pValue)
        m_value = m_pValue->InternalValue();
    return m_value;
}

void CTinyString::InternalSetValue(const char* value) {
    CTinyDepthGuard guard(this);
    if (m_pValue)
        m_pValue->InternalSetValue(value);
    m_value = value ? value : "";
    CheckInvalidatedByWrite();
}

} // namespace tyx::cam::gic
