// The plug-in entry: registers the "GenTL" interface.
#include "GenTLInterface.h"

#include "tyx/Log.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    if (tyx::logger().verbose())
        tyx::logger().WriteLine("GenTL Plugin loaded");
    return tyx::cam::interfaceFactory()->Register<tyx::cam::CGenTLInterface>("GenTL");
}
