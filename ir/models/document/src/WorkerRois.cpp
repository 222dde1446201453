// ROI commands and the pushes of ROI lists, statistics and isotherm ranges. The GUI side names an
// ROI by its shared pointer; every job looks it up again in the pipeline's list and leaves a
// record that is no longer there alone, without a workspace save.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyx/File.h"

#include <QDebug>

#include <cstring>
#include <utility>

namespace {

// Qt strings are UTF-16, while names and paths are handed to the tyx side as UTF-8 bytes.
tyx::CString Utf8(const QString& text) {
    return tyx::CString(text.toUtf8().toStdString());
}

// Red goes in the lowest byte and alpha in the highest, so opaque red (255, 0, 0, 255) packs to
// 0xFF0000FF. Each channel is cast to unsigned before its shift, which keeps an alpha of 255 from
// overflowing a signed int.
std::uint32_t PackColor(const QColor& color) {
    return std::uint32_t(color.red()) | std::uint32_t(color.green()) << 8 |
           std::uint32_t(color.blue()) << 16 | std::uint32_t(color.alpha()) << 24;
}

// An isotherm of kind 0 takes its range from the scale, so its statistics have to be pushed again
// after each scale change.
bool IsIndexIsotherm(const tyx::reduce::SRoi& roi) {
    return roi.type == tyx::reduce::ROI_ISOTHERM && roi.isoKind == 0;
}

} // namespace

// Posts `edit(index, record)` as an ordered command on the list's own record of `roi`; the
// workspace is saved after an edit that found its record. Point edits come in bursts (a pointer
// drag sends one per move): their save is one ordered job posted behind the commands already
// waiting, so a burst writes the workspace once, after its last edit.
template <typename F> void DocumentModelWorker::PostRoiEdit(tyx::reduce::SRoiPtr roi, bool burst, F&& edit) {
    // The lookup happens when the job runs, not when it is posted, because commands queued ahead
    // may have removed the record or shifted its index.
    Post(eOrdered, [this, roi = std::move(roi), burst, edit = std::forward<F>(edit)]() mutable {
        const std::uint32_t index = rois()->IndexOf(roi);
        if (index == tyx::reduce::CRoiList::npos)
            return;
        // The edit gets the index as well as the record because RoiUpdated and the pipeline
        // address an ROI by position. The index holds only within this job, so an edit must not
        // keep it for later.
        edit(index, *rois()->at(index));
        if (!burst) {
            SaveWorkspaceToReduceObject();
        } else if (!d->m_roiSavePending) {
            // With drag edits A, B and C waiting, A posts the save behind C, B and C find the flag
            // set and post nothing, and the save then runs once. One flag serves edits of all
            // ROIs.
            d->m_roiSavePending = true;
            Post(eOrdered, [this] {
                // The flag is cleared when the save starts, so an edit that runs after it posts a
                // new save. If it stayed set, later bursts would never be saved.
                d->m_roiSavePending = false;
                SaveWorkspaceToReduceObject();
            });
        }
    });
}

// The pointer is returned before the job has added the record to the list. The caller can use it
// at once to name the ROI: commands posted afterwards run behind the add and find it. The record
// has only its type set here; points and mask come with UpdateRoi.
tyx::reduce::SRoiPtr DocumentModelWorker::CreateRoi(tyx::reduce::ERoiType type) {
    tyx::reduce::SRoiPtr roi(new tyx::reduce::SRoi);
    roi->type = type;
    Post(eOrdered, [this, roi] {
        rois()->add(roi);
        SaveWorkspaceToReduceObject();
    });
    return roi;
}

void DocumentModelWorker::RenameRoi(tyx::reduce::SRoiPtr roi, QString name) {
    PostRoiEdit(std::move(roi), false,
                [name = Utf8(name)](std::uint32_t, tyx::reduce::SRoi& record) { record.name = name; });
}

