// The SSD tab's downloads: the requests, the running worker's bookkeeping and the automatic
// download that answers the camera's REQUEST_AUTO_DOWNLOAD.
#include "BatchDownloadModel.h"
#include "DownloadWorker.h"
#include "KdwCameraModel.h"
#include "SsdTabModel.h"

#include "kdw/kdwSDK.h"
#include "tyx/Path.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The buffer the camera's save name is read into for an automatic download.
constexpr int kAutoSaveNameBytes = 128;

QString DownloadLocalPath(const QString& url) {
    return QUrl(url).toLocalFile();
}

// name as one file name of the folder: separators and the characters file systems refuse become
// '_', so that a camera's save name such as "../x" or "a/b" cannot leave the folder.
QString SafeName(const QString& name) {
    // The named byte array keeps the UTF-8 bytes alive while CString reads them through
    // constData().
    const QByteArray utf8 = name.toUtf8();
    return QString::fromUtf8(tyx::path::MakeSafeFilename(tyx::CString(utf8.constData())).c_str());
}

} // namespace

// Empty when no folder is set or the URL is not a file URL; startAutoDownload relies on that to
// hold back.
QString SsdTabModel::autoDownloadDirectory() const {
    return DownloadLocalPath(m_autoDownloadDirectoryUrl);
}

void SsdTabModel::setAutoDownloadDirectoryUrl(const QString& url) {
    if (m_autoDownloadDirectoryUrl == url)
        return;
    m_autoDownloadDirectoryUrl = url;
    emit autoDownloadDirectoryUrlChanged();
}

// Stores the URL form, which autoDownloadDirectory turns back into a path. An empty path gives an
// empty URL and so clears the folder.
void SsdTabModel::setAutoDownloadDirectory(const QString& path) {
    setAutoDownloadDirectoryUrl(QUrl::fromLocalFile(path).toString());
}

// The count is the number that goes into the next automatic file name; startAutoDownload raises it
// by one for each request it makes.
void SsdTabModel::setAutoDownloadCount(uint count) {
    if (m_autoDownloadCount == count)
        return;
    m_autoDownloadCount = count;
    emit autoDownloadCountChanged();
}

// Covers both sources of work: this tab's own worker and a batch run.
bool SsdTabModel::downloadBusy() const {
    return m_worker || m_batchDownload->downloading();
}

void SsdTabModel::download(QString fname) {
    downloadFrameRange(fname, m_startFrame, m_endFrame);
}

// The new worker is handed over unstarted; DoDownload either runs it or disposes of it, so no
// caller keeps the pointer.
void SsdTabModel::downloadFrameRange(QString fname, uint startFrame, uint endFrame) {
    DoDownload(new DownloadWorker(this, controller(), DownloadLocalPath(fname), startFrame, endFrame));
}

void SsdTabModel::downloadEntireMovie(QString fname) {
    downloadFrameRange(fname, 0u, tyx::cam::IKDWController::kLastFrame);
}

void SsdTabModel::downloadTimeRange(QString fname, QString startTime, QString endTime) {
    const QByteArray start = startTime.toUtf8(), end = endTime.toUtf8();
    DoDownload(new DownloadWorker(this, controller(), DownloadLocalPath(fname),
                                  tyx::CDateTime(tyx::CString(start.constData())),
                                  tyx::CDateTime(tyx::CString(end.constData()))));
}

// Merely asks the worker to stop. m_worker and the downloading state stay set until its thread
// ends and finishedDownloadWorker clears them.
void SsdTabModel::abortDownload() {
    if (m_worker)
        m_worker->abort();
}

// Takes charge of an unstarted worker and runs one at a time. A request made while another worker
// is held is dropped, not queued.
void SsdTabModel::DoDownload(DownloadWorker* worker) {
    if (m_worker) {
        worker->deleteLater();
        return;
    }
    // Progress goes back to 0 before downloading is announced, so a listener does not see the
    // previous run's last value under the new one.
    m_progress = 0;
    emit progressChanged();
    m_downloading = true;
    emit downloadingChanged();
    // finishedDownloadWorker leaves this flag and the next as they are, so a run that ended within
    // either phase may have left one raised.
    if (m_findingFrameLimits) {
        m_findingFrameLimits = false;
        emit findingFrameLimitsChanged();
    }
    if (m_grabbingDroppedFrames) {
        m_grabbingDroppedFrames = false;
        emit grabbingDroppedFramesChanged();
    }
    // The pointer and the connections are in place before start(), so even a worker that ends at
    // once is recognised by finishedDownloadWorker.
    m_worker = worker;
    connect(worker, &DownloadWorker::progressChanged, this, &SsdTabModel::progressChangedDownloadWorker);
    connect(worker, &DownloadWorker::findingFrameLimitsChanged, this,
            &SsdTabModel::findingFrameLimitsChangedDownloadWorker);
    connect(worker, &DownloadWorker::grabbingDroppedFramesChanged, this,
            &SsdTabModel::grabbingDroppedFramesChangedDownloadWorker);
    connect(worker, &QThread::finished, this, &SsdTabModel::finishedDownloadWorker);
    worker->start(QThread::InheritPriority);
}

