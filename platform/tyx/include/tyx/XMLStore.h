#pragma once
// tyx::CXMLStore, a configuration store kept in memory and loaded from and saved to XML.
//
// The rendering (see docs/formats/xml-store.md): a root element "configuration"; each node an
// element "node" with the attribute "name"; each key an element "key" with the attributes
// "name" and "value", keys before child nodes, both in store order. Names and values may hold
// any text, so node names such as "[00]" need no escaping of their own.
//
// Load replaces the tree and answers false, with an empty store and a log line, when the file is
// missing, unreadable or not such a document. Save writes safely (a temporary file renamed over
// the target) when given a path; both answer false on failure.
#include "tyx/Export.h"
#include "tyx/File.h"
#include "tyx/MemStore.h"

#include <string_view>

namespace tyx {

class IFileSystem;
class CXMLFile;

class TYX_EXPORT CXMLStore : public CMemStore {
public:
    CXMLStore();
    ~CXMLStore() override;

    bool Load(IFileSystem* fileSystem, const CString& path);
    bool Load(const CString& path);
    bool Load(TSharedPtr<IFile> file);
    bool LoadFromString(const CString& text);

    bool Save(IFileSystem* fileSystem, const CString& path) const;
    bool Save(const CString& path) const;
    bool Save(TSharedPtr<IFile> file) const;
    CString SaveToString() const;

private:
    // Replaces the tree by the store that text renders; false (an empty store) when it is none.
    bool fromText(std::string_view text);
    void toDocument(CXMLFile& document) const;
};

} // namespace tyx
