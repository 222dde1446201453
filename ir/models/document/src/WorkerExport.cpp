// Export, snapshot and extraction. The per-frame writers and their companion files are in
// WorkerExportFrames.cpp, WorkerExportCsv.cpp and WorkerExportStats.cpp.
#include "tyxir/document/DocumentModelWorker.h"

#include "tyxir/export/ExportSettings.h"
#include "tyxir/export/internal/MovieExport.h"

#include <QDebug>

void DocumentModelWorker::Export(ExportSettings settings) {}
void DocumentModelWorker::ExportRadiometricJpeg(QString url) {}
void DocumentModelWorker::Snapshot(QString path) {}
void DocumentModelWorker::Extract(QString file, int preset, int range, int decimation) {
    // A live source has no frames to extract.
    if (isLive())
        return;
}
void DocumentModelWorker::ExportRoiCSV(const QString& file, bool withHeader) {}
bool DocumentModelWorker::StopExport() {
    return m_exportAbort.exchange(true);
}
bool DocumentModelWorker::ExtractOverwriteCheck(QString url) {
    return false;
}
void DocumentModelWorker::exportExit(int exitcode, QProcess::ExitStatus exitStatus) {
    qDebug().nospace() << "Movie Export >> QProcess::finished(" << exitcode << "," << exitStatus << ")";
}
void DocumentModelWorker::exportError(QProcess::ProcessError error) {
    qDebug().nospace() << "Movie Export >> QProcess::errorOccurred(" << error << ")";
}
