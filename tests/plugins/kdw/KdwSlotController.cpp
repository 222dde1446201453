// A library of its own that makes CKdwTestController objects, so that a test program meets the
// extension interface the way the Kdw UI plug-in does: an IController made in another library,
// cast to IKDWController across the library boundary.
#include "KdwSlotController.h"

#include "KdwTestController.h"

TYXCAM_PLUGIN_ENTRY tyx::cam::IController* kdwcamTestCreateController() {
    return new tyx::cam::test::CKdwTestController;
}

TYXCAM_PLUGIN_ENTRY void kdwcamTestDestroyController(tyx::cam::IController* controller) {
    delete controller;
}
