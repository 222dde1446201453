#pragma once
// The rules every operation of the resource-tree back-end follows: per-preset paths, cached and
// plain reads and writes, enumerated values, latched reads, committed and slow writes, and text
// copies. Each read goes into a local and reaches the caller or the cache only on success (the
// tree zeroes its outputs on failure); a write reaches the cache only once the tree took it.
// The caller holds the object's lock over the whole rule.
#include "SettingsCache.h"
#include "kdw/internal/Status.h"
#include "restree/ResApi.h"
#include "tyx/Array.h"
#include "tyx/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kdw::rtree {

// The back-end reaches the tree through the tree library's function table.
using tyx::res::SResApi;

using kdw::internal::kFailed;
inline constexpr std::uint32_t kInvalidOperation = reserrInvalidOperation; // 166
inline constexpr std::uint32_t kRestingTimeoutMs = 10000;

struct SContext {
    const SResApi& api;
    resSResTree* tree;
    bool cacheEnabled;
};

inline std::uint32_t Code(int code) {
    return static_cast<std::uint32_t>(code);
}

// A resource path of the back-end's own templates; long enough for every one of them.
struct SPath {
    static constexpr std::size_t kCapacity = 192;
    char text[kCapacity] = {};
};

// The template with the preset's digit put in place of the 'n' of "pn" after ".system.settings.",
// ".system.settings.NUC." or ".system.settings.tdrift." (compared ignoring case); for a preset above
// 3, or a path under none of them, the template stays as it is. False when it does not fit.
bool PresetPath(const char* pathTemplate, unsigned preset, SPath& out);

// group "." name; false when it does not fit.
bool JoinPath(const char* group, const char* name, SPath& out);

// Copies text with its terminator when its length plus one is less than size; otherwise -1 and the
// buffer untouched.
std::uint32_t CopyText(const char* text, char* buffer, int size);

// 0 with exists set when the node is there, 0 with it cleared when the tree does not know the
// path; any other answer of the tree is returned.
inline std::uint32_t NodeExists(const SContext& c, const char* path, bool* exists) {
    const int code = c.api.verify(c.tree, path);
    *exists = code == reserrOk;
    return code == reserrOk || code == reserrPathNotFound ? 0 : Code(code);
}

// ---- Typed access ------------------------------------------------------------------------------

// The table's getter and setter of each width.
template <class T> struct TAccess;
#define KDW_RTREE_ACCESS(T, get, set)                                                                        \
    template <> struct TAccess<T> {                                                                          \
        static constexpr auto kGet = &SResApi::get;                                                          \
        static constexpr auto kSet = &SResApi::set;                                                          \
    };
KDW_RTREE_ACCESS(bool, getBool, setBool)
KDW_RTREE_ACCESS(std::uint8_t, getUInt8, setUInt8)
KDW_RTREE_ACCESS(std::int8_t, getInt8, setInt8)
KDW_RTREE_ACCESS(std::uint16_t, getUInt16, setUInt16)
KDW_RTREE_ACCESS(std::int16_t, getInt16, setInt16)
KDW_RTREE_ACCESS(std::uint32_t, getUInt32, setUInt32)
KDW_RTREE_ACCESS(std::int32_t, getInt32, setInt32)
KDW_RTREE_ACCESS(float, getFlt32, setFlt32)
KDW_RTREE_ACCESS(double, getFlt64, setFlt64)
#undef KDW_RTREE_ACCESS

template <class T> int Get(const SContext& c, const char* path, T* value) {
    return (c.api.*TAccess<T>::kGet)(c.tree, path, value);
}

template <class T> int Set(const SContext& c, const char* path, T value, bool notify) {
    if constexpr (std::is_same_v<T, float>)
        return c.api.setFlt32(c.tree, path, notify, value); // the flag before the value
    else
        return (c.api.*TAccess<T>::kSet)(c.tree, path, value, notify);
}

// ---- Cached and plain read and write -----------------------------------------------------------
// entry null: the plain form.

template <class T> std::uint32_t Read(const SContext& c, const char* path, TEntry<T>* entry, T* out) {
    if (entry && c.cacheEnabled && entry->valid) {
        *out = entry->value;
        return 0;
    }
    T value{};
    const int code = Get(c, path, &value);
    if (code != reserrOk)
        return Code(code);
    *out = value;
    if (entry && c.cacheEnabled)
        *entry = {value, true};
    return 0;
}

template <class T>
std::uint32_t Write(const SContext& c, const char* path, TEntry<T>* entry, T value, bool notify = true) {
    const int code = Set(c, path, value, notify);
    if (code != reserrOk)
        return Code(code);
    if (entry && c.cacheEnabled)
        *entry = {value, true};
    return 0;
}

