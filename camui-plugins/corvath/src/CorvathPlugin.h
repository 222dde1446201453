#pragma once
// What the plug-in's entry registers besides its resources and the integer aliases of the camera
// UI library: the creator of camera models for Corvath controllers and the QML module
// "Vurkware.tyx.cam.ui.corvath" 1.0.
#include "tyx/SharedPtr.h"
#include "tyx/cam/Controller.h"

#include <QString>

class QObject;

// Refuses (false, model and qml untouched) an empty controller and one that is not a
// tyx::cam::ICorvathController; otherwise stores a new CorvathCameraModel with parent as its Qt
// parent, holding one more reference on the controller, and the panel's path.
bool CreateModelForController(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent,
                              QObject*& model, QString& qml);

// Registers the module's two uncreatable types.
void RegisterQmlTypes();

inline constexpr const char kCorvathModule[] = "Vurkware.tyx.cam.ui.corvath";
inline constexpr const char kCorvathMainQml[] = "corvath/corvathmain.qml";
inline constexpr const char kPresetModelRefusal[] =
    "Can only create CorvathCameraPresetModel through a CorvathCameraModel.";
inline constexpr const char kCameraModelRefusal[] =
    "Can only create CorvathCameraModel through the controller plugin factory.";
