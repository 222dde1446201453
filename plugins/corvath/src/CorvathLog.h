#pragma once
// The verbose log lines of the Corvath camera types and controllers.
#include "tyx/String.h"

#include <cstdarg>

namespace tyx::cam::corvath {

// Writes head followed by the formatted text as one log line, only while the log is verbose.
void WriteVerboseLineV(const tyx::CString& head, const char* format, va_list args);

} // namespace tyx::cam::corvath
