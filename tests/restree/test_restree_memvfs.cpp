// A database tree opened through a named in-memory SQLite file system, the way the emulated
// cameras open theirs: version-1 file system, no file locking, every file (the rollback journal
// included) held in memory.
#include "restree/ResTree.h"
#include "tyx/Log.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs a resource tree on a small SQLite file system whose files are byte vectors. Install fills
// the two method tables and registers them under a name, which resOpenDBEx then asks for. SQLite
// calls MemOpen, which finds or makes an SMemFile and ties an SHandle to it, and the later reads,
// writes and closes reach the file through that handle. The lock in SMemVFS guards the file list
// and the bytes of the files. SQLite keeps pointers into the SMemVFS, so it must stay in place
// until it is unregistered.
struct SMemFile {
    std::string name;
    std::vector<char> data;
    // Handles now open on this file; while it is above zero the file must not be erased, since
    // they point at it.
    int opens = 0;
    bool deleteOnClose = false;
};

struct SMemVFS {
    sqlite3_vfs vfs{};
    sqlite3_io_methods io{};
    std::mutex lock;
    // Held by pointer so that a file keeps its address when the vector grows; open handles store
    // that address.
    std::vector<std::unique_ptr<SMemFile>> files;
    // Like a full disk: files can be made, but nothing can be written into them.
    bool full = false;

    // The caller must hold the lock, and the result is good only while the file stays in the list.
    // Returns null for an unknown name.
    SMemFile* Find(const char* name) {
        for (auto& f : files)
            if (f->name == name)
                return f.get();
        return nullptr;
    }
};

// SQLite allocates szOsFile raw bytes for this and passes them around as sqlite3_file*. So base
// must stay the first member for the cast in H to hold, and the members must need no constructor.
struct SHandle {
    sqlite3_file base;
    SMemFile* file;
    SMemVFS* owner;
};

SMemVFS& Vfs(sqlite3_vfs* v) {
    return *static_cast<SMemVFS*>(v->pAppData);
}
SHandle* H(sqlite3_file* f) {
    return reinterpret_cast<SHandle*>(f);
}

// The last close of a delete-on-close file erases it from the list; other files stay, so a
// database can be opened again by name.
int MemClose(sqlite3_file* f) {
    SHandle* h = H(f);
    std::lock_guard<std::mutex> guard(h->owner->lock);
    if (--h->file->opens == 0 && h->file->deleteOnClose) {
        auto& files = h->owner->files;
        for (auto it = files.begin(); it != files.end(); ++it)
            if (it->get() == h->file) {
                // Erasing invalidates the iterator, so the loop must end here.
                files.erase(it);
                break;
            }
    }
    return SQLITE_OK;
}

