#pragma once
// tyx::CString, the 8-bit string in which names, paths, values and messages pass between the
// libraries, and tyx::CStringW, its UTF-16 counterpart.
//
// CString holds UTF-8 text (any bytes are kept as given). It is one pointer wide: the pointer
// addresses the characters, and a small header in front of them holds the length and the
// capacity. An empty string points at a shared empty text, so c_str() is never null. Copies are
// deep, so strings may be handed between threads freely.
//
// Positions and counts are in bytes (UTF-16 units for CStringW). Every search that finds nothing
// answers npos (the size_t forms) or -1 (the int forms). Letter-case rules are ASCII only and
// do not depend on the process locale.
#include "tyx/Array.h"
#include "tyx/Export.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tyx {

class CStringW;

class TYX_EXPORT CString {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    CString() noexcept;
    // From text with a length in bytes; -1 takes the text up to its terminating zero. A null text
    // gives the empty string.
    CString(const char* text, long long length = -1);
    // From UTF-16 text with a length in units (-1: up to the terminating zero), converted to UTF-8.
    CString(const char16_t* text, long long length = -1);
    explicit CString(const CStringW& text);
    explicit CString(std::string_view text);
    CString(const std::string& text);
    // n copies of a character.
    CString(std::size_t n, char c);
    CString(const CString& other);
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* text);
    CString& operator=(const char16_t* text);
    CString& operator=(char c);

    // Replaces the content with length bytes of text (-1: up to its terminating zero).
    CString& assign(const char* text, long long length = -1);

    // Access.
    const char* c_str() const noexcept { return m_data; }
    const char* data() const noexcept { return m_data; }
    // Writable characters (length() of them and the terminating zero).
    char* data();
    std::string_view view() const noexcept { return {m_data, length()}; }
    std::string str() const { return std::string(m_data, length()); }
    std::size_t length() const noexcept;
    std::size_t size() const noexcept { return length(); }
    std::size_t capacity() const noexcept;
    bool empty() const noexcept { return length() == 0; }
    bool IsEmpty() const noexcept { return empty(); }
    // Drops the content; the storage stays.
    void clear() noexcept;
    void Empty() noexcept { clear(); }
    // Drops the content and frees the storage.
    void Destroy() noexcept;
    void reserve(std::size_t n);
    // Cuts to n bytes or grows with the fill character.
    void resize(std::size_t n, char fill = '\0');
    // Raises the out-of-range exception for an index at or past the length.
    char& operator[](std::size_t index);
    char operator[](std::size_t index) const;
    char at(std::size_t index) const { return (*this)[index]; }
    char GetAt(std::size_t index) const { return (*this)[index]; }
    // The last character, 0 for the empty string.
    char back() const noexcept { return empty() ? '\0' : m_data[length() - 1]; }
    const char* begin() const noexcept { return m_data; }
    const char* end() const noexcept { return m_data + length(); }

    // Appending.
    CString& operator+=(const CString& text) { return append(text.m_data, text.length()); }
    CString& operator+=(const char* text) { return append(text); }
    CString& operator+=(char c) { return append(&c, 1); }
    CString& append(const char* text, long long length = -1);
    CString& append(const CString& text) { return append(text.m_data, text.length()); }
    CString& push_back(char c) { return append(&c, 1); }
    CString& insert(std::size_t pos, const char* text);
    // Removes count bytes from pos on (cut at the end).
    CString& erase(std::size_t pos, std::size_t count = npos);

    // Formatting with printf rules (in the "C" locale); replaces the content. Answers the length.
    int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int FormatV(const char* format, va_list args);
    // Appends formatted text.
    int AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int AppendFormatV(const char* format, va_list args);
    static CString FromFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static CString FromFormatV(const char* format, va_list args);
    static CString FromInt(int value);

    // Comparison: 0 when equal, negative when this sorts first (bytes compared as unsigned).
    int compare(const char* text) const noexcept;
    int compare(const CString& other) const noexcept;
    int CompareNoCase(const char* text) const noexcept;
    int CompareNoCase(const CString& other) const noexcept;
    bool Equals(const char* text) const noexcept { return compare(text) == 0; }
    bool Equals(const CString& other) const noexcept;
    bool EqualsNoCase(const char* text) const noexcept { return CompareNoCase(text) == 0; }
    bool EqualsNoCase(const CString& other) const noexcept;
    bool StartsWith(const char* text) const noexcept;
    bool StartsWithNoCase(const char* text) const noexcept;
    bool EndsWith(const char* text) const noexcept;
    bool EndsWithNoCase(const char* text) const noexcept;
    // True when text occurs in the string; caseSensitive false ignores letter case.
    bool Contains(const char* text, bool caseSensitive = true) const noexcept;
    bool ContainsNoCase(const char* text) const noexcept { return Contains(text, false); }

    // Searching.
    std::size_t find(char c, std::size_t from = 0) const noexcept;
    std::size_t find(const char* text, std::size_t from = 0) const noexcept;
    std::size_t find(const CString& text, std::size_t from = 0) const noexcept {
        return find(text.c_str(), from);
    }
    // The last occurrence starting at or before from.
    std::size_t rfind(char c, std::size_t from = npos) const noexcept;
    std::size_t rfind(const char* text, std::size_t from = npos) const noexcept;
    std::size_t find_first_of(const char* set, std::size_t from = 0) const noexcept;
    std::size_t find_last_of(const char* set, std::size_t from = npos) const noexcept;
    // Position of the first occurrence at or after start, -1 when absent (flag as for Contains).
    int FindString(const char* text, bool caseSensitive = true, int start = 0) const noexcept;
    // Position of the first character at or after start that belongs to set, -1 when none.
    int FindChar(int start, const char* set) const noexcept;
    int FindChar(char c, int start = 0) const noexcept;
    int ReverseFind(char c) const noexcept;

    // Sub-strings; a start past the end gives the empty string, the count is cut at the end.
    CString substr(std::size_t pos = 0, std::size_t count = npos) const;
    // count -1 (or any negative count): to the end.
    CString Mid(int start, int count = -1) const;
    CString SubString(int start, int count = -1) const { return Mid(start, count); }
    CString Left(int count) const;
    CString Right(int count) const;

    // Appends to parts the pieces between any of the separator characters, empty pieces
    // included: n separators give n + 1 pieces (the empty string gives one empty piece).
    void Split(TArray<CString>& parts, const char* separators) const;
    TArray<CString> Split(const char* separators) const;
    static void Split(const CString& text, TArray<CString>& parts, const char* separators);
    // The parts joined with the separator between them.
    static CString Join(const TArray<CString>& parts, const char* separator);

    // Replaces the first (all false) or every occurrence of from by to; answers the count.
    int Replace(const char* from, const char* to, bool all = true);
    int Replace(char from, char to);

    // Case and white space (ASCII rules).
    CString& MakeLower() noexcept;
    CString& MakeUpper() noexcept;
    CString ToLower() const;
    CString ToUpper() const;
    CString& Trim() { return TrimLeft().TrimRight(); }
    CString& TrimLeft();
    CString& TrimRight();
    CString Trimmed() const;

    // Encodings: the text is UTF-8 already; invalid sequences become U+FFFD in UTF-16.
    CString ConvertToUTF8() const { return *this; }
    CStringW ConvertToUTF16() const;
    static CString FromUTF8(const char* text, long long length = -1) { return CString(text, length); }
    static CString FromUTF16(const char16_t* text, long long length = -1) { return CString(text, length); }

    friend bool operator==(const CString& a, const CString& b) noexcept { return a.Equals(b); }
    friend bool operator==(const CString& a, const char* b) noexcept { return a.compare(b) == 0; }
    friend bool operator<(const CString& a, const CString& b) noexcept { return a.compare(b) < 0; }
    friend bool operator>(const CString& a, const CString& b) noexcept { return a.compare(b) > 0; }
    friend bool operator<=(const CString& a, const CString& b) noexcept { return a.compare(b) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) noexcept { return a.compare(b) >= 0; }

