#pragma once
// A scenario folder for the plug-in loader: a new temporary folder, filled with links to test
// plug-ins of the pool (the build's tests/plugins), other files and sub-folders, and removed with
// everything in it when the object goes.
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/TempDir.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

namespace tyx::cam::test {

class CPluginFolder {
public:
    CPluginFolder() : m_folder("tyxcam-plugins"), m_path(m_folder.path()) {}
    CPluginFolder(const CPluginFolder&) = delete;
    CPluginFolder& operator=(const CPluginFolder&) = delete;

    static std::filesystem::path Pool() { return TYX_TEST_PLUGIN_DIR; }

    // A link named as (the pool file's own name by default) to the pool file poolName.
    void Link(const std::string& poolName, std::string as = {}) {
        std::filesystem::create_symlink(Pool() / poolName, m_path / (as.empty() ? poolName : as));
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(m_path / name) << text; }
    void MakeDir(const std::string& name) { std::filesystem::create_directories(m_path / name); }

    bool valid() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    tyx::test::CTempDir m_folder;
    std::filesystem::path m_path;
};

// The process's one scenario folder of plug-ins, each linked from its path under its own file
// name, made and loaded by the loader at the first call; every call answers whether that went
// well (later calls do not look at files).
inline bool LoadPluginFolderOnce(std::initializer_list<const char*> files) {
    static std::unique_ptr<CPluginFolder> folder;
    static bool loaded = false;
    if (!folder) {
        folder = std::make_unique<CPluginFolder>();
        std::error_code error;
        for (const char* file : files) {
            const std::filesystem::path path(file);
            std::filesystem::create_symlink(path, folder->path() / path.filename(), error);
            if (error)
                return false;
        }
        loaded = folder->valid() && priv::SetPluginDirectoryForTests(folder->path().c_str());
        if (loaded)
            priv::LoadDLLs(true);
    }
    return loaded;
}

} // namespace tyx::cam::test
