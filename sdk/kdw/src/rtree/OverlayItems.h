#pragma once
// The overlay items below ".system.settings.overlay." that show text, in the order the text colour
// and background are given to all of them at once; the logo and the two ROI frames keep their own
// colours.
#include <cstddef>

namespace kdw::rtree {

inline constexpr const char* kOverlayTextItems[] = {
    "date",
    "airGapTemperature",
    "chassisTemperature",
    "flag",
    "frameRate",
    "frontPanelTemperature",
    "internalTemperature",
    "irig",
    "lensTemperature",
    "palette",
    "preset",
    "fov",
    "focus",
    "zoom",
    "message",
    "operatingTime",
    "time",
    "cameraInfo",
    "stateFilename",
};
inline constexpr std::size_t kOverlayTextItemCount = sizeof kOverlayTextItems / sizeof kOverlayTextItems[0];
static_assert(kOverlayTextItemCount == 19);

} // namespace kdw::rtree
