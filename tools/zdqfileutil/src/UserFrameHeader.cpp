// The user frame header of "tozdq": the field table and the binary forms of the values, written
// with the core library's little-endian put operations.
#include "UserFrameHeader.h"

#include "tyx/DateTime.h"
#include "tyx/Numbers.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

namespace zdqfileutil {

namespace {

constexpr std::uint32_t kConfigVersion = 0x00010000;

// One row of the two lookup tables below: a text compared without regard to case, and the type and
// byte size that it selects.
struct SRule {
    const char* text;
    std::uint32_t type;
    std::uint32_t size; // 0: a text field sized by the first value
};

// Only consulted when an entry has a type text. A type that is not listed makes a text field even
// if the unit is in kByUnit: type "int" with unit "Counter" gives a 4-byte Int, not an 8-byte
// UInt.
const SRule kByType[] = {{"int", SField::Int, 4},
                         {"integer", SField::Int, 4},
                         {"float", SField::Float, 4},
                         {"bool", SField::Bool, 1}};
const SRule kByUnit[] = {{"IRIG", SField::Time, 8},    {"Flag", SField::Bool, 1},
                         {"Counter", SField::UInt, 8}, {"int", SField::Int, 4},
                         {"integer", SField::Int, 4},  {"float", SField::Float, 4},
                         {"seconds", SField::Float, 4}};

// Returns a pointer into the static table, or null when no row matches, which FieldFor turns into
// a text field.
template <std::size_t N> const SRule* Match(const SRule (&rules)[N], const tyx::CString& text) {
    for (const auto& rule : rules)
        if (strcasecmp(rule.text, text.c_str()) == 0)
            return &rule;
    return nullptr;
}

// Microseconds from up to six digits after a decimal point.
int Microseconds(const char* text) {
    // The value is scaled to six digits: ".25" reads 25, then four more multiplications give
    // 250000. Digits past the sixth are dropped, not rounded, and text without a leading point
    // gives 0.
    int value = 0, digits = 0;
    if (*text == '.')
        for (++text; digits < 6 && std::isdigit(static_cast<unsigned char>(*text)); ++text, ++digits)
            value = value * 10 + (*text - '0');
    for (; digits < 6; ++digits)
        value *= 10;
    return value;
}

// A time value: "YYYY-MM-DD HH:MM:SS[.ffffff]" (or with a "T"), or the day-of-year form
// "DDD:HH:MM:SS[.ffffff]" of a time code without a year; anything else is time zero.
tyx::CDateTime ParseTime(const tyx::CString& text) {
    int year, month, day, hour, minute, second, used = 0;
    char separator;
    // %n is not counted in the result, so 7 means that all the values were read. It leaves in used
    // the offset just past the seconds: 19 for "2024-03-05 10:20:30.25", where the fraction then
    // splits into 250 milliseconds and 0 microseconds.
    if (std::sscanf(text.c_str(), "%d-%d-%d%c%d:%d:%d%n", &year, &month, &day, &separator, &hour, &minute,
                    &second, &used) == 7 &&
        (separator == ' ' || separator == 'T')) {
        const int micro = Microseconds(text.c_str() + used);
        return tyx::CDateTime::NewYMDHMS(year, month, day, hour, minute, second, micro / 1000, micro % 1000);
    }
    if (std::sscanf(text.c_str(), "%d:%d:%d:%d%n", &day, &hour, &minute, &second, &used) == 4) {
        const int micro = Microseconds(text.c_str() + used);
        return tyx::CDateTime::NewYDHMS(day, hour, minute, second, micro / 1000, micro % 1000);
    }
    return tyx::CDateTime::Zero();
}

// An integer of 1, 2, 4 or 8 bytes, little-endian; other sizes write nothing.
bool PutInteger(tyx::IFile& file, std::uint32_t size, std::uint64_t bits) {
    switch (size) {
    case 1:
        return file.PutUInt8(static_cast<std::uint8_t>(bits));
    case 2:
        return file.PutWORD(static_cast<std::uint16_t>(bits));
    case 4:
        return file.PutUInt32(static_cast<std::uint32_t>(bits));
    case 8:
        return file.PutUInt64(bits);
    }
    return true;
}

// A size without a binary form here writes nothing and still returns true, while FieldDataSize
// counts it. A new table row therefore needs a size handled here, or the data and the announced
// size drift apart.
bool WriteValue(tyx::IFile& file, const SField& field, const tyx::CString& value) {
    switch (field.type) {
    case SField::Bool:
        return field.size != 1 || file.PutBool(tyx::stob(value));
    case SField::Int:
        // Going through a signed 64-bit value keeps the sign: -2 in four bytes becomes FE FF FF
        // FF.
        return PutInteger(file, field.size,
                          field.size == 8 ? std::uint64_t(tyx::stoll(value, nullptr, 10))
                                          : std::uint64_t(std::int64_t(tyx::stoi(value, nullptr, 10))));
    case SField::UInt:
        return PutInteger(file, field.size,
                          field.size == 8 ? tyx::stoull(value, nullptr, 10) : tyx::stoul(value, nullptr, 10));
    case SField::Float:
        if (field.size == 4)
            return file.PutFlt32(tyx::stof(value));
        return field.size != 8 || file.PutFlt64(tyx::stod(value));
    case SField::Text:
        return file.PutFixedLengthString(value, field.size);
    case SField::Time:
        return field.size != 8 || file.PutUInt64(ParseTime(value).GetTimestamp(0));
    }
    return true;
}

} // namespace

// The smallest power of two not below n, but at least 2: 0 gives 2, 10 gives 16 and 16 stays 16.
// The upper bound stops the loop before a further shift would turn power into 0 and never end.
std::uint32_t PowerOfTwo(std::uint32_t n) {
    std::uint32_t power = 2;
    while (power < n && power < 0x80000000u)
        power <<= 1;
    return power;
}

SField FieldFor(const tyx::reduce::CFrameInfoExtra::SEntry& entry) {
    SField field;
    field.name = entry.getName();
    field.unit = entry.getUnit();
    field.className = entry.getClass();
    const SRule* rule =
        entry.getType().empty() ? Match(kByUnit, entry.getUnit()) : Match(kByType, entry.getType());
    field.type = rule ? rule->type : std::uint32_t(SField::Text);
    // A text field gets at least twice the length of this value: "Hello" gives 10, rounded up to
    // 16, and an empty value gives 2. The size then holds for all frames.
    field.size = rule ? rule->size : PowerOfTwo(static_cast<std::uint32_t>(2 * entry.getValue().length()));
    return field;
}

bool WriteFieldConfig(tyx::IFile& file, const tyx::TArray<SField>& fields) {
    bool ok = file.PutUInt32(kConfigVersion) && file.PutUInt32(static_cast<std::uint32_t>(fields.size()));
    // Once a write fails, ok short-circuits the remaining ones.
    for (const auto& field : fields)
        ok = ok && file.PutUInt32(field.type) && file.PutUInt32(field.size) && file.PutString(field.name) &&
             file.PutString(field.unit) && file.PutString(field.className);
    return ok;
}

// Fields are packed without padding: a time, a flag and a 16-byte text add up to 25.
std::uint32_t FieldDataSize(const tyx::TArray<SField>& fields) {
    std::uint32_t size = 0;
    for (const auto& field : fields)
        size += field.size;
    return size;
}

bool WriteFieldData(tyx::IFile& file, const tyx::TArray<SField>& fields,
                    const tyx::reduce::CFrameInfoExtra* extra) {
    // The order of the fields, not of the frame's entries, sets the layout, so it must be the
    // order given to WriteFieldConfig. Entries whose name has no field are left out.
    for (const auto& field : fields) {
        const auto* entry = extra ? extra->find(field.name) : nullptr;
        if (!WriteValue(file, field, entry ? entry->getValue() : tyx::CString()))
            return false;
    }
    return true;
}

} // namespace zdqfileutil
