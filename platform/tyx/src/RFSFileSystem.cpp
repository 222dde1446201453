// tyx::CRFSFileSystem: read-only file system over zip archives held in memory.
//
// Each module's central directory is read once when it is added (member names, sizes); a
// member is inflated into a memory file when it is opened. Every size comes from the archive:
// a member's stated size must fit the archive before it sizes the memory file, and an inflated
// member must have exactly that size.
#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/ZipReader.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace tyx {

namespace {

struct SMember {
    std::string path; // "/" + member path, without a trailing "/"
    bool directory = false;
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
    std::int64_t time = 0;
};

struct SModule {
    const void* data = nullptr; // the caller's archive bytes, which outlive the file system
    std::uint64_t size = 0;
    std::vector<SMember> members;
};

// DOS date and time of a member to 100 ns units since 1601 (UTC assumed).
std::int64_t dosToTimestamp(const CZipReader::SEntry& t) {
    // Days from civil, after H. Hinnant's algorithm.
    int y = t.year;
    const unsigned m = static_cast<unsigned>(t.month);
    const unsigned d = static_cast<unsigned>(t.day);
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    const std::int64_t seconds = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    return 116444736000000000LL + seconds * 10000000LL;
}

std::string normalise(const CString& path) {
    std::string p = path::Normalize(path).str();
    if (p.empty() || p[0] != '/')
        p.insert(p.begin(), '/');
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

} // namespace

struct CRFSFileSystem::SData {
    mutable std::mutex lock; // guards modules: plug-ins mount from any thread
    std::vector<std::unique_ptr<SModule>> modules;
};

CRFSFileSystem::CRFSFileSystem() : m_data(std::make_unique<SData>()) {}
CRFSFileSystem::~CRFSFileSystem() = default;

bool CRFSFileSystem::AddModule(const void* data, unsigned long size) {
    if (!data || size == 0)
        return false;
    auto module = std::make_unique<SModule>();
    module->data = data;
    module->size = size;
    CZipReader archive(data, size);
    if (!archive.IsOpen())
        return false;
    bool ok = true;
    for (bool more = archive.First(); more; more = archive.Next()) {
        CZipReader::SEntry entry;
        if (!archive.Entry(entry)) {
            ok = false;
            break;
        }
        SMember member;
        member.path = normalise(CString(entry.name));
        member.directory = !entry.name.empty() && entry.name.back() == '/';
        member.size = member.directory ? 0 : entry.size;
        member.packedSize = entry.packedSize;
        member.time = dosToTimestamp(entry);
        // Members that climb out of the root ("../x") are not served.
        if (member.path.find("/..") != std::string::npos)
            continue;
        module->members.push_back(std::move(member));
    }
    if (!ok)
        return false;
    std::lock_guard<std::mutex> guard(m_data->lock);
    m_data->modules.push_back(std::move(module));
    return true;
}

std::size_t CRFSFileSystem::moduleCount() const {
    std::lock_guard<std::mutex> guard(m_data->lock);
    return m_data->modules.size();
}

std::uint32_t CRFSFileSystem::GetCapabilities() const {
    return 2;
}

TSharedPtr<IFile> CRFSFileSystem::OpenFile(const CString& path, std::uint32_t mode) {
    if (mode & (FILE_WRITE | FILE_CREATE))
        return TSharedPtr<IFile>();
    const std::string wanted = normalise(GetFullPath(path));
    std::lock_guard<std::mutex> guard(m_data->lock);
    for (auto it = m_data->modules.rbegin(); it != m_data->modules.rend(); ++it) {
        SModule& module = **it;
        const auto member = std::find_if(module.members.begin(), module.members.end(),
                                         [&](const SMember& m) { return m.path == wanted && !m.directory; });
        if (member == module.members.end())
            continue;
        CZipReader archive(module.data, module.size);
        TSharedPtr<CMemFile> file = CMemFile::Create();
        CZipReader::SEntry stated;
        stated.size = member->size;
        stated.packedSize = member->packedSize;
        // The size comes from the archive: it must fit the archive before it sizes the file.
        const bool ok = archive.IsOpen() && archive.Plausible(stated, std::uint64_t(-1)) &&
                        archive.Locate(member->path.substr(1)) && archive.Open() &&
                        file->SetSize(static_cast<std::int64_t>(member->size)) &&
                        archive.Read(file->data(), member->size);
        if (!ok)
            return TSharedPtr<IFile>();
        file->SeekToBegin();
        return TSharedPtr<IFile>(file);
    }
    return TSharedPtr<IFile>();
}

IFileSystem::CDirectoryListing CRFSFileSystem::GetDirectoryListing(const CString& directory,
                                                                   const CString& pattern) {
    CDirectoryListing listing;
    const std::string dir = normalise(GetFullPath(directory));
    const std::string prefix = dir == "/" ? dir : dir + "/";
    std::vector<std::string> seen;
    std::lock_guard<std::mutex> guard(m_data->lock);
    for (auto it = m_data->modules.rbegin(); it != m_data->modules.rend(); ++it) {
        for (const SMember& member : (*it)->members) {
            if (member.path.size() <= prefix.size() || member.path.compare(0, prefix.size(), prefix) != 0)
                continue;
            const std::string rest = member.path.substr(prefix.size());
            const std::size_t slash = rest.find('/');
            // A deeper member stands for the directory that holds it, even without its own record.
            const std::string name = rest.substr(0, slash);
            const bool directoryEntry = member.directory || slash != std::string::npos;
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                continue;
            const CString entryName(name);
            if (!pattern.empty() && !path::WildcardMatch(pattern, entryName))
                continue;
            seen.push_back(name);
            CDirectoryEntry entry;
            entry.name = entryName;
            entry.fullPath = CString(prefix + name);
            entry.attributes = directoryEntry ? ATTR_DIRECTORY : ATTR_FILE;
            entry.size = directoryEntry ? 0 : static_cast<std::int64_t>(member.size);
            entry.time = CDateTime::NewTimestamp(member.time);
            listing.push_back(entry);
        }
    }
    return listing;
}

IFileSystem::CDirectoryEntry CRFSFileSystem::GetInfo(const CString& path) {
    CDirectoryEntry entry;
    const std::string wanted = normalise(GetFullPath(path));
    entry.fullPath = CString(wanted);
    entry.name = path::GetFilename(entry.fullPath);
    if (wanted == "/") {
        entry.attributes = ATTR_DIRECTORY;
        return entry;
    }
    std::lock_guard<std::mutex> guard(m_data->lock);
    for (auto it = m_data->modules.rbegin(); it != m_data->modules.rend(); ++it) {
        for (const SMember& member : (*it)->members) {
            if (member.path == wanted) {
                entry.attributes = member.directory ? ATTR_DIRECTORY : ATTR_FILE;
                entry.size = static_cast<std::int64_t>(member.size);
                entry.time = CDateTime::NewTimestamp(member.time);
                return entry;
            }
            if (member.path.size() > wanted.size() && member.path.compare(0, wanted.size(), wanted) == 0 &&
                member.path[wanted.size()] == '/') {
                entry.attributes = ATTR_DIRECTORY;
                return entry;
            }
        }
    }
    return entry;
}

bool CRFSFileSystem::RemoveFile(const CString&) {
    return false;
}
bool CRFSFileSystem::MakeDir(const CString&, bool) {
    return false;
}
bool CRFSFileSystem::RemoveDir(const CString&, bool) {
    return false;
}

CRFSFileSystem* exeResources() {
    static CRFSFileSystem resources;
    return &resources;
}

} // namespace tyx
