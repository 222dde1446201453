#pragma once
// The plot CSV files' shared writing: the path completed to a ".csv" file, text cells quoted as
// standard CSV readers expect (RFC 4180), numbers in the C locale whatever the user's locale, and
// the output collected into large writes to the core library's file, with every failed write
// reported.
#include "tyx/File.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tyx::ir::plots {

// A file URL's local path, or the text itself; ".csv" appended unless it ends so in any case.
QString CompleteCsvPath(const QString& fname);

// A name as a header cell holds it: backslashes doubled, then a backslash before every colon and
// every vertical bar (the cells' own separators).
tyx::CString EscapeCsvName(tyx::CString name);

class CCsvFile {
public:
    // Opens (creating or cutting) the file at the UTF-8 form of the path; false when it cannot.
    bool Open(const QString& path);
    // Text as it stands (separators, line ends, plain cells).
    void Raw(const char* text);
    void Raw(const std::string& text);
    void Raw(char c) {
        // One byte per cell separator: kept inline, the room past the spill mark takes it.
        m_buffer[m_used++] = c;
        if (m_used >= kSpill)
            Spill(false);
    }
    // One cell: written as it is, unless it holds a comma, a quotation mark, CR or LF, or the
    // caller asks for quotes; then between quotation marks with inner ones doubled.
    void Cell(const std::string& text, bool quote = false);
    // printf's "%e" and "%u", in the C locale.
    void Exponent(double value);
    // printf's "%0.<digits>f", in the C locale.
    void Fixed(double value, int digits);
    void Unsigned(std::uint64_t value);
    // Writes what is collected and closes; false when the file was not open or any write failed.
    bool Close();

private:
    static constexpr std::size_t kSpill = 1 << 16;
    // Room past the spill mark for one formatted number.
    static constexpr std::size_t kCapacity = kSpill + 512;

    void Append(const char* text, std::size_t size);
    // At least size bytes to write into, and the end of what was written there.
    char* Room(std::size_t size);
    void Commit(char* end);
    void Spill(bool all);

    tyx::TSharedPtr<tyx::IFile> m_file;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    bool m_ok = true;
};

} // namespace tyx::ir::plots
