#pragma once
// tyx::CLog, the process log, written in whole lines with printf-style formats (in the "C"
// locale), and tyxLogWrite, the same for C callers.
//
// Lines go to standard error (unless echo is turned off), to the file named by the environment
// variable "TYX_LOG_FILE" when it is set (lines are appended), and to every listener. Text is
// cut into lines at its line ends: WriteLine adds one, Write and WriteUnformatted do not, so
// their text waits for the line end of a later write. Detailed lines are written
// by callers only when verbose() is on: it starts on when "TYX_LOG_VERBOSE" is set to a true
// text ("1", "true", "yes", "on"). Every operation is safe from any thread; a line reaches the
// outputs whole.
#include "tyx/Export.h"
#include "tyx/String.h"

#include <cstdarg>
#include <functional>
#include <memory>

namespace tyx {

class TYX_EXPORT CLog {
public:
    using Listener = std::function<void(const CString& line)>;

    CLog();
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    bool verbose() const noexcept;
    void setVerbose(bool on) noexcept;
    // Copies of the lines also go to standard error (on by default).
    void setEcho(bool on) noexcept;

    void WriteLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteLineV(const char* format, va_list args);
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteV(const char* format, va_list args);
    // The text as it is (no format characters are interpreted, no line end added).
    void WriteUnformatted(const char* text);

    // Listeners receive every line without its line end; AddListener answers the id to remove it
    // with. A listener must not write to the log.
    int AddListener(Listener listener);
    void RemoveListener(int id);

private:
    void Output(const CString& text, bool endLine);

    struct SData;
    std::unique_ptr<SData> m_data;
};

// The process log.
TYX_EXPORT CLog& logger();

} // namespace tyx

extern "C" {
// Writes one printf-formatted line to the process log.
TYX_EXPORT void tyxLogWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Non-zero when detailed lines are wanted.
TYX_EXPORT int tyxLogVerbose(void);
}
