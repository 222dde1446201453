#pragma once
// Definitions of the tags that tag files (CSAFFile) may carry. A definition's name may hold
// placeholders in percent signs ("TEMP_%Sub-Frame%"), each standing for a decimal number in a
// concrete tag name; a name may also carry a preset suffix "_<digit>" that no placeholder names.
//
// Definition file: a tag file (CSAFFile) whose tags come in groups, each opened by "TAG" with the
// name, followed by "DESC", "UNITS", "TYPE", "TEXTMODE" and any number of "TEXT" tags.
#include "tyx/Array.h"
#include "tyx/Export.h"
#include "tyx/FileSystem.h"
#include "tyx/String.h"

#include <cstdint>

namespace tyx {

class TYX_EXPORT CTagEntry {
public:
    // Units of a tag's value; the codes index the unit texts the calibration editor shows.
    enum UNITS : std::uint32_t {
        UnitsNone = 0,
        UnitsYears = 1,
        UnitsDays = 2,
        UnitsHours = 3,
        UnitsMinutes = 4,
        UnitsSeconds = 5,
        UnitsDegrees = 6,
        UnitsMeters = 7,
        UnitsMetersPerSecond = 8,
        UnitsMicrons = 9,
        UnitsMicroradians = 10,
        UnitsKilopoundsForce = 11,
        UnitsPercent = 12,
        UnitsMillimeters = 13,
        UnitsHertz = 14,
        UnitsKelvin = 15,
        UnitsGramPerCubicMeter = 16,
        UnitsMillibar = 17,
        UnitsPartsPerMillion = 18,
        UnitsKilometers = 19,
    };
    // Data types: 1 and 2 integer kinds, 3 and 4 real kinds, anything else text.
    enum EDataType : std::int32_t {
        TypeText = 0,
        TypeInt32 = 1,
        TypeUInt32 = 2,
        TypeFloat = 3,
        TypeDouble = 4
    };

    CTagEntry() = default;
    CTagEntry(const CString& name, const CString& description, UNITS units, std::int32_t dataType,
              std::int32_t textValuesMode = 0, const TArray<CString>& textValues = TArray<CString>());

    const CString& GetName() const { return m_name; }
    const CString& GetDescription() const { return m_description; }
    UNITS GetUnits() const { return m_units; }
    std::int32_t GetDataType() const { return m_dataType; }
    // 0 no text values, 1 the value must be one of them, 2 they are suggestions.
    std::int32_t GetTextValuesMode() const { return m_textMode; }
    unsigned nTextValues() const { return static_cast<unsigned>(m_textValues.size()); }
    const CString& GetTextValue(unsigned i) const { return m_textValues[i]; }

    friend TYX_EXPORT bool operator==(const CTagEntry& a, const CTagEntry& b);

private:
    CString m_name;
    CString m_description;
    UNITS m_units = UnitsNone;
    std::int32_t m_dataType = TypeText;
    std::int32_t m_textMode = 0;
    TArray<CString> m_textValues;
};

class TYX_EXPORT CTagFile {
public:
    unsigned nTagEntries() const { return static_cast<unsigned>(m_entries.size()); }
    const CTagEntry& GetTagEntry(unsigned i) const { return m_entries[i]; }
    void AddTagEntry(const CTagEntry& entry) { m_entries.push_back(entry); }
    void Clear() { m_entries.clear(); }

    // The definition a concrete name belongs to (letter case ignored).
    bool FindTag(const CString& name, int& index) const;
    // The numbers that name carries for definition index's placeholders, in order.
    bool GetVars(const CString& name, int index, TArray<int>& values) const;

    bool Load(IFileSystem* fs, const CString& path);
    bool Save(IFileSystem* fs, const CString& path) const;

    friend TYX_EXPORT bool operator==(const CTagFile& a, const CTagFile& b);

private:
    TArray<CTagEntry> m_entries;
};

// The system's tag definitions (those the calibration's exchange form writes and reads).
TYX_EXPORT const CTagFile& GetTagFile();

} // namespace tyx
