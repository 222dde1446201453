#include "tyx/test/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tyx::test {

CTempDir::CTempDir(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
}

CTempDir::~CTempDir() {
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

std::string CTempDir::file(std::string_view name) const {
    // Without a folder there is no file: an empty name, never one at the file-system root.
    if (m_path.empty())
        return {};
    return m_path + "/" + std::string(name);
}

} // namespace tyx::test
