#pragma once
// Number conversions of the interpreter, independent of the process locale: the C library's
// base-0 integer and decimal conversions (with their saturation), and the truncation of
// floating-point values to 64-bit integers.
#include "tyx/String.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tyx::cam::gic::detail {

// Base-0 integer (decimal, "0x" hexadecimal, leading-zero octal); values beyond the 64-bit range
// saturate; a null or empty text gives 0.
std::int64_t ParseInt(const char* text);
// Decimal floating-point number; a null or empty text gives 0.0.
double ParseFloat(const char* text);
// Hexadecimal with an optional "0x" prefix; 0 when there are no digits.
std::uint64_t ParseHex(const char* text);

// Toward zero; NaN gives 0 and values beyond the range saturate.
inline std::int64_t TruncToInt64(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (v < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

} // namespace tyx::cam::gic::detail
