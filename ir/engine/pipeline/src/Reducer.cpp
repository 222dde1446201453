// The reducer: which frame buffers go into the conversion context and come out of it, in which
// order, and how the filter chain runs over the converted image, is edited and is stored.
#include "tyx/ir/Reducer.h"

#include "tyx/ir/SegmentationUpdater.h"

#include "Bands.h"
#include "Equalisation.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>

namespace tyx::ir {

namespace {

using tyx::reduce::CConvertContext;
using tyx::reduce::CCorrectionCfgReduceObject;
using tyx::reduce::CObjectParametersReduceObject;

// Segmentation bits of the per-pixel status: above and below the range.
constexpr std::uint8_t kOutsideSegmentation = kStatusAboveSegmentation | kStatusBelowSegmentation;

// Correction flag words: a NUC is a gain or an offset table.
using tyx::reduce::CCorrectionReduceObject;
constexpr std::uint32_t kNucTables =
    CCorrectionReduceObject::TableGain | CCorrectionReduceObject::TableOffset;
constexpr std::uint32_t kBadPixelTable = CCorrectionReduceObject::TableBadPixels;

// The emissivity search runs over whole steps of 1/10000.
constexpr std::uint32_t kEmissivitySteps = 10000;
constexpr int kEmissivityRounds = 14;

// The status word after an edit of the chain: changed since the last run.
constexpr unsigned int kChainChanged = 1;

// The scene with a region's emissivity and distance and the frame's other user fields.
CObjectParametersReduceObject SceneWith(const CObjectParametersReduceObject& frame, float emissivity,
                                        float distance) {
    CObjectParametersReduceObject scene = frame;
    scene.emissivity = emissivity;
    scene.distance = distance;
    return scene;
}

// The superframe flags of the frame buffers, or the frame's preset alone.
void PresetFlags(const SImageData& d, bool mapped, bool (&flags)[CConvertContext::kPresetCount]) {
    for (unsigned p = 0; p < CConvertContext::kPresetCount; ++p)
        flags[p] = mapped ? d.subframeValid[p] : false;
    if (!mapped && d.preset < CConvertContext::kPresetCount)
        flags[d.preset] = true;
}

// A superframe and an abated frame carry a preset per pixel.
bool IsPresetMapped(const SImageData& d) {
    return d.isSuperframe || d.abated;
}

// The preset map when it covers the frame; null otherwise (the conversion then uses its current
// preset for every pixel).
std::uint8_t* PresetMapOf(SImageData& d) {
    return d.presetMap.size() >= d.numPixels && !d.presetMap.empty() ? d.presetMap.data() : nullptr;
}

std::uint8_t* StatusOf(SImageData& d) {
    return d.status.size() >= d.numPixels ? d.statusMask() : nullptr;
}

// A switch of the correction configuration, which is made with its defaults when missing. Making
// it appends to the array, which other threads read under its read lock (a plot's evaluation on
// the GUI thread, for one), so the look-up, the making and the switch itself hold the write lock.
using CorrectionSwitchField = bool tyx::reduce::CCorrectionCfgReduceObject::*;

bool CorrectionSwitch(tyx::reduce::CReduceObjectArray& objects, CorrectionSwitchField field) {
    tyx::reduce::CReduceObjectsWriteLock lock(objects);
    return (*objects.GetCorrectionCfg(true)).*field;
}

void SetCorrectionSwitch(tyx::reduce::CReduceObjectArray& objects, CorrectionSwitchField field, bool value) {
    tyx::reduce::CReduceObjectsWriteLock lock(objects);
    auto cfg = objects.GetCorrectionCfg(true);
    if ((*cfg).*field != value)
        (*cfg).*field = value;
}

// The frame's object parameters, made with their defaults when it has none (FindOrMake).
tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject> FrameObjectParameters(SImageData& d) {
    tyx::reduce::CReduceObjectArray& objects = d.reduceObjects;
    return tyx::reduce::FindOrMake(objects, [&](bool create) { return objects.GetObjectParameters(create); });
}

void ClearStatus(SImageData& d) {
    if (std::uint8_t* status = StatusOf(d))
        std::memset(status, 0, d.numPixels);
}

} // namespace

CReducer::CReducer(tyx::SImageData* imageData, tyx::reduce::CRoiList* rois)
    : m_imageData(imageData), m_rois(rois) {
    setReduceObjs(&m_imageData->reduceObjects);
    m_countAlong.table = [this] { return m_countStore->AlongTable(); };
    m_countAlong.counted = [this](std::uint32_t least, std::uint32_t end) {
        m_countStore->AlongCounted(least, end);
    };
}

CReducer::~CReducer() {
    // A retired filter may still own the buffer that final views; it goes first, then the chain,
    // then (by the base destructor) the conversion context.
    m_retired.Destroy();
    m_chain.Destroy();
}

// ---- units and corrections ----------------------------------------------------------------

bool CReducer::GetUnits(tyx::TArray<tyx::EUnit>& units) {
    auto source = m_imageData->reduceObjects.GetSourceInfo(false);
    if (!source)
        return false;
    units.clear();
    units.push_back(source->unit);
    return CConvertContext::GetUnits(units);
}

unsigned char CReducer::hasNUCMask() {
    return CorrectionMask(kNucTables);
}

unsigned char CReducer::hasBPMask() {
    return CorrectionMask(kBadPixelTable);
}

unsigned char CReducer::CorrectionMask(std::uint32_t tables) {
    unsigned char mask = 0;
    for (unsigned p = 0; p < kPresetCount; ++p) {
        auto correction = m_imageData->reduceObjects.GetCorrection(static_cast<unsigned char>(p), false);
        if (correction && (correction->flags() & tables) != 0)
            mask |= static_cast<unsigned char>(1u << p);
    }
    return mask;
}

bool CReducer::applyNUC() {
    return CorrectionSwitch(m_imageData->reduceObjects, &CCorrectionCfgReduceObject::applyNUC);
}

void CReducer::setApplyNUC(bool apply) {
    SetCorrectionSwitch(m_imageData->reduceObjects, &CCorrectionCfgReduceObject::applyNUC, apply);
}

bool CReducer::applyBP() {
    return CorrectionSwitch(m_imageData->reduceObjects, &CCorrectionCfgReduceObject::applyBP);
}

void CReducer::setApplyBP(bool apply) {
    SetCorrectionSwitch(m_imageData->reduceObjects, &CCorrectionCfgReduceObject::applyBP, apply);
}

// ---- the frame ------------------------------------------------------------------------------

bool CReducer::ReduceImage() {
    SImageData& d = *m_imageData;
    d.handOffs = {};
    if (m_unit != d.appliedUnit || m_tempType != d.appliedTempType) {
        if (!d.reduceObjects.GetSourceInfo(false))
            return false;
        SetUnit(m_unit, m_tempType);
        // The applied unit is the one the conversion really has: a unit the context refuses
        // leaves its previous one in force, and the later stages must not read the new one.
        d.appliedUnit = CConvertContext::unit();
        d.appliedTempType = CConvertContext::tempType();
    }

    bool flags[kPresetCount];
    const bool mapped = IsPresetMapped(d);
    PresetFlags(d, mapped, flags);
    std::uint8_t* status = StatusOf(d);

    if (mapped) {
        // Each pixel converts with what belongs to its preset; this road has no separate NUC
        // step. A superframe is first merged into original.
        Update(flags, kPresetCount, 0);
        if (d.isSuperframe)
            Abate(d.subframes, d.numPixels, d.original, PresetMapOf(d));
        d.corrected = d.original;
        d.converted = d.convertBuffer;
        Convert(d.original, PresetMapOf(d), d.converted, status, d.numPixels);
        RunFilterChain();
        return true;
    }

    if (!Update(flags, kPresetCount, 0)) {
        d.corrected = d.original;
        d.converted = d.corrected;
        return false;
    }
    bool corrected = false;
    if (needToApplyNUC()) {
        // A correction that does not fit the frame corrects nothing: the raw frame stands in
        // rather than whatever the NUC buffer held before.
        corrected = ApplyNUC(d.original, d.nucBuffer, d.numPixels);
    }
    d.corrected = corrected ? d.nucBuffer : d.original;
    if (needToConvert()) {
        d.converted = d.convertBuffer;
        // With a store for them, the samples are counted as the look-up reads them, unless a
        // filter is to change the values after it.
        const bool countAlong = m_countStore && d.corrected.type == UInt16 && !filtersActive();
        if (countAlong) {
            m_countStore->StartAlong();
            CountSamplesAlong(&m_countAlong);
        }
        // The segmentation's marks go along too, where no filter is to change the values.
        SMarkAlong marks{0.0f, 0.0f, kStatusAboveSegmentation, kStatusBelowSegmentation};
        const bool markAlong =
            status && m_segmentation && d.corrected.type == UInt16 && !filtersActive() &&
            m_segmentation->FloatBounds(tyx::reduce::DataUnitToIsothermUnit(d.appliedUnit, d.appliedTempType),
                                        marks.above, marks.below);
        MarkValuesAlong(markAlong ? &marks : nullptr);
        // The per-pixel work over even pieces of the frame, on the pipeline's threads. A closure
        // rather than a function pointer: the type the std::function holds stays inside the library.
        Convert(d.corrected, d.converted, status, d.numPixels,
                [](std::uint32_t count, const std::function<void(std::uint32_t, std::uint32_t)>& body) {
                    detail::ForEachPiece(count, [&](std::size_t, std::size_t begin, std::size_t end) {
                        body(std::uint32_t(begin), std::uint32_t(end));
                    });
                });
        CountSamplesAlong(nullptr);
        MarkValuesAlong(nullptr);
        d.handOffs.statusExcludesNone = status && statusExcludesNone();
        if (valuesMarkedAlong()) {
            d.handOffs.segmentationMarked = true;
            d.handOffs.segmentationAbove = marks.above;
            d.handOffs.segmentationBelow = marks.below;
        }
        // Values read from a table by their counts alone; a filter that runs clears the hand-off.
        if (d.corrected.type == UInt16 && d.converted.type == Flt32)
            d.handOffs.valuesByCount = frameValuesByCount();
        if (countAlong) {
            const bool whole = samplesCountedAlong() && d.handOffs.valuesByCount;
            m_countStore->EndAlong(d.corrected.as<const std::uint16_t>(), d.numPixels, whole);
            d.handOffs.samplesCounted = whole;
        }
    } else {
        d.converted = d.corrected;
        ClearStatus(d);
    }
    RunFilterChain();
    return true;
}

void CReducer::RunFilterChain() {
    SImageData& d = *m_imageData;
    unsigned int chainStatus = imageFilterReady;
    bool ran = false;
    if (m_filtersEnabled && !m_chain.empty()) {
        STypedData data = d.converted;
        auto frameInfo = d.reduceObjects.GetFrameInfo(d.preset, false);
        for (auto& filter : m_chain) {
            if (!filter || !filter->active())
                continue;
            filter->SetUnit(d.appliedUnit, d.appliedTempType);
            data = filter->Process(data, d.width, d.height, frameInfo);
            ran = true;
            const int s = filter->status();
            if (s == imageFilterFailed)
                chainStatus = imageFilterFailed;
            else if (s == imageFilterFilling && chainStatus == imageFilterReady)
                chainStatus = imageFilterFilling;
        }
        if (ran) {
            d.filtered = data;
            // Marks made along by the values before the filters are not the filtered values' marks.
            if (d.handOffs.segmentationMarked)
                if (std::uint8_t* status = StatusOf(d))
                    ClearSegmentationMarks(status, d.numPixels);
            d.handOffs = {};
        }
    }
    m_status = chainStatus;
    // Nothing views a retired filter's output any more once filtered is set again below.
    m_retired.clear();
    if (!ran)
        d.filtered = d.converted;
    d.final = d.filtered;
}

bool CReducer::Reduce() {
    if (!ReduceImage())
        return false;
    ReduceRois();
    return true;
}

void CReducer::ReduceRois() {
    if (!m_rois)
        return;
    bool changed = false;
    // The count is read again after each region.
    for (unsigned int i = 1; i < m_rois->size(); ++i) {
        ReduceRoi(i);
        const auto roi = m_rois->at(i);
        changed = changed || (roi && roi->ownObjParApplied);
    }
    // The single-value conversions that follow in the frame (ranges, isotherms, fusion window)
    // must see the frame's scene, not that of the last region reduced.
    if (changed)
        ChangeBackToImageObjectParameters();
}

void CReducer::ReduceRoi(unsigned int i) {
    if (!m_rois)
        return;
    tyx::reduce::SRoiPtr roi = m_rois->at(i);
    if (!roi)
        return;
    SImageData& d = *m_imageData;
    auto frame = FrameObjectParameters(d);
    roi->ownObjParApplied = false;
    if (roi->type == tyx::reduce::ROI_ISOTHERM || (!roi->useEmissivity && !roi->useDistance))
        return;
    // A filter changed the image: values converted from the raw frame would not match it.
    if (d.filtered.data != d.converted.data || !canChangeObjectParameters())
        return;
    roi->ownObjParApplied = true;
    roi->GetIndicies(d.width, d.height, roi->roiIndices);
    roi->GetCenterIndicies(d.width, d.height);

    const float emissivity = roi->useEmissivity ? static_cast<float>(roi->emissivity) : frame->emissivity;
    const float distance = roi->useDistance ? static_cast<float>(roi->distance) : frame->distance;
    ChangeObjectParameters(SceneWith(*frame, emissivity, distance));

    const std::uint32_t count = static_cast<std::uint32_t>(roi->roiIndices.size());
    roi->roiValues.resize(count);
    roi->roiStatus.resize(count);
    const std::uint8_t* map = IsPresetMapped(d) ? PresetMapOf(d) : nullptr;
    Convert(d.corrected, map, roi->roiIndices.data(), count, STypedData(roi->roiValues.data(), tyx::Flt32),
            roi->roiStatus.data(), d.numPixels);
    roi->GetCenter();
}

// ---- single values --------------------------------------------------------------------------

bool CReducer::BaseToOutput(float value, float& out, unsigned char& presetOut, unsigned char presetIn) {
    if (!Convert(value, out, presetOut, presetIn))
        return false;
    if (m_filtersEnabled && !m_chain.empty()) {
        for (auto& filter : m_chain) {
            if (filter && filter->active())
                out = filter->ProcessSingle(out);
        }
    }
    return true;
}

float CReducer::ReverseThroughChain(float value) {
    if (!m_filtersEnabled || m_chain.empty())
        return value;
    for (auto i = m_chain.size(); i-- > 0;) {
        IImageFilter* filter = m_chain[i].get();
        if (filter && filter->active() && filter->isReversable())
            value = filter->ReverseSingle(value);
    }
    return value;
}

bool CReducer::OutputToBase(float value, float& out, unsigned char& presetOut, unsigned char presetIn) {
    return ConvertBack(ReverseThroughChain(value), out, presetOut, presetIn);
}

unsigned char CReducer::GuessPresetFromOutput(float value) {
    return CConvertContext::GuessPresetFromOutput(ReverseThroughChain(value));
}

bool CReducer::isReversable() {
    if (!CConvertContext::isReversable())
        return false;
    if (!m_filtersEnabled || m_chain.empty())
        return true;
    for (auto& filter : m_chain) {
        if (filter && !filter->isReversable())
            return false;
    }
    return true;
}

void CReducer::ChangeBackToImageObjectParameters() {
    auto frame = m_imageData->reduceObjects.GetObjectParameters(false);
    if (frame && canChangeObjectParameters())
        ChangeObjectParameters(*frame);
}

// ---- emissivity -----------------------------------------------------------------------------

bool CReducer::MeanWithEmissivity(tyx::STypedData data, tyx::TArray<float>& values,
                                  tyx::TArray<unsigned int>& indices, tyx::TArray<unsigned char>& status,
                                  float emissivity, float distance, CConvertContext& context, float& mean) {
    SImageData& d = *m_imageData;
    auto frame = FrameObjectParameters(d);
    context.ChangeObjectParameters(SceneWith(*frame, emissivity, distance));
    const std::uint32_t count = static_cast<std::uint32_t>(indices.size());
    if (values.size() < count)
        values.resize(count);
    if (status.size() < count)
        status.resize(count);
    const std::uint8_t* map = IsPresetMapped(d) ? PresetMapOf(d) : nullptr;
    if (!context.Convert(data, map, indices.data(), count, STypedData(values.data(), tyx::Flt32),
                         status.data(), d.numPixels))
        return false;
    double sum = 0.0;
    std::uint32_t n = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        if ((status[k] & kOutsideSegmentation) == 0) {
            sum += double(values[k]);
            ++n;
        }
    }
    mean = n ? static_cast<float>(sum / double(n)) : 0.0f;
    return true;
}

