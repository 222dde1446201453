#include "tyx/ir/internal/SubtractionEngine.h"

#include "tyx/ir/internal/ForEachChunk.h"

#include <type_traits>

namespace tyx::ir {

namespace {

template <class A, class B> inline float Difference(A a, B b) noexcept {
    if constexpr (std::is_same_v<A, std::uint16_t> && std::is_same_v<B, std::uint16_t>)
        return static_cast<float>(static_cast<std::int32_t>(a) - static_cast<std::int32_t>(b));
    else
        return static_cast<float>(a) - static_cast<float>(b);
}

template <class A> bool SubtractFrom(float* out, const A* a, const STypedData& b, std::uint32_t n) {
    if (b.type == UInt16)
        SubHelper(out, a, b.as<const std::uint16_t>(), n);
    else if (b.type == Flt32)
        SubHelper(out, a, b.as<const float>(), n);
    else
        return false;
    return true;
}

} // namespace

template <class Out, class A, class B> void SubHelper(Out* out, const A* a, const B* b, std::uint32_t n) {
    ForEachChunk(n, [&](int, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
            out[i] = Difference(a[i], b[i]);
    });
}

template <class Out, class A, class B>
double SubHelperWithMean(Out* out, const A* a, const B* b, std::uint32_t n) {
    double sums[kChunkCount] = {};
    ForEachChunk(n, [&](int k, std::uint32_t begin, std::uint32_t end) {
        double s = 0.0;
        for (std::uint32_t i = begin; i < end; ++i) {
            out[i] = Difference(a[i], b[i]);
            s += static_cast<double>(b[i]);
        }
        sums[k] = s;
    });
    if (n == 0)
        return 0.0;
    double total = 0.0;
    for (double s : sums)
        total += s;
    return total / static_cast<double>(n);
}

#define TYX_SUB_INSTANCES(A, B)                                                                              \
    template void SubHelper<float, A, B>(float*, const A*, const B*, std::uint32_t);                         \
    template double SubHelperWithMean<float, A, B>(float*, const A*, const B*, std::uint32_t);
TYX_SUB_INSTANCES(std::uint16_t, std::uint16_t)
TYX_SUB_INSTANCES(std::uint16_t, float)
TYX_SUB_INSTANCES(float, std::uint16_t)
TYX_SUB_INSTANCES(float, float)
#undef TYX_SUB_INSTANCES

bool SubtractFrames(float* out, const STypedData& a, const STypedData& b, std::uint32_t n) {
    if (!out || !a.data || !b.data)
        return false;
    if (a.type == UInt16)
        return SubtractFrom(out, a.as<const std::uint16_t>(), b, n);
    if (a.type == Flt32)
        return SubtractFrom(out, a.as<const float>(), b, n);
    return false;
}

double ChunkedMean(const STypedData& frame, std::uint32_t n) {
    if (n == 0 || !frame.data || (frame.type != UInt16 && frame.type != Flt32))
        return 0.0;
    double sums[kChunkCount] = {};
    auto sumOf = [&](const auto* p) {
        ForEachChunk(n, [&](int k, std::uint32_t begin, std::uint32_t end) {
            double s = 0.0;
            for (std::uint32_t i = begin; i < end; ++i)
                s += static_cast<double>(p[i]);
            sums[k] = s;
        });
    };
    if (frame.type == UInt16)
        sumOf(frame.as<const std::uint16_t>());
    else
        sumOf(frame.as<const float>());
    double total = 0.0;
    for (double s : sums)
        total += s;
    return total / static_cast<double>(n);
}

float ShiftMinimumToZero(float* out, std::uint32_t n, EShiftPrecision precision) {
    if (!out || n < static_cast<std::uint32_t>(kChunkCount))
        return 0.0f;
    float minima[kChunkCount];
    ForEachChunk(n, [&](int k, std::uint32_t begin, std::uint32_t end) {
        float m = out[begin];
        for (std::uint32_t i = begin + 1; i < end; ++i) {
            if (m > out[i])
                m = out[i];
        }
        minima[k] = m;
    });
    float m = minima[0];
    for (int k = 1; k < kChunkCount; ++k) {
        if (m > minima[k])
            m = minima[k];
    }
    if (precision == EShiftPrecision::Single) {
        ForEachChunk(n, [&](int, std::uint32_t begin, std::uint32_t end) {
            for (std::uint32_t i = begin; i < end; ++i)
                out[i] = out[i] - m;
        });
    } else {
        const double md = static_cast<double>(m);
        ForEachChunk(n, [&](int, std::uint32_t begin, std::uint32_t end) {
            for (std::uint32_t i = begin; i < end; ++i)
                out[i] = static_cast<float>(static_cast<double>(out[i]) - md);
        });
    }
    return m;
}

} // namespace tyx::ir
