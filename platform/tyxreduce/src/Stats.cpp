// Region statistics, isotherm masks and listed-pixel copies.
#include "tyx/reduce/Stats.h"

#include "TypedDispatch.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tyx::reduce {

namespace {

// Gathers the figures pixel by pixel in one pass. The deviation comes from sums of the values
// shifted by the first plain value, which keeps it accurate for values far from zero.
class CAccumulator {
public:
    void Add(std::int32_t x, std::int32_t y, double v, bool excluded) {
        if (m_raw == 0) {
            m_rawMin = m_rawMax = v;
            m_left = m_right = x;
            m_top = m_bottom = y;
        } else {
            if (v < m_rawMin)
                m_rawMin = v;
            if (v > m_rawMax)
                m_rawMax = v;
            m_left = x < m_left ? x : m_left;
            m_right = x > m_right ? x : m_right;
            m_top = y < m_top ? y : m_top;
            m_bottom = y > m_bottom ? y : m_bottom;
        }
        ++m_raw;
        m_sumX += x;
        m_sumY += y;
        if (excluded || std::isnan(v))
            return;
        if (m_plain == 0) {
            m_shift = v;
            m_min = m_max = v;
            m_minPos = m_maxPos = SPoint(x, y);
        } else {
            if (v < m_min) {
                m_min = v;
                m_minPos = SPoint(x, y);
            }
            if (v > m_max) {
                m_max = v;
                m_maxPos = SPoint(x, y);
            }
        }
        ++m_plain;
        m_sum += v;
        const double d = v - m_shift;
        m_sumD += d;
        m_sumD2 += d * d;
    }

    // The centre pixel the caller should look up, or false for an empty region.
    bool Centre(std::int32_t& x, std::int32_t& y) const {
        if (m_raw == 0)
            return false;
        x = static_cast<std::int32_t>(std::floor(double(m_sumX) / double(m_raw) + 0.5));
        y = static_cast<std::int32_t>(std::floor(double(m_sumY) / double(m_raw) + 0.5));
        return true;
    }

    bool Finish(CStats& stats) const {
        // Callers' fields survive.
        const double area = stats.area, length = stats.length, intensity = stats.intensity;
        const double pixelArea = stats.pixelArea;
        const bool fovValid = stats.fovValid;
        stats.Clear();
        stats.area = area;
        stats.length = length;
        stats.intensity = intensity;
        stats.pixelArea = pixelArea;
        stats.fovValid = fovValid;
        if (m_raw == 0)
            return false;
        stats.numRawPixels = static_cast<std::uint32_t>(m_raw);
        stats.rawMinValue = m_rawMin;
        stats.rawMaxValue = m_rawMax;
        stats.left = m_left;
        stats.top = m_top;
        stats.right = m_right;
        stats.bottom = m_bottom;
        stats.lineExtent[0] = m_right - m_left + 1;
        stats.lineExtent[1] = m_bottom - m_top + 1;
        stats.numPixels = static_cast<std::uint32_t>(m_plain);
        if (m_plain) {
            const double n = double(m_plain);
            stats.sum = m_sum;
            stats.mean = m_sum / n;
            const double meanD = m_sumD / n;
            const double variance = m_sumD2 / n - meanD * meanD;
            stats.stdDev = variance > 0.0 ? std::sqrt(variance) : 0.0;
            stats.minValue = m_min;
            stats.maxValue = m_max;
            stats.minPos = m_minPos;
            stats.maxPos = m_maxPos;
        }
        return true;
    }

private:
    std::uint64_t m_raw = 0, m_plain = 0;
    double m_rawMin = 0, m_rawMax = 0, m_min = 0, m_max = 0;
    double m_sum = 0, m_shift = 0, m_sumD = 0, m_sumD2 = 0;
    std::int64_t m_sumX = 0, m_sumY = 0;
    SPoint m_minPos{-1, -1}, m_maxPos{-1, -1};
    std::int32_t m_left = -1, m_top = -1, m_right = -1, m_bottom = -1;
};

void ClearKeepingCallers(CStats& stats) {
    CAccumulator().Finish(stats);
}

} // namespace

bool GetStats(const STypedData& data, std::uint32_t width, std::uint32_t height, const std::uint8_t* mask,
              std::uint32_t maskStride, const std::uint8_t* status, CStats& stats) {
    if (!data.valid() || width == 0 || height == 0 || (mask && maskStride < width)) {
        ClearKeepingCallers(stats);
        return false;
    }
    bool ok = false;
    detail::DispatchSamples(data.type, [&](auto read) {
        CAccumulator acc;
        for (std::uint32_t y = 0; y < height; ++y) {
            const std::uint8_t* maskRow = mask ? mask + std::size_t(y) * maskStride : nullptr;
            const std::size_t rowStart = std::size_t(y) * width;
            for (std::uint32_t x = 0; x < width; ++x) {
                if (maskRow && !maskRow[x])
                    continue;
                const std::size_t i = rowStart + x;
                acc.Add(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), read(data.data, i),
                        status && (status[i] & kStatusExcluded));
            }
        }
        ok = acc.Finish(stats);
        std::int32_t cx = 0, cy = 0;
        if (ok && acc.Centre(cx, cy)) {
            stats.centerX = static_cast<float>(cx);
            stats.centerY = static_cast<float>(cy);
            const bool inside = !mask || mask[std::size_t(cy) * maskStride + std::uint32_t(cx)];
            stats.centerValid = inside ? 1 : 0;
            if (inside)
                stats.centerValue = read(data.data, std::size_t(cy) * width + std::uint32_t(cx));
        }
    });
    return ok;
}

