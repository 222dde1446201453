#pragma once
// The discovery test plug-in (DiscoveryPlugin.cpp) as the only plug-in of the process: the loader
// is pointed at a folder holding it before the first registry use. Every test starts with the
// switches at their start values and the plug-in's search counters at zero.
#include "PluginFolder.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <set>
#include <string>

namespace tyx::cam::test {

class CDiscoveryPlugin {
public:
    static CDiscoveryPlugin& Get() {
        static CDiscoveryPlugin plugin;
        return plugin;
    }

    // How often the named interface of the plug-in has been searched since the last reset.
    int Calls(const char* interfaceName) const { return m_calls ? m_calls(interfaceName) : -1; }
    void ResetCalls() const {
        if (m_reset)
            m_reset();
    }
    bool ready() const { return m_calls && m_reset; }

private:
    CDiscoveryPlugin() {
        m_folder.Link("libtyxcamTestDiscovery.so");
        priv::SetPluginDirectoryForTests(m_folder.path().c_str());
        interfaces(); // loads the plug-in
        void* library =
            ::dlopen((m_folder.path() / "libtyxcamTestDiscovery.so").c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (library) {
            m_calls = reinterpret_cast<int (*)(const char*)>(::dlsym(library, "tyxcamTestDiscovery_Calls"));
            m_reset = reinterpret_cast<void (*)()>(::dlsym(library, "tyxcamTestDiscovery_ResetCalls"));
        }
    }

    CPluginFolder m_folder;
    int (*m_calls)(const char*) = nullptr;
    void (*m_reset)() = nullptr;
};

class DiscoveryTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin().ready());
        interfaces()->setEnableEmulators(false);
        cameras()->setEnableCooledCameras(true);
        cameras()->setEnableAutomationCameras(true);
        plugin().ResetCalls();
    }
    void TearDown() override {
        interfaces()->setEnableEmulators(false);
        cameras()->setEnableCooledCameras(true);
        cameras()->setEnableAutomationCameras(true);
    }

    static const CDiscoveryPlugin& plugin() { return CDiscoveryPlugin::Get(); }

    // The plug-in's interfaces searched since SetUp, in registry order.
    static std::string Searched() {
        std::string text;
        for (const char* name : {"TestComm", "TestVideo", "TestBoth"}) {
            const int calls = plugin().Calls(name);
            if (calls > 0)
                text += std::string(text.empty() ? "" : ",") + name +
                        (calls > 1 ? "*" + std::to_string(calls) : "");
        }
        return text;
    }
};

// "device:type" of every camera, sorted: reports come in no defined order.
inline std::string Cameras(const TArray<SCameraInfo>& infos) {
    std::multiset<std::string> sorted;
    for (const SCameraInfo& info : infos)
        sorted.insert(std::string(info.identity.c_str()) + ":" + info.name.c_str());
    std::string text;
    for (const std::string& item : sorted)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

// Names split at ",", or null for "no filter".
inline TArray<CString> NameList(const char* names) {
    TArray<CString> list;
    if (names && *names)
        CString(names).Split(list, ",");
    return list;
}

} // namespace tyx::cam::test
