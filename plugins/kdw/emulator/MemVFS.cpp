// The in-memory SQLite file system: see MemVFS.h.
#include "MemVFS.h"

#include "tyx/Path.h"
#include "tyx/Thread.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace tyx::cam {

namespace {

// Serves SQLite's file calls from memory. An SVFS fills in two method tables and Register offers
// it to SQLite under a free name; SQLite then calls the memvfs functions, which reach the SVFS
// through pAppData and an open file's entry through its handle. memvfsOpen ties a handle to an
// entry and counts it, memvfsClose counts it off, and reads, writes and size changes go to the
// entry's memory file. The file system's lock guards the table of entries, and each entry's own
// lock guards its content.
SVFS* owner(sqlite3_vfs* vfs) {
    return vfs ? static_cast<SVFS*>(vfs->pAppData) : nullptr;
}

SVFSFileEntry* entryOf(sqlite3_file* file) {
    return file ? reinterpret_cast<SVFSFileHandle*>(file)->entry : nullptr;
}

// Positions the entry's content at offset; false when the memory file cannot reach it.
bool seekTo(SVFSFileEntry& e, sqlite3_int64 offset) {
    return offset >= 0 && e.content.Seek(offset, tyx::SEEK_FROM_BEGIN) == offset;
}

// Removes the entry at index and destroys it.
void removeAt(SVFS& fs, std::size_t index) {
    // The caller holds the file system's lock and knows that no open handle still uses the entry,
    // since handles keep plain pointers to it.
    SVFSFileEntry* e = fs.files[index];
    fs.files.remove(index);
    delete e;
}

} // namespace

SVFS::SVFS(const char* baseName) : m_baseName(baseName ? baseName : ""), m_name(m_baseName) {
    // Version 1 tells SQLite that the structure ends with the methods set below, so it asks
    // xCurrentTime for the time and looks for no later additions.
    vfs.iVersion = 1;
    // SQLite allocates this many bytes for each file it opens and passes them to memvfsOpen, which
    // fills them in as an SVFSFileHandle.
    vfs.szOsFile = static_cast<int>(sizeof(SVFSFileHandle));
    vfs.mxPathname = 512;
    vfs.pNext = nullptr;
    vfs.zName = m_name.c_str();
    // The way back from SQLite's structure to this object. SQLite keeps the address of vfs, so the
    // object must stay where it is while registered.
    vfs.pAppData = this;
    vfs.xOpen = memvfsOpen;
    vfs.xDelete = memvfsDelete;
    vfs.xAccess = memvfsAccess;
    vfs.xFullPathname = memvfsFullPathname;
    vfs.xRandomness = memvfsRandomness;
    vfs.xSleep = memvfsSleep;
    vfs.xCurrentTime = memvfsCurrentTime;
    vfs.xGetLastError = memvfsGetLastError;

    io.iVersion = 1;
    io.xClose = memvfsClose;
    io.xRead = memvfsRead;
    io.xWrite = memvfsWrite;
    io.xTruncate = memvfsTruncate;
    io.xSync = memvfsSync;
    io.xFileSize = memvfsFileSize;
    io.xLock = memvfsLock;
    io.xUnlock = memvfsUnlock;
    io.xCheckReservedLock = memvfsCheckReservedLock;
    io.xFileControl = memvfsFileControl;
    io.xSectorSize = memvfsSectorSize;
    io.xDeviceCharacteristics = memvfsDeviceCharacteristics;
}

SVFS::~SVFS() {
    files.Destroy();
}

