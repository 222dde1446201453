// The plug-in's entry, which the camera UI library calls once when it loads the plug-in.
#include "VexlPlugin.h"

#include "tyx/cam/Export.h"
#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/cam/ui/IntegerAliases.h"

#include <QtGlobal>

// Registers the compiled-in panel "vexl/vexlmain.qml".
static void initVexlResources() {
    Q_INIT_RESOURCE(tyxcamuiVexl_qml);
}

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    initVexlResources();
    // A creator already in the factory is not added twice; that is no failure.
    tyx::cam::ui::controllerModelFactory()->Register(&CreateModelForController);
    tyx::cam::ui::RegisterIntegerAliases();
    RegisterQmlTypes();
    return true;
}
