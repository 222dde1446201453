#pragma once
// The steps that every plug-in loader of the suite shares: the camera plug-in loader of libtyxcam
// and the camera UI plug-in loader of libtyxcamui list the files of one folder, filter them with
// the wildcard lists of two environment variables, open them in name order and call their entry
// `tyxInitPlugin`, once per process. Each loader keeps its own skip rules and registries.
//
// Loading runs at most once per process (CPluginLoadOnce). A thread that asks for a registry while
// another thread loads waits until loading has finished, so that no one reads a registry while
// plug-in entries write it; the loading thread itself, and the entries it calls, never wait.
#include "tyx/Array.h"
#include "tyx/FileSystem.h"
#include "tyx/String.h"
#include "tyx/cam/Export.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace tyx::cam {

// "lib" + stem + the platform's shared-library suffix (kSharedLibrarySuffix).
TYXCAM_EXPORT tyx::CString PluginFileName(const char* stem);

// The folder of the loaded file that holds address (a function of the caller's own library, of
// internal linkage), without a separator at its end; "./" when the platform cannot tell.
TYXCAM_EXPORT tyx::CString ModuleDirectory(const void* address);

// The candidates of a folder: the entries whose names match pattern, in name order, so that which
// plug-in registers first does not depend on the order in which the file system lists them.
TYXCAM_EXPORT tyx::TArray<tyx::IFileSystem::CDirectoryEntry> ListPluginFiles(const tyx::CString& directory,
                                                                             const tyx::CString& pattern);

// The whitelist (default "*") and blacklist (default empty, which matches no name) of a loader.
struct TYXCAM_EXPORT SPluginLists {
    tyx::CString whitelist = "*";
    tyx::CString blacklist;

    // Read once from the two variables (through the environment lock, tyx/cam/GenICamEnvironment.h);
    // a variable that is set, even to an empty value, replaces its default.
    static SPluginLists FromEnvironment(const char* whitelistVariable, const char* blacklistVariable);
    // Matches the whitelist and not the blacklist (tyx::path::WildcardMatch).
    bool Admits(const tyx::CString& name) const;
};

// What a loader's registries hold before a plug-in's entry runs, so that an entry that answers
// false can have its registrations taken back before its library is closed.
class TYXCAM_EXPORT IPluginRegistrations {
public:
    virtual ~IPluginRegistrations() = default;
    virtual void Mark() = 0;
    virtual void RollBack() = 0;
};

// Opens one candidate with lazy local binding and calls the entry `tyxInitPlugin` looked up on
// the opened handle (a plug-in that links another plug-in finds its own entry first). A file that
// cannot be opened is reported with the dynamic loader's text ("%s\n"); a library without the entry
// with "Warning: Missing init function in plugin: %s\n" and its file name, and it stays loaded;
// an entry that answers false has its registrations rolled back and its library closed. Reports
// go to standard error.
TYXCAM_EXPORT void LoadPlugin(const tyx::IFileSystem::CDirectoryEntry& candidate,
                              IPluginRegistrations& registrations);

// The once-per-process run of one loader, and the folder it reads.
class TYXCAM_EXPORT CPluginLoadOnce {
public:
    using FLoad = void (*)(const tyx::CString& directory);

    // defaultDirectory is the loader's own folder (the folder of the library that loads).
    CPluginLoadOnce(FLoad load, tyx::CString (*defaultDirectory)())
        : m_load(load), m_defaultDirectory(defaultDirectory) {}
    CPluginLoadOnce(const CPluginLoadOnce&) = delete;
    CPluginLoadOnce& operator=(const CPluginLoadOnce&) = delete;

    // Runs the loader unless it has been started already. With wait false the call returns at once
    // when another thread has started it; with wait true it returns only when the loader has
    // finished, polling every 8 ms. A call on the loading thread itself (a plug-in entry) returns
    // at once instead of waiting for itself forever.
    void Run(bool wait);
    // Points the loader at another folder than its own. For tests, which assemble a folder of test
    // plug-ins; takes effect only before the loader has started (false afterwards).
    bool SetDirectoryForTests(const tyx::CString& directory);
    // The folder the loader reads: the test folder when one was set, otherwise its own.
    tyx::CString Directory();

private:
    FLoad m_load;
    tyx::CString (*m_defaultDirectory)();
    // started is won by the one caller that runs the loader; done is set after it has run to its
    // end. Neither is ever cleared.
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_done{false};
    // The thread that runs the loader, so that a wait on it does not wait for itself.
    std::atomic<std::thread::id> m_loadingThread{};
    std::mutex m_directoryLock;
    tyx::CString m_testDirectory; // guarded by m_directoryLock; empty: the default folder
};

} // namespace tyx::cam
