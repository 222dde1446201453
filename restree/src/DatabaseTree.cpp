/*
 * Keeps a tree of typed nodes and a small file system in the tables of one SQLite database. Open
 * has to succeed before the other calls, since it sets the connection and creates the tables that
 * are missing. A typical call prepares a CStatement on the connection from Db(), looks up the row
 * for a path, checks its kind and then reads or changes it, with the outcome returned as a reserr
 * code. File content is read by id through a blob handle that stays open between consecutive
 * ReadFile calls. That handle is the state the methods share, and Db() closes it before handing
 * out the connection.
 */
#include "DatabaseTree.h"

#include "tyx/Log.h"
#include "tyx/Path.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <new>
#include <string>

namespace tyx::res {

namespace {

// The script can run on an image that has some of the tables: IF NOT EXISTS and OR IGNORE leave
// existing tables and root rows as they are, the latter through the UNIQUE path. The two root rows
// are needed because AddResource, CreateDir and StoreFile look up the parent's row first. The
// columns value, limitMin and limitMax have no declared type, so SQLite keeps integers, doubles
// and text in the form they were bound.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS nodes (
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    parent TEXT NOT NULL,
    type INTEGER NOT NULL,
    readable INTEGER NOT NULL DEFAULT 1,
    writable INTEGER NOT NULL DEFAULT 1,
    hintHex INTEGER NOT NULL DEFAULT 0,
    value,
    limitKind INTEGER NOT NULL DEFAULT 0,
    limitMin,
    limitMax,
    allowed TEXT
);
CREATE INDEX IF NOT EXISTS nodes_parent ON nodes(parent, id);
CREATE TABLE IF NOT EXISTS errors (
    code INTEGER PRIMARY KEY,
    text TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS files (
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    parent TEXT NOT NULL,
    isDir INTEGER NOT NULL DEFAULT 0,
    attribute INTEGER NOT NULL DEFAULT 0,
    time INTEGER NOT NULL DEFAULT 0,
    data BLOB NOT NULL DEFAULT x''
);
CREATE INDEX IF NOT EXISTS files_parent ON files(parent, id);
INSERT OR IGNORE INTO nodes(path, parent, type, readable, writable) VALUES('.', '', 5, 1, 0);
INSERT OR IGNORE INTO files(path, parent, isDir, attribute) VALUES('/', '', 1, 16);
)sql";

// An image is set up only when one of its tables is missing, so that a complete image opens
// without a write (a read-only image included).
const char* const kHasSchema =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('nodes', 'errors', 'files')";

// One prepared statement; values are bound by position (?1, ?2 …).
class CStatement {
public:
    // A failed prepare does not throw; it is kept in m_rc, and callers find it through ok() or
    // FindRow before they step.
    CStatement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    // Finalizing also ends the read a stepped statement holds, which is why several methods put a
    // statement in a block of its own. A null statement is accepted.
    ~CStatement() { sqlite3_finalize(m_stmt); }
    // A copy would finalize the same statement twice.
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    // Meaningful only before the first step, because Step and Run overwrite m_rc: on a row it
    // holds SQLITE_ROW and this returns false.
    bool ok() const { return m_rc == SQLITE_OK && m_stmt; }
    // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary such as the result of
    // ParentFilePath may be bound. The length is passed explicitly and no terminator is looked
    // for.
    CStatement& Bind(int index, const std::string& text) {
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    CStatement& Bind(int index, sqlite3_int64 number) {
        sqlite3_bind_int64(m_stmt, index, number);
        return *this;
    }
    CStatement& BindDouble(int index, double number) {
        sqlite3_bind_double(m_stmt, index, number);
        return *this;
    }
    CStatement& BindNull(int index) {
        sqlite3_bind_null(m_stmt, index);
        return *this;
    }
    CStatement& BindBlob(int index, const void* data, std::size_t bytes) {
        // A null pointer would bind SQL NULL, which the NOT NULL data column refuses. An empty
        // vector may return null from data(), so the literal stands in and a blob of zero bytes is
        // bound.
        sqlite3_bind_blob64(m_stmt, index, data ? data : "", bytes, SQLITE_TRANSIENT);
        return *this;
    }
    // Binds key to ?1 and steps to the row it selects: reserrOk on the row, reserrPathNotFound
    // when there is none, reserrOperationFailed when the statement did not prepare.
    int FindRow(const std::string& key) {
        if (!ok())
            return reserrOperationFailed;
        // The statement stays on the row, so the caller can read its columns until the statement
        // is stepped again or destroyed.
        return Bind(1, key).Step() ? reserrOk : reserrPathNotFound;
    }
    // The field to bind is chosen by value.type alone, so the type must be set before the call. A
    // type without a stored value, such as an entry, becomes NULL.
    CStatement& BindValue(int index, const SValue& value) {
        switch (value.type) {
        case resTypeBool:
            return Bind(index, value.boolValue ? 1 : 0);
        case resTypeInt32:
            return Bind(index, value.int32Value);
        case resTypeDouble:
            return BindDouble(index, value.doubleValue);
        case resTypeASCII:
            return Bind(index, value.text);
        case resTypeUnicode:
            // The length is in bytes, two for each UTF-16 unit: a string of 3 units passes 6.
            sqlite3_bind_text16(m_stmt, index, value.unicode.data(),
                                static_cast<int>(value.unicode.size() * 2), SQLITE_TRANSIENT);
            return *this;
        default:
            return BindNull(index);
        }
    }
    // True while a row is there.
    bool Step() {
        m_rc = sqlite3_step(m_stmt);
        return m_rc == SQLITE_ROW;
    }
    // Runs a statement that returns no rows; true when it succeeded.
    bool Run() {
        // SQLITE_DONE says that the statement finished, not that it changed a row; an UPDATE or
        // DELETE that matches nothing succeeds too.
        m_rc = sqlite3_step(m_stmt);
        return m_rc == SQLITE_DONE;
    }
    // SQLite converts on reading, and a NULL column gives 0 here and in Double.
    sqlite3_int64 Int(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double Double(int column) const { return sqlite3_column_double(m_stmt, column); }
    bool IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(m_stmt, column);
        // The size is asked for after the text, because fetching the text may convert the column
        // and the count must be that of the converted form. Using the count also keeps embedded
        // zero characters.
        int bytes = sqlite3_column_bytes(m_stmt, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes))
                    : std::string();
    }
    std::u16string Text16(int column) const {
        const void* text = sqlite3_column_text16(m_stmt, column);
        // As in Text, the size follows the fetch. It is in bytes, so 6 bytes make a string of 3
        // units.
        int bytes = sqlite3_column_bytes16(m_stmt, column);
        return text ? std::u16string(static_cast<const char16_t*>(text), static_cast<std::size_t>(bytes) / 2)
                    : std::u16string();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_ERROR;
};

// AddResource refuses types outside this set; except for the entry type, they are the ones Get can
// read back and BindValue can store.
bool ValidNodeType(int type) {
    return type == resTypeBool || type == resTypeInt32 || type == resTypeDouble || type == resTypeASCII ||
           type == resTypeEntry || type == resTypeUnicode;
}

bool IsText(int type) {
    return type == resTypeASCII || type == resTypeUnicode;
}

// The value as a node of type nodeType stores it: an int32 value is taken by a double node and
// the two text forms by either text node. false for any other mismatch.
bool ConvertForNode(int nodeType, const SValue& in, SValue& out) {
    // The whole value is copied first, so out is written even when the result is false and must
    // not be used then.
    out = in;
    if (in.type == nodeType)
        return true;
    // Only this direction is allowed: an int32 of 7 becomes 7.0 without loss, while a double
    // offered to an int32 node is a mismatch.
    if (nodeType == resTypeDouble && in.type == resTypeInt32) {
        out.type = resTypeDouble;
        out.doubleValue = in.int32Value;
        return true;
    }
    if (IsText(nodeType) && IsText(in.type)) {
        out.type = static_cast<std::uint8_t>(nodeType);
        // Either text form is stored as SQLite text; the other field is filled on the next read.
        return true;
    }
    return false;
}

// Builds the text of the allowed column, one value per line. The values must not contain a newline
// themselves; AddResource checks that before it calls this.
std::string JoinAllowed(const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += '\n';
        out += values[i];
    }
    return out;
}

std::vector<std::string> SplitAllowed(const std::string& text) {
    std::vector<std::string> values;
    std::size_t start = 0;
    // The comparison includes the end of the text so that a last empty value is kept: "a\n" gives
    // "a" and "". For the same reason empty text gives one empty string and not an empty list.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        values.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return values;
}

std::string ChildName(const std::string& parent, const std::string& path) {
    // The root's path is itself the separator, so only one character is skipped below it: ".Cam"
    // under "." gives "Cam". Elsewhere the parent and one separator are skipped: ".Cam.Gain" under
    // ".Cam" skips 5 characters and gives "Gain".
    std::size_t skip = parent == "." ? 1 : parent.size() + 1;
    return path.size() > skip ? path.substr(skip) : std::string();
}

} // namespace

