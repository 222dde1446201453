#include "CsvFile.h"

#include "QuickDecimal.h"

#include "tyx/FileSystem.h"
#include "tyx/String.h"

#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tyx::ir::plots {

QString CompleteCsvPath(const QString& fname) {
    QString path = QUrl(fname, QUrl::TolerantMode).toLocalFile();
    if (path.isEmpty())
        path = fname;
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QLatin1String(".csv");
    return path;
}

tyx::CString EscapeCsvName(tyx::CString name) {
    // In this order: the backslashes the later steps insert are not doubled.
    name.Replace("\\", "\\\\", true);
    name.Replace(":", "\\:", true);
    name.Replace("|", "\\|", true);
    return name;
}

bool CCsvFile::Open(const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    // 0x38: created, or cut when it exists.
    m_file = tyx::fileSystem()->OpenFile(tyx::CString(utf8.constData(), utf8.size()), 0x38);
    // Writes reach the file in pieces of kSpill bytes: a file of a million cells is not a million
    // calls.
    m_buffer = std::make_unique<char[]>(kCapacity);
    m_used = 0;
    return static_cast<bool>(m_file);
}

void CCsvFile::Append(const char* text, std::size_t size) {
    while (size > 0) {
        if (m_used == kCapacity)
            Spill(true);
        const std::size_t part = std::min(size, kCapacity - m_used);
        std::memcpy(m_buffer.get() + m_used, text, part);
        m_used += part;
        text += part;
        size -= part;
    }
    Spill(false);
}

char* CCsvFile::Room(std::size_t size) {
    if (m_used + size > kCapacity)
        Spill(true);
    return m_buffer.get() + m_used;
}

void CCsvFile::Commit(char* end) {
    m_used = static_cast<std::size_t>(end - m_buffer.get());
    Spill(false);
}

void CCsvFile::Raw(const char* text) {
    Append(text, std::strlen(text));
}

void CCsvFile::Raw(const std::string& text) {
    Append(text.data(), text.size());
}

void CCsvFile::Cell(const std::string& text, bool quote) {
    if (!quote && text.find_first_of(",\"\r\n") == std::string::npos) {
        Raw(text);
        return;
    }
    std::string cell = "\"";
    for (char c : text) {
        if (c == '"')
            cell.push_back('"');
        cell.push_back(c);
    }
    cell.push_back('"');
    Raw(cell);
}

void CCsvFile::Exponent(double value) {
    // printf's spelling of what is not finite; to_chars writes the digits as "%e" does.
    if (std::isnan(value)) {
        Raw(std::signbit(value) ? "-nan" : "nan");
        return;
    }
    if (std::isinf(value)) {
        Raw(value < 0 ? "-inf" : "inf");
        return;
    }
    constexpr std::size_t kLongest = 32;
    char* text = Room(kLongest);
    char* end = QuickExponent(value, text);
    if (end == nullptr)
        end = std::to_chars(text, text + kLongest, value, std::chars_format::scientific, 6).ptr;
    Commit(end);
}

void CCsvFile::Fixed(double value, int digits) {
    if (!std::isfinite(value)) {
        Exponent(value);
        return;
    }
    // The largest double has 309 digits before the point.
    char text[400];
    char* end = digits == 6 ? QuickFixed6(value, text) : nullptr;
    if (end == nullptr)
        end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits).ptr;
    Append(text, static_cast<std::size_t>(end - text));
}

void CCsvFile::Unsigned(std::uint64_t value) {
    constexpr std::size_t kLongest = 24;
    char* text = Room(kLongest);
    Commit(std::to_chars(text, text + kLongest, value).ptr);
}

void CCsvFile::Spill(bool all) {
    if (m_used == 0 || (!all && m_used < kSpill))
        return;
    if (m_ok && m_file)
        m_ok = m_file->WriteString(m_buffer.get(), m_used);
    m_used = 0;
}

bool CCsvFile::Close() {
    if (!m_file)
        return false;
    Spill(true);
    // The core library's file hands each write straight to the system, so the last write's
    // answer is the file's; its Close reports nothing.
    m_file->Close();
    m_file = {};
    return m_ok;
}

} // namespace tyx::ir::plots
