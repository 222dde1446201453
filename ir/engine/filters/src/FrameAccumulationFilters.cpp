#include "tyx/ir/FrameAccumulationFilters.h"

#include "FilterSupport.h"

#include "tyx/ir/internal/ForEachChunk.h"

#include <limits>
#include <type_traits>

namespace tyx::ir {

// ---- depth setting in XML ----

template <int Slots> bool TDepthImageFilter<Slots>::SaveXml(CXMLFile& document, CString) {
    auto* settings = new CXMLFile::CNode(CString("settings"));
    settings->SetAttribute("depth", detail::Int32Text(m_depth));
    return detail::AddFilterNode(document, detail::NewFilterNode(*this), settings);
}

template <int Slots> bool TDepthImageFilter<Slots>::LoadXml(CXMLFile& document, CString) {
    detail::LoadActive(document, *this);
    if (const CXMLFile::CNode* settings = detail::FindSettings(document))
        setDepth(detail::ReadInt32(*settings, "depth", m_depth));
    return true;
}

template class TDepthImageFilter<16>;
template class TDepthImageFilter<32>;

// ---- Frame Average ----

CFrameAverageImageFilter::~CFrameAverageImageFilter() {
    dropAll();
}

void CFrameAverageImageFilter::dropAll() noexcept {
    detail::FreeBuffer(m_output);
    detail::FreeBuffer(m_sum);
    m_ring.release();
    m_pixelCount = 0;
    m_frameBytes = 0;
}

template <class T, class S> void CFrameAverageImageFilter::Accumulate(const T* in) {
    T* out = m_output.as<T>();
    S* sum = m_sum.as<S>();
    const std::uint32_t n = m_pixelCount;
    auto mean = [](S s, int count) -> T {
        if constexpr (std::is_same_v<T, float>)
            return static_cast<float>(s / static_cast<double>(count));
        else
            return static_cast<T>(s / static_cast<std::uint64_t>(count));
    };
    if (m_ring.filling()) {
        m_ring.append(in, m_frameBytes);
        const int count = m_ring.filled;
        ForEachChunk(n, [&](int, std::uint32_t begin, std::uint32_t end) {
            for (std::uint32_t k = begin; k < end; ++k) {
                sum[k] += static_cast<S>(in[k]);
                out[k] = mean(sum[k], count);
            }
        });
        return;
    }
    const int count = m_ring.filled;
    const T* oldest = m_ring.frames[m_ring.next].template as<const T>();
    ForEachChunk(n, [&](int, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t k = begin; k < end; ++k) {
            sum[k] = static_cast<S>(in[k]) + (sum[k] - static_cast<S>(oldest[k]));
            out[k] = mean(sum[k], count);
        }
    });
    m_ring.replaceOldest(in, m_frameBytes);
}

STypedData CFrameAverageImageFilter::Process(STypedData in, std::uint32_t width, std::uint32_t height,
                                             TSharedPtr<reduce::CFrameInfoReduceObject>) {
    std::uint32_t n = 0;
    if (!detail::IsFilterType(in.type) || !in.data || !detail::PixelCount(width, height, n))
        return in;
    if (takeResetPending())
        dropAll();
    if (m_pixelCount != n || m_output.type != in.type || m_output.empty()) {
        dropAll();
        const std::size_t bytes = static_cast<std::size_t>(n) * detail::ElementSize(in.type);
        const EDataType sumType = in.type == UInt16 ? UInt64 : Flt64;
        if (!detail::AllocBuffer(m_output, in.type, bytes) ||
            !detail::AllocBuffer(m_sum, sumType, static_cast<std::size_t>(n) * 8, true)) {
            dropAll();
            return in;
        }
        m_pixelCount = n;
        m_frameBytes = static_cast<std::uint32_t>(bytes);
    }
    if (m_ring.ringSize != m_depth) {
        if (!m_ring.build(m_depth, in.type, m_frameBytes)) {
            dropAll();
            return in;
        }
        std::memset(m_sum.data, 0, static_cast<std::size_t>(m_pixelCount) * 8);
    }
    if (in.type == UInt16)
        Accumulate<std::uint16_t, std::uint64_t>(in.as<const std::uint16_t>());
    else
        Accumulate<float, double>(in.as<const float>());
    return m_output;
}

// ---- Max/Min - Frame Interval ----

template <bool IsMax> TFrameIntervalImageFilter<IsMax>::~TFrameIntervalImageFilter() {
    dropAll();
}

