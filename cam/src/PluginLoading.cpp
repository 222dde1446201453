// The steps the plug-in loaders share: file names, the loader's folder, the candidate list, the
// wildcard lists, opening one plug-in and the once-per-process run.
#include "tyx/cam/PluginLoading.h"

#include "tyx/Path.h"
#include "tyx/Thread.h"
#include "tyx/cam/GenICamEnvironment.h"
#include "tyx/cam/PluginLoader.h"

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>

namespace tyx::cam {

CString PluginFileName(const char* stem) {
    return CString("lib") + stem + kSharedLibrarySuffix;
}

CString ModuleDirectory(const void* address) {
    Dl_info info{};
    CString directory;
    if (::dladdr(address, &info) != 0 && info.dli_fname)
        directory = path::GetDirectory(info.dli_fname);
    return directory.empty() ? CString("./") : directory;
}

TArray<IFileSystem::CDirectoryEntry> ListPluginFiles(const CString& directory, const CString& pattern) {
    TArray<IFileSystem::CDirectoryEntry> listing = fileSystem()->GetDirectoryListing(directory, pattern);
    std::sort(listing.begin(), listing.end(),
              [](const IFileSystem::CDirectoryEntry& a, const IFileSystem::CDirectoryEntry& b) {
                  return a.name.compare(b.name) < 0;
              });
    return listing;
}

SPluginLists SPluginLists::FromEnvironment(const char* whitelistVariable, const char* blacklistVariable) {
    SPluginLists lists;
    ReadEnvironment(whitelistVariable, lists.whitelist);
    ReadEnvironment(blacklistVariable, lists.blacklist);
    return lists;
}

bool SPluginLists::Admits(const CString& name) const {
    return path::WildcardMatch(whitelist, name) && !path::WildcardMatch(blacklist, name);
}

void LoadPlugin(const IFileSystem::CDirectoryEntry& candidate, IPluginRegistrations& registrations) {
    void* library = ::dlopen(candidate.fullPath.c_str(), RTLD_LAZY);
    if (!library) {
        const char* error = ::dlerror();
        std::fprintf(stderr, "%s\n", error ? error : candidate.fullPath.c_str());
        return;
    }
    using FEntry = bool (*)();
    auto entry = reinterpret_cast<FEntry>(::dlsym(library, "tyxInitPlugin"));
    if (!entry) {
        // The library stays loaded: its static objects may already be in use.
        std::fprintf(stderr, "Warning: Missing init function in plugin: %s\n", candidate.name.c_str());
        return;
    }
    registrations.Mark();
    if (entry())
        return; // stays loaded for the rest of the process
    // Nothing may point into a library that is about to be closed.
    registrations.RollBack();
    ::dlclose(library);
}

void CPluginLoadOnce::Run(bool wait) {
    bool expected = false;
    if (m_started.compare_exchange_strong(expected, true)) {
        m_loadingThread.store(std::this_thread::get_id());
        m_load(Directory());
        m_done.store(true);
        return;
    }
    if (!wait || m_loadingThread.load() == std::this_thread::get_id())
        return;
    while (!m_done.load())
        CThread::Sleep(8);
}

bool CPluginLoadOnce::SetDirectoryForTests(const CString& directory) {
    if (m_started.load())
        return false;
    std::lock_guard<std::mutex> guard(m_directoryLock);
    m_testDirectory = directory;
    return true;
}

CString CPluginLoadOnce::Directory() {
    {
        std::lock_guard<std::mutex> guard(m_directoryLock);
        if (!m_testDirectory.empty())
            return m_testDirectory;
    }
    return m_defaultDirectory();
}

} // namespace tyx::cam
