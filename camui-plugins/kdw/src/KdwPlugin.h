#pragma once
// What the plug-in's entry registers besides its resources and the integer aliases of the camera
// UI library: the creator of camera models for Kdw controllers and the QML module
// "Vurkware.tyx.cam.ui.kdw" 1.0.
#include "tyx/SharedPtr.h"
#include "tyx/cam/Controller.h"

#include <QString>

class QObject;

// The creator the plug-in registers with the UI controller-model factory: refuses (false, model and qml
// untouched) an empty controller and a controller of another family; for a Kdw controller stores a new
// KdwCameraModel with parent as Qt parent, holding one more reference on the controller, and the
// main view's path "kdw/kdwmain.qml".
bool CreateModelForController(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent,
                              QObject*& model, QString& qml);

// Registers the module's 14 types in their fixed order.
void RegisterQmlTypes();

// The path of the main view inside the plug-in's resources.
inline constexpr const char kMainQml[] = "kdw/kdwmain.qml";
