#include "Rules.h"

#include "restree/ResTree.h"

#include <strings.h>

namespace kdw::rtree {

namespace {

// The preset branches and the position of the letter the preset's digit replaces.
struct SPresetBranch {
    const char* prefix;
    std::size_t letter;
};

constexpr SPresetBranch kBranches[] = {
    {".system.settings.pn.", 18},
    {".system.settings.NUC.pn.", 22},
    {".system.settings.tdrift.pn.", 25},
};

bool Fits(std::size_t length) {
    return length < SPath::kCapacity;
}

} // namespace

bool PresetPath(const char* pathTemplate, unsigned preset, SPath& out) {
    const std::size_t length = std::strlen(pathTemplate);
    if (!Fits(length))
        return false;
    std::memcpy(out.text, pathTemplate, length + 1);
    if (preset >= kPresets)
        return true;
    for (const SPresetBranch& b : kBranches) {
        const std::size_t n = std::strlen(b.prefix);
        if (length >= n && strncasecmp(out.text, b.prefix, n) == 0) {
            out.text[b.letter] = static_cast<char>('0' + preset);
            break;
        }
    }
    return true;
}

bool JoinPath(const char* group, const char* name, SPath& out) {
    const std::size_t g = std::strlen(group);
    const std::size_t n = std::strlen(name);
    if (!Fits(g + 1 + n))
        return false;
    std::memcpy(out.text, group, g);
    out.text[g] = '.';
    std::memcpy(out.text + g + 1, name, n + 1);
    return true;
}

std::uint32_t CopyText(const char* text, char* buffer, int size) {
    const std::size_t length = std::strlen(text);
    if (!buffer || size <= 0 || length + 1 >= static_cast<std::size_t>(size))
        return kFailed;
    std::memcpy(buffer, text, length + 1);
    return 0;
}

std::uint32_t ChildNames(const SContext& c, const char* path, tyx::TArray<tyx::CString>& names) {
    names.clear();
    char* list = nullptr;
    const int code = c.api.getChildren(c.tree, path, &list);
    if (code == reserrOk)
        for (const char* child = list ? resGetFirstChild(list) : nullptr; child;
             child = resGetNextChild(child))
            names.push_back(tyx::CString(child));
    c.api.freeString(&list);
    return Code(code);
}

} // namespace kdw::rtree
