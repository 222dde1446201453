// The vector rows of Convolution and MedianFilter against the plain loops, byte for byte, on random
// frames with NaN, zeros of both signs, infinities and, for UInt16, sums out of the 32-bit range;
// shapes around the block widths, so that the overlapping last block, the mirrored top and bottom
// rows and the narrow rows that never reach a block all run; frames taller than a band of rows, so
// that the rows streamed band by band start and end their sums at band edges.
#include "tyx/ir/SpatialKernels.h"
#include "tyx/ir/internal/SpatialFastPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

using namespace tyx::ir;

namespace {

struct SShape {
    int width, height;
};

// The last ones span several bands of rows, each band starting its own partial sums.
constexpr SShape kShapes[] = {{1, 1},  {3, 9},   {9, 3},  {10, 8},  {12, 7},  {16, 5}, {17, 6},
                              {21, 4}, {33, 11}, {70, 9}, {131, 6}, {40, 70}, {27, 33}};

// Where a frame holds its special values: nowhere, anywhere, or only in every fifth row, so that
// rows whose windows hold none and rows whose windows do meet in one frame.
enum class ESpecials { none, anywhere, everyFifthRow };

const char* Name(ESpecials where) {
    return where == ESpecials::none ? "none" : where == ESpecials::anywhere ? "anywhere" : "every fifth row";
}

// Random values with a few of each special kind (one in eight pixels where they are placed).
std::vector<float> Floats(int width, int height, unsigned seed, ESpecials where) {
    const int n = width * height;
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-300.0f, 300.0f);
    std::uniform_int_distribution<int> pick(0, 63);
    const float kinds[] = {
        std::numeric_limits<float>::quiet_NaN(), 0.0f,   -0.0f,   std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), 1e-40f, -1e-40f, 3e38f};
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int p = pick(generator);
        const bool special =
            where == ESpecials::anywhere || (where == ESpecials::everyFifthRow && (i / width) % 5 == 2);
        v[static_cast<std::size_t>(i)] = special && p < 8 ? kinds[p] : value(generator);
    }
    return v;
}

std::vector<std::uint16_t> Counts(int n, unsigned seed, bool repeats) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> value(0, repeats ? 7 : 65535);
    std::vector<std::uint16_t> v(static_cast<std::size_t>(n));
    for (std::uint16_t& x : v)
        x = static_cast<std::uint16_t>(value(generator));
    return v;
}

// The same bytes pixel by pixel, except that any NaN equals any NaN: which NaN an addition of two
// NaNs (or of infinities of both signs) gives depends on the order the compiler puts its operands in.
template <class T> bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if constexpr (std::is_same_v<T, float>) {
            if (std::isnan(a[i]) && std::isnan(b[i]))
                continue;
        }
        if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0)
            return false;
    }
    return true;
}

} // namespace

class SpatialFastPaths : public ::testing::Test {
protected:
    void SetUp() override {
        if (!detail::SpatialFastPaths())
            GTEST_SKIP() << "no vector rows on this processor";
    }
    void TearDown() override { detail::SetSpatialFastPaths(true); }

    // The filter's output with the vector rows, then with the plain loops.
    template <class T, class Run>
    void Both(const std::vector<T>& src, Run&& run, std::vector<T>& fast, std::vector<T>& plain) {
        fast.assign(src.size(), T{1});
        plain.assign(src.size(), T{2});
        detail::SetSpatialFastPaths(true);
        run(src.data(), fast.data());
        detail::SetSpatialFastPaths(false);
        run(src.data(), plain.data());
        detail::SetSpatialFastPaths(true);
    }
};

namespace {

// Kernels of every side pair, normalised and not (large weights and negative ones push UInt16 sums
// past the 32-bit range on both sides): the Gaussian, the box, random weights, and random weights
// that are the same mirrored top to bottom and left to right, without (3) and with (4) being the
// same transposed too.
constexpr int kKernelKinds = 5;
std::vector<float> Kernel(int kw, int kh, int kind) {
    std::vector<float> k(static_cast<std::size_t>(kw * kh));
    std::mt19937 generator(static_cast<unsigned>(kw * 7 + kh));
    std::uniform_real_distribution<float> weight(-1e5f, 1e5f);
    if (kind == 0) {
        GaussianBlurKernel(1.1f, k.data(), kw, kh);
    } else if (kind == 1) {
        BoxBlurKernel(k.data(), kw, kh);
    } else if (kind == 2) {
        for (float& w : k)
            w = weight(generator);
    } else {
        float quarter[kMaxKernelSize][kMaxKernelSize];
        for (auto& row : quarter)
            for (float& w : row)
                w = weight(generator);
        for (int ky = 0; ky < kh; ++ky)
            for (int kx = 0; kx < kw; ++kx) {
                int a = std::min(ky, kh - 1 - ky), b = std::min(kx, kw - 1 - kx);
                if (kind == 4 && a > b)
                    std::swap(a, b);
                k[static_cast<std::size_t>(ky * kw + kx)] = quarter[a][b];
            }
    }
    return k;
}

} // namespace

