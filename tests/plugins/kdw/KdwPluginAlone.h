#pragma once
// Points the camera framework's loader at a folder of the test's that holds the Kdw plug-in
// (TYX_KDW_PLUGIN) alone, and loads it once per process; false when the emulator interface
// "KDWEmu" is not there after it.
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/TempDir.h"

#include <filesystem>
#include <system_error>

namespace tyx::cam::test {

inline bool LoadKdwPluginAlone(const char* folderName) {
    static tyx::test::CTempDir folder(folderName);
    static const bool ready = [] {
        if (!folder.valid())
            return false;
        const std::filesystem::path file(TYX_KDW_PLUGIN);
        std::error_code error;
        std::filesystem::create_symlink(file, folder.file(file.filename().string()), error);
        return !error && tyx::cam::priv::SetPluginDirectoryForTests(folder.path().c_str()) &&
               tyx::cam::interfaces()->getByName("KDWEmu");
    }();
    return ready;
}

} // namespace tyx::cam::test
