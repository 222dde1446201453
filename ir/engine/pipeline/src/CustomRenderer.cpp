#include "tyx/ir/CustomRenderer.h"

#include "Bands.h"
#include "ImageTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace tyx::ir {
namespace {

constexpr std::size_t kCoarseBuckets = 4096;
// A start further than this from a value's index (boundaries crowded into one bucket) hands the
// value to the binary search instead.
constexpr int kMaxCoarseSteps = 8;

template <class T> constexpr bool kTabledSample = std::is_integral_v<T> && sizeof(T) <= 2;

} // namespace

void CCustomRenderer::setScale(const double* table) {
    if (!table || std::memcmp(m_table, table, sizeof m_table) == 0)
        return;
    std::memcpy(m_table, table, sizeof m_table);
    m_sampleTableType = -1;
    BuildCoarseIndex();
}

std::uint8_t CCustomRenderer::IndexOf(double v) const {
    if (std::isnan(v) || v < m_table[0])
        return 0;
    if (v > m_table[256])
        return 255;
    // Largest k in 0 to 255 with entry k <= v.
    const double* end = m_table + 256;
    const double* it = std::upper_bound(m_table, end, v);
    const long k = long(it - m_table) - 1;
    return std::uint8_t(std::clamp<long>(k, 0, 255));
}

void CCustomRenderer::BuildCoarseIndex() {
    m_coarse.clear();
    const double first = m_table[0], last = m_table[256];
    // The binary search's answer is the walk's only where the entries ascend.
    if (!std::isfinite(first) || !std::isfinite(last) || !(last > first) ||
        !std::is_sorted(m_table, m_table + 257))
        return;
    m_coarseGain = double(kCoarseBuckets) / (last - first);
    if (!std::isfinite(m_coarseGain))
        return;
    m_coarse.resize(kCoarseBuckets);
    const double step = (last - first) / double(kCoarseBuckets);
    for (std::size_t b = 0; b < kCoarseBuckets; ++b)
        m_coarse[b] = IndexOf(first + step * double(b));
}

std::uint8_t CCustomRenderer::CoarseIndexOf(double v) const {
    if (std::isnan(v) || v < m_table[0])
        return 0;
    if (v > m_table[256])
        return 255;
    const double position = (v - m_table[0]) * m_coarseGain;
    const std::size_t bucket = std::min(std::size_t(position), kCoarseBuckets - 1);
    // The start is the index of the bucket's lower edge, which rounding may place a bucket away
    // from v: walk down past entries above v, then up over entries at or below it, which ends at
    // the largest k with entry k <= v, as the binary search does on ascending entries.
    int k = m_coarse[bucket];
    int steps = 0;
    while (k > 0 && m_table[k] > v && steps < kMaxCoarseSteps) {
        --k;
        ++steps;
    }
    while (k < 255 && m_table[k + 1] <= v && steps < kMaxCoarseSteps) {
        ++k;
        ++steps;
    }
    if (steps == kMaxCoarseSteps)
        return IndexOf(v);
    return std::uint8_t(k);
}

template <class T> const std::uint8_t* CCustomRenderer::SampleTable() {
    // The integer types tabled differ in size or sign.
    constexpr int type = int(sizeof(T)) * 2 + (std::is_signed_v<T> ? 1 : 0);
    if (m_sampleTableType != type) {
        constexpr long lowest = long(std::numeric_limits<T>::lowest());
        constexpr std::size_t count = std::size_t(long(std::numeric_limits<T>::max()) - lowest + 1);
        m_sampleTable.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            m_sampleTable[i] = IndexOf(double(lowest + long(i)));
        m_sampleTableType = type;
    }
    return m_sampleTable.data();
}

template <class T> void CCustomRenderer::Render(std::uint8_t* out, const T* data, std::size_t n) {
    if constexpr (kTabledSample<T>) {
        const std::uint8_t* table = SampleTable<T>();
        constexpr long lowest = long(std::numeric_limits<T>::lowest());
        detail::ForEachPiece(n, [&](std::size_t, std::size_t begin, std::size_t end) {
            std::uint8_t* __restrict o = out;
            const T* __restrict d = data;
            for (std::size_t k = begin; k < end; ++k)
                o[k] = table[long(d[k]) - lowest];
        });
    } else if (!m_coarse.empty()) {
        detail::ForEachPiece(n, [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k)
                out[k] = CoarseIndexOf(double(data[k]));
        });
    } else {
        detail::ForEachPiece(n, [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k)
                out[k] = IndexOf(double(data[k]));
        });
    }
}

void CCustomRenderer::BuildPaletteIndexes(std::uint8_t* out, tyx::STypedData image, std::uint32_t width,
                                          std::uint32_t height, const tyx::TArray<float>& values,
                                          tyx::TArray<unsigned char>& indexes, bool, double, double,
                                          double* scale) {
    const std::size_t n = std::size_t(width) * height;
    if (n > 0 && (!out || !image.data))
        return;
    if (!detail::VisitImage(image, [&](const auto* data) { Render(out, data, n); }))
        return;
    indexes.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        indexes.data()[i] = IndexOf(double(values.data()[i]));
    if (scale)
        std::memcpy(scale, m_table, sizeof m_table);
}

} // namespace tyx::ir
