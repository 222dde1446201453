// The GenICam environment: the root beside the libraries and the XML cache below home.
#include "tyx/cam/GenICamEnvironment.h"

#include "tyx/FileSystem.h"
#include "tyx/Path.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tyx::cam {
namespace {

// Guards every getenv and setenv of the variables named in the header: the environment block is
// shared by all threads, and glibc's setenv may move it while a getenv walks it.
std::mutex& EnvironmentLock() {
    static std::mutex lock;
    return lock;
}

bool IsSet(const char* name) {
    std::lock_guard<std::mutex> guard(EnvironmentLock());
    return std::getenv(name) != nullptr;
}

// Sets name to value unless the variable is set already (even to an empty text).
void SetEnvironmentDefault(const char* name, const CString& value) {
    std::lock_guard<std::mutex> guard(EnvironmentLock());
    ::setenv(name, value.c_str(), 0);
}

} // namespace

bool ReadEnvironment(const char* name, CString& value) {
    std::lock_guard<std::mutex> guard(EnvironmentLock());
    const char* text = std::getenv(name);
    if (!text)
        return false;
    value = text;
    return true;
}

void WriteEnvironment(std::initializer_list<SEnvironmentValue> values) {
    std::lock_guard<std::mutex> guard(EnvironmentLock());
    for (const SEnvironmentValue& entry : values)
        ::setenv(entry.name, entry.value.c_str(), 1);
}

void PrepareGenICamEnvironment(const CString& directory) {
    IFileSystem* files = fileSystem();
    const CString root = path::MakePath(directory, "GenICam", '/');
    if (!IsSet("GENICAM_ROOT_V3_0") && files->IsDirectory(root))
        SetEnvironmentDefault("GENICAM_ROOT_V3_0", root);
    if (!IsSet("GENICAM_CACHE_V3_0")) {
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
