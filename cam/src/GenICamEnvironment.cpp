// The GenICam environment: the root beside the libraries and the XML cache below home.
#include "tyx/cam/GenICamEnvironment.h"

#include "tyx/FileSystem.h"
#include "tyx/Path.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tyx::cam {
namespace {

// Sets name to value unless the variable is set already (even to an empty text).
void SetEnvironmentDefault(const char* name, const CString& value) {
    ::setenv(name, value.c_str(), 0);
}

} // namespace

void PrepareGenICamEnvironment(const CString& directory) {
    IFileSystem* files = fileSystem();
    const CString root = path::MakePath(directory, "GenICam", '/');
    if (!std::getenv("GENICAM_ROOT_V3_0") && files->IsDirectory(root))
        SetEnvironmentDefault("GENICAM_ROOT_V3_0", root);
    if (!std::getenv("GENICAM_CACHE_V3_0")) {
        const CString cache =
            path::MakePath(path::MakePath(GetGenICamRootCacheDir(), "xml", '/'), "cache", '/');
        SetEnvironmentDefault("GENICAM_CACHE_V3_0", cache);
        // A cache that cannot be made is the GenICam users' concern; the variable stays set.
        if (!files->IsDirectory(cache))
            files->MakeDir(cache, true);
    }
}

} // namespace tyx::cam

tyx::CString GetGenICamRootCacheDir() {
    tyx::CString home;
    if (const char* value = std::getenv("HOME")) {
        home = value;
    } else {
        // The password database, for processes started without HOME.
        struct passwd entry {};
        struct passwd* result = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
            result->pw_dir)
            home = result->pw_dir;
    }
    return tyx::path::MakePath(home, ".cache/genicam", '/');
}
