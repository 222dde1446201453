#include "tyx/ir/SpatialKernels.h"

#include "SortNetwork.h"
#include "SpatialKernelsAvx2.h"
#include "tyx/CpuFeatures.h"
#include "tyx/ir/Crew.h"
#include "tyx/ir/internal/SpatialFastPaths.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace tyx::ir {

namespace {

// A float sum stored into a 16-bit pixel: truncated toward zero to 32 bits, low 16 bits kept.
// Sums outside the 32-bit range (only from kernels that are not normalised) saturate, a NaN gives 0.
template <class Dst> inline Dst StoreSum(float sum) noexcept {
    if constexpr (std::is_same_v<Dst, float>) {
        return sum;
    } else {
        std::int32_t v = 0;
        if (sum >= 2147483648.0f)
            v = std::numeric_limits<std::int32_t>::max();
        else if (sum > -2147483648.0f)
            v = static_cast<std::int32_t>(sum);
        else if (sum <= -2147483648.0f)
            v = std::numeric_limits<std::int32_t>::min();
        return static_cast<Dst>(static_cast<std::uint32_t>(v) & 0xFFFFu);
    }
}

// The rows and columns of the nine tasks. Tasks 0 to 7 are bands of interior rows over the interior
// columns; task 8 is the ring of hy rows at the top and bottom and hx columns at either side.
struct SNineTasks {
    int width, height, hx, hy, q;

    SNineTasks(int w, int h, int kw, int kh) : width(w), height(h), hx(kw / 2), hy(kh / 2) {
        q = (height - 2 * hy) / 8;
    }
    void bandRows(int task, int& begin, int& end) const {
        begin = hy + task * q;
        end = task == 7 ? height - hy : hy + (task + 1) * q;
    }
    template <class Interior, class Border> void run(Interior&& interior, Border&& border) const {
        RunParts(std::size_t(9), [&](std::size_t part) {
            const int task = static_cast<int>(part);
            if (task < 8) {
                int begin = 0, end = 0;
                bandRows(task, begin, end);
                if (width - hx > hx) {
                    for (int y = begin; y < end; ++y)
                        interior(y, hx, width - hx);
                }
                return;
            }
            const int top = std::min(hy, height);
            const int bottom = std::max(height - hy, top);
            for (int y = 0; y < top; ++y)
                border(y, 0, width);
            for (int y = bottom; y < height; ++y)
                border(y, 0, width);
            const int left = std::min(hx, width);
            const int right = std::max(width - hx, left);
            for (int y = top; y < bottom; ++y) {
                border(y, 0, left);
                border(y, right, width);
            }
        });
    }
};

// Pixels of one interior row are computed in blocks so that the loop over pixels is innermost
// (and vectorises) while each pixel still adds its products in kernel order.
constexpr int kBlock = 64;

template <class Src, class Dst>
void ConvolveInterior(const Src* src, Dst* dst, int width, int y, int x0, int x1, const float* kernel, int kw,
                      int kh) {
    const int hx = kw / 2;
    const int hy = kh / 2;
    float acc[kBlock];
    for (int xb = x0; xb < x1; xb += kBlock) {
        const int count = std::min(kBlock, x1 - xb);
        for (int j = 0; j < count; ++j)
            acc[j] = 0.0f;
        for (int ky = 0; ky < kh; ++ky) {
            const Src* row = src + static_cast<std::ptrdiff_t>(y - hy + ky) * width + (xb - hx);
            for (int kx = 0; kx < kw; ++kx) {
                const float w = kernel[ky * kw + kx];
                const Src* p = row + kx;
                for (int j = 0; j < count; ++j)
                    acc[j] = acc[j] + static_cast<float>(p[j]) * w;
            }
        }
        Dst* out = dst + static_cast<std::ptrdiff_t>(y) * width + xb;
        for (int j = 0; j < count; ++j)
            out[j] = StoreSum<Dst>(acc[j]);
    }
}

template <class Src, class Dst>
void ConvolveBorder(const Src* src, Dst* dst, int width, int height, int y, int x0, int x1,
                    const float* kernel, int kw, int kh) {
    const int hx = kw / 2;
    const int hy = kh / 2;
    for (int x = x0; x < x1; ++x) {
        float sum = 0.0f;
        for (int ky = 0; ky < kh; ++ky) {
            const Src* row = src + static_cast<std::ptrdiff_t>(MirrorIndex(y - hy + ky, height)) * width;
            for (int kx = 0; kx < kw; ++kx)
                sum = sum + static_cast<float>(row[MirrorIndex(x - hx + kx, width)]) * kernel[ky * kw + kx];
        }
        dst[static_cast<std::ptrdiff_t>(y) * width + x] = StoreSum<Dst>(sum);
    }
}

// The sorted window of the median: insertion keeps it in ascending order.
template <class T> struct SWindow {
    T values[kMaxKernelSize * kMaxKernelSize] = {};
    int count = 0;

    void insert(T v) noexcept {
        if (count == 0 || !(v < values[count - 1])) {
            values[count++] = v;
            return;
        }
        if (!(v > values[0])) {
            for (int i = count; i > 0; --i)
                values[i] = values[i - 1];
            values[0] = v;
            ++count;
            return;
        }
        // values[0] < v < values[count - 1]: the first element greater than v.
        int lo = 1, hi = count - 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (values[mid] > v)
                hi = mid;
            else
                lo = mid + 1;
        }
        for (int i = count; i > lo; --i)
            values[i] = values[i - 1];
        values[lo] = v;
        ++count;
    }
};