float CReducer::CalcMeanTempWithEmissivity(tyx::STypedData data, tyx::TArray<float>& values,
                                           tyx::TArray<unsigned int>& indices,
                                           tyx::TArray<unsigned char>& status, float emissivity,
                                           float distance, CConvertContext& context) {
    float mean = 0.0f;
    // Values the conversion did not write are no mean at all.
    if (!MeanWithEmissivity(data, values, indices, status, emissivity, distance, context, mean))
        return std::numeric_limits<float>::quiet_NaN();
    return mean;
}

bool CReducer::CalcEmissivity(unsigned int roiIndex, float knownTemperature, float& emissivity,
                              float& meanTemperature) {
    if (!m_rois || roiIndex == 0 || roiIndex >= m_rois->size())
        return false;
    tyx::reduce::SRoiPtr roi = m_rois->at(roiIndex);
    SImageData& d = *m_imageData;
    if (!roi || roi->type == tyx::reduce::ROI_ISOTHERM || !d.reduceObjects.GetSourceInfo(false))
        return false;

    // A context of its own, so that the search leaves the reducer's context as it was.
    CConvertContext context;
    context.setReduceObjs(&d.reduceObjects);
    context.SetModel(GetModel());
    context.SetUnit(m_unit, m_tempType);
    bool flags[kPresetCount];
    const bool mapped = IsPresetMapped(d);
    PresetFlags(d, mapped, flags);
    context.Update(flags, kPresetCount, 0);
    STypedData data = d.original;
    if (!mapped && context.needToApplyNUC())
        data = d.corrected;

    tyx::TArray<unsigned int> indices;
    roi->GetIndicies(d.width, d.height, indices);
    tyx::TArray<float> values;
    tyx::TArray<unsigned char> status;
    values.resize(indices.size());
    status.resize(indices.size());

    auto frame = FrameObjectParameters(d);
    const float start = roi->useEmissivity ? static_cast<float>(roi->emissivity) : frame->emissivity;
    const float distance = roi->useDistance ? static_cast<float>(roi->distance) : frame->distance;
    auto meanAt = [&](float e, float& mean) {
        return MeanWithEmissivity(data, values, indices, status, e, distance, context, mean);
    };
    auto distanceTo = [knownTemperature](float mean) {
        return std::fabs(double(mean) - double(knownTemperature));
    };

    float bestEmissivity = start, bestMean = 0.0f;
    // A region the search context cannot convert has no emissivity to find.
    if (!meanAt(start, bestMean))
        return false;
    float high = 0.0f, low = 0.0f;
    meanAt(0.9f, high);
    meanAt(0.1f, low);
    const bool rising = high > low;

    std::uint32_t lo = 1, hi = kEmissivitySteps, mid = kEmissivitySteps / 2;
    for (int round = 0; round < kEmissivityRounds && lo <= hi; ++round) {
        const float e = static_cast<float>(double(mid) / double(kEmissivitySteps));
        float m = std::numeric_limits<float>::quiet_NaN();
        meanAt(e, m);
        if (distanceTo(m) < distanceTo(bestMean)) {
            bestEmissivity = e;
            bestMean = m;
        }
        // A mean that does not compare moves up, as one on the low side of the known value.
        const bool below = rising ? !(m > knownTemperature) : !(m < knownTemperature);
        if (below)
            lo = mid + 1;
        else
            hi = mid - 1;
        mid = (lo + hi) / 2;
    }
    emissivity = bestEmissivity;
    meanTemperature = bestMean;
    return true;
}

