#pragma once
// tyx::CPropertyArray, an ordered list of named text values (directory-entry meta data, encoder
// options such as "quality"). Names compare exactly; setting a name that exists replaces its
// value and keeps its place. Numbers are stored as text in the "C" locale.
#include "tyx/Array.h"
#include "tyx/Export.h"
#include "tyx/String.h"

#include <cstdint>

namespace tyx {

struct TYX_EXPORT SNameValuePair {
    CString name;
    CString value;
};

class TYX_EXPORT CPropertyArray {
public:
    CPropertyArray() = default;

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.size() == 0; }
    const SNameValuePair& operator[](std::size_t index) const { return m_items[index]; }
    void clear() { m_items.clear(); }

    bool Exists(const CString& name) const { return find(name) >= 0; }
    void Set(const CString& name, const CString& value);
    void Add(const CString& name, const CString& value) { Set(name, value); }
    // The value of name, created empty when absent.
    CString& Value(const CString& name);
    void SetInt64(const CString& name, std::int64_t value);
    void SetDouble(const CString& name, double value);
    bool Remove(const CString& name);

    // The value of name, or def when it is absent (or, for numbers, does not parse).
    CString Get(const CString& name, const CString& def = CString()) const;
    std::int64_t GetInt64(const CString& name, std::int64_t def) const;
    double GetDouble(const CString& name, double def) const;

private:
    long find(const CString& name) const;

    TArray<SNameValuePair> m_items;
};

} // namespace tyx
