// The hidden action "unittest": one fixed round trip of the NUC-file functions in a private
// scratch folder, which it first fills with a Grevix set of its own and removes at the end. Every
// step runs whatever the earlier ones gave, and no result is looked at.
#include "kdw/kdwNUC.hpp"
#include "kdwnucutil/KdwNucUtil.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kdwnucutil {

namespace {

constexpr std::uint16_t kWidth = 640;
constexpr std::uint16_t kHeight = 512;

// A plane of one Grevix file; the record never owns the caller's data.
bool SavePlane(const std::string& path, std::uint8_t dataType, void* data) {
    _kdwSGrevixNUCFile file;
    _kdwSGrevixNUCFileInit(&file);
    file.version = 1;
    file.dataType = dataType;
    file.width = kWidth;
    file.height = kHeight;
    file.data = data;
    const bool saved = _kdwSaveGrevixNUCFile(path.c_str(), &file);
    file.data = nullptr;
    _kdwSGrevixNUCFileFini(&file);
    return saved;
}

void WriteInputSet(const std::string& base) {
    const std::size_t pixels = std::size_t{kWidth} * kHeight;
    std::vector<float> gains(pixels);
    std::vector<std::int16_t> offsets(pixels);
    std::vector<std::uint8_t> flags(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        gains[i] = 0.5f + static_cast<float>(i % 1000) / 1000.0f;
        offsets[i] = static_cast<std::int16_t>(static_cast<int>(i % 4001) - 2000);
        flags[i] = static_cast<std::uint8_t>(i % 97 == 0 ? 3 : 0);
    }
    SavePlane(base + ".scg", 0, gains.data());
    SavePlane(base + ".sco", 1, offsets.data());
    SavePlane(base + ".sbp", 2, flags.data());
}

} // namespace

int UnitTest(int /*argc*/, char** /*argv*/) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = "/tmp";
    std::string pattern = (folder / "kdwnucutil-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 0;
    const std::string dir = pattern;
    const std::string input = dir + "/input";
    const std::string camera = dir + "/camera.nuc";
    const std::string window = dir + "/window.nuc";
    WriteInputSet(input);

    kdwConvertGrevixNUCToCameraNUC(input.c_str(), camera.c_str(), false, false);
    kdwConvertCameraNUCToGrevixNUC(camera.c_str(), (dir + "/roundtrip").c_str());
    kdwSNUCInfo info;
    kdwReadNUCFileInfo(camera.c_str(), &info);
    std::vector<std::uint32_t> table(std::size_t{kWidth} * kHeight);
    kdwReadNUCFileTable(camera.c_str(), table.data(), 160, 128, 320, 256, false, false, info.maxWidth,
                        info.maxHeight, nullptr);
    info.windowOffsetX = 160;
    info.windowOffsetY = 128;
    info.windowWidth = 320;
    info.windowHeight = 256;
    kdwSaveNUCFile(window.c_str(), &info, table.data());
    kdwConvertCameraNUCToGrevixNUC(window.c_str(), (dir + "/window").c_str());

    std::filesystem::remove_all(dir, error);
    return 0;
}

} // namespace kdwnucutil
