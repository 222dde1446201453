#include "tyxir/mfl/MeasFuncWorkerData.h"

#include <utility>

WorkerMeasFuncContext::WorkerMeasFuncContext(std::vector<SFunction>& functions,
                                             tyx::reduce::CReduceObjectArray& reduceObjects)
    : functions(&functions), reduceObjects(&reduceObjects) {}

void WorkerMeasFuncContext::UpdateInfo(unsigned char presetIn, tyx::EUnit unitIn, tyx::ETempType tempTypeIn) {
    preset = presetIn;
    unit = unitIn;
    tempType = tempTypeIn;
}

// No document value is read yet: every input counts as unreadable.
bool WorkerMeasFuncContext::GetValue(SSymbol&, SMeasVar& value) {
    value = SMeasVar::undefined();
    return false;
}

bool WorkerMeasFuncContext::GetValuesForDocument(DocumentModel*) {
    return false;
}

bool WorkerMeasFuncContext::EvalAll() {
    return false;
}

SMeasVar WorkerMeasFuncContext::value() const {
    return SMeasVar::undefined();
}

SMeasFuncDocumentContextInfo::SMeasFuncDocumentContextInfo(std::vector<SFunction>& functions,
                                                           DocumentModel* documentIn,
                                                           QPointer<DocumentModelWorker> workerIn,
                                                           tyx::reduce::CReduceObjectArray& reduceObjects)
    : document(documentIn), worker(std::move(workerIn)), context(functions, reduceObjects) {}
