// The look-ups of the enumeration texts.
#include "EnumTexts.h"

#include <cstring>
#include <strings.h>

namespace kdw::internal {

const char* EnumText(const SEnumeration& enumeration, std::int32_t value) {
    const auto index = static_cast<std::uint32_t>(value);
    return index < enumeration.count ? enumeration.texts[index] : nullptr;
}

std::int32_t EnumValue(const SEnumeration& enumeration, const char* text) {
    // The callers of this system always pass a text; NULL is answered like an unknown text rather
    // than handed to the comparison.
    if (!text)
        return -1;
    for (std::uint32_t value = 0; value < enumeration.count; ++value) {
        const char* candidate = enumeration.texts[value];
        if (!candidate)
            continue;
        const int order = enumeration.anyCase ? strcasecmp(candidate, text) : std::strcmp(candidate, text);
        if (order == 0)
            return static_cast<std::int32_t>(value);
    }
    return -1;
}

} // namespace kdw::internal
