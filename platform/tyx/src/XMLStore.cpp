// tyx::CXMLStore: the in-memory store rendered as XML through tyx::CXMLFile.
#include "tyx/XMLStore.h"
#include "tyx/FileSystem.h"
#include "tyx/XMLFile.h"

#include "IOLog.h"

#include <vector>

namespace tyx {

namespace {

constexpr const char* kRoot = "configuration";
constexpr const char* kNode = "node";
constexpr const char* kKey = "key";

} // namespace

CXMLStore::CXMLStore() = default;
CXMLStore::~CXMLStore() = default;

bool CXMLStore::fromDocument(const CXMLFile& document) {
    Reset();
    const CXMLFile::CNode* rootElement = document.GetRoot();
    if (!rootElement || !rootElement->GetName().Equals(kRoot)) {
        detail::LogIOFailure("CXMLStore: the document is not a configuration store");
        return false;
    }
    // Walk the elements without recursion so that the nesting of the file cannot exhaust the
    // stack: a work list of (element, store node) pairs.
    struct SWork {
        const CXMLFile::CNode* element;
        SNode* node;
    };
    std::vector<SWork> work{{rootElement, root()}};
    while (!work.empty()) {
        const SWork item = work.back();
        work.pop_back();
        setCurrent(item.node);
        std::vector<SWork> children;
        for (std::size_t i = 0; i < item.element->childCount(); ++i) {
            const CXMLFile::CNode* element = item.element->childAt(i);
            const CString* name = element->attributes().Find("name");
            if (element->GetName().Equals(kKey)) {
                const CString* value = element->attributes().Find("value");
                SetValue(name ? *name : CString(), value ? *value : CString());
            } else if (element->GetName().Equals(kNode)) {
                cdinNode(name ? *name : CString());
                children.push_back({element, current()});
                cdout();
            }
        }
        // Keep document order for the nodes handled next.
        work.insert(work.end(), children.rbegin(), children.rend());
    }
    setCurrent(root());
    return true;
}

void CXMLStore::toDocument(CXMLFile& document) const {
    auto* rootElement = new CXMLFile::CNode(kRoot);
    document.Insert(rootElement, true);
    struct SWork {
        const SNode* node;
        CXMLFile::CNode* element;
    };
    std::vector<SWork> work{{root(), rootElement}};
    while (!work.empty()) {
        const SWork item = work.back();
        work.pop_back();
        for (std::size_t i = 0; i < keyCount(item.node); ++i) {
            auto* key = new CXMLFile::CNode(kKey);
            key->SetAttribute("name", keyName(item.node, i));
            key->SetAttribute("value", keyValue(item.node, i));
            item.element->InsertChild(key);
        }
        for (std::size_t i = 0; i < childCount(item.node); ++i) {
            const SNode* node = child(item.node, i);
            auto* element = new CXMLFile::CNode(kNode);
            element->SetAttribute("name", nodeName(node));
            item.element->InsertChild(element);
            work.push_back({node, element});
        }
    }
}

bool CXMLStore::Load(IFileSystem* fileSystem, const CString& path) {
    CXMLFile document;
    if (!document.Load(fileSystem, path)) {
        Reset();
        return false;
    }
    if (!fromDocument(document)) {
        detail::LogIOFailure("CXMLStore: cannot load \"%s\"", path.c_str());
        return false;
    }
    return true;
}

bool CXMLStore::Load(const CString& path) {
    return Load(fileSystem(), path);
}

bool CXMLStore::Load(TSharedPtr<IFile> file) {
    CXMLFile document;
    if (!document.Load(std::move(file))) {
        Reset();
        return false;
    }
    return fromDocument(document);
}

bool CXMLStore::LoadFromString(const CString& text) {
    CXMLFile document;
    if (!document.LoadFromString(text)) {
        Reset();
        return false;
    }
    return fromDocument(document);
}

bool CXMLStore::Save(IFileSystem* fileSystem, const CString& path) const {
    CXMLFile document;
    toDocument(document);
    return document.Save(fileSystem, path);
}

bool CXMLStore::Save(const CString& path) const {
    return Save(fileSystem(), path);
}

bool CXMLStore::Save(TSharedPtr<IFile> file) const {
    CXMLFile document;
    toDocument(document);
    return document.Save(std::move(file));
}

CString CXMLStore::SaveToString() const {
    CXMLFile document;
    toDocument(document);
    return document.SaveToString();
}

} // namespace tyx
