// The synthetic test-pattern source of the emulated cameras.
//
// Every integer sample type T has its own arithmetic (SArith below): how a floating-point bound
// becomes a T, the type in which span and range are formed, and the unsigned type in which
// positions and offsets are summed before they are reduced modulo the range. Values "held in T"
// are cut to T's width, so a signed T reads them back as signed.
//
// A range that wraps to 0 (a full 32-bit or 64-bit unsigned range, or a minimum one above the
// maximum) has no usable modulus: sums are then taken without reduction, which for the full
// unsigned ranges is the natural modulus 2^32 or 2^64.
#include "tyx/cam/PatternGenerator.h"
#include "tyx/SampleType.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace tyx::cam {

namespace {

// The types the generator draws: the integers, and colour through the palette.
using SGeneratedTypes = tyx::TSampleTypes<tyx::Int8, tyx::UInt8, tyx::Int16, tyx::UInt16, tyx::Int32,
                                          tyx::UInt32, tyx::Int64, tyx::UInt64, tyx::RGB24>;

constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;
static_assert(double(std::numeric_limits<std::int64_t>::max()) == kTwo63 &&
                  double(std::numeric_limits<std::uint64_t>::max()) == kTwo64,
              "the 64-bit maxima round up to powers of two");

// Truncation toward zero that saturates: a value beyond the target's range takes the nearest
// bound and NaN gives 0, where a plain conversion would be undefined. Init clamps the range into
// the sample type's, so saturation only meets values set after Init or ball values set by hand.
std::int32_t TruncateInt32(double value) {
    if (value != value)
        return 0;
    if (value >= 2147483648.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483649.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int64_t TruncateInt64(double value) {
    if (value != value)
        return 0;
    if (value >= kTwo63)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -kTwo63)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Values from 2^63 up lose 2^63 and get the top bit; negative values wrap as signed 64-bit ones.
std::uint64_t TruncateUInt64(double value) {
    if (value >= kTwo63)
        return static_cast<std::uint64_t>(TruncateInt64(value - kTwo63)) | (std::uint64_t(1) << 63);
    return static_cast<std::uint64_t>(TruncateInt64(value));
}

// Per sample type: Wide holds span and range, Sum the position sums, From converts a bound. The
// types of up to 32 bits with a sign (and the unsigned ones narrower than that) work in 32 bits.
template <class T> struct SArith {
    static_assert(std::is_integral_v<T> && (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>)));
    using Wide = std::int32_t;
    using Sum = std::uint32_t;
    static T From(double v) { return static_cast<T>(TruncateInt32(v)); }
};
template <> struct SArith<std::uint32_t> {
    using Wide = std::uint32_t;
    using Sum = std::uint32_t;
    static std::uint32_t From(double v) { return static_cast<std::uint32_t>(TruncateInt64(v)); }
};
template <> struct SArith<std::int64_t> {
    using Wide = std::int64_t;
    using Sum = std::uint64_t;
    static std::int64_t From(double v) { return TruncateInt64(v); }
};
template <> struct SArith<std::uint64_t> {
    using Wide = std::uint64_t;
    using Sum = std::uint64_t;
    static std::uint64_t From(double v) { return TruncateUInt64(v); }
};

// The value range of one frame, from the generator's current minimum and maximum.
template <class T> struct SRange {
    using Wide = typename SArith<T>::Wide;
    using UWide = std::make_unsigned_t<Wide>;
    using Sum = typename SArith<T>::Sum;
    // The range widened to 64 bits with its sign (or zero-extended for the unsigned wide types).
    using Range64 = std::conditional_t<std::is_signed_v<Wide>, std::int64_t, std::uint64_t>;

    T tmin;
    T tmax;
    Wide span;  // tmax - tmin, wrapping
    Wide range; // span + 1, wrapping
    Sum modulus;

    SRange(double minValue, double maxValue)
        : tmin(SArith<T>::From(minValue)), tmax(SArith<T>::From(maxValue)),
          span(static_cast<Wide>(UWide(Wide(tmax)) - UWide(Wide(tmin)))),
          range(static_cast<Wide>(UWide(span) + 1u)), modulus(static_cast<Sum>(range)) {}

    Range64 range64() const { return static_cast<Range64>(range); }
    Sum Reduce(Sum sum) const { return modulus ? Sum(sum % modulus) : sum; }
    // The sample of a ramp position: the position reduced by the range, then moved up by tmin.
    T Sample(Sum sum) const { return static_cast<T>(Sum(Reduce(sum) + Sum(tmin))); }
    // frameNumber modulo the range, held in T.
    T Offset(std::uint64_t frameNumber) const {
        const std::uint64_t divisor = static_cast<std::uint64_t>(range64());
        return static_cast<T>(divisor ? frameNumber % divisor : frameNumber);
    }
    T Half() const { return static_cast<T>(span / 2); }
    // range >> 3; a full-width unsigned range (wrapped to 0) has 2^(bits - 3).
    T Delta() const {
        if constexpr (std::is_unsigned_v<Wide>) {
            if (range == 0)
                return static_cast<T>((span >> 3) + 1u);
        }
        return static_cast<T>(range64() >> 3);
    }
};

// Walks a ramp position by position: sum counts in the summing type (wrapping at its width) and
// value is sum reduced by the modulus, kept without a division per step.
template <class Sum> struct SRampCounter {
    Sum sum;
    Sum value;
    Sum modulus;

    SRampCounter(Sum start, Sum divisor)
        : sum(start), value(divisor ? Sum(start % divisor) : start), modulus(divisor) {}
    void Next() {
        ++sum;
        ++value;
        // A sum that wrapped to 0 is 0 modulo any divisor of its width's power of two, and 0 for
        // the exact modulus too.
        if (value == modulus || sum == 0)
            value = 0;
    }
};

// The eight block widths of the frame-number stamp, from the left.
void StampBlockWidths(std::int64_t width, std::int64_t (&widths)[8]) {
    const std::int64_t w8 = width >> 3;
    const std::int64_t r = (width - 8 * w8) >> 1;
    const std::int64_t layout[8] = {w8, w8, w8, w8 + r, width - 7 * w8 - r, w8, w8, w8};
    std::copy(layout, layout + 8, widths);
}

// The key colours of the default palette: green and blue are straight lines between them.
struct SPaletteKey {
    int index;
    int green;
    int blue;
};
constexpr SPaletteKey kPaletteKeys[] = {{0, 0, 0},     {36, 255, 0},    {72, 0, 47},   {103, 0, 245},
                                        {138, 0, 110}, {174, 255, 255}, {211, 200, 0}, {255, 252, 243}};

// The integer part of the line through (a, va) and (b, vb) at j, a <= j <= b; the value is never
// negative, so integer division rounds it down exactly.
int Interpolate(int a, int va, int b, int vb, int j) {
    return (va * (b - a) + (vb - va) * (j - a)) / (b - a);
}

tyx::SRGB DefaultPaletteColour(int j) {
    std::size_t k = 1;
    while (k + 1 < std::size(kPaletteKeys) && j > kPaletteKeys[k].index)
        ++k;
    const SPaletteKey& a = kPaletteKeys[k - 1];
    const SPaletteKey& b = kPaletteKeys[k];
    return MakeRGB(static_cast<std::uint8_t>(j),
                   static_cast<std::uint8_t>(Interpolate(a.index, a.green, b.index, b.green, j)),
                   static_cast<std::uint8_t>(Interpolate(a.index, a.blue, b.index, b.blue, j)));
}

// Fills the rectangle [x0, x1) × [y0, y1), already cut to the frame, with value.
template <class P>
void FillRect(P* frame, std::int64_t width, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1, P value) {
    for (std::int64_t y = y0; y < y1; ++y)
        std::fill(frame + y * width + x0, frame + y * width + x1, value);
}

// Copies row `from` over the rows [first, last).
template <class P>
void CopyRow(P* frame, std::int64_t width, std::int64_t x0, std::int64_t x1, std::int64_t from,
             std::int64_t first, std::int64_t last) {
    for (std::int64_t y = first; y < last; ++y)
        std::copy(frame + from * width + x0, frame + from * width + x1, frame + y * width + x0);
}

// Draws one ball in the given sample kind of the frame: a disc (kind 1) or a square (kind 2).
// Only the part of the ball's box inside the frame is visited, so a ball far outside the frame
// costs nothing.
template <class P>
void DrawBall(P* frame, std::int64_t width, std::int64_t height, const CPatternGenerator::SBouncingBall& ball,
              int kind, P value) {
    const std::int64_t s = TruncateInt32(ball.size);
    const std::int64_t x0 = TruncateInt32(ball.x);
    const std::int64_t y0 = TruncateInt32(ball.y);
    if (kind == 2) {
        if (s < 1)
            return;
        FillRect(frame, width, std::clamp<std::int64_t>(x0, 0, width),
                 std::clamp<std::int64_t>(y0, 0, height), std::clamp<std::int64_t>(x0 + s, 0, width),
                 std::clamp<std::int64_t>(y0 + s, 0, height), value);
        return;
    }
    // A disc fills the even box d × d; each quarter is mirrored from the top-left one, in which
    // the sample (x0 + i, y0 + j) belongs to the disc when (h - i)² + (h - j)² <= r².
    const std::int64_t d = s + (s & 1);
    if (d < 2)
        return;
    const std::int64_t h = d / 2;
    const double r = static_cast<double>(d - 1) * 0.5;
    const double r2 = r * r;
    const std::int64_t left = std::clamp<std::int64_t>(x0, 0, width);
    const std::int64_t right = std::clamp<std::int64_t>(x0 + d, 0, width);
    const std::int64_t top = std::clamp<std::int64_t>(y0, 0, height);
    const std::int64_t bottom = std::clamp<std::int64_t>(y0 + d, 0, height);
    for (std::int64_t y = top; y < bottom; ++y) {
        const std::int64_t v = y - y0;
        const double dj = static_cast<double>(h - (v < h ? v : d - 1 - v));
        P* row = frame + y * width;
        for (std::int64_t x = left; x < right; ++x) {
            const std::int64_t u = x - x0;
            const double di = static_cast<double>(h - (u < h ? u : d - 1 - u));
            if (di * di + dj * dj <= r2)
                row[x] = value;
        }
    }
}

} // namespace

// The limits of the integer types as doubles (the 64-bit maxima round up to 2^63 and 2^64); a
// colour frame spans the 24-bit palette numbers; floating and other types the Int8 range.
double GetMin(tyx::EDataType type) {
    double min = -128.0;
    tyx::VisitSampleType<SGeneratedTypes>(type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (tyx::IsRGBSample<T>)
            min = 0.0;
        else
            min = static_cast<double>(std::numeric_limits<T>::min());
    });
    return min;
}

