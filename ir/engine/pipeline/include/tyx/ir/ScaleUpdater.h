#pragma once
// tyx::ir::CScaleUpdater, the scale stage: once per frame it finds level and span, builds the
// 1024-bin histogram of the final image, and has the renderer of the scale mode write the
// palette-index image, the 257-entry scale and the index of every histogram bin centre; it also
// gathers, per palette index, the OR of the status bytes of its pixels.
#include "tyx/Array.h"
#include "tyx/ir/APERenderer.h"
#include "tyx/ir/ASRenderer.h"
#include "tyx/ir/CustomRenderer.h"
#include "tyx/ir/DDERenderer.h"
#include "tyx/ir/DataRange.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/PERenderer.h"
#include "tyx/ir/ScaleModes.h"
#include "tyx/ir/SegmentationUpdater.h"
#include "tyx/reduce/Roi.h"
#include "tyxir/Export.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tyx::ir {

class TYXIR_EXPORT CScaleUpdater {
public:
    static constexpr std::uint32_t kHistogramBins = 1024;

    CScaleUpdater(tyx::SImageData* imageData, tyx::reduce::CRoiList* rois,
                  CSegmentationUpdater* segmentation);
    ~CScaleUpdater();
    CScaleUpdater(const CScaleUpdater&) = delete;
    CScaleUpdater& operator=(const CScaleUpdater&) = delete;

    bool Init();
    void Fini();
    void Update();

    void setScaleMode(EScaleMode mode) {
        if (m_scaleMode != mode)
            m_scaleMode = mode;
    }
    EScaleMode scaleMode() const { return m_scaleMode; }
    void setLevelAndSpan(ELevelAndSpan mode) {
        if (m_levelAndSpan != mode)
            m_levelAndSpan = mode;
    }
    ELevelAndSpan levelAndSpan() const { return m_levelAndSpan; }
    double levelAndSpanMin() const;
    double levelAndSpanMax() const;
    void setLevelAndSpanMin(double v);
    void setLevelAndSpanMax(double v);
    void setLockScale(bool lock);
    bool lockScale() const { return m_lockScale; }
    void setWantScale(bool want) {
        if (m_wantScale != want)
            m_wantScale = want;
    }
    bool wantScale() const { return m_wantScale; }
    void setUseLog(bool useLog);
    bool useLog() const { return m_useLog; }
    // Copies 257 doubles into both table-driven renderers (the locked and the custom one).
    void setScale(const double* table);

    const double* scale() const { return m_scale; }
    const std::uint8_t* indexStatus() const { return m_indexStatus; }
    double rangeMin() const { return m_rangeMin; }
    double rangeMax() const { return m_rangeMax; }
    // The palette-index image, null until the first Update.
    const std::uint8_t* paletteIndexes() const { return m_paletteIndexes; }
    std::uint32_t paletteIndexCount() const { return m_paletteIndexCount; }
    DataRange& levelAndSpanRange() { return m_levelAndSpanRange; }
    const tyx::TArray<unsigned int>& histogramCounts() const { return m_histogramCounts; }
    const tyx::TArray<float>& histogramValues() const { return m_histogramValues; }
    const tyx::TArray<unsigned char>& histogramIndexes() const { return m_histogramIndexes; }

    // The store of per-count tables that the reduction counts the samples of the next frame into
    // as it reads them, when this stage would take that frame per count (TakesFramesPerCount);
    // else null.
    detail::CFrameCounts* SampleCountStore();

    CPERenderer& peRenderer() { return m_peRenderer; }
    CAPERenderer& apeRenderer() { return m_apeRenderer; }
    CASRenderer& asRenderer() { return m_asRenderer; }
    CDDERenderer& ddeRenderer() { return m_ddeRenderer; }
    CCustomRenderer& customRenderer() { return m_customRenderer; }
    CCustomRenderer& lockedRenderer() { return m_lockedRenderer; }

    // The factor from value to histogram bin that the PE, DDE and APE renderers get for this
    // frame; false when they are to choose their own (ResetScale).
    bool RendererFactor(float& factor);

private:
    // Whether the scale mode and its options take a frame per count when its values allow it: PE on
    // its linear axis, APE, or a mode the linear renderer draws on its linear axis on a crew of one
    // thread, the scale not locked.
    bool TakesFramesPerCount() const;
    // Whether the mode is drawn by the linear renderer.
    bool DrawsLinear() const;
    bool PrepareRenderers();
    tyx::reduce::EIsothermUnit FrameIsothermUnit() const;

    tyx::SImageData* m_imageData;
    tyx::reduce::CRoiList* m_rois;
    CSegmentationUpdater* m_segmentation;
    EScaleMode m_scaleMode = SCALE_PE;
    ELevelAndSpan m_levelAndSpan = LS_FROM_IMAGE;
    bool m_lockScale = false;
    CCustomRenderer m_lockedRenderer;
    bool m_wantScale = true;
    bool m_useLog = false;
    std::uint8_t* m_paletteIndexes = nullptr;
    std::uint32_t m_paletteIndexCount = 0;
    // The count of the frame histogram inside the plateau renderers' binning pass (made on first use).
    std::unique_ptr<detail::CFrameHistogramCount> m_frameCount;
    // The per-count tables of the plateau renderer that renders a frame taken per count (made on
    // first use): one store for both, as only one of them renders each frame.
    std::unique_ptr<detail::CFrameCounts> m_frameCounts;
    CPERenderer m_peRenderer;
    CAPERenderer m_apeRenderer;
    CASRenderer m_asRenderer;
    CDDERenderer m_ddeRenderer;
    CCustomRenderer m_customRenderer;
    tyx::TArray<unsigned int> m_histogramCounts;
    tyx::TArray<float> m_histogramValues;
    tyx::TArray<unsigned char> m_histogramIndexes;
    double m_scale[257] = {};
    std::uint8_t m_indexStatus[256] = {};
    // The status gather's four tables per crew slot, kept from frame to frame.
    std::vector<std::array<std::uint8_t, 4 * 256>> m_statusTables;
    double m_rangeMin = 0.0;
    double m_rangeMax = 0.0;
    DataRange m_levelAndSpanRange;
};

} // namespace tyx::ir
