#include "StateFiles.h"
#include "FileStores.h"

#include "kdw/kdwNames.h"

#include <cstring>
#include <strings.h>

namespace kdw::rtree {

bool EndsInExtension(const char* text, const char* extension) {
    const std::size_t length = std::strlen(text);
    const std::size_t e = std::strlen(extension);
    return length >= e && strcasecmp(text + length - e, extension) == 0;
}

bool Append(SFileName& out, std::size_t& used, const char* text) {
    const std::size_t length = std::strlen(text);
    if (length >= SFileName::kCapacity - used)
        return false;
    std::memcpy(out.text + used, text, length + 1);
    used += length;
    return true;
}

bool WithExtension(const char* name, const char* extension, SFileName& out) {
    std::size_t used = 0;
    out.text[0] = '\0';
    if (!Append(out, used, name))
        return false;
    return EndsInExtension(name, extension) || Append(out, used, extension);
}

bool StorePath(const char* directory, const char* name, const char* extension, SFileName& out) {
    std::size_t used = 0;
    out.text[0] = '\0';
    if (!Append(out, used, directory))
        return false;
    if ((used == 0 || out.text[used - 1] != '/') && !Append(out, used, "/"))
        return false;
    if (!Append(out, used, name))
        return false;
    return EndsInExtension(name, extension) || Append(out, used, extension);
}

std::uint32_t AcceptedName(const char* name, const char* extension, SFileName& out) {
    if (!name || !*name || !WithExtension(name, extension, out))
        return kFailed;
    return kdwIsValidFileName(out.text) == 0 ? 0 : kFailed;
}

std::uint32_t CutExtension(char* text, const char* extension) {
    if (EndsInExtension(text, extension))
        *std::strrchr(text, '.') = '\0';
    return 0;
}

std::uint32_t WithStorePath(const SContext& c, const char* directoryNode, const char* name,
                            const char* extension, SFileName& out) {
    return StoreFilePath(c, SStore{directoryNode, extension, nullptr, true, nullptr}, name, out);
}

std::uint32_t DeleteStored(const SContext& c, const char* directoryNode, const char* name,
                           const char* extension) {
    SFileName path;
    if (const std::uint32_t code = WithStorePath(c, directoryNode, name, extension, path))
        return code;
    return Code(c.api.deleteFile(c.tree, path.text));
}

std::uint32_t RenameStored(const SContext& c, const char* directoryNode, const char* oldName,
                           const char* newName, const char* extension) {
    SFileName from, to;
    // Both names are checked before the directory is read.
    if (AcceptedName(oldName, extension, from) || AcceptedName(newName, extension, to))
        return kFailed;
    if (const std::uint32_t code = WithStorePath(c, directoryNode, oldName, extension, from))
        return code;
    if (const std::uint32_t code = WithStorePath(c, directoryNode, newName, extension, to))
        return code;
    return Code(c.api.renameFile(c.tree, from.text, to.text));
}

std::uint32_t StoredExists(const SContext& c, const char* directoryNode, const char* name,
                           const char* extension) {
    SFileName path;
    if (const std::uint32_t code = WithStorePath(c, directoryNode, name, extension, path))
        return code;
    return Code(c.api.fileExists(c.tree, path.text));
}

} // namespace kdw::rtree
