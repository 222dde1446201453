// The plug-in's entry. The controller's extension interface and the capability record are in
// place, but the controller, the camera families and the emulator interface are not registered
// yet: answering false makes the loader roll back and unload the plug-in quietly, so a camera
// search never meets a half-built family. Libraries linked to the plug-in keep it loaded.
#include "tyx/cam/Export.h"

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    return false;
}