bool SVFS::Register() {
    if (m_registered || sqlite3_initialize() != SQLITE_OK)
        return false;
    // SQLite's own application mutex, so that every library holding a copy of this code (each
    // with its own statics) picks names under one lock: the name found free is still free when
    // it is registered.
    sqlite3_mutex* guard = sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_APP1);
    sqlite3_mutex_enter(guard);
    // Tries the plain base name first, then numbered ones: if "kdwemu-mem" is taken, n = 2 gives
    // "kdwemu-mem-2".
    for (unsigned n = 1;; ++n) {
        std::string candidate = m_baseName;
        if (n > 1) {
            candidate += '-';
            candidate += std::to_string(n);
        }
        if (!sqlite3_vfs_find(candidate.c_str())) {
            m_name = std::move(candidate);
            break;
        }
    }
    // The new text may sit in another buffer, so zName is set again before SQLite sees the
    // structure. SQLite keeps this pointer, so m_name must not change while registered.
    vfs.zName = m_name.c_str();
    // The 0 keeps SQLite's default file system as it is; a connection uses this one only when it
    // asks for it by name.
    m_registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    sqlite3_mutex_leave(guard);
    return m_registered;
}

void SVFS::Unregister() {
    if (!m_registered)
        return;
    sqlite3_vfs_unregister(&vfs);
    m_registered = false;
}

// The lock is released on return, so the pointer holds only until the entry is removed.
SVFSFileEntry* SVFS::find(const tyx::CString& path) {
    tyx::CAutoCriticalSection guard(lock);
    for (SVFSFileEntry* e : files)
        if (tyx::path::IsSamePath(e->path, path))
            return e;
    return nullptr;
}

// Does not look for an existing entry of the same path; memvfsOpen does that first, under the same
// lock. The entry starts with no open handles counted by this method.
SVFSFileEntry* SVFS::append(const tyx::CString& path) {
    tyx::CAutoCriticalSection guard(lock);
    auto* e = new SVFSFileEntry(this);
    e->path = path;
    try {
        files.push_back(e);
    } catch (...) {
        // The table did not take the entry, so it has to be freed here before the exception goes
        // on.
        delete e;
        throw;
    }
    return e;
}

void SVFS::destroyAll() {
    // Entries go whatever their openCount, so no handle may be read or written afterwards.
    tyx::CAutoCriticalSection guard(lock);
    for (SVFSFileEntry* e : files)
        delete e;
    files.clear();
}

int memvfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    SVFS* fs = owner(vfs);
    if (!fs || !file)
        return SQLITE_CANTOPEN;
    auto* handle = reinterpret_cast<SVFSFileHandle*>(file);
    // SQLite calls xClose only on handles whose method table is set.
    handle->pMethods = nullptr;
    handle->entry = nullptr;
    handle->owner = fs;
    // Held across both the search and the append, so that two threads opening the same new name
    // end up with one entry. append takes this lock again on the same thread, which needs it to be
    // recursive.
    tyx::CAutoCriticalSection guard(fs->lock);
    SVFSFileEntry* e = nullptr;
    // SQLite passes no name for a temporary file. Each such open gets a new entry with an empty
    // path, removed at its close because no later call could name it.
    if (!name) {
        if ((flags & SQLITE_OPEN_CREATE) == 0 || (flags & SQLITE_OPEN_DELETEONCLOSE) == 0)
            return SQLITE_CANTOPEN;
        e = fs->append(tyx::CString());
        e->deleteOnClose = true;
    } else {
        const tyx::CString path(name);
        for (SVFSFileEntry* candidate : fs->files)
            if (tyx::path::IsSamePath(candidate->path, path)) {
                e = candidate;
                break;
            }
        if (e) {
            // Once asked for, deletion on close stays in force, even if a later open of the same
            // file does not ask for it.
            e->deleteOnClose = e->deleteOnClose || (flags & SQLITE_OPEN_DELETEONCLOSE) != 0;
        } else {
            if ((flags & SQLITE_OPEN_CREATE) == 0)
                return SQLITE_CANTOPEN;
            e = fs->append(path);
            e->deleteOnClose = (flags & SQLITE_OPEN_DELETEONCLOSE) != 0;
        }
    }
    ++e->openCount;
    handle->pMethods = &fs->io;
    handle->entry = e;
    if (outFlags)
        *outFlags = (flags & SQLITE_OPEN_READWRITE) != 0 ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

