#pragma once
// The commands a document's worker receives, as the event types it takes them in: an event
// filter that lives on the worker's thread logs every posted command event (ordered commands are
// 1000, the newest-only ones 1001 to 1011). Take() waits until the worker has run everything
// posted before and returns the commands since the last Take().
#include "tyxir/document/DocumentModelWorker.h"

#include <QEvent>
#include <QObject>

#include <mutex>
#include <vector>

class CommandTrace : public QObject {
public:
    explicit CommandTrace(DocumentModelWorker* worker) : m_worker(worker) {
        moveToThread(worker->thread());
        worker->run([this] { m_worker->installEventFilter(this); }).waitForFinished();
        Take();
    }
    ~CommandTrace() override {
        m_worker->run([this] { m_worker->removeEventFilter(this); }).waitForFinished();
    }

    std::vector<int> Take() {
        // The empty job is itself an ordered command, the last one logged.
        m_worker->run([] {}).waitForFinished();
        std::lock_guard lock(m_mutex);
        std::vector<int> taken(m_types.begin(), m_types.end() - 1);
        m_types.clear();
        return taken;
    }
    // The number of commands since the last Take().
    size_t Count() { return Take().size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const int type = event->type();
        if (watched == m_worker && type >= DocumentModelWorker::eOrdered &&
            type <= DocumentModelWorker::ePalette) {
            std::lock_guard lock(m_mutex);
            m_types.push_back(type);
        }
        return false;
    }

private:
    DocumentModelWorker* m_worker;
    std::mutex m_mutex;
    std::vector<int> m_types;
};
