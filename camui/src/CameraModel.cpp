// CameraModel: the fields of a camera kind, or those of the custom kind.
#include "tyx/cam/ui/CameraModel.h"

#include "Icons.h"
#include "Text.h"
#include "tyx/cam/Camera.h"

namespace tyx::cam::ui {

namespace {
const char* const kCustom = "Custom";
}

CameraModel::CameraModel(TSharedPtr<ICamera> camera, QObject* parent)
    : QObject(parent), m_camera(std::move(camera)) {}

CameraModel::~CameraModel() = default;

QString CameraModel::icon() const {
    return IconUrl(m_camera ? m_camera->icon : CString(kCustom));
}

bool CameraModel::iconExists() const {
    return m_camera && IconExists(m_camera->icon);
}

QString CameraModel::name() const {
    return m_camera ? ToQString(m_camera->name) : QString::fromLatin1(kCustom);
}

QString CameraModel::displayName() const {
    return m_camera ? ToQString(m_camera->displayName) : QString::fromLatin1(kCustom);
}

QString CameraModel::description() const {
    return m_camera ? ToQString(m_camera->description) : QStringLiteral("Custom camera type.");
}

bool CameraModel::isCustom() const {
    return !m_camera;
}

bool CameraModel::isSupportedBaseDeviceType(const QString& baseType) const {
    return !m_camera || m_camera->IsSupportedBaseDeviceType(ToCString(baseType));
}

} // namespace tyx::cam::ui
