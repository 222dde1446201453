// The plug-in's entry: registers the "GigE-Vision" interface.
#include "GevInterface.h"

#include "tyx/Log.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"

// Registers the interface class with the factory and turns every exception into false, so that
// none leaves the plug-in through its entry.
TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    try {
        if (tyx::logger().verbose())
            tyx::logger().WriteLine("GigE Vision Plugin loaded");
        return tyx::cam::interfaceFactory()->Register<tyx::cam::CGevInterface>("GigE-Vision");
    } catch (...) {
        return false;
    }
}
