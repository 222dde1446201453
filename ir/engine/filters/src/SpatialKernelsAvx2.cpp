// Compiled with -mavx2 and -mfma (the fp contract stays off, so only the fused operations written
// here are fused): nothing here may be reached on a processor without both, and nothing here is an
// inline function or template another file could share (the sort network is only evaluated while
// compiling), so the linker can never pick an AVX2 copy for code that runs elsewhere.
#include "SpatialKernelsAvx2.h"

#include "SortNetwork.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace tyx::ir::detail {

namespace {

// ---- convolution ----

// acc[n] = the sums of the eight pixels from x + 8 n, products added in kernel order from 0.
// With no kernel, rows holds one row of products per tap and only the additions are made.
template <int KW, int N>
inline void Sums(const float* const* rows, int x, const float* kernel, int kh, __m256* acc) {
    for (int n = 0; n < N; ++n)
        acc[n] = _mm256_setzero_ps();
    for (int ky = 0; ky < kh; ++ky) {
        for (int kx = 0; kx < KW; ++kx) {
            if (kernel) {
                const float* r = rows[ky] + (x - KW / 2) + kx;
                const __m256 w = _mm256_set1_ps(kernel[ky * KW + kx]);
                for (int n = 0; n < N; ++n)
                    acc[n] = _mm256_add_ps(acc[n], _mm256_mul_ps(_mm256_loadu_ps(r + 8 * n), w));
            } else {
                const float* r = rows[ky * KW + kx] + (x - KW / 2) + kx;
                for (int n = 0; n < N; ++n)
                    acc[n] = _mm256_add_ps(acc[n], _mm256_loadu_ps(r + 8 * n));
            }
        }
    }
}

template <int KW>
bool ConvolveFloat(const float* const* rows, float* out, int x0, int x1, const float* kernel, int kh) {
    if (x1 - x0 < 8)
        return false;
    // Eight sums at a time hide the latency of each sum's chain of additions.
    int x = x0;
    __m256 acc[8];
    for (; x + 64 <= x1; x += 64) {
        Sums<KW, 8>(rows, x, kernel, kh, acc);
        for (int n = 0; n < 8; ++n)
            _mm256_storeu_ps(out + x + 8 * n, acc[n]);
    }
    for (; x + 8 <= x1; x += 8) {
        Sums<KW, 1>(rows, x, kernel, kh, acc);
        _mm256_storeu_ps(out + x, acc[0]);
    }
    if (x < x1) {
        // The last eight again: the pixels written twice get the same value.
        Sums<KW, 1>(rows, x1 - 8, kernel, kh, acc);
        _mm256_storeu_ps(out + x1 - 8, acc[0]);
    }
    return true;
}

// The plain store of a sum into a 16-bit pixel: truncated toward zero to 32 bits (2^31 and above
// saturate to the largest, which keeps 0xFFFF; the conversion's 0x80000000 for NaN and sums at or
// below -2^31 keeps 0), the low 16 bits kept.
inline __m256i Truncated(__m256 sum) {
    const __m256i v = _mm256_cvttps_epi32(sum);
    const __m256 big = _mm256_cmp_ps(sum, _mm256_set1_ps(2147483648.0f), _CMP_GE_OQ);
    const __m256i saturated = _mm256_blendv_epi8(v, _mm256_set1_epi32(0x7FFFFFFF), _mm256_castps_si256(big));
    return _mm256_and_si256(saturated, _mm256_set1_epi32(0xFFFF));
}

inline void Store16(std::uint16_t* out, const __m256* acc) {
    const __m256i packed = _mm256_packus_epi32(Truncated(acc[0]), Truncated(acc[1]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute4x64_epi64(packed, 0xD8));
}

template <int KW>
bool ConvolveUInt16(const float* const* rows, std::uint16_t* out, int x0, int x1, const float* kernel,
                    int kh) {
    if (x1 - x0 < 16)
        return false;
    int x = x0;
    __m256 acc[8];
    for (; x + 64 <= x1; x += 64) {
        Sums<KW, 8>(rows, x, kernel, kh, acc);
        for (int n = 0; n < 8; n += 2)
            Store16(out + x + 8 * n, acc + n);
    }
    for (; x + 16 <= x1; x += 16) {
        Sums<KW, 2>(rows, x, kernel, kh, acc);
        Store16(out + x, acc);
    }
    if (x < x1) {
        Sums<KW, 2>(rows, x1 - 16, kernel, kh, acc);
        Store16(out + x1 - 16, acc);
    }
    return true;
}

template <class Out>
bool ConvolveRow(const float* const* rows, Out* out, int x0, int x1, const float* kernel, int kw, int kh) {
    using Row = bool (*)(const float* const*, Out*, int, int, const float*, int);
    Row row = nullptr;
    if constexpr (sizeof(Out) == 4) {
        static constexpr Row rowsByWidth[] = {ConvolveFloat<1>, ConvolveFloat<2>, ConvolveFloat<3>,
                                              ConvolveFloat<4>, ConvolveFloat<5>};
        row = rowsByWidth[kw - 1];
    } else {
        static constexpr Row rowsByWidth[] = {ConvolveUInt16<1>, ConvolveUInt16<2>, ConvolveUInt16<3>,
                                              ConvolveUInt16<4>, ConvolveUInt16<5>};
        row = rowsByWidth[kw - 1];
    }
    return row(rows, out, x0, x1, kernel, kh);
}

// ---- convolution streamed row by row ----

// The broadcast weights of rows and columns 0 … K / 2 of a kernel that mirrors onto itself. A
// kernel that is also the same transposed holds each pair (a, b), (b, a) once.
template <int K, bool Symmetric> struct CStreamWeights {
    static constexpr int kSide = K / 2 + 1;
    static constexpr int Index(int wy, int wx) {
        if (!Symmetric)
            return wy * kSide + wx;
        const int a = wy < wx ? wy : wx;
        const int b = wy < wx ? wx : wy;
        return a * kSide - a * (a - 1) / 2 + (b - a);
    }
    __m256& at(int wy, int wx) { return w[Index(wy, wx)]; }
    const __m256& at(int wy, int wx) const { return w[Index(wy, wx)]; }
    __m256 w[Symmetric ? kSide * (kSide + 1) / 2 : kSide * kSide];
    // 1 in every lane, hidden from the compiler so that a product by it stays one.
    __m256 one;
};

// sum + product, rounded once. In a 5 x 5 step the first addition of each sum (column 0) is made
// as product * 1 + sum, the same rounded sum, on the units that multiply: the step's additions and
// products then share the four units more evenly than the two that only add would take the
// additions alone.
template <int K> [[gnu::always_inline]] inline __m256 Add(__m256 sum, __m256 product, int kx, __m256 one) {
    if (K == 5 && kx == 0)
        return _mm256_fmadd_ps(product, one, sum);
    return _mm256_add_ps(sum, product);
}

// The source values of a step: the row's columns from at - K / 2 + kx.
template <int K> struct SRowValues {
    const float* row;
    [[gnu::always_inline]] __m256 operator()(int at, int kx) const {
        // Kept in a register: folded into each product's multiplication instead, every vector
        // would be loaded once per weight row, and the loads are what limit these steps.
        __m256 v = _mm256_loadu_ps(row + at - K / 2 + kx);
        asm("" : "+x"(v));
        return v;
    }
    // The row 1 KB ahead, for the 5 x 5 kernels, whose steps take longer than the hardware's
    // streaming takes to start.
    [[gnu::always_inline]] void ahead(int x) const {
        _mm_prefetch(reinterpret_cast<const char*>(row + x + 256), _MM_HINT_T0);
    }
};

// The source values of the step at a side of a row of width columns, the columns past the side
// mirrored (column -i is column i, column width - 1 + i is width - 1 - i). They are made in
// registers from the vector at the side: a short row of them stored and read back would wait each
// time for its stores, which a vector load across them cannot take its values from.
template <int K> struct SSideValues {
    __m256 v[K];
    [[gnu::always_inline]] __m256 operator()(int, int kx) const { return v[kx]; }
    [[gnu::always_inline]] void ahead(int) const {}

    // The step from column 0.
    static SSideValues left(const float* row) {
        SSideValues values;
        const __m256 first = _mm256_loadu_ps(row);
        for (int kx = 0; kx < K; ++kx) {
            const int d = kx - K / 2;
            alignas(32) int lanes[8];
            for (int i = 0; i < 8; ++i)
                lanes[i] = d + i < 0 ? -(d + i) : d + i;
            values.v[kx] = d >= 0 ? _mm256_loadu_ps(row + d)
                                  : _mm256_permutevar8x32_ps(
                                        first, _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes)));
        }
        return values;
    }
    // The step that ends at column width.
    static SSideValues right(const float* row, int width) {
        SSideValues values;
        const float* end = row + width - 8;
        const __m256 last = _mm256_loadu_ps(end);
        for (int kx = 0; kx < K; ++kx) {
            const int d = kx - K / 2;
            alignas(32) int lanes[8];
            for (int i = 0; i < 8; ++i)
                lanes[i] = d + i < 8 ? d + i : 14 - (d + i);
            values.v[kx] = d <= 0 ? _mm256_loadu_ps(end + d)
                                  : _mm256_permutevar8x32_ps(
                                        last, _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes)));
        }
        return values;
    }
};

