// The field-of-view model.
#include "tyxir/document/FovModel.h"

#include "tyxir/document/DocumentModel.h"

FovModel::FovModel(QObject* parent) : QObject(parent) {
    if (auto* doc = qobject_cast<DocumentModel*>(parent))
        connect(doc->worker(), &DocumentModelWorker::updateFov, this, &FovModel::fovUpdatedWorker,
                Qt::QueuedConnection);
}

void FovModel::fovUpdatedWorker(tyx::reduce::CFOVReduceObject fov) {
    m_valid = fov.valid;
    m_ihFov = fov.ihFov;
    m_ivFov = fov.ivFov;
    m_autoIhFov = fov.autoIhFov;
    m_autoIvFov = fov.autoIvFov;
    m_autoFovValid = fov.autoFovValid;
    m_useAutoFov = fov.useAutoFov;
    emit modelChanged();
}
