// The NUC arithmetic on raw tables: one- and two-point NUC, the offset update and bad-pixel
// detection with their counters, factory and existing bad pixels, and the degenerate inputs.
#include "NucAcquisitions.h"

#include "tyx/ir/Nuc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tyx::ir {
namespace {

using test::AcquisitionPtr;
using test::MakeAcquisition;
using test::Uniform;
using Pixel = tyx::cam::IController::SBadPixel;

struct STables {
    explicit STables(std::uint32_t n) : gain(n, -7.0f), offset(n, 999), map(n, 9), subs(n, 12345) {}
    std::vector<float> gain;
    std::vector<std::int16_t> offset;
    std::vector<std::uint8_t> map;
    std::vector<std::uint32_t> subs;
};

BadPixelList List(std::initializer_list<Pixel> pixels) {
    BadPixelList list;
    for (const Pixel& p : pixels)
        list.push_back(p);
    return list;
}

STables TwoPoint(const CCorrectionAcquireBuffer& a, const CCorrectionAcquireBuffer& b,
                 const CCorrectionAcquireBuffer* t, const SBadPixelSettings& s, SBadPixelResults& r,
                 const std::uint8_t* existing = nullptr, const BadPixelList& factory = {}) {
    STables x(a.numPixels);
    TwoPointNUC(a, b, t, x.gain.data(), x.offset.data(), x.map.data(), x.subs.data(), s, r, existing,
                factory);
    return x;
}

std::uint32_t SplitSum(const SBadPixelResults& r) {
    return r.numFactoryBadPixels + r.numExistingBadPixels + r.numNewBadPixels;
}

TEST(Nuc, OnePoint) {
    struct SCase {
        const char* name;
        std::vector<double> average;
        std::vector<std::int16_t> offset;
    };
    const SCase cases[] = {
        {"uniform", {500, 500, 500, 500}, {0, 0, 0, 0}},
        {"truncation toward zero", {1002.7, 997.3, 1002.7, 997.3}, {-2, 2, -2, 2}},
        // Offsets beyond 16 bits saturate instead of keeping their low bits (which would turn
        // 50000 into -15536).
        {"saturation", {0, 100000, 0, 100000}, {32767, -32768, 32767, -32768}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AcquisitionPtr a = MakeAcquisition(2, 2, c.average);
        STables x(4);
        OnePointNUC(*a, x.gain.data(), x.offset.data(), x.map.data(), x.subs.data());
        for (std::uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(x.gain[i], 1.0f) << i;
            EXPECT_EQ(x.offset[i], c.offset[i]) << i;
            EXPECT_EQ(x.map[i], 0) << i;
            EXPECT_EQ(x.subs[i], i) << i;
        }
    }
}

// Five pixels of A = 1000 whose responses d to B are given; spans 0.
struct SResponse {
    const char* name;
    std::vector<double> d;
    bool gainSwitch;
    // pixel 0
    float gain0;
    std::int16_t offset0;
    std::uint8_t map0;
    std::uint32_t belowGainMin, aboveGainMax;
};

TEST(Nuc, TwoPointResponseRatios) {
    const SResponse cases[] = {
        // r = 2.0 sits on the limit 1 / gainMin and passes; the others have r = 0.75.
        {"r = 2.0", {800, 300, 300, 300, 300}, true, 0.5f, 0, 0, 0, 0},
        {"r = 2.01", {804, 299, 299, 299, 299}, true, static_cast<float>(1.0 / 2.01), 0, 1, 1, 0},
        // A dead pixel: r = 0, gain 1, offset M = 4 x 800.0000119 / 5 truncated.
        {"dead, gain switch on", {0, 500, 500, 500, 500}, true, 1.0f, 640, 1, 0, 1},
        {"dead, gain switch off", {0, 500, 500, 500, 500}, false, 1.0f, 640, 0, 0, 0},
    };
    for (const SResponse& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> b(5);
        for (int i = 0; i < 5; ++i)
            b[i] = 1000 + c.d[i];
        const AcquisitionPtr A = Uniform(5, 1, 1000), B = MakeAcquisition(5, 1, b);
        SBadPixelSettings s;
        s.detectGainBadPixels = c.gainSwitch;
        SBadPixelResults r;
        r.numFactoryBadPixels = 55; // every counter is recomputed
        const STables x = TwoPoint(*A, *B, nullptr, s, r);
        EXPECT_EQ(x.gain[0], c.gain0);
        EXPECT_EQ(x.map[0], c.map0);
        EXPECT_EQ(r.numPixelsBelowGainMin, c.belowGainMin);
        EXPECT_EQ(r.numPixelsAboveGainMax, c.aboveGainMax);
        EXPECT_EQ(r.numBadPixels, c.map0);
        EXPECT_EQ(r.numNewBadPixels, c.map0);
        EXPECT_EQ(r.numFactoryBadPixels, 0u);
        if (c.d[0] == 0) {
            EXPECT_EQ(x.offset[0], c.offset0);
        }
        // A corrected pixel of A lands on the mean M of the corrected values, to within the
        // offset's truncation.
        // A pixel with an out-of-range ratio adds 0 to that mean.
        double m = c.d[0] == 0 ? 0.0 : double(x.gain[0]) * 1000;
        for (int i = 1; i < 5; ++i)
            m += double(x.gain[i]) * 1000;
        m /= 5;
        for (int i = 1; i < 5; ++i)
            EXPECT_LT(std::fabs(double(x.gain[i]) * 1000 + x.offset[i] - m), 1.0) << i;
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(x.map[i], 0) << i;
    }
}

TEST(Nuc, EqualScenesGiveUnitGainsAndMarkNothingByGain) {
    // D = 0: no ratio exists; a NaN or infinite ratio would have marked every pixel.
    const AcquisitionPtr A = MakeAcquisition(4, 1, {1000, 1010, 990, 1000});
    SBadPixelSettings s;
    SBadPixelResults r;
    const STables x = TwoPoint(*A, *A, nullptr, s, r);
    const std::int16_t flat[] = {0, -10, 10, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(x.gain[i], 1.0f) << i;
        EXPECT_EQ(x.offset[i], flat[i]) << i;
        EXPECT_EQ(x.map[i], 0) << i;
    }
    EXPECT_EQ(r.numBadPixels, 0u);
    EXPECT_EQ(r.numPixelsAboveGainMax + r.numPixelsBelowGainMin, 0u);
}

TEST(Nuc, CriteriaCountersAndPrecedence) {
    // 4 x 2 pixels, A = 1000 and B = 2000 (r = 1) except where planted.
    std::vector<double> a(8, 1000), b(8, 2000);
    std::vector<std::uint16_t> spanA(8, 0), spanB(8, 0), spanT(8, 0);
    // Planted pixels keep the response d = 1000, so the mean response and every ratio stay 1.
    a[1] = 50; // A too dark
    b[1] = 1050;
    a[2] = 16000; // at adMax: passes in A; B too bright
    b[2] = 17000;
    spanT[3] = 101; // twinkling in T only
    spanA[4] = 100; // at the limit: passes
    spanB[5] = 500; // twinkling in A and B counts once
    spanA[5] = 500;
    const AcquisitionPtr A = MakeAcquisition(4, 2, a, spanA), B = MakeAcquisition(4, 2, b, spanB),
                         T = MakeAcquisition(4, 2, std::vector<double>(8, 1500), spanT);
    // Pixel 5 is found and existing, pixel 6 existing and factory, pixel 7 factory only.
    const std::uint8_t existing[8] = {0, 0, 0, 0, 0, 1, 1, 0};
    const BadPixelList factory = List({{2, 1}, {3, 1}});
    SBadPixelSettings s;
    SBadPixelResults r;
    const STables x = TwoPoint(*A, *B, T.get(), s, r, existing, factory);
    const std::uint8_t map[8] = {0, 1, 1, 1, 0, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(x.map[i], map[i]) << i;
    EXPECT_EQ(r.numPixelsBelowADMinSrc1, 1u);
    EXPECT_EQ(r.numPixelsAboveADMaxSrc2, 1u);
    EXPECT_EQ(r.numPixelsAboveADMaxSrc1 + r.numPixelsBelowADMinSrc2, 0u);
    EXPECT_EQ(r.numTwinklingPixels, 2u);
    EXPECT_EQ(r.numFactoryBadPixels, 2u);
    EXPECT_EQ(r.numExistingBadPixels, 1u);
    EXPECT_EQ(r.numNewBadPixels, 3u);
    EXPECT_EQ(r.numBadPixels, 6u);
    EXPECT_EQ(SplitSum(r), r.numBadPixels);
    // Bad pixels are substituted by a good neighbour, good ones by themselves.
    for (std::uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(x.map[x.subs[i]], 0) << i;
    EXPECT_EQ(x.subs[0], 0u);
}

TEST(Nuc, FactoryEntriesOutsideTheImageAreSkipped) {
    const AcquisitionPtr A = Uniform(4, 3, 1000), B = Uniform(4, 3, 2000);
    struct SCase {
        const char* name;
        Pixel pixel;
    };
    const SCase cases[] = {
        // y x width + x = 4 is inside the pixel count, but the column is past the row.
        {"column at the width", {4, 0}},
        {"row at the height", {0, 3}},
        {"both beyond", {65535, 65535}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SBadPixelSettings s;
        SBadPixelResults r;
        const STables x = TwoPoint(*A, *B, nullptr, s, r, nullptr, List({c.pixel}));
        for (std::uint32_t i = 0; i < 12; ++i)
            EXPECT_EQ(x.map[i], 0) << i;
        EXPECT_EQ(r.numBadPixels, 0u);
        STables y(12);
        BadPixelDetection(A.get(), B.get(), nullptr, y.map.data(), y.subs.data(), 4, 3, s, r, nullptr,
                          List({c.pixel}));
        EXPECT_EQ(r.numFactoryBadPixels, 0u);
    }
}

TEST(Nuc, BadPixelDetectionWithAAlone) {
    std::vector<double> a(6, 1000);
    std::vector<std::uint16_t> span(6, 0);
    a[0] = 20;     // too dark
    a[1] = 20000;  // too bright
    span[2] = 300; // twinkling
    const AcquisitionPtr A = MakeAcquisition(3, 2, a, span);
    SBadPixelSettings s;
    SBadPixelResults r;
    STables x(6);
    const std::vector<float> gains = x.gain;
    BadPixelDetection(A.get(), nullptr, nullptr, x.map.data(), x.subs.data(), 3, 2, s, r, nullptr, {});
    const std::uint8_t map[6] = {1, 1, 1, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(x.map[i], map[i]) << i;
    EXPECT_EQ(r.numPixelsBelowADMinSrc1, 1u);
    EXPECT_EQ(r.numPixelsAboveADMaxSrc1, 1u);
    EXPECT_EQ(r.numTwinklingPixels, 1u);
    EXPECT_EQ(r.numPixelsAboveGainMax + r.numPixelsBelowGainMin, 0u);
    EXPECT_EQ(r.numPixelsAboveADMaxSrc2 + r.numPixelsBelowADMinSrc2, 0u);
    EXPECT_EQ(r.numNewBadPixels, 3u);
    EXPECT_EQ(r.numBadPixels, 3u);
    EXPECT_EQ(x.gain, gains); // gains and offsets untouched
}

TEST(Nuc, OffsetUpdateAfterTwoPointFlattensANewUniformScene) {
    const std::uint16_t w = 6, h = 4;
    const std::uint32_t n = w * h;
    std::vector<double> a(n), b(n), c(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double response = 0.8 + 0.02 * i; // per-pixel responsivity
        a[i] = 1000 + 3.0 * i;
        b[i] = a[i] + 1000 * response;
        c[i] = a[i] + 400 * response; // a new, uniform scene between the two
    }
    const AcquisitionPtr A = MakeAcquisition(w, h, a), B = MakeAcquisition(w, h, b),
                         C = MakeAcquisition(w, h, c);
    SBadPixelSettings s;
    SBadPixelResults r;
    STables x = TwoPoint(*A, *B, nullptr, s, r);
    ASSERT_EQ(r.numBadPixels, 0u);
    const std::vector<float> gains = x.gain;
    OffsetUpdate(*C, x.gain.data(), x.offset.data());
    EXPECT_EQ(x.gain, gains);
    double mean = 0;
    for (std::uint32_t i = 0; i < n; ++i)
        mean += double(x.gain[i]) * c[i] + x.offset[i];
    mean /= n;
    for (std::uint32_t i = 0; i < n; ++i)
        EXPECT_LT(std::fabs(double(x.gain[i]) * c[i] + x.offset[i] - mean), 1.0) << i;
}

TEST(Nuc, OddSizesAndMismatchedAcquisitions) {
    struct SSize {
        std::uint16_t w, h;
    };
    for (const SSize z : {SSize{1, 1}, SSize{7, 3}, SSize{3, 7}, SSize{64, 48}}) {
        SCOPED_TRACE(testing::Message() << z.w << "x" << z.h);
        const std::uint32_t n = std::uint32_t{z.w} * z.h;
        std::vector<double> a(n), b(n);
        std::vector<std::uint16_t> span(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            a[i] = 900 + (i * 37) % 200;
            b[i] = a[i] + 700 + (i * 11) % 300;
            span[i] = static_cast<std::uint16_t>((i * 53) % 130);
        }
        const AcquisitionPtr A = MakeAcquisition(z.w, z.h, a, span), B = MakeAcquisition(z.w, z.h, b, span);
        SBadPixelSettings s;
        SBadPixelResults r;
        const BadPixelList factory =
            List({{0, 0}, {z.w, 0}, {std::uint16_t(z.w - 1), std::uint16_t(z.h - 1)}});
        STables x = TwoPoint(*A, *B, B.get(), s, r, nullptr, factory);
        EXPECT_EQ(SplitSum(r), r.numBadPixels);
        EXPECT_GE(r.numFactoryBadPixels, 1u);
        for (std::uint32_t i = 0; i < n; ++i)
            ASSERT_LT(x.subs[i], n) << i;
        OnePointNUC(*A, x.gain.data(), x.offset.data(), x.map.data(), x.subs.data());
        OffsetUpdate(*B, x.gain.data(), x.offset.data());
        BadPixelDetection(A.get(), B.get(), A.get(), x.map.data(), x.subs.data(), z.w, z.h, s, r, nullptr,
                          factory);
        EXPECT_EQ(SplitSum(r), r.numBadPixels);

        // A second acquisition of another size would be read past its end: nothing is written.
        const AcquisitionPtr small = Uniform(1, 1, 1000);
        if (n > 1) {
            STables y(n);
            TwoPointNUC(*A, *small, nullptr, y.gain.data(), y.offset.data(), y.map.data(), y.subs.data(), s,
                        r, nullptr, {});
            EXPECT_EQ(y.gain[0], -7.0f);
            BadPixelDetection(small.get(), nullptr, nullptr, y.map.data(), y.subs.data(), z.w, z.h, s, r,
                              nullptr, {});
            EXPECT_EQ(y.map[0], 9);
        }
    }
}

} // namespace
} // namespace tyx::ir
