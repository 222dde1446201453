#pragma once
// DownloadWorker: one download of the camera recorder's movie (the RAM buffer, or a movie of the
// recorder drive loaded first) into a Zdq file, on a thread of its own. The copy itself is the
// controller's DownloadSsdMovie; the worker loads and unloads the movie around it, finds the
// frames of a time range first when asked, and for an automatic download tells the camera that
// the download it asked for is done.
//
// The thread holds a reference to the controller and takes the SDK handle from it at each use.
// The abort flag is the only state that other threads write; the controller stops at its next
// progress report once it is set. Every change reaches the GUI thread as a queued signal, and
// ok() is read only once the thread has finished.
#include "tyx/DateTime.h"
#include "tyx/SharedPtr.h"
#include "tyx/cam/kdw/IKDWController.h"

#include <QString>
#include <QThread>

#include <atomic>

class DownloadWorker : public QThread {
    Q_OBJECT

public:
    // A movie of the recorder drive (movieIndex -1: what the recorder holds).
    DownloadWorker(QObject* parent, tyx::TSharedPtr<tyx::cam::IKDWController> controller, QString outputPath,
                   int movieIndex, unsigned int firstFrame, unsigned int lastFrame, bool automatic);
    // A frame range of what the recorder holds; 0 to 0xFFFFFFFF is the whole recording.
    DownloadWorker(QObject* parent, tyx::TSharedPtr<tyx::cam::IKDWController> controller, QString outputPath,
                   unsigned int firstFrame, unsigned int lastFrame);
    // The frames between two times of what the recorder holds, found before the download. A zero
    // time (an unreadable text) finds no frames.
    DownloadWorker(QObject* parent, tyx::TSharedPtr<tyx::cam::IKDWController> controller, QString outputPath,
                   tyx::CDateTime startTime, tyx::CDateTime endTime);
    ~DownloadWorker() override;

    bool ok() const { return m_ok; }
    bool automatic() const { return m_automatic; }
    QString outputPath() const { return m_outputPath; }
    void abort() { m_abort.exchange(true); }

    // The controller's progress callback: stage 1 is the pass that re-reads the frames the first
    // pass missed. Emits grabbingDroppedFramesChanged when the stage changes and the percentage
    // done (truncated; 0 for a total of 0); answers -1 once aborted, which ends the download.
    int progress(int stage, unsigned int current, unsigned int total);

signals:
    void progressChanged(int value);
    void findingFrameLimitsChanged(bool value);
    void grabbingDroppedFramesChanged(bool value);

protected:
    void run() override;

private:
    void* handle() const;

    const tyx::TSharedPtr<tyx::cam::IKDWController> m_controller;
    const QString m_outputPath;
    unsigned int m_firstFrame = 0, m_lastFrame = 0;
    const bool m_automatic = false;
    const bool m_byTime = false;
    const tyx::CDateTime m_startTime, m_endTime;
    const int m_movieIndex = -1;
    bool m_ok = false;
    int m_lastStage = 0;
    std::atomic<bool> m_abort{false};
};
