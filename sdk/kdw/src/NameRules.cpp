// The name rules of the camera's stores: file names (also state names and calibration tags) and
// camera file paths. The resource-tree back-end applies the file-name rule before it addresses the
// camera, so a name that would escape its store or that the camera's file system refuses never
// reaches it.
#include "kdw/kdwNames.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;
constexpr char kBlank = ' ';

// Characters no file name may hold; a path may hold the two slashes, its separators.
constexpr const char* kFileNameRefused = "/\\:*?\"<>|";
constexpr const char* kFilePathRefused = ":*?\"<>|";

// The length of a text that holds none of the refused characters, or a negative number when it
// holds one: one pass over the text, which the rule's length then comes from.
std::int64_t CleanLength(const char* text, const char* refused) {
    const std::size_t clean = std::strcspn(text, refused);
    return text[clean] == '\0' ? static_cast<std::int64_t>(clean) : -1;
}

// The length as the rule compares it: taken as a signed 32-bit number, below 1 is empty.
bool IsEmpty(std::int64_t length) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(length)) < 1;
}

bool IsAllBlanks(const char* text) {
    return text[std::strspn(text, " ")] == '\0';
}

} // namespace

extern "C" {

uint32_t kdwIsValidFileName(const char* name) {
    if (name == nullptr)
        return kInvalid;
    const std::int64_t length = CleanLength(name, kFileNameRefused);
    if (length < 0 || name[0] == kBlank || IsEmpty(length))
        return kInvalid;
    return 0;
}

uint32_t kdwIsValidStateName(const char* name) {
    return kdwIsValidFileName(name);
}

uint32_t kdwIsValidFilePath(const char* path) {
    if (path == nullptr)
        return kInvalid;
    const std::int64_t length = CleanLength(path, kFilePathRefused);
    if (length < 0 || IsEmpty(length) || IsAllBlanks(path))
        return kInvalid;
    return 0;
}

uint32_t kdwIsValidCalTag(const char* tag, bool* valid) {
    *valid = kdwIsValidFileName(tag) == 0;
    return 0;
}

} // extern "C"
