// The typed helpers of tyx::IFile and the local file tyx::CFile.
#include "tyx/File.h"
#include "tyx/FileSystem.h"

#include "tyx/ByteOrder.h"

#include "FormatC.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace tyx {

IFile::~IFile() = default;

CString IFile::filename() const {
    return CString();
}

IFileSystem* IFile::fileSystem() const {
    return nullptr;
}

bool IFile::SetSize(std::int64_t) {
    return false;
}

bool IFile::Preallocate(std::int64_t) {
    return false;
}

bool IFile::IsOpen() const {
    return true;
}

bool IFile::canRead() const {
    return IsOpen();
}

bool IFile::canWrite() const {
    return IsOpen();
}

// Only files that own a handle of their own (CFile) can take a new one.
bool IFile::Reopen(std::uint32_t) {
    return false;
}

bool IFile::Flush() {
    return true;
}

bool IFile::ReadBytes(void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (count > 0) {
        const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(count, 0x40000000u));
        const std::uint32_t got = Read(out, chunk);
        if (got == 0)
            return false;
        out += got;
        count -= got;
    }
    return true;
}

bool IFile::WriteBytes(const void* data, std::size_t count) {
    const auto* in = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(count, 0x40000000u));
        const std::uint32_t put = Write(in, chunk);
        if (put == 0)
            return false;
        in += put;
        count -= put;
    }
    return true;
}

bool IFile::WriteBytes(const void* first, std::size_t firstCount, const void* second,
                       std::size_t secondCount) {
    return WriteBytes(first, firstCount) && WriteBytes(second, secondCount);
}

namespace {

template <class T> T readLittle(IFile& file) {
    std::uint8_t bytes[sizeof(T)] = {};
    if (!file.ReadBytes(bytes, sizeof(T)))
        return 0;
    return LoadLE<T>(bytes);
}

template <class T> bool writeLittle(IFile& file, T value) {
    std::uint8_t bytes[sizeof(T)];
    StoreLE(bytes, value);
    return file.WriteBytes(bytes, sizeof(T));
}

} // namespace

std::uint8_t IFile::GetBYTE() {
    return readLittle<std::uint8_t>(*this);
}
std::uint16_t IFile::GetWORD() {
    return readLittle<std::uint16_t>(*this);
}
std::uint32_t IFile::GetDWORD() {
    return readLittle<std::uint32_t>(*this);
}
std::uint64_t IFile::GetQWORD() {
    return readLittle<std::uint64_t>(*this);
}
bool IFile::PutBYTE(std::uint8_t value) {
    return WriteBytes(&value, 1);
}
bool IFile::PutWORD(std::uint16_t value) {
    return writeLittle(*this, value);
}
bool IFile::PutDWORD(std::uint32_t value) {
    return writeLittle(*this, value);
}
bool IFile::PutQWORD(std::uint64_t value) {
    return writeLittle(*this, value);
}

std::uint16_t IFile::GetUInt16() {
    std::uint8_t bytes[2] = {};
    if (!ReadBytes(bytes, 2))
        return 0;
    return LoadBE16(bytes);
}

bool IFile::PutUInt16(std::uint16_t value) {
    std::uint8_t bytes[2];
    StoreBE16(bytes, value);
    return WriteBytes(bytes, 2);
}

float IFile::GetFlt32() {
    const std::uint32_t bits = GetDWORD();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double IFile::GetFlt64() {
    const std::uint64_t bits = GetQWORD();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool IFile::PutFlt32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return PutDWORD(bits);
}

bool IFile::PutFlt64(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return PutQWORD(bits);
}

bool IFile::PutString(const CString& text) {
    const auto length = static_cast<std::uint32_t>(text.length());
    return PutDWORD(length) && WriteBytes(text.c_str(), length);
}

bool IFile::GetString(CString& text) {
    text = CString();
    const std::int64_t start = GetPosition();
    std::uint8_t countBytes[4];
    if (!ReadBytes(countBytes, 4))
        return false;
    const std::uint32_t count = LoadLE32(countBytes);
    // The count comes from the file: check it against what the file holds before allocating.
    if (count > GetSize() - GetPosition()) {
        Seek(start, SEEK_FROM_BEGIN);
        return false;
    }
    std::string bytes(count, '\0');
    if (!ReadBytes(bytes.data(), count))
        return false;
    text = CString(bytes.data(), static_cast<int>(count));
    return true;
}

bool IFile::PutFixedLengthString(const CString& text, std::uint32_t size) {
    std::vector<char> bytes(size, '\0');
    std::memcpy(bytes.data(), text.c_str(), std::min<std::size_t>(size, text.length()));
    return WriteBytes(bytes.data(), size);
}

bool IFile::WriteString(const char* text, std::size_t length) {
    if (!text)
        return length == 0 || length == static_cast<std::size_t>(-1);
    if (length == static_cast<std::size_t>(-1))
        length = std::strlen(text);
    return WriteBytes(text, length);
}

bool IFile::WriteString(const CString& text) {
    return WriteBytes(text.c_str(), text.length());
}

// Formatted in the "C" locale like every other text of the library: numbers written into text
// files must read back the same whatever locale the application has set.
bool IFile::WriteFormattedString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = internal::FormatC(format, args);
    va_end(args);
    return WriteBytes(text.data(), text.size());
}

