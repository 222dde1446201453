// The camera object's regions: their own converted samples (own emissivity or distance), the
// value isotherms' masks and limits, and the statistics, areas and lengths of every region, which
// are measured as the analysis pipeline measures them.
#include "CameraObjectData.h"

#include "tyx/reduce/RoiMeasure.h"
#include "tyx/reduce/Stats.h"

namespace tyx::cam {

using namespace detail;
using tyx::reduce::CObjectParametersReduceObject;
using tyx::reduce::EIsothermUnit;
using tyx::reduce::SRoiPtr;

// ---- isotherms across a unit change ---------------------------------------------------------

void CCamera::PreChangeUnit(EIsothermUnit oldUnit) {
    SData& d = *m_d;
    tyx::reduce::CConvertContextConversion conversion(d.convertContext);
    d.isotherms.Record(d.rois, oldUnit, conversion);
}

void CCamera::PostChangeUnit(EIsothermUnit newUnit) {
    SData& d = *m_d;
    if (newUnit < tyx::reduce::kIsothermUnitCount) {
        tyx::reduce::CConvertContextConversion conversion(d.convertContext);
        for (const SRoiPtr& roi : d.rois) {
            // Limits already given in the new unit are kept as they are.
            if (roi && roi->type == tyx::reduce::ROI_ISOTHERM && roi->isoKind == 1 && roi->isoDirty[newUnit])
                d.isotherms.Restore(*roi, newUnit, conversion);
        }
    }
    d.isotherms.Clear();
}

// ---- ROIs ----------------------------------------------------------------------------------

void CCamera::UpdateRois() {
    for (std::uint32_t i = 1; i < m_d->rois.size(); ++i)
        UpdateRoiData(i);
    for (std::uint32_t i = 0; i < m_d->rois.size(); ++i)
        UpdateRoiStats(i);
}

void CCamera::UpdateRoiData(std::uint32_t index) {
    SData& d = *m_d;
    SRoiPtr roi = d.rois.at(index);
    if (!roi)
        return;
    if (roi->type == tyx::reduce::ROI_ISOTHERM) {
        UpdateIsothermData(index);
        return;
    }
    roi->ownObjParApplied = false;
    if (roi->type == tyx::reduce::ROI_IMAGE || !(roi->useEmissivity || roi->useDistance) ||
        !d.convertContext.canChangeObjectParameters())
        return;
    roi->ownObjParApplied = true;
    const std::uint32_t w = width(), h = height();
    roi->GetIndicies(w, h, roi->roiIndices);
    roi->GetCenterIndicies(w, h);

    CObjectParametersReduceObject own;
    const CObjectParametersReduceObject frame =
        d.frameObjectParameters ? *d.frameObjectParameters : CObjectParametersReduceObject();
    own.emissivity = roi->useEmissivity ? float(roi->emissivity) : frame.emissivity;
    own.distance = roi->useDistance ? float(roi->distance) : frame.distance;
    own.reflectedTemp = frame.reflectedTemp;
    own.atmosphereTemp = frame.atmosphereTemp;
    own.extOpticsTemp = frame.extOpticsTemp;
    own.extOpticsTrans = frame.extOpticsTrans;
    own.estAtmTrans = frame.estAtmTrans;
    own.relativeHumidity = frame.relativeHumidity;
    own.valid = frame.valid;
    d.convertContext.ChangeObjectParameters(own);

    const std::uint32_t count = static_cast<std::uint32_t>(roi->roiIndices.size());
    roi->roiValues.resize(count);
    roi->roiStatus.resize(count);
    const tyx::STypedData samples(roi->roiValues.data(), tyx::Flt32);
    if (d.isSuperframe)
        d.convertContext.Convert(TypedDataOf(d.adjusted), BytesOf(d.presetMap), roi->roiIndices.data(), count,
                                 samples, roi->roiStatus.data(), d.grabbedPixels());
    else
        d.convertContext.Convert(TypedDataOf(d.adjusted), roi->roiIndices.data(), count, samples,
                                 roi->roiStatus.data(), d.grabbedPixels());
    roi->GetCenter();
}

void CCamera::UpdateIsothermData(std::uint32_t index) {
    SData& d = *m_d;
    SRoiPtr roi = d.rois.at(index);
    SRoiPtr whole = d.rois.at(0);
    if (!roi || !whole)
        return;
    const EIsothermUnit u = d.isothermUnit();
    if (u >= tyx::reduce::kIsothermUnitCount)
        return;
    const double min = whole->stats.minValue;
    const double max = whole->stats.maxValue;
    const float range = float(max - min);
    if (roi->isoDirty[u]) {
        roi->isoMin[u] = min + roi->isoMinFraction * range;
        roi->isoMax[u] = min + roi->isoMaxFraction * range;
        roi->isoDirty[u] = false;
    }
    if (!roi->isoUseMin)
        roi->isoMin[u] = min;
    if (!roi->isoUseMax)
        roi->isoMax[u] = max;
    tyx::reduce::UpdateIsothermBitmask(TypedDataOf(d.final), width(), height(), roi->bitmask,
                                       roi->bitmaskStride, roi->isoMin[u], roi->isoMax[u], roi->isoInverted);
    // A flat image has no range to place the thresholds in: the fractions stay as they were.
    if (range != 0.0f) {
        roi->isoMinFraction = (roi->isoMin[u] - min) / range;
        roi->isoMaxFraction = (roi->isoMax[u] - min) / range;
    }
}

void CCamera::UpdateRoiStats(std::uint32_t index) {
    SData& d = *m_d;
    SRoiPtr roi = d.rois.at(index);
    if (!roi)
        return;
    if (roi->type == tyx::reduce::ROI_ISOTHERM) {
        UpdateIsothermStats(index);
        return;
    }
    tyx::reduce::MeasureRoi(TypedDataOf(d.final), width(), height(), BytesOf(d.status),
                            tyx::reduce::GetPixelGeometry(d.reduceObjects), *roi);
}

void CCamera::UpdateIsothermStats(std::uint32_t index) {
    SData& d = *m_d;
    SRoiPtr roi = d.rois.at(index);
    if (!roi)
        return;
    tyx::reduce::MeasureIsotherm(TypedDataOf(d.final), width(), height(), BytesOf(d.status),
                                 tyx::reduce::GetPixelGeometry(d.reduceObjects), *roi);
}

} // namespace tyx::cam
