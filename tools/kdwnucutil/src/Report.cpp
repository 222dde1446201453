// Failure messages on standard error.
#include "Report.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace kdwnucutil {

int Fail(const char* format, ...) {
    // Whatever the action printed before stands in front of the message.
    std::fflush(stdout);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    return kFailed;
}

std::string WhyUnreadable(const char* path, const char* whatIsWrong) {
    struct stat info {};
    if (::stat(path, &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "a folder, not a file";
    return whatIsWrong;
}

} // namespace kdwnucutil
