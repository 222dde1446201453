// The callbacks of the recorder and the live source.
#include "tyxir/document/DocumentModelWorker.h"

void DocumentModelWorker::RecordStarted() {}
void DocumentModelWorker::RecordFinished() {}
void DocumentModelWorker::TriggerStart() {}
void DocumentModelWorker::FileRecorded(QString path) {}
void DocumentModelWorker::SaveRecordCount(unsigned int count) {}
unsigned int DocumentModelWorker::LoadRecordCount() {
    return 0;
}
unsigned int DocumentModelWorker::GetRecordCount(unsigned int increment) {
    return 0;
}
// The identity field of the description given to the live source's last Connect.
tyx::CString DocumentModelWorker::GetCameraIdentity() {
    return m_pipeline.realtime()->cameraInfo().identity;
}
void DocumentModelWorker::FrameSizeChanged(unsigned short width, unsigned short height) {}
void DocumentModelWorker::ReduceObjectsChanged(bool changed) {}
void DocumentModelWorker::AvailablePresetsChanged(unsigned char presetMask) {}
