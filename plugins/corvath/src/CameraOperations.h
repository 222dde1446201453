#pragma once
// Camera operations that several Corvath controllers make the same way: the keypad texts written
// to ".gui.button", the shutter correction, and the instantaneous field of view.
#include <cstdint>

struct resSResTree;

namespace tyx::cam::corvath {

// The camera's keypad. The four arrow keys are pressed and released; the others are one stroke.
enum class EKeypadKey : std::uint8_t { up, down, left, right, enter, menu, user1, user2, autoManual, save };

// The press text of a key ("-P -u" for up; the one stroke of a key that is not pressed and
// released, "-e" for enter), and its release text (null for a one-stroke key).
const char* KeypadPressText(EKeypadKey key);
const char* KeypadReleaseText(EKeypadKey key);

// Writes the key's press text to ".gui.button" and answers the resource call's code.
int PressKey(resSResTree* tree, EKeypadKey key);
// The release text; a one-stroke key writes nothing and answers 0.
int ReleaseKey(resSResTree* tree, EKeypadKey key);
// Press, then release; the release's code (a one-stroke key: the stroke's code).
int StrokeKey(resSResTree* tree, EKeypadKey key);

// ".image.services.nuc.shutter" := true, then ".image.services.nuc.commit" := true; the commit
// is not tried after a failed first write.
bool ShutterCorrection(resSResTree* tree);

// 2 atan((detector width / image width) x pitch / 2 / focal length) in microradians: the angle one
// image pixel sees. Pitch in metres, focal length in millimetres.
double IfovMicroradians(double detectorWidth, double imageWidth, double pitchMetres, double focalLengthMm);

// The nodes of the field-of-view figures (without a leading dot, as the cameras list them): the
// detector's size in pixels and its pitch in metres, and the size of the grabbed IR image.
inline constexpr const char kDetectorWidthNode[] = "image.flow.detector.geom.width";
inline constexpr const char kDetectorHeightNode[] = "image.flow.detector.geom.height";
inline constexpr const char kDetectorPitchNode[] = "image.flow.detector.geom.pitch";
inline constexpr const char kGrabbedWidthNode[] = "image.framegrab.ir.geom.width";
inline constexpr const char kGrabbedHeightNode[] = "image.framegrab.ir.geom.height";

// Reads the focal length (the node focalLengthNode, millimetres), the detector width and height,
// the pitch and the grabbed width and height, in this order, and gives both outputs the IFOV of
// the widths (the heights need only be readable). Both outputs are 0 first; false when a read
// fails.
bool CalculateIfov(resSResTree* tree, const char* focalLengthNode, double& horizontal, double& vertical);

} // namespace tyx::cam::corvath
