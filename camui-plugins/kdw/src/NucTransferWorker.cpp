// The NUC transfer thread.
#include "NucTransferWorker.h"

#include "kdw/kdwSDK.hpp"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace {

// Downloads the NUC into a new file beside target and moves it over target only when the copy is
// complete: a failed or aborted download leaves an existing file as it was, whatever the SDK does
// with a partial copy.
bool DownloadBeside(void* handle, const QByteArray& name, const QString& target,
                    const tyx::delegate<int(unsigned, unsigned)>& callback) {
    const QFileInfo info(target);
    if (target.isEmpty() || info.isDir())
        return false;
    QTemporaryFile part(info.absoluteDir().filePath(info.fileName() + QStringLiteral(".XXXXXX.part")));
    if (!part.open())
        return false;
    part.close();
    const QByteArray partPath = part.fileName().toUtf8();
    if (kdwDownloadNUCStd(handle, name.constData(), partPath.constData(), callback) != 0)
        return false;
    // rename() replaces the target in one step; the temporary file then no longer exists.
    if (std::rename(partPath.constData(), target.toUtf8().constData()) != 0)
        return false;
    part.setAutoRemove(false);
    return true;
}

} // namespace

NucTransferWorker::NucTransferWorker(bool upload, QString localPath, QString nucName, void* handle,
                                     tyx::TSharedPtr<tyx::cam::IKDWController> controller, QObject* parent)
    : QThread(parent), m_upload(upload), m_localPath(std::move(localPath)), m_nucName(std::move(nucName)),
      m_handle(handle), m_controller(std::move(controller)) {}

int NucTransferWorker::progress(unsigned done, unsigned total) {
    const int percent = total == 0 ? 0 : int(std::uint64_t(done) * 100u / total);
    emit progressChanged(percent);
    return m_abort ? -1 : 0;
}

void NucTransferWorker::run() {
    const QByteArray name = m_nucName.toUtf8();
    const auto callback =
        tyx::delegate<int(unsigned, unsigned)>::FromMember<NucTransferWorker, &NucTransferWorker::progress>(
            this);
    if (m_upload) {
        m_ok = kdwUploadNUCStdEx(m_handle, name.constData(), m_localPath.toUtf8().constData(), callback) == 0;
        unsigned long long bytes = 0;
        m_freeSpaceValid = kdwGetNUCFreeSpace(m_handle, &bytes) == 0;
        m_freeSpace = m_freeSpaceValid ? bytes : 0;
    } else {
        m_ok = DownloadBeside(m_handle, name, m_localPath, callback);
        m_freeSpaceValid = false;
    }
    // The controller may go as soon as the camera work is done.
    m_controller = tyx::TSharedPtr<tyx::cam::IKDWController>();
}