double GetMax(tyx::EDataType type) {
    double max = 127.0;
    tyx::VisitSampleType<SGeneratedTypes>(type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (tyx::IsRGBSample<T>)
            max = 255.0 * 255.0 * 255.0;
        else
            max = static_cast<double>(std::numeric_limits<T>::max());
    });
    return max;
}

void CPatternGenerator::SetPalette(tyx::SRGB* colours, std::uint32_t count) {
    if (!colours)
        count = 0;
    m_palette.resize(count);
    std::copy(colours, colours + count, m_palette.data());
}

bool CPatternGenerator::Init() {
    m_frameNumber = 0;
    if (m_dataType == tyx::RGB24) {
        if (m_palette.empty()) {
            for (int j = 0; j < 256; ++j)
                m_palette.push_back(DefaultPaletteColour(j));
        }
        m_minValue = 0.0;
        m_maxValue = static_cast<double>(m_palette.size()) - 1.0;
    } else {
        // Each bound on its own, so a minimum above the maximum stays so.
        const double low = GetMin(m_dataType);
        const double high = GetMax(m_dataType);
        m_minValue = std::clamp(m_minValue, low, high);
        m_maxValue = std::clamp(m_maxValue, low, high);
    }
    if (m_patternType & 0x30)
        CreateBalls();
    return true;
}

