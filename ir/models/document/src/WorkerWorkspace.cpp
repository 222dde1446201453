// The workspace: its record in the frame's reduce objects, saving, reverting and the image view
// settings it carries.
#include "tyxir/document/DocumentModelWorker.h"

void DocumentModelWorker::setAutoSaveWorkspace(bool autoSave) {}
void DocumentModelWorker::SaveWorkspace() {}
void DocumentModelWorker::setImageViewSettings(double zoom, QPointF pan, bool hflip, bool vflip, int angle) {}
void DocumentModelWorker::SaveWorkspaceToReduceObject(tyx::CString location, bool includeRois) {}
void DocumentModelWorker::LoadWorkspaceFromReduceObject(tyx::CString location) {}
void DocumentModelWorker::SaveWorkspaceImpl() {}
void DocumentModelWorker::RevertWorkspaceReduceObject() {}
