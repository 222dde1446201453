#pragma once
// The effective mirrorings and axis exchange of an image item with a horizontal flip, a vertical
// flip and a quarter-turn angle: a clockwise rotation by the angle (y pointing down) followed by
// the flips on the screen axes. Free functions, because every image item of the program keeps
// its orientation the same way.
#include "tyxir/Export.h"

// The quarter-turn angle an image item keeps for `angle`: a multiple of 90 in [-270, 270], by
// truncating division (C++ keeps the dividend's sign in both steps), so 100 gives 90 and -100 -90.
TYXIR_EXPORT int NormalizeAngle(int angle);

// Angles 90 and -270, 180 and -180, 270 and -90 turn; every other value counts as 0.
TYXIR_EXPORT void FlipRotateToFlipSwap(bool hFlip, bool vFlip, int angle, bool& flipX, bool& flipY,
                                       bool& swapXY);