void CPatternGenerator::CreateBalls() {
    m_balls.clear();
    const std::uint32_t pixels = std::uint32_t(m_width) * m_height;
    const std::uint32_t count = std::clamp<std::uint32_t>(pixels >> 13, 1, 40);
    const std::int64_t sizeMax = std::clamp<std::int64_t>(std::int64_t(pixels >> 12) - 5, 0, 75);
    double base = m_minValue + (m_maxValue - m_minValue) * 0.25;
    if (base < m_minValue)
        base = m_minValue;
    if (base > m_maxValue)
        base = m_maxValue;
    const std::int64_t spread = TruncateInt64(m_maxValue - base);
    for (std::uint32_t n = 0; n < count; ++n) {
        // The process-wide sequence, drawn in a fixed order so that a seeded process gets the
        // same balls every run.
        int r[8];
        for (int& value : r)
            value = std::rand();
        SBouncingBall ball;
        ball.size = static_cast<float>(r[0] / 2147483647.0 * static_cast<double>(sizeMax) + 5.0);
        const double s = (r[1] & 1) ? -1.0 : 1.0;
        ball.vx = static_cast<float>(r[2] / 2147483647.0 * s * 15.0 + 5.0);
        const double t = (r[3] & 1) ? -1.0 : 1.0;
        ball.vy = static_cast<float>(r[4] / 2147483647.0 * t * 15.0 + 5.0);
        // An empty frame has no position to draw from: such balls start at 0.
        ball.x = m_width ? static_cast<float>(r[5] % m_width) : 0.0f;
        ball.y = m_height ? static_cast<float>(r[6] % m_height) : 0.0f;
        // Without a spread (a range narrower than four values) every ball takes the base value.
        ball.value = spread > 0 ? static_cast<double>(std::int64_t(r[7]) % spread) + base : base;
        m_balls.push_back(ball);
    }
}

