#pragma once
// The GenICam environment of a process: where GenICam users find their root folder and their XML
// cache. One set of rules for the camera plug-in loader and the GenICam adapter, so that whichever
// of them runs first leaves the same environment.
#include "tyx/String.h"
#include "tyx/cam/Export.h"

namespace tyx::cam {

// Sets "GENICAM_ROOT_V3_0" to directory/GenICam when the variable is unset and that folder
// exists, and "GENICAM_CACHE_V3_0" to home/.cache/genicam/xml/cache when it is unset, making the
// cache folder when it is missing. A value set before (even an empty one) is never replaced, and
// a cache folder that cannot be made leaves the variable set all the same.
TYXCAM_EXPORT void PrepareGenICamEnvironment(const tyx::CString& directory);

} // namespace tyx::cam

// The root of the GenICam XML cache: $HOME (or, when HOME is unset, the user's home directory
// from the password database) joined with ".cache/genicam".
TYXCAM_EXPORT tyx::CString GetGenICamRootCacheDir();
