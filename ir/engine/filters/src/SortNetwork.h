#pragma once
// The compare-exchanges of Batcher's odd-even merge sort, shared by the plain median and the vector
// one. A constant expression: the vector rows evaluate it while compiling, so no copy of it is
// built for AVX2.
#include <cstdint>

namespace tyx::ir::detail {

// The exchanges of the sort of count elements (at most 32), in order, as index pairs (lower index
// first). The count is padded to a power of two with the type's maximum; exchanges that touch the
// padding change nothing and are left out.
struct SSortNetwork {
    std::uint8_t pairs[256][2] = {};
    int size = 0;

    constexpr explicit SSortNetwork(int count) {
        int n = 1;
        while (n < count)
            n <<= 1;
        for (int p = 1; p < n; p <<= 1)
            for (int k = p; k >= 1; k >>= 1)
                for (int j = k % p; j <= n - 1 - k; j += 2 * k)
                    for (int i = 0; i <= (k - 1 < n - j - k - 1 ? k - 1 : n - j - k - 1); ++i)
                        if ((i + j) / (2 * p) == (i + j + k) / (2 * p) && i + j + k < count) {
                            pairs[size][0] = static_cast<std::uint8_t>(i + j);
                            pairs[size][1] = static_cast<std::uint8_t>(i + j + k);
                            ++size;
                        }
    }
};

} // namespace tyx::ir::detail
