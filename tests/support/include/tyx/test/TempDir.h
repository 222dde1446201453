#pragma once
// A scratch folder of its own for a test: made below the system's temporary folder under a
// unique name, so that tests running in parallel never share a file, and removed with everything
// in it when the object goes.
#include <string>
#include <string_view>

namespace tyx::test {

class CTempDir {
public:
    // The folder's name starts with prefix; path() is empty when it could not be made.
    explicit CTempDir(std::string_view prefix = "tyx-test");
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    bool valid() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    // The path of name inside the folder; empty when the folder could not be made.
    std::string file(std::string_view name) const;

private:
    std::string m_path;
};

} // namespace tyx::test