TEST_F(SpatialFastPaths, ConvolutionMatchesThePlainLoop) {
    for (const SShape& s : kShapes) {
        const int n = s.width * s.height;
        for (int kind = 0; kind < kKernelKinds; ++kind) {
            for (int kw = 1; kw <= kMaxKernelSize; ++kw) {
                for (int kh = 1; kh <= kMaxKernelSize; ++kh) {
                    const std::vector<float> kernel = Kernel(kw, kh, kind);
                    auto run = [&](const auto* src, auto* dst) {
                        Convolution(s.width, s.height, src, dst, kernel.data(), kw, kh);
                    };
                    for (ESpecials where : {ESpecials::none, ESpecials::anywhere, ESpecials::everyFifthRow}) {
                        std::vector<float> fast, plain;
                        Both(Floats(s.width, s.height, static_cast<unsigned>(n + kw), where), run, fast,
                             plain);
                        EXPECT_TRUE(SameBytes(fast, plain))
                            << s.width << "x" << s.height << " kernel " << kind << " " << kw << "x" << kh
                            << " specials " << Name(where);
                    }
                    std::vector<std::uint16_t> fast, plain;
                    Both(Counts(n, static_cast<unsigned>(n + kh), false), run, fast, plain);
                    EXPECT_TRUE(SameBytes(fast, plain)) << s.width << "x" << s.height << " kernel " << kind
                                                        << " " << kw << "x" << kh << " UInt16";
                }
            }
        }
    }
}

TEST_F(SpatialFastPaths, MedianMatchesTheInsertion) {
    for (const SShape& s : kShapes) {
        const int n = s.width * s.height;
        for (int k = 1; k <= kMaxKernelSize; ++k) {
            auto run = [&](const auto* src, auto* dst) { MedianFilter(s.width, s.height, src, dst, k, k); };
            for (ESpecials where : {ESpecials::none, ESpecials::anywhere, ESpecials::everyFifthRow}) {
                std::vector<float> fast, plain;
                Both(Floats(s.width, s.height, static_cast<unsigned>(3 * n + k), where), run, fast, plain);
                EXPECT_TRUE(SameBytes(fast, plain))
                    << s.width << "x" << s.height << " k " << k << " specials " << Name(where);
                if (where == ESpecials::everyFifthRow)
                    continue;
                const bool special = where == ESpecials::anywhere;
                // Few distinct counts: many equal values in every window.
                std::vector<std::uint16_t> fastU, plainU;
                Both(Counts(n, static_cast<unsigned>(5 * n + k), special), run, fastU, plainU);
                EXPECT_TRUE(SameBytes(fastU, plainU))
                    << s.width << "x" << s.height << " k " << k << " UInt16 repeats " << special;
            }
        }
    }
}

TEST_F(SpatialFastPaths, AFrameOfOneFrequentValueMatchesThePlainLoop) {
    // Zeros in most windows send most blocks to the insertion and back again.
    const int w = 97, h = 13;
    std::vector<float> image = Floats(w, h, 41, ESpecials::none);
    for (int i = 0; i < w * h; i += 11)
        image[static_cast<std::size_t>(i)] = (i / 11) % 2 ? -0.0f : 0.0f;
    for (int k : {3, 5}) {
        std::vector<float> fast, plain;
        Both(
            image, [&](const float* src, float* dst) { MedianFilter(w, h, src, dst, k, k); }, fast, plain);
        EXPECT_TRUE(SameBytes(fast, plain)) << k;
    }
}

