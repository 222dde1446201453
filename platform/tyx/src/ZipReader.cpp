// tyx::CZipReader over minizip's 64-bit stream callbacks: one over bytes in memory, one over an
// open core-library file.
#include "tyx/ZipReader.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

namespace tyx {

namespace {

// Bytes in memory as minizip's file: reads and seeks stay within the bytes there are.
struct SMemoryStream {
    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
};

voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int) {
    return opaque;
}

uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* s = static_cast<SMemoryStream*>(stream);
    if (s->position >= s->size)
        return 0;
    const std::uint64_t n = std::min<std::uint64_t>(size, s->size - s->position);
    std::memcpy(buffer, s->data + s->position, static_cast<std::size_t>(n));
    s->position += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK memWrite(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream) {
    return static_cast<SMemoryStream*>(stream)->position;
}

long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<SMemoryStream*>(stream);
    std::uint64_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = s->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = s->size;
        break;
    default:
        return -1;
    }
    if (offset > s->size || base + offset > s->size)
        return -1;
    s->position = base + offset;
    return 0;
}

// The core-library file as minizip's file; it stays open.
voidpf ZCALLBACK fileOpen(voidpf opaque, const void*, int) {
    return opaque;
}

uLong ZCALLBACK fileRead(voidpf, voidpf stream, void* buffer, uLong size) {
    return static_cast<IFile*>(stream)->Read(buffer, static_cast<std::uint32_t>(size));
}

uLong ZCALLBACK fileWrite(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK fileTell(voidpf, voidpf stream) {
    return static_cast<ZPOS64_T>(static_cast<IFile*>(stream)->GetPosition());
}

long ZCALLBACK fileSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    if (origin < 0 || origin > 2)
        return -1;
    // minizip's origins 0, 1, 2 are the core library's 1, 2, 3.
    static_cast<IFile*>(stream)->Seek(static_cast<std::int64_t>(offset),
                                      static_cast<std::uint32_t>(origin + 1));
    return 0;
}

int ZCALLBACK streamClose(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK streamError(voidpf, voidpf) {
    return 0;
}

} // namespace

struct CZipReader::SData {
    SMemoryStream memory;
    std::uint64_t archiveSize = 0;
    unzFile zip = nullptr;
    bool entryOpen = false;

    void open(zlib_filefunc64_def functions) { zip = unzOpen2_64("archive", &functions); }
};

CZipReader::CZipReader(const void* data, std::uint64_t size) : m_d(std::make_unique<SData>()) {
    m_d->memory = SMemoryStream{static_cast<const std::uint8_t*>(data), data ? size : 0, 0};
    m_d->archiveSize = m_d->memory.size;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = memOpen;
    functions.zread_file = memRead;
    functions.zwrite_file = memWrite;
    functions.ztell64_file = memTell;
    functions.zseek64_file = memSeek;
    functions.zclose_file = streamClose;
    functions.zerror_file = streamError;
    functions.opaque = &m_d->memory;
    m_d->open(functions);
}

CZipReader::CZipReader(IFile& file) : m_d(std::make_unique<SData>()) {
    const std::int64_t size = file.GetSize();
    m_d->archiveSize = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = fileOpen;
    functions.zread_file = fileRead;
    functions.zwrite_file = fileWrite;
    functions.ztell64_file = fileTell;
    functions.zseek64_file = fileSeek;
    functions.zclose_file = streamClose;
    functions.zerror_file = streamError;
    functions.opaque = &file;
    m_d->open(functions);
}

CZipReader::~CZipReader() {
    if (m_d->zip)
        unzClose(m_d->zip); // closes an open entry as well
}

bool CZipReader::IsOpen() const noexcept {
    return m_d->zip != nullptr;
}

std::uint64_t CZipReader::archiveSize() const noexcept {
    return m_d->archiveSize;
}

bool CZipReader::First() {
    return m_d->zip && unzGoToFirstFile(m_d->zip) == UNZ_OK;
}

bool CZipReader::Next() {
    return m_d->zip && unzGoToNextFile(m_d->zip) == UNZ_OK;
}

bool CZipReader::Locate(const std::string& name) {
    // 1: names compare with their letter case.
    return m_d->zip && unzLocateFile(m_d->zip, name.c_str(), 1) == UNZ_OK;
}

bool CZipReader::Entry(SEntry& entry) {
    if (!m_d->zip)
        return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_d->zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // The name's length is a 16-bit field of the record, so this buffer is bounded by the format.
    std::string name(static_cast<std::size_t>(info.size_filename) + 1, '\0');
    if (unzGetCurrentFileInfo64(m_d->zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return false;
    name.resize(std::strlen(name.c_str()));
    entry.name = std::move(name);
    entry.size = info.uncompressed_size;
    entry.packedSize = info.compressed_size;
    entry.year = static_cast<int>(info.tmu_date.tm_year);
    entry.month = static_cast<int>(info.tmu_date.tm_mon) + 1;
    entry.day = static_cast<int>(info.tmu_date.tm_mday);
    entry.hour = static_cast<int>(info.tmu_date.tm_hour);
    entry.minute = static_cast<int>(info.tmu_date.tm_min);
    entry.second = static_cast<int>(info.tmu_date.tm_sec);
    return true;
}

bool CZipReader::Plausible(const SEntry& entry, std::uint64_t maxSize) const noexcept {
    return entry.size <= maxSize && entry.packedSize <= m_d->archiveSize &&
           entry.size <= entry.packedSize * kMaxRatio + 1024;
}

bool CZipReader::Open() {
    if (!m_d->zip || m_d->entryOpen)
        return false;
    m_d->entryOpen = unzOpenCurrentFile(m_d->zip) == UNZ_OK;
    return m_d->entryOpen;
}

bool CZipReader::Read(void* out, std::uint64_t size) {
    if (!m_d->entryOpen)
        return false;
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::uint64_t done = 0;
    while (done < size) {
        const auto chunk = static_cast<unsigned>(std::min<std::uint64_t>(size - done, 1u << 20));
        const int got = unzReadCurrentFile(m_d->zip, bytes + done, chunk);
        if (got <= 0)
            break;
        done += static_cast<unsigned>(got);
    }
    std::uint8_t extra = 0;
    // Exactly the stated size; minizip checks the CRC when an entry read to its end is closed.
    bool ok = done == size && unzReadCurrentFile(m_d->zip, &extra, 1) == 0;
    m_d->entryOpen = false;
    if (unzCloseCurrentFile(m_d->zip) != UNZ_OK)
        ok = false;
    return ok;
}

} // namespace tyx
