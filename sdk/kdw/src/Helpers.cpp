// The helpers every back-end shares: bounded text copies, per-preset resource paths, and the
// allocation and error texts of the resource-tree library.
#include "kdw/kdwRegistry.hpp"

#include "restree/ResTree.h"

#include <cstring>
#include <strings.h>

namespace {

// The per-preset prefixes and the position of the "n" of their "pn", in the order they are tried.
struct SPresetPrefix {
    const char* text;
    std::size_t length;
    std::size_t digit;
};
constexpr SPresetPrefix kPresetPrefixes[] = {
    {".system.settings.pn.", 20, 18},
    {".system.settings.NUC.pn.", 24, 22},
    {".system.settings.tdrift.pn.", 27, 25},
};

} // namespace

std::uint32_t _kdwCopyString(char* dst, int size, const char* src) {
    // One byte more than the text and its terminator must fit; the length is compared as a 32-bit
    // signed number, as the size is.
    const auto needed = static_cast<std::int32_t>(std::strlen(src) + 1);
    if (needed >= size)
        return 0xFFFFFFFFu;
    std::memcpy(dst, src, static_cast<std::size_t>(needed));
    return 0;
}

char* _kdwResourceForPreset(char* dst, const char* src, unsigned char preset) {
    std::strcpy(dst, src);
    if (preset > 3)
        return dst;
    for (const SPresetPrefix& prefix : kPresetPrefixes) {
        if (strncasecmp(dst, prefix.text, prefix.length) == 0) {
            dst[prefix.digit] = static_cast<char>('0' + preset);
            return dst;
        }
    }
    return dst;
}

extern "C" {

void* kdwAlloc(uint32_t size) {
    return resAlloc(size);
}

void kdwFree(void* p) {
    resFree(p);
}

const char* kdwErrorToString(int32_t code) {
    return resErrorToString(code);
}

} // extern "C"