template <class Src, class Dst>
void MedianPixels(const Src* src, Dst* dst, int width, int height, int y, int x0, int x1, int kw, int kh,
                  bool mirror) {
    const int hx = kw / 2;
    const int hy = kh / 2;
    const int middle = (kw * kh) / 2;
    SWindow<Src> window{};
    for (int x = x0; x < x1; ++x) {
        window.count = 0;
        for (int ky = 0; ky < kh; ++ky) {
            const int r = mirror ? MirrorIndex(y - hy + ky, height) : y - hy + ky;
            const Src* row = src + static_cast<std::ptrdiff_t>(r) * width;
            for (int kx = 0; kx < kw; ++kx) {
                const int c = mirror ? MirrorIndex(x - hx + kx, width) : x - hx + kx;
                window.insert(row[c]);
            }
        }
        dst[static_cast<std::ptrdiff_t>(y) * width + x] = static_cast<Dst>(window.values[middle]);
    }
}

using detail::SSortNetwork;

const SSortNetwork& SortNetwork(int count) {
    static const SSortNetwork networks[] = {
        SSortNetwork(1),  SSortNetwork(2),  SSortNetwork(3),  SSortNetwork(4),  SSortNetwork(5),
        SSortNetwork(6),  SSortNetwork(7),  SSortNetwork(8),  SSortNetwork(9),  SSortNetwork(10),
        SSortNetwork(11), SSortNetwork(12), SSortNetwork(13), SSortNetwork(14), SSortNetwork(15),
        SSortNetwork(16), SSortNetwork(17), SSortNetwork(18), SSortNetwork(19), SSortNetwork(20),
        SSortNetwork(21), SSortNetwork(22), SSortNetwork(23), SSortNetwork(24), SSortNetwork(25)};
    return networks[count - 1];
}

// Interior pixels of the median in blocks: the windows of kBlock neighbouring pixels are sorted
// side by side by one network, which vectorises. Values in a sorted window are unique up to
// equality, so any correct sort gives the insertion's result bit for bit; the exceptions are NaN
// (whose place depends on the insertion order) and zeros (-0 equals +0), so a block whose windows
// hold either is left to the insertion. The tail of a row also takes the insertion.
template <class T>
void MedianInterior(const T* src, T* dst, int width, int height, int y, int x0, int x1, int kw, int kh) {
    const int hx = kw / 2;
    const int hy = kh / 2;
    const int count = kw * kh;
    const int middle = count / 2;
    const SSortNetwork& network = SortNetwork(count);
    constexpr int kLanes = 32;
    T lanes[kMaxKernelSize * kMaxKernelSize][kLanes];
    int x = x0;
    for (; x + kLanes <= x1; x += kLanes) {
        bool special = false;
        for (int ky = 0; ky < kh; ++ky) {
            const T* row = src + static_cast<std::ptrdiff_t>(y - hy + ky) * width + (x - hx);
            for (int kx = 0; kx < kw; ++kx) {
                T* lane = lanes[ky * kw + kx];
                for (int j = 0; j < kLanes; ++j)
                    lane[j] = row[kx + j];
                if constexpr (std::is_same_v<T, float>) {
                    for (int j = 0; j < kLanes; ++j)
                        special |= !(lane[j] < 0.0f || lane[j] > 0.0f);
                }
            }
        }
        if (special) {
            MedianPixels(src, dst, width, height, y, x, x + kLanes, kw, kh, false);
            continue;
        }
        for (int c = 0; c < network.size; ++c) {
            T* a = lanes[network.pairs[c][0]];
            T* b = lanes[network.pairs[c][1]];
            for (int j = 0; j < kLanes; ++j) {
                const T lo = b[j] < a[j] ? b[j] : a[j];
                const T hi = b[j] < a[j] ? a[j] : b[j];
                a[j] = lo;
                b[j] = hi;
            }
        }
        T* out = dst + static_cast<std::ptrdiff_t>(y) * width + x;
        for (int j = 0; j < kLanes; ++j)
            out[j] = lanes[middle][j];
    }
    if (x < x1)
        MedianPixels(src, dst, width, height, y, x, x1, kw, kh, false);
}

