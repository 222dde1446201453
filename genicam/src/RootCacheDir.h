#pragma once
// This library's own copy of the camera loader's GenICam cache root: *home*/.cache/genicam, home
// being "HOME" or, when it is unset, the user's home directory from the password database. Kept
// out of the exported symbols so that it never competes with the camera library's.
#include "tyx/String.h"

__attribute__((visibility("hidden"))) tyx::CString GetGenICamRootCacheDir();
