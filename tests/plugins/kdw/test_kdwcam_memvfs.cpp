// The in-memory SQLite file system: its callbacks called directly, then real SQLite connections
// over it (an image made by the sqlite3 program, journaled writes, two file systems at once).
#include "MemVFS.h"

#include "restree/ResTree.h"

#include "tyx/test/Process.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace tyx::cam;

namespace {

// A registered file system, cleaned up as its owner does.
struct SOwnedVFS {
    // Registration can fail and a constructor has no return value, so the result is kept in
    // registered. A test must assert it before using fs, because a lookup by name would otherwise
    // not find this file system.
    explicit SOwnedVFS(const char* base = "kdwcam-test-mem") : fs(base) { registered = fs.Register(); }
    ~SOwnedVFS() {
        // Unregister comes before destroyAll, so SQLite can no longer find the file system by name
        // while its entries go away. Connections opened over it must be closed before this
        // destructor runs.
        fs.Unregister();
        fs.destroyAll();
    }
    SVFS fs;
    bool registered = false;
};

// One handle's storage, as SQLite allocates it.
struct SHandle {
    // The braces zero the handle before an open. The cast below relies on the handle starting with
    // its sqlite3_file part, which is how SQLite itself treats the storage it allocates.
    SVFSFileHandle h{};
    sqlite3_file* file() { return reinterpret_cast<sqlite3_file*>(&h); }
};

constexpr int kCreate = SQLITE_OPEN_CREATE | SQLITE_OPEN_READWRITE;
// The one flag set here that a nameless open accepts. It also marks a named entry for removal at
// its last close, as the "open twice" case shows.
constexpr int kTemp = SQLITE_OPEN_CREATE | SQLITE_OPEN_DELETEONCLOSE | SQLITE_OPEN_READWRITE;

// Returns the callback's SQLite result code. When out is given it receives the flags actually
// granted, which can differ from those asked for; callers that don't care pass null.
int openFile(SVFS& fs, const char* name, SHandle& h, int flags, int* out = nullptr) {
    return memvfsOpen(&fs.vfs, name, h.file(), flags, out);
}

// Starting out at -1 keeps an answer the callback failed to write from passing as "present", since
// the test is for exactly 1.
bool exists(SVFS& fs, const char* name) {
    int out = -1;
    EXPECT_EQ(SQLITE_OK, memvfsAccess(&fs.vfs, name, SQLITE_ACCESS_EXISTS, &out));
    return out == 1;
}

struct SCallCase {
    const char* what;
    std::function<void(SVFS&)> run;
};

// The cases are independent: each lambda is given a freshly registered, empty file system, so a
// check such as files.size() being 0 or 1 counts entries made by that case alone.
const SCallCase kCallCases[] = {
    {"open without create",
     [](SVFS& fs) {
         SHandle h;
         EXPECT_EQ(SQLITE_CANTOPEN, openFile(fs, "/missing.db", h, SQLITE_OPEN_READWRITE));
         // A refused open must not leave an entry behind, or a later existence check by SQLite
         // would report a file nobody made.
         EXPECT_FALSE(exists(fs, "/missing.db"));
         int out = 0;
         ASSERT_EQ(SQLITE_OK, openFile(fs, "/made.db", h, kCreate, &out));
         // The create bit is not echoed: kCreate asks for create plus read-write, and read-write
         // alone is reported back.
         EXPECT_EQ(SQLITE_OPEN_READWRITE, out);
         EXPECT_TRUE(exists(fs, "/made.db"));
         EXPECT_EQ(SQLITE_OK, memvfsClose(h.file()));
         // Without delete-on-close the entry outlives its last handle, which is what lets the
         // read-only open below find it.
         EXPECT_TRUE(exists(fs, "/made.db"));
         SHandle ro;
         ASSERT_EQ(SQLITE_OK, openFile(fs, "/made.db", ro, SQLITE_OPEN_READONLY, &out));
         EXPECT_EQ(SQLITE_OPEN_READONLY, out);
         EXPECT_EQ(SQLITE_OK, memvfsClose(ro.file()));
     }},
    {"nameless opens",
     [](SVFS& fs) {
         // Each set lacks something a nameless open needs: the first has neither create nor
         // delete-on-close, the second no delete-on-close, the third no create.
         const int refused[] = {SQLITE_OPEN_READWRITE, SQLITE_OPEN_CREATE | SQLITE_OPEN_READWRITE,
                                SQLITE_OPEN_DELETEONCLOSE | SQLITE_OPEN_READWRITE};
         for (int flags : refused) {
             SHandle h;
             EXPECT_EQ(SQLITE_CANTOPEN, openFile(fs, nullptr, h, flags)) << flags;
         }
         EXPECT_EQ(0u, fs.files.size());
         SHandle h;
         ASSERT_EQ(SQLITE_OK, openFile(fs, nullptr, h, kTemp));
         // Fatal on purpose, since the next line indexes files[0].
         ASSERT_EQ(1u, fs.files.size());
         EXPECT_TRUE(fs.files[0]->deleteOnClose);
         EXPECT_EQ(SQLITE_OK, memvfsClose(h.file()));
         EXPECT_EQ(0u, fs.files.size());
     }},
    {"open twice, close once",
     [](SVFS& fs) {
         SHandle a, b;
         ASSERT_EQ(SQLITE_OK, openFile(fs, "/twice.db", a, kCreate));
         // The second open asks for delete-on-close although the first did not. Both handles share
         // one entry, so closing a takes openCount from 2 to 1 and keeps the file, and closing b
         // takes it to 0 and removes it.
         ASSERT_EQ(SQLITE_OK, openFile(fs, "/twice.db", b, kTemp));
         EXPECT_EQ(a.h.entry, b.h.entry);
         EXPECT_EQ(2u, a.h.entry->openCount);
         EXPECT_EQ(SQLITE_OK, memvfsClose(a.file()));
         EXPECT_TRUE(exists(fs, "/twice.db"));
         EXPECT_EQ(SQLITE_OK, memvfsClose(b.file()));
         EXPECT_FALSE(exists(fs, "/twice.db"));
     }},
    {"delete with a handle open, and of an unknown name",
     [](SVFS& fs) {
         SHandle h;
         ASSERT_EQ(SQLITE_OK, openFile(fs, "/busy.db", h, kCreate));
         ASSERT_EQ(SQLITE_OK, memvfsWrite(h.file(), "abc", 3, 0));
         // Deletion is refused while openCount is above zero, and the three bytes written must
         // still be there afterwards.
         EXPECT_EQ(SQLITE_IOERR_DELETE, memvfsDelete(&fs.vfs, "/busy.db", 0));
         sqlite3_int64 size = 0;
         EXPECT_EQ(SQLITE_OK, memvfsFileSize(h.file(), &size));
         EXPECT_EQ(3, size);
         // Deleting a name that has no entry counts as success, not as an error.
         EXPECT_EQ(SQLITE_OK, memvfsDelete(&fs.vfs, "/nobody.db", 0));
         EXPECT_EQ(SQLITE_OK, memvfsClose(h.file()));
         // With its handle closed, the same delete that failed above now goes through.
         EXPECT_EQ(SQLITE_OK, memvfsDelete(&fs.vfs, "/busy.db", 0));
         EXPECT_FALSE(exists(fs, "/busy.db"));
     }},
    {"100 bytes from an empty file",
     [](SVFS& fs) {
         SHandle h;
         ASSERT_EQ(SQLITE_OK, openFile(fs, "/empty.db", h, kCreate));
         // The 0xAB filling makes the zero check meaningful: a read that left the buffer untouched
         // would fail the comparison. SQLite requires the missing part of a short read to be
         // zeroed.
         std::vector<unsigned char> buffer(100, 0xAB);
         EXPECT_EQ(SQLITE_IOERR_SHORT_READ, memvfsRead(h.file(), buffer.data(), 100, 0));
         EXPECT_EQ(std::vector<unsigned char>(100, 0), buffer);
         EXPECT_EQ(SQLITE_OK, memvfsClose(h.file()));
     }},
    {"a write past the end grows the file with zeros",
     [](SVFS& fs) {
         SHandle h;
         ASSERT_EQ(SQLITE_OK, openFile(fs, "/grow.db", h, kCreate));
         // Two bytes at offset 10 of an empty file give a size of 10 + 2 = 12, with bytes 0 to 9
         // reading as zeros.
         ASSERT_EQ(SQLITE_OK, memvfsWrite(h.file(), "xy", 2, 10));
         sqlite3_int64 size = 0;
         EXPECT_EQ(SQLITE_OK, memvfsFileSize(h.file(), &size));
         EXPECT_EQ(12, size);
         char buffer[12] = {};
         EXPECT_EQ(SQLITE_OK, memvfsRead(h.file(), buffer, 12, 0));
         EXPECT_EQ(std::string(10, '\0') + "xy", std::string(buffer, 12));
         EXPECT_EQ(SQLITE_OK, memvfsTruncate(h.file(), 4));
         EXPECT_EQ(SQLITE_OK, memvfsFileSize(h.file(), &size));
         EXPECT_EQ(4, size);
         EXPECT_EQ(SQLITE_OK, memvfsClose(h.file()));
     }},
    {"sleeps",
     [](SVFS& fs) {
         const auto start = std::chrono::steady_clock::now();
         // Sleeps are rounded up to whole milliseconds, and the time returned is the rounded one:
         // 1 microsecond gives 1000, 1001 gives 2000, and 0 stays 0.
         EXPECT_EQ(1000, memvfsSleep(&fs.vfs, 1));
         EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1));
         EXPECT_EQ(0, memvfsSleep(&fs.vfs, 0));
         EXPECT_EQ(2000, memvfsSleep(&fs.vfs, 1001));
     }},
    {"the current time as a Julian day",
     [](SVFS& fs) {
         double day = 0;
         ASSERT_EQ(SQLITE_OK, memvfsCurrentTime(&fs.vfs, &day));
         // 2440587.5 is the Julian day of the Unix epoch, and 86400 seconds make a day.
         const double expected = static_cast<double>(std::time(nullptr)) / 86400.0 + 2440587.5;
         // The two clock readings are taken at different moments, one of them in whole seconds, so
         // two seconds of difference are allowed.
         EXPECT_NEAR(expected, day, 2.0 / 86400.0);
         struct SDay {
             std::int64_t seconds, microseconds;
             double day;
         };
         // Third row traced: 43200 seconds are half a day, giving 2440588.0, and 500000
         // microseconds add 0.5 / 86400. The last row checks that negative seconds count back from
         // the epoch.
         const SDay days[] = {{0, 0, 2440587.5},
                              {86400, 0, 2440588.5},
                              {43200, 500000, 2440588.0 + 0.5 / 86400.0},
                              {-86400, 0, 2440586.5}};
         for (const SDay& d : days)
             EXPECT_DOUBLE_EQ(d.day, memvfsJulianDay(d.seconds, d.microseconds)) << d.seconds;
     }},
    {"closing an entry gone from the table",
     [](SVFS& fs) {
         SHandle h;
         ASSERT_EQ(SQLITE_OK, openFile(fs, "/gone.db", h, kCreate));
         // The table is emptied while h is still open, so the close that follows has no entry to
         // find and must report an I/O error.
         fs.destroyAll();
         EXPECT_EQ(SQLITE_IOERR, memvfsClose(h.file()));
         EXPECT_EQ(SQLITE_IOERR, memvfsClose(nullptr));
         EXPECT_EQ(SQLITE_IOERR, memvfsRead(nullptr, nullptr, 0, 0));
     }},
    {"randomness fills the buffer",
     [](SVFS& fs) {
         std::vector<char> a(64, 0), b(64, 0);
         EXPECT_EQ(0, memvfsRandomness(&fs.vfs, 64, a.data()));
         EXPECT_EQ(0, memvfsRandomness(&fs.vfs, 64, b.data()));
         // Both buffers start as zeros, so a callback that wrote nothing would leave them equal.
         // Two random 64-byte draws matching by chance is not a practical concern.
         EXPECT_NE(a, b);
     }},
};