// Clears the whole buffer first, because SQLite expects the missing part of a short read to be
// zeros. Reading 16 bytes at offset 90 of a 100-byte file copies 10, leaves 6 zeros and returns
// SQLITE_IOERR_SHORT_READ.
int MemRead(sqlite3_file* f, void* buffer, int n, sqlite3_int64 offset) {
    SHandle* h = H(f);
    std::lock_guard<std::mutex> guard(h->owner->lock);
    std::vector<char>& d = h->file->data;
    std::memset(buffer, 0, static_cast<std::size_t>(n));
    // Must come before the subtraction below, which would wrap around for an offset beyond the
    // end.
    if (offset >= static_cast<sqlite3_int64>(d.size()))
        return SQLITE_IOERR_SHORT_READ;
    std::size_t have =
        std::min<std::size_t>(static_cast<std::size_t>(n), d.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, d.data() + offset, have);
    return have < static_cast<std::size_t>(n) ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

int MemWrite(sqlite3_file* f, const void* buffer, int n, sqlite3_int64 offset) {
    SHandle* h = H(f);
    std::lock_guard<std::mutex> guard(h->owner->lock);
    // Refused before the file grows, so a file made while full is set stays empty.
    if (h->owner->full)
        return SQLITE_FULL;
    std::vector<char>& d = h->file->data;
    // A write past the end grows the file, and resize fills any gap with zeros. Writing 4096 bytes
    // at offset 4096 of an empty file makes it 8192 bytes long, the first half zero.
    if (d.size() < static_cast<std::size_t>(offset + n))
        d.resize(static_cast<std::size_t>(offset + n));
    std::memcpy(d.data() + offset, buffer, static_cast<std::size_t>(n));
    return SQLITE_OK;
}

int MemTruncate(sqlite3_file* f, sqlite3_int64 size) {
    SHandle* h = H(f);
    std::lock_guard<std::mutex> guard(h->owner->lock);
    h->file->data.resize(static_cast<std::size_t>(size));
    return SQLITE_OK;
}

int MemSync(sqlite3_file*, int) {
    return SQLITE_OK;
}

int MemFileSize(sqlite3_file* f, sqlite3_int64* size) {
    SHandle* h = H(f);
    std::lock_guard<std::mutex> guard(h->owner->lock);
    *size = static_cast<sqlite3_int64>(h->file->data.size());
    return SQLITE_OK;
}

// Serves as both xLock and xUnlock. Nothing is excluded, so two connections to one file would not
// be kept apart.
int MemLock(sqlite3_file*, int) {
    return SQLITE_OK;
}
int MemCheckReserved(sqlite3_file*, int* out) {
    *out = 0;
    return SQLITE_OK;
}
// Like the emulators' file systems: every control answers OK.
int MemFileControl(sqlite3_file*, int, void*) {
    return SQLITE_OK;
}
int MemSectorSize(sqlite3_file*) {
    // SQLite replaces a sector size below 32 by 512.
    return 0;
}
int MemCharacteristics(sqlite3_file*) {
    // Claims no special property, such as atomic writes, so SQLite does not leave out journal
    // steps on the strength of one.
    return 0;
}

int MemOpen(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    SMemVFS& vfs = Vfs(v);
    std::lock_guard<std::mutex> guard(vfs.lock);
    // A null name is SQLite's request for a temporary file: it is made anew and, further down,
    // marked to vanish on close, as nobody could find it again.
    SMemFile* file = name ? vfs.Find(name) : nullptr;
    if (!file) {
        if (!(flags & SQLITE_OPEN_CREATE))
            return SQLITE_CANTOPEN;
        vfs.files.push_back(std::make_unique<SMemFile>());
        file = vfs.files.back().get();
        file->name = name ? name : "";
    }
    // Once set, the mark stays, even if a later open of the same file comes without the flag.
    file->deleteOnClose = file->deleteOnClose || (flags & SQLITE_OPEN_DELETEONCLOSE) || !name;
    ++file->opens;
    SHandle* h = H(f);
    h->base.pMethods = &vfs.io;
    h->file = file;
    h->owner = &vfs;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

int MemDelete(sqlite3_vfs* v, const char* name, int) {
    SMemVFS& vfs = Vfs(v);
    std::lock_guard<std::mutex> guard(vfs.lock);
    for (auto it = vfs.files.begin(); it != vfs.files.end(); ++it)
        if ((*it)->name == name) {
            // An open handle would be left pointing at a freed file. Deleting a name that does not
            // exist counts as success.
            if ((*it)->opens)
                return SQLITE_IOERR_DELETE;
            vfs.files.erase(it);
            break;
        }
    return SQLITE_OK;
}

// The kind of access asked for is ignored: a file that exists can be read and written.
int MemAccess(sqlite3_vfs* v, const char* name, int, int* out) {
    SMemVFS& vfs = Vfs(v);
    std::lock_guard<std::mutex> guard(vfs.lock);
    *out = vfs.Find(name) ? 1 : 0;
    return SQLITE_OK;
}

int MemFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    // Names are kept as given and compared letter by letter, so the path passed to resOpenDBEx
    // must equal the stored name exactly.
    std::snprintf(out, static_cast<std::size_t>(n), "%s", name);
    return SQLITE_OK;
}

// Gives the same bytes on each call, starting 7, 38, 69, which is enough for a test but not
// random.
int MemRandomness(sqlite3_vfs*, int n, char* buffer) {
    for (int i = 0; i < n; ++i)
        buffer[i] = static_cast<char>(i * 31 + 7);
    return n;
}

int MemSleep(sqlite3_vfs*, int microseconds) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    return microseconds;
}

