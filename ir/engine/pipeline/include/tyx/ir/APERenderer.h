#pragma once
// tyx::ir::CAPERenderer, the renderer of scale mode 8: plateau histogram equalisation. Every bin
// of the frame's histogram is clipped at the plateau P, and each bin's palette index is its share
// of the clipped counts up to and including it. The histogram is gathered in parallel, each
// thread counting its bands of pixels into its own table; counts add up the same in any order, so
// the result never depends on the number of processors.
#include "tyx/Array.h"
#include "tyx/TypedBuffer.h"
#include "tyxir/Export.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tyx::ir {

namespace detail {
class CFrameCounts;
class CFrameHistogramCount;
class CIndexPieces;
} // namespace detail

class TYXIR_EXPORT CAPERenderer {
public:
    CAPERenderer();
    ~CAPERenderer();
    CAPERenderer(const CAPERenderer&) = delete;
    CAPERenderer& operator=(const CAPERenderer&) = delete;
    // Sizes the histogram tables from the A/D bits (as the PE renderer: 2^bits bins for 8 to 16).
    bool Init();
    void Fini();

    void setP(std::uint32_t p) { m_plateau = p; }
    std::uint32_t getP() const { return m_plateau; }
    void setUseLog(bool useLog) { m_useLog = useLog; }
    bool getUseLog() const { return m_useLog; }
    void SetADBits(std::uint16_t bits) { m_adBits = bits; }
    void SetNumColors(std::uint32_t n) { m_numColors = n; }
    // From now on rescaled types map to bins with bin = (value - lo) x factor.
    void SetScale(float factor) {
        m_fixedScale = factor;
        m_fixedScaleSet = true;
    }
    void ResetScale() { m_fixedScaleSet = false; }
    float fixedScale() const { return m_fixedScale; }
    bool fixedScaleSet() const { return m_fixedScaleSet; }
    // The merged histogram of the last frame (empty before Init).
    const std::vector<std::uint32_t>& histogram() const { return m_histogram; }

    // Has the float frames binned on the linear axis also counted into count's histogram in the
    // same pass over the pixels, where the processor has AVX2 (count tells whether a frame was
    // counted). The image the histogram counts is the frame rendered; null hands nothing in.
    void CountFrameHistogramAlong(detail::CFrameHistogramCount* count) { m_frameCount = count; }

    // Hands each piece of the palette-index image to pieces as soon as the pass over the pixels
    // has written it, where the frame takes such a pass (pieces tells whether every piece was
    // handed on); null hands nothing on.
    void HandIndexPiecesTo(detail::CIndexPieces* pieces) { m_indexPieces = pieces; }

    // Tells that every value of the float frames rendered next is values[counts[k]] for its pixel
    // k: the frame is then binned, counted and indexed once per distinct count rather than per
    // pixel, with the same results. Null for either hands nothing in. The per-count tables go in
    // store when given (shared with other renderers that render other frames), else in the
    // renderer's own, made with the first such frame.
    void TakeValuesByCount(const std::uint16_t* counts, const float* values,
                           detail::CFrameCounts* store = nullptr) {
        m_byCountSamples = counts;
        m_byCountValues = values;
        m_byCountStore = store;
    }

    // Element types 0 to 5 are binned directly, 6, 8 and 9 rescaled; others leave the outputs.
    void BuildPaletteIndexes(std::uint8_t* out, tyx::STypedData image, std::uint32_t width,
                             std::uint32_t height, const tyx::TArray<float>& values,
                             tyx::TArray<unsigned char>& indexes, bool useRange, double lo, double hi,
                             double* scale);

private:
    template <class T>
    void Render(std::uint8_t* out, const T* data, std::uint32_t width, std::uint32_t height,
                const tyx::TArray<float>& values, tyx::TArray<unsigned char>& indexes, bool direct,
                bool useRange, double lo, double hi, double* scale);

    std::uint32_t m_plateau = 2;
    std::uint16_t m_adBits = 16;
    std::uint32_t m_numColors = 256;
    bool m_useLog = false;
    detail::CFrameHistogramCount* m_frameCount = nullptr;
    detail::CIndexPieces* m_indexPieces = nullptr;
    // The frame's counts and the value of each count (TakeValuesByCount), the store handed in for
    // the frame taken per count, and the renderer's own, made when a frame comes without one.
    const std::uint16_t* m_byCountSamples = nullptr;
    const float* m_byCountValues = nullptr;
    detail::CFrameCounts* m_byCountStore = nullptr;
    std::unique_ptr<detail::CFrameCounts> m_ownFrameCounts;
    float m_fixedScale = 1.0f;
    bool m_fixedScaleSet = false;
    std::uint32_t m_topBin = 0;
    std::vector<std::uint32_t> m_threadCounts; // the threads' count tables, zero between frames
    // Kept from frame to frame, so that a frame of a size rendered before allocates nothing: the
    // clipped running sums before each block of bins, the bins' index words and each block's
    // last bins, and the pieces' parts of the scale.
    std::vector<std::uint64_t> m_blockStarts;
    std::vector<std::uint16_t> m_indexWords;
    std::vector<std::array<std::uint32_t, 257>> m_indexBlockLast;
    std::vector<std::byte> m_pieceFigures;
    std::vector<std::uint32_t> m_histogram;
    std::vector<std::uint32_t> m_indexMap;
    std::vector<std::uint16_t> m_bins; // bin of every pixel of the last frame
    // Outside bins m_countedFirst to m_countedEnd - 1 the histogram holds zeros.
    std::uint32_t m_countedFirst = 0, m_countedEnd = 0;
    std::vector<std::uint8_t> m_byteMap; // low bytes of the index map over the frame's bins
};

} // namespace tyx::ir
