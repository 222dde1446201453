#pragma once
// What the document worker's frame benchmarks share: the application object, and a worker on a
// thread of its own playing a movie, as a document runs it, stopped as a closing document stops
// it.
#include "tyxir/document/DocumentModelWorker.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <string>

namespace workerbench {

inline QCoreApplication& Application() {
    static int argc = 1;
    static char name[] = "bench_docworker";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class CPlayingWorker {
public:
    // Opens path, plays forwards and runs the first tick, which seeds the value ranges and is
    // not measured.
    explicit CPlayingWorker(const std::string& path) {
        Application();
        worker = new DocumentModelWorker;
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        thread.start();
        worker->Open(QString::fromStdString(path));
        worker->Play(1);
        worker->QueueTick();
        worker->run([] {}).waitForFinished();
    }
    ~CPlayingWorker() {
        worker->AbortRendering();
        thread.quit();
        thread.wait();
    }
    CPlayingWorker(const CPlayingWorker&) = delete;
    CPlayingWorker& operator=(const CPlayingWorker&) = delete;

    QThread thread;
    DocumentModelWorker* worker = nullptr;
};

} // namespace workerbench
