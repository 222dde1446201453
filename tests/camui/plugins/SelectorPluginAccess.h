#pragma once
// The selector test plug-in (SelectorPlugin.cpp) from a test: a scenario folder holding it (and
// the given other pool plug-ins) is made the camera loader's folder before the first registry
// use, and the gate of its held search is reached through its C functions.
#include "plugins/PluginFolder.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"

#include <dlfcn.h>
#include <initializer_list>
#include <string>

namespace tyx::cam::test {

class CSelectorPlugin {
public:
    explicit CSelectorPlugin(std::initializer_list<std::string> others = {}) {
        m_folder.Link(kFile);
        for (const std::string& other : others)
            m_folder.Link(other);
        priv::SetPluginDirectoryForTests(m_folder.path().c_str());
        interfaces(); // loads the plug-ins
        m_library = ::dlopen((m_folder.path() / kFile).c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (m_library) {
            m_hold = reinterpret_cast<void (*)(int)>(::dlsym(m_library, "tyxcamTestSelector_Hold"));
            m_waiting = reinterpret_cast<int (*)()>(::dlsym(m_library, "tyxcamTestSelector_Waiting"));
        }
    }
    ~CSelectorPlugin() {
        if (m_library)
            ::dlclose(m_library);
    }
    CSelectorPlugin(const CSelectorPlugin&) = delete;
    CSelectorPlugin& operator=(const CSelectorPlugin&) = delete;

    bool ready() const { return m_hold && m_waiting; }
    // Holds the search of the interface "wait" until released (10 s at most).
    void Hold(bool on) const { m_hold(on ? 1 : 0); }
    // Whether a search is held inside the gate now.
    bool Waiting() const { return m_waiting() > 0; }

private:
    static constexpr const char* kFile = "libtyxcamTestSelector.so";
    CPluginFolder m_folder;
    void* m_library = nullptr;
    void (*m_hold)(int) = nullptr;
    int (*m_waiting)() = nullptr;
};

} // namespace tyx::cam::test
