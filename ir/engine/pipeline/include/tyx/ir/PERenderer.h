#pragma once
// tyx::ir::CPERenderer, the renderer of scale mode 0: a plateau-limited cumulative histogram
// turns the frame's values into palette indexes 0 to 255. Integer frames of up to 32 bits are
// binned one bin per value; 64-bit integer and floating-point frames are first rescaled from their
// value range onto the bins, optionally on a logarithmic axis.
#include "tyx/Array.h"
#include "tyx/Event.h"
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
struct SBinSpan;
} // namespace detail

class TYXIR_EXPORT CPERenderer {
public:
    CPERenderer();
    ~CPERenderer();
    CPERenderer(const CPERenderer&) = delete;
    CPERenderer& operator=(const CPERenderer&) = delete;

    // Sizes the tables from the A/D bits (8 to 16 bits: 2^bits bins; any other value 256 bins).
    bool Init();
    void Fini();

    void SetADBits(std::uint16_t bits) { m_adBits = bits; }
    std::uint16_t adBits() const { return m_adBits; }
    void setBitShift(std::uint16_t shift);
    std::uint16_t bitShift() const { return m_shift; }
    void SetNumColors(std::uint32_t n) { m_numColors = n; }
    std::uint32_t numColors() const { return m_numColors; }
    void setP(std::uint32_t p);
    std::uint32_t p() const { return m_plateau; }
    void setUseLog(bool useLog);
    bool useLog() const { return m_logAxis; }
    void SetScale(float factor) {
        m_fixedScale = factor;
        m_fixedScaleSet = true;
    }
    void ResetScale() { m_fixedScaleSet = false; }
    float fixedScale() const { return m_fixedScale; }
    bool fixedScaleSet() const { return m_fixedScaleSet; }
    std::uint32_t topBin() const { return m_topBin; }
    // The tables of the last frame (null before Init).
    const std::uint32_t* histogram() const { return m_histogram; }
    const std::uint32_t* indexMap() const { return m_indexMap; }

    // Has the float frames binned on the linear axis also counted into count's histogram in the
    // same pass over the pixels, where the processor has AVX2 (count tells whether a frame was
    // counted). The image the histogram counts is the frame rendered; null hands nothing in.
    void CountFrameHistogramAlong(detail::CFrameHistogramCount* count) { m_frameCount = count; }

    // Hands each piece of the palette-index image to pieces as soon as the pass over the pixels
    // has written it, where the frame takes such a pass (pieces tells whether every piece was
    // handed on); null hands nothing on.
    void HandIndexPiecesTo(detail::CIndexPieces* pieces) { m_indexPieces = pieces; }

    // Tells that every value of the float frames rendered next is values[counts[k]] for its pixel
    // k: on the linear axis the frame is then binned, counted and indexed once per distinct count
    // rather than per pixel, with the same results. Null for either hands nothing in. The per-count
    // tables go in store when given (shared with other renderers that render other frames), else
    // in the renderer's own, made with the first such frame.
    void TakeValuesByCount(const std::uint16_t* counts, const float* values,
                           detail::CFrameCounts* store = nullptr) {
        m_byCountSamples = counts;
        m_byCountValues = values;
        m_byCountStore = store;
    }

    // Renders one frame: image receives width x height palette indexes, valueIndexes one index per
    // entry of values, and scale (when not null) the 257 boundaries of the result. UInt64, RGB and
    // unknown element types, or a renderer without tables, leave every output untouched.
    void BuildPaletteIndexes(std::uint8_t* image, tyx::STypedData data, std::uint32_t width,
                             std::uint32_t height, const tyx::TArray<float>& values,
                             tyx::TArray<unsigned char>& valueIndexes, bool useRange, double low, double high,
                             double* scale);

    tyx::event<void()> changed;
    tyx::event<void()> useLogChanged;

    template <class T>
    void BuildPaletteIndexesDirect(std::uint8_t* image, const T* data, std::uint32_t width,
                                   std::uint32_t height, const tyx::TArray<float>& values,
                                   tyx::TArray<unsigned char>& valueIndexes, bool useRange, double low,
                                   double high, double* scale);
    template <class T>
    void BuildPaletteIndexesRescaled(std::uint8_t* image, const T* data, std::uint32_t width,
                                     std::uint32_t height, const tyx::TArray<float>& values,
                                     tyx::TArray<unsigned char>& valueIndexes, bool useRange, double low,
                                     double high, double* scale);

private:
    // The bins of the n pixels of the frame given by its counts (TakeValuesByCount) on the linear
    // axis, counted into the histogram with the frame histogram handed in alongside: the span of
    // the bins and the clipped running sums before its blocks, as the count by pixels gives them.
    detail::SBinSpan CountBinsByCount(std::size_t n, float lo, float hi, float factor, std::uint32_t top,
                                      std::vector<std::uint64_t>& start);

    std::uint32_t* m_indexMap = nullptr;
    std::uint32_t* m_histogram = nullptr;
    std::uint32_t* m_cumulative = nullptr;
    std::uint32_t m_plateau = 2;
    std::uint16_t m_adBits = 16;
    std::uint16_t m_shift = 0;
    std::uint32_t m_numColors = 256;
    std::uint32_t m_numBins = 0;
    std::uint32_t m_histogramBytes = 0;
    std::uint32_t m_topBin = 0;
    std::uint16_t* m_binBuffer = nullptr;
    std::vector<std::uint32_t> m_threadCounts; // the threads' count tables, zero between frames
    // Kept from frame to frame, so that a frame of a size rendered before allocates nothing: the
    // clipped running sums before each block of bins, the bins' index words and each block's
    // last bins, and the pieces' figures.
    std::vector<std::uint64_t> m_blockStarts;
    std::vector<std::uint16_t> m_indexWords;
    std::vector<std::array<std::uint32_t, 257>> m_indexBlockLast;
    std::vector<std::byte> m_pieceFigures, m_pieceEnds;
    std::uint32_t m_binBufferPixels = 0;
    // Outside bins m_countedFirst to m_countedEnd - 1 the histogram holds zeros. The index map holds
    // 0 below m_mapFirst, values of its own up to m_mapEnd - 1 and m_mapTail from m_mapEnd on, so
    // that a frame rewrites only the entries around its own bins that change.
    std::uint32_t m_countedFirst = 0, m_countedEnd = 0;
    std::uint32_t m_mapFirst = 0, m_mapEnd = 0, m_mapTail = 0;
    std::vector<std::uint8_t> m_byteMap; // low bytes of the index map over the frame's bins
    detail::CFrameHistogramCount* m_frameCount = nullptr;
    detail::CIndexPieces* m_indexPieces = nullptr;
    // The frame's counts and the value of each count (TakeValuesByCount), the store handed in for
    // the frame taken per count, and the renderer's own, made when a frame comes without one.
    const std::uint16_t* m_byCountSamples = nullptr;
    const float* m_byCountValues = nullptr;
    detail::CFrameCounts* m_byCountStore = nullptr;
    std::unique_ptr<detail::CFrameCounts> m_ownFrameCounts;
    bool m_logAxis = false;
    float m_fixedScale = 1.0f;
    bool m_fixedScaleSet = false;
};

// Bins for A/D bits: 2^bits for 8 to 16 bits, 256 otherwise.
TYXIR_EXPORT std::uint32_t TopBinForADBits(std::uint16_t bits);

} // namespace tyx::ir
