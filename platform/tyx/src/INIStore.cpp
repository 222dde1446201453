// tyx::CINIStore: the in-memory store rendered as an INI file.
#include "tyx/INIStore.h"
#include "tyx/FileSystem.h"
#include "tyx/XMLFile.h"

#include "IOLog.h"

#include <string>
#include <vector>

namespace tyx {

namespace {

std::string escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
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

std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// A value with white space at either end, or one that starts with a quote, is written quoted so
// that reading (which trims) gives it back whole.
std::string escapeValue(std::string_view text) {
    const bool quote = !text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                                         text.back() == '\t' || text.front() == '"');
    if (!quote)
        return escape(text);
    std::string out = "\"";
    for (const char c : escape(text))
        out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out + "\"";
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

CINIStore::CINIStore() = default;
CINIStore::~CINIStore() = default;

bool CINIStore::GetValue(const CString& key, CString& value) const {
    const std::size_t slash = key.rfind('/');
    if (slash == CString::npos || slash == 0)
        return CMemStore::GetValue(key, value);
    // Walk to the node without creating anything, then come back.
    auto& self = const_cast<CINIStore&>(*this);
    SNode* here = current();
    const bool found = self.cd(key.substr(0, slash)) && CMemStore::GetValue(key.substr(slash + 1), value);
    self.setCurrent(here);
    return found;
}

bool CINIStore::SetValue(const CString& key, const CString& value) {
    const std::size_t slash = key.rfind('/');
    if (slash == CString::npos || slash == 0)
        return CMemStore::SetValue(key, value);
    SNode* here = current();
    TArray<CString> parts;
    key.substr(0, slash).Split(parts, "/");
    for (const CString& part : parts) {
        if (!part.empty())
            cdinNode(part);
    }
    const bool ok = CMemStore::SetValue(key.substr(slash + 1), value);
    setCurrent(here);
    return ok;
}

bool CINIStore::HasKey(const CString& key) const {
    CString value;
    return GetValue(key, value);
}

bool CINIStore::LoadFromString(const CString& text) {
    Reset();
    std::string_view rest = text.view();
    std::size_t lineNumber = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = trim(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                detail::LogIOFailure("CINIStore: line %zu: unclosed section", lineNumber);
                Reset();
                return false;
            }
            setCurrent(root());
            TArray<CString> parts;
            CString(unescape(line.substr(1, line.size() - 2))).Split(parts, "/");
            for (const CString& part : parts) {
                if (!part.empty())
                    cdinNode(part);
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            detail::LogIOFailure("CINIStore: line %zu: no \"=\"", lineNumber);
            Reset();
            return false;
        }
        std::string_view value = trim(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        CMemStore::SetValue(CString(unescape(trim(line.substr(0, equals)))), CString(unescape(value)));
    }
    setCurrent(root());
    return true;
}

CString CINIStore::SaveToString() const {
    std::string out;
    struct SWork {
        const SNode* node;
        std::string path;
    };
    std::vector<SWork> work{{root(), ""}};
    while (!work.empty()) {
        const SWork item = work.back();
        work.pop_back();
        if (keyCount(item.node) > 0 && !item.path.empty())
            out += (out.empty() ? "[" : "\n[") + escape(item.path) + "]\n";
        for (std::size_t i = 0; i < keyCount(item.node); ++i)
            out += escape(keyName(item.node, i).view()) + "=" + escapeValue(keyValue(item.node, i).view()) +
                   "\n";
        for (std::size_t i = childCount(item.node); i-- > 0;) {
            const SNode* node = child(item.node, i);
            work.push_back(
                {node, item.path.empty() ? nodeName(node).str() : item.path + "/" + nodeName(node).str()});
        }
    }
    return CString(out);
}

bool CINIStore::Load(IFileSystem* fileSystem, const CString& path) {
    Reset();
    TSharedPtr<IFile> file =
        fileSystem ? fileSystem->OpenFile(path, FILE_READ | FILE_OPEN_EXISTING) : TSharedPtr<IFile>();
    if (!file) {
        detail::LogIOFailure("CINIStore: cannot open \"%s\"", path.c_str());
        return false;
    }
    const std::int64_t size = file->GetSize();
    if (size < 0 || size > (std::int64_t{1} << 28)) {
        detail::LogIOFailure("CINIStore: \"%s\" is too large", path.c_str());
        return false;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!file->ReadBytes(bytes.data(), bytes.size())) {
        detail::LogIOFailure("CINIStore: cannot read \"%s\"", path.c_str());
        return false;
    }
    return LoadFromString(CString(bytes));
}

bool CINIStore::Load(const CString& path) {
    return Load(fileSystem(), path);
}

bool CINIStore::Save(IFileSystem* fileSystem, const CString& path) const {
    const CString text = SaveToString();
    return SaveFileSafely(fileSystem, path, text.c_str(), text.length());
}

bool CINIStore::Save(const CString& path) const {
    return Save(fileSystem(), path);
}

} // namespace tyx
