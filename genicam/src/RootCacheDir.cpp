#include "RootCacheDir.h"

#include "tyx/Path.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

tyx::CString GetGenICamRootCacheDir() {
    const char* home = std::getenv("HOME");
    if (!home) {
        const passwd* user = getpwuid(getuid());
        home = user && user->pw_dir ? user->pw_dir : "";
    }
    return tyx::path::MakePath(tyx::CString(home), ".cache/genicam", '/');
}