bool KernelSideValid(int side) noexcept {
    return side >= 1 && side <= kMaxKernelSize;
}

// The vector rows are built for AVX2 with the fused multiply and add.
bool VectorRowsRun() noexcept {
    return HasAvx2() && HasFma();
}

std::atomic<bool>& FastPathsFlag() noexcept {
    static std::atomic<bool> flag{VectorRowsRun()};
    return flag;
}

// The vector rows keep a few rows of a band in buffers of their own; wider images (far beyond any
// camera's) keep to the plain loops, which need none.
constexpr int kMaxFastWidth = 1 << 20;

// The buffers a band can hold at once, each in a slot of its own: its window rows (the padded
// rows, the partial sums), the median's per-row scratch, and the median's ring of sorted threes.
enum EBandSlot { windowSlot, scratchSlot, ringSlot, bandSlots };

// A band's working rows, kept by each thread from one frame to the next so that a frame of unchanged
// size allocates nothing: buffer slot of the calling thread, its first count elements zero as a
// fresh allocation's would be. A thread runs one band at a time (a band runs no loop of its own).
template <class T> T* BandBuffer(EBandSlot slot, std::size_t count) {
    thread_local std::vector<T> buffers[bandSlots];
    std::vector<T>& buffer = buffers[slot];
    if (buffer.size() < count)
        buffer.resize(count);
    std::fill_n(buffer.data(), count, T());
    return buffer.data();
}

// Rows in parallel, in bands of at least this many, each row through the vector path (the window
// rows mirrored at the top and bottom).
constexpr int kRowsPerTask = 32;

// Each band reads the rows of its first and last windows again (a 5 x 5 kernel's band of 32 rows
// reads 36), so the bands are as high as keeps about four for each thread, and a single thread,
// which has nothing to balance, takes the frame in one band. Every output is computed the same in
// any band.
template <class Row> void ForEachRowBand(int height, Row&& row) {
    if (height <= 0)
        return;
    const int threads = CrewThreads();
    const int grain = threads == 1 ? height : std::max(kRowsPerTask, height / (4 * threads));
    const int bands = (height + grain - 1) / grain;
    RunParts(std::size_t(bands), [&](std::size_t band) {
        const int b = static_cast<int>(band);
        row(height * b / bands, height * (b + 1) / bands);
    });
}

// Source row r as floats into row[0 … width), its h mirrored columns before and after.
template <class Src> void MakeRow(const Src* src, int width, int r, int h, float* row) {
    const Src* from = src + static_cast<std::ptrdiff_t>(r) * width;
    if constexpr (std::is_same_v<Src, float>)
        detail::CopyRowAvx2(from, row, width);
    else
        detail::MultiplyRowAvx2(from, row, width, 1.0f);
    for (int i = 1; i <= h; ++i) {
        row[-i] = row[MirrorIndex(-i, width)];
        row[width - 1 + i] = row[MirrorIndex(width - 1 + i, width)];
    }
}

// The window rows of row y for the vector rows, as floats with the mirrored columns on both sides,
// so that every column of a row takes the vector rows. Each source row is made once per band into
// one of kh slots (the rows of one window differ by less than kh, mirrored or not, so their slots
// are distinct). A kernel of one weight (the window average) is applied there as products, so each
// sum only adds; other kernels keep the row itself. Products for more weights (the Gaussian's
// symmetry gives 6 in 5 x 5) were slower: their rows no longer stay in the first-level cache.
template <class Src> class CWindowRows {
public:
    CWindowRows(const Src* src, int width, int height, const float* kernel, int kw, int kh)
        : m_src(src), m_width(width), m_height(height), m_kw(kw), m_kh(kh), m_hx(kw / 2),
          m_stride(static_cast<std::ptrdiff_t>(width) + 2 * m_hx),
          m_slots(BandBuffer<float>(windowSlot,
                                    static_cast<std::size_t>(kh + 1) * static_cast<std::size_t>(m_stride))) {
        m_products = true;
        for (int t = 1; t < kw * kh; ++t)
            m_products = m_products && std::memcmp(&kernel[t], &kernel[0], sizeof(float)) == 0;
        m_weight = kernel[0];
        std::fill(m_tags, m_tags + kMaxKernelSize, -1);
    }
    bool products() const noexcept { return m_products; }
    // The rows at their column 0, one per window row (the same pointer for every tap of a row).
    const float* const* at(int y) {
        const int hy = m_kh / 2;
        for (int ky = 0; ky < m_kh; ++ky) {
            const int r = MirrorIndex(y - hy + ky, m_height);
            const int slot = r % m_kh;
            float* row = m_slots + slot * m_stride + m_hx;
            if (m_tags[slot] != r) {
                if (m_products) {
                    float* line = m_slots + m_kh * m_stride;
                    make(r, line + m_hx);
                    detail::MultiplyRowAvx2(line, row - m_hx, static_cast<int>(m_stride), m_weight);
                } else {
                    make(r, row);
                }
                m_tags[slot] = r;
            }
            m_rows[ky] = row;
        }
        if (m_products) {
            for (int ky = 0; ky < m_kh; ++ky)
                for (int kx = 0; kx < m_kw; ++kx)
                    m_taps[ky * m_kw + kx] = m_rows[ky];
            return m_taps;
        }
        return m_rows;
    }

private:
    void make(int r, float* row) const { MakeRow(m_src, m_width, r, m_hx, row); }

    const Src* m_src;
    int m_width, m_height, m_kw, m_kh, m_hx;
    std::ptrdiff_t m_stride;
    bool m_products = false;
    float m_weight = 0.0f;
    // kh slots, then one line for a row before its products.
    float* m_slots;
    int m_tags[kMaxKernelSize] = {};
    const float* m_rows[kMaxKernelSize] = {};
    const float* m_taps[kMaxKernelSize * kMaxKernelSize] = {};
};

