// Units and temperature scale, the corrections, the object-parameter override and the field of
// view, with the pushes of what the source offers and holds.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/InitialUnit.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyx/reduce/RCalReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <QMutexLocker>

#include <optional>

bool contains(const tyx::TArray<tyx::EUnit>& units, tyx::EUnit unit) {
    for (tyx::EUnit held : units)
        if (held == unit)
            return true;
    return false;
}

tyx::EUnit InitialUnit(const tyx::TArray<tyx::EUnit>& units) {
    constexpr tyx::EUnit kPreferred[] = {tyx::unitTemperatureFactory, tyx::unitTemperatureUser,
                                         tyx::unitRGBAverage, tyx::unitCounts};
    // The outer loop follows the preference, not the order the source lists. A source offering
    // counts and then user temperature gets user temperature.
    for (tyx::EUnit unit : kPreferred)
        if (contains(units, unit))
            return unit;
    // With none of the preferred units the first one offered is taken, and an empty list gives
    // counts, so callers need no test.
    return units.size() > 0 ? units[0] : tyx::unitCounts;
}

namespace {

// A file's temporal plot follows the document's object parameters unless its ROI brings both
// its own emissivity and its own distance.
bool FollowsObjectParameters(TemporalPlotData& plot) {
    // Guards plot.roi while it is looked at, so a caller must not hold this plot's mutex already.
    QMutexLocker lock(&plot.mutex);
    return !plot.roi || !(plot.roi->useEmissivity && plot.roi->useDistance);
}

// The stored record after a change to `requested` (the automatic values are the stored ones).
void ApplyFov(tyx::reduce::CFOVReduceObject& stored, const tyx::reduce::CFOVReduceObject& requested) {
    if (!requested.valid) {
        // The automatic values are left untouched here, so a later request for the automatic pair
        // can still bring them back.
        stored.valid = false;
        stored.useAutoFov = false;
        stored.ihFov = 0.0;
        stored.ivFov = 0.0;
    } else if (requested.useAutoFov) {
        // The automatic pair is in use only as far as it is known.
        stored.ihFov = stored.autoIhFov;
        stored.ivFov = stored.autoIvFov;
        stored.useAutoFov = true;
        // If no automatic pair is known, useAutoFov becomes true while valid becomes false: the
        // choice is remembered but gives no field of view.
        stored.valid = stored.autoFovValid;
    } else {
        // A manual pair leaves the stored automatic values in place as well.
        stored.ihFov = requested.ihFov;
        stored.ivFov = requested.ivFov;
        stored.useAutoFov = false;
        stored.valid = true;
    }
}

} // namespace

void DocumentModelWorker::SetUnit(tyx::EUnit unit, tyx::ETempType tempType) {
    Post(eOrdered, [this, unit, tempType] {
        // Read before the unit changes, so the decision below rests on the mode the user had.
        const tyx::ir::ELevelAndSpan mode = d->m_pipeline.levelAndSpan();
        d->m_pipeline.PreChangeUnit();
        d->m_pipeline.setUnit(unit);
        d->m_pipeline.setTemperatureType(tempType);
        // Stands between the two halves of the change, so that PostChangeUnit finds the data
        // already reduced to the new unit.
        d->m_pipeline.Reduce();
        d->m_pipeline.PostChangeUnit();
        if (mode == tyx::ir::LS_MANUAL) {
            double min = 0.0;
            double max = 0.0;
            d->m_pipeline.GetLevelAndSpan(min, max);
            // In manual mode the limits are now in another unit, so they are sent as new initial
            // values and not only as an update.
            emit initLevelAndSpan(min, max);
        }
        UnitsUpdated(true);
    });
}

void DocumentModelWorker::SetNucConfig(bool applyNuc, bool applyBP) {
    Post(eOrdered, [this, applyNuc, applyBP] {
        d->m_pipeline.setApplyNUC(applyNuc);
        d->m_pipeline.setApplyBP(applyBP);
        d->m_pipeline.Reduce();
        // The unit is the same, so no initial segmentation is sent, but live plots are still
        // emptied because their samples were reduced with the old correction.
        UnitsUpdated(false);
    });
}

void DocumentModelWorker::UnitsUpdated(bool unitChanged) {
    UpdateStages();
    // The result withholds only the image signal; the other pushes go out even when rendering
    // failed.
    const bool rendered = RenderFrame();
    // Live samples were taken in the old unit; a file's plots are rebuilt over the file.
    for (TemporalPlotDataPtr plot : d->m_temporalPlots) {
        if (isLive()) {
            // The three lists are cleared under one lock, so a reader that takes the mutex finds
            // them equally long. The lock ends before temporalPlotDirty, whose receiver may take
            // it again.
            QMutexLocker lock(&plot->mutex);
            plot->values.clear();
            plot->times.clear();
            plot->frameNumbers.clear();
        }
        emit temporalPlotDirty(plot);
    }
    UpdatePlots();
    PushImageRangeUpdate();
    PushStatsUpdate();
    PushIsothermUpdate();
    if (unitChanged)
        PushInitialSegmentation();
    if (rendered)
        emit renderedImage(d->m_renderedImage);
    PushLevelAndSpanUpdate();
    PushVbqFusionLevelAndSpanUpdate();
    UpdateCursor();
    PushScaleUpdate();
    PushFilterStatusUpdate();
    SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
}

