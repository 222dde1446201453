#include "CsvFile.h"

#include "tyx/FileSystem.h"
#include "tyx/String.h"

#include <QUrl>

#include <charconv>
#include <cmath>

namespace tyx::ir::plots {

namespace {

// Writes reach the file in pieces of this size: a file of a million cells is not a million calls.
constexpr std::size_t kSpill = 1 << 16;

} // namespace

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
    m_buffer.reserve(kSpill * 2);
    return static_cast<bool>(m_file);
}

void CCsvFile::Raw(const char* text) {
    m_buffer.append(text);
    Spill(false);
}

void CCsvFile::Raw(const std::string& text) {
    m_buffer.append(text);
    Spill(false);
}

void CCsvFile::Cell(const std::string& text, bool quote) {
    if (!quote && text.find_first_of(",\"\r\n") == std::string::npos) {
        Raw(text);
        return;
    }
    m_buffer.push_back('"');
    for (char c : text) {
        if (c == '"')
            m_buffer.push_back('"');
        m_buffer.push_back(c);
    }
    m_buffer.push_back('"');
    Spill(false);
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
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 6);
    m_buffer.append(text, result.ptr);
    Spill(false);
}

void CCsvFile::Fixed(double value, int digits) {
    if (!std::isfinite(value)) {
        Exponent(value);
        return;
    }
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits);
    m_buffer.append(text, result.ptr);
    Spill(false);
}

void CCsvFile::Unsigned(std::uint64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    m_buffer.append(text, result.ptr);
    Spill(false);
}

void CCsvFile::Spill(bool all) {
    if (m_buffer.empty() || (!all && m_buffer.size() < kSpill))
        return;
    if (m_ok && m_file)
        m_ok = m_file->WriteString(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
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