CDatabaseTree::~CDatabaseTree() {
    Close();
}

// Expects a closed tree, because the handle in m_db is overwritten. The steps collect an error
// text in failure, and an empty text at the end means success.
int CDatabaseTree::Open(const char* path, const char* vfs) {
    // An empty name would make SQLite open an anonymous temporary file of its default file
    // system, whichever file system was asked for.
    if (!path || !*path) {
        tyx::logger().WriteLine("resOpenDB: no database file name given");
        return reserrFailed;
    }
    // A null name selects SQLite's default file system. The name found here is passed on to the
    // open call, so the existence check, the open and the delete use the same one.
    sqlite3_vfs* system = sqlite3_vfs_find(vfs);
    if (!system) {
        tyx::logger().WriteLine("resOpenDB: \"%s\": no SQLite file system \"%s\"", path, vfs ? vfs : "");
        return reserrFailed;
    }
    // Whether the file was there before: a failed open removes what it created itself, through the
    // same file system, so that a refused open leaves nothing behind (a full disk or memory file
    // system leaves no empty image).
    int existed = 1;
    // When the check itself fails the file counts as existing, so that a file of unknown origin is
    // not deleted below.
    if (system->xAccess(system, path, SQLITE_ACCESS_EXISTS, &existed) != SQLITE_OK)
        existed = 1;
    std::string failure;
    int rc = sqlite3_open_v2(path, &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, system->zName);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and the detailed message comes
        // from it. The handle is null when none could be allocated, and then only the general text
        // for the code is left.
        failure = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    } else {
        // Makes a statement wait up to 2000 ms for a lock held by another connection before it
        // fails as busy.
        sqlite3_busy_timeout(m_db, 2000);
        bool complete = false;
        {
            // SQLite reads the file only when a statement needs it, so a file that is no database
            // is noticed at this prepare and not at the open. The count must be 3, one for each
            // table named in the query; with 2 the schema script runs and adds the missing one.
            // The block finalizes the query before that script starts.
            CStatement q(m_db, kHasSchema);
            if (!q.ok())
                failure = "not a resource tree database";
            else
                complete = q.Step() && q.Int(0) == 3;
        }
        if (failure.empty() && !complete &&
            sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
            failure = sqlite3_errmsg(m_db);
    }
    if (failure.empty())
        return reserrOk;
    tyx::logger().WriteLine("resOpenDB: \"%s\" (SQLite file system \"%s\"): %s", path, system->zName,
                            failure.c_str());
    // The connection is closed before the file is deleted. The message was copied into a string
    // earlier, since SQLite's own text does not outlive the handle.
    Close();
    if (!existed)
        system->xDelete(system, path, 0);
    return reserrFailed;
}

