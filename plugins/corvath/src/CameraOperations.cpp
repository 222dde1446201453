// Keypad texts, shutter correction and field of view of the Corvath controllers.
#include "CameraOperations.h"

#include "ResourceAccess.h"

#include "restree/ResTree.h"

#include <cmath>

namespace tyx::cam::corvath {

namespace {

constexpr const char kButtonNode[] = ".gui.button";

// A null release marks a one-stroke key; ReleaseKey and StrokeKey branch on that, not on the key's
// enumerator.
struct SKeyTexts {
    const char* press;
    const char* release;
};

// Indexed by EKeypadKey.
constexpr SKeyTexts kKeys[] = {
    {"-P -u", "-R -u"}, {"-P -d", "-R -d"}, {"-P -l", "-R -l"}, {"-P -r", "-R -r"}, {"-e", nullptr},
    {"-c", nullptr},    {"-u1", nullptr},   {"-u2", nullptr},   {"-A", nullptr},    {"-f", nullptr},
};

// The enumerator's value is the row number, with no range check: menu is 5 and picks the sixth
// row, "-c". A key added to or moved in EKeypadKey needs the same change in kKeys.
const SKeyTexts& Texts(EKeypadKey key) {
    return kKeys[static_cast<int>(key)];
}

} // namespace

const char* KeypadPressText(EKeypadKey key) {
    return Texts(key).press;
}

const char* KeypadReleaseText(EKeypadKey key) {
    return Texts(key).release;
}

int PressKey(resSResTree* tree, EKeypadKey key) {
    return SetStringResourceCode(tree, kButtonNode, Texts(key).press);
}

int ReleaseKey(resSResTree* tree, EKeypadKey key) {
    const char* text = Texts(key).release;
    return text ? SetStringResourceCode(tree, kButtonNode, text) : reserrOk;
}

// For an arrow key the release goes out even when the press failed, and the press code is dropped;
// for a one-stroke key the press code is the answer.
int StrokeKey(resSResTree* tree, EKeypadKey key) {
    const int pressed = PressKey(tree, key);
    return Texts(key).release ? ReleaseKey(tree, key) : pressed;
}

bool ShutterCorrection(resSResTree* tree) {
    return SetBoolResource(tree, ".image.services.nuc.shutter", true) &&
           SetBoolResource(tree, ".image.services.nuc.commit", true);
}

// With a 640-pixel detector, a 320-pixel image, a pitch of 0.000017 m and a 17 mm lens, the atan
// argument is 2 x 0.000017 x 0.5 / 0.017 = 0.001, which gives about 2000 microradians.
double IfovMicroradians(double detectorWidth, double imageWidth, double pitchMetres, double focalLengthMm) {
    return 2.0 * std::atan((detectorWidth / imageWidth) * pitchMetres * 0.5 / (focalLengthMm / 1000.0)) *
           1000000.0;
}

bool CalculateIfov(resSResTree* tree, const char* focalLengthNode, double& horizontal, double& vertical) {
    horizontal = 0;
    vertical = 0;
    double focal = 0, pitch = 0;
    int detectorWidth = 0, detectorHeight = 0, width = 0, height = 0;
    if (!GetDoubleResource(tree, focalLengthNode, focal) ||
        !GetLongResource(tree, kDetectorWidthNode, detectorWidth) ||
        !GetLongResource(tree, kDetectorHeightNode, detectorHeight) ||
        !GetDoubleResource(tree, kDetectorPitchNode, pitch) ||
        !GetLongResource(tree, kGrabbedWidthNode, width) ||
        !GetLongResource(tree, kGrabbedHeightNode, height))
        return false;
    // The integer widths become double parameters here, so 640 over 480 enters the formula as
    // 1.333 and not as 1.
    horizontal = vertical = IfovMicroradians(detectorWidth, width, pitch, focal);
    return true;
}

} // namespace tyx::cam::corvath
