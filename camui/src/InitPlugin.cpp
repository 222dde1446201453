// The QML registration of the camera UI library: one table, in registration order.
#include "tyx/cam/ui/InitPlugin.h"

#include "tyx/cam/ui/CameraFinderModel.h"
#include "tyx/cam/ui/CameraInfo.h"
#include "tyx/cam/ui/CameraModel.h"
#include "tyx/cam/ui/CustomCameraSelectorModel.h"
#include "tyx/cam/ui/DeviceFinderModel.h"
#include "tyx/cam/ui/DeviceInfo.h"
#include "tyx/cam/ui/DisplayEditor.h"
#include "tyx/cam/ui/StandaloneModel.h"
#include "tyx/cam/ui/WindowEditor.h"
#include "tyxui/tyxui.h"

#include <QtQml>

// The resource bundles of the library (camui/CMakeLists.txt); the macro must stand outside any
// namespace.
static void InitResources() {
    Q_INIT_RESOURCE(tyxcamui_images);
    Q_INIT_RESOURCE(tyxcamui_preview);
    Q_INIT_RESOURCE(tyxcamui_qml);
}

namespace {

constexpr const char* kUri = "Vurkware.tyxcamui";

// A creatable type takes no refusal text.
template <class T> void Creatable(const char* name, const char*) {
    qmlRegisterType<T>(kUri, 1, 0, name);
}

template <class T> void Uncreatable(const char* name, const char* refusal) {
    qmlRegisterUncreatableType<T>(kUri, 1, 0, name, QString::fromLatin1(refusal));
}

struct SType {
    void (*add)(const char* name, const char* refusal);
    const char* name;
    const char* refusal;
};

using namespace tyx::cam::ui;

// Registration order is the order of this table.
constexpr SType kTypes[] = {
    {&Creatable<StandaloneModel>, "StandaloneModel", nullptr},
    {&Creatable<CameraFinderModel>, "CameraFinderModel", nullptr},
    {&Uncreatable<CameraInfo>, "CameraInfo", "Can only create CameraInfo from CameraFinderModel"},
    {&Creatable<WindowEditor>, "WindowEditor", nullptr},
    {&Creatable<DisplayEditor>, "DisplayEditor", nullptr},
    {&Creatable<DeviceFinderModel>, "DeviceFinderModel", nullptr},
    {&Uncreatable<DeviceInfo>, "DeviceInfo",
     "Can only get DeviceInfo from DeviceFinderModel, CameraInfo or CustomCameraSelectorModel"},
    {&Creatable<CustomCameraSelectorModel>, "CustomCameraSelectorModel", nullptr},
    {&Uncreatable<CameraModel>, "CameraModel", "Can only get CameraModel from CustomCameraSelectorModel"},
};

} // namespace

bool tyxcamuiInitPlugin() {
    InitResources();
    for (const SType& type : kTypes)
        type.add(type.name, type.refusal);
    return tyxuiInitPlugin();
}
