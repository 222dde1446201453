#pragma once
// LoadKdwUiPluginAsHost: what a host application does before it meets the Kdw UI plug-in, for the
// Qt Quick test programs. The camera registries get an empty plug-in folder, and the camera UI
// library's loader loads the built plug-in (pluginPath) from a folder of the sandbox that holds
// it alone, so its entry registers the QML module and the views' resources. True when the Kdw
// creator is the one creator registered.
#include "KdwUiSandbox.h"

#include "tyx/cam/PluginLoader.h"
#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/cam/ui/PluginLoader.h"

#include <filesystem>

namespace tyx::cam::test {

inline bool LoadKdwUiPluginAsHost(const CUiSandbox& sandbox, const char* pluginPath) {
    // No camera plug-ins: the camera registries stay empty.
    std::filesystem::create_directories(sandbox.file("cameras"));
    tyx::cam::priv::SetPluginDirectoryForTests(sandbox.file("cameras").c_str());
    const std::filesystem::path plugin(pluginPath);
    std::error_code error;
    std::filesystem::create_directories(sandbox.file("ui"), error);
    std::filesystem::create_symlink(plugin, sandbox.file("ui") + "/" + plugin.filename().string(), error);
    if (error || !tyx::cam::ui::priv::SetPluginDirectoryForTests(sandbox.file("ui").c_str()))
        return false;
    // The first use of the factory runs the UI plug-in loader.
    tyx::cam::ui::controllerModelFactory();
    return tyx::cam::ui::priv::RegisteredCreators().size() == 1;
}

} // namespace tyx::cam::test