// The colour is packed while the command is being posted, so the job carries only plain values.
// The edit does not call RoiUpdated, so no reduction, statistics push or render follows from it.
void DocumentModelWorker::UpdateRoiInfo(tyx::reduce::SRoiPtr roi, QColor color, int paletteIndex) {
    PostRoiEdit(std::move(roi), false,
                [color = PackColor(color), paletteIndex](std::uint32_t, tyx::reduce::SRoi& record) {
                    record.color = color;
                    record.paletteIndex = paletteIndex;
                });
}

void DocumentModelWorker::UpdateRoiOptions(tyx::reduce::SRoiPtr roi, bool drawName, bool drawMinMaxMarkers) {
    PostRoiEdit(std::move(roi), false,
                [drawName, drawMinMaxMarkers](std::uint32_t, tyx::reduce::SRoi& record) {
                    record.drawName = drawName;
                    record.drawMinMaxMarkers = drawMinMaxMarkers;
                });
}

// Replaces the whole outline, rebuilds the mask from it and then has the results recomputed. This
// is the edit that passes burst as true, so its workspace save is deferred and shared.
void DocumentModelWorker::UpdateRoi(tyx::reduce::SRoiPtr roi, QList<QPointF> points) {
    PostRoiEdit(std::move(roi), true,
                [this, points = std::move(points)](std::uint32_t index, tyx::reduce::SRoi& record) {
                    // Both point lists are emptied first and then filled with the same
                    // coordinates; otherwise the new points would be appended to the old outline.
                    // An empty list of points leaves both empty.
                    record.points.clear();
                    record.pointsCopy.clear();
                    for (const QPointF& point : points) {
                        record.points.push_back({point.x(), point.y()});
                        record.pointsCopy.push_back({point.x(), point.y()});
                    }
                    // The mask covers the frame: a new ROI's own mask size is still 0 x 0.
                    record.bitmaskImageSize[0] = rois()->width();
                    record.bitmaskImageSize[1] = rois()->height();
                    // The mask needs the new points and the frame size, so it is rebuilt after
                    // both are set. It also has to precede RoiUpdated, which is told here to send
                    // a copy of the mask along with the statistics.
                    record.UpdateBitmask();
                    RoiUpdated(index, true);
                });
}

// The emissivity and distance values are stored even when their use flags are false. The outline
// does not change, so RoiUpdated recomputes the results but sends no mask.
void DocumentModelWorker::UpdateRoiObjPar(tyx::reduce::SRoiPtr roi, bool useEmissivity, double emissivity,
                                          bool useDistance, double distance) {
    PostRoiEdit(std::move(roi), false, [=, this](std::uint32_t index, tyx::reduce::SRoi& record) {
        record.useEmissivity = useEmissivity;
        record.emissivity = emissivity;
        record.useDistance = useDistance;
        record.distance = distance;
        RoiUpdated(index);
    });
}

void DocumentModelWorker::UpdateIsotherm(tyx::reduce::SRoiPtr roi, bool useMin, double min, bool useMax,
                                         double max, bool inverted) {
    PostRoiEdit(std::move(roi), false, [=, this](std::uint32_t index, tyx::reduce::SRoi& record) {
        const tyx::reduce::EIsothermUnit unit =
            tyx::reduce::DataUnitToIsothermUnit(d->m_pipeline.unit(), d->m_pipeline.temperatureType());
        // Bounds are kept per unit. The given range is written only to the slot of the unit now in
        // use, which is then marked clean. The other slots still hold the previous range, so they
        // are marked dirty first; clearing the flag before this call would not mark the same set
        // of slots by intent as clearly.
        record.MarkAllAsDityExcept(unit);
        record.isoUseMin = useMin;
        record.isoUseMax = useMax;
        record.isoInverted = inverted;
        record.isoMin[unit] = min;
        record.isoMax[unit] = max;
        record.isoDirty[unit] = false;
        RoiUpdated(index);
    });
}

