// A test library apart from the plug-in that derives its own controller from ICorvathController
// (through its link to libtyxcamCorvath) and hands it out as a plain IController, as a family's
// controller reaches a UI plug-in.
#include "CorvathControllerDouble.h"

#include "tyx/cam/Export.h"

#include <algorithm>

TYXCAM_PLUGIN_ENTRY tyx::cam::IController* tyxcamTestCorvathDouble_Create() {
    return new tyx::cam::test::CCorvathRecordingController;
}

TYXCAM_PLUGIN_ENTRY void tyxcamTestCorvathDouble_Destroy(tyx::cam::IController* controller) {
    delete controller;
}

// Copies up to count of the slots the controller was reached through into slots; answers how many
// it was reached through.
TYXCAM_PLUGIN_ENTRY int tyxcamTestCorvathDouble_Reached(tyx::cam::IController* controller, int* slots,
                                                        int count) {
    const auto& reached = static_cast<tyx::cam::test::CCorvathRecordingController*>(controller)->reached;
    std::copy_n(reached.begin(), std::min<std::size_t>(reached.size(), static_cast<std::size_t>(count)),
                slots);
    return static_cast<int>(reached.size());
}
