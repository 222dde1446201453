// The frame's reduce objects refreshed from the controller, and what the live source derives from
// them: the correction clamp of plain grayscale data, the editable object parameters and their
// calibrated distance and transmission, and the abatement configuration of the calibrated presets.
#include "tyx/ir/Realtime.h"
#include "tyx/ir/internal/RealtimePrivate.h"

#include "RealtimeSettings.h"
#include "tyx/Path.h"
#include "tyx/ir/ImageData.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cmath>

namespace tyx::ir {
namespace {

using tyx::reduce::CObjectParametersReduceObject;

// The count limits a preset gets when its calibration page does not qualify.
constexpr std::uint16_t kDefaultLowerCounts = 1000;
constexpr std::uint16_t kDefaultUpperCounts = 15000;

void ApplyClamp(const tyx::reduce::CSourceInfoReduceObject& source,
                tyx::reduce::CCorrectionCfgReduceObject& cfg) {
    // Plain grayscale data with no bit shift is clamped to what the A/D converter can give.
    cfg.clamp = source.pixelType == tyx::pixelGrayscale && source.adBitShift == 0;
    if (cfg.clamp) {
        cfg.clampMin = 0.0;
        cfg.clampMax = std::ldexp(1.0, source.adBits) - 1.0;
    }
}

void ApplyCalibrationToParameters(const tyx::CRCalFile& cal, CObjectParametersReduceObject& parameters,
                                  bool copyValues) {
    const bool transmissionWasEditable =
        (parameters.editable & CObjectParametersReduceObject::AtmosphericTrans) != 0;
    parameters.editable |=
        CObjectParametersReduceObject::Emissivity | CObjectParametersReduceObject::AtmosphericTrans;
    if (!transmissionWasEditable)
        parameters.editable |= CObjectParametersReduceObject::NoCalcAtmTrans;
    // Without automatic transmission a transmission of 0 ("computed") means none at all.
    if ((parameters.editable & CObjectParametersReduceObject::NoCalcAtmTrans) != 0 &&
        parameters.atmTrans == 0.0f)
        parameters.atmTrans = 1.0f;
    if (!copyValues)
        return;
    double factor = 0.0;
    if (cal.GetTPFact(0, factor) && factor != 0.0)
        parameters.atmTrans = static_cast<float>(1.0 / factor);
    if (cal.slantRangeValid)
        parameters.distance = static_cast<float>(cal.slantRange);
}

std::uint16_t Counts16(double counts) {
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(counts));
}

void ApplyCalibrationToAbatement(const tyx::CRCalFile& cal,
                                 const tyx::reduce::CSourceInfoReduceObject* source,
                                 tyx::reduce::CReduceObjectArray& objects) {
    std::uint16_t lower[CRealtime::kPresets], upper[CRealtime::kPresets];
    bool qualifies[CRealtime::kPresets] = {};
    tyx::TArray<tyx::reduce::SAbateSortHelper> entries;
    for (unsigned i = 0; i < unsigned(CRealtime::kPresets); ++i) {
        lower[i] = kDefaultLowerCounts;
        upper[i] = kDefaultUpperCounts;
        if (i >= cal.pageCount())
            continue;
        const tyx::TSharedPtr<tyx::CRCalFile::SCalPage> page = cal.page(i);
        if (!page || page->pointCount() < 2 || page->enabledPointCount() == 0)
            continue;
        tyx::reduce::SAbateSortHelper entry;
        entry.preset = static_cast<std::uint8_t>(i);
        entry.maxTemp = static_cast<float>(page->rangeMaxTemperature);
        entry.intTime = source ? source->presetInfo[i].intTime : 0.0;
        entries.push_back(entry);
        qualifies[i] = true;
        lower[i] = Counts16(page->rangeMinCounts);
        upper[i] = Counts16(page->rangeMaxCounts);
    }
    if (entries.empty())
        return;
    const tyx::TSharedPtr<tyx::reduce::CAbateCfgReduceObject> abate = objects.GetAbateCfg(true);
    if (!abate || (abate->valid && abate->hold))
        return;
    tyx::reduce::SAbateSortHelper::Sort(entries);
    abate->valid = true;
    abate->hold = false;
    abate->reserved = 0;
    for (std::size_t k = 0; k < entries.size(); ++k)
        abate->order[k] = entries[k].preset;
    // The data-reduction library reads the limits by preset, so each calibrated preset's limits go
    // to its own index; the order slots take the sorted presets.
    for (int i = 0; i < CRealtime::kPresets; ++i) {
        if (qualifies[i]) {
            abate->low[i] = lower[i];
            abate->high[i] = upper[i];
        }
    }
}

} // namespace

void NameFrameFilter(tyx::reduce::CReduceObjectArray& objects, const tyx::reduce::IFilterPtr& unpacker) {
    if (const auto source = objects.GetSourceInfo(false); source && unpacker)
        source->frameFilter = unpacker->GetName();
}

void CRealtime::OnReduceObjectsChangedCamPanel(bool changed) {
    const tyx::TSharedPtr<tyx::cam::IController> c = controller();
    if (!c)
        return;
    const tyx::CString dir = cameraSettingsDir();
    d->m_fileSystem->MakeDir(dir, true);
    if (d->m_imageData) {
        tyx::reduce::CReduceObjectArray& objects = d->m_imageData->reduceObjects;
        tyx::reduce::CReduceObjectsWriteLock lock(objects);
        // The controller declares afresh what the user may edit.
        if (const auto parameters = objects.GetObjectParameters(false))
            parameters->editable = 0;
        c->GetReduceObjects(objects);
        if (const StreamPtr s = LoadStream())
            NameFrameFilter(objects, s->unpacker);

        const auto cfg = objects.GetCorrectionCfg(true);
        const auto source = objects.GetSourceInfo(false);
        const auto cal = objects.GetObjectByType<tyx::reduce::CRCalReduceObject>(-1, false);
        if (const auto abate = objects.GetAbateCfg(false))
            abate->hold = false;
        if (source && cfg)
            ApplyClamp(*source, *cfg);
        if (cal) {
            tyx::TSharedPtr<CObjectParametersReduceObject> parameters = objects.GetObjectParameters(false);
            bool copyValues = parameters && !parameters->hold;
            if (!parameters) {
                // Created here, the parameters keep the calibration's values from now on.
                parameters = objects.GetObjectParameters(true);
                if (parameters) {
                    parameters->valid = true;
                    parameters->hold = true;
                    copyValues = true;
                }
            }
            if (parameters)
                ApplyCalibrationToParameters(cal->cal, *parameters, copyValues);
            ApplyCalibrationToAbatement(cal->cal, source.get(), objects);
        }
    }
    SaveInfo(dir);
    if (d->m_realtimeListener)
        d->m_realtimeListener->ReduceObjectsChanged(changed);
}

} // namespace tyx::ir
