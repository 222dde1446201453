#pragma once
// FakeKdwNodeMap: a GenICam node map of typed features held in memory, for the tests of the GenICam
// back-end. Features have limits, enumeration entries and an availability; faults are scripted
// per feature and access (an exception kind thrown the next n times); a value may be keyed by a
// selector's current value or derived from other features. Every access is appended to an ordered
// log ("<feature> <access>[ <value>]"), and accesses that overlap in time are counted: the back-end
// serialises its operations, so a test expects overlaps() to stay 0.
#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kdw::test {

// What a scripted fault throws.
enum class EFault {
    Timeout,         // tyx::cam::gic::CTimeoutException
    Access,          // tyx::cam::gic::CAccessException
    OutOfRange,      // std::out_of_range
    InvalidArgument, // std::invalid_argument
    Runtime,         // std::runtime_error
    Logic,           // std::logic_error
    NonStandard,     // an object of no standard exception type
};

// The accesses that are logged and can be made to fail. Lookup is IGenICam::feature(name).
enum class EAccess { Lookup, Value, SetValue, Min, Max, Available, Execute, IsDone };

const char* AccessName(EAccess access);

// What the test reads or writes of a feature, whatever its kind.
struct SFakeValue {
    long long integer = 0; // integers, enumerations (the entry's value), booleans (0 or 1)
    double real = 0;
    std::string text;
};

inline SFakeValue Integer(long long value) {
    return SFakeValue{value, 0, {}};
}
inline SFakeValue Real(double value) {
    return SFakeValue{0, value, {}};
}
inline SFakeValue Text(const std::string& value) {
    return SFakeValue{0, 0, value};
}

struct SFakeEntry {
    std::string name;
    long long value;
    bool available = true;
};

// One file of the fake camera's file store.
struct SFakeFile {
    SFakeFile() = default;
    SFakeFile(std::string name_, long long size_, long long modifiedTime_, long long attribute_ = 32,
              std::string data_ = {})
        : name(std::move(name_)), size(size_), modifiedTime(modifiedTime_), attribute(attribute_),
          data(std::move(data_)) {}
    std::string name;
    long long size = 0;
    long long modifiedTime = 0;
    long long attribute = 32;
    // The file's bytes, which a transfer moves; an upload's close sets size to their count.
    std::string data;
};

// The whole-file transfer under way: opened (0) with the open mode and compression read then,
// chunks read (2) or written (3) at the access offset and length, closed (1).
struct SFakeTransfer {
    bool open = false;
    bool upload = false;
    bool compressed = false;
    long long store = 0;
    std::string name;
    // A download's bytes as they cross the register (zlib-compressed when compressed); an upload's
    // bytes as received.
    std::string stream;
    // The size an upload announced before its open.
    long long announced = 0;
};

// The behaving camera file store of AddFileStore. The file operations (delete 4, rename 5, get
// information 6) and the directory operations (list 0, create 1, remove 2, free space 3) run on it
// when their execute command is executed, and answer the status 0 (done), 1 (no such file or
// directory, or one in the way), 2 (a listing that found nothing) or 3 (an operation it does not
// run). Set it up before the map is shared between threads; the operations reach it under the
// map's data lock.
struct SFakeFileStore {
    // The files of stores 1 to 6 by store number (store 5 holds at most one, the factory-default
    // state, found whatever the name feature holds).
    std::map<long long, std::vector<SFakeFile>> stores;
    // Store 0: the files of each directory, by the directory's path; a file's path is its
    // directory, "/" and its name.
    std::map<std::string, std::vector<SFakeFile>> directories;
    // "DirectoryFreeSpace" after a free-space operation on the store (store 0: on any path).
    std::map<long long, long long> freeSpace;
    // When 0 or more, every operation answers this status and changes nothing.
    long long forcedStatus = -1;
    // When 0 or more, reading the name of the listing's entry of that index throws a runtime error.
    long long failEntry = -1;
    // The entries of the last listing, which the entry features show by "DirectoryEntryIndex".
    std::vector<SFakeFile> listing;
    // A status answered by every operation of that code (0 open, 1 close, ...), changing nothing.
    std::map<long long, long long> operationStatus;
    // Changes a download's stream when it opens (corrupting it, cutting it short).
    std::function<void(std::string&)> mangleStream;
    SFakeTransfer transfer;
    // The last file compressed for a download and its stream, so that downloading one file again
    // costs the camera no new compression.
    std::string deflatedFrom, deflated;
};

// The store's side of a file operation (4 delete, 5 rename to newName, 6 information into info) of
// a file of the store: answers the status.
long long RunFakeFileOperation(SFakeFileStore& files, long long store, long long operation,
                               const std::string& name, const std::string& newName, SFakeFile* info);
// The store's side of a directory operation: a listing fills files.listing, free space freeBytes.
long long RunFakeDirectoryOperation(SFakeFileStore& files, long long store, long long operation,
                                    const std::string& path, long long* freeBytes);

// The file-access features' values a transfer operation reads, and what it answers: an open for
// reading sets size to the file's, a read sets chunk to the stream's bytes at offset (at most length).
struct SFakeTransferRequest {
    long long store = 0;
    std::string name;
    bool upload = false;
    bool compressed = false;
    long long size = 0;
    long long offset = 0;
    long long length = 0;
    std::string chunk; // a write's register bytes; a read's answer
};
// The store's side of a transfer operation (0 open, 1 close, 2 read a chunk, 3 write a chunk) on
// files.transfer: answers the status (1 for a missing file, an offset out of order, or a close whose
// bytes are not the size announced).
long long RunFakeTransferOperation(SFakeFileStore& files, long long operation, SFakeTransferRequest& request);

