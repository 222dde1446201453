#pragma once
// File subtraction: every frame minus one frame of another movie file (the reference), read in
// the unit and temperature scale of the document, as Flt32; optionally shifted so that its
// smallest value is zero ("Absolute"). The reference is read again only when the path, the frame
// index or the unit changes. A reference that cannot be used makes the filter report failed and
// pass frames unchanged.
#include "tyx/ir/ImageFilter.h"
#include "tyx/ir/ImagerFileReader.h"
#include "tyxir/Export.h"

namespace tyx::ir {

class TYXIR_EXPORT CFileSubtractionImageFilter : public IImageFilter {
public:
    // Reads its reference through the imager-file library.
    CFileSubtractionImageFilter();
    // Reads its reference through reader (never empty).
    explicit CFileSubtractionImageFilter(TSharedPtr<IImagerFileReader> reader);
    ~CFileSubtractionImageFilter() override;
    CFileSubtractionImageFilter(const CFileSubtractionImageFilter&) = delete;
    CFileSubtractionImageFilter& operator=(const CFileSubtractionImageFilter&) = delete;

    CString name() const override { return "File Subtraction"; }
    bool active() const override { return m_active; }
    void setActive(bool active) override;
    event<void()>& changed() override { return m_changed; }
    void Reset() override {}
    // A new unit or scale reads the reference again at the next Process.
    void SetUnit(EUnit unit, ETempType tempType) override;
    void setPreset(signed char) override {}
    // Stores the reference path twice: relative to documentPath ("fileRelative") and as set.
    bool SaveXml(CXMLFile& document, CString documentPath) override;
    // Takes the relative path when the file it leads to exists, the path as saved otherwise.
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
    int status() override;

    CString file() const { return m_file; }
    void setFile(CString path);
    // 0-based index of the reference frame.
    std::uint32_t frameNumber() const { return m_frameNumber; }
    void setFrameNumber(std::uint32_t index);
    bool isAbsolute() const { return m_isAbsolute; }
    void setIsAbsolute(bool absolute);

private:
    // Opens, applies the unit and reads the reference as far as pending; false on a failure.
    bool prepareReference();

    bool m_active = true;
    STypedData m_output;
    std::uint32_t m_pixelCount = 0;
    event<void()> m_changed;
    bool m_isAbsolute = false;
    CString m_file;
    bool m_openPending = false;
    bool m_reloadPending = false;
    bool m_failed = false;
    TSharedPtr<IImagerFileReader> m_reader;
    EUnit m_unit = unitError;
    ETempType m_tempType = static_cast<ETempType>(4); // no scale yet
    double m_referenceMean = 0.0;
    double m_shift = 0.0;
    std::uint32_t m_frameNumber = 0;
    bool m_framePending = false;
};

} // namespace tyx::ir
