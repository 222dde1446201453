// The creator of Corvath camera models and the plug-in's type registrations.
#include "CorvathPlugin.h"

#include "CorvathCameraModel.h"
#include "CorvathCameraPresetModel.h"
#include "tyx/cam/corvath/ICorvathController.h"

#include <QQmlEngine>

bool CreateModelForController(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent,
                              QObject*& model, QString& qml) {
    if (!controller)
        return false;
    // Same object and count; empty for a controller of another family (a run-time type check,
    // whose type information libtyxcamCorvath exports).
    tyx::TSharedPtr<tyx::cam::ICorvathController> corvath(controller);
    if (!corvath)
        return false;
    model = new CorvathCameraModel(std::move(corvath), parent);
    qml = QString::fromLatin1(kCorvathMainQml);
    return true;
}

void RegisterQmlTypes() {
    qmlRegisterUncreatableType<CorvathCameraPresetModel>(kCorvathModule, 1, 0, "CorvathCameraPresetModel",
                                                         QString::fromLatin1(kPresetModelRefusal));
    qmlRegisterUncreatableType<CorvathCameraModel>(kCorvathModule, 1, 0, "CorvathCameraModel",
                                                   QString::fromLatin1(kCameraModelRefusal));
}