// One source row's part in the sums of a square kernel of side K, for N vectors from x. The
// output rows that hold the row in their windows each take its K products of their window row in
// column order, so each sum still adds its products in kernel order from 0: partial[j] is the sum
// of the output that has taken j + 1 window rows, out the one that takes its last row from row.
// The kernel is the same mirrored top to bottom and left to right, so the window rows ky and
// K - 1 - ky share one row of products (the same rounded values); w holds the weights of rows
// 0 … K / 2 and columns 0 … K / 2 broadcast. Without weights (Products) the row already holds the
// products of the one weight of the window average. Stash, when given, receives the new partial
// sums (N vectors per window row) instead of partial.
template <int K, bool Products, int N, bool Symmetric, class Out, class Values>
[[gnu::always_inline]] inline void StreamStep(const Values& values, float* const* partial, Out* out, int x,
                                              const CStreamWeights<K, Symmetric>& w, float* stash) {
    __m256 last[N];
    if constexpr (K == 5 && sizeof(Out) == 4)
        values.ahead(x);
    for (int n = 0; n < N; ++n) {
        const int at = x + 8 * n;
        // sums[ky]: the output whose window row ky this is.
        __m256 sums[K];
        sums[0] = _mm256_setzero_ps();
        for (int ky = 1; ky < K; ++ky)
            sums[ky] = _mm256_loadu_ps(partial[ky - 1] + at);
        for (int kx = 0; kx < K; ++kx) {
            // The column's products are made and added at once, which keeps one source vector and
            // one product live rather than a row of each, and leaves the weights their registers.
            const __m256 v = values(at, kx);
            for (int wy = 0; wy <= K / 2; ++wy) {
                const __m256 product =
                    Products ? v : _mm256_mul_ps(v, w.at(wy, kx < K - 1 - kx ? kx : K - 1 - kx));
                sums[wy] = Add<K>(sums[wy], product, kx, w.one);
                if (K - 1 - wy != wy)
                    sums[K - 1 - wy] = Add<K>(sums[K - 1 - wy], product, kx, w.one);
            }
        }
        // A float output is stored at once, which frees its register for the next vector. The store
        // is made for every row, a band's first rows into a spare one: a store only for some rows
        // would let the compiler sink the last sum's additions into it, past the other sums, and
        // keep the products for it on the stack.
        if constexpr (sizeof(Out) == 4) {
            _mm256_storeu_ps(out + at, sums[K - 1]);
        } else {
            last[n] = sums[K - 1];
        }
        for (int j = 0; j + 1 < K; ++j)
            _mm256_storeu_ps(stash ? stash + (j * N + n) * 8 : partial[j] + at, sums[j]);
    }
    if constexpr (sizeof(Out) == 2) {
        const __m256 pair[2] = {last[0], last[N - 1]};
        Store16(out + x, pair);
    }
}

