#pragma once
// tyx::CINIStore, a configuration store kept in memory and loaded from and saved to an INI file.
//
// A key written with "/" in it ("meta/width") names a key of a child node ("width" in the node
// "meta"), created on setting. The file (see docs/formats/ini-store.md): the current node's keys
// first as "name=value" lines, then one section "[a/b]" per node that holds keys, named by its
// path. Backslashes, line breaks and carriage returns in names and values are written as "\\",
// "\n" and "\r". Load answers false, with an empty store and a log line, for a missing or
// unreadable file; Save writes safely (temporary file renamed over the target).
#include "tyx/Export.h"
#include "tyx/File.h"
#include "tyx/MemStore.h"

namespace tyx {

class IFileSystem;

class TYX_EXPORT CINIStore : public CMemStore {
public:
    CINIStore();
    ~CINIStore() override;

    bool GetValue(const CString& key, CString& value) const override;
    bool SetValue(const CString& key, const CString& value) override;
    bool HasKey(const CString& key) const override;

    bool Load(IFileSystem* fileSystem, const CString& path);
    bool Load(const CString& path);
    bool LoadFromString(const CString& text);
    bool Save(IFileSystem* fileSystem, const CString& path) const;
    bool Save(const CString& path) const;
    CString SaveToString() const;
};

} // namespace tyx
