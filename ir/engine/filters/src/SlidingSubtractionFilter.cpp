#include "tyx/ir/SlidingSubtractionFilter.h"

#include "FilterSupport.h"

#include "tyx/ir/internal/SubtractionEngine.h"

namespace tyx::ir {

namespace {

// in - subtracted into out, answering the mean of subtracted; both frames have one element type.
double SubtractWithMean(float* out, const STypedData& in, const STypedData& subtracted, std::uint32_t n) {
    if (in.type == UInt16)
        return SubHelperWithMean(out, in.as<const std::uint16_t>(), subtracted.as<const std::uint16_t>(), n);
    return SubHelperWithMean(out, in.as<const float>(), subtracted.as<const float>(), n);
}

} // namespace

CSlidingSubtractionImageFilter::~CSlidingSubtractionImageFilter() {
    dropAll();
}

void CSlidingSubtractionImageFilter::dropAll() noexcept {
    detail::FreeBuffer(m_output);
    m_ring.release();
    m_pixelCount = 0;
    m_frameBytes = 0;
    m_inputType = DataTypeError;
}

void CSlidingSubtractionImageFilter::setDelay(int delay) {
    if (delay < 1 || delay > TFrameRing<16>::kSlots || delay == m_delay)
        return;
    m_delay = delay;
    fireChanged();
}

void CSlidingSubtractionImageFilter::setIsAbsolute(bool absolute) {
    if (absolute == m_isAbsolute)
        return;
    m_isAbsolute = absolute;
    fireChanged();
}

bool CSlidingSubtractionImageFilter::SaveXml(CXMLFile& document, CString) {
    auto* settings = new CXMLFile::CNode(CString("settings"));
    settings->SetAttribute("delay", detail::Int32Text(m_delay));
    settings->SetAttribute("isAbsolute", detail::BoolText(m_isAbsolute));
    return detail::AddFilterNode(document, detail::NewFilterNode(*this), settings);
}

bool CSlidingSubtractionImageFilter::LoadXml(CXMLFile& document, CString) {
    detail::LoadActive(document, *this);
    const CXMLFile::CNode* settings = detail::FindSettings(document);
    if (!settings)
        return true;
    setDelay(detail::ReadInt32(*settings, "delay", m_delay));
    setIsAbsolute(detail::ReadBool(*settings, "isAbsolute", m_isAbsolute));
    return true;
}

STypedData CSlidingSubtractionImageFilter::Process(STypedData in, std::uint32_t width, std::uint32_t height,
                                                   TSharedPtr<reduce::CFrameInfoReduceObject>) {
    std::uint32_t n = 0;
    if (!detail::IsFilterType(in.type) || !in.data || !detail::PixelCount(width, height, n))
        return in;
    if (takeResetPending())
        dropAll();
    const std::uint32_t bytes = n * detail::ElementSize(in.type);
    if (m_pixelCount != n || m_output.empty()) {
        dropAll();
        if (!detail::AllocBuffer(m_output, Flt32, static_cast<std::size_t>(n) * sizeof(float)))
            return in;
        m_pixelCount = n;
        m_inputType = in.type;
        m_frameBytes = bytes;
    } else if (m_inputType != in.type) {
        m_ring.release();
        m_inputType = in.type;
        m_frameBytes = bytes;
    }
    if (m_ring.ringSize != m_delay && !m_ring.build(m_delay, m_inputType, m_frameBytes)) {
        dropAll();
        return in;
    }
    float* out = m_output.as<float>();
    double mean = 0.0;
    if (m_ring.filling()) {
        m_ring.append(in.data, m_frameBytes);
        mean = SubtractWithMean(out, in, m_ring.frames[m_ring.next], n);
    } else {
        mean = SubtractWithMean(out, in, m_ring.frames[m_ring.next], n);
        m_ring.replaceOldest(in.data, m_frameBytes);
    }
    m_offset = mean;
    if (m_isAbsolute && n >= 8)
        m_offset += static_cast<double>(ShiftMinimumToZero(out, n, EShiftPrecision::Single));
    return m_output;
}

} // namespace tyx::ir
