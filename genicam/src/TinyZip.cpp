// The first entry of a ZIP archive, through the core library's ZIP reader. The entry's stated
// sizes are checked against the archive before anything is allocated for them.
#include "TinyZip.h"

#include "tyx/ZipReader.h"

#include <stdexcept>

namespace tyx::cam::gic::detail {

namespace {

// Largest XML entry accepted.
constexpr std::uint64_t kMaxEntrySize = std::uint64_t(256) << 20;

std::vector<char> ReadFirstEntry(tyx::CZipReader& zip) {
    if (!zip.IsOpen())
        throw std::runtime_error("File is not a zip.");
    tyx::CZipReader::SEntry entry;
    if (!zip.First() || !zip.Entry(entry) || !zip.Open())
        throw std::runtime_error("Failed to get zip file info.");
    if (!zip.Plausible(entry, kMaxEntrySize))
        throw std::runtime_error("Failed to uncompress xml file.");
    std::vector<char> text(static_cast<std::size_t>(entry.size) + 1 + kTextPadding, '\0');
    // A damaged entry that still yields its full length fails its checksum here.
    if (!zip.Read(text.data(), entry.size))
        throw std::runtime_error("Failed to uncompress xml file.");
    return text;
}

} // namespace

std::vector<char> UnzipFirstEntry(const void* data, std::uint64_t size) {
    tyx::CZipReader zip(data, size);
    return ReadFirstEntry(zip);
}

std::vector<char> UnzipFirstEntry(tyx::IFile& file) {
    std::vector<char> text;
    {
        tyx::CZipReader zip(file);
        text = ReadFirstEntry(zip);
    }
    file.SeekToBegin();
    return text;
}

} // namespace tyx::cam::gic::detail
