#pragma once
// tyx::ir::CPipeline, the per-document analysis pipeline: it owns the frame buffers, the region
// list, both frame sources (the live source and the file player) and every stage (reducer,
// segmentation, statistics, scale, isotherms, image renderer), and keeps the user's override of
// the object parameters. Most operations forward to one member; the few with logic of their own
// are the source modes, the override, the value ranges that follow the output unit, the scale
// options, the palette and the scale bar.
//
// The pipeline never loops, waits or starts a thread: each call does one step, and the caller
// (the document worker, or a preview) decides the order. One thread uses a pipeline at a time; it
// takes no lock of its own.
#include "tyx/Array.h"
#include "tyx/Bitmap.h"
#include "tyx/FileSystem.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/TempType.h"
#include "tyx/TypedBuffer.h"
#include "tyx/Types.h"
#include "tyx/XMLFile.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/ir/DataRange.h"
#include "tyx/ir/FilePlayer.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/ImageFilter.h"
#include "tyx/ir/ImageRenderer.h"
#include "tyx/ir/IsothermUpdater.h"
#include "tyx/ir/Realtime.h"
#include "tyx/ir/Reducer.h"
#include "tyx/ir/ScaleModes.h"
#include "tyx/ir/ScaleUpdater.h"
#include "tyx/ir/SegmentationUpdater.h"
#include "tyx/ir/StatsUpdater.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/Palette.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Units.h"
#include "tyxir/Export.h"

#include <QRect>

#include <cstdint>

namespace tyx::ir {

class TYXIR_EXPORT CPipeline {
public:
    // Which source feeds the frame buffers.
    enum ESourceMode : std::uint32_t {
        SourceNone = 0,
        SourceFile = 1,
        SourceCamera = 2,
    };

    // Both listeners go unchanged to the live source; a preview passes null for both.
    CPipeline(IRecordListener* recordListener, IRealtimeListener* realtimeListener);
    // Members go in the reverse of their construction order: the reducer releases its filters
    // before the sources and the frame buffers.
    ~CPipeline() = default;
    CPipeline(const CPipeline&) = delete;
    CPipeline& operator=(const CPipeline&) = delete;
    CPipeline(CPipeline&&) = delete;
    CPipeline& operator=(CPipeline&&) = delete;

    // Sources. Open and Connect switch the mode on success only; neither closes a source already
    // in use. Close and Disconnect act only in their own mode, drop the frame's reduce objects and
    // keep the frame buffers, the regions, the filter chain and every stage setting.
    bool Connect(const tyx::cam::SCameraInfo& camera);
    void Disconnect();
    bool Open(tyx::IFileSystem* fileSystem, tyx::CString path);
    bool Open(tyx::CString path);
    void Close();
    bool isOpen() const { return m_sourceMode == SourceFile; }
    bool isConnected() const { return m_sourceMode == SourceCamera; }
    std::uint32_t sourceMode() const { return m_sourceMode; }

    // Reads: the camera's newest frame (preset 0 to 7, -1 any, -2 a superframe), or frame `frame`
    // of the file, or the superframe that starts there. False when the mode does not fit or the
    // source fails; the override of the object parameters is applied again to every new frame.
    bool GrabFrame(signed char preset);
    bool GetFrame(unsigned int frame);
    bool GetSuperframe(unsigned int frame);
    // True from the first UpdateScale on (the scale stage keeps its palette-index image).
    bool hasFrame() const { return m_scale.paletteIndexes() != nullptr; }

    // Navigation in the open file (no frame is read).
    unsigned int numFrames() const { return m_filePlayer.numFrames(); }
    bool FirstFrame(int preset, unsigned int& frame, bool& outOfBounds, unsigned int boundStart,
                    unsigned int boundEnd, unsigned int maxSteps, bool* discarded = nullptr) {
        return m_filePlayer.FirstFrame(preset, frame, outOfBounds, boundStart, boundEnd, maxSteps, discarded);
    }
    bool NextFrame(unsigned int current, int preset, unsigned int& frame, bool& outOfBounds,
                   unsigned int boundStart, unsigned int boundEnd, unsigned int maxSteps,
                   bool* discarded = nullptr) {
        return m_filePlayer.NextFrame(current, preset, frame, outOfBounds, boundStart, boundEnd, maxSteps,
                                      discarded);
    }
    bool PreviousFrame(unsigned int current, int preset, unsigned int& frame, bool& outOfBounds,
                       unsigned int boundStart, unsigned int boundEnd, unsigned int maxSteps,
                       bool* discarded = nullptr) {
        return m_filePlayer.PreviousFrame(current, preset, frame, outOfBounds, boundStart, boundEnd, maxSteps,
                                          discarded);
    }
    bool LastFrame(int preset, unsigned int& frame, bool& outOfBounds, unsigned int boundStart,
                   unsigned int boundEnd, unsigned int maxSteps, bool* discarded = nullptr) {
        return m_filePlayer.LastFrame(preset, frame, outOfBounds, boundStart, boundEnd, maxSteps, discarded);
    }
    // The admitted frame nearest to `frame` within the bounds (the earlier one on a tie).
    bool NearestFrame(unsigned int frame, int preset, unsigned int& result, unsigned int boundStart,
                      unsigned int boundEnd, unsigned int maxSteps, bool* discarded = nullptr) {
        bool outOfBounds = false;
        return m_filePlayer.NearestFrame(frame, preset, result, outOfBounds, boundStart, boundEnd, maxSteps,
                                         discarded);
    }

