// The creator of Vexl camera models and the plug-in's type registration.
#include "VexlPlugin.h"

#include "VexlCameraModel.h"

#include <QQmlEngine>

bool CreateModelForController(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent,
                              QObject*& model, QString& qml) {
    if (!controller)
        return false;
    // Same object and count; empty for a controller of another class (a run-time type check,
    // whose type information libtyxcamVexl exports).
    tyx::TSharedPtr<tyx::cam::CVexlController> vexl(controller);
    if (!vexl)
        return false;
    model = new VexlCameraModel(std::move(vexl), parent);
    qml = QString::fromLatin1(kVexlMainQml);
    return true;
}

void RegisterQmlTypes() {
    qmlRegisterUncreatableType<VexlCameraModel>(kVexlModule, 1, 0, "VexlCameraModel",
                                                QString::fromLatin1(kVexlModelRefusal));
}
