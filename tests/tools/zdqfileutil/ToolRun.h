#pragma once
// Running the movie tool as a process: its status and the texts of its two output streams.
#include "tyx/test/TempDir.h"

#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace zdqtest {

std::vector<std::uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);

struct SRun {
    int status = -1; // -1: the process did not end by itself
    std::string out, err;
};

// Runs the program with its arguments; fileLimit > 0 caps the size of files it may write.
SRun RunTool(const tyx::test::CTempDir& dir, const std::vector<std::string>& args, rlim_t fileLimit = 0);

} // namespace zdqtest
