#pragma once
// Reading the first entry of a ZIP archive through minizip, from memory or from a core-library
// file.
#include "tyx/File.h"

#include <cstdint>
#include <vector>

namespace tyx::cam::gic::detail {

// Zero bytes kept behind every text the XML parser reads. TinyXML reads a few bytes past the
// terminating zero on some malformed multi-byte sequences; the padding keeps those reads inside
// the buffer.
constexpr std::size_t kTextPadding = 16;

// The first entry of the archive in data, zero-terminated and padded by kTextPadding. Raises
// std::runtime_error "File is not a zip.", "Failed to get zip file info." or "Failed to uncompress xml
// file.".
std::vector<char> UnzipFirstEntry(const void* data, std::uint64_t size);
// The same over an open file; the file is sought back to its start afterwards.
std::vector<char> UnzipFirstEntry(tyx::IFile& file);

} // namespace tyx::cam::gic::detail
