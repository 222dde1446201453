// The plug-in entry: allows GenCP control and registers the "Serial" interface.
#include "SerialDevice.h"
#include "SerialInterface.h"

#include "tyx/Log.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    if (tyx::logger().verbose())
        tyx::logger().WriteLine("Serial Plugin loaded");
    gGenICamSupport = true;
    return tyx::cam::interfaceFactory()->Register<tyx::cam::CSerialInterface>("Serial");
}
