// The plug-in's entry: registers the Osmira controller under "Osmira". It answers true in every
// case, so the loader keeps the plug-in; a name that another plug-in registered first stays
// bound to that plug-in's class.
#include "OsmiraController.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    tyx::cam::controllerFactory()->Register<tyx::cam::COsmiraController>("Osmira");
    return true;
}