    // The frame and the members.
    std::uint16_t width() const { return m_imageData.width; }
    std::uint16_t height() const { return m_imageData.height; }
    std::uint32_t numPixels() const { return m_imageData.numPixels; }
    tyx::EDataType dataType() const { return m_imageData.dataType; }
    tyx::STypedData original() const { return m_imageData.original; }
    tyx::STypedData final() const { return m_imageData.final; }
    // Sub-frame i (0 to 7) of a superframe; an empty view for any other index.
    tyx::STypedData subframe(unsigned char i) const;
    bool subframeValid(unsigned char i) const {
        return i < tyx::SImageData::kSubframes && m_imageData.subframeValid[i];
    }
    bool isSuperframe() const { return m_imageData.isSuperframe; }
    unsigned char preset() const { return m_imageData.preset; }
    std::uint64_t frameNumber() const { return m_imageData.frameNumber; }
    tyx::reduce::CReduceObjectArray* reduceObjects() { return &m_imageData.reduceObjects; }
    tyx::SImageData* imageData() { return &m_imageData; }
    tyx::reduce::CRoiList* rois() { return &m_rois; }
    CRealtime* realtime() { return &m_realtime; }
    CFilePlayer* filePlayer() { return &m_filePlayer; }
    CReducer* reducer() { return &m_reducer; }
    CSegmentationUpdater* segmentation() { return &m_segmentation; }
    CStatsUpdater* statsUpdater() { return &m_stats; }
    CScaleUpdater* scaleUpdater() { return &m_scale; }
    CIsothermUpdater* isothermUpdater() { return &m_isotherms; }
    CImageRenderer* imageRenderer() { return &m_imageRenderer; }
    CRecorder* recorder() const { return m_realtime.recorder(); }
    // The size of the bitmap that RenderImage fills.
    tyx::SSize renderedSize() { return m_imageRenderer.renderedSize(); }
    DataRange* levelAndSpanRange() { return &m_scale.levelAndSpanRange(); }
    DataRange* vbqFusionLevelAndSpanRange() { return &m_imageRenderer.vbqFusionRange(); }
    bool ObjectParametersOverridden() const { return m_objectParametersOverridden; }

