// Sources and life cycle: opening a file or package, connecting a camera, closing, and the source
// and frame information pushed after them.
#include "tyxir/document/DocumentModelWorker.h"

void DocumentModelWorker::Init(bool canSuperframe, bool canUseAllFilters) {}
void DocumentModelWorker::SetCapabilities(bool canSuperframe, bool canUseAllFilters) {}
void DocumentModelWorker::Open(QString path) {}
void DocumentModelWorker::Close() {}
void DocumentModelWorker::Connect(const tyx::cam::SCameraInfo& camera) {}
void DocumentModelWorker::Disconnect() {}
void DocumentModelWorker::PushSourceInfoUpdate() {}
void DocumentModelWorker::PushFrameInfoUpdate() {}
