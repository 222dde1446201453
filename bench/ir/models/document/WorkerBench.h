#pragma once
// What the document worker's frame benchmarks share: the application object, and a worker on a
// thread of its own playing a fixture movie, as a document runs it, stopped as a closing document
// stops it.
#include "PipelineFixture.h"
#include "tyxir/document/DocumentModelWorker.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

namespace workerbench {

// The program's own application when it made one (a GUI application, for benchmarks that paint
// text), else a core application made on first use.
inline QCoreApplication& Application() {
    if (QCoreApplication* existing = QCoreApplication::instance())
        return *existing;
    static int argc = 1;
    static char name[] = "bench_docworker";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class CPlayingWorker {
public:
    // Writes the movie, opens it, plays forwards and runs the first tick, which seeds the value
    // ranges and is not measured. Nothing runs when the movie could not be written (ok() false).
    explicit CPlayingWorker(const pipelinefixture::SMovie& spec) : movie(spec) {
        Application();
        worker = new DocumentModelWorker;
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        thread.start();
        if (!ok())
            return;
        worker->Open(QString::fromStdString(movie.path()));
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

    bool ok() const { return !movie.path().empty(); }

    pipelinefixture::CTempMovie movie;
    QThread thread;
    DocumentModelWorker* worker = nullptr;
};

} // namespace workerbench