    // The reducer.
    // The reduction counts the samples for the scale stage where that stage takes frames per count.
    // It also marks the values by the segmentation's bounds, for the segmentation stage to take.
    bool Reduce() {
        m_reducer.CountSamplesInto(m_scale.SampleCountStore());
        m_reducer.MarkSegmentationFor(&m_segmentation);
        return m_reducer.Reduce();
    }
    bool ReduceImage() {
        m_reducer.CountSamplesInto(m_scale.SampleCountStore());
        m_reducer.MarkSegmentationFor(&m_segmentation);
        return m_reducer.ReduceImage();
    }
    void RunFilterChain() { m_reducer.RunFilterChain(); }
    void ReduceRois() { m_reducer.ReduceRois(); }
    void ReduceRoi(unsigned int i) { m_reducer.ReduceRoi(i); }
    bool hasNUC() { return m_reducer.hasNUC(); }
    bool hasBP() { return m_reducer.hasBP(); }
    unsigned char hasNUCMask() { return m_reducer.hasNUCMask(); }
    unsigned char hasBPMask() { return m_reducer.hasBPMask(); }
    bool applyNUC() { return m_reducer.applyNUC(); }
    void setApplyNUC(bool apply) { m_reducer.setApplyNUC(apply); }
    bool applyBP() { return m_reducer.applyBP(); }
    void setApplyBP(bool apply) { m_reducer.setApplyBP(apply); }
    bool GetUnits(tyx::TArray<tyx::EUnit>& units) { return m_reducer.GetUnits(units); }
    tyx::EUnit unit() const { return m_reducer.unit(); }
    void setUnit(tyx::EUnit unit) { m_reducer.setUnit(unit); }
    tyx::ETempType temperatureType() const { return m_reducer.temperatureType(); }
    void setTemperatureType(tyx::ETempType type) { m_reducer.setTemperatureType(type); }
    bool BaseToOutput(float value, float& out, unsigned char& presetOut, unsigned char presetIn) {
        return m_reducer.BaseToOutput(value, out, presetOut, presetIn);
    }
    bool OutputToBase(float value, float& out, unsigned char& presetOut, unsigned char presetIn) {
        return m_reducer.OutputToBase(value, out, presetOut, presetIn);
    }
    unsigned char GuessPresetFromOutput(float value) { return m_reducer.GuessPresetFromOutput(value); }
    bool isReversable() { return m_reducer.isReversable(); }
    bool CalcEmissivity(unsigned int roi, float knownTemperature, float& emissivity, float& meanTemperature) {
        return m_reducer.CalcEmissivity(roi, knownTemperature, emissivity, meanTemperature);
    }
    bool filtersActive() const { return m_reducer.filtersActive(); }
    unsigned int filterStatus() const { return m_reducer.filterStatus(); }
    bool filtersEnabled() const { return m_reducer.filtersEnabled(); }
    void setFiltersEnabled(bool enabled) { m_reducer.setFiltersEnabled(enabled); }
    void AddFilter(tyx::TSharedPtr<IImageFilter> filter) { m_reducer.AddFilter(filter); }
    void RemoveFilter(tyx::TSharedPtr<IImageFilter> filter) { m_reducer.RemoveFilter(filter); }
    void MoveFilter(tyx::TSharedPtr<IImageFilter> filter, int step) { m_reducer.MoveFilter(filter, step); }
    bool SaveFilterChain(tyx::CXMLFile& xml, tyx::CString documentPath) {
        return m_reducer.SaveFilterChain(xml, documentPath);
    }
    bool LoadFilterChain(tyx::CXMLFile& xml, tyx::CString documentPath) {
        return m_reducer.LoadFilterChain(xml, documentPath);
    }
    tyx::TSharedPtr<IImageFilter> filterAt(unsigned int i) { return m_reducer.filterAt(i); }
    std::uint32_t numFilters() const { return m_reducer.numFilters(); }

    // The other stages.
    void UpdateSegmentation() { m_segmentation.Update(); }
    void UpdateStats() { m_stats.Update(); }
    void UpdateStats(unsigned int i) { m_stats.Update(i); }
    void UpdateScale() { m_scale.Update(); }
    void UpdateIsotherms(CIsothermUpdater::UpdateScope scope) { m_isotherms.Update(scope); }
    void UpdateIsotherm(unsigned int i) { m_isotherms.Update(i); }
    bool RenderImage(tyx::SBitmap& bitmap);
    void SetLockScale(bool lock) { m_scale.setLockScale(lock); }
    bool lockScale() const { return m_scale.lockScale(); }
    // A custom scale of 257 boundaries.
    void setScale(double* values) { m_scale.setScale(values); }
    ELevelAndSpan levelAndSpan() const { return m_scale.levelAndSpan(); }
    void GetLevelAndSpan(double& min, double& max) const {
        min = m_scale.levelAndSpanMin();
        max = m_scale.levelAndSpanMax();
    }
    void GetSegmentation(bool& enabled, double& min, double& max) const {
        enabled = m_segmentation.enabled();
        min = m_segmentation.minValue();
        max = m_segmentation.maxValue();
    }
    bool showSaturationColors() const { return m_imageRenderer.showSaturationColors(); }
    void setShowSaturationColors(bool show) { m_imageRenderer.setShowSaturationColors(show); }
    void SetVbqFusionMode(EVbqFusionMode mode) { m_imageRenderer.setVbqFusionMode(mode); }
    EVbqFusionMode vbqFusionMode() const { return m_imageRenderer.vbqFusionMode(); }
    void SetVbqFusionBlend(double blend) { m_imageRenderer.setVbqFusionBlend(blend); }
    double vbqFusionBlend() const { return m_imageRenderer.vbqFusionBlend(); }
    void SetVbqFusionHcfAlpha(double alpha) { m_imageRenderer.setVbqFusionHcfAlpha(alpha); }
    double vbqFusionHcfAlpha() const { return m_imageRenderer.vbqFusionHcfAlpha(); }
    // The picture-in-picture rectangle, absent until one is set.
    tyx::nullable<tyx::SRect> vbqFusionPip() const { return m_imageRenderer.vbqFusionPip(); }

