#pragma once
// What the NUC-file sources share and do not export: the "C"-locale number conversions, the
// growing text buffer the header is formatted into, stream sizes and the file-name rules.
#include "kdw/kdwTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace kdw::nuc {

constexpr std::uint32_t kOk = 0;
constexpr std::uint32_t kFail = 0xFFFFFFFFu;
// Paths with the extension a function appends fit in this many characters.
constexpr std::size_t kMaxPath = 511;

// atof's rules in the "C" locale, converted to single precision (beyond its range: infinity).
float ParseFloat(const char* text);

// A NUL-terminated text that grows as it is appended to (malloc/realloc); on an allocation failure
// it keeps what it had and remembers the failure.
class CTextBuffer {
public:
    CTextBuffer() = default;
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;
    ~CTextBuffer();
    void Append(const char* text, std::size_t length);
    void Append(const char* text);
    void AppendUnsigned(std::uint32_t value);
    void AppendFixed6(float value); // printf's "%f"
    const char* Text() const { return m_text ? m_text : ""; }
    std::size_t Length() const { return m_length; }
    bool Failed() const { return m_failed; }

private:
    char* m_text = nullptr;
    std::size_t m_length = 0;
    std::size_t m_capacity = 0;
    bool m_failed = false;
};

// The header text exactly as kdwSaveNUCFile writes it, "DATA" line included.
void FormatHeader(const kdwSNUCInfo& info, CTextBuffer& out);

// Bytes from the stream's position to its end; -1 when it cannot be told.
long long RemainingBytes(FILE* file);

// Whether the two texts are equal, ignoring ASCII case.
bool EqualNoCase(const char* a, const char* b);
// Whether text ends in suffix, ignoring ASCII case.
bool EndsWithNoCase(const char* text, const char* suffix);
// base + extension into out (kMaxPath + 1 bytes); false when it does not fit.
bool JoinPath(char* out, const char* base, std::size_t baseLength, const char* extension);

} // namespace kdw::nuc