// Whether every weight is the same, bit for bit, as the first.
bool OneWeight(const float* kernel, int count) {
    for (int t = 1; t < count; ++t)
        if (std::memcmp(&kernel[t], &kernel[0], sizeof(float)) != 0)
            return false;
    return true;
}

// Whether the kernel is the same, bit for bit, mirrored top to bottom and left to right.
bool Mirrored(const float* kernel, int k) {
    for (int ky = 0; ky < k; ++ky)
        for (int kx = 0; kx < k; ++kx) {
            const float* w = &kernel[ky * k + kx];
            if (std::memcmp(w, &kernel[(k - 1 - ky) * k + kx], sizeof(float)) != 0 ||
                std::memcmp(w, &kernel[ky * k + (k - 1 - kx)], sizeof(float)) != 0)
                return false;
        }
    return true;
}

// Whether the square kernel of side k is the same, bit for bit, transposed.
bool Transposed(const float* kernel, int k) {
    for (int ky = 0; ky < k; ++ky)
        for (int kx = 0; kx < ky; ++kx)
            if (std::memcmp(&kernel[ky * k + kx], &kernel[kx * k + ky], sizeof(float)) != 0)
                return false;
    return true;
}

// Room in a band's buffer for the offset of its rows.
constexpr std::ptrdiff_t kMaxBandOffset = 1024;

// The offset from base of a band's rows for the frame's source rows read in place (src, or none)
// and its output rows. Each thread keeps the one it found last: it takes many bands of one frame,
// and the frames of a stream mostly come and go in the same buffers.
template <class Src, class Dst>
std::ptrdiff_t BandOffset(const float* base, std::ptrdiff_t stride, int sumRows, const Src* src,
                          const Dst* dst, int width, int height) {
    const detail::SBandRows sources{
        reinterpret_cast<std::uintptr_t>(src),
        static_cast<std::ptrdiff_t>(width) * static_cast<std::ptrdiff_t>(sizeof(Src)), src ? height : 0};
    const detail::SBandRows outs{
        reinterpret_cast<std::uintptr_t>(dst),
        static_cast<std::ptrdiff_t>(width) * static_cast<std::ptrdiff_t>(sizeof(Dst)), height};
    // Only the places modulo 4 KB matter, so frames that lie alike share one choice.
    auto place = [](detail::SBandRows rows) {
        rows.first %= 4096;
        return rows;
    };
    struct SKey {
        std::uintptr_t base = 0;
        std::ptrdiff_t stride = 0;
        int sumRows = 0;
        detail::SBandRows sources, outs;
        bool operator==(const SKey&) const = default;
    };
    const SKey key{reinterpret_cast<std::uintptr_t>(base) % 4096, stride, sumRows, place(sources),
                   place(outs)};
    thread_local SKey known;
    thread_local std::ptrdiff_t offset = -1;
    if (offset < 0 || !(key == known)) {
        offset =
            detail::ChooseBandOffset(reinterpret_cast<std::uintptr_t>(base), stride, sumRows, sources, outs);
        known = key;
    }
    return offset;
}