    // The source's own unit and temperature scale, from the frame's source information (0 and 0
    // without one), and whether the source delivers a visual image.
    tyx::EUnit baseUnit();
    tyx::ETempType baseTemperatureType();
    bool vbqFusionSupported();

    // The statistics stage's minimum and maximum of region 0; false (outputs untouched) before the
    // first frame, after Close or Disconnect, and without regions.
    bool GetImageMinMax(double& min, double& max);

    // Range setters: each stores the bounds for the current unit and, when there is an image
    // range, re-expresses them as fractions of it.
    void SetLevelAndSpan(ELevelAndSpan mode, double min, double max);
    void SetSegmentation(bool enabled, double min, double max);
    void SetVbqFusionLevelAndSpan(double min, double max);
    // The fusion window in the current unit: the stored one, else the source's fusion level and
    // span, else the one its fractions give over region 0's range.
    void GetVbqFusionLevelAndSpan(double& min, double& max);
    // Stores the rectangle normalised (left <= right, top <= bottom; right and bottom inclusive).
    void SetVbqFusionPIPWindow(QRect rect);
    // Clears the segmentation marks (0x08, 0x10) of every pixel's status byte.
    void ClearSegmentation();

    // One plateau for the PE, APE and DDE renderers, one ignore count for both ends of the AS
    // renderer.
    void SetScaleOptions(EScaleMode mode, unsigned int p, unsigned char s, int ignore, bool useLog);
    void GetScaleOptions(EScaleMode& mode, unsigned int& p, unsigned char& s, int& ignore, bool& useLog);
    // A palette that cannot be flattened (or none) leaves the colours as they were.
    void SetPalette(tyx::reduce::CPalette* palette);
    // Copies the 257 scale boundaries and the 256 per-index status bytes (either may be null).
    void GetScale(double* boundaries, unsigned char* indexStatus);

    // The object-parameter override: SetObjectParameters takes the eight fields the user sets and
    // puts the override in force; DefaultObjectParameters gives the frame its own values back.
    // The caller runs Reduce and the later stages after each.
    void SetObjectParameters(const tyx::reduce::CObjectParametersReduceObject& parameters);
    void DefaultObjectParameters();
    void OverrideObjectParameters();
    const tyx::reduce::CObjectParametersReduceObject& overrideObjectParameters() const {
        return m_overrideObjectParameters;
    }

    // The value ranges that follow the output unit (segmentation, manual level and span, fusion
    // window). UpdateScaledRanges after each frame's statistics; PreChangeUnit before and
    // PostChangeUnit after a change of unit (with setUnit, setTemperatureType and Reduce between).
    void UpdateScaledRanges();
    void PreChangeUnit();
    void PostChangeUnit();
    // On a document's first frame, after Reduce: each range that holds nothing for the current
    // unit is set from the base unit or, failing that, from its fractions of the final image's
    // range.
    void SeedValueRanges();

    // The isotherm unit of the reducer's output unit and temperature scale.
    tyx::reduce::EIsothermUnit currentIsothermUnit() const {
        return tyx::reduce::DataUnitToIsothermUnit(m_reducer.unit(), m_reducer.temperatureType());
    }

private:
    // Puts the override into the frame's object parameters when it is in force.
    void ApplyObjectParameters();
    // A read succeeded: the override again, and the frame counts as loaded.
    bool FrameRead();
    // Closing or disconnecting: back to no source.
    void DropSource();
    // The minimum and maximum that the statistics stored for region 0, the whole image; false
    // (outputs untouched) without region 0.
    bool Roi0Range(double& min, double& max) const;
    // Re-expresses the range's bounds for the unit as fractions of the image range, when there is
    // one.
    void FollowImage(DataRange& range, tyx::reduce::EIsothermUnit unit);
    // Calls f with each value range that follows the unit: segmentation, the level-and-span
    // range while the mode is manual, the fusion window.
    template <class F> void ForEachValueRange(F&& f);

    // Members in construction order; the stages keep pointers to those before them.
    tyx::SImageData m_imageData;
    tyx::reduce::CRoiList m_rois;
    CRealtime m_realtime;
    CFilePlayer m_filePlayer;
    CReducer m_reducer;
    CSegmentationUpdater m_segmentation;
    CStatsUpdater m_stats;
    CScaleUpdater m_scale;
    CIsothermUpdater m_isotherms;
    CImageRenderer m_imageRenderer;
    std::uint32_t m_sourceMode = SourceNone;
    tyx::reduce::CObjectParametersReduceObject m_savedObjectParameters;
    tyx::reduce::CObjectParametersReduceObject m_overrideObjectParameters;
    bool m_objectParametersOverridden = false;
    bool m_frameLoaded = false;
};

} // namespace tyx::ir
