#pragma once
// The name and path rules of the camera's stored states (".rsc") and lens states (".lens"), and the
// load-or-save-by-name steps both kinds take. Names and paths are built in 512-byte buffers; one
// that would not fit is refused with -1 before anything is asked of the tree.
#include "Rules.h"

#include <cstddef>
#include <cstdint>

namespace kdw::rtree {

inline constexpr const char* kStateExtension = ".rsc";
inline constexpr const char* kLensStateExtension = ".lens";

struct SFileName {
    static constexpr std::size_t kCapacity = 512;
    char text[kCapacity] = {};
};

// Appends text at out.text + used and moves used on; false (out unchanged) when it and the
// terminator do not fit.
bool Append(SFileName& out, std::size_t& used, const char* text);

// Whether text is at least as long as extension and ends in it, ignoring case.
bool EndsInExtension(const char* text, const char* extension);

// name with extension appended unless it already ends in it; false when the result with its
// terminator does not fit.
bool WithExtension(const char* name, const char* extension, SFileName& out);

// directory, "/" unless directory already ends in one, name, then extension as WithExtension adds
// it; false when it does not fit.
bool StorePath(const char* directory, const char* name, const char* extension, SFileName& out);

// The nodes of a load or save by name: the name goes to file, then true to command.
struct SStateCommand {
    const char* file;
    const char* command;
};

// The name with its extension must pass kdwIsValidFileName (an empty name, a separator, a name that
// does not fit: -1, nothing written). before runs once the name is accepted. Then, under a time-out
// of 120000 ms put back to 10000 ms on every path, the name is written and the command run; the
// first error is returned.
template <class F>
std::uint32_t StateCommand(const SContext& c, const SStateCommand& nodes, const char* name,
                           const char* extension, F&& before);

// Reads the directory node and calls body with the path of name in it; the text read is freed on
// every path. Names pass kdwIsValidFileName first, so that a name cannot reach another directory.
std::uint32_t WithStorePath(const SContext& c, const char* directoryNode, const char* name,
                            const char* extension, SFileName& out);

// Delete, rename and find a stored file by name in the directory directoryNode names: the names
// are checked before any request (-1), then the file function answers.
std::uint32_t DeleteStored(const SContext& c, const char* directoryNode, const char* name,
                           const char* extension);
std::uint32_t RenameStored(const SContext& c, const char* directoryNode, const char* oldName,
                           const char* newName, const char* extension);
std::uint32_t StoredExists(const SContext& c, const char* directoryNode, const char* name,
                           const char* extension);

// The name nameNode holds, cut by cut (a function of its writable text), into buffer by the text
// rule and the entry; a name of 512 characters or more gives -1.
template <std::size_t N, class Cut>
std::uint32_t ReadCutName(const SContext& c, const char* nameNode, Cut&& cut, TTextEntry<N>& entry,
                          char* buffer, int size);

// The stored name of nameNode without its extension, by the text rule: the buffer is emptied
// first; a name that does not fit it strictly gives -1.
template <std::size_t N>
std::uint32_t StoredName(const SContext& c, const char* nameNode, const char* extension, TTextEntry<N>& entry,
                         char* buffer, int size);

inline constexpr std::uint32_t kStateTimeoutMs = 120000;

// ---- Template bodies ----------------------------------------------------------------------------

std::uint32_t AcceptedName(const char* name, const char* extension, SFileName& out);
std::uint32_t CutExtension(char* text, const char* extension);

// Under a time-out of timeoutMs put back to 10000 ms on every path, the accepted file name is
// written to the file node and the command run; the first error is returned.
inline std::uint32_t NamedCommand(const SContext& c, const SStateCommand& nodes, const char* file,
                                  std::uint32_t timeoutMs) {
    return SlowWrite(c, timeoutMs, [&]() -> std::uint32_t {
        if (const int code = c.api.setString(c.tree, nodes.file, file, true))
            return Code(code);
        return Command(c, nodes.command);
    });
}

template <class F>
std::uint32_t StateCommand(const SContext& c, const SStateCommand& nodes, const char* name,
                           const char* extension, F&& before) {
    SFileName file;
    if (const std::uint32_t code = AcceptedName(name, extension, file))
        return code;
    before();
    return NamedCommand(c, nodes, file.text, kStateTimeoutMs);
}

template <std::size_t N, class Cut>
std::uint32_t ReadCutName(const SContext& c, const char* nameNode, Cut&& cut, TTextEntry<N>& entry,
                          char* buffer, int size) {
    if (c.cacheEnabled && entry.valid)
        return CopyText(entry.text, buffer, size);
    char* text = nullptr;
    const int code = c.api.getString(c.tree, nameNode, &text);
    if (code != reserrOk) {
        c.api.freeString(&text);
        return Code(code);
    }
    SFileName name;
    const bool fits = std::strlen(text ? text : "") < SFileName::kCapacity;
    if (fits)
        std::strcpy(name.text, text ? text : "");
    c.api.freeString(&text);
    if (!fits)
        return kFailed;
    cut(name.text);
    const std::uint32_t copied = CopyText(name.text, buffer, size);
    const std::size_t length = std::strlen(name.text);
    if (copied == 0 && c.cacheEnabled && length <= N) {
        std::memcpy(entry.text, name.text, length + 1);
        entry.valid = true;
    }
    return copied;
}

template <std::size_t N>
std::uint32_t StoredName(const SContext& c, const char* nameNode, const char* extension, TTextEntry<N>& entry,
                         char* buffer, int size) {
    if (buffer && size > 0)
        buffer[0] = '\0';
    return ReadCutName(
        c, nameNode, [&](char* name) { CutExtension(name, extension); }, entry, buffer, size);
}

} // namespace kdw::rtree