// The first column from x0 on at which row lies on 32 bytes (x0 itself for a row of samples that
// are not on their own size).
template <class T> inline int AlignedColumn(const T* row, int x0) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(row + x0);
    if (address % sizeof(T) != 0)
        return x0;
    return x0 + static_cast<int>((32 - address % 32) % 32 / sizeof(T));
}

// One vector a step for a Flt32 output, two (sixteen counts, one store) for a UInt16 one: every
// sum of a step then stays in a register. Two vectors, or two source rows a step with their sums
// passed between them in registers, would not fit the sixteen registers and run slower.
template <class Out> constexpr int kStreamVectors = sizeof(Out) == 4 ? 1 : 2;

// The steps of one source row over [x0, x1) (at least one step wide), from the columns at which
// the partial sums lie on 32 bytes, so that they, and output rows placed alike, are read and
// written in whole vectors. The steps that overlap the others run into stashes, so that no partial
// sum takes the row twice. With sides, the row is the whole row of the frame ([0, x1 + K / 2)), and
// its first and last steps take the columns whose windows cross its sides.
template <int K, bool Products, bool Symmetric, class Out>
void StreamRow(const float* row, float* const* partials, Out* out, int x0, int x1, const float* kernel,
               bool sides) {
    // The row pointers in registers: the stores could otherwise alias them.
    float* partial[K - 1];
    for (int j = 0; j + 1 < K; ++j)
        partial[j] = partials[j];
    constexpr int N = kStreamVectors<Out>;
    constexpr int kStep = 8 * N;
    constexpr int h = K / 2;
    CStreamWeights<K, Symmetric> w;
    for (int wy = 0; wy <= K / 2; ++wy)
        for (int kx = 0; kx <= K / 2; ++kx)
            w.at(wy, kx) = Products ? _mm256_setzero_ps() : _mm256_set1_ps(kernel[wy * K + kx]);
    w.one = _mm256_set1_ps(1.0f);
    asm("" : "+x"(w.one));
    const int begin = std::min(AlignedColumn(partial[0], x0), x1);
    const int end = begin + (x1 - begin) / kStep * kStep;
    // Each stash is written whole by its step before it is put in place, so none needs clearing;
    // the side stashes are cleared all the same, in vectors, as the compiler cannot tell.
    alignas(32) float head[(K - 1) * kStep];
    alignas(32) float tail[(K - 1) * kStep];
    // The first and last step of the whole row: one step from column 0 and one that ends at the
    // row's end, x1 + K / 2, their sums and outputs at those columns. The last one runs after the
    // others, from its partial sums as they were before the row, kept in its own stash: a step
    // loads each vector's partial sums before it stores the vector's new ones, so it can take
    // them from the stash it writes.
    alignas(32) float left[(K - 1) * kStep];
    alignas(32) float right[(K - 1) * kStep];
    const int last = x1 + h - kStep;
    // In vector stores: as a known zero the compiler makes them a string store, which takes longer
    // to start than these few vectors take.
    __m256 zero = _mm256_setzero_ps();
    asm("" : "+x"(zero));
    for (int i = 0; i < (K - 1) * kStep; i += 8) {
        _mm256_store_ps(left + i, zero);
        _mm256_store_ps(right + i, zero);
    }
    if (sides) {
        StreamStep<K, Products, N, Symmetric>(SSideValues<K>::left(row), partial, out, 0, w, left);
        for (int j = 0; j + 1 < K; ++j)
            for (int n = 0; n < N; ++n)
                _mm256_store_ps(right + (j * N + n) * 8, _mm256_loadu_ps(partial[j] + last + 8 * n));
    }
    // The columns before the first whole step and after the last, where the side steps do not
    // already cover them (as they do for rows that lie on 32 bytes), take a step of their own.
    const bool heads = begin > x0 && !(sides && begin <= kStep);
    const bool tails = end < x1 && !(sides && end >= last);
    const SRowValues<K> values{row};
    if (heads)
        StreamStep<K, Products, N, Symmetric>(values, partial, out, x0, w, head);
    if (tails)
        StreamStep<K, Products, N, Symmetric>(values, partial, out, x1 - kStep, w, tail);
    for (int x = begin; x < end; x += kStep)
        StreamStep<K, Products, N, Symmetric>(values, partial, out, x, w, nullptr);
    // The last side step after the others: its end of the row is then already in the cache, where
    // reading it first would wait for the memory before the row's steps could start.
    if (sides) {
        float* sums[K - 1];
        for (int j = 0; j + 1 < K; ++j)
            sums[j] = right + j * N * 8;
        StreamStep<K, Products, N, Symmetric>(SSideValues<K>::right(row, x1 + h), sums, out + last, 0, w,
                                              right);
    }
    // Each stash is put in place whole: the columns it shares with the steps between were made by
    // them from the same partial sums and source values, so they are the same values.
    auto unstash = [&](const float* stash, int from) {
        for (int j = 0; j + 1 < K; ++j)
            for (int n = 0; n < N; ++n)
                _mm256_storeu_ps(partial[j] + from + 8 * n, _mm256_load_ps(stash + (j * N + n) * 8));
    };
    if (sides) {
        unstash(left, 0);
        unstash(right, last);
    }
    if (heads)
        unstash(head, x0);
    if (tails)
        unstash(tail, x1 - kStep);
}

