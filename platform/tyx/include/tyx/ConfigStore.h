#pragma once
// tyx::IConfigStore, a tree of named nodes holding keyed text values, with a current node.
//
// Every typed getter answers the stored value, or its default when the key is missing at the
// current node or its text does not parse as the type. Every setter stores the value as text at
// the current node (creating the key) and answers true on success. Values are written in the
// "C" locale, independent of the user's locale:
// - bool: "true"/"false" (reads also "1"/"0", "yes"/"no", any case);
// - integers: decimal; float and double: the shortest text that reads back to the same value;
// - colour: "#rrggbb" (hexadecimal red, green, blue);
// - rectangle: "left,top,right,bottom".
//
// Navigation: cdin enters the child node of the given name, creating it when it does not exist;
// cdout returns to the parent (false at the root); cd moves along a path of node names separated
// by "/" (a leading "/" starts at the root, ".." is the parent), false and unmoved when a node
// on the way is missing. copy replaces the current node's keys and children with those of the
// source's current node.
#include "tyx/Array.h"
#include "tyx/Export.h"
#include "tyx/String.h"
#include "tyx/Types.h"

#include <cstdint>

namespace tyx {

class TYX_EXPORT IConfigStore {
public:
    virtual ~IConfigStore();

    // Navigation.
    virtual bool cd(const CString& path) = 0;
    // Enters (or creates) the child named by the printf-style format, e.g. cdin("[%02d]", i).
    bool cdin(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Enters (or creates) the child of exactly that name (no format characters interpreted).
    bool cdin(const CString& name) { return cdinNode(name); }
    virtual bool cdinNode(const CString& name) = 0;
    virtual bool cdout() = 0;
    // Copies the source's current node (keys and children, recursively) into the current node,
    // replacing what the current node held.
    virtual bool copy(const IConfigStore& source);
    // The path of the current node from the root, "/" at the root.
    virtual CString pwd() const = 0;

    // Raw access to the values and children of the current node.
    virtual bool GetValue(const CString& key, CString& value) const = 0;
    virtual bool SetValue(const CString& key, const CString& value) = 0;
    virtual bool HasKey(const CString& key) const = 0;
    virtual bool HasNode(const CString& name) const = 0;
    virtual bool RemoveKey(const CString& key) = 0;
    virtual bool RemoveNode(const CString& name) = 0;
    // Removes every key and child of the current node.
    virtual void Clear() = 0;
    // Names of the keys and child nodes of the current node, in insertion order.
    virtual TArray<CString> GetKeyNames() const = 0;
    virtual TArray<CString> GetNodeNames() const = 0;

    // Typed getters with the answer for a missing or unreadable key.
    CString GetString(const CString& key, const CString& def) const;
    bool GetBool(const CString& key, bool def) const;
    std::uint8_t GetBYTE(const CString& key, std::uint8_t def) const;
    std::uint16_t GetWORD(const CString& key, std::uint16_t def) const;
    std::uint32_t GetDWORD(const CString& key, std::uint32_t def) const;
    std::uint64_t GetQWORD(const CString& key, std::uint64_t def) const;
    std::int32_t GetInt(const CString& key, std::int32_t def) const;
    std::int64_t GetInt64(const CString& key, std::int64_t def) const;
    long GetLong(const CString& key, long def) const;
    float GetFloat(const CString& key, float def) const;
    double GetDouble(const CString& key, double def) const;
    SRGB GetColor(const CString& key, const SRGB& def) const;
    SRect GetRect(const CString& key, const SRect& def) const;

    bool SetString(const CString& key, const CString& value);
    bool SetBool(const CString& key, bool value);
    bool SetBYTE(const CString& key, std::uint8_t value);
    bool SetWORD(const CString& key, std::uint16_t value);
    bool SetDWORD(const CString& key, std::uint32_t value);
    bool SetQWORD(const CString& key, std::uint64_t value);
    bool SetInt(const CString& key, std::int32_t value);
    bool SetInt64(const CString& key, std::int64_t value);
    bool SetLong(const CString& key, long value);
    bool SetFloat(const CString& key, float value);
    bool SetDouble(const CString& key, double value);
    bool SetColor(const CString& key, const SRGB& value);
    bool SetRect(const CString& key, const SRect& value);
};

} // namespace tyx
