// The plug-in's entry. The control channel, discovery and IP forcing are in place, but the
// interface and the device that use them are not registered yet: answering false makes the
// loader roll back and unload the plug-in quietly, so a camera search never meets a half-built
// transport.
#include "tyx/cam/Export.h"

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    return false;
}
