#include "ZipMembers.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <limits>

namespace tyx::ir {
namespace {

// Deflate shrinks by at most about 1032:1; a larger claim is a damaged or hostile archive.
constexpr std::uint64_t kMaxRatio = 1100;
// Reads go in pieces of this size, the 32-bit count of minizip's reader kept well in range.
constexpr std::uint32_t kReadChunk = 1u << 24;

} // namespace

EMemberRead ReadMember(void* unz, const char* name, std::uint64_t maxSize,
                       tyx::TSharedPtr<tyx::CMemFile>& out) {
    out = tyx::TSharedPtr<tyx::CMemFile>();
    const int located = unzLocateFile(unz, name, 0);
    if (located == UNZ_END_OF_LIST_OF_FILE)
        return EMemberRead::Missing;
    unz_file_info64 info{};
    if (located != UNZ_OK ||
        unzGetCurrentFileInfo64(unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return EMemberRead::Failed;
    // The stated size sizes the buffer: it must fit the caller's cap and the stored bytes.
    const std::uint64_t size = info.uncompressed_size;
    if (size > maxSize || size > std::numeric_limits<std::uint32_t>::max() ||
        size > info.compressed_size * kMaxRatio + 1024)
        return EMemberRead::Failed;
    if (unzOpenCurrentFile(unz) != UNZ_OK)
        return EMemberRead::Failed;
    tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
    bool whole = file && file->SetSize(static_cast<std::int64_t>(size));
    std::uint64_t done = 0;
    while (whole && done < size) {
        const auto chunk = static_cast<unsigned>(std::min<std::uint64_t>(size - done, kReadChunk));
        const int got = unzReadCurrentFile(unz, file->data() + done, chunk);
        if (got <= 0)
            whole = false;
        else
            done += static_cast<std::uint64_t>(got);
    }
    // The CRC is checked when the whole member has been read.
    if (unzCloseCurrentFile(unz) != UNZ_OK || !whole)
        return EMemberRead::Failed;
    // A member without bytes holds nothing: the same as none.
    if (size == 0)
        return EMemberRead::Missing;
    file->SeekToBegin();
    out = file;
    return EMemberRead::Read;
}

bool WriteMember(void* zip, const char* name, const void* data, std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max())
        return false;
    if (zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
    const bool written = zipWriteInFileInZip(zip, data, static_cast<unsigned>(size)) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

} // namespace tyx::ir
