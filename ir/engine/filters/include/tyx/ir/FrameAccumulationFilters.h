#pragma once
// The frame accumulation filters: per pixel, the mean of the last depth frames (Frame Average), the
// extreme over the last depth frames (Max/Min - Frame Interval) and the running extreme since the
// last restart (Max/Min - Continuous). Output keeps the input's type. The history restarts on
// Reset, on switching the filter off or on, on a frame of another pixel count or type, and (for
// the depth filters) on a new depth.
#include "tyx/ir/FrameRing.h"
#include "tyx/ir/HistoryImageFilter.h"
#include "tyxir/Export.h"

namespace tyx::ir {

// The depth setting of the filters that look back over depth frames, 1 to Slots.
template <int Slots> class TYXIR_EXPORT TDepthImageFilter : public CHistoryImageFilter {
public:
    int depth() const { return m_depth; }
    // Values outside 1 to Slots and the current value are ignored; a new depth rebuilds the ring
    // at the next Process.
    void setDepth(int depth) {
        if (depth < 1 || depth > Slots || depth == m_depth)
            return;
        m_depth = depth;
        fireChanged();
    }
    bool SaveXml(CXMLFile& document, CString documentPath) override;
    bool LoadXml(CXMLFile& document, CString documentPath) override;
    bool isReversable() override { return true; }
    int status() override {
        return m_ring.filled == 0 || m_ring.filled != m_ring.ringSize ? imageFilterFilling : imageFilterReady;
    }

protected:
    TDepthImageFilter(int depth) : m_depth(depth) {}
    ~TDepthImageFilter() override = default;

    STypedData m_output;
    std::uint32_t m_pixelCount = 0;
    std::uint32_t m_frameBytes = 0;
    std::int32_t m_depth;
    TFrameRing<Slots> m_ring;
};

class TYXIR_EXPORT CFrameAverageImageFilter : public TDepthImageFilter<32> {
public:
    CFrameAverageImageFilter() : TDepthImageFilter<32>(3) {}
    ~CFrameAverageImageFilter() override;
    CString name() const override { return "Frame Average"; }
    STypedData Process(STypedData in, std::uint32_t width, std::uint32_t height,
                       TSharedPtr<reduce::CFrameInfoReduceObject> frameInfo) override;

private:
    void dropAll() noexcept;
    template <class T, class S> void Accumulate(const T* in);

    // Per pixel: UInt64 sums of UInt16 frames, Flt64 sums of Flt32 frames.
    STypedData m_sum;
};

// Max - Frame Interval (IsMax) and Min - Frame Interval.
template <bool IsMax> class TFrameIntervalImageFilter : public TDepthImageFilter<16> {
public:
    TFrameIntervalImageFilter() : TDepthImageFilter<16>(3) {}
    ~TFrameIntervalImageFilter() override;
    STypedData Process(STypedData in, std::uint32_t width, std::uint32_t height,
                       TSharedPtr<reduce::CFrameInfoReduceObject> frameInfo) override;

private:
    void dropAll() noexcept;
    template <class T> void Extreme();
};

class TYXIR_EXPORT CMaxFrameIntervalImageFilter : public TFrameIntervalImageFilter<true> {
public:
    CString name() const override { return "Max - Frame Interval"; }
};
class TYXIR_EXPORT CMinFrameIntervalImageFilter : public TFrameIntervalImageFilter<false> {
public:
    CString name() const override { return "Min - Frame Interval"; }
};

// Max - Continuous (IsMax) and Min - Continuous: the output is itself the running extreme.
template <bool IsMax> class TContinuousImageFilter : public CHistoryImageFilter {
public:
    TContinuousImageFilter() = default;
    ~TContinuousImageFilter() override;
    bool SaveXml(CXMLFile& document, CString documentPath) override;
    bool LoadXml(CXMLFile& document, CString documentPath) override;
    STypedData Process(STypedData in, std::uint32_t width, std::uint32_t height,
                       TSharedPtr<reduce::CFrameInfoReduceObject> frameInfo) override;
    bool isReversable() override { return true; }
    int status() override { return imageFilterReady; }

private:
    STypedData m_output;
    std::uint32_t m_pixelCount = 0;
};

class TYXIR_EXPORT CMaxContinuousImageFilter : public TContinuousImageFilter<true> {
public:
    CString name() const override { return "Max - Continuous"; }
};
class TYXIR_EXPORT CMinContinuousImageFilter : public TContinuousImageFilter<false> {
public:
    CString name() const override { return "Min - Continuous"; }
};

} // namespace tyx::ir
