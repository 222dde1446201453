#pragma once
// tyx::CVariant, the tagged value of parameters and properties: empty, a boolean, an integer of
// 8 to 64 bits, a 32- or 64-bit float, a string (UTF-8 or UTF-16) or an enumeration (named
// integer values with one selected value). Copies are deep.
//
// Conversions (To…) never throw: a string converts through the text conversions of Numbers.h
// (0 or false for text that is no number of the type), floats convert to integers by truncation
// towards zero and are clamped to the target's range (NaN gives 0), and an enumeration converts
// as its selected value (as text: the selected entry's name, or the decimal value when no entry
// has it).
#include "tyx/Array.h"
#include "tyx/Export.h"
#include "tyx/String.h"

#include <cstdint>

namespace tyx {

class IConfigStore;

class TYX_EXPORT CVariant {
public:
    // The numbers are stored in descriptions and passed through C interfaces.
    enum EType : std::int32_t {
        typeEmpty = 0,
        typeBool = 1,
        typeInt8 = 2,
        typeUInt8 = 3,
        typeInt16 = 4,
        typeUInt16 = 5,
        typeInt32 = 6,
        typeUInt32 = 7,
        typeInt64 = 8,
        typeUInt64 = 9,
        typeFlt32 = 10,
        typeFlt64 = 11,
        typeString = 12,
        typeStringW = 13,
        typeEnum = 14,
    };

    struct SEnumEntry {
        CString name;
        std::int64_t value = 0;
    };

    CVariant() noexcept = default;
    // An empty value of the given type (0, false, the empty text, an enumeration without entries).
    CVariant(EType type);
    CVariant(bool value);
    CVariant(signed char value);
    CVariant(unsigned char value);
    CVariant(short value);
    CVariant(unsigned short value);
    CVariant(int value);
    CVariant(unsigned value);
    CVariant(long value);
    CVariant(unsigned long value);
    CVariant(long long value);
    CVariant(unsigned long long value);
    CVariant(float value);
    CVariant(double value);
    CVariant(const char* value);
    CVariant(const CString& value);
    CVariant(const CStringW& value);
    CVariant(const CVariant& other) = default;
    CVariant(CVariant&& other) noexcept = default;
    ~CVariant() = default;

    CVariant& operator=(const CVariant& other) = default;
    CVariant& operator=(CVariant&& other) noexcept = default;
    // Assigning a value replaces type and content.
    template <class T> CVariant& operator=(const T& value) { return *this = CVariant(value); }

    EType getType() const noexcept { return m_type; }
    bool empty() const noexcept { return m_type == typeEmpty; }
    bool IsEmpty() const noexcept { return empty(); }
    bool isNumber() const noexcept { return m_type >= typeBool && m_type <= typeFlt64; }
    bool isString() const noexcept { return m_type == typeString || m_type == typeStringW; }
    // Makes the variant empty (no type, no entries).
    void Destroy() noexcept;
    // Changes the type, converting the current value (an enumeration keeps its entries only when
    // it stays an enumeration).
    void setType(EType type);

    // Stores v converted to this variant's own type; an empty variant takes v as it is. For an
    // enumeration, a number selects the entry of that value, a text the entry of that name (or
    // of the number the text reads as), another enumeration its selected value. False, with the
    // value unchanged, when v cannot be converted (an enumeration value no entry has).
    bool setValue(const CVariant& v);

    bool ToBool() const noexcept;
    std::int8_t ToInt8() const noexcept;
    std::uint8_t ToUInt8() const noexcept;
    std::int16_t ToInt16() const noexcept;
    std::uint16_t ToUInt16() const noexcept;
    std::int32_t ToInt32() const noexcept;
    std::uint32_t ToUInt32() const noexcept;
    std::int64_t ToInt64() const noexcept;
    std::uint64_t ToUInt64() const noexcept;
    float ToFlt32() const noexcept;
    double ToFlt64() const noexcept;
    // Booleans "true"/"false", integers in decimal, floats as their shortest round-trip text,
    // the empty text for an empty variant.
    CString ToString() const;
    CStringW ToStringW() const;

    operator int() const noexcept { return ToInt32(); }
    operator unsigned() const noexcept { return ToUInt32(); }

    // Enumerations. AddEnum turns an empty (or other) variant into an enumeration; the first
    // entry added to an enumeration without a selection becomes selected.
    void AddEnum(const CString& name, long long value);
    int GetEnumCount() const noexcept { return static_cast<int>(m_enum.size()); }
    // The name and value of entry i; empty and 0 outside the list.
    CString GetEnumName(int index) const;
    long long GetEnumValue(int index) const noexcept;
    long long getEnumValue() const noexcept { return m_int; }
    // Selects the entry of that value; false (nothing changes) when no entry has it.
    bool setEnumValue(long long value) noexcept;
    // Selects the entry of that name (exact); false when there is none.
    bool setEnumName(const CString& name) noexcept;
    bool IsEnumValueValid(long long value) const noexcept;
    // Index of the entry of a value or of a name, -1 when none.
    int FindEnumValue(long long value) const noexcept;
    int FindEnumName(const CString& name) const noexcept;
    const TArray<SEnumEntry>& enumEntries() const noexcept { return m_enum; }

    // Saves at the store's current node: "Type" (the type name), "Value" (the value as text)
    // and, for an enumeration, "EnumCount" and one child node "[%02d]" per entry with "Name" and
    // "Value". Load reads the same back; false (the variant unchanged) when "Type" is missing or
    // unknown or the value does not read as the type.
    bool Save(IConfigStore& store) const;
    bool Load(IConfigStore& store);

    // "Empty", "Bool", "Int8", "UInt8", "Int16", "UInt16", "Int32", "UInt32", "Int64", "UInt64",
    // "Flt32", "Flt64", "String", "StringW", "Enum".
    static CString TypeToString(EType type);
    // Letter case ignored; false for an unknown name.
    static bool ParseType(const char* text, EType& type) noexcept;

    // Same type and same value (enumerations: same entries and selection).
    friend TYX_EXPORT bool operator==(const CVariant& a, const CVariant& b) noexcept;

private:
    // The value lives in one of three slots by type: m_int for bool, signed integers and the
    // selected enumeration value; m_uint for unsigned integers; m_flt for floats (a float is held
    // exactly as a double). Texts are in m_text (UTF-8, also for typeStringW).
    EType m_type = typeEmpty;
    std::int64_t m_int = 0;
    std::uint64_t m_uint = 0;
    double m_flt = 0;
    CString m_text;
    TArray<SEnumEntry> m_enum;
};

} // namespace tyx
