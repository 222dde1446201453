// Directory listings, free space and directories on the camera: the directory features (one name
// set, unlike the file-access features), with the select, operation, execute and status sequence
// of the file operations, and the store wrappers of the SDK interface.
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

#include "FeatureAccess.h"

namespace {

using kdw::internal::kFailed;
using kdw::internal::kInvalidArgument;

// Selector, name and operation are settings written to the camera before the execute command, and
// the status, entry and free-space features are read after it. One caller's sequence must
// therefore finish before another begins.
constexpr const char* kDirectorySelector = "DirectorySelector";
constexpr const char* kName = "DirectoryName";
constexpr const char* kOperation = "DirectoryOperationSelector";
constexpr const char* kExecute = "DirectoryOperationExecute";
constexpr const char* kStatus = "DirectoryOperationStatus";
constexpr const char* kEntryIndex = "DirectoryEntryIndex";
// More entries than any camera store holds: a listing whose maximum index lies beyond this is
// refused before an entry is read, so that a device's answer alone never sizes the listing.
constexpr unsigned int kMaxDirectoryEntries = 65536;
constexpr const char* kEntryName = "DirectoryEntryName";
constexpr const char* kEntrySize = "DirectoryEntrySize";
constexpr const char* kEntryAttribute = "DirectoryEntryAttrib";
constexpr const char* kEntryModifiedTime = "DirectoryEntryModifiedTime";
constexpr const char* kFreeSpace = "DirectoryFreeSpace";

} // namespace

// Takes no lock itself: each caller holds a CFileAccessLock from before this call until it has
// read its results. The return value tells whether the feature accesses worked, status what the
// camera answered, so the code has to be checked first.
std::uint32_t CKDWSDKGenICam::RunDirectoryOperation(std::uint8_t store, const char* path,
                                                    EDirectoryOperation operation, std::uint8_t& status) {
    std::uint32_t code = gicSetEnumValue(m_genicam, kDirectorySelector, store);
    // Only storePath uses the name, so path may be null for the other stores.
    if (code == 0 && store == storePath)
        code = gicSetString(m_genicam, kName, path);
    if (code == 0)
        code = gicSetEnumValue(m_genicam, kOperation, operation);
    // Waiting here makes the status read below belong to the finished operation; a wait that times
    // out returns 1 and the status is not read.
    if (code == 0)
        code = gicExecute(m_genicam, kExecute, true);
    long long value = 0;
    if (code == 0)
        code = gicGetEnumValue(m_genicam, kStatus, &value);
    // After a failed step value is still 0, so a status of 0 means success only together with a
    // code of 0.
    status = static_cast<std::uint8_t>(value & 0xFF);
    return code;
}

// Relies on a list operation having just succeeded under the same lock. Entries are appended, and
// those read before a failure stay in the array.
std::uint32_t CKDWSDKGenICam::ReadDirectoryEntries(tyx::TArray<kdwSDirEntry>& entries) {
    unsigned int last = 0;
    std::uint32_t code = gicGetLimitsUInt32(m_genicam, kEntryIndex, nullptr, &last);
    // The maximum is an index, not a count: 65535 passes and gives 65536 entries, 65536 is
    // refused. A maximum of -1 arrives as 4294967295 in the unsigned value and is refused too.
    if (code == 0 && last >= kMaxDirectoryEntries)
        return kFailed;
    // The index runs up to and including the maximum.
    for (unsigned long long index = 0; code == 0 && index <= last; ++index) {
        kdwSDirEntry entry;
        long long attribute = 0, time = 0;
        // The index selects the entry that the four reads below describe, so it is written first.
        code = gicSetInt64(m_genicam, kEntryIndex, static_cast<long long>(index));
        if (code == 0)
            code = gicGetString(m_genicam, kEntryName, entry.name);
        if (code == 0)
            code = gicGetUInt32(m_genicam, kEntrySize, &entry.size);
        if (code == 0)
            code = gicGetEnumValue(m_genicam, kEntryAttribute, &attribute);
        if (code == 0)
            code = gicGetInt64(m_genicam, kEntryModifiedTime, &time);
        // Leaves before the push, so a partly read entry never reaches the list.
        if (code != 0)
            break;
        entry.attribute = static_cast<std::uint8_t>(attribute & 0xFF);
        entry.timeLastModified = static_cast<std::uint64_t>(time);
        entries.push_back(std::move(entry));
    }
    return code;
}

