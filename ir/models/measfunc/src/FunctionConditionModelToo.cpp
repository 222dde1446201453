/*
 * Describes one use of a measurement function as a camera's start or stop condition, with its
 * inverted flag, and looks up the camera's identity afresh on each call; a null link on the way
 * there gives the translated word Unknown.
 */
#include "tyxir/measfunc/FunctionConditionModelToo.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/live/RealtimeModel.h"

#include "tyx/cam/ui/CameraInfo.h"

FunctionConditionModelToo::FunctionConditionModelToo(DocumentModel* doc, bool isStartCondition,
                                                     bool isStopCondition, bool inverted, QObject* parent)
    : QObject(parent), m_docModel(doc), m_isStartCondition(isStartCondition),
      m_isStopCondition(isStopCondition), m_inverted(inverted) {}

QString FunctionConditionModelToo::cameraIdentity() const {
    if (m_docModel != nullptr)
        if (RealtimeModel* realtime = m_docModel->realtime())
            if (tyx::cam::ui::CameraInfo* info = realtime->cameraInfo())
                return info->identity();
    return tr("Unknown", "Camera identity");
}
