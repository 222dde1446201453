#pragma once
// NucTransferWorker: one copy of a NUC between the camera's NUC store and a local file, on a
// thread of its own. An upload hands the SDK the local file's name, from which the SDK names the
// camera NUC, and reads the store's free space afterwards; a download writes the named NUC into a
// new file beside the local path and moves it over the target only once the copy is complete, so
// that a failed or aborted download leaves an existing file as it was.
//
// The thread holds the SDK handle and a reference to the controller that lent it, taken on the
// GUI thread, until it ends. The abort flag is the only state both threads touch; the SDK stops
// at its next progress call once it is set.
#include "tyx/SharedPtr.h"
#include "tyx/cam/kdw/IKDWController.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>

class NucTransferWorker : public QThread {
    Q_OBJECT

public:
    NucTransferWorker(bool upload, QString localPath, QString nucName, void* handle,
                      tyx::TSharedPtr<tyx::cam::IKDWController> controller, QObject* parent);

    bool upload() const { return m_upload; }
    void abort() { m_abort = true; }
    // Valid once the thread has finished.
    bool ok() const { return m_ok; }
    std::uint64_t freeSpace() const { return m_freeSpace; }
    bool freeSpaceValid() const { return m_freeSpaceValid; }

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
    const QString m_nucName;
    void* const m_handle;
    tyx::TSharedPtr<tyx::cam::IKDWController> m_controller;
    std::atomic<bool> m_abort{false};
    bool m_ok = false;
    std::uint64_t m_freeSpace = 0;
    bool m_freeSpaceValid = false;
};
