// The XML of a whole filter chain: "filterChain" (attribute "enabled") holding "filters", which
// holds one "filter" element per filter in chain order.
#include "tyx/ir/ImageFilter.h"

#include "tyx/Numbers.h"

namespace tyx::ir {

bool SaveImageFilterChainXml(CXMLFile& document, bool enabled, const TArray<IImageFilterPtr>& chain,
                             const CString& documentPath) {
    auto* chainNode = new CXMLFile::CNode(CString("filterChain"));
    chainNode->SetAttribute("enabled", CBool::ToString(enabled));
    if (!document.Insert(chainNode, true))
        return false;
    if (!document.InsertChild(new CXMLFile::CNode(CString("filters")), true))
        return false;
    document.Child(true);
    for (TArray<IImageFilterPtr>::size_type i = 0; i < chain.size(); ++i) {
        if (chain[i])
            chain[i]->SaveXml(document, documentPath);
    }
    document.Parent();
    document.Parent();
    return true;
}

bool LoadImageFilterChainXml(CXMLFile& document, bool& enabled, TArray<IImageFilterPtr>& chain,
                             const CString& documentPath) {
    const CXMLFile::CNode* chainNode = document.GetCurr();
    if (!chainNode)
        return false;
    if (chainNode->HasAttribute("enabled")) {
        bool value = enabled;
        if (CBool::Parse(chainNode->GetAttribute("enabled"), value))
            enabled = value;
    }
    if (!document.FindFirstChild("filters"))
        return true;
    if (!document.FindFirstChild("filter")) {
        document.Parent();
        return true;
    }
    do {
        const CString name = document.GetAttribute("name");
        IImageFilterPtr filter = CreateImageFilterByName(name.c_str());
        if (filter) {
            filter->LoadXml(document, documentPath);
            chain.push_back(filter);
        }
    } while (document.FindNext("filter"));
    document.Parent();
    document.Parent();
    return true;
}

} // namespace tyx::ir