template <bool IsMax> void TFrameIntervalImageFilter<IsMax>::dropAll() noexcept {
    detail::FreeBuffer(this->m_output);
    this->m_ring.release();
    this->m_pixelCount = 0;
    this->m_frameBytes = 0;
}

template <bool IsMax> template <class T> void TFrameIntervalImageFilter<IsMax>::Extreme() {
    T* out = this->m_output.template as<T>();
    const int filled = this->m_ring.filled;
    const T* history[16];
    for (int j = 0; j < filled; ++j)
        history[j] = this->m_ring.frames[j].template as<const T>();
    ForEachChunk(this->m_pixelCount, [&](int, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t k = begin; k < end; ++k) {
            T o = history[0][k];
            for (int j = 1; j < filled; ++j) {
                const T v = history[j][k];
                if (IsMax ? v > o : v < o)
                    o = v;
            }
            out[k] = o;
        }
    });
}

template <bool IsMax>
STypedData TFrameIntervalImageFilter<IsMax>::Process(STypedData in, std::uint32_t width, std::uint32_t height,
                                                     TSharedPtr<reduce::CFrameInfoReduceObject>) {
    std::uint32_t n = 0;
    if (!detail::IsFilterType(in.type) || !in.data || !detail::PixelCount(width, height, n))
        return in;
    if (this->takeResetPending())
        dropAll();
    if (this->m_pixelCount != n || this->m_output.type != in.type || this->m_output.empty()) {
        dropAll();
        const std::size_t bytes = static_cast<std::size_t>(n) * detail::ElementSize(in.type);
        if (!detail::AllocBuffer(this->m_output, in.type, bytes))
            return in;
        this->m_pixelCount = n;
        this->m_frameBytes = static_cast<std::uint32_t>(bytes);
    }
    if (this->m_ring.ringSize != this->m_depth &&
        !this->m_ring.build(this->m_depth, in.type, this->m_frameBytes)) {
        dropAll();
        return in;
    }
    if (this->m_ring.filling())
        this->m_ring.append(in.data, this->m_frameBytes);
    else
        this->m_ring.replaceOldest(in.data, this->m_frameBytes);
    if (in.type == UInt16)
        Extreme<std::uint16_t>();
    else
        Extreme<float>();
    return this->m_output;
}

template class TFrameIntervalImageFilter<true>;
template class TFrameIntervalImageFilter<false>;

// ---- Max/Min - Continuous ----

template <bool IsMax> TContinuousImageFilter<IsMax>::~TContinuousImageFilter() {
    detail::FreeBuffer(m_output);
}

template <bool IsMax> bool TContinuousImageFilter<IsMax>::SaveXml(CXMLFile& document, CString) {
    return detail::AddFilterNode(document, detail::NewFilterNode(*this), nullptr);
}

template <bool IsMax> bool TContinuousImageFilter<IsMax>::LoadXml(CXMLFile& document, CString) {
    detail::LoadActive(document, *this);
    return true;
}

namespace {

template <class T, bool IsMax> void RunExtreme(T* out, const T* in, std::uint32_t n, bool start) {
    if (start) {
        // The identity of the comparison, so that the first frame is taken unchanged.
        const T identity = IsMax ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
        for (std::uint32_t k = 0; k < n; ++k)
            out[k] = identity;
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        const T v = in[k];
        if (IsMax ? v > out[k] : v < out[k])
            out[k] = v;
    }
}

} // namespace

template <bool IsMax>
STypedData TContinuousImageFilter<IsMax>::Process(STypedData in, std::uint32_t width, std::uint32_t height,
                                                  TSharedPtr<reduce::CFrameInfoReduceObject>) {
    std::uint32_t n = 0;
    if (!detail::IsFilterType(in.type) || !in.data || !detail::PixelCount(width, height, n))
        return in;
    if (this->takeResetPending()) {
        detail::FreeBuffer(m_output);
        m_pixelCount = 0;
    }
    bool start = false;
    if (m_pixelCount != n || m_output.type != in.type || m_output.empty()) {
        m_pixelCount = 0;
        if (!detail::AllocBuffer(m_output, in.type,
                                 static_cast<std::size_t>(n) * detail::ElementSize(in.type)))
            return in;
        m_pixelCount = n;
        start = true;
    }
    if (in.type == UInt16)
        RunExtreme<std::uint16_t, IsMax>(m_output.as<std::uint16_t>(), in.as<const std::uint16_t>(), n,
                                         start);
    else
        RunExtreme<float, IsMax>(m_output.as<float>(), in.as<const float>(), n, start);
    return m_output;
}

template class TContinuousImageFilter<true>;
template class TContinuousImageFilter<false>;

} // namespace tyx::ir