TEST_F(SpatialFastPaths, UInt16MedianOfAFrameAtAnyAddressMatchesTheInsertion) {
    // The frame and its output start at every sample of a cache line and beyond, so that the
    // copied window rows meet their source rows at every distance a row copy can see.
    const SShape shapes[] = {{17, 6}, {70, 9}, {131, 6}};
    for (const SShape& s : shapes) {
        const int n = s.width * s.height;
        for (int offset : {0, 1, 2, 7, 8, 15, 16, 31, 32, 33, 63}) {
            const std::vector<std::uint16_t> image =
                Counts(n + offset, static_cast<unsigned>(n + offset), false);
            for (int k : {3, 5}) {
                std::vector<std::uint16_t> fast, plain;
                Both(
                    image,
                    [&](const std::uint16_t* src, std::uint16_t* dst) {
                        MedianFilter(s.width, s.height, src + offset, dst + offset, k, k);
                    },
                    fast, plain);
                EXPECT_TRUE(std::equal(fast.begin() + offset, fast.end(), plain.begin() + offset))
                    << s.width << "x" << s.height << " offset " << offset << " k " << k;
            }
        }
    }
}

TEST_F(SpatialFastPaths, ConvolutionOfNegativeZerosMatchesThePlainLoop) {
    // Sums start from +0, so a window of products that are all -0 gives +0; a few NaN and
    // infinities run through the partial sums of the rows after them.
    const int w = 45, h = 37;
    std::vector<float> image(static_cast<std::size_t>(w * h), -0.0f);
    for (int i = 0; i < w * h; i += 97)
        image[static_cast<std::size_t>(i)] =
            (i / 97) % 2 ? std::numeric_limits<float>::quiet_NaN() : -std::numeric_limits<float>::infinity();
    for (int kind : {0, 1, 3, 4}) {
        for (int k : {3, 5}) {
            const std::vector<float> kernel = Kernel(k, k, kind);
            std::vector<float> fast, plain;
            Both(
                image,
                [&](const float* src, float* dst) { Convolution(w, h, src, dst, kernel.data(), k, k); }, fast,
                plain);
            EXPECT_TRUE(SameBytes(fast, plain)) << "kernel " << kind << " " << k;
        }
    }
}

// The n samples of an output written from sample offset on.
template <class T> std::vector<T> Output(const std::vector<T>& buffer, int offset, int n) {
    return std::vector<T>(buffer.begin() + offset, buffer.begin() + offset + n);
}

TEST_F(SpatialFastPaths, ConvolutionOfFramesAtAnyAddressMatchesThePlainLoop) {
    // The streamed rows lay their vector steps by where the output rows lie from 32 bytes, and the
    // Flt32 source rows are read where they lie: the source and the output each start at every
    // sample of 32 bytes (and past them), independently, on frames of widths whose rows keep and
    // change their place from 32 bytes, taller than a band of rows.
    const SShape shapes[] = {{17, 6}, {40, 70}, {131, 37}};
    const int floatOffsets[] = {0, 1, 2, 3, 5, 7, 8, 13};
    const int countOffsets[] = {0, 1, 3, 7, 8, 11, 15, 16};
    for (const SShape& s : shapes) {
        const int n = s.width * s.height;
        for (int kind : {0, 1, 3, 4}) {
            for (int k : {3, 5}) {
                const std::vector<float> kernel = Kernel(k, k, kind);
                for (int from = 0; from < 8; ++from) {
                    for (int to = 0; to < 8; ++to) {
                        const int a = floatOffsets[from], b = floatOffsets[to];
                        const std::vector<float> image =
                            Floats(n + std::max(a, b), 1, static_cast<unsigned>(n + a), ESpecials::anywhere);
                        std::vector<float> fast, plain;
                        Both(
                            image,
                            [&](const float* src, float* dst) {
                                Convolution(s.width, s.height, src + a, dst + b, kernel.data(), k, k);
                            },
                            fast, plain);
                        EXPECT_TRUE(SameBytes(Output(fast, b, n), Output(plain, b, n)))
                            << s.width << "x" << s.height << " kernel " << kind << " " << k << " Flt32 from +"
                            << a << " to +" << b;
                        const int c = countOffsets[from], d = countOffsets[to];
                        const std::vector<std::uint16_t> counts =
                            Counts(n + std::max(c, d), static_cast<unsigned>(n + c), false);
                        std::vector<std::uint16_t> fastU, plainU;
                        Both(
                            counts,
                            [&](const std::uint16_t* src, std::uint16_t* dst) {
                                Convolution(s.width, s.height, src + c, dst + d, kernel.data(), k, k);
                            },
                            fastU, plainU);
                        EXPECT_TRUE(SameBytes(Output(fastU, d, n), Output(plainU, d, n)))
                            << s.width << "x" << s.height << " kernel " << kind << " " << k
                            << " UInt16 from +" << c << " to +" << d;
                    }
                }
            }
        }
    }
}

