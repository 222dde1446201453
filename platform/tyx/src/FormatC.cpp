#include "FormatC.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <vector>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace tyx::internal {
namespace {

locale_t cLocale() noexcept {
    // Made once and kept for the life of the process; uselocale only borrows it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Rewrites the 64-bit length modifier "I64" to "ll"; every other byte is kept.
std::string translate(const char* format) {
    std::string out;
    for (const char* p = format; *p; ++p) {
        out.push_back(*p);
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%') {
            out.push_back('%');
            continue;
        }
        while (*p && std::strchr("-+ #0123456789.*'", *p))
            out.push_back(*p++);
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            out += "ll";
            p += 2;
        } else if (!*p) {
            break;
        } else {
            out.push_back(*p);
        }
    }
    return out;
}

} // namespace

CCLocaleScope::CCLocaleScope() noexcept : m_previous(nullptr) {
    const locale_t c = cLocale();
    if (c != static_cast<locale_t>(nullptr))
        m_previous = uselocale(c);
}

CCLocaleScope::~CCLocaleScope() {
    if (m_previous)
        uselocale(static_cast<locale_t>(m_previous));
}

std::string FormatC(const char* format, va_list args) {
    if (!format)
        return {};
    const std::string translated = std::strstr(format, "I64") ? translate(format) : std::string();
    const char* f = translated.empty() ? format : translated.c_str();
    CCLocaleScope scope;
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, f, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), f, args);
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

} // namespace tyx::internal
