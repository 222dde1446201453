// The spatial filters: kernels, the UInt16 truncation, mirroring, the nine tasks, and the bounds
// that keep a kernel size or a sigma from breaking a frame.
#include "tyx/ir/SpatialFilters.h"
#include "tyx/ir/SpatialKernels.h"

#include <oneapi/tbb/global_control.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

template <class T> std::vector<T> Flat(int n, T value) {
    return std::vector<T>(static_cast<std::size_t>(n), value);
}

std::vector<float> RandomFloats(int n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> dist(-50.0f, 50.0f);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (float& x : v)
        x = dist(generator);
    return v;
}

} // namespace

TEST(SpatialKernels, DefaultGaussianWeights) {
    float kernel[9];
    GaussianBlurKernel(0.85f, kernel, 3, 3);
    const float expected[9] = {0.06257f, 0.12500f, 0.06257f, 0.12500f, 0.24972f,
                               0.12500f, 0.06257f, 0.12500f, 0.06257f};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(kernel[i], expected[i], 5e-5f) << i;
    float negative[9];
    GaussianBlurKernel(-0.85f, negative, 3, 3);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(negative[i], kernel[i]);
}

TEST(SpatialKernels, ASigmaThatCannotBeNormalisedGivesTheIdentity) {
    for (float sigma : {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f}) {
        float kernel[25];
        GaussianBlurKernel(sigma, kernel, 5, 5);
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(kernel[i], i == 12 ? 1.0f : 0.0f) << sigma << " " << i;
    }
}

TEST(SpatialFilters, GaussianWithSigmaZeroCopiesInsteadOfNaN) {
    CGaussianImageFilter filter;
    filter.setSigma(0.0f);
    std::vector<float> image = RandomFloats(7 * 5, 3);
    const STypedData out = filter.Process(STypedData(image.data(), Flt32), 7, 5);
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(out.as<float>()[i], image[static_cast<std::size_t>(i)]);
}

TEST(SpatialFilters, UInt16WindowAverageTruncates) {
    // Flat images through the 3 × 3 window average: the float sum is truncated, not rounded.
    const struct {
        std::uint16_t in;
        std::uint16_t out;
    } cases[] = {{3, 2}, {100, 100}, {1000, 999}, {0, 0}};
    for (const auto& c : cases) {
        CWindowAverageImageFilter filter;
        std::vector<std::uint16_t> image = Flat<std::uint16_t>(6 * 5, c.in);
        const STypedData out = filter.Process(STypedData(image.data(), UInt16), 6, 5);
        ASSERT_EQ(out.type, UInt16);
        float sum = 0.0f;
        const float w = 1.0f / 9.0f;
        for (int i = 0; i < 9; ++i)
            sum = sum + static_cast<float>(c.in) * w;
        EXPECT_EQ(static_cast<std::uint16_t>(static_cast<std::int32_t>(sum)), c.out) << c.in;
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ(out.as<std::uint16_t>()[i], c.out) << c.in << " at " << i;
    }
}

TEST(SpatialFilters, KernelSizeOneCopiesExactly) {
    std::vector<float> image = RandomFloats(9 * 4, 11);
    std::vector<std::uint16_t> counts(36);
    for (int i = 0; i < 36; ++i)
        counts[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i * 1817);
    CGaussianImageFilter gauss;
    CWindowAverageImageFilter box;
    CMedianImageFilter median;
    for (CSpatialImageFilter* filter :
         {static_cast<CSpatialImageFilter*>(&gauss), static_cast<CSpatialImageFilter*>(&box),
          static_cast<CSpatialImageFilter*>(&median)}) {
        filter->setKernelSize(1);
        const STypedData f = filter->Process(STypedData(image.data(), Flt32), 9, 4, {});
        for (int i = 0; i < 36; ++i)
            EXPECT_EQ(f.as<float>()[i], image[static_cast<std::size_t>(i)]) << filter->name().c_str();
        const STypedData u = filter->Process(STypedData(counts.data(), UInt16), 9, 4, {});
        for (int i = 0; i < 36; ++i)
            EXPECT_EQ(u.as<std::uint16_t>()[i], counts[static_cast<std::size_t>(i)])
                << filter->name().c_str();
    }
}

