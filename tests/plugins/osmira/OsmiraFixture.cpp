/*
 * Gives each test its own database file and changes it with plain SQL, going past the resource
 * tree and its limits. The three setters supply only the binding of their value; Update adds the
 * statement and Change runs it on a connection of its own, as it does for the removal. Reading
 * back goes through the external sqlite3 program instead, so it checks what is really in the file.
 */
#include "OsmiraFixture.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/test/Process.h"

#include <filesystem>
#include <sqlite3.h>
#include <utility>

namespace tyx::cam::test {

// Overwriting lets a second call on the same folder start again from the built database.
std::string PrepareCamera(const tyx::test::CTempDir& dir) {
    if (!dir.valid())
        return "";
    const std::string file = dir.file("osmira.resdb");
    std::error_code error;
    std::filesystem::copy_file(TYX_OSMIRA_RESDB, file, std::filesystem::copy_options::overwrite_existing,
                               error);
    tyx::cam::cameras()->setEnableCooledCameras(true);
    return error ? "" : file;
}

namespace {

// Runs sql with path as ?2 and, before it, whatever bind binds; true when it changed one row.
template <class Bind>
bool Change(const std::string& file, const char* sql, const std::string& path, Bind&& bind) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        // A failed open can still leave a handle that must be closed; closing a null one does
        // nothing.
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    bool done = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    // Each step runs only if the one before succeeded, so bind never sees an unprepared statement.
    // A path that matches no node still steps to SQLITE_DONE, but with 0 changes, and so gives
    // false.
    done = done && bind(statement) == SQLITE_OK &&
           sqlite3_bind_text(statement, 2, path.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
           sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) == 1;
    // The statement goes first, since sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return done;
}

// Stores the value bound by bind as ?1 and takes the node's limits away.
template <class Bind> bool Update(const std::string& file, const std::string& path, Bind&& bind) {
    return Change(file, "UPDATE nodes SET value = ?1, limitKind = 0, allowed = NULL WHERE path = ?2", path,
                  std::forward<Bind>(bind));
}

} // namespace

bool SetRawText(const std::string& file, const std::string& path, const std::string& text) {
    return Update(file, path, [&](sqlite3_stmt* statement) {
        return sqlite3_bind_text(statement, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    });
}

bool SetRawInt(const std::string& file, const std::string& path, long long number) {
    return Update(file, path,
                  [&](sqlite3_stmt* statement) { return sqlite3_bind_int64(statement, 1, number); });
}

bool SetRawDouble(const std::string& file, const std::string& path, double number) {
    return Update(file, path,
                  [&](sqlite3_stmt* statement) { return sqlite3_bind_double(statement, 1, number); });
}

bool RemoveRawNode(const std::string& file, const std::string& path) {
    // Binding null to ?1 makes the first condition true, so the path alone picks the row and
    // Change can keep the path as ?2.
    return Change(file, "DELETE FROM nodes WHERE ?1 IS NULL AND path = ?2", path,
                  [](sqlite3_stmt* statement) { return sqlite3_bind_null(statement, 1); });
}

std::string SqliteValue(const std::string& file, const std::string& path) {
    std::string query = "SELECT value FROM nodes WHERE path = '";
    query += path; // the tests' own paths, which hold no quote
    query += "';";
    int status = -1;
    std::string out = tyx::test::RunCommand(std::string("sqlite3 ")
                                                .append(tyx::test::ShellQuote(file))
                                                .append(" ")
                                                .append(tyx::test::ShellQuote(query)),
                                            &status);
    // A missing node also gives "", since the program then succeeds with no output.
    if (status != 0)
        return "";
    // Drops the line end the program prints, so "4.2.1\n" becomes "4.2.1"; line ends closing the
    // value itself go too.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace tyx::cam::test
