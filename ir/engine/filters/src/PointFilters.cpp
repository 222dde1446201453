#include "tyx/ir/PointFilters.h"

#include "FilterSupport.h"

#include "tyx/Numbers.h"

#include <bit>
#include <cmath>

namespace tyx::ir {

template <class Derived> TPointImageFilter<Derived>::~TPointImageFilter() {
    detail::FreeBuffer(m_output);
}

template <class Derived> void TPointImageFilter<Derived>::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    m_changed();
}

template <class Derived> bool TPointImageFilter<Derived>::SaveXml(CXMLFile& document, CString) {
    return detail::AddFilterNode(document, detail::NewFilterNode(*this),
                                 static_cast<const Derived*>(this)->NewSettings());
}

template <class Derived> bool TPointImageFilter<Derived>::LoadXml(CXMLFile& document, CString) {
    detail::LoadActive(document, *this);
    if (const CXMLFile::CNode* settings = detail::FindSettings(document))
        static_cast<Derived*>(this)->LoadSettings(*settings);
    return true;
}

template <class Derived>
STypedData TPointImageFilter<Derived>::Process(STypedData in, std::uint32_t width, std::uint32_t height,
                                               TSharedPtr<reduce::CFrameInfoReduceObject>) {
    std::uint32_t n = 0;
    if (!detail::IsFilterType(in.type) || !in.data || !detail::PixelCount(width, height, n))
        return in;
    if (m_outputCount != n || m_output.empty()) {
        m_outputCount = 0;
        if (!detail::AllocBuffer(m_output, Flt32, static_cast<std::size_t>(n) * sizeof(float)))
            return in;
        m_outputCount = n;
    }
    const Derived& self = *static_cast<const Derived*>(this);
    float* out = m_output.as<float>();
    if (in.type == UInt16) {
        const auto* src = in.as<const std::uint16_t>();
        for (std::uint32_t i = 0; i < n; ++i)
            out[i] = self.MapU16(src[i]);
    } else {
        const auto* src = in.as<const float>();
        for (std::uint32_t i = 0; i < n; ++i)
            out[i] = self.MapF32(src[i]);
    }
    return STypedData(m_output.data, Flt32);
}

// ---- Gain ----

void CGainImageFilter::setGain(float gain) {
    if (!detail::FloatDiffers(gain, m_gain))
        return;
    m_gain = gain;
    fireChanged();
}

CXMLFile::CNode* CGainImageFilter::NewSettings() const {
    auto* settings = new CXMLFile::CNode(CString("settings"));
    settings->SetAttribute("gain", detail::FloatText(m_gain));
    return settings;
}

void CGainImageFilter::LoadSettings(const CXMLFile::CNode& settings) {
    if (settings.HasAttribute("gain"))
        setGain(detail::ReadFlt32(settings, "gain", m_gain));
}

// ---- Offset ----

void COffsetImageFilter::setOffset(float offset) {
    if (!detail::FloatDiffers(offset, m_offset))
        return;
    m_offset = offset;
    fireChanged();
}

CXMLFile::CNode* COffsetImageFilter::NewSettings() const {
    auto* settings = new CXMLFile::CNode(CString("settings"));
    settings->SetAttribute("offset", detail::FloatText(m_offset));
    return settings;
}

void COffsetImageFilter::LoadSettings(const CXMLFile::CNode& settings) {
    if (settings.HasAttribute("offset"))
        setOffset(detail::ReadFlt32(settings, "offset", m_offset));
}

// ---- Absolute Value ----

float CAbsoluteValueImageFilter::MapF32(float v) const {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) & 0x7FFFFFFFu);
}

// ---- Natural Log ----

float CNaturalLogImageFilter::MapU16(std::uint16_t v) const {
    return static_cast<float>(std::log(static_cast<double>(v)));
}
float CNaturalLogImageFilter::MapF32(float v) const {
    return std::log(v);
}
float CNaturalLogImageFilter::Reverse(float x) const {
    return std::exp(x);
}

// ---- Power ----

void CPowerImageFilter::setExponent(int exponent) {
    if (exponent == m_exponent)
        return;
    m_exponent = exponent;
    fireChanged();
}

float CPowerImageFilter::MapU16(std::uint16_t v) const {
    return static_cast<float>(std::pow(static_cast<double>(v), static_cast<double>(m_exponent)));
}
float CPowerImageFilter::MapF32(float v) const {
    return static_cast<float>(std::pow(static_cast<double>(v), static_cast<double>(m_exponent)));
}
float CPowerImageFilter::Reverse(float x) const {
    const double inverse = 1.0 / static_cast<double>(m_exponent);
    return static_cast<float>(std::pow(static_cast<double>(x), inverse));
}

CXMLFile::CNode* CPowerImageFilter::NewSettings() const {
    auto* settings = new CXMLFile::CNode(CString("settings"));
    settings->SetAttribute("exponent", CFlt64::ToString(static_cast<double>(m_exponent)));
    return settings;
}

void CPowerImageFilter::LoadSettings(const CXMLFile::CNode& settings) {
    if (settings.HasAttribute("exponent"))
        setExponent(detail::ReadInt32(settings, "exponent", m_exponent));
}

// ---- Square Root ----

float CSquareRootImageFilter::MapU16(std::uint16_t v) const {
    return static_cast<float>(std::sqrt(static_cast<double>(v)));
}
float CSquareRootImageFilter::MapF32(float v) const {
    return std::sqrt(v);
}

// ---- Exponential ----

float CExponentialImageFilter::MapU16(std::uint16_t v) const {
    return static_cast<float>(std::exp(static_cast<double>(v)));
}
float CExponentialImageFilter::MapF32(float v) const {
    return std::exp(v);
}
float CExponentialImageFilter::Reverse(float x) const {
    return std::log(x);
}

template class TPointImageFilter<CGainImageFilter>;
template class TPointImageFilter<COffsetImageFilter>;
template class TPointImageFilter<CAbsoluteValueImageFilter>;
template class TPointImageFilter<CNaturalLogImageFilter>;
template class TPointImageFilter<CPowerImageFilter>;
template class TPointImageFilter<CSquareRootImageFilter>;
template class TPointImageFilter<CExponentialImageFilter>;

} // namespace tyx::ir
