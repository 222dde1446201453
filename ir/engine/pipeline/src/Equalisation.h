#pragma once
// Shared steps of the equalising renderers (APE, DDE): the value-to-bin rule of a frame and the
// plateau-clipped cumulative map of a histogram. Internal to the pipeline library.
#include "ImageTypes.h"

#include "tyx/DataType.h"
#include "tyx/TypedBuffer.h"

#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

namespace tyx::ir::detail {

// Direct types (8 to 32-bit integers) use the value itself as the bin; Int64, Flt32 and Flt64
// are stretched from the range onto bins 0 to T - 1 by a factor.
inline bool IsDirectType(tyx::EDataType t) {
    return t >= tyx::Int8 && t <= tyx::UInt32;
}
inline bool IsEqualisedType(tyx::EDataType t) {
    return tyx::IsSampleTypeIn<ImageSampleTypes>(t);
}

struct SBinning {
    bool direct = true;
    bool logAxis = false;
    std::uint32_t top = 255;
    double lower = 0, upper = 255; // direct: bin bounds within 0 to T
    double a = 0, b = 0;           // rescaled: working range (logarithms on the log axis)
    double factor = 0;

    // Sets up the rule; fixedSet/fixed give a caller's factor for the linear rescaled axis. A
    // range of zero or undefined width gives the factor 0 (every value in bin 0).
    void Setup(bool isDirect, bool useLog, std::uint32_t topBin, double lo, double hi, bool fixedSet,
               float fixed) {
        direct = isDirect;
        logAxis = useLog && !isDirect;
        top = topBin;
        if (direct) {
            lower = std::clamp(std::trunc(std::isnan(lo) ? 0.0 : lo), 0.0, double(top));
            upper = std::clamp(std::trunc(std::isnan(hi) ? double(top) : hi), 0.0, double(top));
            return;
        }
        a = logAxis ? std::log(lo) : lo;
        b = logAxis ? std::log(hi) : hi;
        const double diff = b - a;
        if (!logAxis && fixedSet)
            factor = double(fixed);
        else
            factor = (diff > 0.0 && std::isfinite(diff)) ? double(float((double(top) - 1.0) / diff)) : 0.0;
    }

    // The clamps are written out on values (the same comparisons as std::clamp and std::min),
    // so that the per-pixel loops keep them in registers.
    std::uint32_t Bin(double x) const {
        if (direct) {
            if (std::isnan(x))
                return std::uint32_t(lower);
            const double t = std::trunc(x);
            return std::uint32_t(t < lower ? lower : (upper < t ? upper : t));
        }
        double v = logAxis ? std::log(x) : x;
        if (std::isnan(v) || !(a <= b))
            v = a;
        else
            v = v < a ? a : (b < v ? b : v);
        const double p = (v - a) * factor;
        if (!(p >= 0.0) || !std::isfinite(p))
            return 0;
        const double topBin = double(top);
        return std::uint32_t(topBin < p ? topBin : p);
    }
};

// Clips every bin at the plateau and maps each bin to the share of clipped counts up to and
// including it, spread over numColors indexes. No counts: every bin maps to 0.
inline void PlateauEqualise(const std::uint32_t* histogram, std::uint32_t* indexMap, std::uint32_t bins,
                            std::uint32_t plateau, std::uint32_t numColors) {
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < bins; ++i)
        total += std::min(histogram[i], plateau);
    if (total == 0) {
        std::memset(indexMap, 0, sizeof(std::uint32_t) * bins);
        return;
    }
    const std::uint32_t colors = std::clamp<std::uint32_t>(numColors, 1, 256);
    std::uint64_t running = 0;
    // The occupied share of the bins below and at i, as an index 0 to colors - 1: the quotient
    // running * (colors - 1) / total. Running only grows, so the quotient is found by stepping it
    // up rather than by a division per bin; the products stay below 2^56 (total is at most 2^48).
    std::uint64_t index = 0;
    for (std::uint32_t i = 0; i < bins; ++i) {
        running += std::min(histogram[i], plateau);
        const std::uint64_t target = running * (colors - 1);
        while ((index + 1) * total <= target)
            ++index;
        indexMap[i] = std::uint32_t(index);
    }
}

// The palette index of x: x rounded half away from zero and held within 0 to 255, NaN giving 0;
// the same as std::round followed by the clamp, without the library call. Inside (0, 255) the
// integer part is exact and so is the fraction x - trunc(x).
inline std::uint8_t RoundToIndex(double x) {
    if (!(x > 0.0))
        return 0;
    if (x >= 255.0)
        return 255;
    const int whole = int(x);
    return std::uint8_t(whole + (x - double(whole) >= 0.5 ? 1 : 0));
}

// The 257-entry scale from an index image: entry 0 the low end, entry i + 1 the largest value
// shown with index i (the entry before it when none is), entry 256 the high end.
// The image is walked in a fixed number of parts at once. Each part keeps, per entry, the first
// of its largest values above the starting entry, as one walk over the part would; merging the
// parts in image order with the same strict comparison then gives exactly the entries of one walk
// over the whole image, whatever the number of threads.
template <class GetValue>
void CollectScale(double* scale, const std::uint8_t* image, std::size_t n, double lowEnd, double highEnd,
                  GetValue value) {
    struct SPart {
        double top[257];
        bool filled[257];
    };
    constexpr std::size_t kParts = 16;
    std::vector<SPart> parts(kParts);
    tbb::parallel_for(std::size_t(0), kParts, [&](std::size_t p) {
        SPart& part = parts[p];
        for (int j = 0; j < 256; ++j)
            part.top[j] = lowEnd;
        part.top[256] = highEnd;
        std::fill(std::begin(part.filled), std::end(part.filled), false);
        const std::size_t end = n / kParts * (p + 1) + (p + 1 == kParts ? n % kParts : 0);
        for (std::size_t k = n / kParts * p; k < end; ++k) {
            const double v = value(k);
            const int e = image[k] + 1;
            if (v > part.top[e])
                part.top[e] = v;
            part.filled[e] = true;
        }
    });
    bool filled[257] = {};
    for (int j = 0; j < 256; ++j)
        scale[j] = lowEnd;
    scale[256] = highEnd;
    for (const SPart& part : parts)
        for (int e = 0; e < 257; ++e) {
            if (part.top[e] > scale[e])
                scale[e] = part.top[e];
            filled[e] = filled[e] || part.filled[e];
        }
    scale[0] = lowEnd;
    scale[256] = highEnd;
    for (int j = 1; j < 256; ++j)
        if (!filled[j])
            scale[j] = scale[j - 1];
}

// Calls render(data, direct) with the frame's elements as their own type; direct tells whether
// the type uses the value itself as the bin. Types that are not equalised call nothing.
template <class Render> void DispatchEqualisedType(const tyx::STypedData& image, Render&& render) {
    VisitImage(image, [&](const auto* data) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(data)>>;
        render(data, std::is_integral_v<T> && sizeof(T) <= 4); // as IsDirectType
    });
}

} // namespace tyx::ir::detail
