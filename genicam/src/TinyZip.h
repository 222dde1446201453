#pragma once
// Reading the first entry of a ZIP archive through minizip, from memory or from a core-library
// file.
#include "tyx/File.h"

#include <cstdint>
#include <vector>

namespace tyx::cam::gic::detail {

// The first entry of the archive in data, zero-terminated. Raises std::runtime_error "File is not
// a zip.", "Failed to get zip file info." or "Failed to uncompress xml file.".
std::vector<char> UnzipFirstEntry(const void* data, std::uint64_t size);
// The same over an open file; the file is sought back to its start afterwards.
std::vector<char> UnzipFirstEntry(tyx::IFile& file);

} // namespace tyx::cam::gic::detail
