// The download worker's thread body and progress callback.
#include "DownloadWorker.h"

#include "kdw/kdwSDK.h"

#include <cmath>
#include <utility>

// For one movie on the camera's SSD: run loads it before the download and unloads it afterwards,
// unless the index is -1.
DownloadWorker::DownloadWorker(QObject* parent, tyx::TSharedPtr<tyx::cam::IKDWController> controller,
                               QString outputPath, int movieIndex, unsigned int firstFrame,
                               unsigned int lastFrame, bool automatic)
    : QThread(parent), m_controller(std::move(controller)), m_outputPath(std::move(outputPath)),
      m_firstFrame(firstFrame), m_lastFrame(lastFrame), m_automatic(automatic), m_movieIndex(movieIndex) {}

DownloadWorker::DownloadWorker(QObject* parent, tyx::TSharedPtr<tyx::cam::IKDWController> controller,
                               QString outputPath, unsigned int firstFrame, unsigned int lastFrame)
    : QThread(parent), m_controller(std::move(controller)), m_outputPath(std::move(outputPath)),
      m_firstFrame(firstFrame), m_lastFrame(lastFrame) {}

// The frame range is not known yet; run looks it up from the two times before it downloads.
DownloadWorker::DownloadWorker(QObject* parent, tyx::TSharedPtr<tyx::cam::IKDWController> controller,
                               QString outputPath, tyx::CDateTime startTime, tyx::CDateTime endTime)
    : QThread(parent), m_controller(std::move(controller)), m_outputPath(std::move(outputPath)),
      m_byTime(true), m_startTime(startTime), m_endTime(endTime) {}

// A worker still running when its owner goes is stopped and waited for, so that its thread never
// outlives the object it runs in.
DownloadWorker::~DownloadWorker() {
    // The stop request must come before the wait, which would otherwise last for the rest of the
    // download. For a thread that was never started, wait returns at once.
    abort();
    wait();
}

void* DownloadWorker::handle() const {
    return m_controller ? m_controller->sdk() : nullptr;
}

// Emits the percentage even on the call that answers -1 to stop the transfer. The dropped-frames
// signal goes out only when the stage changes, true on entering stage 1 and false on entering
// another.
int DownloadWorker::progress(int stage, unsigned int current, unsigned int total) {
    if (stage != m_lastStage) {
        m_lastStage = stage;
        emit grabbingDroppedFramesChanged(stage == 1);
    }
    // Computed in double because current times 100 can overflow 32 bits, as it does from about 43
    // million on. 1 of 3 gives 33, and a total of 0 gives 0 instead of a division by zero.
    const double percent = total == 0 ? 0.0 : std::trunc(double(current) / double(total) * 100.0);
    emit progressChanged(int(percent));
    return m_abort.load() ? -1 : 0;
}

// Works in a fixed order: load the movie, find the frame range, download, unload, report an
// automatic download as done. The result stays false on every path that does not reach the
// download.
void DownloadWorker::run() {
    m_ok = false;
    if (!m_controller)
        return;
    // A movie that did not load needs no stop or unload, but an automatic download is still
    // reported as done before leaving.
    if (m_movieIndex != -1 && kdwSsdLoadMovie(handle(), m_movieIndex) != 0) {
        if (m_automatic)
            kdwSsdAutoDownloadDone(handle());
        return;
    }
    bool skip = false;
    if (m_byTime) {
        emit findingFrameLimitsChanged(true);
        unsigned int first = 0, last = 0;
        // A zero time is a text that did not read: it names no frames.
        const bool found = !m_startTime.IsZero() && !m_endTime.IsZero() &&
                           m_controller->FindSsdFrameLimitsForTime(m_startTime, m_endTime, first, last);
        if (found) {
            // Stored in the members because the download below takes its range from them in every
            // mode.
            m_firstFrame = first;
            m_lastFrame = last;
            emit findingFrameLimitsChanged(false);
        } else {
            skip = true;
        }
    }
    if (!skip) {
        // A named variable keeps the UTF-8 bytes alive while the path is built from them.
        const QByteArray path = m_outputPath.toUtf8();
        m_ok = m_controller->DownloadSsdMovie(
            tyx::CString(path.constData()),
            tyx::cam::IKDWController::DownloadProgress::FromMember<DownloadWorker, &DownloadWorker::progress>(
                this),
            m_firstFrame, m_lastFrame);
    }
    // Undoes the load above, also after a failed or aborted download or a time range without
    // frames.
    if (m_movieIndex != -1) {
        kdwSsdStopBuffer(handle());
        kdwSsdUnload(handle());
    }
    // Sent whether or not the download succeeded, and after the movie is unloaded.
    if (m_automatic)
        kdwSsdAutoDownloadDone(handle());
}
