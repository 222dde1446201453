#pragma once
// Sliding subtraction: each frame minus the frame delay frames earlier (the first frame kept while
// the ring fills), as Flt32, optionally shifted so that its smallest value is zero ("Absolute").
#include "tyx/ir/FrameRing.h"
#include "tyx/ir/HistoryImageFilter.h"
#include "tyxir/Export.h"

namespace tyx::ir {

class TYXIR_EXPORT CSlidingSubtractionImageFilter : public CHistoryImageFilter {
public:
    CSlidingSubtractionImageFilter() = default;
    ~CSlidingSubtractionImageFilter() override;

    CString name() const override { return "Sliding Subtraction"; }
    bool SaveXml(CXMLFile& document, CString documentPath) override;
    bool LoadXml(CXMLFile& document, CString documentPath) override;
    STypedData Process(STypedData in, std::uint32_t width, std::uint32_t height,
                       TSharedPtr<reduce::CFrameInfoReduceObject> frameInfo) override;
    // The value minus the mean of the frame subtracted last plus the "Absolute" shift.
    float ProcessSingle(float value) override {
        return static_cast<float>(static_cast<double>(value) - m_offset);
    }
    float ReverseSingle(float value) override {
        return static_cast<float>(static_cast<double>(value) + m_offset);
    }
    bool isReversable() override { return false; }
    int status() override {
        return m_ring.filled == 0 || m_ring.filled != m_ring.ringSize ? imageFilterFilling : imageFilterReady;
    }

    int delay() const { return m_delay; }
    // Values outside 1 to 16 and the current value are ignored; a new delay rebuilds the ring at
    // the next Process.
    void setDelay(int delay);
    bool isAbsolute() const { return m_isAbsolute; }
    void setIsAbsolute(bool absolute);

private:
    void dropAll() noexcept;

    STypedData m_output;
    EDataType m_inputType = DataTypeError;
    std::uint32_t m_pixelCount = 0;
    std::uint32_t m_frameBytes = 0;
    std::int32_t m_delay = 1;
    TFrameRing<16> m_ring;
    bool m_isAbsolute = false;
    double m_offset = 0.0;
};

} // namespace tyx::ir
