// The document's identity (display name, identifier, module name), the plot data it creates for
// the plot models, the requests that only pass through to the worker, the backup of the
// frame-information filter while it is edited, and the workspace flags.
#include "tyxir/document/DocumentModel.h"

#include "tyxir/document/FilePlayerModel.h"
#include "tyxir/live/RealtimeModel.h"

#include "tyx/cam/ui/CameraInfo.h"

#include <QUrl>

const QUuid DocumentModel::uuidNamespace{"{8130645f-57bd-4c5a-9544-1fa63e24b4e2}"};

namespace {

// Empties `target` and adds, in the order of the model's rows, each row name that `source`
// selects. Names that are not rows at the time are lost; the row count is read again every row.
void CopySelection(const FrameInfoModel& model, const FrameInfoModelFilter& source,
                   FrameInfoModelFilter& target) {
    target.unselectAll();
    const QStringList selected = source.filter();
    for (int i = 0; i < model.rowCount(); ++i) {
        const QString name = model.nameAt(i);
        if (selected.contains(name, Qt::CaseSensitive))
            target.addToFilter(name);
    }
}

} // namespace

QString DocumentModel::name() const {
    // A live document is named by its camera, which the live-camera model gives; without a
    // camera description the name stays empty.
    if (isLive()) {
        const tyx::cam::ui::CameraInfo* camera = m_realtime->cameraInfo();
        return camera != nullptr ? camera->identity() : QString();
    }
    const QUrl url(m_filePlayer->filename(), QUrl::TolerantMode);
    return url.fileName(QUrl::FullyDecoded);
}

LineProfileDataPtr DocumentModel::CreateLineProfileData(tyx::reduce::SRoiPtr roi) {
    auto data = LineProfileDataPtr::create();
    data->roi = std::move(roi);
    data->thickProfileType = eThickProfileHorizontal;
    data->thickProfileStat = eThickProfileMean;
    m_worker->AddLineProfileData(data);
    return data;
}

HistogramDataPtr DocumentModel::CreateHistogramData(tyx::reduce::SRoiPtr roi, unsigned short numClasses) {
    auto data = HistogramDataPtr::create();
    data->roi = std::move(roi);
    data->numClasses = numClasses;
    m_worker->AddHistogramData(data);
    return data;
}

TemporalPlotDataPtr DocumentModel::CreateTemporalPlotData(tyx::reduce::SRoiPtr roi) {
    auto data = TemporalPlotDataPtr::create();
    data->roi = std::move(roi);
    data->stat = eTemporalPlotMean;
    m_worker->AddTemporalPlotData(data);
    return data;
}

void DocumentModel::syncTokenIn(qulonglong value) {
    m_worker->SyncTokenIn(value);
}

void DocumentModel::grabImage() {
    m_worker->GrabImage();
}

void DocumentModel::stashRoi(tyx::reduce::SRoiPtr roi) {
    if (!roi)
        return;
    m_worker->StashRoi(std::move(roi));
}

void DocumentModel::backupFrameInfoFilterBeforeEditing() {
    CopySelection(*m_frameInfo, *m_frameInfoFilter, *m_frameInfoFilterBackup);
}

void DocumentModel::revertToBackupFrameInfoFilter() {
    CopySelection(*m_frameInfo, *m_frameInfoFilterBackup, *m_frameInfoFilter);
}

void DocumentModel::clearBackupFrameInfoFilter() {
    m_frameInfoFilterBackup->unselectAll();
}

void DocumentModel::setAutoSaveWorkspace(bool autoSave) {
    if (autoSave == m_autoSaveWorkspace)
        return;
    m_autoSaveWorkspace = autoSave;
    emit autoSaveWorkspaceChanged();
    m_worker->setAutoSaveWorkspace(autoSave);
}

void DocumentModel::saveWorkspace() {
    m_worker->SaveWorkspace();
}

void DocumentModel::workspaceDirtyChangedWorker(bool value) {
    if (value == m_workspaceDirty)
        return;
    m_workspaceDirty = value;
    emit workspaceDirtyChanged();
}

void DocumentModel::autoSaveWorkspaceChangedWorker(bool value) {
    if (value == m_autoSaveWorkspace)
        return;
    m_autoSaveWorkspace = value;
    emit autoSaveWorkspaceChanged();
}