TEST(KdwMemVfs, DirectCalls) {
    // A fatal assertion inside a lambda leaves only that lambda, so later cases still run. The
    // owner lives in the loop body, which frees the name before the next case registers it again.
    for (const SCallCase& c : kCallCases) {
        SCOPED_TRACE(c.what);
        SOwnedVFS owned;
        ASSERT_TRUE(owned.registered);
        c.run(owned.fs);
    }
}

// A file that cannot grow: writes fail as I/O errors, and nothing appears on the host's disk
// under the file's name, neither the database nor its journal.
TEST(KdwMemVfs, FileThatCannotGrowCreatesNothingOnDisk) {
    tyx::test::CTempDir dir("kdwcam-memvfs");
    ASSERT_TRUE(dir.valid());
    // The name is a real, writable path on the host, so anything that slipped through to the disk
    // would show up in this folder.
    const std::string path = dir.file("full.db");
    SOwnedVFS owned;
    ASSERT_TRUE(owned.registered);
    SVFSFileEntry* e = owned.fs.append(tyx::CString(path.c_str()));
    // Static, so the buffer outlives owned, whose destructor still handles the entry attached to
    // it.
    static const unsigned char kNothing[1] = {};
    e->content.Attach(kNothing, 0);

    SHandle h;
    // The create flag does not replace an existing entry: the open picks up the one appended
    // above, as the failing write below shows.
    ASSERT_EQ(SQLITE_OK, openFile(owned.fs, path.c_str(), h, kCreate));
    EXPECT_EQ(SQLITE_IOERR, memvfsWrite(h.file(), "abc", 3, 0));
    EXPECT_EQ(SQLITE_IOERR, memvfsTruncate(h.file(), 100));
    EXPECT_EQ(SQLITE_OK, memvfsClose(h.file()));

    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                         owned.fs.name()));
    // SQLite touches the file lazily, so opening the connection succeeds and the failure surfaces
    // with the first statement that has to write.
    EXPECT_NE(SQLITE_OK,
              sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr));
    sqlite3_close(db);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    // Catches stray files under other names too, which the two checks by name would miss.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Returns what the command printed, including the final newline, which is why callers compare with
