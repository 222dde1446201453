#pragma once
// What the plug-in's entry registers besides its resources and the integer aliases of the camera
// UI library: the creator of camera models for Vexl controllers and the QML module
// "Vurkware.tyx.cam.ui.vexl" 1.0.
#include "tyx/SharedPtr.h"
#include "tyx/cam/Controller.h"

#include <QString>

class QObject;

// Refuses (false, model and qml untouched) an empty controller and one that is not a
// tyx::cam::CVexlController; otherwise stores a new VexlCameraModel with parent as its Qt parent,
// holding one more reference on the controller, and the panel's path.
bool CreateModelForController(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent,
                              QObject*& model, QString& qml);

// Registers the module's uncreatable camera model.
void RegisterQmlTypes();

inline constexpr const char kVexlModule[] = "Vurkware.tyx.cam.ui.vexl";
inline constexpr const char kVexlMainQml[] = "vexl/vexlmain.qml";
inline constexpr const char kVexlModelRefusal[] =
    "Can only create VexlCameraModel through the controller plugin factory.";
