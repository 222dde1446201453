// The GenICam environment: the root beside the libraries and the XML cache below home.
#include "tyx/cam/GenICamEnvironment.h"

#include "tyx/FileSystem.h"
#include "tyx/Path.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>
#ifdef __APPLE__
#include <crt_externs.h>
#endif

namespace tyx::cam {
namespace {

// Guards every getenv and setenv of the variables named in the header, so that writers of this
// process take turns and a reader of ours sees a set of values written together.
std::mutex& EnvironmentLock() {
    static std::mutex lock;
    return lock;
}

// The process's variable table. The one place that knows where the platform keeps it: a macOS
// library reaches it through _NSGetEnviron.
char**& EnvironmentTable() {
#ifdef __APPLE__
    return *_NSGetEnviron();
#else
    return ::environ;
#endif
}

// The variable tables this process grew and the texts it added, kept for its whole life: a
// getenv that began on one of them may still be walking it, and a text stays valid after setenv
// replaces it in its slot or unsetenv drops it, as setenv's own texts do. Reachable from here (a
// table no longer holds a replaced text), so that leak checkers leave them alone.
struct SGrownEnvironment {
    std::vector<char**> tables;
    std::vector<char*> texts;
};
SGrownEnvironment& Grown() {
    static auto* grown = new SGrownEnvironment;
    return *grown;
}

// Sets name to value (replacing a value already set only when replace holds) without freeing
// anything that a getenv on another thread may be reading. Readers outside this file (Qt, which
// reads its variables whenever a thread starts, the C library, the GenTL producers) take no lock
// of ours, and setenv frees the old table when a new name makes it grow. So a name already
// present is replaced by setenv in its own slot, which leaves the table where it is and keeps the
// old text, and a new name is added by publishing a grown copy of the table.
// The caller holds the environment lock.
void SetVariable(const char* name, const CString& value, bool replace) {
    const std::size_t length = std::strlen(name);
    char** table = EnvironmentTable();
    std::size_t count = 0;
    for (; table && table[count]; ++count) {
        if (std::strncmp(table[count], name, length) == 0 && table[count][length] == '=') {
            if (replace)
                ::setenv(name, value.c_str(), 1);
            return;
        }
    }
    char** grown = new char*[count + 2];
    std::copy(table, table + count, grown);
    const std::string entry = std::string(name) + "=" + value.c_str();
    grown[count] = ::strdup(entry.c_str());
    grown[count + 1] = nullptr;
    Grown().tables.push_back(grown);
    Grown().texts.push_back(grown[count]);
    __atomic_store_n(&EnvironmentTable(), grown, __ATOMIC_RELEASE);
}

bool IsSet(const char* name) {
    std::lock_guard<std::mutex> guard(EnvironmentLock());
    return std::getenv(name) != nullptr;
}

// Sets name to value unless the variable is set already (even to an empty text).
void SetEnvironmentDefault(const char* name, const CString& value) {
    std::lock_guard<std::mutex> guard(EnvironmentLock());
    SetVariable(name, value, false);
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
        SetVariable(entry.name, entry.value, true);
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

tyx::CString GetUserHomeDir() {
    tyx::CString home;
    if (tyx::cam::ReadEnvironment("HOME", home))
        return home;
    // The password database, for processes started without HOME.
    struct passwd entry {};
    struct passwd* result = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir)
        home = result->pw_dir;
    return home;
}

tyx::CString GetGenICamRootCacheDir() {
    return tyx::path::MakePath(GetUserHomeDir(), ".cache/genicam", '/');
}
