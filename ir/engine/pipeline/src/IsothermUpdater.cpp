#include "tyx/ir/IsothermUpdater.h"

#include "Bands.h"

#include "tyx/Math.h"
#include "tyx/TypedBuffer.h"
#include "tyx/ir/StatsUpdater.h"
#include "tyx/reduce/Stats.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tyx::ir {
namespace {

using tyx::reduce::EIsothermUnit;
using tyx::reduce::SRoi;

constexpr int kScaleSteps = 256;

bool IsIsotherm(const tyx::reduce::SRoiPtr& roi) {
    return roi && roi->type == tyx::reduce::ROI_ISOTHERM;
}

bool IsValueIsotherm(const tyx::reduce::SRoiPtr& roi) {
    return IsIsotherm(roi) && roi->isoKind == 1;
}

// The mean width of one scale step: the 256 successive differences added in order, times 1/256.
double ScaleStep(const double* scale) {
    double sum = 0.0;
    for (int k = 0; k < kScaleSteps; ++k)
        sum += scale[k + 1] - scale[k];
    return sum * 0.00390625;
}

// A finite position for a value outside the scale, also when the scale has no width.
double OutsidePosition(double position, bool below) {
    if (std::isfinite(position))
        return position;
    return below ? 0.0 : double(kScaleSteps);
}

// A position on the scale (0 at its low end, 256 at its high end) as a fraction of the range,
// clamped into it so that limits derived from it stay inside the image's values.
double PositionToFraction(double position) {
    const double f = position / double(kScaleSteps);
    return std::clamp(f, 0.0, 1.0);
}

// The reducer's conversion, filter chain included, for the isotherms' carry-over.
class CReducerConversion final : public tyx::reduce::IIsothermConversion {
public:
    explicit CReducerConversion(CReducer& reducer) : m_reducer(reducer) {}
    bool isReversable() override { return m_reducer.isReversable(); }
    unsigned char GuessPresetFromOutput(float value) override {
        return m_reducer.GuessPresetFromOutput(value);
    }
    bool OutputToBase(float value, float& out, unsigned char& presetOut, unsigned char presetIn) override {
        return m_reducer.OutputToBase(value, out, presetOut, presetIn);
    }
    bool BaseToOutput(float value, float& out, unsigned char& presetOut, unsigned char presetIn) override {
        return m_reducer.BaseToOutput(value, out, presetOut, presetIn);
    }

private:
    CReducer& m_reducer;
};

} // namespace

double ValueToScale(double value, const double* scale) {
    if (!scale)
        return 0.0;
    for (int k = 0; k < kScaleSteps; ++k) {
        if (scale[k] <= value && value <= scale[k + 1]) {
            const double width = scale[k + 1] - scale[k];
            // Equal neighbours (indexes that no pixel shows repeat their neighbour's value): the
            // value sits at the start of the flat run.
            if (!(width > 0.0))
                return double(k);
            return double(k) + (value - scale[k]) / width;
        }
    }
    const double step = ScaleStep(scale);
    if (value < scale[0])
        return OutsidePosition((value - scale[0]) / step, true);
    if (std::isnan(value))
        return value;
    return OutsidePosition((value - scale[kScaleSteps]) / step + double(kScaleSteps), false);
}

double ScaleToValue(double position, const double* scale) {
    if (!scale)
        return 0.0;
    if (position >= 0.0 && position <= double(kScaleSteps)) {
        const int i = int(position);
        if (i == kScaleSteps)
            return scale[kScaleSteps];
        if (position == double(i))
            return scale[i];
        return scale[i] + (scale[i + 1] - scale[i]) * (position - double(i));
    }
    const double step = ScaleStep(scale);
    if (position < 0.0)
        return scale[0] + step * position;
    return scale[kScaleSteps] + (position - double(kScaleSteps)) * step;
}

CIsothermUpdater::CIsothermUpdater(tyx::SImageData* imageData, tyx::reduce::CRoiList* rois,
                                   CScaleUpdater* scale, CReducer* reducer)
    : m_imageData(imageData), m_rois(rois), m_scale(scale), m_reducer(reducer) {}

tyx::reduce::EIsothermUnit CIsothermUpdater::FrameUnit() const {
    return tyx::reduce::DataUnitToIsothermUnit(m_imageData->appliedUnit, m_imageData->appliedTempType);
}