int memvfsDelete(sqlite3_vfs* vfs, const char* name, int) {
    SVFS* fs = owner(vfs);
    if (!fs || !name)
        return SQLITE_OK;
    tyx::CAutoCriticalSection guard(fs->lock);
    const tyx::CString path(name);
    for (std::size_t i = 0; i < fs->files.size(); ++i) {
        SVFSFileEntry* e = fs->files[i];
        if (!tyx::path::IsSamePath(e->path, path))
            continue;
        // Open handles point at the entry, so it is refused while any remain. A name that is not
        // in the table counts as already deleted and gives SQLITE_OK.
        if (e->openCount > 0)
            return SQLITE_IOERR_DELETE;
        removeAt(*fs, i);
        return SQLITE_OK;
    }
    return SQLITE_OK;
}

int memvfsAccess(sqlite3_vfs* vfs, const char* name, int, int* out) {
    SVFS* fs = owner(vfs);
    // Answers only whether the file exists; the kind of access asked for makes no difference.
    if (out)
        *out = fs && name && fs->find(tyx::CString(name)) ? 1 : 0;
    return SQLITE_OK;
}

int memvfsFullPathname(sqlite3_vfs*, const char* name, int nOut, char* out) {
    if (!out || nOut <= 0)
        return SQLITE_OK;
    const std::size_t length = name ? std::strlen(name) : 0;
    // Names are passed through unchanged, as there are no directories to resolve. One byte is kept
    // for the terminator: with nOut = 8, at most 7 characters are copied.
    const std::size_t n = std::min(length, static_cast<std::size_t>(nOut) - 1);
    if (n)
        std::memcpy(out, name, n);
    out[n] = '\0';
    return SQLITE_OK;
}

int memvfsRandomness(sqlite3_vfs*, int n, char* buffer) {
    if (!buffer || n <= 0)
        return 0;
    // Cleared first, so that bytes neither source below supplies are zero rather than undefined.
    std::memset(buffer, 0, static_cast<std::size_t>(n));
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(n)) {
            const ssize_t got = ::read(fd, buffer + done, static_cast<std::size_t>(n) - done);
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        ::close(fd);
    } else if (n >= 12) {
        const auto now = static_cast<std::int64_t>(std::time(nullptr));
        const auto pid = static_cast<std::int32_t>(::getpid());
        std::memcpy(buffer, &now, 8);
        std::memcpy(buffer + 8, &pid, 4);
    }
    return 0;
}

int memvfsSleep(sqlite3_vfs*, int microseconds) {
    if (microseconds <= 0)
        return 0;
    // Rounds up so that the wait is not shorter than asked: 1500 µs becomes (1500 + 999) / 1000 =
    // 2 ms, and 2000 is returned.
    const int ms = (microseconds + 999) / 1000;
    tyx::CThread::Sleep(static_cast<std::uint32_t>(ms));
    return ms * 1000;
}

double memvfsJulianDay(std::int64_t seconds, std::int64_t microseconds) {
    // A day has 86400 s, or 8.64e10 µs, and the Unix epoch is Julian day 2440587.5. So 43200 s and
    // 0 µs give 2440588.0. The small fraction is added last, to the finished sum of the larger
    // terms.
    return static_cast<double>(microseconds) / 8.64e10 + (static_cast<double>(seconds) / 86400.0 + 2440587.5);
}

int memvfsCurrentTime(sqlite3_vfs*, double* out) {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    if (out)
        *out = memvfsJulianDay(tv.tv_sec, tv.tv_usec);
    return SQLITE_OK;
}

int memvfsGetLastError(sqlite3_vfs*, int, char*) {
    return 0;
}

