#include "tyx/String.h"

#include "FormatC.h"
#include "tyx/Exceptions.h"
#include "tyx/Memory.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tyx {

// The characters live right after the header, in one heap block; the shared empty text has a
// header of its own that is never written or freed.
struct CString::SHeader {
    std::size_t length;
    std::size_t capacity; // characters, without the terminating zero
};

namespace {

struct SEmpty {
    std::size_t length = 0;
    std::size_t capacity = 0;
    char text[8] = {};
};
SEmpty g_empty;

char* emptyText() noexcept {
    return g_empty.text;
}

// The header in front of a text, as the hot paths of this file read it: the member functions
// are exported, so calls between them are not inlined.
struct SBlock {
    std::size_t length;
    std::size_t capacity;
};
inline SBlock* blockOf(char* data) noexcept {
    return reinterpret_cast<SBlock*>(data) - 1;
}

inline char lowerAscii(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char upperAscii(char c) noexcept {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::size_t textLength(const char* text, long long length) noexcept {
    if (!text)
        return 0;
    return length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
}

int compareBytes(const char* a, std::size_t na, const char* b, std::size_t nb) noexcept {
    const int c = std::memcmp(a, b, std::min(na, nb));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

int compareNoCase(const char* a, std::size_t na, const char* b, std::size_t nb) noexcept {
    const std::size_t n = std::min(na, nb);
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(lowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(lowerAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

// Position of needle in hay from pos on, npos when absent.
std::size_t search(const char* hay, std::size_t nh, const char* needle, std::size_t nn, std::size_t pos,
                   bool caseSensitive) noexcept {
    if (pos > nh || nn > nh - pos)
        return CString::npos;
    for (std::size_t i = pos; i + nn <= nh; ++i) {
        std::size_t k = 0;
        if (caseSensitive) {
            while (k < nn && hay[i + k] == needle[k])
                ++k;
        } else {
            while (k < nn && lowerAscii(hay[i + k]) == lowerAscii(needle[k]))
                ++k;
        }
        if (k == nn)
            return i;
    }
    return CString::npos;
}

bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

static_assert(sizeof(CString) == sizeof(void*), "a CString is one pointer wide");
static_assert(sizeof(SBlock) == sizeof(std::size_t) * 2, "the header of the hot paths is the header");

CString::SHeader* CString::header() const noexcept {
    return reinterpret_cast<SHeader*>(m_data) - 1;
}

bool CString::isShared() const noexcept {
    return m_data == emptyText();
}

CString::CString() noexcept : m_data(emptyText()) {}

CString::CString(const char* text, long long length) : m_data(emptyText()) {
    assign(text, length);
}

CString::CString(const char16_t* text, long long length) : m_data(emptyText()) {
    if (!text)
        return;
    std::size_t n = 0;
    if (length < 0) {
        while (text[n])
            ++n;
    } else {
        n = static_cast<std::size_t>(length);
    }
    const std::string utf8 = Utf16ToUtf8(std::u16string_view(text, n));
    assign(utf8.data(), static_cast<long long>(utf8.size()));
}

CString::CString(const CStringW& text) : CString(text.c_str(), static_cast<long long>(text.length())) {}

CString::CString(std::string_view text) : m_data(emptyText()) {
    assign(text.data(), static_cast<long long>(text.size()));
}

CString::CString(const std::string& text) : m_data(emptyText()) {
    assign(text.data(), static_cast<long long>(text.size()));
}

CString::CString(std::size_t n, char c) : m_data(emptyText()) {
    resize(n, c);
}

CString::CString(const CString& other) : m_data(emptyText()) {
    assign(other.m_data, static_cast<long long>(blockOf(other.m_data)->length));
}

CString::CString(CString&& other) noexcept : m_data(other.m_data) {
    other.m_data = emptyText();
}

CString::~CString() {
    if (m_data != emptyText())
        Free(blockOf(m_data));
}

CString& CString::operator=(const CString& other) {
    if (this != &other)
        assign(other.m_data, static_cast<long long>(other.length()));
    return *this;
}

CString& CString::operator=(CString&& other) noexcept {
    if (this != &other) {
        Destroy();
        m_data = other.m_data;
        other.m_data = emptyText();
    }
    return *this;
}

CString& CString::operator=(const char* text) {
    return assign(text);
}

CString& CString::operator=(const char16_t* text) {
    CString converted(text);
    return *this = std::move(converted);
}

CString& CString::operator=(char c) {
    return assign(&c, 1);
}

void CString::grow(std::size_t n) {
    SBlock* const old = blockOf(m_data);
    if (n <= old->capacity)
        return;
    if (n > std::numeric_limits<std::size_t>::max() / 2 - sizeof(SHeader))
        ThrowBadAllocException();
    std::size_t c = std::max<std::size_t>(old->capacity * 2, 15);
    if (c < n)
        c = n;
    const std::size_t len = old->length;
    const bool shared = m_data == emptyText();
    void* block = shared ? Alloc(sizeof(SHeader) + c + 1) : Realloc(old, sizeof(SHeader) + c + 1);
    if (!block)
        ThrowBadAllocException();
    auto* h = static_cast<SHeader*>(block);
    h->length = len;
    h->capacity = c;
    m_data = reinterpret_cast<char*>(h + 1);
    m_data[len] = '\0';
}

CString& CString::assign(const char* text, long long length) {
    const std::size_t n = textLength(text, length);
    if (n == 0) {
        clear();
        return *this;
    }
    // The text may lie inside this string: keep it apart while the block moves.
    if (m_data != emptyText() && text >= m_data && text <= m_data + blockOf(m_data)->length) {
        CString copy(text, static_cast<long long>(n));
        return *this = std::move(copy);
    }
    grow(n);
    std::memmove(m_data, text, n);
    m_data[n] = '\0';
    blockOf(m_data)->length = n;
    return *this;
}

char* CString::data() {
    // The shared empty text is never written: a caller that wants to write gets storage of its own.
    if (isShared())
        grow(1);
    return m_data;
}

std::size_t CString::length() const noexcept {
    return blockOf(m_data)->length;
}

std::size_t CString::capacity() const noexcept {
    return blockOf(m_data)->capacity;
}

void CString::clear() noexcept {
    if (isShared())
        return;
    header()->length = 0;
    m_data[0] = '\0';
}

void CString::Destroy() noexcept {
    if (m_data != emptyText())
        Free(blockOf(m_data));
    m_data = emptyText();
}

void CString::reserve(std::size_t n) {
    grow(n);
}

void CString::resize(std::size_t n, char fill) {
    const std::size_t len = length();
    if (n <= len) {
        if (!isShared()) {
            header()->length = n;
            m_data[n] = '\0';
        }
        return;
    }
    grow(n);
    std::memset(m_data + len, fill, n - len);
    m_data[n] = '\0';
    header()->length = n;
}

char& CString::operator[](std::size_t index) {
    if (index >= length())
        ThrowOutOfRangeException("CString: index out of range.");
    return m_data[index];
}

char CString::operator[](std::size_t index) const {
    if (index >= length())
        ThrowOutOfRangeException("CString: index out of range.");
    return m_data[index];
}

CString& CString::append(const char* text, long long length) {
    const std::size_t n = textLength(text, length);
    if (n == 0)
        return *this;
    const std::size_t len = this->length();
    if (!isShared() && text >= m_data && text <= m_data + len) {
        CString copy(text, static_cast<long long>(n));
        return append(copy.m_data, static_cast<long long>(n));
    }
    if (len + n < len)
        ThrowBadAllocException();
    grow(len + n);
    std::memcpy(m_data + len, text, n);
    m_data[len + n] = '\0';
    header()->length = len + n;
    return *this;
}

CString& CString::insert(std::size_t pos, const char* text) {
    const std::size_t len = length();
    if (pos > len)
        ThrowOutOfRangeException("CString::insert: position out of range.");
    const CString added(text);
    const std::size_t n = added.length();
    if (n == 0)
        return *this;
    grow(len + n);
    std::memmove(m_data + pos + n, m_data + pos, len - pos);
    std::memcpy(m_data + pos, added.m_data, n);
    m_data[len + n] = '\0';
    header()->length = len + n;
    return *this;
}

CString& CString::erase(std::size_t pos, std::size_t count) {
    const std::size_t len = length();
    if (pos >= len)
        return *this;
    count = std::min(count, len - pos);
    std::memmove(m_data + pos, m_data + pos + count, len - pos - count);
    header()->length = len - count;
    m_data[len - count] = '\0';
    return *this;
}

int CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = FormatV(format, args);
    va_end(args);
    return n;
}

int CString::FormatV(const char* format, va_list args) {
    clear();
    return AppendFormatV(format, args);
}

int CString::AppendFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = AppendFormatV(format, args);
    va_end(args);
    return n;
}

int CString::AppendFormatV(const char* format, va_list args) {
    const std::string text = internal::FormatC(format, args);
    append(text.data(), static_cast<long long>(text.size()));
    return static_cast<int>(length());
}

CString CString::FromFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    CString s = FromFormatV(format, args);
    va_end(args);
    return s;
}

CString CString::FromFormatV(const char* format, va_list args) {
    CString s;
    s.AppendFormatV(format, args);
    return s;
}

CString CString::FromInt(int value) {
    return to_string(value);
}

int CString::compare(const char* text) const noexcept {
    return compareBytes(m_data, length(), text ? text : "", text ? std::strlen(text) : 0);
}

int CString::compare(const CString& other) const noexcept {
    return compareBytes(m_data, length(), other.m_data, other.length());
}

int CString::CompareNoCase(const char* text) const noexcept {
    return compareNoCase(m_data, length(), text ? text : "", text ? std::strlen(text) : 0);
}

int CString::CompareNoCase(const CString& other) const noexcept {
    return compareNoCase(m_data, length(), other.m_data, other.length());
}

bool CString::Equals(const CString& other) const noexcept {
    return length() == other.length() && std::memcmp(m_data, other.m_data, length()) == 0;
}

bool CString::EqualsNoCase(const CString& other) const noexcept {
    return length() == other.length() && CompareNoCase(other) == 0;
}

bool CString::StartsWith(const char* text) const noexcept {
    const std::size_t n = StrLen(text);
    return n <= length() && std::memcmp(m_data, text, n) == 0;
}

bool CString::StartsWithNoCase(const char* text) const noexcept {
    const std::size_t n = StrLen(text);
    return n <= length() && compareNoCase(m_data, n, text, n) == 0;
}

bool CString::EndsWith(const char* text) const noexcept {
    const std::size_t n = StrLen(text);
    return n <= length() && std::memcmp(m_data + length() - n, text, n) == 0;
}

bool CString::EndsWithNoCase(const char* text) const noexcept {
    const std::size_t n = StrLen(text);
    return n <= length() && compareNoCase(m_data + length() - n, n, text, n) == 0;
}

bool CString::Contains(const char* text, bool caseSensitive) const noexcept {
    return search(m_data, length(), text ? text : "", StrLen(text), 0, caseSensitive) != npos;
}

std::size_t CString::find(char c, std::size_t from) const noexcept {
    const std::size_t len = length();
    if (from >= len)
        return npos;
    const void* p = std::memchr(m_data + from, c, len - from);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - m_data) : npos;
}

std::size_t CString::find(const char* text, std::size_t from) const noexcept {
    return search(m_data, length(), text ? text : "", StrLen(text), from, true);
}

std::size_t CString::rfind(char c, std::size_t from) const noexcept {
    const std::size_t len = length();
    if (len == 0)
        return npos;
    for (std::size_t i = std::min(from, len - 1) + 1; i-- > 0;)
        if (m_data[i] == c)
            return i;
    return npos;
}

std::size_t CString::rfind(const char* text, std::size_t from) const noexcept {
    const std::size_t len = length();
    const std::size_t n = StrLen(text);
    if (n > len)
        return npos;
    for (std::size_t i = std::min(from, len - n) + 1; i-- > 0;)
        if (std::memcmp(m_data + i, text, n) == 0)
            return i;
    return npos;
}

std::size_t CString::find_first_of(const char* set, std::size_t from) const noexcept {
    if (!set)
        return npos;
    for (std::size_t i = from; i < length(); ++i)
        if (std::strchr(set, m_data[i]) && m_data[i] != '\0')
            return i;
    return npos;
}

std::size_t CString::find_last_of(const char* set, std::size_t from) const noexcept {
    const std::size_t len = length();
    if (!set || len == 0)
        return npos;
    for (std::size_t i = std::min(from, len - 1) + 1; i-- > 0;)
        if (m_data[i] != '\0' && std::strchr(set, m_data[i]))
            return i;
    return npos;
}

int CString::FindString(const char* text, bool caseSensitive, int start) const noexcept {
    if (start < 0)
        start = 0;
    const std::size_t at = search(m_data, length(), text ? text : "", StrLen(text),
                                  static_cast<std::size_t>(start), caseSensitive);
    return at == npos ? -1 : static_cast<int>(at);
}

int CString::FindChar(int start, const char* set) const noexcept {
    const std::size_t at = find_first_of(set, start < 0 ? 0 : static_cast<std::size_t>(start));
    return at == npos ? -1 : static_cast<int>(at);
}

int CString::FindChar(char c, int start) const noexcept {
    const std::size_t at = find(c, start < 0 ? 0 : static_cast<std::size_t>(start));
    return at == npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const noexcept {
    const std::size_t at = rfind(c);
    return at == npos ? -1 : static_cast<int>(at);
}

CString CString::substr(std::size_t pos, std::size_t count) const {
    const std::size_t len = length();
    if (pos >= len)
        return CString();
    return CString(m_data + pos, static_cast<long long>(std::min(count, len - pos)));
}

CString CString::Mid(int start, int count) const {
    if (start < 0)
        start = 0;
    return substr(static_cast<std::size_t>(start), count < 0 ? npos : static_cast<std::size_t>(count));
}

CString CString::Left(int count) const {
    return count <= 0 ? CString() : substr(0, static_cast<std::size_t>(count));
}

CString CString::Right(int count) const {
    if (count <= 0)
        return CString();
    const std::size_t n = std::min(static_cast<std::size_t>(count), length());
    return substr(length() - n);
}

void CString::Split(TArray<CString>& parts, const char* separators) const {
    const char* seps = separators ? separators : "";
    const std::size_t len = length();
    std::size_t begin = 0;
    for (std::size_t i = 0; i < len; ++i) {
        if (m_data[i] != '\0' && std::strchr(seps, m_data[i])) {
            parts.push_back(CString(m_data + begin, static_cast<long long>(i - begin)));
            begin = i + 1;
        }
    }
    parts.push_back(CString(m_data + begin, static_cast<long long>(len - begin)));
}

TArray<CString> CString::Split(const char* separators) const {
    TArray<CString> parts;
    Split(parts, separators);
    return parts;
}

void CString::Split(const CString& text, TArray<CString>& parts, const char* separators) {
    text.Split(parts, separators);
}

CString CString::Join(const TArray<CString>& parts, const char* separator) {
    CString s;
    for (TArray<CString>::size_type i = 0; i < parts.size(); ++i) {
        if (i)
            s += separator;
        s += parts[i];
    }
    return s;
}

int CString::Replace(const char* from, const char* to, bool all) {
    const std::size_t nf = StrLen(from);
    if (nf == 0)
        return 0;
    const std::size_t nt = StrLen(to);
    CString result;
    int count = 0;
    std::size_t pos = 0;
    const std::size_t len = length();
    while (pos <= len) {
        const std::size_t at = search(m_data, len, from, nf, pos, true);
        if (at == npos)
            break;
        result.append(m_data + pos, static_cast<long long>(at - pos));
        result.append(to ? to : "", static_cast<long long>(nt));
        pos = at + nf;
        ++count;
        if (!all)
            break;
    }
    if (count == 0)
        return 0;
    result.append(m_data + pos, static_cast<long long>(len - pos));
    *this = std::move(result);
    return count;
}

int CString::Replace(char from, char to) {
    int count = 0;
    for (std::size_t i = 0; i < length(); ++i) {
        if (m_data[i] == from) {
            m_data[i] = to;
            ++count;
        }
    }
    return count;
}

CString& CString::MakeLower() noexcept {
    for (std::size_t i = 0; i < length(); ++i)
        m_data[i] = lowerAscii(m_data[i]);
    return *this;
}

CString& CString::MakeUpper() noexcept {
    for (std::size_t i = 0; i < length(); ++i)
        m_data[i] = upperAscii(m_data[i]);
    return *this;
}

CString CString::ToLower() const {
    CString s(*this);
    s.MakeLower();
    return s;
}

CString CString::ToUpper() const {
    CString s(*this);
    s.MakeUpper();
    return s;
}

CString& CString::TrimLeft() {
    std::size_t n = 0;
    while (n < length() && isBlank(m_data[n]))
        ++n;
    return erase(0, n);
}

CString& CString::TrimRight() {
    std::size_t len = length();
    while (len > 0 && isBlank(m_data[len - 1]))
        --len;
    resize(len);
    return *this;
}

CString CString::Trimmed() const {
    CString s(*this);
    s.Trim();
    return s;
}

CStringW CString::ConvertToUTF16() const {
    return CStringW(Utf8ToUtf16(view()));
}

CString operator+(const CString& a, const CString& b) {
    CString s;
    s.reserve(a.length() + b.length());
    s += a;
    s += b;
    return s;
}

CString operator+(const CString& a, const char* b) {
    CString s(a);
    s += b;
    return s;
}

CString operator+(const char* a, const CString& b) {
    CString s(a);
    s += b;
    return s;
}

CString operator+(const CString& a, char b) {
    CString s(a);
    s += b;
    return s;
}

CString operator+(char a, const CString& b) {
    CString s(1, a);
    s += b;
    return s;
}

// CStringW

CStringW::CStringW(const char16_t* text, long long length) {
    if (!text)
        return;
    if (length < 0)
        m_text = text;
    else
        m_text.assign(text, static_cast<std::size_t>(length));
}

CStringW::CStringW(const char* text, long long length)
    : m_text(Utf8ToUtf16(std::string_view(text ? text : "", textLength(text, length)))) {}

CStringW::CStringW(const CString& text) : m_text(Utf8ToUtf16(text.view())) {}

CStringW& CStringW::operator=(const char16_t* text) {
    if (text)
        m_text = text;
    else
        m_text.clear();
    return *this;
}

char16_t CStringW::operator[](std::size_t index) const {
    if (index >= m_text.size())
        ThrowOutOfRangeException("CStringW: index out of range.");
    return m_text[index];
}

CStringW& CStringW::operator+=(const char16_t* text) {
    if (text)
        m_text += text;
    return *this;
}

bool CStringW::EqualsNoCase(const CStringW& other) const noexcept {
    if (m_text.size() != other.m_text.size())
        return false;
    auto lower = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    for (std::size_t i = 0; i < m_text.size(); ++i)
        if (lower(m_text[i]) != lower(other.m_text[i]))
            return false;
    return true;
}

CStringW CStringW::substr(std::size_t pos, std::size_t count) const {
    if (pos >= m_text.size())
        return CStringW();
    return CStringW(m_text.substr(pos, count));
}

void CStringW::Split(TArray<CStringW>& parts, const char16_t* separators) const {
    const std::u16string_view seps = separators ? std::u16string_view(separators) : std::u16string_view();
    std::size_t begin = 0;
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        if (seps.find(m_text[i]) != std::u16string_view::npos) {
            parts.push_back(CStringW(m_text.substr(begin, i - begin)));
            begin = i + 1;
        }
    }
    parts.push_back(CStringW(m_text.substr(begin)));
}

CString CStringW::ConvertToUTF8() const {
    return CString(m_text.c_str(), static_cast<long long>(m_text.size()));
}

// Free functions

int scasecmp(const char* a, const char* b) noexcept {
    return compareNoCase(a ? a : "", StrLen(a), b ? b : "", StrLen(b));
}

int sncasecmp(const char* a, const char* b, std::size_t n) noexcept {
    return compareNoCase(a ? a : "", std::min(StrLen(a), n), b ? b : "", std::min(StrLen(b), n));
}

int StrNCmp(const char* a, const char* b, std::size_t n) noexcept {
    return compareBytes(a ? a : "", std::min(StrLen(a), n), b ? b : "", std::min(StrLen(b), n));
}

int StrCmp(const char* a, const char* b) noexcept {
    return compareBytes(a ? a : "", StrLen(a), b ? b : "", StrLen(b));
}

char* StrCpy(char* destination, const char* source, std::size_t size) noexcept {
    if (!destination || size == 0)
        return destination;
    std::size_t n = 0;
    if (source) {
        while (n + 1 < size && source[n])
            ++n;
        std::memmove(destination, source, n);
    }
    destination[n] = '\0';
    return destination;
}

std::size_t StrLen(const char* text) noexcept {
    return text ? std::strlen(text) : 0;
}

CString strprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    CString s = CString::FromFormatV(format, args);
    va_end(args);
    return s;
}

CString vstrprintf(const char* format, va_list args) {
    return CString::FromFormatV(format, args);
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        char32_t cp = 0xFFFD;
        std::size_t extra = 0;
        char32_t minimum = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (k <= extra) {
            // A truncated sequence: one replacement for the bytes read so far.
            out.push_back(u'\uFFFD');
            i += k;
            continue;
        }
        i += extra + 1;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
        } else if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            } else {
                cp = 0xFFFD;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace tyx
