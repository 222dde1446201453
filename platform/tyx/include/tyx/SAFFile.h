#pragma once
// A tag file: named text values in order. The text form is UTF-8 lines: the first line "SAF 1",
// then one "name=value" line per tag; in a value "\\" stands for a backslash, "\n" and "\r" for
// line breaks. Names are not empty and hold no "=", line break or control character.
#include "tyx/Array.h"
#include "tyx/Export.h"
#include "tyx/FileSystem.h"
#include "tyx/PropertyArray.h"
#include "tyx/String.h"

#include <cstdint>

namespace tyx {

class TYX_EXPORT CSAFFile {
public:
    // Whether the file begins as a tag file does.
    static bool IsSAFFile(IFileSystem* fs, const CString& path);

    // Starts an empty document (clear false keeps the tags); always true.
    bool New(bool clear = true);
    // False for a name that cannot be stored.
    bool AddTag(const CString& name, const CString& value);
    unsigned nTags() const { return static_cast<unsigned>(m_tags.size()); }
    const SNameValuePair& tag(unsigned i) const { return m_tags[i]; }
    const TArray<SNameValuePair>& tags() const { return m_tags; }
    // The value of the first tag of the name (letter case ignored); false when there is none.
    bool Find(const CString& name, CString& value) const;

    // Reads the whole file; false (and the tags kept) for a file that is not a tag file or has a
    // malformed line.
    bool Load(IFileSystem* fs, const CString& path);
    bool Parse(const char* text, std::size_t length);
    bool Save(IFileSystem* fs, const CString& path, bool overwrite = true) const;
    CString ToText() const;

    friend TYX_EXPORT bool operator==(const CSAFFile& a, const CSAFFile& b);

private:
    TArray<SNameValuePair> m_tags;
};

} // namespace tyx
