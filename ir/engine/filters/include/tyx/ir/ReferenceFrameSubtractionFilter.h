#pragma once
// Reference frame subtraction: on GrabReference the last frame seen becomes the reference, and
// from then on every frame leaves as frame minus reference (Flt32), optionally shifted so that its
// smallest value is zero ("Absolute"). Without a reference frames pass unchanged.
#include "tyx/ir/ImageFilter.h"
#include "tyxir/Export.h"

namespace tyx::ir {

class TYXIR_EXPORT CReferenceFrameSubtractionImageFilter : public IImageFilter {
public:
    CReferenceFrameSubtractionImageFilter() = default;
    ~CReferenceFrameSubtractionImageFilter() override;
    CReferenceFrameSubtractionImageFilter(const CReferenceFrameSubtractionImageFilter&) = delete;
    CReferenceFrameSubtractionImageFilter& operator=(const CReferenceFrameSubtractionImageFilter&) = delete;

    CString name() const override { return "Reference Frame Subtraction"; }
    bool active() const override { return m_active; }
    // The reference stays when the filter is switched off and on.
    void setActive(bool active) override;
    event<void()>& changed() override { return m_changed; }
    // Drops the reference at the next Process.
    void Reset() override;
    void SetUnit(EUnit, ETempType) override {}
    void setPreset(signed char) override {}
    bool SaveXml(CXMLFile& document, CString documentPath) override;
    bool LoadXml(CXMLFile& document, CString documentPath) override;
    STypedData Process(STypedData in, std::uint32_t width, std::uint32_t height,
                       TSharedPtr<reduce::CFrameInfoReduceObject> frameInfo) override;
    float ProcessSingle(float value) override {
        return static_cast<float>(static_cast<double>(value) - (m_referenceMean + m_shift));
    }
    float ReverseSingle(float value) override {
        return static_cast<float>((m_referenceMean + m_shift) + static_cast<double>(value));
    }
    bool isReversable() override { return false; }
    int status() override { return m_hasReference ? imageFilterReady : imageFilterFilling; }

    // The latest frame becomes the reference; nothing before the first frame.
    void GrabReference();
    bool isAbsolute() const { return m_isAbsolute; }
    void setIsAbsolute(bool absolute);

private:
    void dropFrames() noexcept;

    bool m_active = true;
    STypedData m_output;
    EDataType m_inputType = DataTypeError;
    std::uint32_t m_pixelCount = 0;
    std::uint32_t m_frameBytes = 0;
    event<void()> m_changed;
    STypedData m_latest;
    STypedData m_reference;
    bool m_hasReference = false;
    bool m_resetPending = false;
    bool m_isAbsolute = false;
    double m_referenceMean = 0.0;
    double m_shift = 0.0;
};

} // namespace tyx::ir