CIsothermUpdater::SMarkedRows CIsothermUpdater::BuildMask(SRoi& roi, EIsothermUnit u) {
    tyx::SImageData& d = *m_imageData;
    const std::uint32_t w = d.width, h = d.height;
    const std::uint32_t n = w * h;
    if (roi.isoKind == 0) {
        if (!roi.isoUseMin)
            roi.isoLowIndex = 0;
        if (!roi.isoUseMax)
            roi.isoHighIndex = 255;
    } else {
        // Limits that follow the image take ROI 0's raw extremes of this frame.
        tyx::reduce::SRoiPtr roi0 = m_rois->at(0);
        if (roi0 && !roi.isoUseMin)
            roi.isoMin[u] = roi0->stats.rawMinValue;
        if (roi0 && !roi.isoUseMax)
            roi.isoMax[u] = roi0->stats.rawMaxValue;
    }

    // A mask that does not fit the frame is sized to it first; without a frame it is left alone.
    if (d.numPixels < n || !tyx::reduce::FitMaskToFrame(roi, w, h))
        return {};
    std::uint8_t* mask = roi.bitmask;
    const std::uint32_t stride = roi.bitmaskStride;
    if (roi.isoKind == 0) {
        const std::uint8_t* indexes = m_scale ? m_scale->paletteIndexes() : nullptr;
        const bool haveIndexes = indexes && m_scale->paletteIndexCount() >= n;
        const std::uint8_t lo = roi.isoLowIndex, hi = roi.isoHighIndex;
        // Each mask row depends on its own row of indexes alone: pieces of rows go to the
        // pipeline's threads.
        detail::ForEachRowPiece(w, h, [&](std::size_t firstRow, std::size_t endRow) {
            for (std::size_t y = firstRow; y < endRow; ++y) {
                std::uint8_t* row = mask + y * stride;
                const std::uint8_t* src = haveIndexes ? indexes + y * w : nullptr;
                // Without a palette-index image of this frame no pixel is known to lie in the band.
                for (std::uint32_t x = 0; x < w; ++x)
                    row[x] = src && lo <= src[x] && src[x] <= hi ? 1 : 0;
            }
        });
        return {};
    }

    // Mask rows depend on their own samples only: pieces of rows go to the pipeline's threads. Every
    // piece gets the same answer, as it depends on the type, the mask and the stride alone. Each
    // piece tells its first row holding a set byte and one past its last, found as it marks: the
    // statistics' walk, which goes row by row up to the first pixel of the region alone, starts at
    // the first of them, and stops at the end of the last, sharing out the rows between.
    std::atomic<bool> marked{true};
    std::atomic<std::uint32_t> firstMarked{h}, endMarked{0};
    const tyx::STypedData frame = d.final;
    const double isoMin = roi.isoMin[u], isoMax = roi.isoMax[u];
    const bool inverted = roi.isoInverted;
    detail::ForEachRowPiece(w, h, [&](std::size_t firstRow, std::size_t endRow) {
        std::uint32_t first = 0, end = 0;
        if (!tyx::reduce::UpdateIsothermBitmask(frame.offset(firstRow * w), w,
                                                std::uint32_t(endRow - firstRow), mask + firstRow * stride,
                                                stride, isoMin, isoMax, inverted, &first, &end)) {
            marked = false;
            return;
        }
        if (first == endRow - firstRow)
            return; // no set byte in the piece
        const std::uint32_t y = std::uint32_t(firstRow) + first, past = std::uint32_t(firstRow) + end;
        std::uint32_t seen = firstMarked.load(std::memory_order_relaxed);
        while (y < seen && !firstMarked.compare_exchange_weak(seen, y, std::memory_order_relaxed)) {
        }
        seen = endMarked.load(std::memory_order_relaxed);
        while (past > seen && !endMarked.compare_exchange_weak(seen, past, std::memory_order_relaxed)) {
        }
    });
    if (!marked) {
        std::fill(roi.bitmaskStorage.begin(), roi.bitmaskStorage.end(), std::uint8_t(0));
        return {};
    }
    return {firstMarked.load(std::memory_order_relaxed), endMarked.load(std::memory_order_relaxed)};
}

