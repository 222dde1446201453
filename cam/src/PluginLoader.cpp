// The camera plug-in loader: GenICam environment, candidate files, the skip rules, loading and
// the built-in registrations, once per process.
#include "tyx/cam/PluginLoader.h"

#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/Thread.h"
#include "tyx/cam/BuiltIn.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/GenICamEnvironment.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <thread>
#include <vector>

namespace tyx::cam {
namespace {

// started is won by the one caller that runs the loader; done is set after it has run to its end,
// built-ins included. Neither is ever cleared: the loader runs at most once per process.
std::atomic<bool> g_started{false};
std::atomic<bool> g_done{false};
// The thread that runs the loader, so that a wait on it does not wait for itself.
std::atomic<std::thread::id> g_loadingThread{};

std::mutex g_testDirectoryLock;
CString g_testDirectory; // guarded by g_testDirectoryLock; empty: the folder of libtyxcam

CString LibraryName(const char* stem) {
    return PluginFileName(stem);
}

struct SWildcards {
    CString whitelist = "*";
    CString blacklist;

    bool Admits(const CString& name) const {
        return path::WildcardMatch(whitelist, name) && !path::WildcardMatch(blacklist, name);
    }
};

SWildcards ReadWildcards() {
    SWildcards lists;
    ReadEnvironment(kWhitelistVariable, lists.whitelist);
    ReadEnvironment(kBlacklistVariable, lists.blacklist);
    return lists;
}

// The rules that leave a candidate out without a word, in the order they apply.
bool IsSkipped(const CString& name, const SWildcards& lists, bool qvdGenTLTakesPart) {
    if (IsPassedOverByLoader(name))
        return true;
    // The Qvd GenTL plug-in reaches the GigE Vision cameras too; the two must not both claim them.
    if (qvdGenTLTakesPart && name.Contains("tyxcamGEV"))
        return true;
    return !lists.Admits(name);
}

// The registry sizes before a plug-in's entry runs, so that a refusing entry can be undone.
struct SRegistryMark {
    std::uint64_t interfaces = 0;
    std::uint64_t cameras = 0;
    std::uint64_t controllers = 0;
};

SRegistryMark MarkRegistries() {
    return {static_cast<CInterfaceFactoryImpl*>(interfaceFactory())->size(),
            static_cast<CCameraFactoryImpl*>(cameraFactory())->size(),
            static_cast<CControllerFactoryImpl*>(controllerFactory())->size()};
}

void RollBackRegistries(const SRegistryMark& mark) {
    static_cast<CInterfaceFactoryImpl*>(interfaceFactory())->RollBack(mark.interfaces);
    static_cast<CCameraFactoryImpl*>(cameraFactory())->RollBack(mark.cameras);
    static_cast<CControllerFactoryImpl*>(controllerFactory())->RollBack(mark.controllers);
}

void LoadPlugin(const IFileSystem::CDirectoryEntry& candidate) {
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
    const SRegistryMark mark = MarkRegistries();
    if (entry())
        return; // stays loaded for the rest of the process
    // Nothing may point into a library that is about to be closed.
    RollBackRegistries(mark);
    ::dlclose(library);
}

void LoadDLLsImpl() {
    const SWildcards lists = ReadWildcards();
    const CString directory = GetPluginDirectory();
    PrepareGenICamEnvironment(directory);

    IFileSystem::CDirectoryListing listing =
        fileSystem()->GetDirectoryListing(directory, LibraryName("tyxcam*"));
    // Name order, so that which plug-in registers (and claims devices) first does not depend on
    // the order in which the file system lists the folder.
    std::vector<const IFileSystem::CDirectoryEntry*> candidates;
    for (const auto& entry : listing)
        candidates.push_back(&entry);
    std::sort(candidates.begin(), candidates.end(),
              [](const auto* a, const auto* b) { return a->name.compare(b->name) < 0; });

    bool qvdGenTLTakesPart = false;
    for (const auto* candidate : candidates) {
        if (lists.Admits(candidate->name) && candidate->name.Contains("tyxcamQvdGenTL"))
            qvdGenTLTakesPart = true;
    }
    for (const auto* candidate : candidates) {
        if (!IsSkipped(candidate->name, lists, qvdGenTLTakesPart))
            LoadPlugin(*candidate);
    }

    // After the plug-ins: a plug-in that took one of these names keeps it.
    interfaceFactory()->Register<CErrorInterface>(CErrorInterface::kName);
    controllerFactory()->Register<CGenericController>(CGenericController::kName);
}

} // namespace

CString GetPluginDirectory() {
    {
        std::lock_guard<std::mutex> guard(g_testDirectoryLock);
        if (!g_testDirectory.empty())
            return g_testDirectory;
    }
    return GetDylibDirectory();
}

CString PluginFileName(const CString& stem) {
    return CString("lib") + stem + kSharedLibrarySuffix;
}

bool IsPassedOverByLoader(const CString& name) {
    return name.EqualsNoCase(LibraryName("tyxcam")) ||          // the framework itself
           name.EqualsNoCase(LibraryName("tyxcamjni")) ||       // a language binding of the framework
           name.EqualsNoCase(LibraryName("tyxcamui")) ||        // the camera UI library
           path::WildcardMatch(LibraryName("tyxcamui*"), name); // UI plug-ins, the UI library loads them
}

CString GetDylibDirectory() {
    Dl_info info{};
    CString directory;
    // An address of internal linkage: a program that takes the address of an exported function can
    // make it resolve to a stub in the program itself.
    if (::dladdr(reinterpret_cast<void*>(&LoadDLLsImpl), &info) != 0 && info.dli_fname)
        directory = path::GetDirectory(info.dli_fname);
    return directory.empty() ? CString("./") : directory;
}

namespace priv {

void LoadDLLs(bool wait) {
    bool expected = false;
    if (g_started.compare_exchange_strong(expected, true)) {
        g_loadingThread.store(std::this_thread::get_id());
        LoadDLLsImpl();
        g_done.store(true);
        return;
    }
    if (!wait || g_loadingThread.load() == std::this_thread::get_id())
        return;
    while (!g_done.load())
        CThread::Sleep(8);
}

bool SetPluginDirectoryForTests(const CString& directory) {
    if (g_started.load())
        return false;
    std::lock_guard<std::mutex> guard(g_testDirectoryLock);
    g_testDirectory = directory;
    return true;
}

} // namespace priv
} // namespace tyx::cam
