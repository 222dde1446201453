#include "tyx/ir/HighSensitivityModeFilter.h"

#include "FilterSupport.h"

#include "tyx/ir/internal/ForEachChunk.h"

#include <type_traits>

namespace tyx::ir {

CHighSensitivityModeImageFilter::~CHighSensitivityModeImageFilter() {
    dropAll();
}

void CHighSensitivityModeImageFilter::setDepth(int depth) {
    if (depth < 1 || depth > TFrameRing<16>::kSlots || depth == m_depth)
        return;
    m_depth = depth;
    fireChanged();
}

void CHighSensitivityModeImageFilter::setScaleFactor(float scaleFactor) {
    if (!detail::FloatDiffers(scaleFactor, m_scaleFactor))
        return;
    m_scaleFactor = scaleFactor;
    fireChanged();
}

bool CHighSensitivityModeImageFilter::SaveXml(CXMLFile& document, CString) {
    auto* settings = new CXMLFile::CNode(CString("settings"));
    settings->SetAttribute("depth", detail::Int32Text(m_depth));
    settings->SetAttribute("scaleFactor", detail::FloatText(m_scaleFactor));
    return detail::AddFilterNode(document, detail::NewFilterNode(*this), settings);
}

bool CHighSensitivityModeImageFilter::LoadXml(CXMLFile& document, CString) {
    detail::LoadActive(document, *this);
    const CXMLFile::CNode* settings = detail::FindSettings(document);
    if (!settings)
        return true;
    setDepth(detail::ReadInt32(*settings, "depth", m_depth));
    if (settings->HasAttribute("scaleFactor"))
        setScaleFactor(detail::ReadFlt32(*settings, "scaleFactor", m_scaleFactor));
    return true;
}

void CHighSensitivityModeImageFilter::dropHistory() noexcept {
    m_ring.release();
    detail::FreeBuffer(m_sum);
}

void CHighSensitivityModeImageFilter::dropAll() noexcept {
    dropHistory();
    detail::FreeBuffer(m_output);
    m_inputType = DataTypeError;
    m_pixelCount = 0;
    m_frameBytes = 0;
}

template <class T, class S> void CHighSensitivityModeImageFilter::Subtract(const T* in) {
    float* out = m_output.as<float>();
    S* sum = m_sum.as<S>();
    const float factor = m_scaleFactor;
    auto scaled = [factor](const T v, const S s, int count) -> float {
        if constexpr (std::is_same_v<T, float>) {
            return static_cast<float>(static_cast<double>(v) -
                                      static_cast<double>(factor) * (s / static_cast<double>(count)));
        } else {
            const float mean = static_cast<float>(s / static_cast<std::uint64_t>(count));
            return static_cast<float>(v) - factor * mean;
        }
    };
    if (m_ring.filling()) {
        const int count = m_ring.filled > 0 ? m_ring.filled : 1;
        m_ring.append(in, m_frameBytes);
        ForEachChunk(m_pixelCount, [&](int, std::uint32_t begin, std::uint32_t end) {
            for (std::uint32_t k = begin; k < end; ++k) {
                out[k] = scaled(in[k], sum[k], count);
                sum[k] += static_cast<S>(in[k]);
            }
        });
        return;
    }
    const int count = m_ring.filled;
    const T* oldest = m_ring.frames[m_ring.next].template as<const T>();
    ForEachChunk(m_pixelCount, [&](int, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t k = begin; k < end; ++k) {
            out[k] = scaled(in[k], sum[k], count);
            sum[k] = static_cast<S>(in[k]) + (sum[k] - static_cast<S>(oldest[k]));
        }
    });
    m_ring.replaceOldest(in, m_frameBytes);
}

STypedData CHighSensitivityModeImageFilter::Process(STypedData in, std::uint32_t width, std::uint32_t height,
                                                    TSharedPtr<reduce::CFrameInfoReduceObject>) {
    std::uint32_t n = 0;
    if (!detail::IsFilterType(in.type) || !in.data || !detail::PixelCount(width, height, n))
        return in;
    if (takeResetPending())
        dropAll();
    const std::size_t bytes = static_cast<std::size_t>(n) * detail::ElementSize(in.type);
    const EDataType sumType = in.type == UInt16 ? UInt64 : Flt64;
    if (m_pixelCount != n || m_output.empty()) {
        dropAll();
        if (!detail::AllocBuffer(m_output, Flt32, static_cast<std::size_t>(n) * sizeof(float)) ||
            !detail::AllocBuffer(m_sum, sumType, static_cast<std::size_t>(n) * 8, true)) {
            dropAll();
            return in;
        }
        m_pixelCount = n;
        m_inputType = in.type;
        m_frameBytes = static_cast<std::uint32_t>(bytes);
    } else if (m_inputType != in.type) {
        // Another element type: the history restarts, the Flt32 output is kept.
        dropHistory();
        if (!detail::AllocBuffer(m_sum, sumType, static_cast<std::size_t>(n) * 8, true)) {
            dropAll();
            return in;
        }
        m_inputType = in.type;
        m_frameBytes = static_cast<std::uint32_t>(bytes);
    }
    if (m_ring.ringSize != m_depth) {
        if (!m_ring.build(m_depth, m_inputType, m_frameBytes)) {
            dropAll();
            return in;
        }
        std::memset(m_sum.data, 0, static_cast<std::size_t>(m_pixelCount) * 8);
    }
    if (in.type == UInt16)
        Subtract<std::uint16_t, std::uint64_t>(in.as<const std::uint16_t>());
    else
        Subtract<float, double>(in.as<const float>());
    return m_output;
}

} // namespace tyx::ir