TEST(SpatialFilters, KernelSizeIsBoundedFromSettersAndXml) {
    CMedianImageFilter median;
    int changes = 0;
    median.changed() += delegate<void()>::FromLamda([&changes] { ++changes; });
    for (int size : {0, -1, 6, 1000000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        median.setKernelSize(size);
        EXPECT_EQ(median.kernelSize(), 3) << size;
    }
    EXPECT_EQ(changes, 0);
    median.setKernelSize(5);
    EXPECT_EQ(changes, 1);

    CXMLFile document;
    ASSERT_TRUE(document.LoadFromString("<filter name=\"Gaussian\" active=\"true\">"
                                        "<settings sigma=\"1.5\" kernelSize=\"100000\"/></filter>"));
    CGaussianImageFilter gauss;
    ASSERT_TRUE(gauss.LoadXml(document, ""));
    EXPECT_EQ(gauss.kernelSize(), 3);
    EXPECT_EQ(gauss.sigma(), 1.5f);
    std::vector<float> image = RandomFloats(16, 5);
    const STypedData out = gauss.Process(STypedData(image.data(), Flt32), 4, 4);
    EXPECT_TRUE(std::isfinite(out.as<float>()[5]));
}

TEST(SpatialFilters, BorderWindowReadsMirroredRowsAndColumns) {
    // A 3 × 3 kernel with a single weight picks one neighbour: at (0, 0) the offsets -1 read 1.
    const int w = 4, h = 3;
    std::vector<float> image(static_cast<std::size_t>(w * h));
    for (int i = 0; i < w * h; ++i)
        image[static_cast<std::size_t>(i)] = static_cast<float>(i);
    std::vector<float> out(image.size());
    float kernel[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0}; // offset (-1, -1)
    Convolution(w, h, image.data(), out.data(), kernel, 3, 3);
    EXPECT_EQ(out[0], image[1 * w + 1]);
    float last[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1}; // offset (+1, +1)
    Convolution(w, h, image.data(), out.data(), last, 3, 3);
    EXPECT_EQ(out[(h - 1) * w + (w - 1)], image[(h - 2) * w + (w - 2)]);
}

TEST(SpatialFilters, EveryPixelIsWrittenOnceForAnyShape) {
    // An identity kernel of side 5 must reproduce the image whatever its shape, including sides
    // narrower than the kernel, where the reflection has to repeat.
    const struct {
        int w, h;
    } shapes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 3}, {4, 10}, {10, 4}, {13, 9}, {37, 23}};
    float identity[25] = {};
    identity[12] = 1.0f;
    for (const auto& s : shapes) {
        std::vector<float> image = RandomFloats(s.w * s.h, static_cast<unsigned>(s.w * 31 + s.h));
        std::vector<float> out(image.size(), std::numeric_limits<float>::quiet_NaN());
        Convolution(s.w, s.h, image.data(), out.data(), identity, 5, 5);
        EXPECT_EQ(out, image) << s.w << "x" << s.h;
        std::vector<float> medianOut(image.size(), std::numeric_limits<float>::quiet_NaN());
        MedianFilter(s.w, s.h, image.data(), medianOut.data(), 1, 1);
        EXPECT_EQ(medianOut, image) << s.w << "x" << s.h;
        std::vector<float> median5(image.size(), std::numeric_limits<float>::quiet_NaN());
        MedianFilter(s.w, s.h, image.data(), median5.data(), 5, 5);
        for (float v : median5)
            EXPECT_FALSE(std::isnan(v)) << s.w << "x" << s.h;
    }
}

TEST(SpatialFilters, MirrorIndexReflectsWithoutRepeatingTheEdge) {
    const struct {
        int i, n, expected;
    } cases[] = {{-1, 10, 1}, {-2, 10, 2}, {10, 10, 8}, {11, 10, 7}, {0, 1, 0},
                 {-2, 1, 0},  {-1, 2, 1},  {2, 2, 0},   {-2, 2, 0},  {4, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MirrorIndex(c.i, c.n), c.expected) << c.i << " of " << c.n;
}

TEST(SpatialFilters, MedianRemovesAHotPixel) {
    const int w = 8, h = 6;
    std::vector<std::uint16_t> image = Flat<std::uint16_t>(w * h, 500);
    image[3 * w + 4] = 60000;
    CMedianImageFilter median;
    const STypedData out = median.Process(STypedData(image.data(), UInt16), w, h, {});
    for (int i = 0; i < w * h; ++i)
        EXPECT_EQ(out.as<std::uint16_t>()[i], 500) << i;
}

TEST(SpatialFilters, MedianOfFiveKeepsAValueOfItsWindow) {
    const int w = 11, h = 9;
    std::vector<float> image = RandomFloats(w * h, 17);
    CMedianImageFilter median;
    median.setKernelSize(5);
    const STypedData out = median.Process(STypedData(image.data(), Flt32), w, h, {});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::vector<float> window;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    window.push_back(
                        image[static_cast<std::size_t>(MirrorIndex(y + dy, h) * w + MirrorIndex(x + dx, w))]);
            std::sort(window.begin(), window.end());
            EXPECT_EQ(out.as<float>()[y * w + x], window[12]) << x << "," << y;
        }
    }
}

