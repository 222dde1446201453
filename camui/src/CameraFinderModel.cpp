// CameraFinderModel: the camera search on the global thread pool, its results as CameraInfo
// objects, and descriptions loaded from files and XML texts.
#include "tyx/cam/ui/CameraFinderModel.h"

#include "Text.h"
#include "tyx/File.h"
#include "tyx/cam/CameraFinder.h"

#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>

namespace tyx::cam::ui {
namespace {

TArray<CString> ToCStrings(const QStringList& names) {
    TArray<CString> list;
    for (const QString& name : names)
        list.push_back(ToCString(name));
    return list;
}

} // namespace

CameraFinderModel::CameraFinderModel(QObject* parent)
    : QObject(parent), m_finder(std::make_unique<CCameraFinder>()),
      m_cameras(std::make_unique<ObjectListModel>(true)) {
    const char* emulators = std::getenv(kEnableEmulatorsVariable);
    m_enableEmulators = emulators && *emulators;
    QObject::connect(&m_watcher, &QFutureWatcher<bool>::finished, this, &CameraFinderModel::doneScanning);
}

CameraFinderModel::~CameraFinderModel() {
    m_watcher.disconnect(this);
    // The search resets the cancel event when it starts: keep signalling until it has ended, so
    // that a cancel given before the task ran is not lost.
    while (m_future.isValid() && !m_future.isFinished()) {
        m_finder->Cancel();
        QThread::msleep(2);
    }
    // The list's members are children of this model; take them out before QObject deletes them.
    m_cameras->detachAll();
}

void CameraFinderModel::setSupportedCameras(const QStringList& names) {
    if (names == m_supportedCameras)
        return;
    m_supportedCameras = names;
    emit supportedCamerasChanged();
}

void CameraFinderModel::setCommOnly(bool on) {
    if (m_commOnly.exchange(on) != on)
        emit commOnlyChanged();
}

unsigned CameraFinderModel::searchFlags() const {
    return (m_commOnly ? 1u : 4u) | (m_emulatorsOnly ? 8u : 0u);
}

void CameraFinderModel::scan() {
    if (m_scanning)
        return;
    m_cameras->removeAll();
    m_scanning = true;
    emit scanningChanged();
    const TArray<CString> names = ToCStrings(m_supportedCameras);
    m_future = QtConcurrent::run(QThreadPool::globalInstance(), [this, names]() {
        CCameraFinder::setEnableEmulators(m_enableEmulators);
        const unsigned flags = searchFlags();
        return names.empty() ? m_finder->Find(flags) : m_finder->Find(names, flags);
    });
    m_watcher.setFuture(m_future);
}

void CameraFinderModel::doneScanning() {
    m_cameras->removeAll();
    if (m_future.result()) {
        for (std::uint64_t i = 0; i < m_finder->size(); ++i)
            m_cameras->append(new CameraInfo(m_finder->at(static_cast<unsigned long>(i)), this));
    }
    m_scanning = false;
    if (!m_scanned) {
        m_scanned = true;
        emit scannedChanged();
    }
    emit scanningChanged();
}

CameraInfo* CameraFinderModel::loadCameraInfo(const QString& fname) const {
    const QUrl url(fname);
    if (!url.isLocalFile())
        return nullptr;
    SCameraInfo info;
    if (!info.Load(ToCString(url.toLocalFile())))
        return nullptr;
    return new CameraInfo(info, nullptr);
}

CameraInfo* CameraFinderModel::loadCameraInfoFromString(const QString& xmlFragment) const {
    const QByteArray text = xmlFragment.toUtf8();
    TSharedPtr<CMemFile> file = CMemFile::Create();
    file->Attach(text.constData(), static_cast<std::size_t>(text.size()));
    SCameraInfo info;
    if (!info.Load(TSharedPtr<IFile>(file)))
        return nullptr;
    return new CameraInfo(info, nullptr);
}

} // namespace tyx::cam::ui
