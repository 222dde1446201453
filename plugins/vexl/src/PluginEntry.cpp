// The plug-in's entry: the controller and the camera type, both under "Vexl". It answers true in
// every case, so the loader keeps the plug-in; a name that another plug-in registered first stays
// bound to that plug-in's class.
#include "VexlCamera.h"

#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/vexl/VexlController.h"

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    tyx::cam::controllerFactory()->Register<tyx::cam::CVexlController>("Vexl");
    tyx::cam::cameraFactory()->Register<tyx::cam::CVexlCamera>("Vexl");
    return true;
}
