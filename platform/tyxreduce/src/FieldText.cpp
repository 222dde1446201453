// Text form of reduce-object fields.
#include "FieldText.h"

#include "tyx/Numbers.h"

#include <charconv>

namespace tyx::reduce {

IFieldVisitor::~IFieldVisitor() = default;

namespace detail {

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for '=' as well, so DecodeBase64 has to deal with padding before it asks here.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Takes both letter cases, although EscapeText writes upper case only.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Keeps a value on one line, as a raw line break would end its "name=value" line early. The
// backslash is escaped too, which lets UnescapeText tell an escape from plain text.
std::string EscapeText(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Compared as unsigned: where char is signed, bytes from 0x80 up would be negative, pass
        // as control characters and index kHex below zero. As it is, they go through unchanged, so
        // UTF-8 text stays readable.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // Two digits in every case, as the reader expects: 0x1B becomes \x1B and 0x07 becomes
            // \x07.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Reverses EscapeText and refuses unknown or cut-off escapes. On false, out holds the part decoded
// so far, so callers decode into a scratch string.
bool UnescapeText(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps on to the escape letter; a backslash at the very end has none.
        if (++i >= text.size())
            return false;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'x': {
            // Here i is at the 'x', so both digits exist only if i + 2 is still inside the text.
            if (i + 2 >= text.size())
                return false;
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            // Stops on the second digit, as the loop's own ++i moves past it.
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                                (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) | std::uint8_t(bytes[i + 2]);
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    // One or two bytes are left. A single 'A' (0x41) gives v = 0x410000, whose top two groups of
    // six bits are both 16, hence "QQ=="; with two bytes the third character carries data as well.
    if (i < bytes.size()) {
        std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Strict inverse of EncodeBase64: no white space, no missing padding. Empty text is valid and
// gives no bytes. On false, out keeps the groups decoded before the bad one.
bool DecodeBase64(std::string_view text, std::string& out) {
    out.clear();
    if (text.size() % 4 != 0)
        return false;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts only as the third or fourth character of the last group; elsewhere
            // '=' falls through to Base64Value and fails.
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad)
                return false; // data after padding
            v[k] = Base64Value(c);
            if (v[k] < 0)
                return false;
        }
        // Padded places hold zero bits: "QQ==" gives w = 0x410000 with pad 2, so only the byte
        // 0x41 is written.
        const std::uint32_t w = (std::uint32_t(v[0]) << 18) | (std::uint32_t(v[1]) << 12) |
                                (std::uint32_t(v[2]) << 6) | std::uint32_t(v[3]);
        out += static_cast<char>(w >> 16);
        if (pad < 2)
            out += static_cast<char>((w >> 8) & 255);
        if (pad < 1)
            out += static_cast<char>(w & 255);
    }
    return true;
}

// Escapes nothing itself, so value must already be free of line breaks.
void CFieldTextWriter::Line(std::string_view name, std::string_view value) {
    m_out.append(name);
    m_out += '=';
    m_out.append(value);
    m_out += '\n';
}

// The limits go unused in writing; CFieldTextReader::Integer applies them.
void CFieldTextWriter::Integer(std::string_view name, std::int64_t& value, std::int64_t, std::int64_t) {
    Line(name, std::to_string(value));
}

void CFieldTextWriter::Unsigned64(std::string_view name, std::uint64_t& value) {
    Line(name, std::to_string(value));
}

void CFieldTextWriter::Bool(std::string_view name, bool& value) {
    Line(name, value ? "true" : "false");
}

void CFieldTextWriter::Real(std::string_view name, double& value) {
    Line(name, CFlt64::ToString(value).c_str());
}

void CFieldTextWriter::Real32(std::string_view name, float& value) {
    Line(name, CFlt32::ToString(value).c_str());
}

void CFieldTextWriter::Text(std::string_view name, CString& value) {
    // The length is passed along, so a zero byte inside the string does not cut it short.
    Line(name, EscapeText(std::string_view(value.c_str(), value.length())));
}

void CFieldTextWriter::Guid(std::string_view name, SGuid& value) {
    Line(name, CGUID::ToString(value).c_str());
}

bool CFieldTextWriter::Blob(std::string_view name, std::string& bytes) {
    Line(name, EncodeBase64(bytes));
    return true;
}

// Null means the section has no such field, which the readers treat as "keep the value", not as an
// error. The map's std::less<> allows the search without building a std::string.
const std::string* CFieldTextReader::Find(std::string_view name) const {
    auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : &it->second;
}

// Only the first failure leaves its name, so the test has to come before the flag is set. After a
// plain Fail() the name stays empty.
void CFieldTextReader::FailAt(std::string_view name) {
    if (!m_failed)
        m_failedField = std::string(name);
    m_failed = true;
}

void CFieldTextReader::Integer(std::string_view name, std::int64_t& value, std::int64_t min,
                               std::int64_t max) {
    const std::string* text = Find(name);
    if (!text)
        return;
    std::int64_t v = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, v);
    // The number must fill the whole text: "12x" stops at the 'x' and fails, as do empty text, a
    // leading space and a value beyond 64 bits. The field is assigned only after all tests.
    if (ec != std::errc() || ptr != end || v < min || v > max) {
        FailAt(name);
        return;
    }
    value = v;
}

void CFieldTextReader::Unsigned64(std::string_view name, std::uint64_t& value) {
    const std::string* text = Find(name);
    if (!text)
        return;
    std::uint64_t v = 0;
    const char* end = text->data() + text->size();
    // For an unsigned type from_chars takes no minus sign, so "-1" fails instead of wrapping
    // around.
    auto [ptr, ec] = std::from_chars(text->data(), end, v);
    if (ec != std::errc() || ptr != end) {
        FailAt(name);
        return;
    }
    value = v;
}

void CFieldTextReader::Bool(std::string_view name, bool& value) {
    const std::string* text = Find(name);
    if (!text)
        return;
    // Exactly the two words the writer uses; "True" or "1" is a failure.
    if (*text == "true")
        value = true;
    else if (*text == "false")
        value = false;
    else
        FailAt(name);
}

void CFieldTextReader::Real(std::string_view name, double& value) {
    const std::string* text = Find(name);
    // A missing field is skipped, while one that is present but empty is an error.
    if (text && (text->empty() || !CFlt64::Parse(text->c_str(), value)))
        FailAt(name);
}

void CFieldTextReader::Real32(std::string_view name, float& value) {
    const std::string* text = Find(name);
    if (text && (text->empty() || !CFlt32::Parse(text->c_str(), value)))
        FailAt(name);
}

void CFieldTextReader::Text(std::string_view name, CString& value) {
    const std::string* text = Find(name);
    if (!text)
        return;
    // Decoded aside, so that a bad escape leaves the field as it was.
    std::string plain;
    if (!UnescapeText(*text, plain)) {
        FailAt(name);
        return;
    }
    value = CString(plain.data(), static_cast<long long>(plain.size()));
}

void CFieldTextReader::Guid(std::string_view name, SGuid& value) {
    const std::string* text = Find(name);
    if (text && !CGUID::Parse(text->c_str(), value))
        FailAt(name);
}

// False means either no such field or a bad one; only the latter marks the reader as failed. The
// bytes are decoded in place, so after a bad value they no longer hold their earlier content.
bool CFieldTextReader::Blob(std::string_view name, std::string& bytes) {
    const std::string* text = Find(name);
    if (!text)
        return false;
    if (!DecodeBase64(*text, bytes)) {
        FailAt(name);
        return false;
    }
    return true;
}

} // namespace detail
} // namespace tyx::reduce
