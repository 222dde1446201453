#pragma once
// Numbers and texts of the command line, read with the rules of the C library's readers in the
// "C" locale whatever the process locale is: leading blanks skipped, reading stops at the first
// character that does not belong, a value without digits is 0.
#include <cstddef>
#include <cstdint>

namespace kdwnucutil {

// strtoul's value (beyond its range: its largest), cut to 32 bits.
std::uint32_t ReadUnsigned(const char* text);
// strtol's value (beyond its range: its limit), as the low bits of the field that takes it.
long ReadSigned(const char* text);
// strtod's value; digits tells whether any character was read as part of a number.
double ReadReal(const char* text, bool* digits = nullptr);

// Copies text into a field of size bytes (terminator included): cut before the first line break,
// which a header line cannot hold, and at the last whole UTF-8 character that fits.
void CopyText(char* field, std::size_t size, const char* text);

// value rounded to the nearest integer, halves away from zero, held to 0 ... 0xFFFFFFFF (not a
// number: 0).
std::uint32_t RoundToCount(double value);

} // namespace kdwnucutil
