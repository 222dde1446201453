// The plug-in's entry, which the camera UI library calls once when it loads the plug-in.
#include "KdwPlugin.h"

#include "tyx/cam/Export.h"
#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/cam/ui/IntegerAliases.h"
#include "tyx/cam/ui/kdw/KdwHelpers.h"

#include <QtGlobal>

// Registers the compiled-in tree "kdw/" of views, controls, dialogs, images and fonts.
TYXCAM_PLUGIN_EXPORT void initResources() {
    Q_INIT_RESOURCE(tyxcamuiKDW_qml);
}

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    initResources();
    // A creator already in the factory is not added twice; that is no failure.
    tyx::cam::ui::controllerModelFactory()->Register(&CreateModelForController);
    // Properties and slots of the models declared with "uint32_t" and its kin work from QML.
    tyx::cam::ui::RegisterIntegerAliases();
    RegisterQmlTypes();
    return true;
}
