#pragma once
// The pixel types of the RTSP plug-in, in the order it registers them: every row of the shared
// table of the plug-ins' common folder, the two Quelm types of its compressed streams included, so
// that the plug-in loaded alone knows the pixel type of every format it lists.
#include "PixelTypes.h"

namespace tyx::cam {

// Registers every row in table order. A type that another plug-in registered first stays as it
// is; it came from the same table.
void RegisterRtspPixelTypes();

} // namespace tyx::cam
