#include "tyx/ir/ReferenceFrameSubtractionFilter.h"

#include "FilterSupport.h"

#include "tyx/ir/internal/SubtractionEngine.h"

#include <cstring>

namespace tyx::ir {

CReferenceFrameSubtractionImageFilter::~CReferenceFrameSubtractionImageFilter() {
    detail::FreeBuffer(m_output);
    dropFrames();
}

void CReferenceFrameSubtractionImageFilter::dropFrames() noexcept {
    detail::FreeBuffer(m_latest);
    detail::FreeBuffer(m_reference);
    m_hasReference = false;
}

void CReferenceFrameSubtractionImageFilter::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    m_changed();
}

void CReferenceFrameSubtractionImageFilter::Reset() {
    m_resetPending = true;
    m_changed();
}

void CReferenceFrameSubtractionImageFilter::setIsAbsolute(bool absolute) {
    if (absolute == m_isAbsolute)
        return;
    m_isAbsolute = absolute;
    m_changed();
}

void CReferenceFrameSubtractionImageFilter::GrabReference() {
    if (m_latest.empty() || m_reference.empty())
        return;
    std::memcpy(m_reference.data, m_latest.data, m_frameBytes);
    m_reference.type = m_latest.type;
    m_hasReference = true;
    m_referenceMean = ChunkedMean(m_reference, m_pixelCount);
}

bool CReferenceFrameSubtractionImageFilter::SaveXml(CXMLFile& document, CString) {
    auto* settings = new CXMLFile::CNode(CString("settings"));
    settings->SetAttribute("isAbsolute", detail::BoolText(m_isAbsolute));
    return detail::AddFilterNode(document, detail::NewFilterNode(*this), settings);
}

bool CReferenceFrameSubtractionImageFilter::LoadXml(CXMLFile& document, CString) {
    detail::LoadActive(document, *this);
    if (const CXMLFile::CNode* settings = detail::FindSettings(document))
        setIsAbsolute(detail::ReadBool(*settings, "isAbsolute", m_isAbsolute));
    return true;
}

STypedData CReferenceFrameSubtractionImageFilter::Process(STypedData in, std::uint32_t width,
                                                          std::uint32_t height,
                                                          TSharedPtr<reduce::CFrameInfoReduceObject>) {
    std::uint32_t n = 0;
    if (!detail::IsFilterType(in.type) || !in.data || !detail::PixelCount(width, height, n))
        return in;
    if (m_resetPending) {
        m_resetPending = false;
        m_pixelCount = 0;
        detail::FreeBuffer(m_output);
        dropFrames();
    }
    if (n != m_pixelCount || m_output.empty()) {
        detail::FreeBuffer(m_output);
        dropFrames();
        m_pixelCount = 0;
        if (!detail::AllocBuffer(m_output, Flt32, static_cast<std::size_t>(n) * sizeof(float)))
            return in;
        m_pixelCount = n;
        m_inputType = in.type;
        m_frameBytes = n * detail::ElementSize(in.type);
    } else if (in.type != m_inputType) {
        m_inputType = in.type;
        m_frameBytes = n * detail::ElementSize(in.type);
        dropFrames();
    }
    if ((m_latest.empty() && !detail::AllocBuffer(m_latest, in.type, m_frameBytes)) ||
        (m_reference.empty() && !detail::AllocBuffer(m_reference, in.type, m_frameBytes))) {
        dropFrames();
        return in;
    }
    std::memcpy(m_latest.data, in.data, m_frameBytes);
    if (!m_hasReference)
        return in;
    float* out = m_output.as<float>();
    SubtractFrames(out, in, m_reference, n);
    m_shift = 0.0;
    if (m_isAbsolute && n >= 8)
        m_shift = static_cast<double>(ShiftMinimumToZero(out, n, EShiftPrecision::Double));
    return m_output;
}

} // namespace tyx::ir
