#pragma once
// The test library that makes Kdw test controllers (CKdwTestController, support/) behind plain
// IController pointers; the caller destroys them with the library's own function.
#include "tyx/cam/Controller.h"
#include "tyx/cam/Export.h"

TYXCAM_PLUGIN_ENTRY tyx::cam::IController* kdwcamTestCreateController();
TYXCAM_PLUGIN_ENTRY void kdwcamTestDestroyController(tyx::cam::IController* controller);
