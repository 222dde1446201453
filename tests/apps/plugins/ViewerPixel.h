#pragma once
// The pixel type that only the test camera plug-in tyxcamTestViewerPixel registers: 16-bit counts
// below the grayscale parent, as a camera family's own type would be.
#include "tyx/Pixel.h"

namespace tyx::cam::test {

// {5E0C1A77-3B2D-4F61-9A4E-2C7D81B0F3A5}
inline constexpr tyx::SGuid kViewerPixel(0x5E0C1A77u, 0x3B2D, 0x4F61, 0x9A, 0x4E, 0x2C, 0x7D, 0x81, 0xB0,
                                         0xF3, 0xA5);
inline constexpr const char* kViewerPixelName = "TestViewerPixel";

} // namespace tyx::cam::test
