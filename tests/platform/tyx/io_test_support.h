#pragma once
// Small fixtures of the file, store and image tests: the shared scratch folder and command runner,
// and reading and writing a whole local file.
#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/String.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <fstream>
#include <sstream>
#include <string>

using tyx::test::CTempDir;
using tyx::test::RunCommand;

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