void SsdTabModel::progressChangedDownloadWorker(int value) {
    if (m_progress != value) {
        m_progress = value;
        emit progressChanged();
    }
}

void SsdTabModel::findingFrameLimitsChangedDownloadWorker(bool value) {
    if (m_findingFrameLimits != value) {
        m_findingFrameLimits = value;
        emit findingFrameLimitsChanged();
    }
}

void SsdTabModel::grabbingDroppedFramesChangedDownloadWorker(bool value) {
    if (m_grabbingDroppedFrames != value) {
        m_grabbingDroppedFrames = value;
        emit grabbingDroppedFramesChanged();
    }
}

void SsdTabModel::finishedDownloadWorker() {
    // Only the running worker's end counts; a dropped request never started.
    auto* worker = qobject_cast<DownloadWorker*>(sender());
    if (!worker || worker != m_worker)
        return;
    // The outcome is read before the worker is given up, and deleteLater is used because this slot
    // is handling that object's own signal. The signal comes last: a listener then finds the
    // result set and m_worker free, and may start the next download directly.
    m_downloadOk = worker->ok();
    worker->deleteLater();
    m_worker = nullptr;
    m_downloading = false;
    m_autoDownloadInProgress = false;
    emit downloadingChanged();
}

// Tries numbered names until one is unused: "run" with count 7 gives "run-7.zdq", then "run-7
// (1).zdq", then "run-7 (2).zdq".
QString SsdTabModel::AutoDownloadPath(const QString& directory, const QString& name, uint count) {
    const QDir folder(directory);
    QString base = name;
    base += QLatin1Char('-');
    base += QString::number(count);
    QString path = folder.filePath(SafeName(base + QStringLiteral(".zdq")));
    for (int suffix = 1; QFileInfo::exists(path); ++suffix) {
        QString numbered = base;
        numbered += QStringLiteral(" (");
        numbered += QString::number(suffix);
        numbered += QStringLiteral(").zdq");
        path = folder.filePath(SafeName(numbered));
    }
    return path;
}

void SsdTabModel::startAutoDownload() {
    void* h = connectedHandle();
    // The checks run left to right, so the camera is not told that a download starts unless there
    // is a handle and a folder.
    const QString directory = autoDownloadDirectory();
    // Without a folder there is nowhere to write: the camera keeps asking, and a later poll tries
    // again once a folder is chosen.
    if (!h || directory.isEmpty() || kdwSsdAutoDownloadStart(h) != 0)
        return;
    // The index stays -1 outside MODE_TO_DISK. In that mode it is the zero-based index of the last
    // movie: a count of 5 gives 4.
    int index = -1;
    if (m_recordMode == MODE_TO_DISK) {
        unsigned int count = 0;
        if (kdwGetSsdMovieCount(h, &count) != 0)
            return;
        index = int(count) - 1;
    }
    // A name already set wins over the camera's; one read from the camera is kept in m_filename
    // and reused by later downloads.
    if (m_filename.isEmpty()) {
        char name[kAutoSaveNameBytes] = {};
        if (kdwGetSsdSaveName(h, name, kAutoSaveNameBytes) != 0)
            return;
        // strnlen bounds the length, so a name that fills the whole buffer without a terminating
        // zero is not read past its end.
        m_filename = QString::fromUtf8(name, qsizetype(strnlen(name, kAutoSaveNameBytes)));
    }
    m_autoDownloadInProgress = true;
    // The path takes the count before it is raised: at 3 the file ends in "-3.zdq" and the next
    // request uses 4.
    const QString path = AutoDownloadPath(directory, m_filename, m_autoDownloadCount);
    ++m_autoDownloadCount;
    emit autoDownloadCountChanged();
    DoDownload(
        new DownloadWorker(this, controller(), path, index, 0u, tyx::cam::IKDWController::kLastFrame, true));
}
