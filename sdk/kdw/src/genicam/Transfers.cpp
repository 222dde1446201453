// Whole-file transfers between a camera store and a local file: open, chunks through the
// access-buffer register (its length is the chunk), zlib-compressed when the camera has the
// compression feature, progress after every chunk, and a close whose failure overrides the
// transfer's own result. The file-access lock is held for the whole transfer; the back-end lock is
// released around local I/O, compression and progress, so other operations run between chunks.
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

#include "FeatureAccess.h"

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <vector>

namespace gic = tyx::cam::gic;

namespace {

using kdw::internal::kFailed;
using kdw::internal::kInvalidArgument;
constexpr long long kOpenRead = 0;
constexpr long long kOpenWrite = 1;
constexpr int kWindowBits = 15;
// The largest access buffer a transfer takes: every chunk is allocated at the register's length,
// so a length beyond any camera's buffer is refused rather than allocated.
constexpr std::int64_t kMaxChunkSize = 16 << 20;
constexpr int kMemoryLevel = 8;

// The back-end lock as a transfer holds it: taken, and released around work that needs no camera.
using BackendLock = std::unique_lock<std::recursive_mutex>;

class CUnlocked {
public:
    explicit CUnlocked(BackendLock& lock) : m_lock(lock) { m_lock.unlock(); }
    ~CUnlocked() { m_lock.lock(); }
    CUnlocked(const CUnlocked&) = delete;
    CUnlocked& operator=(const CUnlocked&) = delete;

private:
    BackendLock& m_lock;
};

// The register of the access buffer, empty when the map lacks it or it is of another kind.
tyx::TSharedPtr<gic::IRegister> AccessBuffer(const GenICamPtr& genicam, const char* name) {
    try {
        tyx::TSharedPtr<gic::IFeature> feature = genicam->feature(name);
        if (!feature)
            return {};
        return tyx::dynamic_pointer_cast<gic::IRegister>(feature);
    } catch (...) {
        return {};
    }
}

// The chunk size: the register's length, 0 when it cannot be read or is larger than any access
// buffer.
std::uint32_t ChunkSize(gic::IRegister& buffer) {
    try {
        const std::int64_t length = buffer.length();
        return length > 0 && length <= kMaxChunkSize ? static_cast<std::uint32_t>(length) : 0;
    } catch (...) {
        return 0;
    }
}

// Reads the whole register: a standard exception is tried again at once, three tries in all.
std::uint32_t ReadRegister(gic::IRegister& buffer, std::uint8_t* bytes, std::uint32_t size) {
    for (int attempt = 1;; ++attempt) {
        try {
            buffer.Read(bytes, size);
            return 0;
        } catch (const std::exception& e) {
            if (attempt == kdw::genicam::kValueTries)
                return TranslateException(e);
        } catch (...) {
            return kFailed;
        }
    }
}

// Writes the whole register: after a time-out the next try waits 600 ms (also after the third), any
// other standard exception is tried again at once, three tries in all.
std::uint32_t WriteRegister(gic::IRegister& buffer, const std::uint8_t* bytes, std::uint32_t size) {
    for (int attempt = 1;; ++attempt) {
        try {
            buffer.Write(bytes, size);
            return 0;
        } catch (const gic::CTimeoutException& e) {
            kdw::genicam::Timing().Sleep(kdw::genicam::kRetrySleepMs);
            if (attempt == kdw::genicam::kValueTries)
                return TranslateException(e);
        } catch (const std::exception& e) {
            if (attempt == kdw::genicam::kValueTries)
                return TranslateException(e);
        } catch (...) {
            return kFailed;
        }
    }
}

class CInflater {
public:
    CInflater() : m_ok(inflateInit2(&m_stream, kWindowBits) == Z_OK) {}
    ~CInflater() {
        if (m_ok)
            inflateEnd(&m_stream);
    }
    CInflater(const CInflater&) = delete;
    CInflater& operator=(const CInflater&) = delete;
    bool ok() const { return m_ok; }
    z_stream& stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ok;
};

class CDeflater {
public:
    CDeflater()
        : m_ok(deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kWindowBits, kMemoryLevel,
                            Z_DEFAULT_STRATEGY) == Z_OK) {}
    ~CDeflater() {
        if (m_ok)
            deflateEnd(&m_stream);
    }
    CDeflater(const CDeflater&) = delete;
    CDeflater& operator=(const CDeflater&) = delete;
    bool ok() const { return m_ok; }
    z_stream& stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ok;
};

} // namespace

std::uint32_t CKDWSDKGenICam::RunOperationStatus() {
    std::uint32_t code = gicExecute(m_genicam, fileFeatureName(fileOperationExecute), true);
    long long status = 0;
    if (code == 0)
        code = gicGetEnumValue(m_genicam, fileFeatureName(fileOperationStatus), &status);
    if (code != 0)
        return code;
    return (status & 0xFF) == 0 ? 0 : kFailed;
}