// Square kernels of side 3 and 5 that mirror onto themselves (the Gaussian's, the window average's)
// stream each band's source rows one at a time, each read once (the rows of the band's first
// outputs' windows start the partial sums). A Flt32 frame is read where it lies, its mirrored rows
// only other row pointers, and the few columns whose window crosses a side are made from the
// vectors at the row's ends with their mirrored columns; UInt16 rows and rows of products are made
// into a padded row first. The band's rows lie where the loads of each step need not wait for the
// stores of the steps before (ChooseBandStride, ChooseBandOffset). False, doing nothing, for other
// kernels and frames narrower than two blocks.
template <class Src, class Dst>
bool ConvolutionStreamed(int width, int height, const Src* src, Dst* dst, const float* kernel, int k) {
    if (k != 3 && k != 5)
        return false;
    const bool products = OneWeight(kernel, k * k);
    if (!products && !Mirrored(kernel, k))
        return false;
    const int h = k / 2;
    const bool direct = std::is_same_v<Src, float> && !products;
    const int x0 = direct ? h : 0;
    const int x1 = direct ? width - h : width;
    if (x1 - x0 < 16)
        return false;
    const bool transposed = Transposed(kernel, k);
    constexpr int kPad = 8;
    const std::ptrdiff_t stride =
        detail::ChooseBandStride(static_cast<std::ptrdiff_t>(width) + 2 * kPad, k + 1);
    ForEachRowBand(height, [&](int begin, int end) {
        // k - 1 rows of partial sums, the made row and the line its products are made from, with
        // room for the mirrored columns before and after. Each lies as far past 32 bytes as the
        // band's first output row: the vector rows lay their steps where the partial sums are on
        // 32 bytes, so the output rows are then written in whole vectors too, wherever the frame
        // lies (a vector store across two cache lines costs as much as two).
        const std::uintptr_t first =
            reinterpret_cast<std::uintptr_t>(dst + static_cast<std::ptrdiff_t>(begin) * width);
        const std::size_t past = first % sizeof(Dst) == 0 ? (first % 32 / sizeof(Dst)) % 8 : 0;
        float* const buffer =
            BandBuffer<float>(windowSlot, static_cast<std::size_t>((k + 1) * stride + 16 + kMaxBandOffset));
        float* base =
            buffer + (8 - (reinterpret_cast<std::uintptr_t>(buffer) / sizeof(float)) % 8) % 8 + past;
        base += BandOffset(base + kPad, stride, k - 1, direct ? src : nullptr, dst, width, height);
        float* partial[kMaxKernelSize - 1] = {};
        for (int j = 0; j + 1 < k; ++j)
            partial[j] = base + j * stride + kPad;
        float* made = base + (k - 1) * stride + kPad;
        float* line = base + k * stride + kPad;
        // The outputs of the rows before the band, whose windows are not whole, go to the band's
        // first row, which its own output overwrites afterwards.
        Dst* const spare = dst + static_cast<std::ptrdiff_t>(begin) * width;
        for (int s = begin - h; s < end + h; ++s) {
            const int r = MirrorIndex(s, height);
            const float* row = made;
            if constexpr (std::is_same_v<Src, float>) {
                if (direct)
                    row = src + static_cast<std::ptrdiff_t>(r) * width;
            }
            if (!direct) {
                MakeRow(src, width, r, h, products ? line : made);
                if (products)
                    detail::MultiplyRowAvx2(line - h, made - h, width + 2 * h, kernel[0]);
            }
            const int y = s - h;
            Dst* out = y >= begin ? dst + static_cast<std::ptrdiff_t>(y) * width : spare;
            if (direct && y + 1 >= begin && s + 1 < end + h) {
                // The next output row's ends are fetched for writing ahead of its first and last
                // steps, which store there first.
                const Dst* next = out + (y >= begin ? width : 0);
                __builtin_prefetch(next, 1);
                __builtin_prefetch(next + width - 1, 1);
            }
            detail::StreamRowAvx2(row, partial, out, x0, x1, products ? nullptr : kernel, k, transposed,
                                  direct);
        }
    });
    return true;
}

template <class Src, class Dst>
void ConvolutionFast(int width, int height, const Src* src, Dst* dst, const float* kernel, int kw, int kh) {
    if (kw == kh && ConvolutionStreamed(width, height, src, dst, kernel, kw))
        return;
    ForEachRowBand(height, [&](int begin, int end) {
        CWindowRows<Src> rows(src, width, height, kernel, kw, kh);
        for (int y = begin; y < end; ++y) {
            Dst* out = dst + static_cast<std::ptrdiff_t>(y) * width;
            const bool done = rows.products()
                                  ? detail::AddProductsAvx2(rows.at(y), out, 0, width, kw, kh)
                                  : detail::ConvolveRowAvx2(rows.at(y), out, 0, width, kernel, kw, kh);
            if (!done)
                ConvolveBorder(src, dst, width, height, y, 0, width, kernel, kw, kh);
        }
    });
}

