// The settings-model base: the pattern's flags, the empty read and the way to the camera.
#include "SettingsModel.h"

#include "KdwCameraModel.h"

SettingsModel::SettingsModel(QObject* parent) : QObject(parent) {}

SettingsModel::~SettingsModel() = default;

void SettingsModel::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    // Stored before the signal and the hook, so a handler of either finds the new state; setting
    // the value it already has reaches neither.
    m_visible = visible;
    emit visibleChanged();
    visibleSet(visible);
}

void SettingsModel::refresh() {
    startFullRead(
        m_emptyRead, [](void*) { return SNoValues{}; }, [](const SNoValues&) {});
}

KdwCameraModel* SettingsModel::cameraModel() const {
    return FindKdwCameraModel(this);
}

void* SettingsModel::sdkHandle() const {
    return SdkHandleOf(cameraModel());
}

tyx::TSharedPtr<tyx::cam::IKDWController> SettingsModel::controller() const {
    const KdwCameraModel* model = cameraModel();
    return model ? model->controller() : tyx::TSharedPtr<tyx::cam::IKDWController>();
}

// Empty rather than pure virtual, so a model that does not poll needs no override.
void SettingsModel::visibleSet(bool) {}