std::uint32_t CKDWSDKGenICam::OpenForTransfer(std::uint8_t store, const char* name, bool upload,
                                              std::uint32_t size, bool& compressed) {
    std::uint32_t code = gicSetEnumValue(m_genicam, fileFeatureName(fileSelector), store);
    if (code == 0 && store != storeFactoryState)
        code = gicSetString(m_genicam, fileFeatureName(fileName), name);
    if (code != 0)
        return code;
    // The compression feature is probed by name, once, with no retries; it stays at 1 afterwards.
    compressed = gicExists(m_genicam, fileFeatureName(fileCompression));
    if (compressed && (code = gicSetEnumValue(m_genicam, fileFeatureName(fileCompression), 1)) != 0)
        return code;
    code = gicSetEnumValue(m_genicam, fileFeatureName(fileOperationSelector), fileOpOpen);
    if (code == 0)
        code = gicSetEnumValue(m_genicam, fileFeatureName(fileOpenMode), upload ? kOpenWrite : kOpenRead);
    if (code == 0 && upload)
        code = gicSetInt64(m_genicam, fileFeatureName(fileSize), size);
    if (code != 0)
        return code;
    return RunOperationStatus();
}

std::uint32_t CKDWSDKGenICam::CloseAfterTransfer(std::uint32_t result) {
    const std::uint32_t code =
        gicSetEnumValue(m_genicam, fileFeatureName(fileOperationSelector), fileOpClose);
    if (code != 0)
        return code;
    const std::uint32_t closed = RunOperationStatus();
    return closed != 0 ? closed : result;
}

std::uint32_t CKDWSDKGenICam::FileDownload(std::uint8_t store, const char* name,
                                           tyx::TSharedPtr<tyx::IFile> file, Progress progress) {
    Lock fileLock(m_fileLock);
    BackendLock lock(m_lock);
    if (!file)
        return kInvalidArgument;
    if (!name && store != storeFactoryState)
        return kInvalidArgument;
    bool compressed = false;
    if (const std::uint32_t code = OpenForTransfer(store, name, false, 0, compressed))
        return code;
    return CloseAfterTransfer(DownloadChunks(*file, compressed, progress, lock));
}

std::uint32_t CKDWSDKGenICam::DownloadChunks(tyx::IFile& file, bool compressed, const Progress& progress,
                                             std::unique_lock<std::recursive_mutex>& lock) {
    const tyx::TSharedPtr<gic::IRegister> buffer = AccessBuffer(m_genicam, fileFeatureName(fileAccessBuffer));
    if (!buffer)
        return kFailed;
    const std::uint32_t chunkSize = ChunkSize(*buffer);
    if (chunkSize == 0)
        return kFailed; // the chunk loop could not advance
    std::vector<std::uint8_t> chunk(chunkSize);
    std::vector<std::uint8_t> output(compressed ? chunkSize : 0);
    CInflater inflater;
    if (compressed && !inflater.ok())
        return kFailed;

    unsigned int total = 0;
    std::uint32_t code = gicGetUInt32(m_genicam, fileFeatureName(fileSize), &total);
    if (code == 0)
        code = gicSetEnumValue(m_genicam, fileFeatureName(fileOperationSelector), fileOpRead);
    if (code != 0)
        return code;
    // A sound stream of total bytes never takes more than zlib's bound of compressed bytes; past it
    // the stream is corrupt and would otherwise be read until the camera refuses an offset.
    const unsigned long long compressedLimit = compressBound(total);
    std::uint32_t remaining = total;
    unsigned long long offset = 0;
    bool streamEnded = false;
    while (remaining != 0) {
        if (compressed && (streamEnded || offset >= compressedLimit))
            return kFailed;
        if (offset > 0xFFFFFFFFull)
            return kFailed;
        const std::uint32_t length = compressed ? chunkSize : std::min(remaining, chunkSize);
        code = gicSetInt64(m_genicam, fileFeatureName(fileAccessOffset), static_cast<long long>(offset));
        if (code == 0)
            code = gicSetInt64(m_genicam, fileFeatureName(fileAccessLength), length);
        if (code == 0)
            code = RunOperationStatus();
        if (code == 0)
            code = ReadRegister(*buffer, chunk.data(), chunkSize);
        if (code != 0)
            return code;

        std::uint32_t done = 0;
        {
            CUnlocked unlocked(lock);
            if (!compressed) {
                if (file.Write(chunk.data(), length) != length)
                    return kFailed; // a short local write would pass a truncated file for complete
                done = length;
            } else {
                z_stream& z = inflater.stream();
                z.next_in = chunk.data();
                z.avail_in = chunkSize;
                for (;;) {
                    z.next_out = output.data();
                    z.avail_out = chunkSize;
                    const int result = inflate(&z, Z_NO_FLUSH);
                    const std::uint32_t produced = chunkSize - z.avail_out;
                    // No progress with all input used is the end of this chunk, not an error.
                    if (result == Z_BUF_ERROR && z.avail_in == 0 && produced == 0)
                        break;
                    if (result != Z_OK && result != Z_STREAM_END)
                        return kFailed;
                    if (produced > remaining - done)
                        return kFailed; // more data than the camera announced
                    if (produced != 0 && file.Write(output.data(), produced) != produced)
                        return kFailed;
                    done += produced;
                    if (result == Z_STREAM_END) {
                        streamEnded = true;
                        break;
                    }
                    if (z.avail_out != 0 && z.avail_in == 0)
                        break;
                }
            }
            remaining -= done;
            if (progress)
                progress(total - remaining, total);
        }
        offset += compressed ? chunkSize : length;
    }
    return 0;
}