TEST_F(SpatialFastPaths, MedianOfFramesAtAnyAddressMatchesTheInsertion) {
    // The streamed 3 x 3 rows lay their vector blocks by where the output rows lie from 32 bytes,
    // and the source rows are read where they lie: the source and the output each start at every
    // sample of 32 bytes, independently, on frames of widths whose rows keep and change their
    // place from 32 bytes (10 the narrowest the streamed rows take), taller than a band of rows.
    // NaN and zeros of both signs, which send the rows whose windows hold them to the insertion,
    // lie in every fifth row; infinities and subnormals, which the vector blocks sort, everywhere.
    const SShape shapes[] = {{10, 8}, {17, 6}, {40, 70}, {131, 37}};
    const float sorted[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            1e-40f, -1e-40f};
    for (const SShape& s : shapes) {
        const int n = s.width * s.height;
        for (int k : {3, 5}) {
            for (int a = 0; a < 8; ++a) {
                for (int b = 0; b < 8; ++b) {
                    std::vector<float> image(static_cast<std::size_t>(a), 1.0f);
                    const std::vector<float> frame = Floats(
                        s.width, s.height, static_cast<unsigned>(n + 8 * a + b), ESpecials::everyFifthRow);
                    image.insert(image.end(), frame.begin(), frame.end());
                    for (int i = 0; i < n; i += 11)
                        image[static_cast<std::size_t>(a + i)] = sorted[i % 4];
                    image.resize(static_cast<std::size_t>(n + std::max(a, b)), 1.0f);
                    std::vector<float> fast, plain;
                    Both(
                        image,
                        [&](const float* src, float* dst) {
                            MedianFilter(s.width, s.height, src + a, dst + b, k, k);
                        },
                        fast, plain);
                    EXPECT_TRUE(SameBytes(Output(fast, b, n), Output(plain, b, n)))
                        << s.width << "x" << s.height << " k " << k << " Flt32 from +" << a << " to +" << b;
                }
            }
            for (int c = 0; c < 16; ++c) {
                for (int d = 0; d < 16; ++d) {
                    const std::vector<std::uint16_t> counts =
                        Counts(n + std::max(c, d), static_cast<unsigned>(n + 16 * c + d), false);
                    std::vector<std::uint16_t> fast, plain;
                    Both(
                        counts,
                        [&](const std::uint16_t* src, std::uint16_t* dst) {
                            MedianFilter(s.width, s.height, src + c, dst + d, k, k);
                        },
                        fast, plain);
                    EXPECT_TRUE(SameBytes(Output(fast, d, n), Output(plain, d, n)))
                        << s.width << "x" << s.height << " k " << k << " UInt16 from +" << c << " to +" << d;
                }
            }
        }
    }
}

TEST_F(SpatialFastPaths, WideFramesAtAnyPlaceIn4KMatchThePlainLoop) {
    // A camera-wide frame whose source lies at many places within 4 KB of its output, so that the
    // band's partial sums take many offsets in the band's buffer.
    const int w = 1280, h = 9;
    const int n = w * h;
    const std::vector<float> frame = Floats(w, h, 77u, ESpecials::everyFifthRow);
    std::vector<float> src(static_cast<std::size_t>(n + 1024));
    for (int k : {3, 5}) {
        const std::vector<float> kernel = Kernel(k, k, 0);
        for (int offset = 0; offset < 1024; offset += 40) {
            std::copy(frame.begin(), frame.end(), src.begin() + offset);
            std::vector<float> fast, plain;
            Both(
                src,
                [&](const float* from, float* to) {
                    Convolution(w, h, from + offset, to, kernel.data(), k, k);
                },
                fast, plain);
            EXPECT_TRUE(SameBytes(Output(fast, 0, n), Output(plain, 0, n)))
                << "k " << k << " source at +" << offset;
        }
    }
}

