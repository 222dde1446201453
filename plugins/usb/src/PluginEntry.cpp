// The plug-in's entry: the pixel types and the interface "VURKUSB". It answers false only when
// another plug-in holds the interface's name.
#include "VURKUSBInterface.h"

#include "tyx/cam/Export.h"

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    return tyx::cam::RegisterUsbPlugin();
}
