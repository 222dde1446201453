// The parts of the worker's command interface (IDocumentCommands) that are more than a command of
// their own: the snapshots of the camera and the source jobs of the models built on a document.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/mfl/MeasFuncWorkerData.h"

#include "tyx/ir/Realtime.h"

tyx::CString DocumentModelWorker::cameraSettingsDir() {
    return realtime()->cameraSettingsDir();
}

void DocumentModelWorker::AddMeasFuncDocument(std::vector<SFunction>& functions, DocumentModel* document,
                                              std::vector<SMeasFuncDocumentContextInfo>& documents) {
    documents.emplace_back(functions, document, this, *reduceObjects());
    documents.back().gate = postGate();
}

void DocumentModelWorker::PostSourceJob(std::function<void(IDocumentSource&)> job) {
    Post(eOrdered, [this, job = std::move(job)] { job(*this); });
}