private:
    struct SHeader;
    SHeader* header() const noexcept;
    bool isShared() const noexcept;
    void grow(std::size_t n);

    char* m_data;
};

TYX_EXPORT CString operator+(const CString& a, const CString& b);
TYX_EXPORT CString operator+(const CString& a, const char* b);
TYX_EXPORT CString operator+(const char* a, const CString& b);
TYX_EXPORT CString operator+(const CString& a, char b);
TYX_EXPORT CString operator+(char a, const CString& b);

// UTF-16 text, in the same style as CString.
class TYX_EXPORT CStringW {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    CStringW() = default;
    CStringW(const char16_t* text, long long length = -1);
    // From UTF-8 text (-1: up to its terminating zero); invalid sequences become U+FFFD.
    explicit CStringW(const char* text, long long length = -1);
    explicit CStringW(const CString& text);
    explicit CStringW(std::u16string text) : m_text(std::move(text)) {}

    CStringW& operator=(const char16_t* text);

    const char16_t* c_str() const noexcept { return m_text.c_str(); }
    const char16_t* data() const noexcept { return m_text.data(); }
    std::size_t length() const noexcept { return m_text.size(); }
    std::size_t size() const noexcept { return m_text.size(); }
    bool empty() const noexcept { return m_text.empty(); }
    bool IsEmpty() const noexcept { return m_text.empty(); }
    void clear() noexcept { m_text.clear(); }
    char16_t operator[](std::size_t index) const;
    const std::u16string& str() const noexcept { return m_text; }

