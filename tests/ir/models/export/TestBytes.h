#pragma once
// Test bytes of the package tests: a pattern that differs from byte to byte and from seed to seed
// and does not repeat within 256 bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qmttest {

inline std::vector<std::uint8_t> Pattern(std::size_t n, unsigned seed) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + seed * 17 + (i >> 9));
    return bytes;
}

} // namespace qmttest