// The row through the steps for its kernel: the one weight's products, a kernel that is also the
// same transposed (the Gaussian's and the window average's), whose distinct weights then take
// fewer registers and leave the sums theirs, or any other.
template <int K, class Out>
void StreamRowOfSide(const float* row, float* const* partial, Out* out, int x0, int x1, const float* kernel,
                     bool transposed, bool sides) {
    if (!kernel)
        StreamRow<K, true, false>(row, partial, out, x0, x1, kernel, sides);
    else if (transposed)
        StreamRow<K, false, true>(row, partial, out, x0, x1, kernel, sides);
    else
        StreamRow<K, false, false>(row, partial, out, x0, x1, kernel, sides);
}

template <class Out>
bool StreamRow(const float* row, float* const* partial, Out* out, int x0, int x1, const float* kernel, int k,
               bool transposed, bool sides) {
    if (x1 - x0 < 8 * kStreamVectors<Out> || (sides && (x0 != k / 2 || sizeof(Out) != 4)))
        return false;
    if (k == 3)
        StreamRowOfSide<3>(row, partial, out, x0, x1, kernel, transposed, sides);
    else if (k == 5)
        StreamRowOfSide<5>(row, partial, out, x0, x1, kernel, transposed, sides);
    else
        return false;
    return true;
}

// ---- median ----

// The lanes of one sample type: eight floats or sixteen 16-bit counts in a register, the
// compare-exchange of two registers, and whether a block must take the plain insertion.
template <bool Checks> struct SFloatLanes {
    using T = float;
    using V = __m256;
    static constexpr int kLanes = 8;
    static V Load(const float* p) { return _mm256_loadu_ps(p); }
    static void Store(float* p, V v) { _mm256_storeu_ps(p, v); }
    static V Min(V a, V b) { return _mm256_min_ps(a, b); }
    static V Max(V a, V b) { return _mm256_max_ps(a, b); }
    // Zeros of either sign and NaN.
    static V Special(V v) { return _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_EQ_UQ); }
    static V Or(V a, V b) { return _mm256_or_ps(a, b); }
    static bool Any(V v) { return _mm256_movemask_ps(v) != 0; }
    static constexpr bool kChecks = Checks;
};

