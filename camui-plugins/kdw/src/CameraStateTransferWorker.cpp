// The state transfer thread.
#include "CameraStateTransferWorker.h"

#include "kdw/kdwSDK.hpp"

CameraStateTransferWorker::CameraStateTransferWorker(QObject* parent, void* handle, bool upload,
                                                     QString localPath, QString name,
                                                     tyx::TSharedPtr<tyx::cam::IKDWController> controller)
    : QThread(parent), m_upload(upload), m_localPath(std::move(localPath)), m_name(std::move(name)),
      m_handle(handle), m_controller(std::move(controller)) {}

// Called by the SDK on the transfer thread during the copy. The percentage is cut, not rounded: 2
// of 3 gives 66, and 100 appears only when done reaches total.
int CameraStateTransferWorker::progress(unsigned done, unsigned total) {
    // A total of 0 would make the percentage infinite or undefined.
    const int percent = total == 0 ? 0 : int(double(done) / double(total) * 100.0);
    emit progressChanged(percent);
    // The abort request takes effect only here, so a transfer stops at its next progress report,
    // not at once.
    return m_abort ? -1 : 0;
}

void CameraStateTransferWorker::run() {
    const auto callback =
        tyx::delegate<int(unsigned, unsigned)>::FromMember<CameraStateTransferWorker,
                                                           &CameraStateTransferWorker::progress>(this);
    // Kept in a variable because the SDK reads through its pointer for the whole copy.
    const QByteArray local = m_localPath.toUtf8();
    if (m_upload)
        m_ok = kdwUploadStateStd(m_handle, local.constData(), callback) == 0;
    else
        m_ok = kdwDownloadStateStd(m_handle, m_name.toUtf8().constData(), local.constData(), callback) == 0;
    // The controller may go as soon as the camera work is done.
    m_controller = tyx::TSharedPtr<tyx::cam::IKDWController>();
}
