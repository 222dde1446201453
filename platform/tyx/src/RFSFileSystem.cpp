// tyx::CRFSFileSystem: read-only file system over zip archives held in memory.
//
// Each module's central directory is read once when it is added (member names, sizes); a
// member is inflated into a memory file when it is opened. Every size comes from the archive
// and is checked by minizip against the bytes it has; an inflated member must have exactly the
// size that its directory record announces.
#include "tyx/FileSystem.h"
#include "tyx/Path.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace tyx {

namespace {

// A zip archive in memory as seen by minizip's file callbacks.
struct SMemoryStream {
    const std::uint8_t* data;
    std::uint64_t size;
    std::uint64_t position = 0;
};

voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int) {
    auto* source = static_cast<SMemoryStream*>(opaque);
    return new SMemoryStream{source->data, source->size, 0};
}

uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* s = static_cast<SMemoryStream*>(stream);
    if (s->position >= s->size)
        return 0;
    const std::uint64_t n = std::min<std::uint64_t>(size, s->size - s->position);
    std::memcpy(buffer, s->data + s->position, n);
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

int ZCALLBACK memClose(voidpf, voidpf stream) {
    delete static_cast<SMemoryStream*>(stream);
    return 0;
}

int ZCALLBACK memError(voidpf, voidpf) {
    return 0;
}

struct SMember {
    std::string path; // "/" + member path, without a trailing "/"
    bool directory = false;
    std::uint64_t size = 0;
    std::int64_t time = 0;
};

struct SModule {
    SMemoryStream source;
    std::vector<SMember> members;
};

unzFile openArchive(SMemoryStream& source) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = memOpen;
    functions.zread_file = memRead;
    functions.zwrite_file = memWrite;
    functions.ztell64_file = memTell;
    functions.zseek64_file = memSeek;
    functions.zclose_file = memClose;
    functions.zerror_file = memError;
    functions.opaque = &source;
    return unzOpen2_64("memory", &functions);
}

// DOS date and time of a member to 100 ns units since 1601 (UTC assumed).
std::int64_t dosToTimestamp(const tm_unz& t) {
    // Days from civil, after H. Hinnant's algorithm.
    int y = static_cast<int>(t.tm_year);
    const unsigned m = static_cast<unsigned>(t.tm_mon) + 1;
    const unsigned d = static_cast<unsigned>(t.tm_mday);
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    const std::int64_t seconds = days * 86400 + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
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
    module->source = SMemoryStream{static_cast<const std::uint8_t*>(data), size, 0};
    unzFile archive = openArchive(module->source);
    if (!archive)
        return false;
    bool ok = true;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = false;
            break;
        }
        SMember member;
        member.path = normalise(CString(name));
        member.directory = std::strlen(name) > 0 && name[std::strlen(name) - 1] == '/';
        member.size = member.directory ? 0 : info.uncompressed_size;
        member.time = dosToTimestamp(info.tmu_date);
        // Members that climb out of the root ("../x") are not served.
        if (member.path.find("/..") != std::string::npos)
            continue;
        module->members.push_back(std::move(member));
    }
    unzClose(archive);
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
        unzFile archive = openArchive(module.source);
        if (!archive)
            return TSharedPtr<IFile>();
        TSharedPtr<CMemFile> file = CMemFile::Create();
        bool ok = unzLocateFile(archive, member->path.c_str() + 1, 1) == UNZ_OK &&
                  unzOpenCurrentFile(archive) == UNZ_OK;
        if (ok) {
            ok = file->SetSize(static_cast<std::int64_t>(member->size));
            std::uint64_t done = 0;
            while (ok && done < member->size) {
                const auto chunk =
                    static_cast<unsigned>(std::min<std::uint64_t>(member->size - done, 1u << 20));
                const int got = unzReadCurrentFile(archive, file->data() + done, chunk);
                if (got <= 0)
                    ok = false;
                else
                    done += static_cast<unsigned>(got);
            }
            char extra;
            // Exactly the announced size: more data is a damaged archive.
            if (ok && unzReadCurrentFile(archive, &extra, 1) != 0)
                ok = false;
            if (unzCloseCurrentFile(archive) != UNZ_OK)
                ok = false;
        }
        unzClose(archive);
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