struct SCountLanes {
    using T = std::uint16_t;
    using V = __m256i;
    static constexpr int kLanes = 16;
    static V Load(const std::uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(std::uint16_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static V Min(V a, V b) { return _mm256_min_epu16(a, b); }
    static V Max(V a, V b) { return _mm256_max_epu16(a, b); }
    static V Special(V v) { return v; }
    static V Or(V a, V) { return a; }
    static bool Any(V) { return false; }
    static constexpr bool kChecks = false;
};

template <class L> inline void Exchange(typename L::V& a, typename L::V& b) {
    const typename L::V lo = L::Min(a, b);
    b = L::Max(a, b);
    a = lo;
}

template <class L> inline typename L::V Median3(typename L::V a, typename L::V b, typename L::V c) {
    return L::Max(L::Min(a, b), L::Min(L::Max(a, b), c));
}

// The median of nine from three sorted columns: the largest of the smallest, the median of the
// middles and the smallest of the largest hold it between them.
template <class L>
[[gnu::always_inline]] inline bool Median3x3Block(const typename L::T* const* rows, typename L::T* out,
                                                  int x) {
    using V = typename L::V;
    V lo[3], mid[3], hi[3];
    V special{};
    for (int c = 0; c < 3; ++c) {
        V a = L::Load(rows[0] + x - 1 + c);
        V b = L::Load(rows[1] + x - 1 + c);
        V d = L::Load(rows[2] + x - 1 + c);
        // In registers: folded into both the minimum and the maximum of an exchange instead, each
        // vector would be loaded twice.
        asm("" : "+x"(a), "+x"(b), "+x"(d));
        if constexpr (L::kChecks) {
            const V s = L::Or(L::Special(a), L::Or(L::Special(b), L::Special(d)));
            special = c == 0 ? s : L::Or(special, s);
        }
        Exchange<L>(a, b);
        Exchange<L>(b, d);
        Exchange<L>(a, b);
        lo[c] = a;
        mid[c] = b;
        hi[c] = d;
    }
    if constexpr (L::kChecks) {
        if (L::Any(special))
            return false;
    }
    const V low = L::Max(lo[0], L::Max(lo[1], lo[2]));
    const V high = L::Min(hi[0], L::Min(hi[1], hi[2]));
    L::Store(out + x, Median3<L>(low, Median3<L>(mid[0], mid[1], mid[2]), high));
    return true;
}

// The 3 x 3 median streamed row by row. Each source row is sorted once in threes along the row
// (columns x - 1, x, x + 1 for each x), and the median of a window follows from the three sorted
// threes of its rows: the largest of the smallest, the median of the middles and the smallest of
// the largest hold it between them (as Median3x3Block has it by columns). Each three so serves the
// three windows above and below it, read at their own column, without a shift.
template <class L> struct SThree {
    using V = typename L::V;
    static V Min(V a, V b) { return L::Min(a, b); }
    static V Max(V a, V b) { return L::Max(a, b); }
    V lo, mid, hi;

    [[gnu::always_inline]] static SThree Sorted(V a, V b, V c) {
        const V p = Min(a, b);
        const V q = Max(a, b);
        return {Min(p, c), Max(p, Min(q, c)), Max(q, c)};
    }
    [[gnu::always_inline]] static V Median(V a, V b, V c) { return Max(Min(a, b), Min(Max(a, b), c)); }
    // The median of the nine values of three sorted threes.
    [[gnu::always_inline]] static V Median(const SThree& t0, const SThree& t1, const SThree& t2) {
        const V low = Max(t0.lo, Max(t1.lo, t2.lo));
        const V high = Min(t0.hi, Min(t1.hi, t2.hi));
        return Median(low, Median(t0.mid, t1.mid, t2.mid), high);
    }
};

// The minimum and maximum of two floats, for the first and last columns.
struct SFloatValue {
    using V = float;
    static float Min(float a, float b) { return b < a ? b : a; }
    static float Max(float a, float b) { return a < b ? b : a; }
};

// Column x of one step of R source rows (1 or 2): sorts the threes of the rows, writes the medians
// of the output rows given (the first's window rows are the two whose threes are in threes[0 … 5]
// and the first new one, the second's the second of those, the first new and the second new one),
// then puts the new threes in place of those two rows'. The two windows share the larger and
// smaller of the middle rows' values, which the compiler then takes once.
template <int R, class L, class Load, class Store>
[[gnu::always_inline]] inline void MedianStreamStep(const typename L::V (&v)[R][3], float* const* threes,
                                                    float* const* outs, int x, Load load, Store store,
                                                    float* const* into = nullptr) {
    using T = SThree<L>;
    const T above[2] = {{load(threes[0] + x), load(threes[1] + x), load(threes[2] + x)},
                        {load(threes[3] + x), load(threes[4] + x), load(threes[5] + x)}};
    T t[R];
    for (int r = 0; r < R; ++r)
        t[r] = T::Sorted(v[r][0], v[r][1], v[r][2]);
    if (outs[0])
        store(outs[0] + x, T::Median(above[0], above[1], t[0]));
    if constexpr (R == 2) {
        if (outs[1])
            store(outs[1] + x, T::Median(t[1], above[1], t[0]));
    }
    float* const* to = into ? into : threes;
    const int at = into ? 0 : x;
    for (int r = 0; r < R; ++r) {
        store(to[3 * r] + at, t[r].lo);
        store(to[3 * r + 1] + at, t[r].mid);
        store(to[3 * r + 2] + at, t[r].hi);
    }
}

template <int R>
bool MedianStreamRows(const float* const* sourceRows, int width, int left, int right,
                      float* const* windowThrees, float* const* outputs, bool* special) {
    // The row pointers in registers rather than read again after every store.
    float* threes[6];
    for (int i = 0; i < 6; ++i)
        threes[i] = windowThrees[i];
    const float* rows[R];
    float* outs[2] = {outputs[0], R == 2 ? outputs[1] : nullptr};
    for (int r = 0; r < R; ++r)
        rows[r] = sourceRows[r];
    const auto loadValue = [](const float* p) { return *p; };
    const auto storeValue = [](float* p, float v) { *p = v; };
    const auto loadLanes = [](const float* p) { return _mm256_loadu_ps(p); };
    const auto storeLanes = [](float* p, __m256 v) { _mm256_storeu_ps(p, v); };
    // The first and last columns, whose threes hold a mirrored column, one at a time; the columns
    // between them whole blocks, the last one moved back to end at the last but one column.
    float first[R][3], last[R][3];
    for (int r = 0; r < R; ++r) {
        first[r][0] = rows[r][left];
        first[r][1] = rows[r][0];
        first[r][2] = rows[r][1];
        last[r][0] = rows[r][width - 2];
        last[r][1] = rows[r][width - 1];
        last[r][2] = rows[r][right];
    }
    MedianStreamStep<R, SFloatValue>(first, threes, outs, 0, loadValue, storeValue);
    MedianStreamStep<R, SFloatValue>(last, threes, outs, width - 1, loadValue, storeValue);
    __m256 found[R];
    for (int r = 0; r < R; ++r)
        found[r] = _mm256_setzero_ps();
    auto block = [&](int x, float* const* into) {
        __m256 v[R][3];
        for (int r = 0; r < R; ++r) {
            for (int c = 0; c < 3; ++c)
                v[r][c] = _mm256_loadu_ps(rows[r] + x - 1 + c);
            found[r] = _mm256_or_ps(found[r], _mm256_cmp_ps(v[r][1], _mm256_setzero_ps(), _CMP_EQ_UQ));
        }
        MedianStreamStep<R, SFloatLanes<false>>(v, threes, outs, x, loadLanes, storeLanes, into);
    };
    // The blocks between lie from the first column at which the threes are on 32 bytes (output
    // rows placed alike are then written in whole vectors too). The first and last blocks, which
    // overlap them, run first: their new threes wait in stashes until the blocks between have read
    // the old ones of the columns they share.
    const int begin = AlignedColumn(threes[0], 1);
    const int end = begin + (width - 1 - begin) / 8 * 8;
    alignas(32) float head[6][8];
    alignas(32) float tail[6][8];
    float* const headed[6] = {head[0], head[1], head[2], head[3], head[4], head[5]};
    float* const tailed[6] = {tail[0], tail[1], tail[2], tail[3], tail[4], tail[5]};
    if (begin > 1)
        block(1, headed);
    if (end < width - 1)
        block(width - 9, tailed);
    for (int x = begin; x < end; x += 8)
        block(x, nullptr);
    // Each stash is put in place whole: the columns it shares with the blocks between were made by
    // them from the same rows, so they are the same values.
    for (int i = 0; begin > 1 && i < 3 * R; ++i)
        std::copy(head[i], head[i] + 8, threes[i] + 1);
    for (int i = 0; end < width - 1 && i < 3 * R; ++i)
        std::copy(tail[i], tail[i] + 8, threes[i] + width - 9);
    for (int r = 0; r < R; ++r)
        special[r] = _mm256_movemask_ps(found[r]) != 0 || !(rows[r][0] < 0.0f || rows[r][0] > 0.0f) ||
                     !(rows[r][width - 1] < 0.0f || rows[r][width - 1] > 0.0f);
    return true;
}

// The exchanges of the sort of count that the value at index target depends on: walking back from
// the end, an exchange is kept when it writes a place a kept one (or the result) reads.
struct SMedianNetwork {
    std::uint8_t a[256] = {};
    std::uint8_t b[256] = {};
    int size = 0;
};

constexpr SMedianNetwork MakeMedianNetwork(int count, int target) {
    const SSortNetwork all(count);
    bool needed[32] = {};
    needed[target] = true;
    bool kept[256] = {};
    for (int c = all.size - 1; c >= 0; --c) {
        const int a = all.pairs[c][0];
        const int b = all.pairs[c][1];
        if (needed[a] || needed[b]) {
            kept[c] = true;
            needed[a] = needed[b] = true;
        }
    }
    SMedianNetwork pruned;
    for (int c = 0; c < all.size; ++c)
        if (kept[c]) {
            pruned.a[pruned.size] = all.pairs[c][0];
            pruned.b[pruned.size] = all.pairs[c][1];
            ++pruned.size;
        }
    return pruned;
}

constexpr SMedianNetwork kMedian25 = MakeMedianNetwork(25, 12);

// The 5 x 5 median of windows whose five columns are already sorted (each column once per row, its
// sort shared by the five windows that hold it). It is the median network above with the windows
// numbered by column, less the exchanges that never swap such windows: by the 0-1 principle those are
// found by running the network on every window of zeros and ones with sorted columns (6^5 of them,
// one bit each), and the median of each is checked the same way while compiling.
struct SColumnWindows {
    static constexpr int kCount = 7776;
    static constexpr int kWords = (kCount + 63) / 64;
    std::uint64_t bits[25][kWords] = {};

    constexpr SColumnWindows() {
        for (int w = 0; w < kCount; ++w) {
            int ones = w;
            for (int c = 0; c < 5; ++c, ones /= 6)
                for (int r = 5 - ones % 6; r < 5; ++r)
                    bits[r * 5 + c][w / 64] |= std::uint64_t{1} << (w % 64);
        }
    }
    // Runs the exchange of a and b on every window; whether it swapped any.
    constexpr bool exchange(int a, int b) {
        bool swapped = false;
        for (int i = 0; i < kWords; ++i) {
            swapped = swapped || (bits[a][i] & ~bits[b][i]) != 0;
            const std::uint64_t lo = bits[a][i] & bits[b][i];
            bits[b][i] |= bits[a][i];
            bits[a][i] = lo;
        }
        return swapped;
    }
};

constexpr SMedianNetwork MakeSortedColumnsNetwork() {
    // Network place q (row-major in the sort) holds window value (r, c) = (q / 5, q % 5) at index
    // c × 5 + r... numbered by column, so place q maps to index (q % 5) × 5 + q / 5.
    auto index = [](int q) { return (q % 5) * 5 + q / 5; };
    SColumnWindows windows;
    SMedianNetwork swapping;
    for (int c = 0; c < kMedian25.size; ++c) {
        const int a = index(kMedian25.a[c]);
        const int b = index(kMedian25.b[c]);
        if (windows.exchange(a, b)) {
            swapping.a[swapping.size] = static_cast<std::uint8_t>(a);
            swapping.b[swapping.size] = static_cast<std::uint8_t>(b);
            ++swapping.size;
        }
    }
    bool needed[25] = {};
    needed[index(12)] = true;
    bool kept[256] = {};
    for (int c = swapping.size - 1; c >= 0; --c)
        if (needed[swapping.a[c]] || needed[swapping.b[c]]) {
            kept[c] = true;
            needed[swapping.a[c]] = needed[swapping.b[c]] = true;
        }
    SMedianNetwork pruned;
    for (int c = 0; c < swapping.size; ++c)
        if (kept[c]) {
            pruned.a[pruned.size] = swapping.a[c];
            pruned.b[pruned.size] = swapping.b[c];
            ++pruned.size;
        }
    return pruned;
}

constexpr SMedianNetwork kSortedColumns25 = MakeSortedColumnsNetwork();

// True when the network gives the median of every window of zeros and ones with sorted columns.
constexpr bool SortedColumnsNetworkHoldsTheMedian() {
    SColumnWindows windows;
    for (int c = 0; c < kSortedColumns25.size; ++c)
        windows.exchange(kSortedColumns25.a[c], kSortedColumns25.b[c]);
    for (int w = 0; w < SColumnWindows::kCount; ++w) {
        int ones = 0;
        for (int c = 0, n = w; c < 5; ++c, n /= 6)
            ones += n % 6;
        const bool one = (windows.bits[12][w / 64] >> (w % 64)) & 1;
        if (one != (ones >= 13))
            return false;
    }
    return true;
}
static_assert(SortedColumnsNetworkHoldsTheMedian());

template <class L, std::size_t... I> inline void Apply25(typename L::V* v, std::index_sequence<I...>) {
    (Exchange<L>(v[kMedian25.a[I]], v[kMedian25.b[I]]), ...);
}

template <class L>
[[gnu::always_inline]] inline bool Median5x5Block(const typename L::T* const* rows, typename L::T* out,
                                                  int x) {
    using V = typename L::V;
    V v[25];
    V special{};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            v[r * 5 + c] = L::Load(rows[r] + x - 2 + c);
            if constexpr (L::kChecks)
                special = r + c == 0 ? L::Special(v[0]) : L::Or(special, L::Special(v[r * 5 + c]));
        }
    if constexpr (L::kChecks) {
        if (L::Any(special))
            return false;
    }
    Apply25<L>(v, std::make_index_sequence<static_cast<std::size_t>(kMedian25.size)>());
    L::Store(out + x, v[12]);
    return true;
}

template <class L, std::size_t... I>
inline void ApplySortedColumns(typename L::V* v, std::index_sequence<I...>) {
    (Exchange<L>(v[kSortedColumns25.a[I]], v[kSortedColumns25.b[I]]), ...);
}

// The 5 x 5 median of the columns [x0, x1) in two passes, for rows no block of which needs checks:
// every column sorted once into scratch (5 × (x1 - x0 + 4) values, rank r of column i at
// scratch[r × n + i]), then each block from its five sorted columns.
template <class L>
int Median5x5Columns(const typename L::T* const* rows, typename L::T* out, int x0, int x1,
                     typename L::T* scratch) {
    using V = typename L::V;
    constexpr int kL = L::kLanes;
    const int n = x1 - x0 + 4;
    if (x1 - x0 < kL)
        return x0;
    static constexpr SSortNetwork kSort5(5);
    for (int i = 0;; i += kL) {
        if (i + kL > n)
            i = n - kL;
        V c[5];
        for (int r = 0; r < 5; ++r)
            c[r] = L::Load(rows[r] + x0 - 2 + i);
        for (int e = 0; e < kSort5.size; ++e)
            Exchange<L>(c[kSort5.pairs[e][0]], c[kSort5.pairs[e][1]]);
        for (int r = 0; r < 5; ++r)
            L::Store(scratch + r * n + i, c[r]);
        if (i + kL >= n)
            break;
    }
    // Column x - 2 + c sits at index x - x0 + c. The block at x0 first, then the blocks from the
    // first column at which out lies on 32 bytes, so that they are written in whole vectors.
    const int begin = AlignedColumn(out, x0);
    for (int x = x0;; x = x < begin ? begin : x + kL) {
        if (x + kL > x1)
            x = x1 - kL;
        V v[25];
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                v[r * 5 + c] = L::Load(scratch + r * n + (x - x0) + c);
        ApplySortedColumns<L>(v, std::make_index_sequence<static_cast<std::size_t>(kSortedColumns25.size)>());
        L::Store(out + x, v[12]);
        if (x + kL >= x1)
            break;
    }
    return x1;
}

template <class L, int K, bool (*Block)(const typename L::T* const*, typename L::T*, int)>
int MedianRow(const typename L::T* const* windowRows, typename L::T* out, int xmin, int x0, int x1) {
    // The row pointers in registers rather than read again after every store.
    const typename L::T* rows[K];
    for (int r = 0; r < K; ++r)
        rows[r] = windowRows[r];
    // The block at x0 first, then the blocks from the first column at which out lies on 32 bytes,
    // so that they are written in whole vectors.
    const int begin = AlignedColumn(out, x0);
    int x = x0;
    for (; x + L::kLanes <= x1; x = x < begin ? begin : x + L::kLanes)
        if (!Block(rows, out, x))
            return x;
    if (x < x1 && x1 - L::kLanes >= xmin && Block(rows, out, x1 - L::kLanes))
        return x1;
    return x;
}

template <class L>
int MedianRow(const typename L::T* const* rows, typename L::T* out, int xmin, int x0, int x1, int k) {
    return k == 3 ? MedianRow<L, 3, Median3x3Block<L>>(rows, out, xmin, x0, x1)
                  : MedianRow<L, 5, Median5x5Block<L>>(rows, out, xmin, x0, x1);
}

} // namespace

