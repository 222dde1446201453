#pragma once
// Small fixtures of the file, store and image tests: a temporary folder removed at the end, and
// reading a whole local file.
#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/String.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

class CTempDir {
public:
    CTempDir() {
        char pattern[] = "/tmp/tyx-io-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        m_path = made ? made : "";
    }
    ~CTempDir() {
        if (!m_path.empty())
            tyx::fileSystem()->RemoveDir(m_path.c_str(), true);
    }
    tyx::CString path() const { return tyx::CString(m_path); }
    tyx::CString file(const char* name) const { return tyx::path::MakePath(path(), name); }

private:
    std::string m_path;
};

inline std::string ReadWholeFile(const tyx::CString& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteWholeFile(const tyx::CString& path, const std::string& bytes) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Output of a shell command (stdout), and its exit status.
inline std::string RunCommand(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return output;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int rc = ::pclose(pipe);
    if (status)
        *status = rc;
    return output;
}
