// The command line's number and text readers.
#include "Numbers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace kdwnucutil {

namespace {

// The "C" locale for strtod_l, made once; the process locale may put a comma where the point is.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::uint32_t ReadUnsigned(const char* text) {
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

long ReadSigned(const char* text) {
    return std::strtol(text, nullptr, 10);
}

double ReadReal(const char* text, bool* digits) {
    char* end = nullptr;
    const double value = strtod_l(text, &end, CLocale());
    if (digits)
        *digits = end != text;
    return value;
}

void CopyText(char* field, std::size_t size, const char* text) {
    if (size == 0)
        return;
    std::size_t length = std::strcspn(text, "\r\n");
    if (length > size - 1) {
        length = size - 1;
        // Back to the first byte of the character that the cut would split.
        while (length > 0 && IsContinuation(static_cast<unsigned char>(text[length])))
            --length;
    }
    std::memcpy(field, text, length);
    std::memset(field + length, 0, size - length);
}

std::uint32_t RoundToCount(double value) {
    if (!(value > 0))
        return 0;
    const double rounded = std::round(value);
    return rounded >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(rounded);
}

} // namespace kdwnucutil