// ---- the chain ------------------------------------------------------------------------------

void CReducer::setFiltersEnabled(bool enabled) {
    if (enabled == m_filtersEnabled)
        return;
    m_status = kChainChanged;
    m_filtersEnabled = enabled;
}

bool CReducer::filtersActive() const {
    if (!m_filtersEnabled)
        return false;
    for (const auto& filter : m_chain) {
        if (filter && filter->active())
            return true;
    }
    return false;
}

void CReducer::AddFilter(tyx::TSharedPtr<IImageFilter> filter) {
    // An empty pointer is no filter: the chain would have nothing to run.
    if (!filter)
        return;
    m_status = kChainChanged;
    try {
        m_chain.push_back(filter);
    } catch (const std::exception&) {
        // The chain keeps its previous content.
    }
}

bool CReducer::FindToEdit(const tyx::TSharedPtr<IImageFilter>& filter, std::uint64_t& index) {
    if (!filter)
        return false;
    for (index = 0; index < m_chain.size(); ++index) {
        if (m_chain[index].get() == filter.get()) {
            m_status = kChainChanged;
            return true;
        }
    }
    return false;
}

void CReducer::RemoveFilter(tyx::TSharedPtr<IImageFilter> filter) {
    std::uint64_t i = 0;
    if (!FindToEdit(filter, i))
        return;
    try {
        // The views of the frame buffers may point into its output until the next run.
        m_retired.push_back(filter);
    } catch (const std::exception&) {
        // It leaves the chain all the same.
    }
    m_chain.remove(i);
}

