#include "FileLog.h"

#include "tyx/Log.h"
#include "tyx/String.h"

#include <cstdarg>

namespace tyx::file {

void FileLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    tyx::CString text;
    text.FormatV(format, args);
    va_end(args);
    tyx::logger().WriteLine("tyxfile: %s", text.c_str());
}

} // namespace tyx::file
