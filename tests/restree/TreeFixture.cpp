#include "TreeFixture.h"

#include <charconv>
#include <cstring>
#include <set>

namespace tyx::res::test {

namespace {

std::string Parent(const std::string& path, char separator) {
    const std::size_t at = path.rfind(separator);
    return at == std::string::npos || at == 0 ? std::string() : path.substr(0, at);
}

// The UTF-16 code units of UTF-8 text; false for a malformed sequence.
bool ToUtf16(const std::string& text, std::u16string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80         ? 0
                          : (lead >> 5) == 6  ? 1
                          : (lead >> 4) == 14 ? 2
                          : (lead >> 3) == 30 ? 3
                                              : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size())
            return false;
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Parses value as the node's type into v (a unicode value points into units); false when it does
// not parse.
bool ParseValue(const STreeNode& node, resSValue& v, std::u16string& units) {
    v = {};
    v.type = node.type;
    const char* begin = node.value.data();
    const char* end = begin + node.value.size();
    switch (node.type) {
    case resTypeBool:
        if (node.value != "true" && node.value != "false")
            return false;
        v.value.boolValue = node.value == "true";
        v.size = 1;
        return true;
    case resTypeInt32: {
        std::int64_t n = 0;
        const auto r = std::from_chars(begin, end, n);
        if (r.ec != std::errc() || r.ptr != end || n < INT32_MIN || n > 0xFFFFFFFFll)
            return false;
        v.value.int32Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
        v.size = 4;
        return true;
    }
    case resTypeDouble: {
        const auto r = std::from_chars(begin, end, v.value.doubleValue);
        v.size = 8;
        return r.ec == std::errc() && r.ptr == end;
    }
    case resTypeASCII:
        v.value.asciiValue = const_cast<char*>(node.value.c_str());
        v.size = static_cast<std::uint32_t>(node.value.size() + 1);
        return true;
    case resTypeUnicode:
        if (!ToUtf16(node.value, units))
            return false;
        v.value.unicodeValue = reinterpret_cast<std::uint16_t*>(units.data());
        v.size = static_cast<std::uint32_t>((units.size() + 1) * 2);
        return true;
    default:
        return false;
    }
}

int AddEntries(resSResTree* tree, const std::string& path, std::set<std::string>& made) {
    const std::string parent = Parent(path, '.');
    if (parent.empty() || made.count(parent))
        return reserrOk;
    int code = AddEntries(tree, parent, made);
    if (code != reserrOk)
        return code;
    if (resVerify(tree, parent.c_str()) != reserrOk) {
        resSAttributes a{};
        a.type = resTypeEntry;
        a.readable = true;
        if ((code = resAddResource(tree, parent.c_str(), &a, nullptr, nullptr)) != reserrOk)
            return code;
    }
    made.insert(parent);
    return reserrOk;
}

int AddNode(resSResTree* tree, const STreeNode& node, std::set<std::string>& made) {
    int code = AddEntries(tree, node.path, made);
    if (code != reserrOk)
        return code;
    resSAttributes a{};
    a.type = node.type;
    a.readable = true;
    a.writable = node.type != resTypeEntry && !node.readOnly;
    a.hintHex = node.hintHex;
    if (node.type == resTypeEntry) {
        made.insert(node.path);
        return resAddResource(tree, node.path.c_str(), &a, nullptr, nullptr);
    }
    resSValue value{};
    std::u16string units;
    if (!ParseValue(node, value, units))
        return reserrFailed;
    resSLimits limits{};
    limits.kind = node.limitKind;
    limits.minInt32 = static_cast<std::int32_t>(node.minimum);
    limits.maxInt32 = static_cast<std::int32_t>(node.maximum);
    limits.minDouble = node.minimum;
    limits.maxDouble = node.maximum;
    std::string allowed; // the texts, each terminated, closed by an empty one
    for (const std::string& text : node.allowed)
        allowed.append(text).push_back('\0');
    allowed.push_back('\0');
    limits.allowedValues = allowed.data();
    return resAddResource(tree, node.path.c_str(), &a, node.limitKind ? &limits : nullptr, &value);
}

struct SSource {
    const std::string* data;
};

int ReadChunk(std::uint32_t offset, void* data, std::uint32_t count, void* context) {
    const std::string& bytes = *static_cast<SSource*>(context)->data;
    if (offset > bytes.size() || count > bytes.size() - offset)
        return reserrFailed;
    std::memcpy(data, bytes.data() + offset, count);
    return reserrOk;
}

int AddDirectories(resSResTree* tree, const std::string& path) {
    const std::string parent = Parent(path, '/');
    if (parent.empty())
        return reserrOk;
    int code = AddDirectories(tree, parent);
    if (code == reserrOk && resFileExists(tree, parent.c_str()) != reserrOk)
        code = resCreateDir(tree, parent.c_str());
    return code;
}

int AddFile(resSResTree* tree, const STreeFile& file) {
    int code = AddDirectories(tree, file.path);
    if (code != reserrOk)
        return code;
    SSource source{&file.data};
    return resSendFile(tree, file.path.c_str(), static_cast<std::uint32_t>(file.data.size()), ReadChunk,
                       &source, nullptr, nullptr);
}

} // namespace

int CTreeFixture::Build(resSResTree* tree, const std::vector<STreeNode>& nodes,
                        const std::vector<STreeFile>& files) {
    std::set<std::string> made;
    for (const STreeNode& node : nodes)
        if (const int code = AddNode(tree, node, made); code != reserrOk)
            return code;
    for (const STreeFile& file : files)
        if (const int code = AddFile(tree, file); code != reserrOk)
            return code;
    return reserrOk;
}

int CTreeFixture::Write(const std::string& file, const std::vector<STreeNode>& nodes,
                        const std::vector<STreeFile>& files) {
    resSResTree* tree = nullptr;
    int code = resOpenDB(&tree, file.c_str());
    if (code != reserrOk)
        return code;
    code = Build(tree, nodes, files);
    resDestroy(tree);
    return code;
}

} // namespace tyx::res::test
