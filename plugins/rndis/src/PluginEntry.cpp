// The plug-in's entry: registers the "VURKRNDIS" interface.
#include "RndisInterface.h"

#include "tyx/Log.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    try {
        if (tyx::logger().verbose())
            tyx::logger().WriteLine("VURK RNDIS Plugin loaded");
        return tyx::cam::interfaceFactory()->Register<tyx::cam::CVURKRNDISInterface>("VURKRNDIS");
    } catch (...) {
        return false;
    }
}