void CReducer::MoveFilter(tyx::TSharedPtr<IImageFilter> filter, int step) {
    std::uint64_t i = 0;
    if (!FindToEdit(filter, i))
        return;
    const std::uint32_t to = static_cast<std::uint32_t>(i) + static_cast<std::uint32_t>(step);
    try {
        m_chain.move(i, to);
    } catch (const std::exception&) {
        // A target outside the chain leaves the order as it was.
    }
}

tyx::TSharedPtr<IImageFilter> CReducer::filterAt(unsigned int i) {
    return m_chain[i];
}

bool CReducer::SaveFilterChain(tyx::CXMLFile& xml, tyx::CString documentPath) {
    SaveImageFilterChainXml(xml, m_filtersEnabled, m_chain, documentPath);
    return true;
}

bool CReducer::LoadFilterChain(tyx::CXMLFile& xml, tyx::CString documentPath) {
    bool enabled = m_filtersEnabled;
    const auto before = m_chain.size();
    LoadImageFilterChainXml(xml, enabled, m_chain, documentPath);
    if (enabled != m_filtersEnabled) {
        m_status = kChainChanged;
        m_filtersEnabled = enabled;
    }
    if (m_chain.size() != before)
        m_status = kChainChanged;
    return true;
}

} // namespace tyx::ir
