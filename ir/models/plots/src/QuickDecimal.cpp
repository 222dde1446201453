#include "QuickDecimal.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace tyx::ir::plots {

namespace {

// How near a half the scaled value may come before its rounding is left to the exact path. The
// multiplication errs by a few parts in 10^16 of a value below 10^12, far less than this.
constexpr double kTieWindow = 1e-3;

// The decimal exponents the fast path takes; beyond, the scale would leave the doubles.
constexpr int kExponentLimit = 290;
// 10^k for k from -300 to 300, by repeated multiplication and division: each within a few parts
// in 10^14 of the true power, which the tie window leaves far behind.
constexpr int kLowestPower = -300;
constexpr std::array<double, 601> kPowers = [] {
    std::array<double, 601> p{};
    p[300] = 1.0;
    for (int k = 1; k <= 300; ++k) {
        p[std::size_t(300 + k)] = p[std::size_t(300 + k - 1)] * 10.0;
        p[std::size_t(300 - k)] = p[std::size_t(300 - k + 1)] / 10.0;
    }
    return p;
}();

double Power(int k) {
    return kPowers[std::size_t(k - kLowestPower)];
}

// The nearest integer of a non-negative scaled value below 2^62, or -1 when it lies within the
// window of a half.
std::int64_t Nearest(double scaled) {
    const auto below = static_cast<std::int64_t>(scaled);
    const double fraction = scaled - static_cast<double>(below);
    if (std::fabs(fraction - 0.5) < kTieWindow)
        return -1;
    // Away from a half, adding it and cutting rounds to the nearest without a branch.
    return static_cast<std::int64_t>(scaled + 0.5);
}

// "00" to "99".
constexpr std::array<char, 200> kPairs = [] {
    std::array<char, 200> text{};
    for (int i = 0; i < 100; ++i) {
        text[std::size_t(2 * i)] = char('0' + i / 10);
        text[std::size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return text;
}();

const char* Pair(unsigned n) {
    return kPairs.data() + 2 * n;
}

// The six digits of n below 10^6.
char* SixDigits(unsigned n, char* out) {
    const char* high = Pair(n / 10000);
    const char* middle = Pair(n / 100 % 100);
    const char* low = Pair(n % 100);
    out[0] = high[0];
    out[1] = high[1];
    out[2] = middle[0];
    out[3] = middle[1];
    out[4] = low[0];
    out[5] = low[1];
    return out + 6;
}

} // namespace

char* QuickExponent(double value, char* out) {
    if (!std::isfinite(value) || value == 0.0)
        return nullptr;
    const double a = std::fabs(value);
    const int biased = static_cast<int>(std::bit_cast<std::uint64_t>(a) >> 52);
    // Subnormal doubles (never a widened float) take the exact path.
    if (biased == 0)
        return nullptr;
    // a lies in [2^binary, 2^(binary+1)): its decimal exponent is floor(binary log10 2) or one
    // more (78913 / 2^18 is log10 2 to within 10^-6; the shift rounds down for negatives too).
    const int binary = biased - 1023;
    int exponent = (binary * 78913) >> 18;
    if (exponent < -kExponentLimit || exponent > kExponentLimit)
        return nullptr;
    double scaled = a * Power(6 - exponent);
    if (scaled >= 9999999.5) {
        ++exponent;
        scaled = a * Power(6 - exponent);
    }
    std::int64_t n = Nearest(scaled);
    if (n < 0 || n < 999999)
        return nullptr;
    if (n >= 10000000) {
        // Rounded up to the next power of ten.
        n /= 10;
        ++exponent;
    }
    if (n < 1000000)
        return nullptr;
    if (std::signbit(value))
        *out++ = '-';
    *out++ = char('0' + n / 1000000);
    *out++ = '.';
    out = SixDigits(unsigned(n % 1000000), out);
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const unsigned e = unsigned(exponent < 0 ? -exponent : exponent);
    if (e >= 100)
        *out++ = char('0' + e / 100);
    const char* pair = Pair(e % 100);
    *out++ = pair[0];
    *out++ = pair[1];
    return out;
}

char* QuickFixed6(double value, char* out) {
    const double a = std::fabs(value);
    if (!(a < 1e6))
        return nullptr;
    const std::int64_t n = Nearest(a * 1e6);
    if (n < 0)
        return nullptr;
    if (std::signbit(value))
        *out++ = '-';
    std::uint64_t whole = std::uint64_t(n) / 1000000;
    char integer[8];
    char* end = integer + sizeof integer;
    char* first = end;
    do {
        *--first = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    while (first != end)
        *out++ = *first++;
    *out++ = '.';
    return SixDigits(unsigned(std::uint64_t(n) % 1000000), out);
}

} // namespace tyx::ir::plots
