// tyx::CXMLStore: the in-memory store rendered as XML through tyx::CXMLFile.
#include "tyx/XMLStore.h"
#include "tyx/FileSystem.h"
#include "tyx/XMLFile.h"

#include "IOLog.h"
#include "XMLText.h"

#include <tinyxml.h>

#include <string>
#include <string_view>
#include <vector>

namespace tyx {

namespace {

// Loading and saving share these names, so changing one makes stores saved earlier unreadable or
// silently skips their entries.
constexpr const char* kRoot = "configuration";
constexpr const char* kNode = "node";
constexpr const char* kKey = "key";

} // namespace

CXMLStore::CXMLStore() = default;
CXMLStore::~CXMLStore() = default;

// The store is emptied first, so text that does not parse or has another root element leaves it
// empty.
bool CXMLStore::fromText(std::string_view text) {
    Reset();
    // TinyXML's elements are read directly: a tree of the XML file's own in between would double
    // the cost of loading a large store.
    TiXmlDocument document;
    if (!detail::ParseXmlText(document, text))
        return false;
    const TiXmlElement* rootElement = document.RootElement();
    if (rootElement->ValueStr() != kRoot) {
        detail::LogIOFailure("CXMLStore: the document is not a configuration store");
        return false;
    }
    // Walk the elements without recursion so that the nesting of the file cannot exhaust the
    // stack: a work list of (element, store node) pairs.
    struct SWork {
        // Points into the TiXmlDocument of this call, so an entry must not outlive it.
        const TiXmlElement* element;
        SNode* node;
    };
    // A missing attribute reads as an empty string, so a key or node without a name is still
    // handed on to the store.
    const auto attribute = [](const TiXmlElement* e, const char* name) {
        const char* value = e->Attribute(name);
        return value ? CString(value) : CString();
    };
    // The list is used as a stack. If the root holds nodes a and b, and a holds a1, then b and a
    // are pushed in that order, a is popped, a1 is pushed, and the order handled is root, a, a1,
    // b.
    std::vector<SWork> work{{rootElement, root()}};
    std::vector<SWork> children;
    while (!work.empty()) {
        const SWork item = work.back();
        work.pop_back();
        // takeValue and takeNode work on the store's current node, so it has to be set before the
        // element's children are read.
        setCurrent(item.node);
        children.clear();
        for (const TiXmlElement* element = item.element->FirstChildElement(); element;
             element = element->NextSiblingElement()) {
            // Elements with any other name are skipped together with everything below them.
            if (element->ValueStr() == kKey) {
                takeValue(attribute(element, "name"), attribute(element, "value"));
            } else if (element->ValueStr() == kNode) {
                // The new node is current after this call, which is how its pointer is obtained.
                // cdout then returns to the parent, so that the following siblings do not end up
                // inside the new node.
                takeNode(attribute(element, "name"));
                children.push_back({element, current()});
                cdout();
            }
        }
        // Keep document order for the nodes handled next.
        work.insert(work.end(), children.rbegin(), children.rend());
    }
    // The walk ends on whichever node was handled last, so the position is put back to the root
    // for the caller.
    setCurrent(root());
    return true;
}

// Expects an empty document, which takes ownership of the elements made here. Each node's keys are
// written ahead of its child nodes.
void CXMLStore::toDocument(CXMLFile& document) const {
    auto* rootElement = new CXMLFile::CNode(kRoot);
    document.Insert(rootElement, true);
    struct SWork {
        const SNode* node;
        CXMLFile::CNode* element;
    };
    // Unlike in fromText, no reversal is needed: each element is linked to its parent before it is
    // pushed, so the order in which entries are popped does not affect the output.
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
    // Needed here as well as in fromText, because a file that cannot be opened or read never gets
    // that far and would leave the old content in place.
    Reset();
    TSharedPtr<IFile> file = fileSystem ? detail::OpenXmlFile(fileSystem, path) : TSharedPtr<IFile>();
    std::string text;
    if (!file || !detail::ReadXmlText(file, text)) {
        // Without a file, OpenXmlFile has already logged the path. ReadXmlText does not know the
        // path, so it is added here.
        if (file)
            detail::LogIOFailure("CXMLFile: cannot load \"%s\"", path.c_str());
        return false;
    }
    if (!fromText(text)) {
        detail::LogIOFailure("CXMLStore: cannot load \"%s\"", path.c_str());
        return false;
    }
    return true;
}

bool CXMLStore::Load(const CString& path) {
    return Load(fileSystem(), path);
}

bool CXMLStore::Load(TSharedPtr<IFile> file) {
    std::string text;
    if (!detail::ReadXmlText(file, text)) {
        Reset();
        return false;
    }
    return fromText(text);
}

bool CXMLStore::LoadFromString(const CString& text) {
    return fromText(text.view());
}

// Builds a complete element tree first, then writes through a temporary file, so a failed write
// keeps the previous store.
bool CXMLStore::Save(IFileSystem* fileSystem, const CString& path) const {
    CXMLFile document;
    toDocument(document);
    return document.Save(fileSystem, path);
}

bool CXMLStore::Save(const CString& path) const {
    return Save(fileSystem(), path);
}

// Writes straight into the given file at its present position, without the temporary file used
// when saving to a path.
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