// Calls body with the per-preset path of the template. refuse: a preset above 3 gives 166 before
// anything is touched; otherwise such a preset keeps the template's path, and the tree answers.
template <class F>
std::uint32_t WithPresetPath(const char* pathTemplate, unsigned preset, bool refuse, F&& body) {
    if (refuse && preset >= kPresets)
        return kInvalidOperation;
    SPath path;
    if (!PresetPath(pathTemplate, preset, path))
        return kFailed;
    return body(static_cast<const char*>(path.text));
}

// A per-preset entry (presets above 3 refused).
template <class T>
std::uint32_t PresetRead(const SContext& c, const char* pathTemplate, unsigned preset, SSettingsCache& cache,
                         TEntry<T> SPresetEntries::*member, T* out) {
    return WithPresetPath(pathTemplate, preset, true, [&](const char* path) {
        return Read(c, path, &(cache.presets[preset].*member), out);
    });
}

template <class T>
std::uint32_t PresetWrite(const SContext& c, const char* pathTemplate, unsigned preset, SSettingsCache& cache,
                          TEntry<T> SPresetEntries::*member, T value, bool notify = true) {
    return WithPresetPath(pathTemplate, preset, true, [&](const char* path) {
        return Write(c, path, &(cache.presets[preset].*member), value, notify);
    });
}

// A node's float limits (resGetLimitsFlt32Ex) by the cached-read rule: both delivered together, or
// neither.
inline std::uint32_t ReadLimits(const SContext& c, const char* path, TEntry<SFloatRange>* entry, float* min,
                                float* max) {
    SFloatRange range;
    if (entry && c.cacheEnabled && entry->valid) {
        range = entry->value;
    } else {
        if (const int code = c.api.getLimitsFlt32Ex(c.tree, path, &range.minimum, &range.maximum))
            return Code(code);
        if (entry && c.cacheEnabled)
            *entry = {range, true};
    }
    *min = range.minimum;
    *max = range.maximum;
    return 0;
}

// ---- Texts ---------------------------------------------------------------------------------------

// Reads a text node into buffer by the text-copy rule; cached only when it fits its slot.
template <std::size_t N>
std::uint32_t ReadText(const SContext& c, const char* path, TTextEntry<N>* entry, char* buffer, int size) {
    if (entry && c.cacheEnabled && entry->valid)
        return CopyText(entry->text, buffer, size);
    char* text = nullptr;
    const int code = c.api.getString(c.tree, path, &text);
    if (code != reserrOk) {
        c.api.freeString(&text);
        return Code(code);
    }
    const std::uint32_t copied = CopyText(text ? text : "", buffer, size);
    const std::size_t length = text ? std::strlen(text) : 0;
    if (copied == 0 && entry && c.cacheEnabled && length <= N) {
        std::memcpy(entry->text, text ? text : "", length + 1);
        entry->valid = true;
    }
    c.api.freeString(&text);
    return copied;
}

// Writes a text; the slot takes it when it fits, and is otherwise left invalid (never a stale or a
// cut copy).
template <std::size_t N>
std::uint32_t WriteText(const SContext& c, const char* path, TTextEntry<N>* entry, const char* text,
                        bool notify = true) {
    if (!text)
        return kInvalidOperation;
    const int code = c.api.setString(c.tree, path, text, notify);
    if (code != reserrOk)
        return Code(code);
    if (entry && c.cacheEnabled) {
        const std::size_t length = std::strlen(text);
        entry->valid = length <= N;
        if (entry->valid)
            std::memcpy(entry->text, text, length + 1);
    }
    return 0;
}

// The plain forms of the two: a text that takes no entry.
inline std::uint32_t ReadText(const SContext& c, const char* path, std::nullptr_t, char* buffer, int size) {
    return ReadText(c, path, static_cast<TTextEntry<kNameText>*>(nullptr), buffer, size);
}

inline std::uint32_t WriteText(const SContext& c, const char* path, std::nullptr_t, const char* text,
                               bool notify = true) {
    return WriteText(c, path, static_cast<TTextEntry<kNameText>*>(nullptr), text, notify);
}

// Empties names, then appends the children of path in the tree's order; the tree's error is
// returned.
std::uint32_t ChildNames(const SContext& c, const char* path, tyx::TArray<tyx::CString>& names);

// ---- Enumerated values ---------------------------------------------------------------------------

using TextToValue = int (*)(const char*);
using ValueToText = const char* (*)(int);

// Reads the node's text and converts it; a text outside the enumeration gives -1, output and entry
// untouched.
template <class T>
std::uint32_t EnumRead(const SContext& c, const char* path, TextToValue toValue, TEntry<T>* entry, T* out) {
    if (entry && c.cacheEnabled && entry->valid) {
        *out = entry->value;
        return 0;
    }
    char* text = nullptr;
    const int code = c.api.getString(c.tree, path, &text);
    const int value = code == reserrOk && text ? toValue(text) : -1;
    c.api.freeString(&text);
    if (code != reserrOk)
        return Code(code);
    if (value == -1)
        return kFailed;
    *out = static_cast<T>(value);
    if (entry && c.cacheEnabled)
        *entry = {static_cast<T>(value), true};
    return 0;
}

