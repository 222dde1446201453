// Tag files: named text values, one "name=value" line each.
#include "tyx/SAFFile.h"

#include "CalFileIO.h"

#include <string>

namespace tyx {

namespace {
constexpr char kHeader[] = "SAF 1";
constexpr std::size_t kMaxTags = 1u << 20;

bool NameOk(const CString& name) {
    if (name.empty())
        return false;
    for (char c : name.view())
        if (c == '=' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

std::string Escape(std::string_view v) {
    std::string out;
    for (char c : v) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

bool Unescape(std::string_view v, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\') {
            out += v[i];
            continue;
        }
        if (++i >= v.size())
            return false;
        if (v[i] == '\\')
            out += '\\';
        else if (v[i] == 'n')
            out += '\n';
        else if (v[i] == 'r')
            out += '\r';
        else
            return false;
    }
    return true;
}

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 32);
        if (y >= 'a' && y <= 'z')
            y = char(y - 32);
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

bool CSAFFile::IsSAFFile(IFileSystem* fs, const CString& path) {
    if (!fs)
        return false;
    TSharedPtr<IFile> file = fs->OpenFile(path, FILE_READ | FILE_OPEN_EXISTING);
    if (!file)
        return false;
    char head[sizeof kHeader] = {};
    const std::uint32_t n = file->Read(head, sizeof kHeader);
    return n >= sizeof kHeader - 1 && std::memcmp(head, kHeader, sizeof kHeader - 1) == 0 &&
           (n == sizeof kHeader - 1 || head[sizeof kHeader - 1] == '\n' || head[sizeof kHeader - 1] == '\r');
}

bool CSAFFile::New(bool clear) {
    if (clear)
        m_tags.clear();
    return true;
}

bool CSAFFile::AddTag(const CString& name, const CString& value) {
    if (!NameOk(name))
        return false;
    m_tags.push_back(SNameValuePair{name, value});
    return true;
}

bool CSAFFile::Find(const CString& name, CString& value) const {
    for (const auto& t : m_tags)
        if (SameNoCase(t.name.view(), name.view())) {
            value = t.value;
            return true;
        }
    return false;
}

bool CSAFFile::Parse(const char* text, std::size_t length) {
    if (!text)
        return false;
    std::string_view all(text, length);
    TArray<SNameValuePair> tags;
    std::size_t pos = 0;
    bool first = true;
    std::string value;
    while (pos < all.size()) {
        std::size_t end = all.find('\n', pos);
        if (end == std::string_view::npos)
            end = all.size();
        std::string_view line = all.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            if (line != kHeader)
                return false;
            first = false;
            continue;
        }
        if (line.empty())
            continue;
        const std::size_t eq = line.find('=');
        if (eq == 0 || eq == std::string_view::npos || tags.size() >= kMaxTags)
            return false;
        if (!Unescape(line.substr(eq + 1), value))
            return false;
        const CString name(line.data(), static_cast<long long>(eq));
        if (!NameOk(name))
            return false;
        tags.push_back(SNameValuePair{name, CString(value.data(), static_cast<long long>(value.size()))});
    }
    if (first)
        return false;
    m_tags = tags;
    return true;
}

bool CSAFFile::Load(IFileSystem* fs, const CString& path) {
    std::vector<std::uint8_t> bytes;
    return calio::ReadFile(fs, path, bytes) &&
           Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

CString CSAFFile::ToText() const {
    std::string text = kHeader;
    text += '\n';
    for (const auto& t : m_tags) {
        text += t.name.view();
        text += '=';
        text += Escape(t.value.view());
        text += '\n';
    }
    return CString(text.data(), static_cast<long long>(text.size()));
}

bool CSAFFile::Save(IFileSystem* fs, const CString& path, bool overwrite) const {
    if (!fs || (!overwrite && fs->FileExists(path)))
        return false;
    const CString text = ToText();
    std::vector<std::uint8_t> bytes(text.c_str(), text.c_str() + text.length());
    return calio::WriteFile(fs, path, bytes);
}

bool operator==(const CSAFFile& a, const CSAFFile& b) {
    if (a.m_tags.size() != b.m_tags.size())
        return false;
    for (std::size_t i = 0; i < a.m_tags.size(); ++i)
        if (a.m_tags[i].name.view() != b.m_tags[i].name.view() ||
            a.m_tags[i].value.view() != b.m_tags[i].value.view())
            return false;
    return true;
}

} // namespace tyx
