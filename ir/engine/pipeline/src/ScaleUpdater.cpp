#include "tyx/ir/ScaleUpdater.h"

#include "tyx/ByteRuns.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include "Bands.h"
#include "Equalisation.h"
#include "HistogramPasses.h"
#include "tyx/ir/Crew.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace tyx::ir {

CScaleUpdater::CScaleUpdater(tyx::SImageData* imageData, tyx::reduce::CRoiList* rois,
                             CSegmentationUpdater* segmentation)
    : m_imageData(imageData), m_rois(rois), m_segmentation(segmentation) {
    m_histogramCounts.resize(kHistogramBins);
    m_histogramValues.resize(kHistogramBins);
    m_histogramIndexes.resize(kHistogramBins);
    PrepareRenderers();
}

CScaleUpdater::~CScaleUpdater() {
    Fini();
}

bool CScaleUpdater::DrawsLinear() const {
    return m_scaleMode != SCALE_PE && m_scaleMode != SCALE_DDE && m_scaleMode != SCALE_APE &&
           m_scaleMode != SCALE_CUSTOM;
}

bool CScaleUpdater::TakesFramesPerCount() const {
    // The linear renderer takes from the counts only the display histogram and its range, which
    // then cost a walk over the counts rather than a bin and a range step per pixel. That pays for
    // the reduction's count of the samples on one thread; on more, the count's tables cost the
    // reduction more than the threads' share of the bins per pixel does.
    const bool linearByCount = DrawsLinear() && !m_asRenderer.useLog() && CrewThreads() == 1;
    return !m_lockScale &&
           ((m_scaleMode == SCALE_PE && !m_peRenderer.useLog()) || m_scaleMode == SCALE_APE || linearByCount);
}

detail::CFrameCounts* CScaleUpdater::SampleCountStore() {
    if (!TakesFramesPerCount())
        return nullptr;
    if (!m_frameCounts)
        m_frameCounts = std::make_unique<detail::CFrameCounts>();
    return m_frameCounts.get();
}

bool CScaleUpdater::PrepareRenderers() {
    const int n = m_asRenderer.ignoreMin();
    m_peRenderer.Init();
    m_peRenderer.setP(2);
    m_ddeRenderer.Init();
    m_ddeRenderer.setP(2);
    m_ddeRenderer.setS(5);
    m_apeRenderer.Init();
    m_apeRenderer.setP(2);
    return m_asRenderer.Init(n, n);
}

bool CScaleUpdater::Init() {
    return PrepareRenderers();
}

void CScaleUpdater::Fini() {
    delete[] m_paletteIndexes;
    m_paletteIndexes = nullptr;
    m_peRenderer.Fini();
    m_asRenderer.Fini();
    m_ddeRenderer.Fini();
    m_apeRenderer.Fini();
}

tyx::reduce::EIsothermUnit CScaleUpdater::FrameIsothermUnit() const {
    return tyx::reduce::DataUnitToIsothermUnit(m_imageData->appliedUnit, m_imageData->appliedTempType);
}

double CScaleUpdater::levelAndSpanMin() const {
    double min = 0, max = 0;
    m_levelAndSpanRange.GetRange(FrameIsothermUnit(), min, max);
    return min;
}

double CScaleUpdater::levelAndSpanMax() const {
    double min = 0, max = 0;
    m_levelAndSpanRange.GetRange(FrameIsothermUnit(), min, max);
    return max;
}

void CScaleUpdater::setLevelAndSpanMin(double v) {
    const auto u = FrameIsothermUnit();
    double min = 0, max = 0;
    m_levelAndSpanRange.GetRange(u, min, max);
    m_levelAndSpanRange.SetRange(u, v, max, true);
}

void CScaleUpdater::setLevelAndSpanMax(double v) {
    const auto u = FrameIsothermUnit();
    double min = 0, max = 0;
    m_levelAndSpanRange.GetRange(u, min, max);
    m_levelAndSpanRange.SetRange(u, min, v, true);
}

void CScaleUpdater::setLockScale(bool lock) {
    if (m_lockScale == lock)
        return;
    m_lockScale = lock;
    if (lock)
        m_lockedRenderer.setScale(m_scale);
}