// "ok\n". The exit status is dropped, and a pipe that can't be opened gives an empty string, which
// fails those comparisons.
std::string run(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return out;
    char buffer[256];
    // Lines longer than the buffer arrive in pieces of up to 255 characters and are joined again
    // here.
    while (std::fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

// Binary mode keeps the image's bytes as they are. A file that can't be opened gives an empty
// string and no error, so callers that depend on it should check.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the in-memory file into the scratch folder for the sqlite3 program to check.
std::string integrityOf(SVFSFileEntry& e, const tyx::test::CTempDir& dir, const char* name) {
    const std::string copy = dir.file(name);
    {
        // The lock keeps a connection from changing the content halfway through the copy. The
        // inner block also closes the stream, so the copy is complete on disk before the sqlite3
        // program reads it.
        tyx::CAutoCriticalSection guard(e.lock);
        std::ofstream out(copy, std::ios::binary);
        out.write(reinterpret_cast<const char*>(e.content.data()),
                  static_cast<std::streamsize>(e.content.size()));
    }
    std::string cmd = "sqlite3 '";
    cmd += copy;
    // Error output is folded into the result, so a program that fails shows its message in the
    // test's comparison.
    cmd += "' 'PRAGMA integrity_check;' 2>&1";
    return run(cmd);
}

bool hasSqliteCli() {
    // The shell returns a nonzero status when it can't find the program, so a missing sqlite3
    // reads as false.
    return std::system("sqlite3 -version >/dev/null 2>&1") == 0;
}

// Replaces the entry's whole content under its lock and rewinds, because writing leaves the
// position at the end. A failed assertion here leaves only this helper; the calling test goes on.
void fill(SVFSFileEntry& e, const std::string& bytes) {
    tyx::CAutoCriticalSection guard(e.lock);
    e.content.Destroy();
    ASSERT_TRUE(e.content.WriteBytes(bytes.data(), bytes.size()));
    e.content.SeekToBegin();
}

// An image made by the sqlite3 program opens through the file system, takes a thousand journaled
// writes (each its own transaction: journal made, written, deleted in memory), and passes the
// program's integrity check afterwards, with the rows the connection wrote.
TEST(KdwMemVfs, CliImageTakesJournaledWrites) {
    if (!hasSqliteCli())
        TYX_SKIP_MISSING() << "no sqlite3 program";
    tyx::test::CTempDir dir("kdwcam-memvfs");
    ASSERT_TRUE(dir.valid());
    const std::string image = dir.file("image.db");
    std::string cmd = "sqlite3 '";
    cmd += image;
    cmd += "' 'CREATE TABLE t(k INTEGER PRIMARY KEY, v TEXT); INSERT INTO t(v) VALUES (\"seed\");'";
    ASSERT_EQ(0, std::system(cmd.c_str()));

    SOwnedVFS owned;
    ASSERT_TRUE(owned.registered);
    // The entry has to exist and be filled before the connection opens, since the open below does
    // not pass the create flag.
    SVFSFileEntry* e = owned.fs.append(tyx::CString("/image.db"));
    fill(*e, readAll(image));

    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2("/image.db", &db, SQLITE_OPEN_READWRITE, owned.fs.name()));
    sqlite3_stmt* insert = nullptr;
    // One prepared statement serves the whole loop. No BEGIN is issued, so SQLite commits at each
    // step, which is what makes a journal per row.
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "INSERT INTO t(v) VALUES (?1)", -1, &insert, nullptr));
    for (int i = 0; i < 1000; ++i) {
        const std::string v = "row " + std::to_string(i);
        // SQLITE_TRANSIENT makes SQLite copy the text, which it needs because v is destroyed at
        // the end of each pass.
        sqlite3_bind_text(insert, 1, v.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(SQLITE_DONE, sqlite3_step(insert)) << sqlite3_errmsg(db);
        // A statement must be reset before it can be bound again; the next bind then replaces the
        // old value.
        sqlite3_reset(insert);
    }
    // An unfinalized statement would make sqlite3_close refuse with SQLITE_BUSY and leave the
    // connection open.
    sqlite3_finalize(insert);
    // The journal lived in the table and is gone after each commit.
    EXPECT_EQ(1u, owned.fs.files.size());
    // The connection is still open here, but the last insert has committed, so the content is a
    // complete database.
    EXPECT_EQ("ok\n", integrityOf(*e, dir, "copy.db"));
    sqlite3_close(db);

    std::string count = "sqlite3 '";
    count += dir.file("copy.db");
    count += "' 'SELECT count(*) FROM t;'";
    // One seed row from the program plus 1000 from the connection.
    EXPECT_EQ("1001\n", run(count));
    EXPECT_FALSE(std::filesystem::exists("/image.db"));
}

