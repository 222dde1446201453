// The workspace: its record in the frame's reduce objects, saving, reverting and the image view
// settings it carries. The writer and the reader of the document are in WorkspaceDocument.cpp.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyxir/export/QMTFileSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using tyx::reduce::CWorkspaceReduceObject;

// Pan coordinates compare as points do: relative to the smaller magnitude, absolutely near 0.
bool FuzzyEqualValue(double a, double b) {
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

} // namespace

void DocumentModelWorker::setAutoSaveWorkspace(bool autoSave) {
    Post(eOrdered, [this, autoSave] { d->m_autoSaveWorkspace.store(autoSave); });
}

void DocumentModelWorker::SaveWorkspace() {
    d->m_saveRequested.exchange(true);
    Post(eOrdered, [this] {
        d->m_saveRequested.exchange(false);
        SaveWorkspaceImpl();
    });
}

void DocumentModelWorker::setImageViewSettings(double zoom, QPointF pan, bool hflip, bool vflip, int angle) {
    Post(eOrdered, [this, zoom, pan, hflip, vflip, angle] {
        if (zoom == d->m_viewZoom && FuzzyEqualValue(pan.x(), d->m_viewPan.x()) &&
            FuzzyEqualValue(pan.y(), d->m_viewPan.y()) && hflip == d->m_viewHFlip &&
            vflip == d->m_viewVFlip && angle == d->m_viewAngle)
            return;
        d->m_viewZoom = zoom;
        d->m_viewPan = pan;
        d->m_viewHFlip = hflip;
        d->m_viewVFlip = vflip;
        d->m_viewAngle = angle;
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

tyx::TSharedPtr<tyx::reduce::IReduceObject> DocumentModelWorker::WorkspaceRecordCopy() {
    // The live source replaces the array's records from its own thread: read under its lock and
    // hand out a copy that nobody else changes.
    tyx::reduce::CReduceObjectsReadLock lock(*reduceObjects());
    const auto record = std::as_const(*reduceObjects()).GetObjectByType<CWorkspaceReduceObject>(-1);
    if (!record)
        return {};
    return record->Clone();
}

void DocumentModelWorker::SaveWorkspaceImpl() {
    SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    if (!d->m_workspaceDirty)
        return;
    const auto copy = WorkspaceRecordCopy();
    const auto* record = static_cast<const CWorkspaceReduceObject*>(copy.get());
    bool saved = false;
    if (d->m_pipeline.isOpen()) {
        if (!record) {
            saved = false;
        } else if (d->m_package->isOpen()) {
            saved = d->m_package->WriteSettings(reinterpret_cast<const unsigned char*>(record->text.c_str()),
                                                unsigned(record->text.length()));
        } else {
            const auto file = d->m_pipeline.filePlayer()->file();
            saved = file && file->UpdateReduceObject(copy);
        }
    } else if (d->m_pipeline.isConnected()) {
        // The live source writes the camera's records at disconnect.
        saved = record != nullptr;
    }
    if (!saved)
        return;
    d->m_workspaceDirty = false;
    d->m_savedWorkspace = record->text;
    emit workspaceDirtyChanged(false);
}

void DocumentModelWorker::RevertWorkspaceReduceObject() {
    {
        tyx::reduce::CReduceObjectsWriteLock lock(*reduceObjects());
        const auto record = std::as_const(*reduceObjects()).GetObjectByType<CWorkspaceReduceObject>(-1);
        if (!d->m_workspaceDirty || !record)
            return;
        if (!d->m_savedWorkspace.empty())
            record->text = d->m_savedWorkspace;
        else
            reduceObjects()->RemoveAllObjectsOfType(CWorkspaceReduceObject::classTypeID());
    }
    d->m_workspaceDirty = false;
    emit workspaceDirtyChanged(false);
}