// ---- CFile ----

CFile::CFile() = default;

CFile::~CFile() {
    Close();
}

bool CFile::Open(const CString& path, std::uint32_t mode) {
    Close();
    int flags = 0;
    const bool read = (mode & FILE_READ) != 0 || (mode & (FILE_READ | FILE_WRITE)) == 0;
    const bool write = (mode & FILE_WRITE) != 0;
    flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    if (mode & FILE_CREATE)
        flags |= O_CREAT | O_TRUNC;
    if (write && !(mode & (FILE_CREATE | FILE_OPEN_EXISTING)))
        flags |= O_CREAT;
    flags |= O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_canRead = read;
    m_canWrite = write;
    m_position = 0;
    m_path = path;
    return true;
}

const CString& CFile::GetPath() const {
    return m_path;
}

IFileSystem* CFile::fileSystem() const {
    return tyx::fileSystem();
}

bool CFile::Reopen(std::uint32_t mode) {
    if (m_path.empty())
        return false;
    CFile other;
    // Reopening must not cut the file it reopens: the create bit is left out.
    if (!other.Open(m_path, mode & ~static_cast<std::uint32_t>(FILE_CREATE)))
        return false;
    std::swap(m_fd, other.m_fd);
    std::swap(m_canRead, other.m_canRead);
    std::swap(m_canWrite, other.m_canWrite);
    return true;
}

std::uint32_t CFile::Read(void* buffer, std::uint32_t count) {
    if (m_fd < 0)
        return 0;
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(m_fd, static_cast<char*>(buffer) + done, count - done, m_position);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::uint32_t>(got);
        m_position += got;
    }
    return done;
}

std::uint32_t CFile::Write(const void* data, std::uint32_t count) {
    if (m_fd < 0)
        return 0;
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t put = ::pwrite(m_fd, static_cast<const char*>(data) + done, count - done, m_position);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += static_cast<std::uint32_t>(put);
        m_position += put;
    }
    return done;
}

std::int64_t CFile::GetPosition() const {
    return m_position;
}

std::int64_t CFile::Seek(std::int64_t offset, std::uint32_t origin) {
    if (m_fd < 0)
        return 0;
    std::int64_t base = 0;
    switch (origin) {
    case SEEK_FROM_BEGIN:
        break;
    case SEEK_FROM_CURRENT:
        base = m_position;
        break;
    case SEEK_FROM_END:
        base = GetSize();
        break;
    default:
        return m_position;
    }
    const std::int64_t target = base + offset;
    if (target >= 0)
        m_position = target;
    return m_position;
}

std::int64_t CFile::GetSize() const {
    struct stat info;
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return 0;
    return info.st_size;
}

bool CFile::SetSize(std::int64_t size) {
    return m_fd >= 0 && size >= 0 && ::ftruncate(m_fd, size) == 0;
}

bool CFile::Preallocate(std::int64_t size) {
#ifdef FALLOC_FL_KEEP_SIZE
    // The room is allocated as unwritten extents past the end: reads still see the file's own
    // size and bytes.
    const std::int64_t end = GetSize();
    return m_fd >= 0 && size >= end &&
           (size == end || ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, end, size - end) == 0);
#else
    (void)size;
    return false;
#endif
}

bool CFile::WriteBytes(const void* first, std::size_t firstCount, const void* second,
                       std::size_t secondCount) {
    if (m_fd < 0)
        return false;
    iovec parts[2] = {{const_cast<void*>(first), firstCount}, {const_cast<void*>(second), secondCount}};
    iovec* part = parts;
    int left = 2;
    while (left > 0) {
        if (part->iov_len == 0) {
            ++part;
            --left;
            continue;
        }
        const ssize_t put = ::pwritev(m_fd, part, left, m_position);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        m_position += put;
        // A short write leaves the rest of a part, and the parts after it, for the next call.
        for (auto done = static_cast<std::size_t>(put); done > 0;) {
            const std::size_t taken = std::min(done, part->iov_len);
            part->iov_base = static_cast<char*>(part->iov_base) + taken;
            part->iov_len -= taken;
            done -= taken;
            if (part->iov_len == 0 && left > 1) {
                ++part;
                --left;
            }
        }
    }
    return true;
}

bool CFile::Flush() {
    return m_fd >= 0 && ::fsync(m_fd) == 0;
}

void CFile::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_position = 0;
}

bool CFile::IsOpen() const {
    return m_fd >= 0;
}

} // namespace tyx