void CScaleUpdater::setUseLog(bool useLog) {
    if (m_useLog == useLog)
        return;
    m_useLog = useLog;
    m_peRenderer.setUseLog(useLog);
    m_asRenderer.setUseLog(useLog);
    m_ddeRenderer.setUseLog(useLog);
    m_apeRenderer.setUseLog(useLog);
}

void CScaleUpdater::setScale(const double* table) {
    m_lockedRenderer.setScale(table);
    m_customRenderer.setScale(table);
}

bool CScaleUpdater::RendererFactor(float& factor) {
    factor = 1.0f;
    const tyx::SImageData& d = *m_imageData;
    if (d.filtered.data != d.converted.data)
        return false;
    const tyx::EUnit unit = d.appliedUnit;
    const double span = m_rangeMax - m_rangeMin;
    switch (unit) {
    case tyx::unitCounts:
        return d.dataType == tyx::UInt16;
    case tyx::unitRadianceUser:
    case tyx::unitRadianceFactory: {
        double k = 65534.0;
        if (!d.abated && !d.isSuperframe) {
            tyx::reduce::CReduceObjectArray& objects = m_imageData->reduceObjects;
            const auto info =
                tyx::reduce::FindOrMake(objects, [&](bool create) { return objects.GetSourceInfo(create); });
            if (info && info->adBits < 15)
                k = 16382.0;
        }
        // A range without width has no factor of its own; the renderers clamp their bins.
        if (span != 0.0 && std::isfinite(span))
            factor = float(k / span);
        return true;
    }
    case tyx::unitTemperatureUser:
    case tyx::unitObjectSignal:
    case tyx::unitTemperatureFactory: {
        if (m_rangeMax == m_rangeMin)
            return true;
        const float q = float(65534.0 / span);
        if (!(q > 0.0f) || !std::isfinite(q))
            return true;
        float e = std::floor(std::log10(q));
        if (e < 0.0f)
            e += 1.0f;
        if (e != 0.0f)
            factor = float(std::pow(10.0, double(e)));
        return true;
    }
    default:
        return false;
    }
}

