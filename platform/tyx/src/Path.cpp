// Path helpers of the core library.
#include "tyx/Path.h"

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace tyx::path {

namespace {

// Empty components are dropped, so "/a//b/" gives "a" and "b". The leading separator is lost with
// them, which is why callers carry an absolute flag separately.
std::vector<std::string> components(std::string_view path, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find(separator, start);
        const std::size_t stop = end == std::string_view::npos ? path.size() : end;
        if (stop > start)
            parts.emplace_back(path.substr(start, stop - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return parts;
}

CString fromStd(const std::string& text) {
    return CString(text.data(), static_cast<long long>(text.size()));
}

// Position of the last component's first byte.
std::size_t filenameStart(std::string_view path, char separator) {
    const std::size_t slash = path.rfind(separator);
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Position of the dot of the last component's extension, npos when it has none.
std::size_t extensionDot(std::string_view path, char separator) {
    const std::size_t start = filenameStart(path, separator);
    const std::size_t dot = path.rfind('.');
    // The comparison with start rules out two cases: a dot in a directory name, as in "a.b/c", and
    // a dot that begins the filename, as in ".profile". For "a.tar.gz" only ".gz" counts.
    if (dot == std::string_view::npos || dot <= start)
        return std::string_view::npos;
    return dot;
}

// No parts give the separator alone for an absolute path and an empty string for a relative one,
// which Normalize and RelativePath turn into ".".
std::string joinParts(const std::vector<std::string>& parts, bool absolute, char separator) {
    std::string out = absolute ? std::string(1, separator) : std::string();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

// Works on the text alone and never asks the file system, so symbolic links are not followed.
std::vector<std::string> normalParts(std::string_view path, char separator, bool absolute) {
    std::vector<std::string> out;
    for (auto& part : components(path, separator)) {
        if (part == ".")
            continue;
        if (part == "..") {
            // A ".." removes the component before it, unless that is itself a kept "..". With
            // nothing to remove, a relative path keeps it and an absolute one drops it:
            // "a/../../b" gives "../b", "/../a" gives "/a".
            if (!out.empty() && out.back() != "..")
                out.pop_back();
            else if (!absolute)
                out.push_back(part);
            continue;
        }
        out.push_back(std::move(part));
    }
    return out;
}

// The directory that a base of RelativePath/ExpandRelativePath stands for.
std::string_view baseDirectory(std::string_view base, char separator) {
    // Without a trailing separator the last component counts as a file: "/a/b" stands for "/a/",
    // while "/a/b/" stands for itself. The result is empty or ends in a separator, which
    // ExpandRelativePath relies on when it appends.
    if (base.empty() || base.back() == separator)
        return base;
    const std::size_t slash = base.rfind(separator);
    return slash == std::string_view::npos ? std::string_view() : base.substr(0, slash + 1);
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool matchOne(std::string_view pattern, std::string_view name, bool caseSensitive) {
    // Greedy match with one back-track point per '*': linear in practice, never exponential.
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and first lets it match nothing. Each later mismatch returns here
            // and lets it take one more byte. With "a*b" and "axbb" the star ends up covering
            // "xb".
            starP = p++;
            starN = n;
            continue;
        }
        if (p < pattern.size() &&
            (pattern[p] == '?' ||
             (caseSensitive ? pattern[p] == name[n] : lowerAscii(pattern[p]) == lowerAscii(name[n])))) {
            ++p;
            ++n;
            continue;
        }
        if (starP == std::string_view::npos)
            return false;
        p = starP + 1;
        n = ++starN;
    }
    // The name is used up, so only stars, which may match nothing, can remain in the pattern.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

// Appends to parts and does not clear what is already there.
void SplitPath(const CString& path, TArray<CString>& parts, char separator) {
    for (const auto& part : components(path.view(), separator))
        parts.push_back(fromStd(part));
}

TArray<CString> SplitPath(const CString& path, char separator) {
    TArray<CString> parts;
    SplitPath(path, parts, separator);
    return parts;
}

CString MakePath(const CString& directory, const CString& name, char separator) {
    if (directory.empty())
        return name;
    if (name.empty())
        return directory;
    std::string out = directory.str();
    std::string_view tail = name.view();
    // Leading separators of name are removed, so "/a" and "/b" give "/a/b" and an absolute name
    // does not replace the directory.
    while (!tail.empty() && tail.front() == separator)
        tail.remove_prefix(1);
    if (out.back() != separator)
        out += separator;
    out += tail;
    return fromStd(out);
}

CString GetDirectory(const CString& path, char separator) {
    const std::string_view text = path.view();
    const std::size_t slash = text.rfind(separator);
    if (slash == std::string_view::npos)
        return CString();
    std::size_t end = slash;
    // Drops a whole run of separators: "/a//b" gives "/a". If the run reaches the start, the path
    // lies directly under the root and one separator is returned instead of an empty text.
    while (end > 0 && text[end - 1] == separator)
        --end;
    if (end == 0)
        return CString(std::string_view(text.substr(0, 1)));
    return CString(std::string_view(text.substr(0, end)));
}

CString GetFilename(const CString& path, char separator) {
    const std::string_view text = path.view();
    return CString(std::string_view(text.substr(filenameStart(text, separator))));
}

CString GetExtension(const CString& path, char separator) {
    const std::string_view text = path.view();
    const std::size_t dot = extensionDot(text, separator);
    return dot == std::string_view::npos ? CString() : CString(std::string_view(text.substr(dot)));
}

CString RemoveExtension(const CString& path, char separator) {
    const std::string_view text = path.view();
    const std::size_t dot = extensionDot(text, separator);
    return dot == std::string_view::npos ? path : CString(std::string_view(text.substr(0, dot)));
}

// Replaces only the last extension: "a.tar.gz" with "zip" gives "a.tar.zip". The dot is added when
// missing, and an empty extension just removes the old one.
CString ChangeExtension(const CString& path, const CString& extension, char separator) {
    CString out = RemoveExtension(path, separator);
    if (extension.empty())
        return out;
    if (extension[0] != '.')
        out += '.';
    out += extension;
    return out;
}

CString MakeFilename(const CString& name, const CString& extension) {
    if (extension.empty() || name.EndsWithNoCase(extension.c_str()))
        return name;
    return extension[0] == '.' ? name + extension : name + "." + extension;
}

bool IsAbsolute(const CString& path, char separator) {
    return !path.empty() && path[0] == separator;
}

CString Normalize(const CString& path, char separator) {
    const bool absolute = IsAbsolute(path, separator);
    const std::string out = joinParts(normalParts(path.view(), separator, absolute), absolute, separator);
    // A path that cancels itself out, like "a/..", becomes ".", while an empty path stays empty.
    return fromStd(out.empty() && !path.empty() ? std::string(".") : out);
}

CString RelativePath(const CString& base, const CString& path, char separator) {
    const std::string_view dir = baseDirectory(base.view(), separator);
    const bool baseAbsolute = !dir.empty() && dir.front() == separator;
    const bool pathAbsolute = IsAbsolute(path, separator);
    // Two absolute paths are needed to count the steps between them. Otherwise path is returned
    // unchanged.
    if (!pathAbsolute || !baseAbsolute)
        return path;
    const auto from = normalParts(dir, separator, true);
    const auto to = normalParts(path.view(), separator, true);
    std::size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    // One ".." for each base directory that is not shared, then the rest of the target. From
    // "/a/b/c.txt" to "/a/d/e" only "a" is shared, which gives "../d/e".
    std::vector<std::string> parts(from.size() - common, "..");
    parts.insert(parts.end(), to.begin() + static_cast<std::ptrdiff_t>(common), to.end());
    std::string out = joinParts(parts, false, separator);
    return fromStd(out.empty() ? std::string(".") : out);
}

CString ExpandRelativePath(const CString& base, const CString& relative, char separator) {
    if (IsAbsolute(relative, separator))
        return Normalize(relative, separator);
    const std::string_view dir = baseDirectory(base.view(), separator);
    if (dir.empty())
        return Normalize(relative, separator);
    // The reverse of RelativePath: base "/a/b/c.txt" with "../d/e" is joined to "/a/b/../d/e" and
    // reduced to "/a/d/e".
    std::string joined(dir);
    joined += relative.view();
    const bool absolute = joined.front() == separator;
    return fromStd(joinParts(normalParts(joined, separator, absolute), absolute, separator));
}

CString CommonParent(const TArray<CString>& paths, char separator) {
    if (paths.size() == 0)
        return CString();
    const bool absolute = IsAbsolute(paths[0], separator);
    // normalParts returns copies, so the temporary behind the view may go at the end of this
    // statement.
    auto common = normalParts(GetDirectory(paths[0], separator).view(), separator, absolute);
    for (std::size_t i = 1; i < paths.size(); ++i) {
        if (IsAbsolute(paths[i], separator) != absolute)
            return CString();
        const auto dir = normalParts(GetDirectory(paths[i], separator).view(), separator, absolute);
        std::size_t n = 0;
        // Whole components are compared, not characters, so "/ab/x" and "/abc/y" share only "/".
        while (n < common.size() && n < dir.size() && common[n] == dir[n])
            ++n;
        common.resize(n);
    }
    std::string out = joinParts(common, absolute, separator);
    if (out.empty())
        return CString();
    // The result ends in one separator: "/a/b/x" and "/a/c/y" give "/a/". The test keeps the root
    // from becoming "//".
    if (out.back() != separator)
        out += separator;
    return fromStd(out);
}

bool IsSamePath(const CString& a, const CString& b) {
    struct stat sa, sb;
    // Device and inode identify the file itself, so different spellings and links to one file
    // compare equal. If either path cannot be examined, the normalised texts are compared instead.
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return Normalize(a).Equals(Normalize(b));
}

CString MakeSafeFilename(const CString& name) {
    std::string out;
    out.reserve(name.length());
    for (const char c : name.view()) {
        // With a signed char, bytes from 0x80 up would be negative and fall under the control
        // character test. As unsigned values they pass, so UTF-8 names are kept.
        const auto u = static_cast<unsigned char>(c);
        const bool refused = u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' ||
                             c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
        out += refused ? '_' : c;
    }
    // "." and ".." would name the folder itself or its parent.
    if (out.empty() || out == "." || out == "..")
        out.assign(std::max<std::size_t>(out.size(), 1), '_');
    return fromStd(out);
}

// The pattern is a list separated by '|', such as "*.png|*.jpg", and one matching alternative is
// enough. An empty alternative matches only an empty name.
bool WildcardMatch(const CString& pattern, const CString& name, bool caseSensitive) {
    const std::string_view text = pattern.view();
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        const std::string_view alternative =
            text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        if (matchOne(alternative, name.view(), caseSensitive))
            return true;
        if (bar == std::string_view::npos)
            return false;
        start = bar + 1;
    }
}

} // namespace tyx::path
