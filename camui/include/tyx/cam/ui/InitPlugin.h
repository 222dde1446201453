#pragma once
// The one entry through which a QML host makes the camera UI library usable: it registers the
// library's resources and its QML types under "Vurkware.tyxcamui" 1.0 (process-wide, so it takes
// no engine), then the QML support library's module, whose result it answers. Hosts call it once
// before loading QML that imports the module. It never runs the UI plug-in loader.
#include "tyx/cam/ui/Export.h"

TYXCAMUI_EXPORT bool tyxcamuiInitPlugin();
