#pragma once
// The application of the document and root-model tests: the platform's data and configuration
// folders are a scratch folder of this process (set before Qt first reads them), so the palette
// folder and the settings of parallel test processes never meet. The probe reads the worker's
// state that only its commands change.
#include "tyxir/document/DocumentModelWorker.h"

#include "tyx/test/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

class DocumentModelWorkerProbe {
public:
    // Worker thread.
    static bool canSuperframe(DocumentModelWorker& worker) { return worker.m_canSuperframe; }
    static bool canUseAllFilters(DocumentModelWorker& worker) { return worker.m_canUseAllFilters; }
    static bool exportAborted(DocumentModelWorker& worker) { return worker.m_exportAbort.load(); }
    static void SetFrameSize(DocumentModelWorker& worker, std::uint16_t width, std::uint16_t height) {
        worker.m_pipeline.imageData()->width = width;
        worker.m_pipeline.imageData()->height = height;
    }
    // One render as the tick makes it: take a pooled bitmap and send the image.
    static bool Render(DocumentModelWorker& worker) {
        tyx::SBitmap bitmap;
        if (!worker.GetBMPWrapper(worker.m_renderedImage, bitmap))
            return false;
        emit worker.renderedImage(worker.m_renderedImage);
        return true;
    }
};

inline const tyx::test::CTempDir& TestHome() {
    static tyx::test::CTempDir home("tyx-document-gui");
    return home;
}

inline QCoreApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "test_ir_document_gui";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = [] {
        const QString home = QString::fromStdString(TestHome().path());
        qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
        QCoreApplication::setOrganizationName("tyx-test");
        QCoreApplication::setApplicationName("document-gui");
        return new QCoreApplication(argc, argv);
    }();
    return *app;
}

// Processes the GUI thread's events until `done` holds or ten seconds have passed.
template <typename F> bool ProcessEventsUntil(F&& done) {
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