// Returns v of the first row as an integer, so it tells which connection's data was reached: 1
// through a, 2 through b. A failed prepare or an empty table gives -1. The statement is finalized
// on the way out so that the connection can be closed later.
int countRows(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT v FROM t", -1, &s, nullptr) != SQLITE_OK)
        return -1;
    const int rc = sqlite3_step(s);
    const int v = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    return v;
}

// Two file systems from one base name at once: each registers under its own name and serves its
// own file of the same name; unregistering and destroying the first leaves the second's
// connection working.
TEST(KdwMemVfs, TwoFileSystemsStayApart) {
    // Held by pointer so that it can be destroyed in the middle of the test, while second is still
    // alive.
    auto first = std::make_unique<SOwnedVFS>("kdwcam-apart-mem");
    SOwnedVFS second("kdwcam-apart-mem");
    ASSERT_TRUE(first->registered);
    ASSERT_TRUE(second.registered);
    EXPECT_STREQ("kdwcam-apart-mem", first->fs.name());
    // The base name is already taken by first, so registration adds a number to it.
    EXPECT_STREQ("kdwcam-apart-mem-2", second.fs.name());

    sqlite3* a = nullptr;
    sqlite3* b = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2("/same.db", &a, kCreate, first->fs.name()));
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2("/same.db", &b, kCreate, second.fs.name()));
    ASSERT_EQ(SQLITE_OK,
              sqlite3_exec(a, "CREATE TABLE t(v); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr));
    ASSERT_EQ(SQLITE_OK,
              sqlite3_exec(b, "CREATE TABLE t(v); INSERT INTO t VALUES (2);", nullptr, nullptr, nullptr));
    EXPECT_EQ(1, countRows(a));
    EXPECT_EQ(2, countRows(b));

    // The connection goes before its file system, because its open handle refers to an entry that
    // destroyAll is about to drop.
    sqlite3_close(a);
    first.reset();
    EXPECT_EQ(2, countRows(b));
    // Reading might be served from SQLite's page cache; an insert also has to make, write and
    // delete a journal in second.
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(b, "INSERT INTO t VALUES (3);", nullptr, nullptr, nullptr));
    sqlite3_close(b);

    // The freed name is taken again by the next file system.
    SOwnedVFS third("kdwcam-apart-mem");
    EXPECT_STREQ("kdwcam-apart-mem", third.fs.name());
}