// The window rows of the median, each source row copied once per band into one of k + 1 slots with
// its mirrored columns on both sides, so that every column of a row, the first and last ones too,
// takes the vector rows. The copy of a Flt32 row also notes whether it holds a NaN or a zero; rows
// are copied in vector stores, whose speed does not depend on where the frame lies.
template <class T> class CPaddedRows {
public:
    CPaddedRows(const T* src, int width, int height, int k)
        : m_src(src), m_width(width), m_height(height), m_k(k), m_h(k / 2),
          m_slots(BandBuffer<T>(windowSlot, static_cast<std::size_t>(k + 1) *
                                                (static_cast<std::size_t>(width) + 2 * m_h))) {
        std::fill(m_tags, m_tags + kMaxKernelSize + 1, -1);
    }
    // The window rows of row y (each row pointer at its column 0); special tells whether any of
    // them holds a NaN or a zero.
    const T* const* at(int y, bool& special) {
        special = false;
        for (int ky = 0; ky < m_k; ++ky) {
            const int r = MirrorIndex(y - m_h + ky, m_height);
            const int slot = r % (m_k + 1);
            T* row = m_slots + static_cast<std::ptrdiff_t>(slot) * (m_width + 2 * m_h) + m_h;
            if (m_tags[slot] != r) {
                const T* from = m_src + static_cast<std::ptrdiff_t>(r) * m_width;
                if constexpr (std::is_same_v<T, float>)
                    m_special[slot] = detail::CopyRowFindingNaNOrZeroAvx2(from, row, m_width);
                else
                    detail::CopyRowAvx2(from, row, m_width);
                for (int i = 1; i <= m_h; ++i) {
                    row[-i] = from[MirrorIndex(-i, m_width)];
                    row[m_width - 1 + i] = from[MirrorIndex(m_width - 1 + i, m_width)];
                }
                m_tags[slot] = r;
            }
            special |= m_special[slot];
            m_rows[ky] = row;
        }
        return m_rows;
    }

private:
    const T* m_src;
    int m_width, m_height, m_k, m_h;
    T* m_slots;
    int m_tags[kMaxKernelSize + 1];
    bool m_special[kMaxKernelSize + 1] = {};
    const T* m_rows[kMaxKernelSize] = {};
};

template <class T>
int MedianRow(const T* const* rows, T* out, int x, int x1, int k, bool checks, T* scratch) {
    if constexpr (std::is_same_v<T, float>)
        return detail::MedianRowAvx2(rows, out, 0, x, x1, k, checks, scratch);
    else
        return detail::MedianRowAvx2(rows, out, 0, x, x1, k, scratch);
}

// The 3 x 3 median of the rows [begin, end) of a Flt32 frame at least 10 wide, its source rows
// streamed one at a time and read where they lie, each sorted in threes along the row once (into a
// ring of three rows of threes); rows whose window holds a NaN or a zero are left to plain(y).
template <class Plain>
void Median3x3Streamed(int width, int height, const float* src, float* dst, int begin, int end,
                       Plain&& plain) {
    // Each row of threes lies as far past 32 bytes as the first output row: the vector blocks are
    // laid where the threes lie on 32 bytes, so they and the output rows are written in whole
    // vectors (a vector store across two cache lines costs as much as two).
    const std::ptrdiff_t stride = (static_cast<std::ptrdiff_t>(width) + 7) / 8 * 8;
    float* const ring = BandBuffer<float>(ringSlot, static_cast<std::size_t>(6 * stride + 16));
    const std::uintptr_t first =
        reinterpret_cast<std::uintptr_t>(dst + static_cast<std::ptrdiff_t>(begin) * width);
    const std::size_t past = first % sizeof(float) == 0 ? first % 32 / sizeof(float) : 0;
    float* const base = ring + (8 - (reinterpret_cast<std::uintptr_t>(ring) / sizeof(float)) % 8) % 8 + past;
    float* threes[6];
    for (int i = 0; i < 6; ++i)
        threes[i] = base + i * stride;
    const int left = MirrorIndex(-1, width);
    const int right = MirrorIndex(width, width);
    // Whether the two rows whose threes are kept hold a NaN or a zero.
    bool above[2] = {};
    for (int s = begin - 1; s <= end; s += 2) {
        const int count = s < end ? 2 : 1;
        const float* rows[2] = {};
        float* outs[2] = {};
        for (int t = 0; t < count; ++t) {
            rows[t] = src + static_cast<std::ptrdiff_t>(MirrorIndex(s + t, height)) * width;
            const int y = s + t - 1;
            outs[t] = y >= begin ? dst + static_cast<std::ptrdiff_t>(y) * width : nullptr;
        }
        bool special[2] = {};
        detail::Median3x3StreamAvx2(rows, count, width, left, right, threes, outs, special);
        if (outs[0] && (above[0] || above[1] || special[0]))
            plain(s - 1);
        if (outs[1] && (above[1] || special[0] || special[1]))
            plain(s);
        above[0] = special[0];
        above[1] = special[1];
    }
}