bool GetStats(const STypedData& values, const std::uint8_t* valueStatus, const std::uint32_t* indices,
              std::uint32_t count, const std::uint8_t* frameStatus, std::uint32_t width, std::uint32_t height,
              CStats& stats) {
    const std::uint64_t pixels = std::uint64_t(width) * height;
    if (!values.valid() || !indices || pixels == 0) {
        ClearKeepingCallers(stats);
        return false;
    }
    bool ok = false;
    detail::DispatchSamples(values.type, [&](auto read) {
        CAccumulator acc;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t index = indices[i];
            if (index >= pixels)
                continue;
            const bool excluded = (valueStatus && (valueStatus[i] & kStatusExcluded)) ||
                                  (frameStatus && (frameStatus[index] & kStatusExcluded));
            acc.Add(static_cast<std::int32_t>(index % width), static_cast<std::int32_t>(index / width),
                    read(values.data, i), excluded);
        }
        ok = acc.Finish(stats);
        std::int32_t cx = 0, cy = 0;
        if (ok && acc.Centre(cx, cy)) {
            stats.centerX = static_cast<float>(cx);
            stats.centerY = static_cast<float>(cy);
            const std::uint32_t centre = std::uint32_t(cy) * width + std::uint32_t(cx);
            for (std::uint32_t i = 0; i < count; ++i) {
                if (indices[i] == centre) {
                    stats.centerValue = read(values.data, i);
                    stats.centerValid = 1;
                    break;
                }
            }
        }
    });
    return ok;
}

bool UpdateIsothermBitmask(const STypedData& data, std::uint32_t width, std::uint32_t height,
                           std::uint8_t* mask, std::uint32_t maskStride, double min, double max,
                           bool inverted) {
    if (!data.valid() || !mask || maskStride < width)
        return false;
    const std::uint8_t inside = inverted ? 0 : 1;
    const std::uint8_t outside = inverted ? 1 : 0;
    return detail::DispatchSamples(data.type, [&](auto read) {
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* row = mask + std::size_t(y) * maskStride;
            const std::size_t rowStart = std::size_t(y) * width;
            for (std::uint32_t x = 0; x < width; ++x) {
                const double v = read(data.data, rowStart + x);
                row[x] = (v >= min && v <= max) ? inside : outside;
            }
        }
    });
}

namespace {

template <class T> void WriteSample(void* p, std::size_t i, double v) {
    if constexpr (std::is_floating_point_v<T>) {
        static_cast<T*>(p)[i] = static_cast<T>(v);
    } else {
        // Integers saturate at their type's limits; NaN becomes 0.
        if (std::isnan(v))
            v = 0.0;
        const double lo = static_cast<double>(std::numeric_limits<T>::min());
        const double hi = static_cast<double>(std::numeric_limits<T>::max());
        static_cast<T*>(p)[i] = v <= lo   ? std::numeric_limits<T>::min()
                                : v >= hi ? std::numeric_limits<T>::max()
                                          : static_cast<T>(std::llround(v));
    }
}

using WriteFunction = void (*)(void*, std::size_t, double);

WriteFunction WriterOf(EDataType type) {
    switch (type) {
    case Int8:
        return &WriteSample<std::int8_t>;
    case UInt8:
        return &WriteSample<std::uint8_t>;
    case Int16:
        return &WriteSample<std::int16_t>;
    case UInt16:
        return &WriteSample<std::uint16_t>;
    case Int32:
        return &WriteSample<std::int32_t>;
    case UInt32:
        return &WriteSample<std::uint32_t>;
    case Int64:
        return &WriteSample<std::int64_t>;
    case UInt64:
        return &WriteSample<std::uint64_t>;
    case Flt32:
        return &WriteSample<float>;
    case Flt64:
        return &WriteSample<double>;
    default:
        return nullptr;
    }
}

} // namespace

bool GetImageData(const STypedData& source, const std::uint8_t* sourceStatus, const STypedData& destination,
                  std::uint8_t* destinationStatus, const std::uint32_t* indices, std::uint32_t count,
                  std::uint32_t sourcePixels) {
    if (!source.valid() || !destination.valid() || (count && !indices))
        return false;
    // Same types copy the bytes, so colour samples pass unchanged.
    if (source.type == destination.type) {
        const std::size_t size = source.sampleSize();
        for (std::uint32_t i = 0; i < count; ++i) {
            if (indices[i] >= sourcePixels)
                return false;
            std::memcpy(static_cast<std::uint8_t*>(destination.data) + std::size_t(i) * size,
                        static_cast<const std::uint8_t*>(source.data) + std::size_t(indices[i]) * size, size);
            if (sourceStatus && destinationStatus)
                destinationStatus[i] = sourceStatus[indices[i]];
        }
        return true;
    }
    const WriteFunction write = WriterOf(destination.type);
    if (!write)
        return false;
    bool ok = true;
    detail::DispatchSamples(source.type, [&](auto read) {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (indices[i] >= sourcePixels) {
                ok = false;
                return;
            }
            write(destination.data, i, read(source.data, indices[i]));
            if (sourceStatus && destinationStatus)
                destinationStatus[i] = sourceStatus[indices[i]];
        }
    });
    return ok;
}

} // namespace tyx::reduce