// SQLite wants a Julian day number: Unix seconds divided by 86400 plus 2440587.5, the day number
// of the epoch. 43200 seconds, noon of the first day, gives 2440588.0.
int MemCurrentTime(sqlite3_vfs*, double* out) {
    *out = std::time(nullptr) / 86400.0 + 2440587.5;
    return SQLITE_OK;
}

int MemLastError(sqlite3_vfs*, int, char*) {
    return 0;
}

// Returns void because ASSERT_EQ needs that; a failed assertion leaves only this function. The
// name is stored as a pointer and must outlive the registration, which string literals do.
void Install(SMemVFS& m, const char* name) {
    // Version 1 tells SQLite not to look for the members that later versions added, which are left
    // null here.
    m.vfs.iVersion = 1;
    m.vfs.szOsFile = sizeof(SHandle);
    m.vfs.mxPathname = 512;
    m.vfs.zName = name;
    m.vfs.pAppData = &m;
    m.vfs.xOpen = MemOpen;
    m.vfs.xDelete = MemDelete;
    m.vfs.xAccess = MemAccess;
    m.vfs.xFullPathname = MemFullPathname;
    m.vfs.xRandomness = MemRandomness;
    m.vfs.xSleep = MemSleep;
    m.vfs.xCurrentTime = MemCurrentTime;
    m.vfs.xGetLastError = MemLastError;
    m.io.iVersion = 1;
    m.io.xClose = MemClose;
    m.io.xRead = MemRead;
    m.io.xWrite = MemWrite;
    m.io.xTruncate = MemTruncate;
    m.io.xSync = MemSync;
    m.io.xFileSize = MemFileSize;
    m.io.xLock = MemLock;
    m.io.xUnlock = MemLock;
    m.io.xCheckReservedLock = MemCheckReserved;
    m.io.xFileControl = MemFileControl;
    m.io.xSectorSize = MemSectorSize;
    m.io.xDeviceCharacteristics = MemCharacteristics;
    // The 0 keeps this from becoming the default file system, so plain resOpenDB calls still go to
    // disk.
    ASSERT_EQ(SQLITE_OK, sqlite3_vfs_register(&m.vfs, 0));
}

struct SEmulator {
    resSResTree* tree = nullptr;
    int calls = 0;
};

// An emulator's callback: a commit flag copies the set value into the current one.
void Emulate(void* tree, const char* path, const resSValue* value, void* user) {
    auto* e = static_cast<SEmulator*>(user);
    ++e->calls;
    // Only a commit set to true acts. The write to .window.current below calls this function again
    // from inside itself, but with another path, so it goes no deeper.
    if (std::string(path) == ".window.commit" && value->value.boolValue) {
        std::uint16_t width = 0;
        EXPECT_EQ(reserrOk, resGetUInt16(e->tree, ".window.set", &width));
        EXPECT_EQ(reserrOk, resSetUInt16(e->tree, ".window.current", width, true));
    }
}

