// The QML copy of the connected camera's capability record.
#include "CameraCapabilitiesModel.h"

#include "KdwCameraModel.h"

CameraCapabilitiesModel::CameraCapabilitiesModel(QObject* parent) : QObject(parent) {}

CameraCapabilitiesModel::~CameraCapabilitiesModel() = default;

void CameraCapabilitiesModel::configure() {
    KdwCameraModel* owner = FindKdwCameraModel(this);
    // The owner's reference keeps the controller alive; this copy goes at the end of the block.
    if (const tyx::TSharedPtr<tyx::cam::IKDWController> controller = owner ? owner->controller() : nullptr) {
        const tyx::cam::CameraCapabilities& record = controller->capabilities();
        const bool internalBefore = m_hasInternalTemperature;
#define TYX_KDW_UI_CAPABILITY_FLAG(name) m_##name = record.name();
#define TYX_KDW_UI_CAPABILITY_COUNT(name) m_##name = static_cast<int>(record.name());
        TYX_CAM_KDW_CAPABILITIES(TYX_KDW_UI_CAPABILITY_FLAG, TYX_KDW_UI_CAPABILITY_COUNT)
#undef TYX_KDW_UI_CAPABILITY_FLAG
#undef TYX_KDW_UI_CAPABILITY_COUNT
        if (m_hasChassisTemperature)
            m_hasInternalTemperature = internalBefore;
    }
    emit cameraCapabilitiesChanged();
}
