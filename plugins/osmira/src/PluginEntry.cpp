// The plug-in's entry: the pixel type "Osmira" and its frame filter, the camera type and the
// controller "Osmira", the emulator interface "OsmiraEmu" and the plug-in's embedded archive. It
// answers true in every case, so the loader keeps the plug-in; a name that another plug-in
// registered first stays bound to that plug-in's class.
#include "OsmiraCamera.h"
#include "OsmiraController.h"
#include "OsmiraEmulator.h"
#include "OsmiraFrameFilter.h"
#include "OsmiraPixelType.h"
#include "OsmiraResources.h"

#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    using namespace tyx::cam;
    // Two bytes per pixel in memory, 16-bit counts below the grayscale parent.
    tyx::RegisterPixelType(guidOsmira, "Osmira", 2, tyx::UInt16, tyx::pixelGrayscale);
    RegisterOsmiraFrameFilter();
    cameraFactory()->Register<COsmiraCamera>("Osmira");
    controllerFactory()->Register<COsmiraController>("Osmira");
    interfaceFactory()->Register<COsmiraEmulatorInterface>("OsmiraEmu");
    tyx::dllResources();
    return true;
}
