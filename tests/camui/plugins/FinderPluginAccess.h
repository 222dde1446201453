#pragma once
// The finder test plug-in (FinderPlugin.cpp) from a test: a scenario folder holding it and the
// given other pool plug-ins is made the camera loader's folder before the first registry use, and
// the plug-in's counters, gate and slow switch are reached through its C functions.
#include "plugins/PluginFolder.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"

#include <dlfcn.h>
#include <initializer_list>
#include <memory>
#include <string>

namespace tyx::cam::test {

class CFinderPlugin {
public:
    // others: file names in the pool, or absolute paths of plug-ins built elsewhere.
    explicit CFinderPlugin(std::initializer_list<std::string> others = {}) {
        m_folder.Link(kFile);
        for (const std::string& other : others) {
            const std::filesystem::path path(other);
            if (path.is_absolute())
                std::filesystem::create_symlink(path, m_folder.path() / path.filename());
            else
                m_folder.Link(other);
        }
        priv::SetPluginDirectoryForTests(m_folder.path().c_str());
        interfaces(); // loads the plug-ins
        m_library = ::dlopen((m_folder.path() / kFile).c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (m_library) {
            m_count = reinterpret_cast<int (*)(const char*)>(::dlsym(m_library, "tyxcamTestFinders_Count"));
            m_reset = reinterpret_cast<void (*)()>(::dlsym(m_library, "tyxcamTestFinders_Reset"));
            m_hold = reinterpret_cast<void (*)(int)>(::dlsym(m_library, "tyxcamTestFinders_Hold"));
            m_slow = reinterpret_cast<void (*)(int)>(::dlsym(m_library, "tyxcamTestFinders_SetSlow"));
        }
    }
    ~CFinderPlugin() {
        if (m_library)
            ::dlclose(m_library);
    }
    CFinderPlugin(const CFinderPlugin&) = delete;
    CFinderPlugin& operator=(const CFinderPlugin&) = delete;

    const std::filesystem::path& folder() const { return m_folder.path(); }
    bool ready() const { return m_count && m_reset && m_hold && m_slow; }
    // The count of "open", "close", "connect", "disconnect", "slow" or "cancelled".
    int Count(const char* what) const { return m_count(what); }
    void Reset() const { m_reset(); }
    void Hold(bool on) const { m_hold(on ? 1 : 0); }
    void SetSlow(bool on) const { m_slow(on ? 1 : 0); }
    // A C function of another plug-in of the folder, by its file name.
    template <class F> F Function(const char* file, const char* name) const {
        void* library = ::dlopen((m_folder.path() / file).c_str(), RTLD_LAZY | RTLD_NOLOAD);
        F function = library ? reinterpret_cast<F>(::dlsym(library, name)) : nullptr;
        if (library)
            ::dlclose(library); // the loader keeps its own reference
        return function;
    }

private:
    static constexpr const char* kFile = "libtyxcamTestFinders.so";
    CPluginFolder m_folder;
    void* m_library = nullptr;
    int (*m_count)(const char*) = nullptr;
    void (*m_reset)() = nullptr;
    void (*m_hold)(int) = nullptr;
    void (*m_slow)(int) = nullptr;
};

} // namespace tyx::cam::test
