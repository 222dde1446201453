#pragma once
// The seam between the camera UI library and the camera UI plug-ins. Each plug-in registers a
// creator of controller models: given a camera controller, it answers whether the controller is
// of its camera family and, when it is, makes the family's model (a ControllerModel) and gives the
// path of the plug-in's main QML file inside its Qt resources ("kdw/kdwmain.qml").
//
// controllerModelFactory() loads the UI plug-ins on its first call, once per process: the files
// named "libtyxcamui*" beside libtyxcamui, filtered by the wildcard lists "TYXCAMUI_WHITELIST"
// (default "*") and "TYXCAMUI_BLACKLIST" (default empty), in name order. A plug-in's entry has C
// linkage, no arguments and answers bool:
//     extern "C" bool tyxInitPlugin() {
//         return tyx::cam::ui::controllerModelFactory()->Register(&CreateModelForController);
//     }
// An entry that answers false has its registrations taken back and its library closed. A thread
// that calls controllerModelFactory() while another thread loads waits until loading has
// finished; the entries, which run on the loading thread, get the factory at once.
#include "tyx/SharedPtr.h"
#include "tyx/cam/ui/Export.h"

#include <QString>

class QObject;

namespace tyx::cam {
class IController;
}

namespace tyx::cam::ui {

// A creator. It refuses (false, model and qml untouched) an empty controller and one of another
// family; otherwise it stores a new model with parent as its QObject parent and the QML path, and
// answers true. The model belongs to parent.
using ControllerModelCreator = bool (*)(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent,
                                        QObject*& model, QString& qml);

class TYXCAMUI_EXPORT IControllerModelFactory {
public:
    virtual ~IControllerModelFactory();
    // Asks the creators in registration order; the first that accepts sets model and qml and
    // ends the round. False, with model and qml as they were, when none accepts.
    virtual bool Create(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent, QObject*& model,
                        QString& qml) = 0;
    // Appends a creator; false, with nothing changed, for one already registered or null.
    virtual bool Register(ControllerModelCreator creator) = 0;
};

// The process-wide factory, after the UI plug-ins have been loaded.
TYXCAMUI_EXPORT IControllerModelFactory* controllerModelFactory();

} // namespace tyx::cam::ui