void CPatternGenerator::MoveBalls() {
    const float width = m_width;
    const float height = m_height;
    for (SBouncingBall& ball : m_balls) {
        ball.x += ball.vx;
        ball.y += ball.vy;
        if (ball.x < 0.0f) {
            ball.x = 0.0f;
            ball.vx = -ball.vx;
        }
        if (ball.x + ball.size > width) {
            ball.x = width - ball.size;
            ball.vx = -ball.vx;
        }
        if (ball.y < 0.0f) {
            ball.y = 0.0f;
            ball.vy = -ball.vy;
        }
        if (ball.y + ball.size > height) {
            ball.y = height - ball.size;
            ball.vy = -ball.vy;
        }
    }
}

void CPatternGenerator::Generate(void* frame) {
    if (frame) {
        // Colour frames are drawn from the palette; RGB48 and invalid types draw nothing.
        tyx::VisitSampleType<SGeneratedTypes>(m_dataType, [&](auto tag) {
            using T = typename decltype(tag)::type;
            if constexpr (tyx::IsRGBSample<T>)
                GenerateFrameRGB(static_cast<tyx::SRGB*>(frame), m_palette.data(),
                                 static_cast<std::uint32_t>(m_palette.size()));
            else
                GenerateFrame(static_cast<T*>(frame));
        });
    }
    ++m_frameNumber;
}

