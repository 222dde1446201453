#pragma once
// Input files for package tests: a movie of a few blocks, a companion file, a file in a subfolder
// and an empty one, written into a scratch folder; and helpers to read files whole.
#include "TestBytes.h"
#include "tyxir/export/QMTFileSystem.h"

#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qmttest {

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline bool Exists(const std::string& path) {
    return std::ifstream(path).good();
}

// Everything a file of the package holds.
inline std::vector<std::uint8_t> ReadAll(tyx::IFile& file) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.GetSize()));
    file.Seek(0, tyx::SEEK_FROM_BEGIN);
    if (!bytes.empty() && !file.ReadBytes(bytes.data(), bytes.size()))
        bytes.clear();
    return bytes;
}

struct SInput {
    std::string name; // relative to the input folder
    std::vector<std::uint8_t> bytes;
};

class CPackageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.valid());
        inputs = {{"movie.zdq", Pattern(3 * 4096 + 700, 1)},
                  {"movie.inf", Pattern(300, 2)},
                  {"cal/lens.cal", Pattern(5000, 3)},
                  {"empty.txt", {}}};
        std::filesystem::create_directories(dir.file("in/cal"));
        for (const SInput& input : inputs) {
            WriteFile(dir.file("in/" + input.name), input.bytes);
            files.push_back(tyx::CString(dir.file("in/" + input.name).c_str()));
        }
        package = dir.file("out.qmt");
    }

    bool Create(const std::vector<std::uint8_t>& settings, CQMTFileSystem::FProgress progress = {}) {
        return CQMTFileSystem::Create(package.c_str(), files, "movie.zdq",
                                      settings.empty() ? nullptr : settings.data(),
                                      static_cast<unsigned>(settings.size()), progress);
    }

    tyx::test::CTempDir dir{"tyx-qmt"};
    std::vector<SInput> inputs;
    tyx::TArray<tyx::CString> files;
    std::string package;
};

} // namespace qmttest
