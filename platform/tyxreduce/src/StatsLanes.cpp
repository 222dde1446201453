// The lane loops of the region statistics (StatsLanes.h).
#include "StatsLanes.h"

#include "tyx/CpuFeatures.h"
#include "tyx/reduce/PixelStatus.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tyx::reduce::detail {

namespace {

#if defined(__x86_64__) || defined(__i386__)
template <class Body> [[gnu::target("avx2")]] void RunWithAvx2(const Body& body) {
    body();
}
#endif

// Runs body, a lambda always inlined, inside a function built for AVX2 where the processor has it,
// so that its lane vectors take four doubles or eight floats to an instruction; else as it is.
// The lanes' arithmetic is the same IEEE arithmetic either way.
template <class Body> void RunOnWidestLanes(const Body& body) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = HasAvx2();
    if (avx2) {
        RunWithAvx2(body);
        return;
    }
#endif
    body();
}

constexpr auto kLess = [](double a, double b) { return a < b; };
constexpr auto kGreater = [](double a, double b) { return a > b; };

// Eight floats handled as one (the compiler's vector extension: one AVX register, or two SSE
// registers) and a lane mask of all ones or all zeros per lane; comparisons and selections act
// lane by lane as the scalar forms do. Vectors are passed by reference only, since their calling
// convention differs between the plain and the AVX2 form.
typedef float SFloats __attribute__((vector_size(32)));
typedef std::int32_t SLaneMask __attribute__((vector_size(32)));

// The lanes' extremes by the walk's comparisons, each with the first x where its lane reached it
// (-1 while the lane has not beaten the value it started from): an excluded pixel enters the plain
// extremes as an infinity, which never replaces one, and ties never replace.
struct SLaneExtremes {
    SFloats rawMin, rawMax, min, max;
    SLaneMask rawMinAt, rawMaxAt, minAt, maxAt;

    [[gnu::always_inline]] void Take(const SFloats& v, const SLaneMask& kept, const SLaneMask& x) {
        constexpr float kInf = std::numeric_limits<float>::infinity();
        Beat<true>(rawMin, rawMinAt, v, x);
        Beat<false>(rawMax, rawMaxAt, v, x);
        Beat<true>(min, minAt, kept ? v : kInf, x);
        Beat<false>(max, maxAt, kept ? v : -kInf, x);
    }

private:
    // Takes candidate, with x as its first x, in the lanes where it lies strictly below the
    // extreme (kBelow) or strictly above it.
    template <bool kBelow>
    [[gnu::always_inline]] static void Beat(SFloats& extreme, SLaneMask& at, const SFloats& candidate,
                                            const SLaneMask& x) {
        const SLaneMask beats = kBelow ? candidate < extreme : candidate > extreme;
        extreme = beats ? candidate : extreme;
        at = beats ? x : at;
    }
};

// The figures of float samples, eight at a time, folded into figures. Answers how many samples it
// took, a multiple of eight. The status lanes are built element by element from memory, the form the
// compiler turns into one widening load.
template <bool kStatus>
[[gnu::always_inline]] inline std::uint32_t FloatRowFiguresBody(const float* row, const std::uint8_t* status,
                                                                std::uint32_t width, SRowFigures& figures) {
    const SLaneMask none = SLaneMask{} - 1;
    SLaneExtremes e;
    e.rawMin = SFloats{} + static_cast<float>(figures.rawMin.value);
    e.rawMax = SFloats{} + static_cast<float>(figures.rawMax.value);
    e.min = SFloats{} + static_cast<float>(figures.min.value);
    e.max = SFloats{} + static_cast<float>(figures.max.value);
    e.rawMinAt = e.rawMaxAt = e.minAt = e.maxAt = none;
    SLaneMask xs = {0, 1, 2, 3, 4, 5, 6, 7};
    // Minus the number of counted samples, per lane.
    SLaneMask counted = {};
    std::uint32_t x = 0;
    for (; x + 8 <= width; x += 8, xs += 8) {
        SFloats v;
        std::memcpy(&v, row + x, sizeof v);
        SLaneMask kept = none;
        if constexpr (kStatus) {
            const std::uint8_t* s = status + x;
            const SLaneMask bytes = {s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]};
            kept = (bytes & kStatusExcluded) == 0;
        }
        e.Take(v, kept, xs);
        counted += kept & (v == v);
    }
    std::int64_t lanes = 0;
    for (int l = 0; l < 8; ++l) {
        figures.rawMin.Take(e.rawMin[l], e.rawMinAt[l], kLess);
        figures.rawMax.Take(e.rawMax[l], e.rawMaxAt[l], kGreater);
        figures.min.Take(e.min[l], e.minAt[l], kLess);
        figures.max.Take(e.max[l], e.maxAt[l], kGreater);
        lanes -= counted[l];
    }
    figures.plain += std::uint64_t(lanes);
    return x;
}

} // namespace

template <bool kStatus>
std::uint32_t FloatRowFigures(const float* row, const std::uint8_t* status, std::uint32_t width,
                              SRowFigures& figures) {
    std::uint32_t taken = 0;
    RunOnWidestLanes([&]() __attribute__((always_inline)) {
        taken = FloatRowFiguresBody<kStatus>(row, status, width, figures);
    });
    return taken;
}

template <bool kMasked, bool kStatus, class Read>
std::array<double, 3> RunSums(const SRun& run, Read read, double shift) {
    std::array<double, 3> sums{};
    RunOnWidestLanes([&]() __attribute__((always_inline)) {
        sums = RunLaneSums<kMasked, kStatus>(run, read, shift);
    });
    return sums;
}

#define TYX_REDUCE_LANES(kMasked, kStatus, T)                                                                \
    template std::array<double, 3> RunSums<kMasked, kStatus, SPlainReader<T>>(const SRun&, SPlainReader<T>,  \
                                                                              double);
#define TYX_REDUCE_LANES_OF(T)                                                                               \
    TYX_REDUCE_LANES(false, false, T)                                                                        \
    TYX_REDUCE_LANES(false, true, T)                                                                         \
    TYX_REDUCE_LANES(true, false, T)                                                                         \
    TYX_REDUCE_LANES(true, true, T)
TYX_REDUCE_LANES_OF(float)
TYX_REDUCE_LANES_OF(double)
TYX_REDUCE_LANES_OF(std::uint16_t)
TYX_REDUCE_LANES_OF(std::int16_t)
#undef TYX_REDUCE_LANES_OF
#undef TYX_REDUCE_LANES

template std::uint32_t FloatRowFigures<false>(const float*, const std::uint8_t*, std::uint32_t, SRowFigures&);
template std::uint32_t FloatRowFigures<true>(const float*, const std::uint8_t*, std::uint32_t, SRowFigures&);

} // namespace tyx::reduce::detail
