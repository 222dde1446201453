#include "tyx/ir/SpatialFilters.h"

#include "FilterSupport.h"

#include <limits>

namespace tyx::ir {

CSpatialImageFilter::~CSpatialImageFilter() {
    detail::FreeBuffer(m_output);
}

void CSpatialImageFilter::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    m_changed();
}

void CSpatialImageFilter::setKernelSize(int size) {
    if (size < 1 || size > kMaxKernelSize || size == m_kernelSize)
        return;
    m_kernelSize = size;
    m_changed();
}

void CSpatialImageFilter::AddSettings(CXMLFile::CNode& settings) const {
    settings.SetAttribute("kernelSize", detail::Int32Text(m_kernelSize));
}

void CSpatialImageFilter::LoadSettings(const CXMLFile::CNode& settings) {
    setKernelSize(detail::ReadInt32(settings, "kernelSize", m_kernelSize));
}

bool CSpatialImageFilter::SaveXml(CXMLFile& document, CString) {
    auto* settings = new CXMLFile::CNode(CString("settings"));
    AddSettings(*settings);
    return detail::AddFilterNode(document, detail::NewFilterNode(*this), settings);
}

bool CSpatialImageFilter::LoadXml(CXMLFile& document, CString) {
    detail::LoadActive(document, *this);
    if (const CXMLFile::CNode* settings = detail::FindSettings(document))
        LoadSettings(*settings);
    return true;
}

STypedData CSpatialImageFilter::Process(STypedData in, std::uint32_t width, std::uint32_t height,
                                        TSharedPtr<reduce::CFrameInfoReduceObject>) {
    return ProcessInto(in, width, height);
}

STypedData CSpatialImageFilter::ProcessInto(STypedData in, std::uint32_t width, std::uint32_t height) {
    std::uint32_t n = 0;
    constexpr std::uint32_t kMaxSide = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
    if (!detail::IsFilterType(in.type) || !in.data || !detail::PixelCount(width, height, n) ||
        width > kMaxSide || height > kMaxSide)
        return in;
    if (m_outputCount != n || m_output.type != in.type || m_output.empty()) {
        m_outputCount = 0;
        if (!detail::AllocBuffer(m_output, in.type,
                                 static_cast<std::size_t>(n) * detail::ElementSize(in.type)))
            return in;
        m_outputCount = n;
    }
    Filter(in, m_output, static_cast<int>(width), static_cast<int>(height));
    return STypedData(m_output.data, in.type);
}

// ---- Gaussian ----

void CGaussianImageFilter::setSigma(float sigma) {
    if (!detail::FloatDiffers(sigma, m_sigma))
        return;
    m_sigma = sigma;
    fireChanged();
}

void CGaussianImageFilter::Filter(const STypedData& in, STypedData& out, int width, int height) {
    const int k = kernelSize();
    float kernel[kMaxKernelSize * kMaxKernelSize];
    GaussianBlurKernel(m_sigma, kernel, k, k);
    if (in.type == UInt16)
        Convolution(width, height, in.as<const std::uint16_t>(), out.as<std::uint16_t>(), kernel, k, k);
    else
        Convolution(width, height, in.as<const float>(), out.as<float>(), kernel, k, k);
}

void CGaussianImageFilter::AddSettings(CXMLFile::CNode& settings) const {
    settings.SetAttribute("sigma", detail::FloatText(m_sigma));
    CSpatialImageFilter::AddSettings(settings);
}

void CGaussianImageFilter::LoadSettings(const CXMLFile::CNode& settings) {
    if (settings.HasAttribute("sigma"))
        setSigma(detail::ReadFlt32(settings, "sigma", m_sigma));
    CSpatialImageFilter::LoadSettings(settings);
}

// ---- Window Average ----

void CWindowAverageImageFilter::Filter(const STypedData& in, STypedData& out, int width, int height) {
    const int k = kernelSize();
    float kernel[kMaxKernelSize * kMaxKernelSize];
    BoxBlurKernel(kernel, k, k);
    if (in.type == UInt16)
        Convolution(width, height, in.as<const std::uint16_t>(), out.as<std::uint16_t>(), kernel, k, k);
    else
        Convolution(width, height, in.as<const float>(), out.as<float>(), kernel, k, k);
}

// ---- Median ----

void CMedianImageFilter::Filter(const STypedData& in, STypedData& out, int width, int height) {
    const int k = kernelSize();
    if (in.type == UInt16)
        MedianFilter(width, height, in.as<const std::uint16_t>(), out.as<std::uint16_t>(), k, k);
    else
        MedianFilter(width, height, in.as<const float>(), out.as<float>(), k, k);
}

} // namespace tyx::ir
