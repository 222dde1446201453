#pragma once
// The spatial filters: Gaussian, Window Average and Median over the square k × k neighbourhood
// of each pixel. Output keeps the input's type (UInt16 stays UInt16, Flt32 stays Flt32). The
// kernel side k is held within 1 to kMaxKernelSize: a setter or an XML value outside that range
// is ignored, because the kernel and the median's window live on the stack.
#include "tyx/ir/ImageFilter.h"
#include "tyx/ir/SpatialKernels.h"
#include "tyxir/Export.h"

namespace tyx::ir {

// What the three classes share: active flag, output buffer, event and kernel size.
class TYXIR_EXPORT CSpatialImageFilter : public IImageFilter {
public:
    CSpatialImageFilter() = default;
    ~CSpatialImageFilter() override;
    CSpatialImageFilter(const CSpatialImageFilter&) = delete;
    CSpatialImageFilter& operator=(const CSpatialImageFilter&) = delete;

    bool active() const override { return m_active; }
    void setActive(bool active) override;
    event<void()>& changed() override { return m_changed; }
    void Reset() override {}
    void SetUnit(EUnit, ETempType) override {}
    void setPreset(signed char) override {}
    bool SaveXml(CXMLFile& document, CString documentPath) override;
    bool LoadXml(CXMLFile& document, CString documentPath) override;
    STypedData Process(STypedData in, std::uint32_t width, std::uint32_t height,
                       TSharedPtr<reduce::CFrameInfoReduceObject> frameInfo) override;
    float ProcessSingle(float value) override { return value; }
    float ReverseSingle(float value) override { return value; }
    bool isReversable() override { return true; }
    int status() override { return imageFilterReady; }

    int kernelSize() const { return m_kernelSize; }
    // Sizes outside 1 to kMaxKernelSize and the current size are ignored.
    void setKernelSize(int size);

protected:
    // Filters in into out (both of in's type, width × height within int range).
    virtual void Filter(const STypedData& in, STypedData& out, int width, int height) = 0;
    virtual void AddSettings(CXMLFile::CNode& settings) const;
    virtual void LoadSettings(const CXMLFile::CNode& settings);
    // The output buffer for in's type; false when it cannot be had.
    STypedData ProcessInto(STypedData in, std::uint32_t width, std::uint32_t height);
    void fireChanged() { m_changed(); }

private:
    bool m_active = true;
    STypedData m_output;
    std::uint32_t m_outputCount = 0;
    event<void()> m_changed;
    std::int32_t m_kernelSize = 3;
};

class TYXIR_EXPORT CGaussianImageFilter : public CSpatialImageFilter {
public:
    CString name() const override { return "Gaussian"; }
    float sigma() const { return m_sigma; }
    // Any value is stored; a NaN always counts as new.
    void setSigma(float sigma);
    STypedData Process(STypedData in, std::uint32_t width, std::uint32_t height) {
        return ProcessInto(in, width, height);
    }
    using CSpatialImageFilter::Process;

protected:
    void Filter(const STypedData& in, STypedData& out, int width, int height) override;
    void AddSettings(CXMLFile::CNode& settings) const override;
    void LoadSettings(const CXMLFile::CNode& settings) override;

private:
    float m_sigma = 0.85f;
};

class TYXIR_EXPORT CWindowAverageImageFilter : public CSpatialImageFilter {
public:
    CString name() const override { return "Window Average"; }
    STypedData Process(STypedData in, std::uint32_t width, std::uint32_t height) {
        return ProcessInto(in, width, height);
    }
    using CSpatialImageFilter::Process;

protected:
    void Filter(const STypedData& in, STypedData& out, int width, int height) override;
};

class TYXIR_EXPORT CMedianImageFilter : public CSpatialImageFilter {
public:
    CString name() const override { return "Median"; }

protected:
    void Filter(const STypedData& in, STypedData& out, int width, int height) override;
};

} // namespace tyx::ir
