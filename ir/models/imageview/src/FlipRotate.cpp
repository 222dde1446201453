// The orientation table of the image items.
#include "tyxir/imageview/FlipRotate.h"

// Angles truncate toward zero to a quarter turn, so 135 gives 90 and -450 gives -90; the table
// below takes both signs and treats an unlisted angle as no turn.
int NormalizeAngle(int angle) {
    return ((angle % 360) / 90) * 90;
}

void FlipRotateToFlipSwap(bool hFlip, bool vFlip, int angle, bool& flipX, bool& flipY, bool& swapXY) {
    switch (angle) {
    case 90:
    case -270:
        flipX = !hFlip;
        flipY = vFlip;
        swapXY = true;
        break;
    case 180:
    case -180:
        flipX = !hFlip;
        flipY = !vFlip;
        swapXY = false;
        break;
    case 270:
    case -90:
        flipX = hFlip;
        flipY = !vFlip;
        swapXY = true;
        break;
    default:
        flipX = hFlip;
        flipY = vFlip;
        swapXY = false;
        break;
    }
}
