// Failure lines of the file, store and image code.
#include "IOLog.h"

#include <cstdarg>
#include <cstdio>

namespace tyx::detail {

void LogIOFailure(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

} // namespace tyx::detail
