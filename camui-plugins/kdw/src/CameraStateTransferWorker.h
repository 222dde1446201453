#pragma once
// CameraStateTransferWorker: one copy of a state file between the camera's state store and a local
// file, on a thread of its own. An upload hands the SDK the local path, from which the SDK names
// the state (the file name without its folder and its last extension); a download copies the
// named state into the local file through the SDK's own transfer, which writes a new file beside
// the target and moves it over the target only once the copy is complete.
//
// The thread holds the SDK handle and a reference to the controller that lent it, taken on the
// GUI thread, until it ends. The abort flag is the only state both threads touch; the SDK stops
// at its next progress call once it is set.
#include "tyx/SharedPtr.h"
#include "tyx/cam/kdw/IKDWController.h"

#include <QString>
#include <QThread>

#include <atomic>

class CameraStateTransferWorker : public QThread {
    Q_OBJECT

public:
    CameraStateTransferWorker(QObject* parent, void* handle, bool upload, QString localPath, QString name,
                              tyx::TSharedPtr<tyx::cam::IKDWController> controller = {});

    bool upload() const { return m_upload; }
    // Valid once the thread has finished.
    bool ok() const { return m_ok; }
    void abort() { m_abort = true; }

    // The SDK's progress callback: emits the percentage done (truncated; 0 for a total of 0) and
    // answers -1 once the transfer is aborted, which stops the copy, else 0.
    int progress(unsigned done, unsigned total);

signals:
    void progressChanged(int value);

protected:
    void run() override;

private:
    const bool m_upload;
    const QString m_localPath;
    const QString m_name;
    void* const m_handle;
    tyx::TSharedPtr<tyx::cam::IKDWController> m_controller;
    std::atomic<bool> m_abort{false};
    bool m_ok = false;
};
