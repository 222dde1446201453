#include "PortSupport.h"

#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/cam/GenICamEnvironment.h"

namespace tyx::cam::gic::ports {

tyx::CString CameraCacheDir() {
    const tyx::CString dir = tyx::path::MakePath(GetGenICamRootCacheDir(), "cameras", '/');
    if (!tyx::fileSystem()->IsDirectory(dir))
        tyx::fileSystem()->MakeDir(dir, true);
    return dir;
}

} // namespace tyx::cam::gic::ports