template <class T> void MedianFast(int width, int height, const T* src, T* dst, int k) {
    constexpr int kLanes = std::is_same_v<T, float> ? 8 : 16;
    ForEachRowBand(height, [&](int begin, int end) {
        CPaddedRows<T> padded(src, width, height, k);
        T* const scratch = BandBuffer<T>(scratchSlot, 5 * (static_cast<std::size_t>(width) + 4));
        auto row = [&](int y) {
            bool special = false;
            const T* const* rows = padded.at(y, special);
            T* out = dst + static_cast<std::ptrdiff_t>(y) * width;
            // Blocks are checked for a NaN or a zero only when a window row holds one. A block the
            // vector rows leave (one that holds either, or the tail of a row narrower than a
            // block) takes the insertion, then the vector rows go on.
            for (int x = 0; x < width;) {
                x = MedianRow(rows, out, x, width, k, special, scratch);
                if (x < width) {
                    const int next = std::min(x + kLanes, width);
                    MedianPixels(src, dst, width, height, y, x, next, k, k, true);
                    x = next;
                }
            }
        };
        if constexpr (std::is_same_v<T, float>) {
            if (k == 3 && width >= 10) {
                Median3x3Streamed(width, height, src, dst, begin, end, row);
                return;
            }
        }
        for (int y = begin; y < end; ++y)
            row(y);
    });
}

} // namespace

bool detail::SpatialFastPaths() noexcept {
    return FastPathsFlag().load(std::memory_order_relaxed);
}

void detail::SetSpatialFastPaths(bool enabled) noexcept {
    FastPathsFlag().store(enabled && VectorRowsRun(), std::memory_order_relaxed);
}

bool detail::LoadMayWaitOn(std::uintptr_t load, std::uintptr_t store) noexcept {
    // (load - store) modulo 4096 from -96 to 32; the unsigned difference wraps modulo 2^64, a
    // multiple of 4096.
    return (load - store + 96) % 4096 <= 128;
}

namespace {

// The places modulo 4 KB of count rows that advance by stride bytes from first, until they repeat:
// at most kMaxRowPlaces, or -1 for rows that take more. Such rows spread over the whole 4 KB, so
// each layout meets about as many waits as any other.
constexpr int kMaxRowPlaces = 16;

int RowPlaces(detail::SBandRows rows, std::uintptr_t* places) {
    if (rows.count <= 0)
        return 0;
    const std::uintptr_t step = static_cast<std::uintptr_t>(rows.stride);
    const std::uintptr_t start = rows.first % 4096;
    std::uintptr_t at = start;
    int n = 0;
    for (int r = 0; r < rows.count && (r == 0 || at != start); ++r) {
        if (n == kMaxRowPlaces)
            return -1;
        places[n++] = at;
        at = (at + step) % 4096;
    }
    return n;
}

} // namespace

std::ptrdiff_t detail::ChooseBandStride(std::ptrdiff_t minStride, int rowCount) noexcept {
    constexpr std::ptrdiff_t kStep = 8;
    const std::ptrdiff_t first = (minStride + kStep - 1) / kStep * kStep;
    for (std::ptrdiff_t stride = first; stride < first + 1024; stride += kStep) {
        bool clear = true;
        for (int d = 1; d < rowCount && clear; ++d) {
            const std::uintptr_t apart = static_cast<std::uintptr_t>(d * stride) * sizeof(float);
            clear = !LoadMayWaitOn(apart, 0) && !LoadMayWaitOn(0, apart);
        }
        if (clear)
            return stride;
    }
    return first;
}

std::ptrdiff_t detail::ChooseBandOffset(std::uintptr_t base, std::ptrdiff_t stride, int sumRows,
                                        SBandRows sourceRows, SBandRows outRows) noexcept {
    // The partial sums keep their place past 32 bytes, so the offset goes in steps of 8 floats.
    constexpr std::ptrdiff_t kStep = 8;
    constexpr int kOffsets = static_cast<int>(4096 / (kStep * sizeof(float)));
    std::uintptr_t sources[kMaxRowPlaces];
    std::uintptr_t outs[kMaxRowPlaces];
    const int sourceCount = RowPlaces(sourceRows, sources);
    const int outCount = RowPlaces(outRows, outs);
    if (sourceCount < 0 || outCount < 0 || sourceCount + outCount == 0)
        return 0;
    // Each partial sum is stored before the source rows' loads of the next step and loaded after
    // the output row's store of the step before.
    std::ptrdiff_t offset = 0;
    int fewest = std::numeric_limits<int>::max();
    for (int c = 0; c < kOffsets && fewest > 0; ++c) {
        int waits = 0;
        for (int j = 0; j < sumRows; ++j) {
            const std::uintptr_t row =
                base + static_cast<std::uintptr_t>(c * kStep + j * stride) * sizeof(float);
            for (int i = 0; i < sourceCount; ++i)
                waits += LoadMayWaitOn(sources[i], row);
            for (int i = 0; i < outCount; ++i)
                waits += LoadMayWaitOn(row, outs[i]);
        }
        if (waits < fewest) {
            fewest = waits;
            offset = c * kStep;
        }
    }
    return offset;
}

