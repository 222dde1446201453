// The frame tick and the commands that move through a file or change what the tick shows.
#include "tyxir/document/DocumentModelWorker.h"

void DocumentModelWorker::Play(int speed) {}
void DocumentModelWorker::Step(int direction) {}
void DocumentModelWorker::SetActivePreset(int preset) {}
void DocumentModelWorker::SetDiscardIncompleteSuperframes(bool discard) {}
void DocumentModelWorker::SetOkToDiscardFirstAndLastSuperframe(bool ok) {}
void DocumentModelWorker::SetCursor(int x, int y) {}
void DocumentModelWorker::SyncTokenIn(unsigned long long token) {}
void DocumentModelWorker::GrabImage() {}
void DocumentModelWorker::QueueTick() {}
void DocumentModelWorker::JumpTo(unsigned int frame) {}
void DocumentModelWorker::JumpToFirst() {}
void DocumentModelWorker::JumpToLast() {}
void DocumentModelWorker::SetBounds(unsigned int start, unsigned int end, bool loop) {}
void DocumentModelWorker::doTick(bool advance) {}
void DocumentModelWorker::UpdateCursor() {}
