// The plug-in entry: registers the "QvdGenTL" interface.
#include "QvdGenTLInterface.h"

#include "tyx/Log.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    if (tyx::logger().verbose())
        tyx::logger().WriteLine("QvdGenTL Plugin loaded");
    return tyx::cam::interfaceFactory()->Register<tyx::cam::CQvdGenTLInterface>("QvdGenTL");
}
