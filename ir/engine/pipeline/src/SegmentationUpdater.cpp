#include "tyx/ir/SegmentationUpdater.h"

#include "Bands.h"
#include "BinsAvx2.h"
#include "ImageTypes.h"

#include "tyx/MaskBytes.h"
#include "tyx/Numbers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tyx::ir {
namespace {

// The per-value rule: above wins over below, as in "v > max, else v < min"; NaN is neither.
template <class T>
void MarkRange(std::uint8_t* mask, const T* data, std::size_t begin, std::size_t end, double min,
               double max) {
    for (std::size_t i = begin; i < end; ++i) {
        const double v = double(data[i]);
        if (v > max)
            mask[i] |= kStatusAboveSegmentation;
        else if (v < min)
            mask[i] |= kStatusBelowSegmentation;
    }
}

// The float that a float compares with as it does with the double m: a float x is greater than m
// exactly when it is greater than the largest float not above m (toward -inf), and less than m
// exactly when it is less than the least float not below m (toward +inf). NaN stays NaN, so that
// no comparison holds.
float FloatBelowOrAt(double m) {
    float f = float(m);
    if (double(f) > m)
        f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    return f;
}
float FloatAboveOrAt(double m) {
    float f = float(m);
    if (double(f) < m)
        f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

#if defined(__SSE2__)

// The rule on float samples sixteen at a time, comparing in float against those bounds. The two
// comparisons' lane masks are narrowed to bytes by saturating packs (all ones stays all ones), and
// the bits are chosen once for the sixteen bytes.
void MarkFloatRange(std::uint8_t* mask, const float* data, std::size_t begin, std::size_t end, double min,
                    double max) {
    const __m128 above = _mm_set1_ps(FloatBelowOrAt(max)), below = _mm_set1_ps(FloatAboveOrAt(min));
    const __m128i aboveBit = _mm_set1_epi8(char(kStatusAboveSegmentation));
    const __m128i belowBit = _mm_set1_epi8(char(kStatusBelowSegmentation));
    const auto narrow = [](const __m128i(&lanes)[4]) {
        return _mm_packs_epi16(_mm_packs_epi32(lanes[0], lanes[1]), _mm_packs_epi32(lanes[2], lanes[3]));
    };
    std::size_t i = begin;
    for (; i + 16 <= end; i += 16) {
        __m128i over[4], under[4];
        for (int q = 0; q < 4; ++q) {
            const __m128 x = _mm_loadu_ps(data + i + 4 * q);
            over[q] = _mm_castps_si128(_mm_cmpgt_ps(x, above));
            under[q] = _mm_castps_si128(_mm_cmplt_ps(x, below));
        }
        const __m128i a = narrow(over), b = narrow(under);
        const __m128i bytes =
            _mm_or_si128(_mm_and_si128(a, aboveBit), _mm_andnot_si128(a, _mm_and_si128(b, belowBit)));
        __m128i* out = reinterpret_cast<__m128i*>(mask + i);
        _mm_storeu_si128(out, _mm_or_si128(_mm_loadu_si128(out), bytes));
    }
    MarkRange(mask, data, i, end, min, max);
}
#endif

#if defined(__x86_64__)
// The same rule 32 samples at a time in eight-float lanes, for processors with AVX2 (reached only
// where UseAvx2Bins() holds). The ordered comparisons leave NaN unmarked, as the SSE2 forms do.
// The samples the steps leave go to the SSE2 form, and on to the per-value rule.
[[gnu::target("avx2")]] void MarkFloatRangeAvx2(std::uint8_t* mask, const float* data, std::size_t begin,
                                                std::size_t end, double min, double max) {
    const __m256 above = _mm256_set1_ps(FloatBelowOrAt(max)), below = _mm256_set1_ps(FloatAboveOrAt(min));
    const __m256i aboveBit = _mm256_set1_epi8(char(kStatusAboveSegmentation));
    const __m256i belowBit = _mm256_set1_epi8(char(kStatusBelowSegmentation));
    std::size_t i = begin;
    for (; i + 32 <= end; i += 32) {
        __m256i over[4], under[4];
        for (int q = 0; q < 4; ++q) {
            const __m256 x = _mm256_loadu_ps(data + i + 8 * q);
            over[q] = _mm256_castps_si256(_mm256_cmp_ps(x, above, _CMP_GT_OQ));
            under[q] = _mm256_castps_si256(_mm256_cmp_ps(x, below, _CMP_LT_OQ));
        }
        const __m256i a = tyx::MaskBytes(over), b = tyx::MaskBytes(under);
        const __m256i bytes = _mm256_or_si256(_mm256_and_si256(a, aboveBit),
                                              _mm256_andnot_si256(a, _mm256_and_si256(b, belowBit)));
        __m256i* out = reinterpret_cast<__m256i*>(mask + i);
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_loadu_si256(out), bytes));
    }
    MarkFloatRange(mask, data, i, end, min, max);
}
#endif

