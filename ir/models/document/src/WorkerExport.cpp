// Export, snapshot and extraction. The members that take an ExportSettings come with its
// definition.
#include "tyxir/document/DocumentModelWorker.h"

void DocumentModelWorker::ExportRadiometricJpeg(QString url) {}
void DocumentModelWorker::Snapshot(QString path) {}
void DocumentModelWorker::Extract(QString file, int preset, int range, int decimation) {}
void DocumentModelWorker::ExportRoiCSV(const QString& file, bool withHeader) {}
bool DocumentModelWorker::StopExport() {
    return m_exportAbort.exchange(true);
}
bool DocumentModelWorker::ExtractOverwriteCheck(QString url) {
    return false;
}
bool DocumentModelWorker::ExportStats(const tyx::CString& path) {
    return false;
}
bool DocumentModelWorker::ExportRoiBitmasks(const tyx::CString& fileName) {
    return false;
}
void DocumentModelWorker::exportExit(int exitcode, QProcess::ExitStatus exitStatus) {}
void DocumentModelWorker::exportError(QProcess::ProcessError error) {}
