// The container of the calibration-file classes and whole-file reads and writes.
#include "CalFileIO.h"

#include "tyx/Crc.h"
#include "tyx/XMLFile.h"

namespace tyx::calio {

namespace {
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 4;
} // namespace

std::vector<std::uint8_t> Wrap(const char magic[8], std::uint32_t version,
                               const std::vector<std::uint8_t>& payload) {
    CByteWriter w;
    w.Bytes(magic, 8);
    w.U32(version);
    w.U32(static_cast<std::uint32_t>(payload.size()));
    w.U32(CalcCRC32(payload.data(), payload.size()));
    w.Bytes(payload.data(), payload.size());
    return w.data();
}

bool HasMagic(const std::uint8_t* data, std::size_t size, const char magic[8]) {
    return data && size >= 8 && std::memcmp(data, magic, 8) == 0;
}

bool Unwrap(const std::uint8_t* data, std::size_t size, const char magic[8], std::uint32_t maxVersion,
            std::uint32_t& version, const std::uint8_t*& payload, std::size_t& payloadSize) {
    if (size < kHeaderBytes || !HasMagic(data, size, magic))
        return false;
    version = LoadLE32(data + 8);
    const std::uint32_t bytes = LoadLE32(data + 12);
    const std::uint32_t crc = LoadLE32(data + 16);
    if (version == 0 || version > maxVersion || bytes != size - kHeaderBytes)
        return false;
    if (CalcCRC32(data + kHeaderBytes, bytes) != crc)
        return false;
    payload = data + kHeaderBytes;
    payloadSize = bytes;
    return true;
}

bool ReadRest(IFile& file, std::vector<std::uint8_t>& bytes) {
    const std::int64_t size = file.GetSize();
    const std::int64_t pos = file.GetPosition();
    if (size < 0 || pos < 0 || pos > size || size - pos > kMaxFileBytes)
        return false;
    const auto n = static_cast<std::size_t>(size - pos);
    try {
        bytes.resize(n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::size_t done = 0;
    while (done < n) {
        const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(n - done, 1u << 24));
        const std::uint32_t got = file.Read(bytes.data() + done, chunk);
        if (got == 0)
            return false;
        done += got;
    }
    return true;
}

bool ReadFile(IFileSystem* fs, const CString& path, std::vector<std::uint8_t>& bytes) {
    if (!fs)
        return false;
    TSharedPtr<IFile> file = fs->OpenFile(path, FILE_READ | FILE_OPEN_EXISTING);
    return file && ReadRest(*file, bytes);
}

bool WriteAll(IFile& file, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
        const std::uint32_t put = file.Write(bytes.data() + done, chunk);
        if (put == 0)
            return false;
        done += put;
    }
    return true;
}

bool WriteFile(IFileSystem* fs, const CString& path, const std::vector<std::uint8_t>& bytes) {
    // A temporary file beside the target, renamed over it: a write that fails half way keeps the
    // previous file.
    return fs && SaveFileSafely(fs, path, bytes.data(), bytes.size());
}

} // namespace tyx::calio