template <class Src, class Dst>
void Convolution(int width, int height, const Src* src, Dst* dst, const float* kernel, int kernelWidth,
                 int kernelHeight) {
    if (width <= 0 || height <= 0 || !src || !dst || !kernel || !KernelSideValid(kernelWidth) ||
        !KernelSideValid(kernelHeight))
        return;
    if (detail::SpatialFastPaths() && width <= kMaxFastWidth) {
        ConvolutionFast(width, height, src, dst, kernel, kernelWidth, kernelHeight);
        return;
    }
    const SNineTasks tasks(width, height, kernelWidth, kernelHeight);
    tasks.run(
        [&](int y, int x0, int x1) {
            ConvolveInterior(src, dst, width, y, x0, x1, kernel, kernelWidth, kernelHeight);
        },
        [&](int y, int x0, int x1) {
            ConvolveBorder(src, dst, width, height, y, x0, x1, kernel, kernelWidth, kernelHeight);
        });
}

template <class Src, class Dst>
void MedianFilter(int width, int height, const Src* src, Dst* dst, int kernelWidth, int kernelHeight) {
    if (width <= 0 || height <= 0 || !src || !dst || !KernelSideValid(kernelWidth) ||
        !KernelSideValid(kernelHeight))
        return;
    if constexpr (std::is_same_v<Src, Dst>) {
        if (kernelWidth == kernelHeight && (kernelWidth == 3 || kernelWidth == 5) &&
            detail::SpatialFastPaths()) {
            MedianFast(width, height, src, dst, kernelWidth);
            return;
        }
    }
    const SNineTasks tasks(width, height, kernelWidth, kernelHeight);
    tasks.run(
        [&](int y, int x0, int x1) {
            if constexpr (std::is_same_v<Src, Dst>)
                MedianInterior(src, dst, width, height, y, x0, x1, kernelWidth, kernelHeight);
            else
                MedianPixels(src, dst, width, height, y, x0, x1, kernelWidth, kernelHeight, false);
        },
        [&](int y, int x0, int x1) {
            MedianPixels(src, dst, width, height, y, x0, x1, kernelWidth, kernelHeight, true);
        });
}

template void Convolution<std::uint16_t, std::uint16_t>(int, int, const std::uint16_t*, std::uint16_t*,
                                                        const float*, int, int);
template void Convolution<float, float>(int, int, const float*, float*, const float*, int, int);
template void MedianFilter<std::uint16_t, std::uint16_t>(int, int, const std::uint16_t*, std::uint16_t*, int,
                                                         int);
template void MedianFilter<float, float>(int, int, const float*, float*, int, int);

void GaussianBlurKernel(float sigma, float* kernel, int width, int height) {
    if (!kernel || width <= 0 || height <= 0)
        return;
    const int count = width * height;
    const double g = 1.0 / (6.283185307179586 * static_cast<double>(sigma) * static_cast<double>(sigma));
    const float denominator = (sigma + sigma) * sigma;
    int index = 0;
    for (int j = -(height / 2); j < -(height / 2) + height; ++j) {
        for (int i = -(width / 2); i < -(width / 2) + width; ++i) {
            const float d = -static_cast<float>(i * i + j * j) / denominator;
            kernel[index++] = static_cast<float>(g * std::pow(2.718281828, static_cast<double>(d)));
        }
    }
    float s = 0.0f;
    for (int k = 0; k < count; ++k)
        s = s + kernel[k];
    bool usable = std::isfinite(s) && s > 0.0f;
    if (usable) {
        for (int k = 0; k < count; ++k) {
            kernel[k] = kernel[k] / s;
            usable = usable && std::isfinite(kernel[k]);
        }
    }
    if (!usable) {
        for (int k = 0; k < count; ++k)
            kernel[k] = 0.0f;
        kernel[(height / 2) * width + width / 2] = 1.0f;
    }
}

void BoxBlurKernel(float* kernel, int width, int height) {
    if (!kernel || width <= 0 || height <= 0)
        return;
    const int count = width * height;
    const float w = 1.0f / static_cast<float>(count);
    for (int k = 0; k < count; ++k)
        kernel[k] = w;
}

bool BoxBlur(STypedData& dst, const STypedData& src, std::uint32_t width, std::uint32_t height, int k) {
    if (dst.type != src.type || (src.type != UInt16 && src.type != Flt32) || !dst.data || !src.data ||
        !KernelSideValid(k) || width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return false;
    float kernel[kMaxKernelSize * kMaxKernelSize];
    BoxBlurKernel(kernel, k, k);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (src.type == UInt16)
        Convolution(w, h, src.as<const std::uint16_t>(), dst.as<std::uint16_t>(), kernel, k, k);
    else
        Convolution(w, h, src.as<const float>(), dst.as<float>(), kernel, k, k);
    return true;
}

} // namespace tyx::ir