int memvfsClose(sqlite3_file* file) {
    SVFSFileEntry* e = entryOf(file);
    SVFS* fs = file ? reinterpret_cast<SVFSFileHandle*>(file)->owner : nullptr;
    if (!e || !fs)
        return SQLITE_IOERR;
    tyx::CAutoCriticalSection guard(fs->lock);
    // By identity: an entry gone from the table (deleted or destroyed) is never touched.
    std::size_t index = fs->files.size();
    for (std::size_t i = 0; i < fs->files.size(); ++i)
        if (fs->files[i] == e) {
            index = i;
            break;
        }
    if (index == fs->files.size())
        return SQLITE_IOERR;
    // A second close of the same handle now finds no entry and gets SQLITE_IOERR, so openCount is
    // not lowered twice.
    reinterpret_cast<SVFSFileHandle*>(file)->entry = nullptr;
    if (e->openCount > 0)
        --e->openCount;
    // With several handles on one entry, only the last close removes it.
    if (e->openCount == 0 && e->deleteOnClose)
        removeAt(*fs, index);
    return SQLITE_OK;
}

int memvfsRead(sqlite3_file* file, void* buffer, int n, sqlite3_int64 offset) {
    SVFSFileEntry* e = entryOf(file);
    if (!e || n < 0 || (!buffer && n > 0))
        return SQLITE_IOERR;
    // The content has one position for all handles, so the seek and the read must happen under one
    // lock. It is the entry's own, which leaves other files free meanwhile.
    tyx::CAutoCriticalSection guard(e->lock);
    if (!seekTo(*e, offset))
        return SQLITE_IOERR;
    const std::uint32_t got = e->content.Read(buffer, static_cast<std::uint32_t>(n));
    if (got < static_cast<std::uint32_t>(n)) {
        // SQLite requires the missing part of a short read to be zeroed: if 100 bytes are asked
        // for and 40 are got, the last 60 are cleared.
        std::memset(static_cast<char*>(buffer) + got, 0, static_cast<std::size_t>(n) - got);
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int memvfsWrite(sqlite3_file* file, const void* buffer, int n, sqlite3_int64 offset) {
    SVFSFileEntry* e = entryOf(file);
    if (!e || n < 0 || (!buffer && n > 0))
        return SQLITE_IOERR;
    tyx::CAutoCriticalSection guard(e->lock);
    if (!seekTo(*e, offset))
        return SQLITE_IOERR;
    return e->content.WriteBytes(buffer, static_cast<std::size_t>(n)) ? SQLITE_OK : SQLITE_IOERR;
}

int memvfsTruncate(sqlite3_file* file, sqlite3_int64 size) {
    SVFSFileEntry* e = entryOf(file);
    if (!e)
        return SQLITE_IOERR;
    tyx::CAutoCriticalSection guard(e->lock);
    return e->content.SetSize(size) ? SQLITE_OK : SQLITE_IOERR;
}

int memvfsSync(sqlite3_file*, int) {
    // The content lives only in memory, so there is nothing to flush.
    return SQLITE_OK;
}

int memvfsFileSize(sqlite3_file* file, sqlite3_int64* out) {
    SVFSFileEntry* e = entryOf(file);
    if (!e || !out)
        return SQLITE_IOERR;
    tyx::CAutoCriticalSection guard(e->lock);
    *out = e->content.GetSize();
    return SQLITE_OK;
}

int memvfsLock(sqlite3_file*, int) {
    // Locks are granted without being recorded, which is why memvfsCheckReservedLock reports none
    // held.
    return SQLITE_OK;
}

int memvfsUnlock(sqlite3_file*, int) {
    return SQLITE_OK;
}

int memvfsCheckReservedLock(sqlite3_file*, int* out) {
    if (out)
        *out = 0;
    return SQLITE_OK;
}

// No file control is served. SQLITE_NOTFOUND, which SQLite expects for an unknown op, keeps its
// own handling: an SQLITE_OK to SQLITE_FCNTL_PRAGMA would make every PRAGMA a silent no-op.
int memvfsFileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}

int memvfsSectorSize(sqlite3_file*) {
    // SQLite replaces a value this small with its own default sector size.
    return 0;
}

int memvfsDeviceCharacteristics(sqlite3_file*) {
    // No flags means no promises about atomic or ordered writes, so SQLite keeps its full
    // journalling steps.
    return 0;
}

} // namespace tyx::cam