// Writes the value's text; a value without one gives -1 and nothing is written.
template <class T>
std::uint32_t EnumWrite(const SContext& c, const char* path, ValueToText toText, TEntry<T>* entry, T value,
                        bool notify = true) {
    const char* text = toText(static_cast<int>(value));
    if (!text)
        return kFailed;
    const int code = c.api.setString(c.tree, path, text, notify);
    if (code != reserrOk)
        return Code(code);
    if (entry && c.cacheEnabled)
        *entry = {value, true};
    return 0;
}

// ---- Command nodes, latched groups, committed and slow writes ------------------------------------

// A command node (".commit", ".read", ".start", ...) is run by writing true.
inline std::uint32_t Command(const SContext& c, const char* path, bool notify = true) {
    return Code(c.api.setBool(c.tree, path, true, notify));
}

template <class T> struct TField {
    const char* name; // below the group
    T* value;         // read into, or written from
};

// Reads the group's value nodes in order; the first error is returned and nothing is delivered
// unless every read succeeded.
template <class... T> std::uint32_t ReadFields(const SContext& c, const char* group, TField<T>... fields) {
    SPath path;
    std::uint32_t code = 0;
    std::tuple<T...> values{};
    auto readOne = [&](const char* name, auto& value) {
        if (code != 0)
            return;
        code = JoinPath(group, name, path) ? Code(Get(c, path.text, &value)) : kFailed;
    };
    std::apply([&](auto&... v) { (readOne(fields.name, v), ...); }, values);
    if (code != 0)
        return code;
    std::apply([&](auto&... v) { ((*fields.value = v), ...); }, values);
    return 0;
}

// Reads whole paths in order (each field's name is its node); the first error is returned and
// nothing is delivered unless every read succeeded.
template <class... T> std::uint32_t ReadNodes(const SContext& c, TField<T>... fields) {
    std::uint32_t code = 0;
    std::tuple<T...> values{};
    auto readOne = [&](const char* path, auto& value) {
        if (code == 0)
            code = Code(Get(c, path, &value));
    };
    std::apply([&](auto&... v) { (readOne(fields.name, v), ...); }, values);
    if (code != 0)
        return code;
    std::apply([&](auto&... v) { ((*fields.value = v), ...); }, values);
    return 0;
}

// Writes whole paths in order; the first error stops the sequence and is returned, the nodes
// before it stay written.
template <class... T> std::uint32_t WriteNodes(const SContext& c, bool notify, TField<T>... fields) {
    std::uint32_t code = 0;
    auto writeOne = [&](const char* path, auto value) {
        if (code == 0)
            code = Code(Set(c, path, value, notify));
    };
    (writeOne(fields.name, *fields.value), ...);
    return code;
}

// Writes true to the group's ".read" node, then reads its value nodes in order (ReadFields).
template <class... T> std::uint32_t LatchedRead(const SContext& c, const char* group, TField<T>... fields) {
    SPath path;
    if (!JoinPath(group, "read", path))
        return kFailed;
    if (const std::uint32_t code = Command(c, path.text))
        return code;
    return ReadFields(c, group, fields...);
}

// Writes the group's value nodes in order; the first error stops the sequence and is returned, the
// nodes before it stay written.
template <class... T> std::uint32_t WriteFields(const SContext& c, const char* group, TField<T>... fields) {
    SPath path;
    std::uint32_t code = 0;
    auto writeOne = [&](const char* name, auto value) {
        if (code != 0)
            return;
        code = JoinPath(group, name, path) ? Code(Set(c, path.text, value, true)) : kFailed;
    };
    (writeOne(fields.name, *fields.value), ...);
    return code;
}

// Writes the value nodes in order (WriteFields), then true to the group's ".commit" node; the
// first error stops the sequence and is returned.
template <class... T>
std::uint32_t CommittedWrite(const SContext& c, const char* group, TField<T>... fields) {
    if (const std::uint32_t code = WriteFields(c, group, fields...))
        return code;
    SPath path;
    if (!JoinPath(group, "commit", path))
        return kFailed;
    return Command(c, path.text);
}

// Raises the handle's request time-out around write and puts it back to the resting 10000 ms after
// it, whatever the write answered.
template <class F> std::uint32_t SlowWrite(const SContext& c, std::uint32_t timeoutMs, F&& write) {
    c.api.setTimeout(c.tree, timeoutMs);
    const std::uint32_t code = write();
    c.api.setTimeout(c.tree, kRestingTimeoutMs);
    return code;
}

} // namespace kdw::rtree