void CScaleUpdater::Update() {
    if (!m_imageData)
        return;
    tyx::SImageData& d = *m_imageData;
    const auto u = FrameIsothermUnit();
    const std::uint32_t n = d.numPixels;
    if (m_paletteIndexCount != n || !m_paletteIndexes) {
        delete[] m_paletteIndexes;
        m_paletteIndexes = nullptr;
        m_paletteIndexes = new std::uint8_t[n == 0 ? 1 : n];
        m_paletteIndexCount = n;
    }

    // A frame the reducer read from a table by its counts is rendered per count by the plateau
    // renderers, which then take their counts from one store kept here.
    const bool byCount = d.handOffs.valuesByCount && d.final.data == d.converted.data &&
                         d.final.type == tyx::Flt32 && d.corrected.type == tyx::UInt16 && d.corrected.data;
    const bool plateauByCount = byCount && (m_scaleMode == SCALE_PE || m_scaleMode == SCALE_APE);
    // The linear renderer's indexes need no counts: such a frame takes only its histogram and the
    // histogram's range from them.
    const bool linearByCount = byCount && DrawsLinear() && TakesFramesPerCount();
    if ((plateauByCount || linearByCount) && !m_frameCounts)
        m_frameCounts = std::make_unique<detail::CFrameCounts>();
    const std::uint16_t* const frameCounts = d.corrected.as<const std::uint16_t>();

    // The histogram's range and centres first. Its count then runs beside the palette indexes,
    // which read the centres but not the counts, so that each fills the other's waits. A frame
    // taken per count is counted first (with the reduction's counts, where it counted them along),
    // and its range found from the values of the counts it shows.
    const auto bins = std::uint16_t(kHistogramBins);
    const std::size_t pixels = std::size_t(d.width) * d.height;
    const bool countsAhead = ((plateauByCount && TakesFramesPerCount()) || linearByCount) && pixels > 0;
    detail::SHistogramRange histogram;
    float countsLo = 0.0f, countsHi = 0.0f;
    if (countsAhead) {
        m_frameCounts->TakeCountsAlong(d.handOffs.samplesCounted);
        m_frameCounts->CountAhead(frameCounts, pixels, d.handOffs.valuesByCount);
    }
    if (countsAhead && m_frameCounts->ValueRange(d.handOffs.valuesByCount, countsLo, countsHi))
        histogram = detail::PrepareFloatHistogram(d.width, d.height, countsLo, countsHi,
                                                  m_histogramCounts.data(), m_histogramValues.data(), bins);
    else
        histogram = detail::PrepareHistogram(d.final, d.width, d.height, m_histogramCounts.data(),
                                             m_histogramValues.data(), bins);
    // A float frame is counted in the threads' tables the stage keeps (where the processor has
    // AVX2, or where it is counted per count), so that the count allocates nothing; the counts are
    // the same.
    const bool linearCounts = linearByCount && countsAhead && histogram.count;
    const bool keptTables =
        histogram.count && d.final.type == tyx::Flt32 && (detail::UseAvx2Bins() || linearCounts);
    if (keptTables && !m_frameCount)
        m_frameCount = std::make_unique<detail::CFrameHistogramCount>(bins);
    const auto countHistogram = [&] {
        if (!keptTables) {
            detail::CountHistogram(histogram, d.final, d.width, d.height, m_histogramCounts.data(), bins);
            return;
        }
        const float* values = static_cast<const float*>(d.final.data);
        detail::ForEachPiece(std::size_t(d.width) * d.height,
                             [&](std::size_t, std::size_t begin, std::size_t end) {
                                 m_frameCount->Count(values + begin, end - begin);
                             });
        m_frameCount->Finish();
    };
    const auto buildIndexes = [&] {
        if (m_lockScale) {
            m_lockedRenderer.BuildPaletteIndexes(m_paletteIndexes, d.final, d.width, d.height,
                                                 m_histogramValues, m_histogramIndexes, false, 0.0, 0.0,
                                                 m_scale);
        } else {
            tyx::reduce::SRoiPtr roi0 = m_rois ? m_rois->at(0) : tyx::reduce::SRoiPtr();
            switch (m_levelAndSpan) {
            case LS_FROM_ACTIVE_ROI: {
                tyx::reduce::SRoiPtr roi = m_rois ? m_rois->activeRoi() : tyx::reduce::SRoiPtr();
                if (!roi || roi->type == tyx::reduce::ROI_ISOTHERM)
                    roi = roi0;
                if (roi) {
                    m_rangeMin = roi->stats.minValue;
                    m_rangeMax = roi->stats.maxValue;
                }
                break;
            }
            case LS_MANUAL:
                m_levelAndSpanRange.GetRange(u, m_rangeMin, m_rangeMax);
                break;
            case LS_FROM_SEGMENTATION:
                if (m_segmentation && m_segmentation->enabled()) {
                    m_rangeMin = m_segmentation->minValue();
                    m_rangeMax = m_segmentation->maxValue();
                    break;
                }
                [[fallthrough]];
            default:
                if (roi0) {
                    m_rangeMin = roi0->stats.rawMinValue;
                    m_rangeMax = roi0->stats.rawMaxValue;
                }
                break;
            }
            if (m_levelAndSpan != LS_MANUAL)
                m_levelAndSpanRange.SetRange(u, m_rangeMin, m_rangeMax, true);

            float factor = 1.0f;
            const bool fixed = RendererFactor(factor);
            double* wanted = m_wantScale ? m_scale : nullptr;
            switch (m_scaleMode) {
            case SCALE_PE:
                fixed ? m_peRenderer.SetScale(factor) : m_peRenderer.ResetScale();
                m_peRenderer.BuildPaletteIndexes(m_paletteIndexes, d.final, d.width, d.height,
                                                 m_histogramValues, m_histogramIndexes, true, m_rangeMin,
                                                 m_rangeMax, wanted);
                break;
            case SCALE_DDE:
                fixed ? m_ddeRenderer.SetScale(factor) : m_ddeRenderer.ResetScale();
                m_ddeRenderer.BuildPaletteIndexes(m_paletteIndexes, d.final, d.width, d.height,
                                                  m_histogramValues, m_histogramIndexes, true, m_rangeMin,
                                                  m_rangeMax, wanted, d.appliedUnit);
                break;
            case SCALE_APE:
                fixed ? m_apeRenderer.SetScale(factor) : m_apeRenderer.ResetScale();
                m_apeRenderer.BuildPaletteIndexes(m_paletteIndexes, d.final, d.width, d.height,
                                                  m_histogramValues, m_histogramIndexes, true, m_rangeMin,
                                                  m_rangeMax, wanted);
                break;
            case SCALE_CUSTOM:
                m_customRenderer.BuildPaletteIndexes(m_paletteIndexes, d.final, d.width, d.height,
                                                     m_histogramValues, m_histogramIndexes, true, m_rangeMin,
                                                     m_rangeMax, m_scale);
                break;
            default:
                m_asRenderer.BuildPaletteIndexes(m_paletteIndexes, d.final, d.width, d.height,
                                                 m_histogramValues, m_histogramIndexes, true, m_rangeMin,
                                                 m_rangeMax, m_scale);
                break;
            }
        }
    };
    // Status bits are mostly clear: blocks without any are skipped, as OR-ing zeros changes
    // nothing. OR-ing gives the same bits in any order, so each thread gathers into the tables of
    // its crew slot, kept from frame to frame: four of them, taken in turn, so that neighbours of
    // the same index, the rule in a smooth image, do not wait on each other's stores. The PE, APE
    // and linear renderers hand each piece of the indexes on as they write it, so that its thread
    // gathers it while the indexes are in its cache, and the frame takes no hand-off of its own
    // to the threads; other frames are gathered after the indexes.
    const bool gatherStatus = d.status.size() >= n;
    const std::uint8_t* status = d.status.data();
    const std::uint8_t* indexes = m_paletteIndexes;
    const std::size_t slots = std::size_t(CrewThreads());
    if (gatherStatus) {
        if (m_statusTables.size() < slots)
            m_statusTables.resize(slots);
        for (std::size_t slot = 0; slot < slots; ++slot)
            m_statusTables[slot].fill(0);
    }
    auto gather = [&](std::size_t first, std::size_t last) {
        constexpr std::uint32_t kBlock = 64;
        // Locals the tables' byte stores cannot alias, so that nothing is fetched again per pixel.
        std::uint8_t* __restrict table = m_statusTables[detail::SlotIn(slots)].data();
        const std::uint8_t* __restrict bits = status;
        const std::uint8_t* __restrict index = indexes;
        for (std::size_t start = first; start < last; start += kBlock) {
            const std::size_t end = std::min<std::size_t>(last, start + kBlock);
            // A whole block is looked at with a count known here, which the check unrolls; where
            // the processor has SSE2, sixteen bytes to a load.
            if (end - start == kBlock ? !tyx::AnyByteSet(bits + start, kBlock)
                                      : !tyx::AnyByteSet(bits + start, end - start))
                continue;
            std::size_t i = start;
            // Eight indexes and eight status bytes to a load each, taken apart in registers, so
            // that the tables' loads and stores have the memory ports nearly to themselves. Byte j
            // of both words is the same pixel's in either byte order.
            for (; i + 8 <= end; i += 8) {
                std::uint64_t indexWord, bitsWord;
                std::memcpy(&indexWord, index + i, sizeof indexWord);
                std::memcpy(&bitsWord, bits + i, sizeof bitsWord);
                for (std::size_t j = 0; j < 8; ++j)
                    table[256 * (j % 4) + ((indexWord >> (8 * j)) & 0xFF)] |=
                        std::uint8_t(bitsWord >> (8 * j));
            }
            for (; i < end; ++i)
                table[index[i]] |= bits[i];
        }
    };
    detail::CIndexPieces gatherAlong(gather);
    // Builds the indexes with the gather handed to the renderers (not beside another loop, whose
    // threads would share the slots' tables).
    const auto buildIndexesGathering = [&] {
        if (gatherStatus && !m_lockScale) {
            m_peRenderer.HandIndexPiecesTo(&gatherAlong);
            m_apeRenderer.HandIndexPiecesTo(&gatherAlong);
            m_asRenderer.HandIndexPiecesTo(&gatherAlong);
        }
        buildIndexes();
        m_peRenderer.HandIndexPiecesTo(nullptr);
        m_apeRenderer.HandIndexPiecesTo(nullptr);
        m_asRenderer.HandIndexPiecesTo(nullptr);
    };

    // The plateau renderers bin a float frame on their linear axis, the linear renderer indexes it,
    // and the detail renderer reads it for the detail of each pixel, in a pass of their own over
    // the pixels: the histogram is counted in that pass where it can be, and beside the indexes
    // else.
    const bool linear = DrawsLinear();
    const bool linearPass = (m_scaleMode == SCALE_PE && !m_peRenderer.useLog()) ||
                            (m_scaleMode == SCALE_APE && !m_apeRenderer.getUseLog()) ||
                            (linear && !m_asRenderer.useLog()) || m_scaleMode == SCALE_DDE;
    const bool countAlong = histogram.count && !m_lockScale && linearPass && d.final.type == tyx::Flt32 &&
                            detail::UseAvx2Bins() && !linearCounts;
    if (keptTables)
        m_frameCount->Begin(histogram, m_histogramCounts.data());
    // One store of per-count tables serves both plateau renderers: it goes to the one that renders.
    if (plateauByCount) {
        // The reduction's counts of this frame's samples, where it counted them along.
        m_frameCounts->TakeCountsAlong(d.handOffs.samplesCounted);
        if (m_scaleMode == SCALE_PE)
            m_peRenderer.TakeValuesByCount(frameCounts, d.handOffs.valuesByCount, m_frameCounts.get());
        else
            m_apeRenderer.TakeValuesByCount(frameCounts, d.handOffs.valuesByCount, m_frameCounts.get());
    }
    if (linearCounts) {
        // Each count the frame shows adds its pixels to the bin of its value.
        const float* const values = d.handOffs.valuesByCount;
        const std::uint32_t* const countPixels = m_frameCounts->Pixels();
        m_frameCounts->ForEachBlock([&](std::size_t, std::uint32_t first, std::uint32_t last) {
            m_frameCount->Add(values, countPixels, first, last);
        });
        m_frameCount->Finish();
        buildIndexesGathering();
    } else if (countAlong) {
        m_peRenderer.CountFrameHistogramAlong(m_frameCount.get());
        m_apeRenderer.CountFrameHistogramAlong(m_frameCount.get());
        m_asRenderer.CountFrameHistogramAlong(m_frameCount.get());
        m_ddeRenderer.CountFrameHistogramAlong(m_frameCount.get());
        buildIndexesGathering();
        m_peRenderer.CountFrameHistogramAlong(nullptr);
        m_apeRenderer.CountFrameHistogramAlong(nullptr);
        m_asRenderer.CountFrameHistogramAlong(nullptr);
        m_ddeRenderer.CountFrameHistogramAlong(nullptr);
        // A frame the renderer did not bin on its vector path (an inverted range) is counted here.
        if (!m_frameCount->Counted())
            countHistogram();
    } else if (histogram.count) {
        RunBoth(countHistogram, buildIndexes);
    } else {
        buildIndexesGathering();
    }

    m_peRenderer.TakeValuesByCount(nullptr, nullptr);
    m_apeRenderer.TakeValuesByCount(nullptr, nullptr);
    if (m_frameCounts) {
        m_frameCounts->TakeCountsAlong(false);
        m_frameCounts->ForgetAhead();
    }

    std::memset(m_indexStatus, 0, sizeof m_indexStatus);
    if (gatherStatus) {
        if (!gatherAlong.IsDone()) {
            // The bits lie where the scene sets them, often in one area, so the frame goes in
            // chunks to whichever thread is free rather than in even pieces, which would leave the
            // area's work to the threads that hold it.
            constexpr std::size_t kChunk = 16384;
            RunParts((n + kChunk - 1) / kChunk, [&](std::size_t chunk) {
                gather(chunk * kChunk, std::min<std::size_t>(n, (chunk + 1) * kChunk));
            });
        }
        for (std::size_t slot = 0; slot < slots; ++slot) {
            const std::array<std::uint8_t, 4 * 256>& table = m_statusTables[slot];
            for (int i = 0; i < 256; ++i)
                m_indexStatus[i] |= std::uint8_t(table[i] | table[256 + i] | table[512 + i] | table[768 + i]);
        }
    }
}

} // namespace tyx::ir
