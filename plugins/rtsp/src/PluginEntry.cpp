// The plug-in's entry: registers the "VURKRTSP" interface.
#include "RtspInterface.h"

#include "tyx/Log.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"

// An exception must not cross the plug-in boundary into the host, so a failure here, logging
// included, comes back as false.
TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    try {
        if (tyx::logger().verbose())
            tyx::logger().WriteLine("VURK RTSP Plugin loaded");
        return tyx::cam::interfaceFactory()->Register<tyx::cam::CVURKRTSPInterface>("VURKRTSP");
    } catch (...) {
        return false;
    }
}
