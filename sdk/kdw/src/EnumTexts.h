#pragma once
// The two look-ups behind every enumeration's Text and Enum functions (EnumTexts.gen.cpp holds the
// texts and the wrappers).
#include <cstdint>

namespace kdw::internal {

struct SEnumeration {
    const char* const* texts; // indexed by value; NULL for a value without text
    std::uint32_t count;
    bool anyCase; // compared without regard to ASCII case, else exactly
};

// The text of value, NULL outside the list or for a gap. The value is taken as unsigned.
const char* EnumText(const SEnumeration& enumeration, std::int32_t value);
// The first value whose whole text matches, or -1; NULL matches nothing.
std::int32_t EnumValue(const SEnumeration& enumeration, const char* text);

} // namespace kdw::internal
