// Verbose log lines.
#include "CorvathLog.h"

#include "tyx/Log.h"

namespace tyx::cam::corvath {

void WriteVerboseLineV(const tyx::CString& head, const char* format, va_list args) {
    tyx::CLog& log = tyx::logger();
    if (!log.verbose())
        return;
    const tyx::CString text = tyx::CString::FromFormatV(format, args);
    log.WriteLine("%s%s", head.c_str(), text.c_str());
}

} // namespace tyx::cam::corvath
