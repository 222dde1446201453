#pragma once
// High sensitivity mode: each frame minus scaleFactor times the mean of the depth frames before it,
// as Flt32. The history restarts on Reset, on switching the filter off or on, on a frame of another
// pixel count or type and on a new depth; a new scale factor keeps it.
#include "tyx/ir/FrameRing.h"
#include "tyx/ir/HistoryImageFilter.h"
#include "tyxir/Export.h"

namespace tyx::ir {

class TYXIR_EXPORT CHighSensitivityModeImageFilter : public CHistoryImageFilter {
public:
    CHighSensitivityModeImageFilter() = default;
    ~CHighSensitivityModeImageFilter() override;

    CString name() const override { return "High Sensitivity Mode (HSM)"; }
    bool SaveXml(CXMLFile& document, CString documentPath) override;
    bool LoadXml(CXMLFile& document, CString documentPath) override;
    STypedData Process(STypedData in, std::uint32_t width, std::uint32_t height,
                       TSharedPtr<reduce::CFrameInfoReduceObject> frameInfo) override;
    bool isReversable() override { return false; }
    int status() override {
        return m_ring.filled == 0 || m_ring.filled != m_ring.ringSize ? imageFilterFilling : imageFilterReady;
    }

    int depth() const { return m_depth; }
    // Values outside 1 to 16 and the current value are ignored.
    void setDepth(int depth);
    float scaleFactor() const { return m_scaleFactor; }
    // Any value; a NaN always counts as new. The history stays.
    void setScaleFactor(float scaleFactor);

private:
    void dropHistory() noexcept;
    void dropAll() noexcept;
    template <class T, class S> void Subtract(const T* in);

    STypedData m_output;
    EDataType m_inputType = DataTypeError;
    std::uint32_t m_pixelCount = 0;
    std::uint32_t m_frameBytes = 0;
    std::int32_t m_depth = 5;
    float m_scaleFactor = 1.0f;
    TFrameRing<16> m_ring;
    // Per pixel, the sum of the frames in the ring: UInt64 for UInt16 frames, Flt64 for Flt32.
    STypedData m_sum;
};

} // namespace tyx::ir
