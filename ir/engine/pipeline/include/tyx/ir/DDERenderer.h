#pragma once
// tyx::ir::CDDERenderer, the renderer of scale mode 7: digital detail enhancement. The frame is
// split into a base layer (the mean over a 5 x 5 window, clipped at the borders) and a detail
// layer (frame minus base). The base is plateau-histogram-equalised like the APE renderer; the
// detail, in palette steps of the linear range, is amplified by S and added on top.
#include "tyx/Array.h"
#include "tyx/TypedBuffer.h"
#include "tyx/Types.h"
#include "tyxir/Export.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tyx::ir {

namespace detail {
class CFrameHistogramCount;
} // namespace detail

class TYXIR_EXPORT CDDERenderer {
public:
    static constexpr int kBaseRadius = 2;

    CDDERenderer() = default;
    bool Init();
    void Fini();

    void setP(std::uint32_t p) { m_plateau = p; }
    std::uint32_t getP() const { return m_plateau; }
    // The detail gain; values of 8 and above are refused (the gain stays).
    void setS(std::uint8_t s) {
        if (s < 8)
            m_s = s;
    }
    std::uint8_t getS() const { return m_s; }
    void setUseLog(bool useLog) { m_useLog = useLog; }
    bool getUseLog() const { return m_useLog; }
    void SetADBits(std::uint16_t bits) { m_adBits = bits; }
    void SetScale(float factor) {
        m_fixedScale = factor;
        m_fixedScaleSet = true;
    }
    void ResetScale() { m_fixedScaleSet = false; }
    float fixedScale() const { return m_fixedScale; }
    bool fixedScaleSet() const { return m_fixedScaleSet; }
    // Base layer of the last frame (one double per pixel).
    const std::vector<double>& baseLayer() const { return m_base; }
    // Counts of the base layer's bins and the palette index of each bin, of the last frame.
    const std::vector<std::uint32_t>& histogram() const { return m_histogram; }
    const std::vector<std::uint32_t>& indexMap() const { return m_indexMap; }

    // Has the samples of float frames also counted into count's histogram in the walk that finds
    // the palette indexes, where the processor has AVX2 (count tells whether a frame was counted). The
    // image the histogram counts is the frame rendered; null hands nothing in.
    void CountFrameHistogramAlong(detail::CFrameHistogramCount* count) { m_frameCount = count; }

    // Element types as the APE renderer. The unit is that of the frame's values; the layers do
    // not depend on it.
    void BuildPaletteIndexes(std::uint8_t* out, tyx::STypedData image, std::uint32_t width,
                             std::uint32_t height, const tyx::TArray<float>& values,
                             tyx::TArray<unsigned char>& indexes, bool useRange, double lo, double hi,
                             double* scale, tyx::EUnit unit);

private:
    template <class T>
    void Render(std::uint8_t* out, const T* data, std::uint32_t width, std::uint32_t height,
                const tyx::TArray<float>& values, tyx::TArray<unsigned char>& indexes, bool direct,
                bool useRange, double lo, double hi, double* scale);

    std::uint32_t m_plateau = 2;
    std::uint8_t m_s = 5;
    std::uint16_t m_adBits = 16;
    std::uint32_t m_numColors = 256;
    bool m_useLog = false;
    float m_fixedScale = 1.0f;
    bool m_fixedScaleSet = false;
    std::uint32_t m_topBin = 0;
    detail::CFrameHistogramCount* m_frameCount = nullptr;
    std::vector<std::uint32_t> m_threadCounts; // the threads' count tables, zero between frames
    // Kept from frame to frame, so that a frame of a size rendered before allocates nothing: the
    // clipped running sums before each block of bins, and the blocks' and the parts' parts of
    // the scale.
    std::vector<std::uint64_t> m_blockStarts;
    std::vector<std::byte> m_blockFigures, m_partFigures;
    std::vector<std::uint32_t> m_histogram;
    std::vector<std::uint32_t> m_indexMap;
    // The index map's entries of the bins the last frame counted, as bytes: the pixels' look-ups
    // then keep to a quarter of the lines. Entries outside that span are never read.
    std::vector<std::uint8_t> m_byteMap;
    std::vector<double> m_base;
    std::vector<double> m_rowSums;
    std::vector<std::uint16_t> m_bins; // bin of each base-layer pixel
    // Outside [m_countedFirst, m_countedEnd) the histogram holds only zeros. The map holds 0 below
    // m_mapFirst, entries of their own up to m_mapEnd and m_mapTail from there on.
    std::uint32_t m_countedFirst = 0, m_countedEnd = 0;
    std::uint32_t m_mapFirst = 0, m_mapEnd = 0, m_mapTail = 0;
};

} // namespace tyx::ir
