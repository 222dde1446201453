// The camera file stores of the GenICam back-end against the fake node map's file store: the
// single-shot file sequence over operation and store, read from the access log; the camera's
// status and failing steps; the camera-specific name set; listings, free space and directories.
#include "GicCamera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;
using kdw::test::SFakeFileStore;

namespace {

using kdw::test::kFailed;
using kdw::test::kInvalid;
// Tests load these two patterns into the size and time out parameters before a call. A value still
// holding its pattern afterwards shows that the call stored nothing there, which a start value of
// 0 could not tell from a stored 0.
constexpr unsigned kSizeUntouched = 0xA5A5A5A5u;
constexpr unsigned long long kTimeUntouched = 0x5A5A5A5A5A5A5A5AULL;

// Each numbered store gets one file whose size and time follow its store number: store 3 holds 300
// and 3000. A result read from the wrong store therefore shows up as a wrong number. The fields
// are name, size, modified time and attribute.
void FillStores(SFakeFileStore& files) {
    files.stores[1] = {{"s1.st", 100, 1000, 32}};
    files.stores[2] = {{"n1.nuc", 200, 2000, 32}};
    files.stores[3] = {{"l1.lst", 300, 3000, 32}};
    files.stores[4] = {{"p1.pal", 400, 4000, 32}};
    files.stores[5] = {{"factory", 500, 5000, 32}};
    // Files reached by path live under their directory, apart from the numbered stores; the calls
    // address them as store 0 with a full path such as "/d/f.txt".
    files.directories["/d"] = {{"f.txt", 600, 6000, 32}};
}

// The catalogue camera with a filled file store of one name set or both.
struct SFileCamera : kdw::test::SGicCamera {
    explicit SFileCamera(bool cameraNames = false)
        : SGicCamera(1, [cameraNames](FakeKdwNodeMap& m) {
              m.AddFileStore(cameraNames);
              FillStores(m.Files());
          }) {}
    // The log without look-ups and completion polls: what was written, executed and read.
    std::vector<std::string> Accesses() {
        // Look-ups and completion polls are dropped so that a test can compare the whole list
        // exactly, whatever the number of polls before an operation completes. Tests that must
        // prove the camera was not reached at all use the unfiltered log instead.
        std::vector<std::string> out;
        for (const std::string& line : map->Log())
            if (!EndsWith(line, " lookup") && !EndsWith(line, " IsDone"))
                out.push_back(line);
        return out;
    }
    static bool EndsWith(const std::string& s, const std::string& tail) {
        // The length test has to come first: for a line shorter than the tail the unsigned
        // subtraction would wrap, and compare would throw std::out_of_range for a start beyond the
        // end.
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
};

enum class EOp { Delete, Rename, Info, Exists };

// One file call as data, so that a table row can name any of the four operations. A null name
// stands for a call without one, and newName matters to a rename alone.
struct SCall {
    EOp op;
    std::uint8_t store;
    const char* name;
    const char* newName = nullptr;
};

// Runs the call a row describes. Size and time are handed to FileGetInfo alone, so after any other
// operation the caller's patterns must still be in place.
std::uint32_t Call(CKDWSDKGenICam& sdk, const SCall& c, unsigned* size, unsigned long long* time) {
    switch (c.op) {
    case EOp::Delete:
        return sdk.FileDelete(c.store, c.name);
    case EOp::Rename:
        return sdk.FileRename(c.store, c.name, c.newName);
    case EOp::Info:
        return sdk.FileGetInfo(c.store, c.name, size, time);
    case EOp::Exists:
        return sdk.FileExists(c.store, c.name);
    }
    // Each enumerator returns inside the switch; this line just gives the function a value on the
    // path after it.
    return 0;
}

// The two accesses that follow the choice of an operation. The status is read after a refused
// operation too, so rows for missing files expect both lines as well.
const std::vector<std::string> kDone = {"FileOperationExecute Execute", "FileOperationStatus value"};

// Builds the expected access list in camera order: the selector and names in head, the operation,
// execute and status, then the reads in tail. For example, a head of "FileSelector setValue
// FactoryState" with "Delete" gives four lines: that one, "FileOperationSelector setValue Delete"
// and the two of kDone. Head is taken by value because it is extended and returned.
std::vector<std::string> Sequence(std::vector<std::string> head, const char* operation,
                                  std::vector<std::string> tail = {}) {
    head.push_back(std::string("FileOperationSelector setValue ") + operation);
    head.insert(head.end(), kDone.begin(), kDone.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A call with its expected code, accesses and outputs. Size and time default to the untouched
// patterns, so a row sets them just where the call must store something. An empty access list
// means the arguments are refused before the camera is used.
struct SShot {
    const char* what;
    SCall call;
    std::uint32_t code;
    std::vector<std::string> accesses;
    unsigned size = kSizeUntouched;
    unsigned long long time = kTimeUntouched;
};

TEST(KdwGicFiles, SingleShotSequenceOverOperationAndStore) {
    // The reads that follow a successful information call. The exists rows run the same "GetInfo"
    // operation without them, because there the status alone is the answer.
    const std::vector<std::string> info = {"FileSize value", "FileModifiedTime value"};
    // The rows fix the naming rules by store. Stores 1 to 4 and paths need a name and write it to
    // "FileName". Store 5 is used unnamed, writes no name, and refuses a rename even when both
    // names are given. A rename needs the old and the new name.
    const SShot shots[] = {
        {"delete a state",
         {EOp::Delete, 1, "s1.st"},
         0,
         Sequence({"FileSelector setValue States", "FileName setValue s1.st"}, "Delete")},
        {"delete the factory state, unnamed",
         {EOp::Delete, 5, nullptr},
         0,
         Sequence({"FileSelector setValue FactoryState"}, "Delete")},
        {"delete a path",
         {EOp::Delete, 0, "/d/f.txt"},
         0,
         Sequence({"FileSelector setValue Path", "FileName setValue /d/f.txt"}, "Delete")},
        {"delete without a name", {EOp::Delete, 2, nullptr}, kInvalid, {}},
        {"delete a missing NUC",
         {EOp::Delete, 2, "none.nuc"},
         kFailed,
         Sequence({"FileSelector setValue NUCs", "FileName setValue none.nuc"}, "Delete")},
        {"rename a NUC",
         {EOp::Rename, 2, "n1.nuc", "n2.nuc"},
         0,
         Sequence({"FileSelector setValue NUCs", "FileName setValue n1.nuc", "FileNewName setValue n2.nuc"},
                  "Rename")},
        {"rename the factory state", {EOp::Rename, 5, "a", "b"}, kInvalid, {}},
        {"rename without the old name", {EOp::Rename, 1, nullptr, "b"}, kInvalid, {}},
        {"rename without the new name", {EOp::Rename, 1, "s1.st", nullptr}, kInvalid, {}},
        {"information of a lens state",
         {EOp::Info, 3, "l1.lst"},
         0,
         Sequence({"FileSelector setValue LensStates", "FileName setValue l1.lst"}, "GetInfo", info),
         300,
         3000},
        {"information of the factory state",
         {EOp::Info, 5, nullptr},
         0,
         Sequence({"FileSelector setValue FactoryState"}, "GetInfo", info),
         500,
         5000},
        {"information without a name", {EOp::Info, 4, nullptr}, kInvalid, {}},
        {"information of a missing palette",
         {EOp::Info, 4, "none.pal"},
         kFailed,
         Sequence({"FileSelector setValue Palettes", "FileName setValue none.pal"}, "GetInfo")},
        {"a palette exists",
         {EOp::Exists, 4, "p1.pal"},
         0,
         Sequence({"FileSelector setValue Palettes", "FileName setValue p1.pal"}, "GetInfo")},
        {"a palette does not",
         {EOp::Exists, 4, "none.pal"},
         kFailed,
         Sequence({"FileSelector setValue Palettes", "FileName setValue none.pal"}, "GetInfo")},
        {"the factory state exists",
         {EOp::Exists, 5, nullptr},
         0,
         Sequence({"FileSelector setValue FactoryState"}, "GetInfo")},
        {"exists without a name", {EOp::Exists, 1, nullptr}, kInvalid, {}},
    };
    for (const SShot& shot : shots) {
        SCOPED_TRACE(shot.what);
        // Deletes and renames change the fake store, so each row gets its own camera and the rows
        // stay independent of their order.
        SFileCamera camera;
        unsigned size = kSizeUntouched;
        unsigned long long time = kTimeUntouched;
        EXPECT_EQ(shot.code, Call(camera.sdk, shot.call, &size, &time));
        EXPECT_EQ(shot.accesses, camera.Accesses());
        // The filtered list would hide look-ups, so refused arguments are checked against the full
        // log: not even a feature look-up may take place.
        if (shot.code == kInvalid) {
            EXPECT_TRUE(camera.map->Log().empty());
        }
        EXPECT_EQ(shot.size, size);
        EXPECT_EQ(shot.time, time);
    }
}

// All steps share one camera and build on each other: the file renamed to n2.nuc is the one
// queried, deleted and then found missing.
TEST(KdwGicFiles, OperationsChangeTheStore) {
    SFileCamera camera;
    CKDWSDKGenICam& sdk = camera.sdk;
    EXPECT_EQ(0u, sdk.FileRename(2, "n1.nuc", "n2.nuc"));
    EXPECT_EQ(kFailed, sdk.FileExists(2, "n1.nuc"));
    unsigned size = 0;
    // A null time pointer is allowed and skips the read: the size arrives, and "FileModifiedTime"
    // is not even looked up, as the check below on the whole log shows.
    EXPECT_EQ(0u, sdk.FileGetInfo(2, "n2.nuc", &size, nullptr));
    EXPECT_EQ(200u, size);
    EXPECT_FALSE(camera.map->Touched("FileModifiedTime"));
    EXPECT_EQ(0u, sdk.FileDelete(2, "n2.nuc"));
    EXPECT_EQ(kFailed, sdk.FileExists(2, "n2.nuc"));
    EXPECT_EQ(0u, sdk.FileDelete(0, "/d/f.txt"));
    EXPECT_TRUE(camera.map->Files().directories["/d"].empty());
}

// Only the status's low byte is judged; any non-zero low byte fails every single-shot operation,
// 2 included, and nothing is read after the status.
TEST(KdwGicFiles, StatusLowByteJudged) {
    struct SRow {
        long long status;
        std::uint32_t code;
    };
    // 0x102 has the low byte 2 and fails, while 0x100 has the low byte 0 and succeeds although the
    // whole value is not zero. The result is kFailed for each failing status; the status itself is
    // not passed on.
    const SRow rows[] = {{1, kFailed}, {2, kFailed}, {0xFF, kFailed}, {0x102, kFailed}, {0x100, 0}};
    const SCall calls[] = {{EOp::Delete, 1, "s1.st"},
                           {EOp::Rename, 1, "s1.st", "s2.st"},
                           {EOp::Info, 3, "l1.lst"},
                           {EOp::Exists, 4, "p1.pal"}};
    for (const SRow& row : rows)
        for (const SCall& call : calls) {
            SCOPED_TRACE("status " + std::to_string(row.status) + ", operation " +
                         std::to_string(static_cast<int>(call.op)));
            SFileCamera camera;
            // The forced status stands in for the store's own outcome. The files named in the
            // calls do exist, so a failure here can come from the status alone.
            camera.map->Files().forcedStatus = row.status;
            unsigned size = kSizeUntouched;
            unsigned long long time = kTimeUntouched;
            EXPECT_EQ(row.code, Call(camera.sdk, call, &size, &time));
            // Outputs are checked for failing rows alone, since on success the information call
            // fills them and the other three operations do not.
            if (row.code != 0) {
                EXPECT_EQ("FileOperationStatus value", camera.Accesses().back());
                EXPECT_EQ(kSizeUntouched, size);
                EXPECT_EQ(kTimeUntouched, time);
            }
        }
}

// A failing step ends the sequence with its code: no later feature is reached, and a size already
// stored stays when the time read fails.
TEST(KdwGicFiles, FailingStepEndsTheSequence) {
    // One broken step and what must come of it. For a Lookup row the feature is removed, so its
    // fault and count are not used.
    struct SRow {
        const char* feature;
        EAccess access; // Lookup: the feature is removed
        EFault fault;
        int count;
        EOp op;
        std::uint32_t code;
        unsigned size;
    };
    // Each operation is picked so that its sequence reaches the broken feature: "FileNewName"
    // needs a rename, "FileSize" and "FileModifiedTime" need an information call. The codes show
    // the mapping: an access fault gives 170, an invalid argument or out-of-range fault 166, a
    // runtime or logic fault 165, a timed-out status read 1, and a missing feature kFailed. The
    // last row expects 300, the size of l1.lst, because the size is stored before the time is
    // read.
    const SRow rows[] = {
        {"FileSelector", EAccess::SetValue, EFault::Access, 1, EOp::Rename, 170, kSizeUntouched},
        {"FileName", EAccess::SetValue, EFault::InvalidArgument, 1, EOp::Rename, 166, kSizeUntouched},
        {"FileNewName", EAccess::SetValue, EFault::Runtime, 1, EOp::Rename, 165, kSizeUntouched},
        {"FileOperationSelector", EAccess::SetValue, EFault::Logic, 1, EOp::Info, 165, kSizeUntouched},
        {"FileOperationExecute", EAccess::Execute, EFault::Access, 1, EOp::Delete, 170, kSizeUntouched},
        {"FileOperationExecute", EAccess::Lookup, EFault::Runtime, 0, EOp::Delete, kFailed, kSizeUntouched},
        {"FileOperationStatus", EAccess::Value, EFault::Timeout, 3, EOp::Info, 1, kSizeUntouched},
        {"FileName", EAccess::Lookup, EFault::Runtime, 0, EOp::Exists, kFailed, kSizeUntouched},
        {"FileSize", EAccess::Value, EFault::OutOfRange, 1, EOp::Info, 166, kSizeUntouched},
        {"FileModifiedTime", EAccess::Value, EFault::Runtime, 1, EOp::Info, 165, 300},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.feature);
        SFileCamera camera;
        if (row.access == EAccess::Lookup)
            camera.map->Remove(row.feature);
        else
            camera.map->Fail(row.feature, row.access, row.fault, row.count);
        unsigned size = kSizeUntouched;
        unsigned long long time = kTimeUntouched;
        // One file serves all rows, l1.lst in store 3, and it exists, so nothing but the injected
        // failure can end the call. The new name is used by the rename rows alone.
        const SCall call{row.op, 3, "l1.lst", "l2.lst"};
        EXPECT_EQ(row.code, Call(camera.sdk, call, &size, &time));
        // The unfiltered log is needed here, because for a removed feature the last entry is its
        // look-up, which the filtered list leaves out.
        const std::string last = camera.map->Log().back();
        // A reverse search limited to position 0 is a prefix test. The added space ends the
        // feature name, so a longer name with the same beginning would not match.
        EXPECT_EQ(0u, last.rfind(std::string(row.feature) + " ", 0)) << last;
        EXPECT_EQ(row.size, size);
        // The time is the last value read, so no failing step in the table may have stored it.
        EXPECT_EQ(kTimeUntouched, time);
    }
}

// A camera with "CameraFileSelector" is reached through the camera-specific names alone, the new
// name of a rename included, although it also has the plain ones.
TEST(KdwGicFiles, CameraSpecificNameSet) {
    SFileCamera camera(true);
    EXPECT_STREQ("CameraFileNewName", camera.sdk.fileFeatureName(CKDWSDKGenICam::fileNewName));
    unsigned size = 0;
    unsigned long long time = 0;
    EXPECT_EQ(0u, camera.sdk.FileRename(2, "n1.nuc", "n2.nuc"));
    EXPECT_EQ(0u, camera.sdk.FileGetInfo(2, "n2.nuc", &size, &time));
    EXPECT_EQ(0u, camera.sdk.FileDelete(5, nullptr));
    EXPECT_EQ(200u, size);
    EXPECT_EQ(2000u, time);
    EXPECT_TRUE(camera.Logged("CameraFileNewName setValue n2.nuc"));
    int reached = 0;
    for (const std::string& line : camera.map->Log()) {
        // Look-ups are in this log as well, so the plain names may not even be probed once the
        // camera-specific set has been chosen.
        EXPECT_NE(0u, line.rfind("File", 0)) << line;
        reached += line.rfind("CameraFile", 0) == 0;
    }
    // Without this count the loop would also pass on an empty log.
    EXPECT_GT(reached, 0);
}

// --- Listings, free space and directories ---

tyx::TArray<kdwSDirEntry> Filled() {
    // Leftovers for a listing to clear. Starting from an empty array, a call that forgot to empty
    // its output would go unnoticed.
    tyx::TArray<kdwSDirEntry> entries;
    entries.push_back(kdwSDirEntry{tyx::CString("old1"), 1, 2, 3});
    entries.push_back(kdwSDirEntry{tyx::CString("old2"), 1, 2, 3});
    return entries;
}

std::vector<std::string> Names(const tyx::TArray<kdwSDirEntry>& entries) {
    std::vector<std::string> names;
    for (const kdwSDirEntry& e : entries)
        names.emplace_back(e.name.c_str());
    return names;
}

// One listing call on a prepared camera. A null prepare leaves the default stores in place, and
// indexRead tells whether the call gets as far as selecting entry 0.
struct SListing {
    const char* what;
    std::function<void(FakeKdwNodeMap&)> prepare;
    std::function<std::uint32_t(CKDWSDKGenICam&, tyx::TArray<kdwSDirEntry>&)> list;
    std::uint32_t code;
    std::vector<std::string> names;
    bool indexRead;
};

TEST(KdwGicDirectories, Listings) {
    const auto states = [](CKDWSDKGenICam& sdk, tyx::TArray<kdwSDirEntry>& e) { return sdk.ListStates(e); };
    const auto three = [](FakeKdwNodeMap& m) {
        m.Files().stores[1] = {{"a.st", 10, 11, 16}, {"b.st", 20, 21, 300}, {"c.st", 30, 31, 32}};
    };
    // The index maximum is inclusive: three entries report 2, and 0 still means one entry. An
    // empty directory therefore has to be told by the status, where a low byte of 2 counts as
    // success, unlike in the single-file operations. The output is emptied in each failing row,
    // refused arguments included, but entries read before a later failure are kept.
    const SListing rows[] = {
        {"three entries in index order", three, states, 0, {"a.st", "b.st", "c.st"}, true},
        {"a maximum of 0 is one entry", nullptr, states, 0, {"s1.st"}, true},
        {"status 2 is an empty listing",
         [](FakeKdwNodeMap& m) { m.Files().stores[1].clear(); },
         states,
         0,
         {},
         false},
        {"a low byte of 2 also",
         [](FakeKdwNodeMap& m) { m.Files().forcedStatus = 0x202; },
         states,
         0,
         {},
         false},
        {"another status fails",
         [](FakeKdwNodeMap& m) { m.Files().forcedStatus = 1; },
         states,
         kFailed,
         {},
         false},
        {"a failure at entry 2 keeps 0 and 1",
         [](FakeKdwNodeMap& m) {
             m.Files().stores[1] = {{"a", 1, 1, 0}, {"b", 2, 2, 0}, {"c", 3, 3, 0}, {"d", 4, 4, 0}};
             // The index is zero-based, so "a" and "b" are read and the third entry, "c", fails.
             m.Files().failEntry = 2;
         },
         states,
         165,
         {"a", "b"},
         true},
        {"a maximum beyond any camera store is refused before an entry is read",
         [](FakeKdwNodeMap& m) {
             // The hook sets a status of 0 so that the listing gets past the status check and
             // meets the maximum. With 0xFFFFFFFF as the highest index the count would be
             // 4294967296, which wraps to 0 in 32 bits.
             m.OnExecute("DirectoryOperationExecute", [](FakeKdwNodeMap& f) {
                 f.PokeInteger("DirectoryOperationStatus", 0);
                 f.SetLimits("DirectoryEntryIndex", 0, 0xFFFFFFFFLL);
             });
         },
         states,
         kFailed,
         {},
         false},
        {"the maximum unreadable",
         [](FakeKdwNodeMap& m) { m.Fail("DirectoryEntryIndex", EAccess::Max, EFault::Logic); },
         states,
         165,
         {},
         false},
        {"a path",
         nullptr,
         [](CKDWSDKGenICam& sdk, tyx::TArray<kdwSDirEntry>& e) { return sdk.ListDir("/d", e); },
         0,
         {"f.txt"},
         true},
        {"a missing path",
         nullptr,
         [](CKDWSDKGenICam& sdk, tyx::TArray<kdwSDirEntry>& e) { return sdk.ListDir("/none", e); },
         kFailed,
         {},
         false},
        {"no path",
         nullptr,
         [](CKDWSDKGenICam& sdk, tyx::TArray<kdwSDirEntry>& e) { return sdk.ListDir(nullptr, e); },
         kInvalid,
         {},
         false},
        {"store 0 of DirectoryList with no path",
         nullptr,
         [](CKDWSDKGenICam& sdk, tyx::TArray<kdwSDirEntry>& e) { return sdk.DirectoryList(0, nullptr, e); },
         kInvalid,
         {},
         false},
        {"NUCs",
         nullptr,
         [](CKDWSDKGenICam& sdk, tyx::TArray<kdwSDirEntry>& e) { return sdk.ListNUCs(e); },
         0,
         {"n1.nuc"},
         true},
        {"palettes",
         nullptr,
         [](CKDWSDKGenICam& sdk, tyx::TArray<kdwSDirEntry>& e) { return sdk.ListPalettes(e); },
         0,
         {"p1.pal"},
         true},
        {"lens states",
         nullptr,
         [](CKDWSDKGenICam& sdk, tyx::TArray<kdwSDirEntry>& e) { return sdk.DirectoryList(3, nullptr, e); },
         0,
         {"l1.lst"},
         true},
    };
    for (const SListing& row : rows) {
        SCOPED_TRACE(row.what);
        SFileCamera camera;
        if (row.prepare)
            row.prepare(*camera.map);
        // Cleared after the preparation, so that the log checks below see the listing call alone.
        camera.map->ClearLog();
        tyx::TArray<kdwSDirEntry> entries = Filled();
        EXPECT_EQ(row.code, row.list(camera.sdk, entries));
        EXPECT_EQ(row.names, Names(entries));
        EXPECT_EQ(row.indexRead, camera.Logged("DirectoryEntryIndex setValue 0"));
        if (row.code == kInvalid) {
            EXPECT_TRUE(camera.map->Log().empty());
        }
        // When no entry is selected its fields must stay unread, since they describe whichever
        // entry the index points at.
        if (!row.indexRead) {
            EXPECT_FALSE(camera.map->Touched("DirectoryEntryName"));
        }
    }
}

TEST(KdwGicDirectories, EntryFieldsAndTheirOrder) {
    SFileCamera camera;
    // The second entry carries values that do not fit a narrow field: its time needs 33 bits and
    // must arrive whole, while its attribute of 300 is cut to 300 - 256 = 44.
    camera.map->Files().stores[1] = {{"a.st", 10, 11, 16}, {"b.st", 20, 0x123456789LL, 300}};
    tyx::TArray<kdwSDirEntry> entries;
    EXPECT_EQ(0u, camera.sdk.ListStates(entries));
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(16u, entries[0].attribute);
    EXPECT_EQ(10u, entries[0].size);
    EXPECT_EQ(11u, entries[0].timeLastModified);
    EXPECT_EQ(44u, entries[1].attribute); // 300 keeps its low 8 bits
    EXPECT_EQ(0x123456789ULL, entries[1].timeLastModified);
    // The maximum is read once, ahead of the loop. Each index must be written before its four
    // reads, because name, size, attribute and time all refer to the selected entry.
    const std::vector<std::string> expected = {
        "DirectorySelector setValue States", "DirectoryOperationSelector setValue List",
        "DirectoryOperationExecute Execute", "DirectoryOperationStatus value",
        "DirectoryEntryIndex maxValue",      "DirectoryEntryIndex setValue 0",
        "DirectoryEntryName value",          "DirectoryEntrySize value",
        "DirectoryEntryAttrib value",        "DirectoryEntryModifiedTime value",
        "DirectoryEntryIndex setValue 1",    "DirectoryEntryName value",
        "DirectoryEntrySize value",          "DirectoryEntryAttrib value",
        "DirectoryEntryModifiedTime value",
    };
    EXPECT_EQ(expected, camera.Accesses());
}

// The store wrappers select their store and never write "DirectoryName"; the drive and the NUCs may
// report different free space.
TEST(KdwGicDirectories, StoreWrappersAndFreeSpace) {
    struct SRow {
        const char* what;
        std::function<std::uint32_t(CKDWSDKGenICam&, unsigned long long&)> call;
        const char* store;
        unsigned long long bytes;
    };
    // Adapts a listing member to the row's signature. The listing itself is discarded and the byte
    // count is left alone, which is why those rows expect 0. The member pointer is captured by
    // value because the returned lambda outlives the parameter.
    const auto list = [](std::uint32_t (CKDWSDKGenICam::*member)(tyx::TArray<kdwSDirEntry>&)) {
        return [member](CKDWSDKGenICam& sdk, unsigned long long&) {
            tyx::TArray<kdwSDirEntry> entries;
            return (sdk.*member)(entries);
        };
    };
    const SRow rows[] = {
        {"ListStates", list(&CKDWSDKGenICam::ListStates), "States", 0},
        {"ListNUCs", list(&CKDWSDKGenICam::ListNUCs), "NUCs", 0},
        {"ListPalettes", list(&CKDWSDKGenICam::ListPalettes), "Palettes", 0},
        {"GetDriveFreeSpace",
         [](CKDWSDKGenICam& sdk, unsigned long long& b) { return sdk.GetDriveFreeSpace(&b); }, "States",
         10000000000ULL},
        {"GetNUCFreeSpace",
         [](CKDWSDKGenICam& sdk, unsigned long long& b) { return sdk.GetNUCFreeSpace(&b); }, "NUCs",
         5000000ULL},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        SFileCamera camera;
        // Free space is keyed by store number. The drive's figure is the one for store 1,
        // "States"; at 10000000000 it is above the 32-bit limit of 4294967295, so it would come
        // back wrong if it were narrowed on the way.
        camera.map->Files().freeSpace = {{1, 10000000000LL}, {2, 5000000LL}};
        unsigned long long bytes = 0;
        EXPECT_EQ(0u, row.call(camera.sdk, bytes));
        EXPECT_EQ(row.bytes, bytes);
        // The store must be selected before anything else is written, since the operation that
        // follows applies to the selected store.
        EXPECT_EQ(std::string("DirectorySelector setValue ") + row.store, camera.Writes().front());
        EXPECT_FALSE(camera.map->Touched("DirectoryName"));
    }
}

TEST(KdwGicDirectories, FreeSpaceFailures) {
    struct SRow {
        const char* what;
        std::function<void(FakeKdwNodeMap&)> prepare;
        std::uint8_t store;
        const char* path;
        std::uint32_t code;
    };
    // The first row is the success case the others are measured against. The status 0x101 fails
    // because its low byte is 1.
    const SRow rows[] = {
        {"a path", nullptr, 0, "/d", 0},
        {"no path", nullptr, 0, nullptr, kInvalid},
        {"a status", [](FakeKdwNodeMap& m) { m.Files().forcedStatus = 0x101; }, 1, nullptr, kFailed},
        {"the value unreadable",
         [](FakeKdwNodeMap& m) { m.Fail("DirectoryFreeSpace", EAccess::Value, EFault::Runtime); }, 1, nullptr,
         165},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        SFileCamera camera;
        // The rows on store 1 all fail, so 99 must not come out anywhere; 77 belongs to the path
        // row.
        camera.map->Files().freeSpace = {{0, 77}, {1, 99}};
        if (row.prepare)
            row.prepare(*camera.map);
        unsigned long long bytes = kTimeUntouched;
        EXPECT_EQ(row.code, camera.sdk.DirectoryFreeSpace(row.store, row.path, &bytes));
        // On failure the caller's variable keeps the pattern, whether the arguments, the status or
        // the value read stopped the call.
        EXPECT_EQ(row.code == 0 ? 77u : kTimeUntouched, bytes);
        // The directory name is written for store 0 with a path. A null path is refused before
        // that write, and a numbered store needs no name.
        EXPECT_EQ(row.store == 0 && row.path != nullptr, camera.Wrote("DirectoryName"));
    }
}

TEST(KdwGicDirectories, CreateAndRemove) {
    SFileCamera camera;
    CKDWSDKGenICam& sdk = camera.sdk;
    EXPECT_EQ(0u, sdk.CreateDir("/new"));
    // The path goes in before the operation is chosen and executed, and a create ends with the
    // status: no entry index is read.
    const std::vector<std::string> created = {
        "DirectorySelector setValue Path",
        "DirectoryName setValue /new",
        "DirectoryOperationSelector setValue Create",
        "DirectoryOperationExecute Execute",
        "DirectoryOperationStatus value",
    };
    EXPECT_EQ(created, camera.Accesses());
    struct SStep {
        const char* what;
        std::function<std::uint32_t()> call;
        std::uint32_t code;
    };
    tyx::TArray<kdwSDirEntry> entries;
    // Refills the array with old entries before each listing, so an empty result proves that the
    // call cleared it, both for the empty directory and for the one that is gone.
    const auto list = [&] {
        entries = Filled();
        return sdk.ListDir("/new", entries);
    };
    // The steps run in this order on one camera and rely on "/new" having been created above;
    // removing it is what makes the second removal and the last listing fail.
    const SStep steps[] = {
        {"create it again", [&] { return sdk.CreateDir("/new"); }, kFailed},
        {"list it, empty", list, 0},
        {"remove a directory that holds a file", [&] { return sdk.RemoveDir("/d"); }, kFailed},
        {"remove it", [&] { return sdk.RemoveDir("/new"); }, 0},
        {"remove it again", [&] { return sdk.RemoveDir("/new"); }, kFailed},
        {"list it, gone", list, kFailed},
        {"create without a path", [&] { return sdk.CreateDir(nullptr); }, kInvalid},
        {"remove without a path", [&] { return sdk.RemoveDir(nullptr); }, kInvalid},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.code, step.call());
        // Holds after steps that do not list too: the array starts empty, and each listing of
        // "/new" leaves it empty.
        EXPECT_EQ(0u, entries.size());
    }
    // The refused removal must leave the directory in place. Asking with count does not insert a
    // missing key, as indexing the map would.
    EXPECT_TRUE(camera.map->Files().directories.count("/d"));
}

} // namespace