template <class T> void CPatternGenerator::GenerateFrame(T* frame) {
    using Range = SRange<T>;
    using Sum = typename Range::Sum;
    const Range range(m_minValue, m_maxValue);
    const std::int64_t width = m_width;
    const std::int64_t height = m_height;
    const Sum off = static_cast<Sum>(m_patternMoving ? range.Offset(m_frameNumber) : T(0));

    // Base pattern.
    switch (m_patternType & 0x0F) {
    case 0:
        FillRect(frame, width, 0, 0, width, height, range.tmin);
        break;
    case 1: // every row is the same: the first is drawn and copied
        if (height > 0) {
            SRampCounter<Sum> ramp(off, range.modulus);
            for (std::int64_t x = 0; x < width; ++x, ramp.Next())
                frame[x] = static_cast<T>(Sum(ramp.value + Sum(range.tmin)));
            CopyRow(frame, width, 0, width, 0, 1, height);
        }
        break;
    case 2:
        for (std::int64_t y = 0; y < height; ++y)
            FillRect(frame, width, 0, y, width, y + 1, range.Sample(Sum(off + Sum(y))));
        break;
    case 3:
        for (std::int64_t y = 0; y < height; ++y) {
            SRampCounter<Sum> ramp(Sum(off + Sum(y)), range.modulus);
            T* row = frame + y * width;
            for (std::int64_t x = 0; x < width; ++x, ramp.Next())
                row[x] = static_cast<T>(Sum(ramp.value + Sum(range.tmin)));
        }
        break;
    case 4: { // the raster position y × width + x is below 2^32 for 16-bit dimensions
        SRampCounter<Sum> ramp(off, range.modulus);
        const std::int64_t samples = width * height;
        for (std::int64_t i = 0; i < samples; ++i, ramp.Next())
            frame[i] = static_cast<T>(Sum(ramp.value + Sum(range.tmin)));
        break;
    }
    default:
        break;
    }

    // Balls.
    const int ballKind = m_patternType >> 4;
    if (ballKind == 1 || ballKind == 2) {
        if (m_patternMoving)
            MoveBalls();
        for (const SBouncingBall& ball : m_balls)
            DrawBall(frame, width, height, ball, ballKind, SArith<T>::From(ball.value));
    }

    if (m_patternType != kUnitTestPattern)
        return;

    // Unit-test pattern: the stamp on top, the grid with the right band beside it, the bottom band
    // with the corner below them.
    const std::int64_t w8 = width >> 3;
    const std::int64_t h8 = height >> 3;
    const T half = range.Half();
    const T delta = range.Delta();
    const std::int64_t ih = height - 2 * h8;
    const std::int64_t iw = width - w8;
    const std::int64_t iw2 = width - 2 * w8;

    // 1. The frame-number stamp: bit 7 - k of the frame number in block k.
    if (height >= 8) {
        std::int64_t widths[8];
        StampBlockWidths(width, widths);
        const T one = static_cast<T>(Sum(Sum(half) + Sum(delta)));
        const T zero = static_cast<T>(Sum(Sum(half) - Sum(delta)));
        std::int64_t start = 0;
        for (int k = 0; k < 8; ++k) {
            const bool bit = (m_frameNumber >> (7 - k)) & 1;
            FillRect(frame, width, start, 0, start + widths[k], 1, bit ? one : zero);
            start += widths[k];
        }
        CopyRow(frame, width, 0, width, 0, 1, h8);
    }

    // 2. The right band: a vertical ramp, centred in the range when the range is the larger.
    const auto centred = [&range](std::int64_t extent) -> Sum {
        using Range64 = typename Range::Range64;
        const Range64 r = range.range64();
        if (r < static_cast<Range64>(extent))
            return 0;
        return static_cast<Sum>(static_cast<T>(Range64((r >> 1) - Range64(extent >> 1))));
    };
    const Sum offv = centred(ih);
    for (std::int64_t y = h8; y < height - h8; ++y)
        FillRect(frame, width, iw, y, width, y + 1, range.Sample(Sum(offv + Sum(y - h8))));

    // 3. The bottom band: a horizontal ramp, centred likewise.
    if (h8 > 0) {
        SRampCounter<Sum> ramp(centred(iw2), range.modulus);
        T* row = frame + (height - h8) * width;
        for (std::int64_t x = 0; x < iw; ++x, ramp.Next())
            row[x] = static_cast<T>(Sum(ramp.value + Sum(range.tmin)));
        CopyRow(frame, width, 0, iw, height - h8, height - h8 + 1, height);
    }

    // 4. The corner.
    FillRect(frame, width, iw, height - h8, width, height, half);

    // 5. The grid of 4 × 4 cells, whose levels rotate with the frame number.
    const T q = static_cast<T>(range.span / 4);
    const T lo = static_cast<T>(Sum(Sum(half) - Sum(q)));
    const T hi = static_cast<T>(Sum(Sum(half) + Sum(q)));
    const T step = static_cast<T>(static_cast<T>(Sum(Sum(hi) - Sum(lo))) / 16);
    T level[16];
    for (int k = 0; k < 16; ++k)
        level[k] = static_cast<T>(Sum(Sum(lo) + Sum(k) * Sum(step)));
    const std::int64_t cw = iw >> 2;
    const std::int64_t ch = ih >> 2;
    const std::int64_t cellWidths[4] = {cw, cw + iw % 4, cw, cw};
    const std::int64_t cellHeights[4] = {ch, ch + ih % 4, ch, ch};
    std::int64_t top = h8;
    for (int gridRow = 0; gridRow < 4; ++gridRow) {
        const std::int64_t bottom = top + cellHeights[gridRow];
        if (bottom > top) {
            std::int64_t left = 0;
            for (int gridColumn = 0; gridColumn < 4; ++gridColumn) {
                const T value = level[(m_frameNumber + 4 * gridRow + gridColumn) & 15];
                FillRect(frame, width, left, top, left + cellWidths[gridColumn], top + 1, value);
                left += cellWidths[gridColumn];
            }
            CopyRow(frame, width, 0, iw, top, top + 1, bottom);
        }
        top = bottom;
    }
}

