// String: a text held in memory.
#include "TinyValueNodes.h"

namespace tyx::cam::gic {

const TiXmlElement* CTinyString::Load(const TiXmlElement* element, TTinyFeatureList& features) {
    CTinyCursor c(CTinyFeature::Load(element, features));
    c.Take("Value", m_value);
    return c.element();
}

void CTinyString::InternalSetValue(const char* value) {
    m_value = value ? value : "";
    CheckInvalidatedByWrite();
}

} // namespace tyx::cam::gic
