#include "PortSupport.h"

#include "tyx/FileSystem.h"
#include "tyx/Path.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tyx::cam::gic::ports {

// The library's own copy of the loader's cache root: $HOME, or the user's home directory from
// the password database when HOME is unset, joined with ".cache/genicam".
tyx::CString GenICamRootCacheDir() {
    tyx::CString home;
    if (const char* env = std::getenv("HOME"))
        home = env;
    else if (const passwd* pw = getpwuid(getuid()))
        home = pw->pw_dir ? pw->pw_dir : "";
    return tyx::path::MakePath(home, ".cache/genicam", '/');
}

tyx::CString CameraCacheDir() {
    const tyx::CString dir = tyx::path::MakePath(GenICamRootCacheDir(), "cameras", '/');
    if (!tyx::fileSystem()->IsDirectory(dir))
        tyx::fileSystem()->MakeDir(dir, true);
    return dir;
}

} // namespace tyx::cam::gic::ports
