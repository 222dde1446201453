#pragma once
// The pixel type of the Osmira cameras' frames: 16-bit counts, each frame one line longer than
// its image.
#include "tyx/Pixel.h"

namespace tyx::cam {

// {AD56BAF5-751A-4328-B058-72B124803183}
inline constexpr tyx::SGuid guidOsmira(0xAD56BAF5u, 0x751A, 0x4328, 0xB0, 0x58, 0x72, 0xB1, 0x24, 0x80, 0x31,
                                       0x83);

} // namespace tyx::cam
