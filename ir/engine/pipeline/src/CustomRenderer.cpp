#include "tyx/ir/CustomRenderer.h"

#include "ImageTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tyx::ir {

void CCustomRenderer::setScale(const double* table) {
    if (table)
        std::memcpy(m_table, table, sizeof m_table);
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

namespace {
template <class T> void Index(const CCustomRenderer& r, std::uint8_t* out, const T* data, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        out[k] = r.IndexOf(double(data[k]));
}
} // namespace

void CCustomRenderer::BuildPaletteIndexes(std::uint8_t* out, tyx::STypedData image, std::uint32_t width,
                                          std::uint32_t height, const tyx::TArray<float>& values,
                                          tyx::TArray<unsigned char>& indexes, bool, double, double,
                                          double* scale) {
    const std::size_t n = std::size_t(width) * height;
    if (n > 0 && (!out || !image.data))
        return;
    if (!detail::VisitImage(image, [&](const auto* data) { Index(*this, out, data, n); }))
        return;
    indexes.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        indexes.data()[i] = IndexOf(double(values.data()[i]));
    if (scale)
        std::memcpy(scale, m_table, sizeof m_table);
}

} // namespace tyx::ir
