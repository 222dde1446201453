#pragma once
// tyx::cam::CParameters, the ordered list of named parameters that says how to reach one device
// (an IP address, a port name, a baud rate, a control method, a frame-grabber board). Interfaces
// fill one for every device they find and read it back when they open the device; the user
// interface edits the entries whose edit level allows it. It is saved and loaded with its device
// description through a configuration store.
#include "tyx/Array.h"
#include "tyx/String.h"
#include "tyx/Variant.h"
#include "tyx/cam/Export.h"

#include <cstdint>

namespace tyx {
class IConfigStore;
}

namespace tyx::cam {

class TYXCAM_EXPORT CParameters {
public:
    // Who may edit an entry. An entry is editable in a context when its level is at most the
    // context's level: found devices are edited with Custom, devices entered by hand with
    // CustomSelect. The texts ("Always", "Custom", ...) are written into files.
    enum EEditLevel : std::uint32_t {
        Always = 0,
        Custom = 1,
        CustomSelect = 2,
        Internal = 3,
        Never = 4,
    };

    // One parameter. The value carries its type (and, for an enumeration, its named values).
    class CEntry {
    public:
        // An empty entry (exists false) that no one may edit.
        CEntry();
        CEntry(const CString& name, const CString& displayName, const CString& description,
               EEditLevel editLevel, const CVariant& value);

        // A copy of the value.
        CVariant value() const { return m_value; }
        // Stores v converted to the entry's own type (CVariant::setValue) and answers a copy of
        // what is stored.
        CVariant setValue(const CVariant& v);

        // True when both define the same parameter: equal names, display names, descriptions
        // (case counts) and edit levels, and values of the same type; enumerations also need the
        // same named values in the same order. The current values are not compared.
        bool EquivalentTo(const CEntry& other) const;

    private:
        CVariant m_value;

    public:
        CString name; // unique within a list
        CString displayName;
        CString description;
        EEditLevel editLevel = Never;
        bool exists = false; // false only for a list's stand-in for absent entries
    };

    CParameters() = default;

    std::uint32_t count() const;

    // The entry at index, or an empty entry (exists false, level Never) when index is at or past
    // the count. Never raises. Changes made to the empty entry through the mutable forms never
    // become part of the list, and the next lookup that misses answers a fresh empty entry.
    CEntry& GetAt(std::uint32_t index);
    const CEntry& GetAt(std::uint32_t index) const;
    CEntry& operator[](std::uint32_t index) { return GetAt(index); }
    const CEntry& operator[](std::uint32_t index) const { return GetAt(index); }
    // The first entry with that name (case counts), or the empty entry.
    CEntry& operator[](const CString& name);
    const CEntry& operator[](const CString& name) const;

    // Index of the first entry with that name, 0xFFFFFFFF when there is none.
    std::uint32_t IndexFromName(const CString& name) const;
    bool Exists(const CString& name) const;

    // Appends a copy of entry (marked existing). False, with nothing changed, when an entry of
    // that name exists already. A failure to obtain storage is swallowed (nothing is appended).
    bool Add(const CEntry& entry);
    // Destroys every entry.
    void RemoveAll();
    // Takes the values of other's entries into this list's entries of the same names; entries
    // this list lacks are ignored and nothing is added.
    void set(const CParameters& other);

    // The list at the store's current node: "Count" and one child node per entry, "[00]",
    // "[01]", ... with "Name", "DisplayName", "Description", "EditLevel" and the node "Value".
    // Missing keys read as their defaults; both answer true.
    bool Load(IConfigStore& store);
    bool Save(IConfigStore& store) const;

    // "Always" 0, "Custom" 1, "CustomSelect" 2, "Internal" 3, "Never" 4, letter case ignored;
    // any other text gives Internal.
    static EEditLevel ParseEditLevel(const CString& text);
    // The text of a level; a level above Never gives "Internal".
    static CString EditLevelToString(EEditLevel level);

private:
    CEntry& EmptyEntry();

    TArray<CEntry> m_entries;
    CEntry m_empty;
};

} // namespace tyx::cam