// Per-pixel marks, over the pieces the conversion wrote the values and the status in: each thread
// then marks the status bytes it wrote itself, still in its own cache.
template <class T> void Mark(std::uint8_t* mask, const T* data, std::int64_t n, double min, double max) {
    detail::ForEachPiece(std::size_t(n), [=](std::size_t, std::size_t begin, std::size_t end) {
#if defined(__x86_64__)
        if constexpr (std::is_same_v<T, float>) {
            if (detail::UseAvx2Bins())
                MarkFloatRangeAvx2(mask, data, begin, end, min, max);
            else
                MarkFloatRange(mask, data, begin, end, min, max);
            return;
        }
#elif defined(__SSE2__)
        if constexpr (std::is_same_v<T, float>) {
            MarkFloatRange(mask, data, begin, end, min, max);
            return;
        }
#endif
        MarkRange(mask, data, begin, end, min, max);
    });
}

// "%0.14g" without the process locale (applications set the user's locale at start).
tyx::CString Text(double v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 14);
    return tyx::CString(buffer, r.ptr - buffer);
}

} // namespace

void ClearSegmentationMarks(std::uint8_t* status, std::size_t n) {
    constexpr std::uint8_t keep = std::uint8_t(~(kStatusAboveSegmentation | kStatusBelowSegmentation));
    for (std::size_t i = 0; i < n; ++i)
        status[i] &= keep;
}

void GetSegmentation(std::uint8_t* mask, tyx::STypedData image, int width, int height, double min,
                     double max) {
    const std::int64_t n = std::int64_t(width) * std::int64_t(height);
    if (n < 1 || !mask || !image.data)
        return;
    detail::VisitImage(image, [&](const auto* data) { Mark(mask, data, n, min, max); });
}

double CSegmentationUpdater::minValue() const {
    double min = 0, max = 0;
    m_range.GetRange(m_currentUnit, min, max);
    return min;
}

double CSegmentationUpdater::maxValue() const {
    double min = 0, max = 0;
    m_range.GetRange(m_currentUnit, min, max);
    return max;
}

void CSegmentationUpdater::setMinValue(double v) {
    double min = 0, max = 0;
    m_range.GetRange(m_currentUnit, min, max);
    m_range.SetRange(m_currentUnit, v, max, true);
}

void CSegmentationUpdater::setMaxValue(double v) {
    double min = 0, max = 0;
    m_range.GetRange(m_currentUnit, min, max);
    m_range.SetRange(m_currentUnit, min, v, true);
}

bool CSegmentationUpdater::FloatBounds(tyx::reduce::EIsothermUnit u, float& above, float& below) const {
    if (!m_enabled)
        return false;
    double min = 0, max = 0;
    m_range.GetRange(u, min, max);
    above = FloatBelowOrAt(max);
    below = FloatAboveOrAt(min);
    return true;
}