class FakeKdwNodeMap : public tyx::cam::gic::IGenICam {
public:
    FakeKdwNodeMap();
    ~FakeKdwNodeMap() override;

    // A Kdw camera that Init accepts: "Ready" true, the "BoardType" enumeration at boardType,
    // "GainLevel" 0..3, every detector constant (prefixed by "PS0" unless the board is 6), the
    // width limits of the four presets, and no file-access features.
    static tyx::TSharedPtr<FakeKdwNodeMap> KdwCamera(std::uint8_t boardType = 1);
    // The constants KdwCamera stores, by feature name.
    static const std::map<std::string, long long>& KdwConstants();

    // Features; a second Add of a name replaces the first.
    FakeKdwNodeMap& AddBoolean(const std::string& name, bool value);
    FakeKdwNodeMap& AddInteger(const std::string& name, long long value, long long minimum = 0,
                               long long maximum = 0x7FFFFFFF, long long increment = 1);
    FakeKdwNodeMap& AddFloat(const std::string& name, double value, double minimum = -1e9,
                             double maximum = 1e9);
    FakeKdwNodeMap& AddString(const std::string& name, const std::string& value);
    FakeKdwNodeMap& AddEnum(const std::string& name, long long value, std::vector<SFakeEntry> entries);
    // A command whose IsDone answers false pollsUntilDone times after each Execute, then true; -1:
    // never true.
    FakeKdwNodeMap& AddCommand(const std::string& name, int pollsUntilDone = 0);
    // A register of length bytes (its length is the feature's maximum, so SetLimits changes it).
    // Reads log "value", writes "setValue <count>"; both take the scripted faults of those accesses.
    FakeKdwNodeMap& AddRegister(const std::string& name, long long length);
    // The file-access features of one name set ("File..."; with cameraNames both that set and the
    // camera-specific "CameraFile..." set, each over the one store) and the directory features,
    // whose operations run on Files(); the access buffer is a register of 4096 bytes and the
    // compression feature is there (Remove it for a camera without compression).
    FakeKdwNodeMap& AddFileStore(bool cameraNames = false);
    SFakeFileStore& Files() { return m_files; }
    // Runs hook inside every Execute of the command, after the access is logged (under m_data).
    void OnExecute(const std::string& command, std::function<void(FakeKdwNodeMap&)> hook);
    // New limits of an integer feature.
    void SetLimits(const std::string& name, long long minimum, long long maximum);
    void Remove(const std::string& name);
    void SetAvailable(const std::string& name, bool available);
    // The next count accesses of that kind to the feature throw fault (Lookup also for a name the
    // map does not have).
    void Fail(const std::string& name, EAccess access, EFault fault, int count = 1);
    // The feature's value is kept per value of the selector feature (an integer or enumeration):
    // reads and writes reach the value of the selector's current value, which starts as the
    // feature's value when it was keyed.
    void KeyBy(const std::string& name, const std::string& selector);
    // Reads of the feature answer derive(map) instead of its stored value; writes still store.
    void Derive(const std::string& name, std::function<SFakeValue(FakeKdwNodeMap&)> derive);

    // The stored value (the current selector's where keyed), without logging or faults.
    SFakeValue Peek(const std::string& name);
    long long PeekInteger(const std::string& name) { return Peek(name).integer; }
    void Poke(const std::string& name, const SFakeValue& value);
    void PokeInteger(const std::string& name, long long value) { Poke(name, SFakeValue{value, 0, {}}); }
    void PokeText(const std::string& name, const std::string& text) { Poke(name, SFakeValue{0, 0, text}); }

    // The accesses so far, in order; ClearLog forgets them.
    std::vector<std::string> Log();
    void ClearLog();
    // Whether the log holds an access to the feature (a look-up included).
    bool Touched(const std::string& name);
    // Accesses that began while another was still under way.
    int overlaps() const { return m_overlaps.load(); }
    // Each access lasts at least this long (a busy wait), so that unserialised callers overlap.
    void SetAccessHold(std::uint32_t microseconds) { m_holdUs.store(microseconds); }

    // IGenICam
    tyx::TSharedPtr<tyx::cam::gic::IFeature> feature(std::uint32_t index) override;
    tyx::TSharedPtr<tyx::cam::gic::IFeature> feature(const char* name) override;
    std::uint32_t featureCount() override;
    bool ReadData(std::uint32_t address, void* buffer, std::uint32_t length) override;
    bool WriteData(std::uint32_t address, const void* buffer, std::uint32_t length) override;
    tyx::CString xmlFilename() override;
    const void* xmlRawData() override;
    std::uint64_t xmlRawSize() override;
    const char* xml() override;
    void OnEvent(std::uint16_t event) override;

    // What the feature objects call; public for them, not for tests.
    struct SNode;
    class CAccessScope;
    SFakeValue Read(const std::string& name, EAccess access);
    void Write(const std::string& name, const SFakeValue& value, const std::string& logged);
    SNode* Node(const std::string& name); // under m_data
    std::recursive_mutex m_data;

private:
    tyx::TSharedPtr<tyx::cam::gic::IFeature> Make(const std::string& name, SNode& node);
    // Throws the fault scripted for that access, counting it down (under m_data).
    void ThrowScripted(const std::string& name, EAccess access);

    std::map<std::string, std::unique_ptr<SNode>> m_nodes;
    std::map<std::string, std::map<EAccess, std::pair<EFault, int>>> m_faults;
    std::vector<std::string> m_log;
    SFakeFileStore m_files;
    std::atomic<int> m_inside{0};
    std::atomic<int> m_overlaps{0};
    std::atomic<std::uint32_t> m_holdUs{0};

    friend class CAccessScope;
};

// Throws the exception of fault.
[[noreturn]] void Throw(EFault fault);

} // namespace kdw::test
