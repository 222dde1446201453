// The typed accessors of tyx::IConfigStore over its text values, and copying between stores.
#include "tyx/ConfigStore.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

namespace tyx {

namespace {

template <class T> bool parseInteger(const CString& text, T& out) {
    std::string_view s = text.view();
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    T value{};
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (error != std::errc() || end != s.data() + s.size() || s.empty())
        return false;
    out = value;
    return true;
}

template <class T> bool parseReal(const CString& text, T& out) {
    std::string_view s = text.view();
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || s.empty())
        return false;
    out = value;
    return true;
}

template <class T> CString integerText(T value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return CString(buffer, result.ptr - buffer);
}

template <class T> CString realText(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return CString(buffer, result.ptr - buffer);
}

template <class T> T getInteger(const IConfigStore& store, const CString& key, T def) {
    CString text;
    T value = def;
    if (!store.GetValue(key, text) || !parseInteger(text, value))
        return def;
    return value;
}

bool parseBool(const CString& text, bool& out) {
    const CString t = text.Trimmed();
    if (t.EqualsNoCase("true") || t.EqualsNoCase("yes") || t.Equals("1")) {
        out = true;
        return true;
    }
    if (t.EqualsNoCase("false") || t.EqualsNoCase("no") || t.Equals("0")) {
        out = false;
        return true;
    }
    return false;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void copyNode(const IConfigStore& source, IConfigStore& target) {
    const TArray<CString> keys = source.GetKeyNames();
    for (const CString& key : keys) {
        CString value;
        source.GetValue(key, value);
        target.SetValue(key, value);
    }
    // The source is const: walk it through a copy of its navigation state by entering and
    // leaving its children. Entering an existing child does not change the tree.
    auto& walker = const_cast<IConfigStore&>(source);
    const TArray<CString> children = source.GetNodeNames();
    for (const CString& name : children) {
        if (!walker.cdinNode(name))
            continue;
        if (target.cdinNode(name)) {
            copyNode(walker, target);
            target.cdout();
        }
        walker.cdout();
    }
}

} // namespace

IConfigStore::~IConfigStore() = default;

bool IConfigStore::cdin(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const CString name = vstrprintf(format, args);
    va_end(args);
    return cdinNode(name);
}

bool IConfigStore::copy(const IConfigStore& source) {
    if (&source == this)
        return true;
    Clear();
    copyNode(source, *this);
    return true;
}

CString IConfigStore::GetString(const CString& key, const CString& def) const {
    CString value;
    return GetValue(key, value) ? value : def;
}

bool IConfigStore::GetBool(const CString& key, bool def) const {
    CString text;
    bool value = def;
    if (!GetValue(key, text) || !parseBool(text, value))
        return def;
    return value;
}

std::uint8_t IConfigStore::GetBYTE(const CString& key, std::uint8_t def) const {
    return getInteger(*this, key, def);
}
std::uint16_t IConfigStore::GetWORD(const CString& key, std::uint16_t def) const {
    return getInteger(*this, key, def);
}
std::uint32_t IConfigStore::GetDWORD(const CString& key, std::uint32_t def) const {
    return getInteger(*this, key, def);
}
std::uint64_t IConfigStore::GetQWORD(const CString& key, std::uint64_t def) const {
    return getInteger(*this, key, def);
}
std::int32_t IConfigStore::GetInt(const CString& key, std::int32_t def) const {
    return getInteger(*this, key, def);
}
std::int64_t IConfigStore::GetInt64(const CString& key, std::int64_t def) const {
    return getInteger(*this, key, def);
}
long IConfigStore::GetLong(const CString& key, long def) const {
    return getInteger(*this, key, def);
}

float IConfigStore::GetFloat(const CString& key, float def) const {
    CString text;
    float value = def;
    if (!GetValue(key, text) || !parseReal(text, value))
        return def;
    return value;
}

double IConfigStore::GetDouble(const CString& key, double def) const {
    CString text;
    double value = def;
    if (!GetValue(key, text) || !parseReal(text, value))
        return def;
    return value;
}

SRGB IConfigStore::GetColor(const CString& key, const SRGB& def) const {
    CString text;
    if (!GetValue(key, text))
        return def;
    const CString t = text.Trimmed();
    if (t.length() != 7 || t[0] != '#')
        return def;
    int digits[6];
    for (int i = 0; i < 6; ++i) {
        digits[i] = hexDigit(t[static_cast<std::size_t>(i) + 1]);
        if (digits[i] < 0)
            return def;
    }
    return SRGB(static_cast<std::uint8_t>(digits[0] * 16 + digits[1]),
                static_cast<std::uint8_t>(digits[2] * 16 + digits[3]),
                static_cast<std::uint8_t>(digits[4] * 16 + digits[5]));
}

SRect IConfigStore::GetRect(const CString& key, const SRect& def) const {
    CString text;
    if (!GetValue(key, text))
        return def;
    TArray<CString> parts;
    text.Split(parts, ",");
    if (parts.size() != 4)
        return def;
    std::int32_t v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!parseInteger(parts[i], v[i]))
            return def;
    }
    return SRect(v[0], v[1], v[2], v[3]);
}

bool IConfigStore::SetString(const CString& key, const CString& value) {
    return SetValue(key, value);
}
bool IConfigStore::SetBool(const CString& key, bool value) {
    return SetValue(key, value ? "true" : "false");
}
bool IConfigStore::SetBYTE(const CString& key, std::uint8_t value) {
    return SetValue(key, integerText(static_cast<unsigned>(value)));
}
bool IConfigStore::SetWORD(const CString& key, std::uint16_t value) {
    return SetValue(key, integerText(value));
}
bool IConfigStore::SetDWORD(const CString& key, std::uint32_t value) {
    return SetValue(key, integerText(value));
}
bool IConfigStore::SetQWORD(const CString& key, std::uint64_t value) {
    return SetValue(key, integerText(value));
}
bool IConfigStore::SetInt(const CString& key, std::int32_t value) {
    return SetValue(key, integerText(value));
}
bool IConfigStore::SetInt64(const CString& key, std::int64_t value) {
    return SetValue(key, integerText(value));
}
bool IConfigStore::SetLong(const CString& key, long value) {
    return SetValue(key, integerText(value));
}
bool IConfigStore::SetFloat(const CString& key, float value) {
    return SetValue(key, realText(value));
}
bool IConfigStore::SetDouble(const CString& key, double value) {
    return SetValue(key, realText(value));
}

bool IConfigStore::SetColor(const CString& key, const SRGB& value) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", value.red, value.green, value.blue);
    return SetValue(key, text);
}

bool IConfigStore::SetRect(const CString& key, const SRect& value) {
    return SetValue(key, integerText(value.left) + "," + integerText(value.top) + "," +
                             integerText(value.right) + "," + integerText(value.bottom));
}

} // namespace tyx
