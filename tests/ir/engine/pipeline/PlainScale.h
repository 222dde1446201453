#pragma once
// The plain rule of the 257-entry scale of a float frame, for the tests of the scale's fast and
// banded paths: entry i + 1 the first highest value shown with index i in pixel order, empty
// entries repeating the one before them, the range's ends (as floats) at both ends.
#include <cstddef>
#include <cstdint>

inline void PlainScale(const float* values, const std::uint8_t* image, std::size_t n, double low, double high,
                       double* expected) {
    bool filled[257] = {};
    const double lowEnd = double(float(low)), highEnd = double(float(high));
    for (int j = 0; j < 256; ++j)
        expected[j] = lowEnd;
    expected[256] = highEnd;
    for (std::size_t k = 0; k < n; ++k) {
        const double v = double(values[k]);
        if (v > expected[image[k] + 1])
            expected[image[k] + 1] = v;
        filled[image[k] + 1] = true;
    }
    expected[256] = highEnd;
    for (int j = 1; j < 256; ++j)
        if (!filled[j])
            expected[j] = expected[j - 1];
}
