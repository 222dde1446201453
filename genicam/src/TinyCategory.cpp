// Category: the features it groups, named by its "pFeature" children.
#include "TinyValueNodes.h"

namespace tyx::cam::gic {

bool CTinyCategory::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    if (kind != elpFeature)
        return CTinyFeature::LoadChild(kind, c, features);
    m_memberNames.push_back(ElementText(c));
    return true;
}

void CTinyCategory::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    for (const tyx::CString& n : m_memberNames)
        m_members.push_back(ResolveShared(map, n));
}

tyx::TSharedPtr<IFeature> CTinyCategory::feature(std::uint32_t index) {
    return index < m_members.size() ? m_members[index] : tyx::TSharedPtr<IFeature>();
}

} // namespace tyx::cam::gic
