#pragma once
// Product data of the Osmira plug-in, kept apart from the code that reads it: the model texts that
// the maker's GigE Vision science cameras report in their "Model" entry (a "PureGEV" device with
// another model is no Osmira camera) and the series text of the camera type's template
// description.
#include <cstddef>

namespace tyx::cam::osmira {

inline constexpr const char* kGigEVisionModels[] = {
    "OSM-GV320", "OSM-GV640", "OSM-GV640 HS", "OSM-GV1280", "OSM-GV1280 HS", "OSM-GVS640", "OSM-GVS1280",
};
inline constexpr std::size_t kGigEVisionModelCount = sizeof kGigEVisionModels / sizeof kGigEVisionModels[0];

// The series of the default model "Zephal".
inline constexpr const char kDefaultSeries[] = "OSM Series";

} // namespace tyx::cam::osmira
