#pragma once
// The camera of the file-store and calibration tests: the directory nodes of every store, free
// space, the current palette, and a file store whose bytes the sqlite3 command-line program reads
// back independently of the tree library.
#include "CameraTree.h"
#include "RuleTree.h"

#include <string>
#include <utility>
#include <vector>

namespace kdw::test {

inline constexpr const char* kNUCDir = "/nuc";
inline constexpr const char* kStateDir = "/states";
inline constexpr const char* kLensDir = "/lens";
inline constexpr const char* kPaletteDir = "/pal";
inline constexpr const char* kFallbackPaletteDir = "/FlashFS/system/palettes";

// The store nodes; replace and drop as for CameraTreeNodes.
std::vector<tyx::res::test::STreeNode>
FileTreeNodes(const std::vector<std::pair<std::string, std::string>>& replace = {},
              const std::vector<std::string>& drop = {});

// The bytes the database file holds for the camera file path, read by the sqlite3 program
// (writefile); "<missing>" when it holds no such file.
std::string StoredBytes(const std::string& database, const std::string& path);

// size random bytes from seed.
std::string RandomBytes(std::size_t size, unsigned seed);

} // namespace kdw::test
