#pragma once
// printf-style formatting in the "C" locale, whatever locale the process has set: Qt applications
// set the user's locale at start, and texts written to files and devices must not change with it.
#include <cstdarg>
#include <string>

namespace tyx::internal {

// The formatted text. "%I64d", "%I64u" and "%I64x" are read as the 64-bit forms ("%lld" …).
std::string FormatC(const char* format, va_list args);

// Runs the calling thread in the "C" locale while the guard lives.
class CCLocaleScope {
public:
    CCLocaleScope() noexcept;
    ~CCLocaleScope();
    CCLocaleScope(const CCLocaleScope&) = delete;
    CCLocaleScope& operator=(const CCLocaleScope&) = delete;

private:
    void* m_previous;
};

} // namespace tyx::internal