void CPatternGenerator::GenerateFrameRGB(tyx::SRGB* frame, tyx::SRGB* palette, std::uint32_t count) {
    // Without a palette there is no colour to draw with: the frame keeps what it held.
    if (!palette || count == 0)
        return;
    const std::int64_t width = m_width;
    const std::int64_t height = m_height;
    const std::uint32_t off = m_patternMoving ? static_cast<std::uint32_t>(m_frameNumber % count) : 0;

    switch (m_patternType & 0x0F) {
    case 0:
        FillRect(frame, width, 0, 0, width, height, palette[0]);
        break;
    case 1:
        if (height > 0) {
            SRampCounter<std::uint32_t> ramp(off, count);
            for (std::int64_t x = 0; x < width; ++x, ramp.Next())
                frame[x] = palette[ramp.value];
            CopyRow(frame, width, 0, width, 0, 1, height);
        }
        break;
    case 2:
        for (std::int64_t y = 0; y < height; ++y)
            FillRect(frame, width, 0, y, width, y + 1,
                     palette[std::uint32_t(off + std::uint32_t(y)) % count]);
        break;
    case 3:
        for (std::int64_t y = 0; y < height; ++y) {
            SRampCounter<std::uint32_t> ramp(std::uint32_t(off + std::uint32_t(y)), count);
            tyx::SRGB* row = frame + y * width;
            for (std::int64_t x = 0; x < width; ++x, ramp.Next())
                row[x] = palette[ramp.value];
        }
        break;
    case 4: {
        SRampCounter<std::uint32_t> ramp(off, count);
        const std::int64_t samples = width * height;
        for (std::int64_t i = 0; i < samples; ++i, ramp.Next())
            frame[i] = palette[ramp.value];
        break;
    }
    default:
        break;
    }

    const int ballKind = m_patternType >> 4;
    if (ballKind == 1 || ballKind == 2) {
        if (m_patternMoving)
            MoveBalls();
        for (const SBouncingBall& ball : m_balls) {
            // A ball whose index lies beyond the palette (one shortened after Init) has no colour
            // and is not drawn.
            const std::uint32_t index = static_cast<std::uint32_t>(TruncateInt64(ball.value));
            if (index < count)
                DrawBall(frame, width, height, ball, ballKind, palette[index]);
        }
    }
}

void CPatternGenerator::Fini() {
    m_balls.clear();
    m_palette.clear();
}

bool CPatternGenerator::DecodeUnitTestData(void* frame, unsigned char& frameByte, double* unused) {
    // Only integer frames carry the stamp.
    bool decoded = false;
    tyx::VisitSampleType<tyx::IntegerSampleTypes>(m_dataType, [&](auto tag) {
        using T = typename decltype(tag)::type;
        decoded = DecodeUnitTestFrame(static_cast<T*>(frame), frameByte, unused);
    });
    return decoded;
}

template <class T> bool CPatternGenerator::DecodeUnitTestFrame(T* frame, unsigned char& frameByte, double*) {
    // A frame below 8 × 8 carries no complete stamp (its outer blocks are empty).
    if (!frame || m_width < 8 || m_height < 8)
        return false;
    using Unsigned = std::make_unsigned_t<T>;
    const SRange<T> range(m_minValue, m_maxValue);
    const T threshold = range.Half();
    const std::int64_t width = m_width;
    const std::int64_t row = m_height >> 4;
    std::int64_t widths[8];
    StampBlockWidths(width, widths);
    unsigned byte = 0;
    std::int64_t start = 0;
    for (int k = 0; k < 8; ++k) {
        const std::int64_t end = start + widths[k];
        const T sample = frame[row * width + ((start + end) >> 1)];
        // The two stamp levels half ± delta lie in [0, 2^bits) but half + delta may pass the top
        // of a signed T and read back negative; compared without sign, both levels keep their
        // order on every side of the threshold.
        byte = (byte << 1) | (Unsigned(sample) > Unsigned(threshold) ? 1u : 0u);
        start = end;
    }
    frameByte = static_cast<unsigned char>(byte);
    return true;
}

} // namespace tyx::cam