    CStringW& operator+=(const CStringW& text) {
        m_text += text.m_text;
        return *this;
    }
    CStringW& operator+=(const char16_t* text);
    CStringW& operator+=(char16_t c) {
        m_text += c;
        return *this;
    }

    int compare(const CStringW& other) const noexcept { return m_text.compare(other.m_text); }
    bool Equals(const CStringW& other) const noexcept { return m_text == other.m_text; }
    bool EqualsNoCase(const CStringW& other) const noexcept;
    std::size_t find(char16_t c, std::size_t from = 0) const noexcept { return m_text.find(c, from); }
    CStringW substr(std::size_t pos = 0, std::size_t count = npos) const;
    void Split(TArray<CStringW>& parts, const char16_t* separators) const;

    CString ConvertToUTF8() const;
    static CStringW FromUTF8(const char* text, long long length = -1) { return CStringW(text, length); }

    friend bool operator==(const CStringW& a, const CStringW& b) noexcept { return a.m_text == b.m_text; }
    friend bool operator<(const CStringW& a, const CStringW& b) noexcept { return a.m_text < b.m_text; }
    friend CStringW operator+(const CStringW& a, const CStringW& b) { return CStringW(a.m_text + b.m_text); }

private:
    std::u16string m_text;
};

// Case-insensitive comparison of two texts (ASCII letters; null counts as ""): 0 when equal.
TYX_EXPORT int scasecmp(const char* a, const char* b) noexcept;
TYX_EXPORT int sncasecmp(const char* a, const char* b, std::size_t n) noexcept;
// Compares at most n bytes, case counts: 0 when equal (null counts as "").
TYX_EXPORT int StrNCmp(const char* a, const char* b, std::size_t n) noexcept;
TYX_EXPORT int StrCmp(const char* a, const char* b) noexcept;
// Bounded copy: at most size - 1 bytes of source, always zero-terminated (size 0 writes
// nothing). Answers the destination.
TYX_EXPORT char* StrCpy(char* destination, const char* source, std::size_t size) noexcept;
// Length of a text, 0 for null.
TYX_EXPORT std::size_t StrLen(const char* text) noexcept;

// printf-style formatting into a new string (in the "C" locale).
TYX_EXPORT CString strprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
TYX_EXPORT CString vstrprintf(const char* format, va_list args);

// UTF conversions of whole texts; invalid input becomes U+FFFD.
TYX_EXPORT std::u16string Utf8ToUtf16(std::string_view text);
TYX_EXPORT std::string Utf16ToUtf8(std::u16string_view text);

} // namespace tyx

template <> struct std::hash<tyx::CString> {
    std::size_t operator()(const tyx::CString& s) const noexcept {
        return std::hash<std::string_view>()(s.view());
    }
};

// The text-to-number conversions and number classes belong with the strings.
#include "tyx/Numbers.h"