// PRAGMAs reach SQLite's own handling through the file system.
TEST(KdwMemVfs, PragmasAreAnswered) {
    SOwnedVFS owned;
    ASSERT_TRUE(owned.registered);
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2("/p.db", &db, kCreate, owned.fs.name()));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "CREATE TABLE t(v);", nullptr, nullptr, nullptr));
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr));
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(s));
    EXPECT_STREQ("ok", reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
}

} // namespace

namespace {

// The generic emulator image opened as a resource tree through the file system: a thousand
// journaled writes through the tree, then the sqlite3 program's integrity check and its SELECT of
// the written node on a copy of the in-memory file agree with the tree.
TEST(KdwMemVfs, TreeWritesKeepTheImageSound) {
    if (!hasSqliteCli())
        TYX_SKIP_MISSING() << "no sqlite3 program";
    tyx::test::CTempDir dir("kdwcam-memvfs");
    ASSERT_TRUE(dir.valid());
    SOwnedVFS owned("kdwcam-tree-mem");
    ASSERT_TRUE(owned.registered);
    SVFSFileEntry* e = owned.fs.append(tyx::CString("/kdw.resdb"));
    const std::string image = readAll(TYX_KDW_EMULATOR_IMAGE);
    // readAll gives an empty string for an unreadable image, so this stops the test before an
    // empty database is opened.
    ASSERT_FALSE(image.empty());
    fill(*e, image);

    resSResTree* tree = nullptr;
    ASSERT_EQ(reserrOk, resOpenDBEx(&tree, "/kdw.resdb", owned.fs.name()));
    // The value differs on each pass, from 100000 to 100999, so no write repeats the value before
    // it.
    for (std::uint32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(reserrOk, resSetUInt32(tree, ".system.settings.p2.frameWidth", 100000 + i, false));
    std::uint32_t width = 0;
    ASSERT_EQ(reserrOk, resGetUInt32(tree, ".system.settings.p2.frameWidth", &width));
    EXPECT_EQ(100999u, width);
    // The copy is taken while the tree is still open, and tree.db stays in the scratch folder for
    // the SELECT below.
    EXPECT_EQ("ok\n", integrityOf(*e, dir, "tree.db"));
    resDestroy(tree);

    std::string select = "sqlite3 '";
    select += dir.file("tree.db");
    // The path needs SQL single quotes, so this command wraps the query in double quotes for the
    // shell.
    select += "' \"SELECT value FROM nodes WHERE path = '.system.settings.p2.frameWidth';\"";
    EXPECT_EQ("100999\n", run(select));
    EXPECT_FALSE(std::filesystem::exists("/kdw.resdb"));
}

} // namespace

namespace {

// Both arguments go through ShellQuote because the queries contain single quotes of their own. An
// error from the program comes back as text and fails the caller's comparison.
std::string Sql(const std::string& image, const std::string& query) {
    std::string command = "sqlite3 ";
    command += tyx::test::ShellQuote(image);
    command += " ";
    command += tyx::test::ShellQuote(query);
    command += " 2>&1";
    return run(command);
}

// Every image as the build writes it: the sqlite3 program finds it sound, and its answers about
// nodes and camera files agree with the tree opened through the file system.
TEST(KdwMemVfs, EveryImageAgreesWithTheSqliteProgram) {
    if (!hasSqliteCli())
        TYX_SKIP_MISSING() << "no sqlite3 program";
    struct SNode {
        const char* path;
        // Chooses the getter: the string one when true, the 32-bit unsigned one when false. Either
        // result is turned into text to compare with the program's output.
        bool text;
    };
    const SNode nodes[] = {{".version.product.name", true},
                           {".version.product.serial", true},
                           {".system.calib.directory", true},
                           {".system.settings.presetSequencingMode", true},
                           {".system.info.fpa.windowLimits.maxWidth", false},
                           {".system.info.fpa.clockFrequency", false},
                           {".system.settings.p3.integrationWidth", false}};
    for (const char* name : {"kdw", "qa1420", "qr4720", "qx9310", "qs8120"}) {
        SCOPED_TRACE(name);
        std::string image = TYX_KDW_EMULATOR_IMAGE_DIR;
        image += "/";
        image += name;
        image += ".resdb";
        EXPECT_EQ("ok\n", Sql(image, "PRAGMA integrity_check;"));

        SOwnedVFS owned("kdwcam-images-mem");
        ASSERT_TRUE(owned.registered);
        // The tree works on this in-memory copy while the sqlite3 program reads the image on disk,
        // so the two answers come by separate routes.
        fill(*owned.fs.append(tyx::CString("/image.resdb")), readAll(image));
        resSResTree* tree = nullptr;
        ASSERT_EQ(reserrOk, resOpenDBEx(&tree, "/image.resdb", owned.fs.name()));
        for (const SNode& node : nodes) {
            std::string query = "SELECT value FROM nodes WHERE path = '";
            query += node.path;
            query += "';";
            std::string value;
            if (node.text) {
                char* text = nullptr;
                ASSERT_EQ(reserrOk, resGetString(tree, node.path, &text)) << node.path;
                // A null string is treated as empty, which matches the blank line the program
                // prints for an empty value.
                value = text ? text : "";
                // The string handed out by resGetString is the caller's to release.
                resFreeString(&text);
            } else {
                std::uint32_t number = 0;
                ASSERT_EQ(reserrOk, resGetUInt32(tree, node.path, &number)) << node.path;
                value = std::to_string(number);
            }
            EXPECT_EQ(value + "\n", Sql(image, query)) << node.path;
        }
        // The camera files: every directory the program lists is one to the tree, and the
        // manifest has the same size in both.
        std::istringstream directories(Sql(image, "SELECT path FROM files WHERE isDir = 1 ORDER BY id;"));
        int count = 0;
        // getline strips the newline, leaving a bare path. If the query fails, its error text is
        // looked up as a directory and the check below reports it.
        for (std::string directory; std::getline(directories, directory); ++count) {
            std::uint8_t attribute = 0;
            std::uint32_t size = 0;
            std::uint64_t time = 0;
            EXPECT_EQ(reserrOk, resGetFileInfo(tree, directory.c_str(), &attribute, &size, &time))
                << directory;
            EXPECT_EQ(0x10, attribute) << directory;
        }
        // Without a minimum, an empty listing would skip the loop and pass with nothing checked.
        EXPECT_GE(count, 5);
        const char* manifest = "/flashfs/system/cal/manifest.xml";
        std::uint8_t attribute = 0;
        std::uint32_t size = 0;
        std::uint64_t time = 0;
        ASSERT_EQ(reserrOk, resGetFileInfo(tree, manifest, &attribute, &size, &time));
        EXPECT_EQ(
            std::to_string(size) + "\n",
            Sql(image, "SELECT length(data) FROM files WHERE path = '/flashfs/system/cal/manifest.xml';"));
        // Rules out agreement on an empty manifest, where both sides would say 0.
        EXPECT_NE(0u, size);
        // The tree must go before owned, which is destroyed at the end of this pass and takes the
        // file's entry with it.
        resDestroy(tree);
    }
}

} // namespace