bool ConvolveRowAvx2(const float* const* rows, float* out, int x0, int x1, const float* kernel, int kw,
                     int kh) {
    return ConvolveRow(rows, out, x0, x1, kernel, kw, kh);
}

bool ConvolveRowAvx2(const float* const* rows, std::uint16_t* out, int x0, int x1, const float* kernel,
                     int kw, int kh) {
    return ConvolveRow(rows, out, x0, x1, kernel, kw, kh);
}

bool AddProductsAvx2(const float* const* taps, float* out, int x0, int x1, int kw, int kh) {
    return ConvolveRow(taps, out, x0, x1, nullptr, kw, kh);
}

bool AddProductsAvx2(const float* const* taps, std::uint16_t* out, int x0, int x1, int kw, int kh) {
    return ConvolveRow(taps, out, x0, x1, nullptr, kw, kh);
}

bool StreamRowAvx2(const float* row, float* const* partial, float* out, int x0, int x1, const float* kernel,
                   int k, bool transposed, bool sides) {
    return StreamRow(row, partial, out, x0, x1, kernel, k, transposed, sides);
}

bool StreamRowAvx2(const float* row, float* const* partial, std::uint16_t* out, int x0, int x1,
                   const float* kernel, int k, bool transposed, bool sides) {
    return StreamRow(row, partial, out, x0, x1, kernel, k, transposed, sides);
}