void CDatabaseTree::Close() {
    // The blob handle has to go first: sqlite3_close_v2 keeps a connection alive in the background
    // as long as something on it is open. A second Close does nothing.
    EndRead();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

int CDatabaseTree::Verify(const std::string& path) {
    CStatement q(Db(), "SELECT 1 FROM nodes WHERE path = ?1");
    return q.FindRow(path);
}

int CDatabaseTree::Get(const std::string& path, SValue& value) {
    CStatement q(Db(), "SELECT type, readable, value FROM nodes WHERE path = ?1");
    if (int rc = q.FindRow(path); rc != reserrOk)
        return rc;
    int type = static_cast<int>(q.Int(0));
    // An entry has no value of its own and gives the same error as an unreadable node. The
    // caller's value is still untouched at this point.
    if (type == resTypeEntry || !q.Int(1))
        return reserrGetNotSupported;
    // Resetting clears what the caller's object held before, so only the field that belongs to the
    // type is filled.
    value = SValue();
    value.type = static_cast<std::uint8_t>(type);
    switch (type) {
    case resTypeBool:
        value.boolValue = q.Int(2) != 0;
        break;
    case resTypeInt32:
        value.int32Value = static_cast<std::int32_t>(q.Int(2));
        break;
    case resTypeDouble:
        value.doubleValue = q.Double(2);
        break;
    case resTypeASCII:
        value.text = q.Text(2);
        break;
    case resTypeUnicode:
        value.unicode = q.Text16(2);
        break;
    default:
        return reserrUnknownType;
    }
    return reserrOk;
}

// Checks that the node exists, is a writable value node, takes the value's type and admits the
// value by its limits, in that order. Only then is the row updated, so a refused value leaves the
// stored one in place.
int CDatabaseTree::Set(const std::string& path, const SValue& value, bool notify) {
    // Declared outside the block because the callback needs it after both statements are
    // finalized.
    SValue stored;
    {
        CStatement q(
            Db(),
            "SELECT id, type, writable, limitKind, limitMin, limitMax, allowed FROM nodes WHERE path = ?1");
        if (int rc = q.FindRow(path); rc != reserrOk)
            return rc;
        sqlite3_int64 id = q.Int(0);
        int type = static_cast<int>(q.Int(1));
        if (type == resTypeEntry || !q.Int(2))
            return reserrSetNotSupported;
        // The limits below are tested on the converted value. An int32 of 11 for a double node
        // limited to 0 to 10 is compared as 11.0 and refused.
        if (!ConvertForNode(type, value, stored))
            return reserrTypeMismatch;
        // The camera refuses values outside a node's limits; so does its offline copy.
        int kind = static_cast<int>(q.Int(3));
        // Both bounds are allowed values: with limits 0 and 10, 10 is stored and 11 refused.
        // Limits whose kind does not fit the node's type are not applied.
        if (kind == resLimitsInt32 && type == resTypeInt32 &&
            (stored.int32Value < q.Int(4) || stored.int32Value > q.Int(5)))
            return reserrOperationFailed;
        if (kind == resLimitsDouble && type == resTypeDouble &&
            (stored.doubleValue < q.Double(4) || stored.doubleValue > q.Double(5)))
            return reserrOperationFailed;
        if (kind == resLimitsASCII && type == resTypeASCII) {
            std::vector<std::string> allowed = SplitAllowed(q.Text(6));
            // The text must equal one of the listed values exactly; a prefix or a different case
            // does not match.
            if (std::find(allowed.begin(), allowed.end(), stored.text) == allowed.end())
                return reserrOperationFailed;
        }
        CStatement u(Db(), "UPDATE nodes SET value = ?1 WHERE id = ?2");
        if (!u.ok() || !u.BindValue(1, stored).Bind(2, id).Run())
            return reserrOperationFailed;
    }
    // Committed (each statement commits on its own); the callback may write the tree again.
    if (onValueSet)
        onValueSet(path, stored);
    return reserrOk;
}

// Answers for entries and unreadable nodes as well, unlike Get, so a caller can ask here first
// what a node supports.
int CDatabaseTree::GetAttributes(const std::string& path, resSAttributes& attributes) {
    CStatement q(Db(), "SELECT type, readable, writable, hintHex FROM nodes WHERE path = ?1");
    if (int rc = q.FindRow(path); rc != reserrOk)
        return rc;
    attributes.type = static_cast<std::uint8_t>(q.Int(0));
    attributes.readable = q.Int(1) != 0;
    attributes.writable = q.Int(2) != 0;
    attributes.hintHex = q.Int(3) != 0;
    return reserrOk;
}

int CDatabaseTree::GetLimits(const std::string& path, SLimits& limits) {
    CStatement q(Db(), "SELECT limitKind, limitMin, limitMax, allowed FROM nodes WHERE path = ?1");
    if (int rc = q.FindRow(path); rc != reserrOk)
        return rc;
    limits = SLimits();
    limits.kind = static_cast<std::uint8_t>(q.Int(0));
    switch (limits.kind) {
    case resLimitsInt32:
        limits.minInt32 = static_cast<std::int32_t>(q.Int(1));
        limits.maxInt32 = static_cast<std::int32_t>(q.Int(2));
        break;
    case resLimitsDouble:
        limits.minDouble = q.Double(1);
        limits.maxDouble = q.Double(2);
        break;
    case resLimitsASCII:
        limits.allowed = SplitAllowed(q.Text(3));
        break;
    default:
        // A kind not handled above is reported as no limits, so the caller never gets a kind whose
        // fields were not filled.
        limits.kind = resLimitsNone;
        break;
    }
    return reserrOk;
}

// Lists direct children only. A value node gives reserrInvalidOperation and not an empty list, and
// names is cleared only after the checks have passed.
int CDatabaseTree::GetChildren(const std::string& path, std::vector<std::string>& names) {
    {
        CStatement q(Db(), "SELECT type FROM nodes WHERE path = ?1");
        if (int rc = q.FindRow(path); rc != reserrOk)
            return rc;
        if (q.Int(0) != resTypeEntry)
            return reserrInvalidOperation;
    }
    // New rows get an id above the highest one in use, so ordering by id lists children in the
    // order they were added. The index on parent and id supplies that order without a sort.
    CStatement q(Db(), "SELECT path FROM nodes WHERE parent = ?1 ORDER BY id");
    if (!q.ok())
        return reserrOperationFailed;
    q.Bind(1, path);
    names.clear();
    while (q.Step())
        names.push_back(ChildName(path, q.Text(0)));
    return reserrOk;
}

int CDatabaseTree::AddResource(const std::string& path, const resSAttributes& attributes,
                               const SLimits* limits, const SValue* value) {
    if (path == ".")
        return reserrNameNotUnique;
    if (!ValidNodeType(attributes.type))
        return reserrUnknownType;
    // The parent must already exist and be an entry; missing levels are not created. A tree is
    // therefore built from the top down.
    std::string parent = ParentNodePath(path);
    {
        CStatement q(Db(), "SELECT type FROM nodes WHERE path = ?1");
        if (int rc = q.FindRow(parent); rc != reserrOk)
            return rc;
        if (q.Int(0) != resTypeEntry)
            return reserrInvalidOperation;
    }
    // The UNIQUE constraint would stop a duplicate too, but only as a general failure of the
    // INSERT. Asking first gives the caller the specific code.
    if (Verify(path) == reserrOk)
        return reserrNameNotUnique;
    SValue stored;
    // Without a value the node is stored with the default content of its type. With one,
    // ConvertForNode replaces the whole of stored.
    stored.type = attributes.type;
    if (value && attributes.type != resTypeEntry && !ConvertForNode(attributes.type, *value, stored))
        return reserrTypeMismatch;
    std::string allowed;
    if (limits && limits->kind == resLimitsASCII) {
        // A newline separates the values in the column, so a value "a\nb" would be read back as
        // the two values "a" and "b".
        for (const std::string& text : limits->allowed)
            if (text.find('\n') != std::string::npos)
                return reserrInvalidOperation;
        allowed = JoinAllowed(limits->allowed);
    }
    CStatement s(Db(), "INSERT INTO nodes(path, parent, type, readable, writable, hintHex, value, limitKind, "
                       "limitMin, limitMax, allowed) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    if (!s.ok())
        return reserrOperationFailed;
    s.Bind(1, path).Bind(2, parent).Bind(3, attributes.type).Bind(4, attributes.readable ? 1 : 0);
    s.Bind(5, attributes.writable ? 1 : 0).Bind(6, attributes.hintHex ? 1 : 0);
    if (attributes.type == resTypeEntry)
        s.BindNull(7);
    else
        s.BindValue(7, stored);
    int kind = limits ? static_cast<int>(limits->kind) : static_cast<int>(resLimitsNone);
    s.Bind(8, kind);
    // Only the columns of the chosen kind are filled and the others are NULL. GetLimits relies on
    // limitKind to know which ones to read.
    if (kind == resLimitsInt32)
        s.Bind(9, limits->minInt32).Bind(10, limits->maxInt32);
    else if (kind == resLimitsDouble)
        s.BindDouble(9, limits->minDouble).BindDouble(10, limits->maxDouble);
    else
        s.BindNull(9).BindNull(10);
    if (kind == resLimitsASCII)
        s.Bind(11, allowed);
    else
        s.BindNull(11);
    return s.Run() ? reserrOk : reserrOperationFailed;
}

int CDatabaseTree::UnlinkResource(const std::string& path) {
    if (path == ".")
        return reserrDeleteNotSupported;
    if (Verify(path) != reserrOk)
        return reserrPathNotFound;
    // Removes the node and everything below it in one statement, so it happens completely or not
    // at all. The added dot keeps siblings apart: for ".Cam" the first 5 characters must be
    // ".Cam.", which ".Cam.Gain" meets and ".Camera" does not.
    CStatement s(Db(), "DELETE FROM nodes WHERE path = ?1 OR substr(path, 1, length(?1) + 1) = ?1 || '.'");
    return s.ok() && s.Bind(1, path).Run() ? reserrOk : reserrOperationFailed;
}

// Returns 1 for a directory, 0 for a file and -1 when no row is found. Callers must compare with
// these values, since -1 also counts as true.
int CDatabaseTree::EntryKind(const std::string& path) {
    CStatement q(Db(), "SELECT isDir FROM files WHERE path = ?1");
    if (!q.ok() || !q.Bind(1, path).Step())
        return -1;
    return q.Int(0) ? 1 : 0;
}

int CDatabaseTree::ListDir(const std::string& dir, const std::string& pattern,
                           std::vector<SFileEntry>& entries) {
    int kind = EntryKind(dir);
    if (kind < 0)
        return reserrPathNotFound;
    if (kind == 0)
        return reserrInvalidOperation;
    CStatement q(
        Db(), "SELECT path, isDir, attribute, length(data), time FROM files WHERE parent = ?1 ORDER BY id");
    if (!q.ok())
        return reserrOperationFailed;
    q.Bind(1, dir);
    entries.clear();
    while (q.Step()) {
        SFileEntry entry;
        entry.name = FileName(q.Text(0));
        // An empty pattern lists all entries. Otherwise the pattern is matched against the bare
        // name, not the full path.
        if (!pattern.empty() && !tyx::path::WildcardMatch(pattern.c_str(), entry.name.c_str()))
            continue;
        // The directory flag is added from isDir, so it is reported whatever the attribute column
        // holds.
        entry.attribute = static_cast<std::uint8_t>(q.Int(2) | (q.Int(1) ? resFileDirectory : 0));
        entry.size = static_cast<std::uint32_t>(q.Int(3));
        entry.time = static_cast<std::uint64_t>(q.Int(4));
        entries.push_back(std::move(entry));
    }
    return reserrOk;
}

int CDatabaseTree::FileInfo(const std::string& path, SFileEntry& entry) {
    CStatement q(Db(), "SELECT isDir, attribute, length(data), time FROM files WHERE path = ?1");
    if (int rc = q.FindRow(path); rc != reserrOk)
        return rc;
    entry.name = FileName(path);
    entry.attribute = static_cast<std::uint8_t>(q.Int(1) | (q.Int(0) ? resFileDirectory : 0));
    entry.size = static_cast<std::uint32_t>(q.Int(2));
    entry.time = static_cast<std::uint64_t>(q.Int(3));
    return reserrOk;
}

// Writes the complete content of a file in one statement, replacing what was there or adding a new
// row. CreateFile and SendFile both end here. The parent directory must exist, and a directory is
// never replaced by a file.
int CDatabaseTree::StoreFile(const std::string& path, const std::vector<unsigned char>& data) {
    if (path == "/")
        return reserrInvalidOperation;
    if (EntryKind(ParentFilePath(path)) != 1)
        return reserrPathNotFound;
    int kind = EntryKind(path);
    if (kind == 1)
        return reserrInvalidOperation;
    sqlite3_int64 now = static_cast<sqlite3_int64>(std::time(nullptr));
    // An update and not a delete with a new insert, so the file keeps its id and attribute; an id
    // handed out by GetFileID still refers to it.
    if (kind == 0) {
        CStatement s(Db(), "UPDATE files SET data = ?1, time = ?2 WHERE path = ?3");
        return s.ok() && s.BindBlob(1, data.data(), data.size()).Bind(2, now).Bind(3, path).Run()
                   ? reserrOk
                   : reserrOperationFailed;
    }
    CStatement s(
        Db(), "INSERT INTO files(path, parent, isDir, attribute, time, data) VALUES(?1, ?2, 0, 0, ?3, ?4)");
    return s.ok() && s.Bind(1, path)
                         .Bind(2, ParentFilePath(path))
                         .Bind(3, now)
                         .BindBlob(4, data.data(), data.size())
                         .Run()
               ? reserrOk
               : reserrOperationFailed;
}

int CDatabaseTree::CreateFile(const std::string& path, std::uint32_t flags) {
    // Passing no data means that an existing file is emptied, not refused.
    return StoreFile(path, {});
}

int CDatabaseTree::DeleteFile(const std::string& path) {
    int kind = EntryKind(path);
    if (kind < 0)
        return reserrPathNotFound;
    if (kind == 1)
        return reserrInvalidOperation;
    CStatement s(Db(), "DELETE FROM files WHERE path = ?1");
    return s.ok() && s.Bind(1, path).Run() ? reserrOk : reserrOperationFailed;
}

// The target must be free, so a rename never overwrites; renaming an entry to its own name gives
// reserrNameNotUnique. Rows keep their ids.
int CDatabaseTree::RenameFile(const std::string& from, const std::string& to) {
    if (from == "/" || to == "/")
        return reserrInvalidOperation;
    int kind = EntryKind(from);
    if (kind < 0)
        return reserrPathNotFound;
    if (EntryKind(to) >= 0)
        return reserrNameNotUnique;
    if (EntryKind(ParentFilePath(to)) != 1)
        return reserrPathNotFound;
    // A directory cannot move below itself.
    if (kind == 1 && to.compare(0, from.size() + 1, from + "/") == 0)
        return reserrInvalidOperation;
    // A directory takes two updates. The transaction keeps them together, since after the first
    // alone the content would still name a parent that no longer exists.
    if (sqlite3_exec(Db(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return reserrOperationFailed;
    bool ok;
    {
        CStatement self(Db(), "UPDATE files SET path = ?2, parent = ?3 WHERE path = ?1");
        ok = self.ok() && self.Bind(1, from).Bind(2, to).Bind(3, ParentFilePath(to)).Run();
        if (ok && kind == 1) {
            // Replaces the leading part of path and parent for everything below the directory.
            // Moving "/a" to "/b" turns path "/a/x/y" with parent "/a/x" into "/b/x/y" and "/b/x".
            // For a direct child the parent is "/a" itself, so nothing follows the prefix and it
            // becomes "/b".
            CStatement below(Db(), "UPDATE files SET path = ?2 || substr(path, length(?1) + 1), "
                                   "parent = ?2 || substr(parent, length(?1) + 1) "
                                   "WHERE substr(path, 1, length(?1) + 1) = ?1 || '/'");
            ok = below.ok() && below.Bind(1, from).Bind(2, to).Run();
        }
    }
    // Both statements are finalized by the end of the block above, so none is open when the
    // transaction ends.
    if (!ok) {
        sqlite3_exec(Db(), "ROLLBACK", nullptr, nullptr, nullptr);
        return reserrOperationFailed;
    }
    return sqlite3_exec(Db(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? reserrOk
                                                                                : reserrOperationFailed;
}

// The root always has a row, so "/" is refused as a duplicate. The parent must exist, and only one
// level is created per call.
int CDatabaseTree::CreateDir(const std::string& path) {
    if (EntryKind(path) >= 0)
        return reserrNameNotUnique;
    if (EntryKind(ParentFilePath(path)) != 1)
        return reserrPathNotFound;
    // The data column is left out and takes its default, a blob of zero bytes, so a directory is
    // listed with size 0.
    CStatement s(Db(), "INSERT INTO files(path, parent, isDir, attribute, time) VALUES(?1, ?2, 1, 16, ?3)");
    return s.ok() && s.Bind(1, path)
                         .Bind(2, ParentFilePath(path))
                         .Bind(3, static_cast<sqlite3_int64>(std::time(nullptr)))
                         .Run()
               ? reserrOk
               : reserrOperationFailed;
}

int CDatabaseTree::RemoveDir(const std::string& path) {
    if (path == "/")
        return reserrDeleteNotSupported;
    int kind = EntryKind(path);
    if (kind < 0)
        return reserrPathNotFound;
    if (kind == 0)
        return reserrInvalidOperation;
    {
        // One child is enough to refuse, hence the LIMIT. Content is not removed along with the
        // directory, because its rows would be left without a parent.
        CStatement q(Db(), "SELECT 1 FROM files WHERE parent = ?1 LIMIT 1");
        if (!q.ok())
            return reserrOperationFailed;
        if (q.Bind(1, path).Step())
            return reserrOperationFailed; // not empty
    }
    CStatement s(Db(), "DELETE FROM files WHERE path = ?1");
    return s.ok() && s.Bind(1, path).Run() ? reserrOk : reserrOperationFailed;
}

// The id is what ReadFile takes. Directories are refused, as they have no content to read.
int CDatabaseTree::GetFileID(const std::string& path, std::uint32_t& id) {
    CStatement q(Db(), "SELECT id, isDir FROM files WHERE path = ?1");
    if (int rc = q.FindRow(path); rc != reserrOk)
        return rc;
    if (q.Int(1))
        return reserrInvalidOperation;
    id = static_cast<std::uint32_t>(q.Int(0));
    return reserrOk;
}

// Copies exactly size bytes or fails; there is no short read at the end of the file.
int CDatabaseTree::ReadFile(std::uint32_t id, std::uint32_t offset, std::uint32_t size, void* data) {
    // A fresh blob handle reaches an offset by walking the row's overflow pages from the start, so
    // a file read chunk by chunk through a new handle each time costs the square of its size. The
    // handle of the file being read stays open while the reads go on where the last one stopped;
    // it remembers the pages it has walked. It is closed at the file's end, on a read elsewhere,
    // and before any other statement (Db), so that it never holds a read transaction across other
    // work of this tree; while it is open a transfer sees one version of the file.
    if (m_read && (m_readId != id || m_readNext != offset))
        EndRead();
    if (!m_read) {
        // The id column is an INTEGER PRIMARY KEY and thus the rowid that the blob interface
        // expects. The 0 before the handle asks for read-only access.
        if (sqlite3_blob_open(m_db, "main", "files", "data", id, 0, &m_read) != SQLITE_OK) {
            EndRead();
            return reserrPathNotFound;
        }
        m_readId = id;
    }
    const std::uint64_t length = static_cast<std::uint64_t>(sqlite3_blob_bytes(m_read));
    // Added in 64 bits because the sum of two 32-bit values can wrap: offset 4294967295 and size 2
    // give 4294967297 here, and would give 1 in 32 bits and pass the check below.
    const std::uint64_t end = static_cast<std::uint64_t>(offset) + size;
    int rc = reserrOk;
    if (end > length)
        rc = reserrWrongInDataSize;
    else if (size &&
             sqlite3_blob_read(m_read, data, static_cast<int>(size), static_cast<int>(offset)) != SQLITE_OK)
        rc = reserrOperationFailed;
    // With a file of 10 bytes, reading 6 at offset 0 leaves the handle open and expects offset 6
    // next. Reading 4 there reaches the end and closes it. A failed read closes it as well, so the
    // next call starts fresh.
    if (rc != reserrOk || end == length)
        EndRead();
    else
        m_readNext = end;
    return rc;
}

std::uint64_t CDatabaseTree::FilesVersion() {
    // The pager's data version moves with every commit to the database, this connection's or
    // another's (seen when the next transaction starts, as a read does). It is read without a
    // statement, so that a file read left open stays open.
    unsigned int version = 0;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return 0;
    // The added 1 keeps 0 free to mean that the version could not be read. Widening first keeps
    // the largest version, 4294967295, from wrapping to 0.
    return std::uint64_t{version} + 1;
}

// May be called with no handle open, since SQLite accepts null here. m_readId and m_readNext keep
// their old values and count only while m_read is set.
void CDatabaseTree::EndRead() {
    sqlite3_blob_close(m_read);
    m_read = nullptr;
}

// Code that runs a statement must take the connection from here and not from m_db, or an open file
// read would go on holding its transaction. ReadFile and FilesVersion use m_db directly because
// they must not end that read.
sqlite3* CDatabaseTree::Db() {
    if (m_read)
        EndRead();
    return m_db;
}

int CDatabaseTree::SendFile(const std::string& path, std::uint32_t size, resFileReadCallback read,
                            void* context, resProgressCallback progress, void* progressContext) {
    // The path is checked before the first callback, so a transfer that cannot be stored is
    // refused before any data is fetched.
    if (path == "/" || EntryKind(path) == 1)
        return reserrInvalidOperation;
    if (EntryKind(ParentFilePath(path)) != 1)
        return reserrPathNotFound;
    // The whole file is gathered before it replaces the stored one, so an aborted upload leaves
    // the earlier file untouched.
    std::vector<unsigned char> data;
    // The size comes from the caller, and running out of memory for it is turned into an error
    // code.
    try {
        data.resize(size);
    } catch (const std::bad_alloc&) {
        return reserrOperationFailed;
    }
    std::uint32_t done = 0;
    // The loop does not run for an empty file, so progress is reported once here. A nonzero result
    // cancels, as it does in the loop.
    if (size == 0 && progress && progress(0, 0, progressContext) != 0)
        return reserrOperationFailed;
    while (done < size) {
        // The last chunk may be shorter: a file one byte longer than kFileChunk takes two reads,
        // the second of 1 byte.
        std::uint32_t count = std::min(kFileChunk, size - done);
        if (read(done, data.data() + done, count, context) != 0)
            return reserrOperationFailed;
        done += count;
        if (progress && progress(done, size, progressContext) != 0)
            return reserrOperationFailed;
    }
    // StoreFile looks up the path and its parent again, which matters because the callbacks ran
    // since the first check.
    return StoreFile(path, data);
}

} // namespace tyx::res