std::uint32_t CKDWSDKGenICam::FileUpload(std::uint8_t store, const char* name,
                                         tyx::TSharedPtr<tyx::IFile> file, Progress progress) {
    Lock fileLock(m_fileLock);
    BackendLock lock(m_lock);
    if (!file)
        return kInvalidArgument;
    if (!name && store != storeFactoryState)
        return kInvalidArgument;
    // Sizes and offsets of a transfer are 32-bit: a larger file is refused before the camera opens.
    const std::int64_t size = file->GetSize();
    if (size < 0 || size > 0xFFFFFFFFll)
        return kFailed;
    bool compressed = false;
    if (const std::uint32_t code =
            OpenForTransfer(store, name, true, static_cast<std::uint32_t>(size), compressed))
        return code;
    return CloseAfterTransfer(
        UploadChunks(*file, static_cast<std::uint32_t>(size), compressed, progress, lock));
}

std::uint32_t CKDWSDKGenICam::UploadChunks(tyx::IFile& file, std::uint32_t total, bool compressed,
                                           const Progress& progress,
                                           std::unique_lock<std::recursive_mutex>& lock) {
    const tyx::TSharedPtr<gic::IRegister> buffer = AccessBuffer(m_genicam, fileFeatureName(fileAccessBuffer));
    if (!buffer)
        return kFailed;
    const std::uint32_t chunkSize = ChunkSize(*buffer);
    if (chunkSize == 0)
        return kFailed;
    std::vector<std::uint8_t> chunk(chunkSize);
    std::vector<std::uint8_t> input(compressed ? chunkSize : 0);
    CDeflater deflater;
    if (compressed && !deflater.ok())
        return kFailed;

    std::uint32_t code = gicSetEnumValue(m_genicam, fileFeatureName(fileOperationSelector), fileOpWrite);
    if (code != 0)
        return code;
    std::uint32_t remaining = total;
    unsigned long long offset = 0;
    for (bool last = false; !last;) {
        std::uint32_t length = 0;
        {
            CUnlocked unlocked(lock);
            if (!compressed) {
                length = std::min(remaining, chunkSize);
                // A short local read would send stale bytes as the file's.
                if (length != 0 && file.Read(chunk.data(), length) != length)
                    return kFailed;
                remaining -= length;
                last = remaining == 0;
            } else {
                z_stream& z = deflater.stream();
                z.next_out = chunk.data();
                z.avail_out = chunkSize;
                for (;;) {
                    if (remaining != 0 && z.avail_in == 0) {
                        const std::uint32_t n = std::min(remaining, chunkSize);
                        if (file.Read(input.data(), n) != n)
                            return kFailed;
                        remaining -= n;
                        z.next_in = input.data();
                        z.avail_in = n;
                    }
                    if (remaining != 0) {
                        if (deflate(&z, Z_NO_FLUSH) != Z_OK)
                            return kFailed;
                        if (z.avail_out == 0)
                            break;
                    } else {
                        const int result = deflate(&z, Z_FINISH);
                        if (result == Z_STREAM_END) {
                            last = true;
                            break;
                        }
                        if (result != Z_OK && result != Z_BUF_ERROR)
                            return kFailed;
                        if (z.avail_out == 0)
                            break;
                    }
                }
                length = chunkSize - z.avail_out;
            }
        }
        if (offset + length > 0xFFFFFFFFull)
            return kFailed;
        code = gicSetInt64(m_genicam, fileFeatureName(fileAccessOffset), static_cast<long long>(offset));
        if (code == 0)
            code = gicSetInt64(m_genicam, fileFeatureName(fileAccessLength), length);
        if (code == 0)
            code = WriteRegister(*buffer, chunk.data(), chunkSize);
        if (code == 0)
            code = RunOperationStatus();
        if (code != 0)
            return code;
        if (progress) {
            CUnlocked unlocked(lock);
            progress(total - remaining, total);
        }
        offset += length;
    }
    return 0;
}
