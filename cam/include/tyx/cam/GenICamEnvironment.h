#pragma once
// The GenICam environment of a process: where GenICam users find their root folder and their XML
// cache. One set of rules for the camera plug-in loader and the GenICam adapter, so that whichever
// of them runs first leaves the same environment.
//
// The same place guards the variables of the camera framework that are read and written while the
// process runs: the GenICam folders, the plug-in and GenTL producer enable lists that the plug-in
// management writes and the loaders read (see ReadEnvironment), and the producer paths that the
// GenTL plug-ins set as they load. Every such read and write takes one process-wide lock. Readers
// elsewhere (Qt, which reads its own variables whenever a thread starts, the C library, the GenTL
// producers) take no lock of ours, so a write never frees or moves what a getenv may be walking:
// a value already set is replaced in its own slot, and a new variable goes into a grown copy of
// the table that then takes the old one's place, the old one staying valid.
#include "tyx/String.h"
#include "tyx/cam/Export.h"

#include <initializer_list>

namespace tyx::cam {

// Reads the variable name into value under the environment lock; false (value left alone) when
// it is unset. A variable set to the empty text answers true with an empty value.
TYXCAM_EXPORT bool ReadEnvironment(const char* name, tyx::CString& value);

struct SEnvironmentValue {
    const char* name;
    tyx::CString value;
};

// Sets every variable of values, in order, under one hold of the environment lock, so that a
// reader sees either none or all of them.
TYXCAM_EXPORT void WriteEnvironment(std::initializer_list<SEnvironmentValue> values);

// Sets "GENICAM_ROOT_V3_0" to directory/GenICam when the variable is unset and that folder
// exists, and "GENICAM_CACHE_V3_0" to home/.cache/genicam/xml/cache when it is unset, making the
// cache folder when it is missing. A value set before (even an empty one) is never replaced, and
// a cache folder that cannot be made leaves the variable set all the same.
TYXCAM_EXPORT void PrepareGenICamEnvironment(const tyx::CString& directory);

} // namespace tyx::cam

// The user's home directory: $HOME (read under the environment lock; set to the empty text it
// answers the empty text) or, when HOME is unset, the home directory of the password database.
TYXCAM_EXPORT tyx::CString GetUserHomeDir();

// The root of the GenICam XML cache: the user's home directory joined with ".cache/genicam".
TYXCAM_EXPORT tyx::CString GetGenICamRootCacheDir();
