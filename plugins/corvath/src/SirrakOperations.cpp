// The Sirrak controller's focus, noise filter, graphics and digital-line operations. Until the
// camera's vocabulary for them is wired up, each answers "not supported" (false) and writes
// nothing, as the framework's defaults do for a camera without the feature.
#include "SirrakController.h"

namespace tyx::cam {

#define TYX_SIRRAK_NOT_SUPPORTED(name, params)                                                               \
    bool CSirrakController::name params {                                                                    \
        return false;                                                                                        \
    }
#define TYX_SIRRAK_SKIP(...)
TYX_CAM_CORVATH_CONTROLLER_OPERATIONS(TYX_SIRRAK_NOT_SUPPORTED, TYX_SIRRAK_SKIP, TYX_SIRRAK_SKIP)
#undef TYX_SIRRAK_SKIP
#undef TYX_SIRRAK_NOT_SUPPORTED

} // namespace tyx::cam
