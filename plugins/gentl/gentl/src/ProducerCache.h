#pragma once
// The plug-in's cache of loaded producers: one per producer path, shared by the devices and the
// discovery of this plug-in.
#include "tyx/gentl/SharedGenTL.h"

namespace tyx::cam {

using SharedGenTL = TSharedGenTL<SPerPathProducerPolicy>;

} // namespace tyx::cam
