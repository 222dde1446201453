#pragma once
// Building the ".meta" settings of an emulated movie from its raw imager file.
#include "tyx/INIStore.h"
#include "tyx/String.h"

namespace tyx::mat {

// Fills width, height, numFrames, startTime, endTime and duration from the raw imager file at
// dataPath; false when it does not open.
bool BuildMovieMeta(const tyx::CString& dataPath, tyx::CINIStore& store);

} // namespace tyx::mat