void DocumentModelWorker::SetActiveRoi(tyx::reduce::SRoiPtr roi) {
    Post(eOrdered, [this, roi = std::move(roi)] {
        rois()->setActiveRoi(roi);
        // The choice of active ROI affects the scale only when level and span are taken from it.
        // In that case the scale is updated first, since the index isotherms depend on it, and the
        // image is rendered after both. In the other modes the job only records the choice and
        // saves.
        if (d->m_pipeline.levelAndSpan() == tyx::ir::LS_FROM_ACTIVE_ROI) {
            d->m_pipeline.UpdateScale();
            d->m_pipeline.UpdateIsotherms(tyx::ir::CIsothermUpdater::UpdateIndexOnly);
            if (d->m_pipeline.hasFrame())
                ReRender();
            double min = 0.0, max = 0.0;
            d->m_pipeline.GetLevelAndSpan(min, max);
            emit levelAndSpanUpdated(min, max);
            PushScaleUpdate();
        }
        SaveWorkspaceToReduceObject();
    });
}

void DocumentModelWorker::RemoveRoi(tyx::reduce::SRoiPtr roi) {
    Post(eOrdered, [this, roi = std::move(roi)] {
        // The whole-image ROI and records no longer in the list stay as they are.
        if (!rois()->remove(roi))
            return;
        // Removing an isotherm changes the rendered image; other types need no new render here.
        // The job's own shared pointer keeps the record alive, so its type can still be read after
        // the removal.
        if (roi->type == tyx::reduce::ROI_ISOTHERM && d->m_pipeline.hasFrame())
            ReRender();
        SaveWorkspaceToReduceObject();
    });
}

// Sends one ROI as text and leaves the list unchanged. The text is made by the same Save that
// writes ROI files, here into a memory file.
void DocumentModelWorker::StashRoi(tyx::reduce::SRoiPtr roi) {
    Post(eOrdered, [this, roi = std::move(roi)] {
        const std::uint32_t index = rois()->IndexOf(roi);
        if (index == tyx::reduce::CRoiList::npos)
            return;
        const tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
        rois()->Save(file, index);
        // The zero byte gives strlen its end. If Save wrote 120 bytes without a zero among them,
        // the file grows to 121 and the emitted string is built from 120.
        const char zero = 0;
        file->Write(&zero, 1);
        const char* text = reinterpret_cast<const char*>(file->data());
        emit roiStashed(QString::fromUtf8(text, qsizetype(std::strlen(text))));
    });
}

void DocumentModelWorker::SaveRoi(tyx::reduce::SRoiPtr roi, QString path) {
    Post(eOrdered, [this, roi = std::move(roi), path] {
        const std::uint32_t index = rois()->IndexOf(roi);
        // This check also matters for what gets written: SaveRois passes npos to mean the whole
        // list, so an index that was not found must not reach Save.
        if (index == tyx::reduce::CRoiList::npos)
            return;
        if (!rois()->Save(Utf8(path), index))
            qWarning().noquote() << "Could not save the ROI to" << path;
    });
}

void DocumentModelWorker::SaveRois(QString path) {
    Post(eOrdered, [this, path] {
        // In place of an index, npos selects every ROI of the list.
        if (!rois()->Save(Utf8(path), tyx::reduce::CRoiList::npos))
            qWarning().noquote() << "Could not save the ROIs to" << path;
    });
}

void DocumentModelWorker::LoadRois(QString path) {
    Post(eOrdered, [this, path] {
        // A damaged file leaves the list as it was; the GUI is still sent what it holds.
        if (!rois()->Load(Utf8(path)))
            qWarning().noquote() << "Could not load ROIs from" << path;
        // The list goes out before the tick, so the receivers have models for the loaded ROIs
        // before newer results arrive.
        PushRois();
        doTick(false);
        SaveWorkspaceToReduceObject();
    });
}