namespace {

// Whether a load at load waits on a pending store at store, for rows that run side by side.
struct SWaitCase {
    std::uintptr_t load, store;
    bool waits;
};

int Waits(std::uintptr_t base, std::ptrdiff_t stride, int sumRows, detail::SBandRows sources,
          detail::SBandRows outs) {
    int waits = 0;
    for (int j = 0; j < sumRows; ++j) {
        const std::uintptr_t row = base + static_cast<std::uintptr_t>(j * stride) * sizeof(float);
        for (int r = 0; r < sources.count; ++r)
            waits +=
                detail::LoadMayWaitOn(sources.first + static_cast<std::uintptr_t>(r * sources.stride), row);
        for (int r = 0; r < outs.count; ++r)
            waits += detail::LoadMayWaitOn(row, outs.first + static_cast<std::uintptr_t>(r * outs.stride));
    }
    return waits;
}

} // namespace

TEST(SpatialBandLayout, LoadsWaitOnStoresFromJustAboveToJustBelowThemIn4K) {
    const std::uintptr_t store = 0x7f0000123400;
    const SWaitCase cases[] = {
        {store, store, true},
        {store + 3 * 4096, store, true},
        {store - 96, store, true},
        {store - 97, store, false},
        {store + 32, store, true},
        {store + 33, store, false},
        {store + 2048, store, false},
        // the window wraps at 4 KB
        {0x2000 - 64, 0x5000, true},
        {0x5000 + 16, 0x2000, true},
        {0x5000 + 200, 0x2000, false},
    };
    for (const SWaitCase& c : cases)
        EXPECT_EQ(detail::LoadMayWaitOn(c.load, c.store), c.waits)
            << std::hex << "load 0x" << c.load << " store 0x" << c.store;
}

TEST(SpatialBandLayout, TheStrideKeepsTheBandsRowsClearOfEachOther) {
    for (int width : {16, 320, 640, 1000, 1008, 1024, 1280, 2048, 4096}) {
        const std::ptrdiff_t least = width + 16;
        const std::ptrdiff_t stride = detail::ChooseBandStride(least, 6);
        EXPECT_GE(stride, least) << width;
        EXPECT_EQ(stride % 8, 0) << width;
        EXPECT_LT(stride, least + 1024) << width;
        for (int d = 1; d < 6; ++d) {
            const std::uintptr_t apart = static_cast<std::uintptr_t>(d * stride) * sizeof(float);
            EXPECT_FALSE(detail::LoadMayWaitOn(apart, 0) || detail::LoadMayWaitOn(0, apart))
                << "width " << width << " rows " << d << " apart";
        }
    }
}

TEST(SpatialBandLayout, TheOffsetKeepsThePartialSumsClearOfTheFrameRows) {
    // Frames whose rows take few places in 4 KB (the widths of cameras), wherever they lie: the
    // offset taken is the first of those that meet the fewest waits, counted here row by row over
    // rows that take each place equally often; at 1280 columns it meets none.
    const std::uintptr_t buffer = 0x7f0000040010;
    for (int width : {320, 640, 1280}) {
        const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(width) * 4;
        const std::ptrdiff_t stride = detail::ChooseBandStride(width + 16, 6);
        for (std::uintptr_t src : {0x7f0001000010u, 0x7f0001000400u, 0x7f0001000c30u})
            for (std::uintptr_t dst : {src + 16, src + 2048, src + 4000}) {
                const detail::SBandRows sources{src, rowBytes, 96};
                const detail::SBandRows outs{dst, rowBytes, 96};
                const std::ptrdiff_t offset = detail::ChooseBandOffset(buffer, stride, 4, sources, outs);
                ASSERT_EQ(offset % 8, 0);
                ASSERT_GE(offset, 0);
                ASSERT_LT(offset, 1024);
                auto waitsAt = [&](std::ptrdiff_t at) {
                    return Waits(buffer + static_cast<std::uintptr_t>(at) * sizeof(float), stride, 4, sources,
                                 outs);
                };
                int fewest = waitsAt(0);
                std::ptrdiff_t first = 0;
                for (std::ptrdiff_t at = 8; at < 1024; at += 8)
                    if (waitsAt(at) < fewest) {
                        fewest = waitsAt(at);
                        first = at;
                    }
                EXPECT_EQ(offset, first)
                    << "width " << width << std::hex << " source 0x" << src << " output 0x" << dst;
                if (width == 1280) {
                    EXPECT_EQ(fewest, 0) << "width " << width;
                }
            }
    }
    // Rows that take many places wait about as often at any offset: the first is kept.
    const detail::SBandRows spread{0x7f0001000010u, 1001 * 4, 480};
    EXPECT_EQ(detail::ChooseBandOffset(buffer, detail::ChooseBandStride(1017, 6), 4, spread, spread), 0);
}