void CSegmentationUpdater::Update() {
    if (!m_imageData)
        return;
    tyx::SImageData& d = *m_imageData;
    const auto u = tyx::reduce::DataUnitToIsothermUnit(d.appliedUnit, d.appliedTempType);
    double min = 0, max = 0;
    m_range.GetRange(u, min, max);
    auto& handOff = d.handOffs;
    const bool marked = handOff.segmentationMarked && d.final.data == d.converted.data;
    handOff.segmentationMarked = false;
    m_currentUnit = u;
    if (d.status.size() < d.numPixels || d.numPixels == 0)
        return;
    // The marks along stand where they are the ones this pass would make: the same floats.
    const auto same = [](float a, float b) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    if (marked && m_enabled && same(handOff.segmentationAbove, FloatBelowOrAt(max)) &&
        same(handOff.segmentationBelow, FloatAboveOrAt(min)))
        return;
    if (marked)
        ClearSegmentationMarks(d.status.data(), d.numPixels);
    if (m_enabled)
        GetSegmentation(d.status.data(), d.final, d.width, d.height, min, max);
}

bool CSegmentationUpdater::SaveXml(tyx::CXMLFile& file) const {
    double scaledMin = 0, scaledMax = 0;
    m_range.GetScaled(scaledMin, scaledMax);
    auto* element = new tyx::CXMLFile::CNode(tyx::CString("segmentation"));
    element->SetAttribute("enabled", tyx::CBool::ToString(m_enabled));
    element->SetAttribute("scaledMin", Text(scaledMin));
    element->SetAttribute("scaledMax", Text(scaledMax));
    auto* values = new tyx::CXMLFile::CNode(tyx::CString("segmentationValues"));
    for (unsigned u = 0; u < DataRange::kUnits; ++u) {
        double min = 0, max = 0;
        if (!m_range.GetRange(tyx::reduce::EIsothermUnit(u), min, max))
            continue;
        auto* value = new tyx::CXMLFile::CNode(tyx::CString("segmentationValue"));
        value->SetAttribute("unit", tyx::reduce::IsothermUnitToString(tyx::reduce::EIsothermUnit(u)));
        value->SetAttribute("min", Text(min));
        value->SetAttribute("max", Text(max));
        values->InsertChild(value, false);
    }
    element->InsertChild(values, false);
    return file.Insert(element, true);
}

bool CSegmentationUpdater::LoadXml(tyx::CXMLFile& file) {
    const tyx::CXMLFile::CNode* node = file.GetCurr();
    if (!node || !node->GetName().Equals("segmentation"))
        return false;
    double scaledMin = 0, scaledMax = 0;
    m_range.GetScaled(scaledMin, scaledMax);
    m_range.Reset();
    m_enabled = tyx::CBool::Parse(node->GetAttribute("enabled", tyx::CBool::ToString(m_enabled).c_str()));
    m_range.SetScaled(tyx::CFlt64::Parse(node->GetAttribute("scaledMin", Text(scaledMin).c_str())),
                      tyx::CFlt64::Parse(node->GetAttribute("scaledMax", Text(scaledMax).c_str())));
    const tyx::CXMLFile::CNode* values = node->FindChild("segmentationValues");
    if (!values)
        return true;
    for (const tyx::CXMLFile::CNode* value = values->FindChild("segmentationValue"); value;
         value = value->FindNext("segmentationValue")) {
        tyx::reduce::EIsothermUnit unit = tyx::reduce::IsoCounts;
        // A unit text that names none of the eight slots is skipped.
        if (!tyx::reduce::ParseIsothermUnit(value->GetAttribute("unit").c_str(), unit))
            continue;
        m_range.SetRange(unit, tyx::CFlt64::Parse(value->GetAttribute("min")),
                         tyx::CFlt64::Parse(value->GetAttribute("max")), false);
    }
    return true;
}

} // namespace tyx::ir
