// Category: the features it groups, named by its "pFeature" children.
#include "TinyValueNodes.h"

namespace tyx::cam::gic {

const TiXmlElement* CTinyCategory::Load(const TiXmlElement* element, TTinyFeatureList& features) {
    // Every remaining "pFeature" counts, wherever it stands among the remaining children.
    for (const TiXmlElement* e = CTinyFeature::Load(element, features); e; e = e->NextSiblingElement())
        if (e->ValueStr() == "pFeature")
            m_memberNames.push_back(ElementText(e));
    return nullptr;
}

void CTinyCategory::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    for (const tyx::CString& n : m_memberNames)
        m_members.push_back(map.at(n));
}

tyx::TSharedPtr<IFeature> CTinyCategory::feature(std::uint32_t index) {
    return index < m_members.size() ? m_members[index] : tyx::TSharedPtr<IFeature>();
}

} // namespace tyx::cam::gic