TEST(SpatialFilters, FlatFloatImagesStayFlat) {
    for (CSpatialImageFilter* filter : {static_cast<CSpatialImageFilter*>(new CGaussianImageFilter()),
                                        static_cast<CSpatialImageFilter*>(new CWindowAverageImageFilter()),
                                        static_cast<CSpatialImageFilter*>(new CMedianImageFilter())}) {
        std::vector<float> image = Flat(12 * 10, 21.5f);
        const STypedData out = filter->Process(STypedData(image.data(), Flt32), 12, 10, {});
        for (int i = 0; i < 120; ++i)
            EXPECT_NEAR(out.as<float>()[i], 21.5f, 1e-4f) << filter->name().c_str();
        EXPECT_TRUE(filter->isReversable());
        EXPECT_EQ(filter->ProcessSingle(3.0f), 3.0f);
        delete filter;
    }
}

TEST(SpatialFilters, BoxBlurChecksItsBuffers) {
    std::vector<float> src = RandomFloats(20, 2);
    std::vector<std::uint16_t> u16(20, 7);
    std::vector<float> dstF(20, 0.0f);
    STypedData s(src.data(), Flt32);
    STypedData wrong(u16.data(), UInt16);
    EXPECT_FALSE(BoxBlur(wrong, s, 5, 4, 3));
    EXPECT_EQ(u16, std::vector<std::uint16_t>(20, 7));
    STypedData d(dstF.data(), Flt32);
    EXPECT_FALSE(BoxBlur(d, s, 5, 4, 0));
    EXPECT_FALSE(BoxBlur(d, s, 5, 4, 6));
    EXPECT_TRUE(BoxBlur(d, s, 5, 4, 5));
    CWindowAverageImageFilter filter;
    filter.setKernelSize(5);
    const STypedData expected = filter.Process(s, 5, 4);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(dstF[static_cast<std::size_t>(i)], expected.as<float>()[i]);
}

TEST(SpatialFilters, OutputBytesDoNotDependOnTheThreadCount) {
    const int w = 83, h = 47;
    std::vector<float> image = RandomFloats(w * h, 99);
    std::vector<std::uint16_t> counts(image.size());
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = static_cast<std::uint16_t>(image[i] * 100.0f + 6000.0f);
    auto run = [&](int threads) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                                  static_cast<std::size_t>(threads));
        std::vector<std::uint8_t> bytes;
        CGaussianImageFilter gauss;
        gauss.setKernelSize(5);
        CWindowAverageImageFilter box;
        CMedianImageFilter median;
        for (CSpatialImageFilter* filter :
             {static_cast<CSpatialImageFilter*>(&gauss), static_cast<CSpatialImageFilter*>(&box),
              static_cast<CSpatialImageFilter*>(&median)}) {
            const STypedData f = filter->Process(STypedData(image.data(), Flt32), w, h, {});
            bytes.insert(bytes.end(), f.as<std::uint8_t>(), f.as<std::uint8_t>() + w * h * 4);
            const STypedData u = filter->Process(STypedData(counts.data(), UInt16), w, h, {});
            bytes.insert(bytes.end(), u.as<std::uint8_t>(), u.as<std::uint8_t>() + w * h * 2);
        }
        return bytes;
    };
    EXPECT_TRUE(run(1) == run(8));
}

TEST(SpatialFilters, WideMediansMatchASortedWindow) {
    // Rows wide enough for the blocked interior; zeros of both signs take the insertion path.
    const int w = 101, h = 13;
    std::vector<float> image = RandomFloats(w * h, 123);
    for (int i = 0; i < w * h; i += 37)
        image[static_cast<std::size_t>(i)] = (i % 2) ? -0.0f : 0.0f;
    std::vector<std::uint16_t> counts(image.size());
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = static_cast<std::uint16_t>(image[i] * 600.0f + 32768.0f);
    for (int k : {2, 3, 4, 5}) {
        std::vector<float> outF(image.size());
        std::vector<std::uint16_t> outU(image.size());
        MedianFilter(w, h, image.data(), outF.data(), k, k);
        MedianFilter(w, h, counts.data(), outU.data(), k, k);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::vector<float> wf;
                std::vector<std::uint16_t> wu;
                for (int dy = 0; dy < k; ++dy)
                    for (int dx = 0; dx < k; ++dx) {
                        const std::size_t at = static_cast<std::size_t>(MirrorIndex(y - k / 2 + dy, h) * w +
                                                                        MirrorIndex(x - k / 2 + dx, w));
                        wf.push_back(image[at]);
                        wu.push_back(counts[at]);
                    }
                std::sort(wf.begin(), wf.end());
                std::sort(wu.begin(), wu.end());
                const std::size_t at = static_cast<std::size_t>(y * w + x);
                ASSERT_EQ(outF[at], wf[wf.size() / 2]) << k << " " << x << "," << y;
                ASSERT_EQ(outU[at], wu[wu.size() / 2]) << k << " " << x << "," << y;
            }
        }
    }
    // NaN pixels: no crash, every output a value of its window or a NaN.
    image[static_cast<std::size_t>(5 * w + 50)] = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> out(image.size());
    MedianFilter(w, h, image.data(), out.data(), 5, 5);
    for (float v : out)
        EXPECT_TRUE(std::isnan(v) || std::find(image.begin(), image.end(), v) != image.end());
}