// Brings one ROI's results up to date after an edit and pushes them. Its data is reduced first,
// then its isotherm and statistics are updated. Work that concerns the whole image is posted as a
// separate job, so this ROI's plots and statistics are pushed without waiting for a render. Pass
// maskRebuilt as true only when the outline changed, since it adds a mask copy to the push.
void DocumentModelWorker::RoiUpdated(unsigned int index, bool maskRebuilt) {
    const tyx::reduce::SRoiPtr roi = rois()->at(index);
    if (!roi)
        return;
    d->m_pipeline.ReduceRoi(index);
    d->m_pipeline.UpdateIsotherm(index);
    d->m_pipeline.UpdateStats(index);
    // An edit can move the scale only if the level mode follows the active ROI and this is that
    // ROI. For example, an edited rectangle that is not active triggers no render, while an
    // isotherm that is not active triggers a render but no scale update.
    const bool followsRoi =
        d->m_pipeline.levelAndSpan() == tyx::ir::LS_FROM_ACTIVE_ROI && rois()->activeRoi().get() == roi.get();
    if (followsRoi) {
        // The job captures no ROI or index and reads the pipeline's state when it runs, so edits
        // of the list made in between do not leave it with an outdated position.
        Post(eRoiUpdated, [this] {
            d->m_pipeline.UpdateScale();
            d->m_pipeline.UpdateIsotherms(tyx::ir::CIsothermUpdater::UpdateIndexOnly);
            // The index isotherms have just moved with the scale, so their statistics are sent
            // again even though they were not edited themselves.
            for (const tyx::reduce::SRoiPtr& each : *rois())
                if (IsIndexIsotherm(*each))
                    PushStatsUpdate(each);
            if (d->m_pipeline.hasFrame())
                ReRender();
            UpdateCursor();
            PushScaleUpdate();
            double min = 0.0, max = 0.0;
            d->m_pipeline.GetLevelAndSpan(min, max);
            emit levelAndSpanUpdated(min, max);
        });
    } else if (roi->type == tyx::reduce::ROI_ISOTHERM) {
        Post(eRoiUpdated, [this] {
            if (d->m_pipeline.hasFrame())
                ReRender();
        });
    }
    UpdatePlots(roi);
    PushStatsUpdate(roi, maskRebuilt);
    DirtyTemporalPlots(roi);
}

// Each entry pairs the shared pointer, which later signals use to name the ROI, with the record's
// contents. The initRois signal must precede the statistics, which refer to the models it creates.
void DocumentModelWorker::PushRois() {
    QList<RoiPair> values;
    for (const tyx::reduce::SRoiPtr& roi : *rois())
        values.append(RoiPair(roi, *roi));
    emit initRois(values, rois()->IndexOf(rois()->activeRoi()));
    // The models just made get their masks for hit tests; they never read the records' own.
    PushStatsUpdate(true);
}

// Sends the statistics of the whole list in one signal. Without withMasks each entry has a null
// mask, which spares a mask copy per ROI on frequent updates.
void DocumentModelWorker::PushStatsUpdate(bool withMasks) {
    QList<StatPair> values;
    for (const tyx::reduce::SRoiPtr& roi : *rois())
        values.append(StatPair(roi, roi->stats, withMasks ? CopyRoiMask(*roi) : RoiMaskPtr()));
    emit statsUpdated(values);
}

// Uses the same signal as the list form, with a single entry, so receivers must not take a missing
// ROI as removed. A null pointer sends nothing.
void DocumentModelWorker::PushStatsUpdate(tyx::reduce::SRoiPtr roi, bool withMask) {
    if (!roi)
        return;
    RoiMaskPtr mask = withMask ? CopyRoiMask(*roi) : RoiMaskPtr();
    emit statsUpdated({StatPair(roi, roi->stats, std::move(mask))});
}

// Sends only isotherms, with their bounds read from the slot of the unit now in use. Ranges of the
// other units are not sent.
void DocumentModelWorker::PushIsothermUpdate() {
    const tyx::reduce::EIsothermUnit unit =
        tyx::reduce::DataUnitToIsothermUnit(d->m_pipeline.unit(), d->m_pipeline.temperatureType());
    QList<RoiIsoPair> values;
    for (const tyx::reduce::SRoiPtr& roi : *rois())
        if (roi->type == tyx::reduce::ROI_ISOTHERM)
            values.append(RoiIsoPair(roi, {roi->isoMin[unit], roi->isoMax[unit]}));
    emit isothermsUpdated(values);
}
