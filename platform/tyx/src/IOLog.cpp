// Failure lines of the file, store and image code.
#include "IOLog.h"

#include "tyx/Log.h"

#include <cstdarg>

namespace tyx::detail {

void LogIOFailure(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logger().WriteLineV(format, args);
    va_end(args);
}

} // namespace tyx::detail