void DocumentModelWorker::SetObjectParameters(tyx::reduce::CObjectParametersReduceObject objPar) {
    Post(eOrdered, [this, objPar] {
        d->m_pipeline.SetObjectParameters(objPar);
        ImageObjectParametersUpdated();
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

void DocumentModelWorker::DefaultObjectParameters() {
    Post(eOrdered, [this] {
        d->m_pipeline.DefaultObjectParameters();
        ImageObjectParametersUpdated();
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

void DocumentModelWorker::ImageObjectParametersUpdated() {
    // The new parameters reach the data only through this, so it has to precede the stages, the
    // rendering and the pushes in ReevaluateFrame.
    d->m_pipeline.Reduce();
    ReevaluateFrame(&FollowsObjectParameters);
    PushFilterStatusUpdate();
}

// dirty decides which of a file's plots are rebuilt and is not called for a live source, whose
// samples stay, unlike in UnitsUpdated. Nothing is saved here; that is left to the callers.
void DocumentModelWorker::ReevaluateFrame(bool (*dirty)(TemporalPlotData& plot)) {
    UpdateStages();
    const bool rendered = RenderFrame();
    UpdatePlots();
    PushImageRangeUpdate();
    PushStatsUpdate();
    if (rendered)
        emit renderedImage(d->m_renderedImage);
    PushObjectParametersUpdate();
    PushLevelAndSpanUpdate();
    if (!isLive())
        for (TemporalPlotDataPtr plot : d->m_temporalPlots)
            if (dirty(*plot))
                emit temporalPlotDirty(plot);
    UpdateCursor();
    PushScaleUpdate();
}

void DocumentModelWorker::SetFov(tyx::reduce::CFOVReduceObject fov) {
    Post(eOrdered, [this, fov] {
        {
            // Limited to the inner block, because PushFovUpdate takes the write lock itself and
            // doTick follows with a complete reduce and render.
            tyx::reduce::CReduceObjectsWriteLock lock(*reduceObjects());
            const auto stored = reduceObjects()->GetFOV(true);
            ApplyFov(*stored, fov);
            // A calibration that carries an IFOV of its own follows the record.
            const auto calibration = reduceObjects()->GetObjectByType<tyx::reduce::CRCalReduceObject>(
                tyx::reduce::IReduceObject::kNoPreset, false);
            bool calibrationChanged = false;
            double horizontal = 0.0;
            double vertical = 0.0;
            bool valid = false;
            // A calibration without a valid field of view of its own is not given one.
            if (calibration && calibration->cal.GetFOV(horizontal, vertical, valid) && valid) {
                // Takes the values from the stored record, not the request: when the automatic
                // pair was asked for, ApplyFov has put that pair there.
                calibration->cal.SetFOV(stored->ihFov, stored->ivFov, stored->valid);
                calibrationChanged = true;
            }
            const auto file = d->m_pipeline.filePlayer()->file();
            // Only an open file is written to, and each record only if the file accepts its type;
            // the calibration is written only if it was changed above.
            if (d->m_pipeline.isOpen() && file) {
                if (file->CanUpdateReduceObject(tyx::reduce::CFOVReduceObject::classTypeID()))
                    file->UpdateReduceObject(stored);
                if (calibrationChanged &&
                    file->CanUpdateReduceObject(tyx::reduce::CRCalReduceObject::classTypeID()))
                    file->UpdateReduceObject(calibration);
            }
        }
        PushFovUpdate();
        // Draws the current frame again without advancing; on a live source this grabs a new
        // frame.
        doTick(false);
    });
}

void DocumentModelWorker::PushInitialUnit() {
    tyx::TArray<tyx::EUnit> units;
    {
        // Covers only the query. The unit is chosen and announced after the lock is gone, so
        // receivers do not run under it.
        tyx::reduce::CReduceObjectsReadLock lock(*reduceObjects());
        d->m_pipeline.GetUnits(units);
    }
    const tyx::EUnit unit = InitialUnit(units);
    d->m_pipeline.setUnit(unit);
    // Each newly announced source starts in Celsius, whatever scale was in use before.
    d->m_pipeline.setTemperatureType(tyx::eTempCelsius);
    emit initUnit(unit, tyx::eTempCelsius);
}

void DocumentModelWorker::PushAvailableUnits() {
    tyx::TArray<tyx::EUnit> units;
    {
        tyx::reduce::CReduceObjectsReadLock lock(*reduceObjects());
        d->m_pipeline.GetUnits(units);
    }
    QList<tyx::EUnit> list;
    for (tyx::EUnit unit : units)
        list.append(unit);
    emit availableUnitsChanged(list);
}

void DocumentModelWorker::PushNucMaskUpdate() {
    emit updateNucMask(d->m_pipeline.hasNUCMask(), d->m_pipeline.hasBPMask());
}

void DocumentModelWorker::PushFovUpdate() {
    tyx::reduce::CFOVReduceObject copy;
    {
        // GetFOV(true) is called under the write lock here and in SetFov, while the list of source
        // information calls it with false under a read lock.
        tyx::reduce::CReduceObjectsWriteLock lock(*reduceObjects());
        // The signal carries a copy made under the lock, so receivers do not read the shared
        // record while another thread changes it.
        copy = *reduceObjects()->GetFOV(true);
    }
    emit updateFov(copy);
}

void DocumentModelWorker::PushHasUserCalUpdate() {
    bool user = false;
    {
        tyx::reduce::CReduceObjectsReadLock lock(*reduceObjects());
        const auto calibration = reduceObjects()->GetObjectByType<tyx::reduce::CRCalReduceObject>(
            tyx::reduce::IReduceObject::kNoPreset);
        // A source without a calibration record reports false, the same as one whose calibration
        // is not the user's.
        user = calibration && calibration->user;
    }
    emit updateHasUserCal(user);
}