std::uint32_t CKDWSDKGenICam::DirectoryList(std::uint8_t store, const char* path,
                                            tyx::TArray<kdwSDirEntry>& entries) {
    return ListStore(store, path, entries, true);
}

// The array is cleared before the arguments are checked, so a refused call also leaves it empty.
std::uint32_t CKDWSDKGenICam::ListStore(std::uint8_t store, const char* path,
                                        tyx::TArray<kdwSDirEntry>& entries, bool emptySucceeds) {
    CFileAccessLock lock(*this);
    entries.clear();
    if (store == storePath && !path)
        return kInvalidArgument;
    std::uint8_t status = 0;
    if (const std::uint32_t code = RunDirectoryOperation(store, path, dirOpList, status))
        return code;
    // Returns before the index limits are read, because a maximum of 0 would still make the loop
    // read one entry.
    if (status == kStatusEmptyListing && emptySucceeds)
        return 0;
    if (status != 0)
        return kFailed;
    return ReadDirectoryEntries(entries);
}

// A null freeBytes still runs the operation and reports its code; on failure the output is
// untouched.
std::uint32_t CKDWSDKGenICam::DirectoryFreeSpace(std::uint8_t store, const char* path,
                                                 unsigned long long* freeBytes) {
    CFileAccessLock lock(*this);
    if (store == storePath && !path)
        return kInvalidArgument;
    std::uint8_t status = 0;
    if (const std::uint32_t code = RunDirectoryOperation(store, path, dirOpFreeSpace, status))
        return code;
    if (status != 0)
        return kFailed;
    long long bytes = 0;
    const std::uint32_t code = gicGetInt64(m_genicam, kFreeSpace, &bytes);
    if (code == 0 && freeBytes)
        *freeBytes = static_cast<unsigned long long>(bytes);
    return code;
}

namespace {

// Create and remove: the directory operation on a path of store 0.
std::uint32_t PathOperation(std::uint32_t code, std::uint8_t status) {
    // An access code wins over the status: code 1 with status 0 gives 1, code 0 with status 3
    // gives kFailed.
    return code != 0 ? code : (status != 0 ? kFailed : 0);
}

} // namespace

std::uint32_t CKDWSDKGenICam::CreateDir(const char* path) {
    CFileAccessLock lock(*this);
    // Refused here because the name would otherwise be written from a null pointer.
    if (!path)
        return kInvalidArgument;
    std::uint8_t status = 0;
    const std::uint32_t code = RunDirectoryOperation(storePath, path, dirOpCreate, status);
    return PathOperation(code, status);
}

std::uint32_t CKDWSDKGenICam::RemoveDir(const char* path) {
    CFileAccessLock lock(*this);
    if (!path)
        return kInvalidArgument;
    std::uint8_t status = 0;
    const std::uint32_t code = RunDirectoryOperation(storePath, path, dirOpRemove, status);
    return PathOperation(code, status);
}

// A null path is refused further down, in ListStore.
std::uint32_t CKDWSDKGenICam::ListDir(const char* path, tyx::TArray<kdwSDirEntry>& list) {
    return DirectoryList(storePath, path, list);
}

std::uint32_t CKDWSDKGenICam::ListStates(tyx::TArray<kdwSDirEntry>& list) {
    return DirectoryList(storeStates, nullptr, list);
}

std::uint32_t CKDWSDKGenICam::ListNUCs(tyx::TArray<kdwSDirEntry>& list) {
    return DirectoryList(storeNUCs, nullptr, list);
}

std::uint32_t CKDWSDKGenICam::ListPalettes(tyx::TArray<kdwSDirEntry>& list) {
    return DirectoryList(storePalettes, nullptr, list);
}

// The drive's figure is the free space reported for the states store.
std::uint32_t CKDWSDKGenICam::GetDriveFreeSpace(unsigned long long* bytes) {
    return DirectoryFreeSpace(storeStates, nullptr, bytes);
}

std::uint32_t CKDWSDKGenICam::GetNUCFreeSpace(unsigned long long* bytes) {
    return DirectoryFreeSpace(storeNUCs, nullptr, bytes);
}
