// UserCalibrationModel: the commands it sends to its document's worker. Live measurement of a
// calibration-point row once a second, and the fetch, apply and clear of the source's
// calibration behind prepareToEdit, apply, revert and clear. Commands run on the worker thread
// in posting order; their continuations come back on the GUI thread with the model as context,
// so none runs once the model is gone.
#include "tyxir/usercal/UserCalibrationModel.h"

#include "tyxir/document/DocumentCommands.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/rois/RoiModel.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"
#include "tyxir/usercal/internal/CalPointMeasure.h"

#include "tyx/ir/Realtime.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyxui/InvokeEvent.h"

#include <QFuture>

#include <optional>

// Needs a live document and a row. With edit set, the measurements keep their enabled state.
// Otherwise those whose preset is available are switched on: a mask of binary 101 enables pages 0
// and 2. The others are left as they are, not switched off.
void UserCalibrationModel::startGrabbingDataForRow(UserCalibrationRowModel* row, bool edit) {
    if (!m_document || !m_document->isLive() || row == nullptr)
        return;
    if (!edit) {
        const uchar mask = m_document->availablePresets();
        for (UserCalibrationMeasurementModel* value :
             row->measurements()->toList<UserCalibrationMeasurementModel>()) {
            const int page = value->pageIndex();
            // The bounds come first, as a negative shift is undefined and the mask has only eight
            // bits.
            if (page >= 0 && page < 8 && (mask & (1u << page)) != 0)
                value->setEnabled(true);
        }
    }
    // The row has to be set before the direct call to timeoutGrabTimer, which returns without one.
    // That call takes the first measurement at once rather than after the first interval.
    m_grabRow = row;
    emit dataIsBeingGrabbedForARowChanged();
    m_grabTimer.start();
    timeoutGrabTimer();
}

// A measurement may still be under way. Its answer is dropped on arrival, because the row no
// longer matches, and it clears m_measurePending itself.
void UserCalibrationModel::stopGrabbingData() {
    m_grabTimer.stop();
    m_grabRow = nullptr;
    emit dataIsBeingGrabbedForARowChanged();
}

void UserCalibrationModel::timeoutGrabTimer() {
    if (!m_document || m_grabRow == nullptr || m_roiIndex < 0 || m_roiIndex >= m_rois.size())
        return;
    // A slow acquisition must not gather a queue of ticks behind it on the worker.
    if (m_measurePending)
        return;
    auto* roiModel = qobject_cast<RoiModel*>(m_rois.at(m_roiIndex));
    if (roiModel == nullptr)
        return;
    // The ROI and the preset mask are taken here on the GUI thread and copied into the job, so
    // that the worker never touches the models.
    const tyx::reduce::SRoiPtr roi = roiModel->ref();
    const std::uint8_t mask = m_document->availablePresets();
    m_measurePending = true;
    // The row can be deleted, or another one chosen, before the answer comes. The guarded pointer
    // detects the first case and the comparison with m_grabRow the second.
    QPointer<UserCalibrationRowModel> sentFor(m_grabRow);
    m_document->commands()
        ->RunOnSource([mask, roi](IDocumentSource& worker) {
            return usercal::MeasurePresets(worker.recorder(), worker.reduceObjects(), mask, roi);
        })
        .then(this,
              [this, sentFor](const usercal::PresetMeans& means) {
                  // Cleared before the row is checked; otherwise a dropped answer would hold back
                  // every later tick. A cancelled job clears it too.
                  m_measurePending = false;
                  if (sentFor.isNull() || m_grabRow != sentFor.data())
                      return;
                  for (UserCalibrationMeasurementModel* value :
                       m_grabRow->measurements()->toList<UserCalibrationMeasurementModel>()) {
                      for (const auto& [preset, mean] : means) {
                          // Means are matched by preset number, and a measurement the user has
                          // switched off keeps its value.
                          if (preset == value->pageIndex() && value->enabled())
                              value->setValue(mean);
                      }
                  }
              })
        .onCanceled(this, [this] { m_measurePending = false; });
}

// Events in the invoke range carry a call, which runs here on the model's own thread. The cast
// relies on that range being used by IInvokeEvent alone.
bool UserCalibrationModel::event(QEvent* e) {
    if (e->type() >= IInvokeEvent::FirstType && e->type() <= IInvokeEvent::LastType) {
        static_cast<IInvokeEvent*>(e)->invoke();
        return true;
    }
    return QObject::event(e);
}

void UserCalibrationModel::prepareToEdit() {
    // Dropped before the fetch, so that a source without a calibration leaves no old backup for
    // revert to bring back.
    m_backupCal.reset();
    if (!m_document)
        return;
    setDirty(false);
    PreCreateOrLoad();
    // The calibration is copied on the worker: the source's record stays the worker's.
    m_document->commands()
        ->RunOnSource([](IDocumentSource& worker) -> std::optional<tyx::CRCalFile> {
            tyx::TSharedPtr<tyx::reduce::CRCalReduceObject> object;
            if (worker.realtime())
                worker.realtime()->BackupCalibration(object);
            if (!object)
                return std::nullopt;
            return object->cal;
        })
        .then(this, [this](const std::optional<tyx::CRCalFile>& fetched) {
            TakeFetchedCal(fetched ? &*fetched : nullptr);
        });
}

// Takes the fetched calibration both as the working copy and as the backup for revert. Null means
// that the source had none: the working copy gets the defaults and the backup stays empty. The
// views are rebuilt either way, as m_cal is replaced as a whole.
void UserCalibrationModel::TakeFetchedCal(const tyx::CRCalFile* fetched) {
    if (fetched == nullptr) {
        m_cal.DefaultCal();
    } else {
        m_cal = *fetched;
        m_backupCal = m_cal;
    }
    RebuildViews();
}

void UserCalibrationModel::apply() {
    if (!m_document)
        return;
    // The worker gets a snapshot, so edits made after this call do not reach it. The dirty mark
    // goes at once, without waiting for the worker. The backup is left alone, so a later revert
    // still returns to what prepareToEdit fetched.
    tyx::CRCalFile copy = m_cal;
    setDirty(false);
    m_document->commands()->RunOnSource([copy = std::move(copy)](IDocumentSource& worker) {
        if (worker.realtime())
            worker.realtime()->SetCalibration(copy);
        worker.PushHasUserCalUpdate();
    });
}

// No backup means that there was no calibration before editing, so going back means clearing.
void UserCalibrationModel::revert() {
    if (!m_backupCal) {
        clear();
        return;
    }
    m_cal = *m_backupCal;
    apply();
}

void UserCalibrationModel::clear() {
    create(0);
    // Both marks are reset after create, so that nothing it sets along the way remains. The model
    // is emptied even without a document; only the source's part needs one.
    setHasCal(false);
    setDirty(false);
    if (!m_document)
        return;
    m_document->commands()->RunOnSource([](IDocumentSource& worker) {
        if (worker.realtime())
            worker.realtime()->ClearCal();
        worker.PushHasUserCalUpdate();
    });
}
