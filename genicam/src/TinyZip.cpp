// minizip over two kinds of stream: a memory record (the interpreter's loaders) and a core-library
// file (the adapter's). The entry's stated sizes are checked against the archive before anything
// is allocated for them.
#include "TinyZip.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tyx::cam::gic::detail {

namespace {

// The memory stream handed to minizip as its opaque pointer.
struct SMemoryStream {
    const std::uint8_t* data;
    std::uint64_t size;
    std::uint64_t position;
};

voidpf mzOpenTiny(voidpf opaque, const char*, int) {
    return opaque;
}
uLong mzReadTiny(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* s = static_cast<SMemoryStream*>(stream);
    const std::uint64_t n = std::min<std::uint64_t>(size, s->size - s->position);
    if (n == 0)
        return 0;
    std::memcpy(buffer, s->data + s->position, static_cast<std::size_t>(n));
    s->position += n;
    return static_cast<uLong>(n);
}
uLong mzWriteTiny(voidpf, voidpf, const void*, uLong) {
    return 0;
}
long mzTellTiny(voidpf, voidpf stream) {
    return static_cast<long>(static_cast<SMemoryStream*>(stream)->position);
}
long mzSeekTiny(voidpf, voidpf stream, uLong offset, int origin) {
    auto* s = static_cast<SMemoryStream*>(stream);
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        s->position = std::min<std::uint64_t>(offset, s->size);
        return 0;
    case ZLIB_FILEFUNC_SEEK_CUR:
        s->position = std::min<std::uint64_t>(s->position + offset, s->size);
        return 0;
    case ZLIB_FILEFUNC_SEEK_END:
        s->position = s->size;
        return 0;
    default:
        return -1;
    }
}
int mzCloseTiny(voidpf, voidpf) {
    return 0;
}
int mzTestErrorTiny(voidpf, voidpf) {
    return 0;
}

// The core-library file as minizip's stream; the file stays open.
voidpf mzOpen(voidpf opaque, const char*, int) {
    return opaque;
}
uLong mzRead(voidpf, voidpf stream, void* buffer, uLong size) {
    return static_cast<tyx::IFile*>(stream)->Read(buffer, static_cast<std::uint32_t>(size));
}
uLong mzWrite(voidpf, voidpf stream, const void* buffer, uLong size) {
    return static_cast<tyx::IFile*>(stream)->Write(buffer, static_cast<std::uint32_t>(size));
}
long mzTell(voidpf, voidpf stream) {
    return static_cast<long>(static_cast<tyx::IFile*>(stream)->GetPosition());
}
long mzSeek(voidpf, voidpf stream, uLong offset, int origin) {
    if (origin < 0 || origin > 2)
        return -1;
    // minizip's origins 0, 1, 2 are the core library's 1, 2, 3.
    static_cast<tyx::IFile*>(stream)->Seek(static_cast<std::int64_t>(offset),
                                           static_cast<std::uint32_t>(origin + 1));
    return 0;
}
int mzClose(voidpf, voidpf) {
    return 0;
}
int mzTestError(voidpf, voidpf) {
    return 0;
}

// Deflate expands at most about 1032 times; a larger claim is a damaged or hostile archive.
constexpr std::uint64_t kMaxRatio = 1100;
// Largest XML entry accepted.
constexpr std::uint64_t kMaxEntrySize = std::uint64_t(256) << 20;

std::vector<char> ReadFirstEntry(zlib_filefunc_def& functions, std::uint64_t archiveSize) {
    unzFile zip = unzOpen2("file", &functions);
    if (!zip)
        throw std::runtime_error("File is not a zip.");
    unz_file_info info;
    if (unzGoToFirstFile(zip) != UNZ_OK ||
        unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip) != UNZ_OK) {
        unzClose(zip);
        throw std::runtime_error("Failed to get zip file info.");
    }
    const std::uint64_t size = info.uncompressed_size;
    const std::uint64_t packed = info.compressed_size;
    if (size > kMaxEntrySize || packed > archiveSize || size > packed * kMaxRatio + 1024) {
        unzCloseCurrentFile(zip);
        unzClose(zip);
        throw std::runtime_error("Failed to uncompress xml file.");
    }
    std::vector<char> text(static_cast<std::size_t>(size) + 1 + kTextPadding, '\0');
    const int read = size ? unzReadCurrentFile(zip, text.data(), static_cast<unsigned>(size)) : 0;
    // A damaged entry that still yields its full length fails its checksum here.
    const int closed = unzCloseCurrentFile(zip);
    unzClose(zip);
    if (read < 0 || static_cast<std::uint64_t>(read) != size || closed != UNZ_OK)
        throw std::runtime_error("Failed to uncompress xml file.");
    return text;
}

} // namespace

std::vector<char> UnzipFirstEntry(const void* data, std::uint64_t size) {
    SMemoryStream stream{static_cast<const std::uint8_t*>(data), data ? size : 0, 0};
    zlib_filefunc_def functions{};
    functions.zopen_file = mzOpenTiny;
    functions.zread_file = mzReadTiny;
    functions.zwrite_file = mzWriteTiny;
    functions.ztell_file = mzTellTiny;
    functions.zseek_file = mzSeekTiny;
    functions.zclose_file = mzCloseTiny;
    functions.zerror_file = mzTestErrorTiny;
    functions.opaque = &stream;
    return ReadFirstEntry(functions, stream.size);
}

std::vector<char> UnzipFirstEntry(tyx::IFile& file) {
    zlib_filefunc_def functions{};
    functions.zopen_file = mzOpen;
    functions.zread_file = mzRead;
    functions.zwrite_file = mzWrite;
    functions.ztell_file = mzTell;
    functions.zseek_file = mzSeek;
    functions.zclose_file = mzClose;
    functions.zerror_file = mzTestError;
    functions.opaque = &file;
    const std::int64_t size = file.GetSize();
    std::vector<char> text = ReadFirstEntry(functions, size > 0 ? static_cast<std::uint64_t>(size) : 0);
    file.SeekToBegin();
    return text;
}

} // namespace tyx::cam::gic::detail
