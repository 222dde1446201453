// tyx::CPropertyArray: ordered named text values.
#include "tyx/PropertyArray.h"

#include <charconv>
#include <system_error>

namespace tyx {

// Returns the position of the first match, or -1. The other methods rely on it to keep names
// unique.
long CPropertyArray::find(const CString& name) const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].name.Equals(name))
            return static_cast<long>(i);
    }
    return -1;
}

// An existing value is replaced in its place, so the order stays that of first insertion.
void CPropertyArray::Set(const CString& name, const CString& value) {
    const long index = find(name);
    if (index >= 0)
        m_items[static_cast<std::size_t>(index)].value = value;
    else
        m_items.push_back(SNameValuePair{name, value});
}

// Adds an empty value for a missing name. The reference points into m_items, so use it before the
// array is changed again.
CString& CPropertyArray::Value(const CString& name) {
    const long index = find(name);
    if (index >= 0)
        return m_items[static_cast<std::size_t>(index)].value;
    m_items.push_back(SNameValuePair{name, CString()});
    return m_items[m_items.size() - 1].value;
}

void CPropertyArray::SetInt64(const CString& name, std::int64_t value) {
    char buffer[32];
    // The longest value, the lowest 64-bit integer, takes 20 characters, so the buffer cannot run
    // short.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Set(name, CString(buffer, result.ptr - buffer));
}

void CPropertyArray::SetDouble(const CString& name, double value) {
    char buffer[64];
    // Writes the shortest text that reads back as the same double, for example 0.1 as "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Set(name, CString(buffer, result.ptr - buffer));
}

bool CPropertyArray::Remove(const CString& name) {
    const long index = find(name);
    if (index < 0)
        return false;
    m_items.remove(static_cast<std::size_t>(index));
    return true;
}

CString CPropertyArray::Get(const CString& name, const CString& def) const {
    const long index = find(name);
    return index >= 0 ? m_items[static_cast<std::size_t>(index)].value : def;
}

std::int64_t CPropertyArray::GetInt64(const CString& name, std::int64_t def) const {
    const long index = find(name);
    if (index < 0)
        return def;
    const CString& text = m_items[static_cast<std::size_t>(index)].value;
    std::int64_t value = 0;
    // The whole text must be a number: "12x" gives the default, as does a leading space or plus
    // sign.
    const auto [end, error] = std::from_chars(text.c_str(), text.c_str() + text.length(), value);
    return error == std::errc() && end == text.c_str() + text.length() && !text.empty() ? value : def;
}

double CPropertyArray::GetDouble(const CString& name, double def) const {
    const long index = find(name);
    if (index < 0)
        return def;
    const CString& text = m_items[static_cast<std::size_t>(index)].value;
    double value = 0;
    // Unlike GetInt64 this accepts text after the number, so "2.5 mm" gives 2.5.
    const auto [end, error] = std::from_chars(text.c_str(), text.c_str() + text.length(), value);
    return error == std::errc() && !text.empty() ? value : def;
}

} // namespace tyx
