#include "tyx/ir/SegmentationUpdater.h"

#include <cstdint>

namespace tyx::ir {
namespace {

template <class T> void Mark(std::uint8_t* mask, const T* data, std::int64_t n, double min, double max) {
    for (std::int64_t i = 0; i < n; ++i) {
        const double v = double(data[i]);
        if (v > max)
            mask[i] |= kStatusAboveSegmentation;
        else if (v < min)
            mask[i] |= kStatusBelowSegmentation;
    }
}

} // namespace

void GetSegmentation(std::uint8_t* mask, tyx::STypedData image, int width, int height, double min,
                     double max) {
    const std::int64_t n = std::int64_t(width) * std::int64_t(height);
    if (n < 1 || !mask || !image.data)
        return;
    switch (image.type) {
    case tyx::Int8:
        return Mark(mask, image.as<std::int8_t>(), n, min, max);
    case tyx::UInt8:
        return Mark(mask, image.as<std::uint8_t>(), n, min, max);
    case tyx::Int16:
        return Mark(mask, image.as<std::int16_t>(), n, min, max);
    case tyx::UInt16:
        return Mark(mask, image.as<std::uint16_t>(), n, min, max);
    case tyx::Int32:
        return Mark(mask, image.as<std::int32_t>(), n, min, max);
    case tyx::UInt32:
        return Mark(mask, image.as<std::uint32_t>(), n, min, max);
    case tyx::Int64:
        return Mark(mask, image.as<std::int64_t>(), n, min, max);
    case tyx::Flt32:
        return Mark(mask, image.as<float>(), n, min, max);
    case tyx::Flt64:
        return Mark(mask, image.as<double>(), n, min, max);
    default:
        return;
    }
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

void CSegmentationUpdater::Update() {
    if (!m_imageData)
        return;
    const auto u =
        tyx::reduce::DataUnitToIsothermUnit(m_imageData->appliedUnit, m_imageData->appliedTempType);
    double min = 0, max = 0;
    m_range.GetRange(u, min, max);
    if (m_enabled && m_imageData->status.size() >= m_imageData->numPixels && m_imageData->numPixels > 0)
        GetSegmentation(m_imageData->status.data(), m_imageData->final, m_imageData->width,
                        m_imageData->height, min, max);
    m_currentUnit = u;
}

} // namespace tyx::ir
