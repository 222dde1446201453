#pragma once
// An SQLite virtual file system whose files are memory files of the core library, so that a
// database image, its rollback journal and its temporary files never reach the host's disk.
//
// SVFS holds the sqlite3_vfs record handed to SQLite, the table of files and the method table
// shared by every open file. It never falls back on SQLite's default file system: an open that
// the table cannot serve fails. Each file system registers under a name of its own, made from the
// base name its owner passes ("kdwemu-mem", then "kdwemu-mem-2", ...), so that two owners alive
// at once never read each other's files, and one owner's unregistration leaves the other's
// connections on their own entries.
//
// Locking: the file-system lock serialises open, delete, access, close and find on the table;
// each entry's lock serialises read, write, truncate and size on its content (and an owner's
// refill of it). SQLite's own file locking does nothing: one owner's connections are its only
// users.
#include "tyx/Array.h"
#include "tyx/File.h"
#include "tyx/String.h"
#include "tyx/Sync.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace tyx::cam {

struct SVFS;

// One in-memory file.
struct SVFSFileEntry {
    explicit SVFSFileEntry(SVFS* owner) : owner(owner) {}

    tyx::CString path;           // the name SQLite gave it, empty for a nameless temporary file
    tyx::CMemFile content;       // the file's bytes
    tyx::CCriticalSection lock;  // guards content
    std::uint32_t openCount = 0; // SQLite file handles open on the entry
    SVFS* owner;                 // the file system that holds the entry
    bool deleteOnClose = false;  // destroy the entry when its last handle closes
};

// The sqlite3_file that SQLite allocates with szOsFile bytes. The handle names its file system
// itself rather than through its entry, so that closing a handle whose entry is gone from the
// table never reads the freed entry.
struct SVFSFileHandle {
    const sqlite3_io_methods* pMethods;
    SVFSFileEntry* entry;
    SVFS* owner;
};

struct SVFS {
    // baseName: the name the file system registers under, or the first of "baseName-2",
    // "baseName-3", ... that no other file system holds when it is taken.
    explicit SVFS(const char* baseName);
    // Releases the table's storage; the owner has unregistered it and destroyed the entries.
    ~SVFS();
    SVFS(const SVFS&) = delete;
    SVFS& operator=(const SVFS&) = delete;

    // Registers with SQLite (not as the default file system) under a free name made from the
    // base name; false when SQLite refuses or the file system is registered already.
    bool Register();
    // Unregisters; nothing when not registered.
    void Unregister();
    // The name SQLite knows the file system by (the base name before Register).
    const char* name() const { return vfs.zName; }

    // Under the file-system lock: the first entry whose path is the same path, or null.
    SVFSFileEntry* find(const tyx::CString& path);
    // Under the file-system lock: appends a new empty entry with path and answers it.
    SVFSFileEntry* append(const tyx::CString& path);
    // Destroys every entry (the owner's clean-up before destruction).
    void destroyAll();

    sqlite3_vfs vfs{};
    tyx::CCriticalSection lock;
    tyx::TArray<SVFSFileEntry*> files;
    sqlite3_io_methods io{};

private:
    std::string m_baseName;
    std::string m_name;
    bool m_registered = false;
};

// The SQLite callbacks, reachable directly for the tests.
int memvfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
int memvfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir);
int memvfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out);
int memvfsFullPathname(sqlite3_vfs* vfs, const char* name, int nOut, char* out);
int memvfsRandomness(sqlite3_vfs* vfs, int n, char* buffer);
int memvfsSleep(sqlite3_vfs* vfs, int microseconds);
int memvfsCurrentTime(sqlite3_vfs* vfs, double* out);
// The Julian day of a time given as seconds and microseconds since 1970-01-01 00:00 UTC, as
// memvfsCurrentTime reports it (the epoch is day 2440587.5).
double memvfsJulianDay(std::int64_t seconds, std::int64_t microseconds);
int memvfsGetLastError(sqlite3_vfs* vfs, int n, char* buffer);
int memvfsClose(sqlite3_file* file);
int memvfsRead(sqlite3_file* file, void* buffer, int n, sqlite3_int64 offset);
int memvfsWrite(sqlite3_file* file, const void* buffer, int n, sqlite3_int64 offset);
int memvfsTruncate(sqlite3_file* file, sqlite3_int64 size);
int memvfsSync(sqlite3_file* file, int flags);
int memvfsFileSize(sqlite3_file* file, sqlite3_int64* out);
int memvfsLock(sqlite3_file* file, int level);
int memvfsUnlock(sqlite3_file* file, int level);
int memvfsCheckReservedLock(sqlite3_file* file, int* out);
int memvfsFileControl(sqlite3_file* file, int op, void* arg);
int memvfsSectorSize(sqlite3_file* file);
int memvfsDeviceCharacteristics(sqlite3_file* file);

} // namespace tyx::cam
