// tyx::IFileSystem defaults, the local file system and the flat file system.
#include "tyx/FileSystem.h"
#include "tyx/Path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tyx {

namespace {

// 100-nanosecond units between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochOffset = 116444736000000000LL;

std::int64_t toTimestamp(const struct timespec& t) {
    return kEpochOffset + static_cast<std::int64_t>(t.tv_sec) * 10000000LL + t.tv_nsec / 100;
}

bool copyStream(IFile& source, IFile& destination, IFileSystem::FProgress progress, void* context) {
    const std::int64_t total = std::max<std::int64_t>(source.GetSize() - source.GetPosition(), 0);
    std::vector<std::uint8_t> buffer(256 * 1024);
    std::int64_t done = 0;
    if (progress)
        progress(0, total, context);
    while (true) {
        const std::uint32_t got = source.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        if (got == 0)
            break;
        if (!destination.WriteBytes(buffer.data(), got))
            return false;
        done += got;
        if (progress)
            progress(done, total, context);
    }
    return done >= total;
}

} // namespace

// ---- IFileSystem defaults ----

IFileSystem::~IFileSystem() = default;

std::uint32_t IFileSystem::GetCapabilities() const {
    return 0;
}

bool IFileSystem::Copy(const CString& from, const CString& to, bool overwrite, FProgress progress,
                       void* context) {
    return Copy(from, this, to, overwrite, progress, context);
}

bool IFileSystem::Copy(const CString& from, IFileSystem* target, const CString& to, bool overwrite,
                       FProgress progress, void* context) {
    TSharedPtr<IFile> source = OpenFile(from, FILE_READ | FILE_OPEN_EXISTING);
    if (!source)
        return false;
    return Copy(source, target, to, overwrite, progress, context);
}

bool IFileSystem::Copy(const CString& from, TSharedPtr<IFile> destination, FProgress progress,
                       void* context) {
    return Copy(this, from, std::move(destination), progress, context);
}

bool IFileSystem::Copy(TSharedPtr<IFile> source, const CString& to, bool overwrite, FProgress progress,
                       void* context) {
    return Copy(std::move(source), this, to, overwrite, progress, context);
}

bool IFileSystem::Copy(TSharedPtr<IFile> source, IFileSystem* target, const CString& path, bool overwrite,
                       FProgress progress, void* context) {
    if (!source || !target)
        return false;
    if (!overwrite && target->FileExists(path))
        return false;
    TSharedPtr<IFile> destination = target->OpenFile(path, FILE_WRITE | FILE_CREATE);
    if (!destination)
        return false;
    source->SeekToBegin();
    const bool copied = copyStream(*source, *destination, progress, context);
    destination->Close();
    return copied;
}

bool IFileSystem::Copy(IFileSystem* source, const CString& path, TSharedPtr<IFile> destination,
                       FProgress progress, void* context) {
    if (!source || !destination)
        return false;
    TSharedPtr<IFile> file = source->OpenFile(path, FILE_READ | FILE_OPEN_EXISTING);
    if (!file)
        return false;
    return copyStream(*file, *destination, progress, context);
}

bool IFileSystem::Copy(TSharedPtr<IFile> source, TSharedPtr<IFile> destination, FProgress progress,
                       void* context) {
    if (!source || !destination)
        return false;
    source->SeekToBegin();
    return copyStream(*source, *destination, progress, context);
}

bool IFileSystem::SetCurrentWorkingDirectory(const CString& path) {
    m_workingDirectory = path;
    return true;
}

bool IFileSystem::FileExists(const CString& path) {
    return GetInfo(path).exists();
}
bool IFileSystem::IsFile(const CString& path) {
    return GetInfo(path).isFile();
}
bool IFileSystem::IsDirectory(const CString& path) {
    return GetInfo(path).isDirectory();
}
CString IFileSystem::GetCurrentWorkingDirectory() {
    return m_workingDirectory;
}

CString IFileSystem::GetFullPath(const CString& path) {
    CString base = GetCurrentWorkingDirectory();
    if (!base.empty() && base.back() != '/')
        base += '/';
    return path::ExpandRelativePath(base, path, '/');
}

bool IFileSystem::UpdateDirectoryEntry(CDirectoryEntry& entry) {
    const CDirectoryEntry fresh = GetInfo(entry.fullPath);
    entry.attributes = fresh.attributes;
    entry.size = fresh.size;
    entry.time = fresh.time;
    return fresh.exists();
}

CString IFileSystem::GetTempFilename() {
    return CString();
}

bool IFileSystem::Rename(const CString& from, const CString& to) {
    if (!Copy(from, to, true))
        return false;
    return RemoveFile(from);
}

// ---- CFileSystem ----

CFileSystem::CFileSystem() = default;
CFileSystem::~CFileSystem() = default;

std::uint32_t CFileSystem::GetCapabilities() const {
    return 3;
}

TSharedPtr<IFile> CFileSystem::OpenFile(const CString& path, std::uint32_t mode) {
    auto* file = new CFile();
    if (!file->Open(GetFullPath(path), mode)) {
        delete file;
        return TSharedPtr<IFile>();
    }
    return TSharedPtr<IFile>(file);
}

IFileSystem::CDirectoryListing CFileSystem::GetDirectoryListing(const CString& directory,
                                                                const CString& pattern) {
    CDirectoryListing listing;
    const CString dir = GetFullPath(directory);
    DIR* handle = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!handle)
        return listing;
    while (const dirent* item = ::readdir(handle)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        const CString name(item->d_name);
        if (!pattern.empty() && !path::WildcardMatch(pattern, name))
            continue;
        CDirectoryEntry entry = GetInfo(path::MakePath(dir, name, '/'));
        if (!entry.exists())
            continue; // removed between readdir and stat
        listing.push_back(entry);
    }
    ::closedir(handle);
    return listing;
}