void MultiplyRowAvx2(const std::uint16_t* src, float* dst, int n, float weight) {
    const __m256 w = _mm256_set1_ps(weight);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i counts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm256_storeu_ps(dst + i, _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(counts)), w));
    }
    for (; i < n; ++i)
        dst[i] = static_cast<float>(src[i]) * weight;
}

void MultiplyRowAvx2(const float* src, float* dst, int n, float weight) {
    const __m256 w = _mm256_set1_ps(weight);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(dst + i, _mm256_mul_ps(_mm256_loadu_ps(src + i), w));
    for (; i < n; ++i)
        dst[i] = src[i] * weight;
}

int MedianRowAvx2(const float* const* rows, float* out, int xmin, int x0, int x1, int k, bool checks,
                  float* scratch) {
    if (!checks && k == 5 && x0 == xmin)
        return Median5x5Columns<SFloatLanes<false>>(rows, out, x0, x1, scratch);
    return checks ? MedianRow<SFloatLanes<true>>(rows, out, xmin, x0, x1, k)
                  : MedianRow<SFloatLanes<false>>(rows, out, xmin, x0, x1, k);
}

void Median3x3StreamAvx2(const float* const* rows, int count, int width, int left, int right,
                         float* const* threes, float* const* outs, bool* special) {
    count == 2 ? MedianStreamRows<2>(rows, width, left, right, threes, outs, special)
               : MedianStreamRows<1>(rows, width, left, right, threes, outs, special);
}