TEST(ResTreeMemoryFileSystem, EmulatorTreeLivesInMemory) {
    // The image is made on disk once, then copied into the memory file system.
    const tyx::test::CTempDir temp("restree-image");
    ASSERT_TRUE(temp.valid());
    const std::string disk = temp.file("tree.resdb");
    {
        resSResTree* t = nullptr;
        ASSERT_EQ(reserrOk, resOpenDB(&t, disk.c_str()));
        resSAttributes entry{resTypeEntry, true, false, false}, number{resTypeInt32, true, true, false},
            flag{resTypeBool, true, true, false};
        resSValue v{};
        v.type = resTypeInt32;
        // Both numbers start at 640, so the 320 read at the end can only have come through the
        // commit.
        v.value.int32Value = 640;
        ASSERT_EQ(reserrOk, resAddResource(t, ".window", &entry, nullptr, nullptr));
        ASSERT_EQ(reserrOk, resAddResource(t, ".window.set", &number, nullptr, &v));
        ASSERT_EQ(reserrOk, resAddResource(t, ".window.current", &number, nullptr, &v));
        ASSERT_EQ(reserrOk, resAddResource(t, ".window.commit", &flag, nullptr, nullptr));
        // Closes the database before its file is copied, so that the image is complete.
        ASSERT_EQ(reserrOk, resDestroy(t));
    }
    SMemVFS memory;
    Install(memory, "restree-test-mem");
    {
        std::ifstream in(disk, std::ios::binary);
        auto image = std::make_unique<SMemFile>();
        image->name = "/tree.resdb";
        image->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        memory.files.push_back(std::move(image));
    }
    // With the disk copy gone, the tree can only be read from memory.
    std::filesystem::remove(disk);

    SEmulator e;
    ASSERT_EQ(reserrOk, resOpenDBEx(&e.tree, "/tree.resdb", "restree-test-mem"));
    ASSERT_EQ(reserrOk, resSetValueSetCallback(e.tree, Emulate, &e));
    EXPECT_EQ(reserrOk, resSetUInt16(e.tree, ".window.set", 320, true));
    EXPECT_EQ(reserrOk, resSetBool(e.tree, ".window.commit", true, true));
    std::uint16_t current = 0;
    EXPECT_EQ(reserrOk, resGetUInt16(e.tree, ".window.current", &current));
    EXPECT_EQ(320, current);
    EXPECT_EQ(3, e.calls); // set, commit, and the current value written from inside the callback
    EXPECT_EQ(reserrOk, resSendFile(
                            e.tree, "/note.txt", 5,
                            [](std::uint32_t, void* data, std::uint32_t count, void*) {
                                std::memcpy(data, "hello", count);
                                return 0;
                            },
                            nullptr, nullptr, nullptr));
    EXPECT_EQ(reserrOk, resUnlinkResource(e.tree, ".window"));
    EXPECT_EQ(reserrOk, resDestroy(e.tree));

    // Nothing was written to disk, and only the image is left in memory (the journal is gone).
    EXPECT_FALSE(std::filesystem::exists("/tree.resdb"));
    // Asserted because the next line indexes the list.
    ASSERT_EQ(1u, memory.files.size());
    EXPECT_EQ("/tree.resdb", memory.files[0]->name);
    // Must happen before memory goes out of scope, or SQLite would keep a pointer to a dead
    // object.
    sqlite3_vfs_unregister(&memory.vfs);
}

// An open that a file system cannot serve is refused with a line in the log and leaves no file
// behind, in that file system or on disk.
TEST(ResTreeMemoryFileSystem, RefusedOpenLeavesNoFile) {
    SMemVFS memory;
    Install(memory, "restree-test-refusing");
    struct {
        const char* name;
        const char* path;
        const char* vfs;
        bool full;
    } const cases[] = {
        {"full memory", "/refused.resdb", "restree-test-refusing", true},
        {"no name, memory", "", "restree-test-refusing", false},
        {"no name, default", "", nullptr, false},
        {"unknown file system", "/refused.resdb", "restree-test-unregistered", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memory.full = c.full;
        std::vector<std::string> lines;
        std::mutex linesLock;
        const int listener = tyx::logger().AddListener([&](const tyx::CString& line) {
            // The logger may call the listener from another thread.
            std::lock_guard<std::mutex> guard(linesLock);
            lines.emplace_back(line.c_str());
        });
        resSResTree* t = reinterpret_cast<resSResTree*>(1);
        const int rc = c.vfs ? resOpenDBEx(&t, c.path, c.vfs) : resOpenDB(&t, c.path);
        // The listener refers to locals of this round, so it must be gone before they are, and
        // before lines is read without the lock.
        tyx::logger().RemoveListener(listener);
        EXPECT_EQ(reserrFailed, rc);
        EXPECT_EQ(nullptr, t);
        if (rc == reserrOk)
            resDestroy(t);
        // In the full case MemOpen does make the file and only the writes fail, so the refused
        // open has to delete it again.
        EXPECT_TRUE(memory.files.empty());
        EXPECT_FALSE(std::filesystem::exists("/refused.resdb"));
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::string::npos, lines[0].find("resOpenDB"));
        EXPECT_NE(std::string::npos, lines[0].find(c.path)) << lines[0];
    }
    sqlite3_vfs_unregister(&memory.vfs);
}

} // namespace