IFileSystem::CDirectoryEntry CFileSystem::GetInfo(const CString& path) {
    CDirectoryEntry entry;
    entry.fullPath = GetFullPath(path);
    entry.name = path::GetFilename(entry.fullPath);
    struct stat info;
    if (::stat(entry.fullPath.c_str(), &info) != 0)
        return entry;
    entry.attributes = S_ISDIR(info.st_mode)   ? std::uint32_t{ATTR_DIRECTORY}
                       : S_ISREG(info.st_mode) ? std::uint32_t{ATTR_FILE}
                                               : 0u;
    entry.size = S_ISREG(info.st_mode) ? info.st_size : 0;
    entry.time = CDateTime::NewTimestamp(toTimestamp(info.st_mtim));
    return entry;
}

bool CFileSystem::RemoveFile(const CString& path) {
    const CString full = GetFullPath(path);
    struct stat info;
    if (::lstat(full.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    return ::unlink(full.c_str()) == 0;
}

bool CFileSystem::MakeDir(const CString& path, bool recursive) {
    const CString full = GetFullPath(path);
    if (full.empty())
        return false;
    if (IsDirectory(full))
        return true;
    if (recursive) {
        const CString parent = path::GetDirectory(full);
        if (!parent.empty() && !parent.Equals(full) && !MakeDir(parent, true))
            return false;
    }
    if (::mkdir(full.c_str(), 0777) == 0)
        return true;
    return errno == EEXIST && IsDirectory(full);
}

bool CFileSystem::RemoveDir(const CString& path, bool recursive) {
    const CString full = GetFullPath(path);
    struct stat info;
    if (::lstat(full.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (recursive) {
        DIR* handle = ::opendir(full.c_str());
        if (!handle)
            return false;
        std::vector<CString> names;
        while (const dirent* item = ::readdir(handle)) {
            if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0)
                names.emplace_back(item->d_name);
        }
        ::closedir(handle);
        for (const CString& name : names) {
            const CString child = path::MakePath(full, name, '/');
            struct stat childInfo;
            if (::lstat(child.c_str(), &childInfo) != 0)
                continue;
            // Symbolic links are removed, never followed.
            const bool ok =
                S_ISDIR(childInfo.st_mode) ? RemoveDir(child, true) : ::unlink(child.c_str()) == 0;
            if (!ok)
                return false;
        }
    }
    return ::rmdir(full.c_str()) == 0;
}

bool CFileSystem::SetCurrentWorkingDirectory(const CString& path) {
    if (!IsDirectory(path))
        return false;
    m_workingDirectory = GetFullPath(path);
    return true;
}

CString CFileSystem::GetCurrentWorkingDirectory() {
    if (!m_workingDirectory.empty())
        return m_workingDirectory;
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? CString(buffer) : CString();
}

CString CFileSystem::GetFullPath(const CString& path) {
    if (path::IsAbsolute(path))
        return path::Normalize(path);
    return IFileSystem::GetFullPath(path);
}

CString CFileSystem::GetTempFilename() {
    const char* dir = std::getenv("TMPDIR");
    CString pattern = path::MakePath(CString(dir && *dir ? dir : "/tmp"), "tyx-XXXXXX", '/');
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return CString();
    ::close(fd);
    return pattern;
}

bool CFileSystem::Rename(const CString& from, const CString& to) {
    return ::rename(GetFullPath(from).c_str(), GetFullPath(to).c_str()) == 0;
}

IFileSystem* fileSystem() {
    static CFileSystem local;
    return &local;
}

// ---- CFlatFileSystem ----

CFlatFileSystem::CFlatFileSystem() = default;
CFlatFileSystem::~CFlatFileSystem() = default;

void CFlatFileSystem::AddEntry(const CDirectoryEntry& entry) {
    m_entries.push_back(entry);
}

TSharedPtr<IFile> CFlatFileSystem::OpenFile(const CString&, std::uint32_t) {
    return TSharedPtr<IFile>();
}

void CFlatFileSystem::RemoveAllEntries() {
    m_entries.clear();
}

IFileSystem::CDirectoryListing CFlatFileSystem::GetDirectoryListing(const CString& directory,
                                                                    const CString& pattern) {
    CDirectoryListing listing;
    const CString dir = path::Normalize(GetFullPath(directory));
    for (const CDirectoryEntry& entry : m_entries) {
        const CString parent = path::GetDirectory(path::Normalize(entry.fullPath));
        const bool inDirectory = parent.Equals(dir) || (dir.Equals(".") && parent.empty());
        if (!inDirectory)
            continue;
        if (!pattern.empty() && !path::WildcardMatch(pattern, entry.name))
            continue;
        listing.push_back(entry);
    }
    return listing;
}

IFileSystem::CDirectoryEntry CFlatFileSystem::GetInfo(const CString& path) {
    const CString full = path::Normalize(GetFullPath(path));
    for (const CDirectoryEntry& entry : m_entries) {
        if (path::Normalize(entry.fullPath).Equals(full) || entry.name.Equals(path))
            return entry;
    }
    CDirectoryEntry missing;
    missing.fullPath = full;
    missing.name = path::GetFilename(full);
    return missing;
}

bool CFlatFileSystem::RemoveFile(const CString&) {
    return false;
}
bool CFlatFileSystem::MakeDir(const CString&, bool) {
    return false;
}
bool CFlatFileSystem::RemoveDir(const CString&, bool) {
    return false;
}

} // namespace tyx