bool CopyRowFindingNaNOrZeroAvx2(const float* src, float* dst, int n) {
    __m256 any = _mm256_setzero_ps();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 v = _mm256_loadu_ps(src + i);
        any = _mm256_or_ps(any, _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_EQ_UQ));
        _mm256_storeu_ps(dst + i, v);
    }
    bool found = _mm256_movemask_ps(any) != 0;
    for (; i < n; ++i) {
        found |= !(src[i] < 0.0f || src[i] > 0.0f);
        dst[i] = src[i];
    }
    return found;
}

void CopyRowAvx2(const std::uint16_t* src, std::uint16_t* dst, int n) {
    int i = 0;
    for (; i + 16 <= n; i += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
    for (; i < n; ++i)
        dst[i] = src[i];
}

void CopyRowAvx2(const float* src, float* dst, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(dst + i, _mm256_loadu_ps(src + i));
    for (; i < n; ++i)
        dst[i] = src[i];
}

int MedianRowAvx2(const std::uint16_t* const* rows, std::uint16_t* out, int xmin, int x0, int x1, int k,
                  std::uint16_t* scratch) {
    if (k == 5 && x0 == xmin)
        return Median5x5Columns<SCountLanes>(rows, out, x0, x1, scratch);
    return MedianRow<SCountLanes>(rows, out, xmin, x0, x1, k);
}

} // namespace tyx::ir::detail