void CIsothermUpdater::MeasureRoi(SRoi& roi, const tyx::reduce::SPixelGeometry& geometry,
                                  SMarkedRows marked) {
    tyx::ir::MeasureRoi(*m_imageData, geometry, roi, marked.first, marked.end);
}

void CIsothermUpdater::Update(UpdateScope scope) {
    if (!m_imageData || !m_rois)
        return;
    const EIsothermUnit u = FrameUnit();
    const tyx::reduce::SPixelGeometry geometry = GetFrameGeometry(*m_imageData);
    const double* scale = m_scale ? m_scale->scale() : nullptr;
    for (const tyx::reduce::SRoiPtr& roi : *m_rois) {
        if (!IsIsotherm(roi))
            continue;
        const bool index = roi->isoKind == 0, value = roi->isoKind == 1;
        if (!(index && scope != UpdateValueOnly) && !(value && scope != UpdateIndexOnly))
            continue;
        const SMarkedRows marked = BuildMask(*roi, u);
        roi->isoDirty[u] = false;
        if (scale) {
            roi->isoScaledMin = ValueToScale(roi->isoMin[u], scale);
            roi->isoScaledMax = ValueToScale(roi->isoMax[u], scale);
        }
        MeasureRoi(*roi, geometry, marked);
    }
}

void CIsothermUpdater::Update(unsigned int index) {
    if (!m_imageData || !m_rois)
        return;
    tyx::reduce::SRoiPtr roi = m_rois->at(index);
    if (!IsIsotherm(roi) || (roi->isoKind != 0 && roi->isoKind != 1))
        return;
    const SMarkedRows marked = BuildMask(*roi, FrameUnit());
    MeasureRoi(*roi, GetFrameGeometry(*m_imageData), marked);
}

void CIsothermUpdater::PreChangeUnit(EIsothermUnit oldUnit) {
    m_unitChange.Clear();
    if (!m_rois || !m_reducer)
        return;
    CReducerConversion conversion(*m_reducer);
    m_unitChange.Record(*m_rois, oldUnit, conversion);
}

void CIsothermUpdater::PostChangeUnit(EIsothermUnit newUnit) {
    if (!m_rois || !m_imageData || newUnit >= tyx::reduce::kIsothermUnitCount) {
        m_unitChange.Clear();
        return;
    }
    bool haveRange = false, triedRange = false;
    double imageMin = 0.0, imageMax = 0.0;
    for (const tyx::reduce::SRoiPtr& roi : *m_rois) {
        if (!IsValueIsotherm(roi) || !roi->isoDirty[newUnit])
            continue;

        bool carried = false;
        if (m_reducer) {
            CReducerConversion conversion(*m_reducer);
            carried = m_unitChange.Restore(*roi, newUnit, conversion);
        }

        if (!carried) {
            // From the frame in the new unit: the limits keep their place within the range. The
            // scaled limits are positions on the scale (0 to 256); a region that has never been
            // placed on a scale spans the whole range.
            if (!triedRange) {
                triedRange = true;
                haveRange = tyx::MinMax(m_imageData->final, m_imageData->numPixels, imageMin, imageMax) &&
                            std::isfinite(imageMin) && std::isfinite(imageMax);
            }
            if (!haveRange)
                continue; // nothing to derive the limits from: they stay to be given
            const bool placed = std::isfinite(roi->isoScaledMin) && std::isfinite(roi->isoScaledMax) &&
                                !(roi->isoScaledMin == 0.0 && roi->isoScaledMax == 0.0);
            const double lo = placed ? PositionToFraction(roi->isoScaledMin) : 0.0;
            const double hi = placed ? PositionToFraction(roi->isoScaledMax) : 1.0;
            roi->isoMin[newUnit] = imageMin + (imageMax - imageMin) * lo;
            roi->isoMax[newUnit] = imageMin + (imageMax - imageMin) * hi;
        }
        roi->isoDirty[newUnit] = false;
    }
    m_unitChange.Clear();
}

void CIsothermUpdater::Reset() {
    if (!m_rois)
        return;
    for (const tyx::reduce::SRoiPtr& roi : *m_rois) {
        if (IsIsotherm(roi))
            std::fill(std::begin(roi->isoDirty), std::end(roi->isoDirty), true);
    }
}

} // namespace tyx::ir
