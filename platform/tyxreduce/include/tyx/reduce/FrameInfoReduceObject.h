#pragma once
// What a frame carries beside its pixels: the frame number, time and preset, and a list of named
// extra values (header fields of the camera: texts with a type, a unit and a class). One frame
// information per preset; the frame header record keeps the raw header block of the frame.
#include "tyx/DateTime.h"
#include "tyx/String.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>

namespace tyx::reduce {

// The named extra values of a frame, in the order they were added.
class TYXREDUCE_EXPORT CFrameInfoExtra {
public:
    struct SEntry {
        tyx::CString name;
        tyx::CString value;
        tyx::CString type; // "bool", "int", "uint", "float", "string", "datetime" or empty
        tyx::CString unit;
        tyx::CString className;

        const tyx::CString& getName() const { return name; }
        const tyx::CString& getValue() const { return value; }
        const tyx::CString& getType() const { return type; }
        const tyx::CString& getUnit() const { return unit; }
        const tyx::CString& getClass() const { return className; }
    };

    unsigned int nValues() const { return static_cast<unsigned int>(m_entries.size()); }
    // The entry at index; null past the end.
    const SEntry* at(unsigned int index) const;
    SEntry* at(unsigned int index);
    // The first entry of that name (letter case ignored); null when absent.
    const SEntry* find(const tyx::CString& name) const;
    SEntry* find(const tyx::CString& name);
    // The index of a name; -1 when absent.
    int IndexOf(const tyx::CString& name) const;
    // Sets the value and type of the named entry, appending it when absent.
    void AddPlaceholder(const tyx::CString& name, const tyx::CString& value, const tyx::CString& type);
    // Appends or replaces a whole entry (matched by name).
    void Set(const SEntry& entry);
    // Removes the named entry; false when absent.
    bool Remove(const tyx::CString& name);
    void Clear() { m_entries.clear(); }

    void Describe(IFieldVisitor& visitor);

private:
    tyx::TArray<SEntry> m_entries;
};

class TYXREDUCE_EXPORT CFrameInfoReduceObject : public TReduceObject<CFrameInfoReduceObject> {
public:
    static tyx::SGuid classTypeID();
    void DescribeFields(IFieldVisitor& visitor);

    // The entries of the extra list, by index (empty texts past the end).
    unsigned int NumEntries() const { return extra.nValues(); }
    tyx::CString GetNameAt(unsigned int index) const;
    tyx::CString GetValueAt(unsigned int index) const;
    tyx::CString GetTypeAt(unsigned int index) const;
    tyx::CString GetUnitAt(unsigned int index) const;
    // The index of a named entry; -1 when absent.
    int GetIndex(const tyx::CString& name) const { return extra.IndexOf(name); }

    // The header values below were read from the frame.
    bool dataValid = false;
    std::uint64_t frameNumber = 0;
    tyx::CDateTime time;
    std::uint8_t framePreset = 0;
    CFrameInfoExtra extra;
};

// The raw header block that a frame of some pixel types carries before its pixels.
class TYXREDUCE_EXPORT CFrameHeaderReduceObject : public TReduceObject<CFrameHeaderReduceObject> {
public:
    static tyx::SGuid classTypeID();
    void DescribeFields(IFieldVisitor& visitor);

    // The header below belongs to the current frame.
    bool present = false;
    tyx::SGuid headerType;
    tyx::TArray<std::uint8_t> header;
};

} // namespace tyx::reduce
