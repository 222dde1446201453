// Value records, paths, lists and the texts of the result codes.
#include "Tree.h"

#include <cstdlib>
#include <cstring>

namespace tyx::res {

void ToSValue(const resSValue& in, SValue& out) {
    out = SValue();
    out.type = in.type;
    switch (in.type) {
    case resTypeBool:
        out.boolValue = in.value.boolValue;
        break;
    case resTypeInt32:
        out.int32Value = in.value.int32Value;
        break;
    case resTypeDouble:
        out.doubleValue = in.value.doubleValue;
        break;
    case resTypeASCII:
        if (in.value.asciiValue)
            out.text = in.value.asciiValue;
        break;
    case resTypeUnicode:
        if (in.value.unicodeValue)
            for (const std::uint16_t* p = in.value.unicodeValue; *p; ++p)
                out.unicode.push_back(static_cast<char16_t>(*p));
        break;
    default:
        break;
    }
}

void FromSValue(const SValue& in, resSValue& out) {
    // The view's record over copies of the texts, which resFiniValue releases.
    out = ViewSValue(in);
    if (in.type == resTypeASCII) {
        auto* text = static_cast<char*>(resAlloc(out.size));
        std::memcpy(text, in.text.c_str(), out.size);
        out.value.asciiValue = text;
    } else if (in.type == resTypeUnicode) {
        auto* text = static_cast<std::uint16_t*>(resAlloc(out.size));
        std::memcpy(text, in.unicode.c_str(), out.size);
        out.value.unicodeValue = text;
    }
}

resSValue ViewSValue(const SValue& in) {
    resSValue out;
    std::memset(&out, 0, sizeof(out));
    out.type = in.type;
    switch (in.type) {
    case resTypeBool:
        out.value.boolValue = in.boolValue;
        out.size = 1;
        break;
    case resTypeInt32:
        out.value.int32Value = in.int32Value;
        out.size = 4;
        break;
    case resTypeDouble:
        out.value.doubleValue = in.doubleValue;
        out.size = 8;
        break;
    case resTypeASCII:
        out.value.asciiValue = const_cast<char*>(in.text.c_str());
        out.size = static_cast<std::uint32_t>(in.text.size() + 1);
        break;
    case resTypeUnicode:
        out.value.unicodeValue = reinterpret_cast<std::uint16_t*>(const_cast<char16_t*>(in.unicode.c_str()));
        out.size = static_cast<std::uint32_t>((in.unicode.size() + 1) * 2);
        break;
    default:
        break;
    }
    return out;
}

bool NormaliseNodePath(const char* path, std::string& out) {
    if (!path)
        return false;
    // Built by appending: GCC 12 at -O3 reports a false overlap (-Wrestrict) for a literal
    // assigned to the cleared string.
    out.clear();
    if (path[0] != '.')
        out.push_back('.');
    out.append(path);
    if (out == ".")
        return true;
    // Every component between dots must be non-empty: "..a" and ".a." name nothing.
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] == '.' && (i + 1 == out.size() || out[i + 1] == '.'))
            return false;
    return true;
}

std::string ParentNodePath(const std::string& path) {
    std::size_t dot = path.rfind('.');
    if (dot == 0 || dot == std::string::npos)
        return ".";
    return path.substr(0, dot);
}

// Cameras name their own directories with backslashes: a backslash separates components as "/"
// does, and the stored form uses "/" alone.
bool NormaliseFilePath(const char* path, std::string& out) {
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    if (!path || !separator(path[0]))
        return false;
    out.clear();
    const char* p = path;
    while (*p) {
        while (separator(*p))
            ++p;
        const char* start = p;
        while (*p && !separator(*p))
            ++p;
        std::string component(start, p);
        if (component.empty())
            break;
        if (component == "." || component == "..")
            return false;
        out += '/';
        out += component;
    }
    if (out.empty())
        out.push_back('/');
    return true;
}

std::string ParentFilePath(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == 0 || slash == std::string::npos)
        return "/";
    return path.substr(0, slash);
}

std::string FileName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace tyx::res

using namespace tyx::res;

extern "C" {

const char* resErrorToString(int32_t code) {
    switch (code) {
#define RES_ERROR_TEXT(name)                                                                                 \
    case name:                                                                                               \
        return #name;
        RES_ERROR_TEXT(reserrOk)
        RES_ERROR_TEXT(reserrFailed)
        RES_ERROR_TEXT(reserrTimeout)
        RES_ERROR_TEXT(reserrNotSupported)
        RES_ERROR_TEXT(reserrPathNotFound)
        RES_ERROR_TEXT(reserrGetNotSupported)
        RES_ERROR_TEXT(reserrSetNotSupported)
        RES_ERROR_TEXT(reserrCreateNotSupported)
        RES_ERROR_TEXT(reserrDeleteNotSupported)
        RES_ERROR_TEXT(reserrOperationFailed)
        RES_ERROR_TEXT(reserrInvalidOperation)
        RES_ERROR_TEXT(reserrUnknownType)
        RES_ERROR_TEXT(reserrTypeMismatch)
        RES_ERROR_TEXT(reserrWrongInDataSize)
        RES_ERROR_TEXT(reserrPermissionDenied)
        RES_ERROR_TEXT(reserrAuthFailed)
        RES_ERROR_TEXT(reserrSessionFailed)
        RES_ERROR_TEXT(reserrNameNotUnique)
#undef RES_ERROR_TEXT
    default:
        return "reserrUnknown";
    }
}

void* resAlloc(uint32_t size) {
    return std::malloc(size ? size : 1);
}

void resFree(void* pointer) {
    std::free(pointer);
}

void resFreeString(char** text) {
    if (!text)
        return;
    std::free(*text);
    *text = nullptr;
}

void resFiniValue(resSValue* value) {
    if (!value)
        return;
    if (value->type == resTypeASCII)
        std::free(value->value.asciiValue);
    else if (value->type == resTypeUnicode)
        std::free(value->value.unicodeValue);
    std::memset(value, 0, sizeof(*value));
}

void resFiniLimits(resSLimits* limits) {
    if (!limits)
        return;
    std::free(limits->allowedValues);
    std::memset(limits, 0, sizeof(*limits));
}

// Lists (child names, allowed texts): NUL-terminated names closed by an empty one.
static const char* FirstInList(const char* list) {
    return list && *list ? list : nullptr;
}

static const char* NextInList(const char* item) {
    if (!item || !*item)
        return nullptr;
    const char* next = item + std::strlen(item) + 1;
    return *next ? next : nullptr;
}

const char* resGetFirstChild(const char* list) {
    return FirstInList(list);
}
const char* resGetNextChild(const char* name) {
    return NextInList(name);
}
const char* resGetFirstASCIIAllowedValue(const char* list) {
    return FirstInList(list);
}
const char* resGetNextASCIIAllowedValue(const char* value) {
    return NextInList(value);
}

int resGetLimitsASCIIAllowedValues(const resSLimits* limits, const char** list) {
    if (list)
        *list = nullptr;
    if (!limits || !list)
        return reserrFailed;
    if (limits->kind != resLimitsASCII || !limits->allowedValues)
        return reserrTypeMismatch;
    *list = limits->allowedValues;
    return reserrOk;
}

const char* resGetNodeName(const char* path) {
    if (!path)
        return nullptr;
    const char* dot = std::strrchr(path, '.');
    return dot ? dot + 1 : path;
}

} // extern "C"
