#pragma once
// The cameras of the Kdw panel dialogs' tests:
// - CKdwUiStateCamera, the NUC store's camera (KdwUiNucDoubles.h: camera files in memory, the SDK's
//   own Std transfers, scripted failures, the gate and the stalled transfer) with a state store on
//   top: the stored states are its "state:" files, listed in name order or in a given order with
//   given times; the current state's name and factory flag; saves, loads, renames and deletes
//   change them as a camera does, and the names they were given are kept in order;
// - TKdwUiDialogCamera, a scripted camera with a real-time clock, filter information and the About
//   box's answers (operating time, extra information): CKdwUiDialogCamera over the plain scripted
//   camera (KdwUiDoubles.h), CKdwUiDialogStateCamera over the state store's camera;
// - CKdwUiStateController, the controller double whose loads call the SDK's loads, as the Kdw
//   controller does, and answer whether they returned 0.
#include "KdwUiDoubles.h"
#include "KdwUiNucDoubles.h"

#include "kdw/kdwSDK.h"

#include <algorithm>
#include <cstring>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tyx::cam::test {

namespace dialogs {

// What the SDK writes on success: a value into its out-parameter, a text with its terminating
// zero, cut to the buffer; nothing on failure.
template <class T> std::uint32_t Put(std::uint32_t result, T* out, T value) {
    if (result == 0)
        *out = value;
    return result;
}
std::uint32_t CopyText(std::uint32_t result, const std::string& text, char* buffer, int size);

} // namespace dialogs

class CKdwUiStateCamera : public CKdwUiNucCamera {
public:
    CKdwUiStateCamera();
    ~CKdwUiStateCamera() override;
    // The current state's name and whether it is the factory default state.
    std::string currentName;
    bool factoryState = false;
    // Listing times of the stored states by name (100 ns ticks since 1601); 0 when not given.
    std::map<std::string, std::uint64_t> stateTimes;
    // When given, the names the listing gives, in this order; otherwise the stored states by name.
    std::vector<std::string> stateOrder;

    void AddState(const std::string& name, std::string bytes = "state");
    bool HoldsState(const std::string& name) const;
    // The names given to one name-taking operation ("SaveStateAs", "LoadState", "DeleteState",
    // "RenameState" as "old>new"), oldest first.
    std::vector<std::string> Named(const std::string& operation) const;

    std::uint32_t GetStateName(char* buffer, int size) override;
    std::uint32_t IsFactoryDefaultState(bool* factory) override;
    std::uint32_t ListStates(tyx::TArray<kdwSDirEntry>& list) override;
    std::uint32_t StateExists(const char* name) override;
    std::uint32_t SaveStateAs(const char* name) override;
    std::uint32_t SaveState() override;
    std::uint32_t LoadState(const char* name) override;
    std::uint32_t DeleteState(const char* name) override;
    std::uint32_t RenameState(const char* oldName, const char* newName) override;
    // The file-level transfers under the Std ones: a stalled one stops when the callback says so.
    std::uint32_t DownloadState(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                                tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t UploadState(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                              tyx::delegate<int(unsigned int, unsigned int)> progress) override;

private:
    std::uint32_t Name(const char* operation, const char* name, std::uint32_t result);

    mutable std::mutex m_stateLock;
    std::vector<std::pair<std::string, std::string>> m_named;
};

// The clock, filter information and About answers over any of the scripted cameras.
template <class Base> class TKdwUiDialogCamera : public Base {
public:
    // The real-time clock as the SDK gives it: year since 2000, month, day, hour, minute, second.
    unsigned char clock[6] = {24, 2, 29, 13, 5, 9};
    // Whether the camera keeps filter names of its own, and those it keeps by id.
    bool filterInfo = false;
    std::map<unsigned, std::string> filterNames;
    unsigned int operatingMinutes = 0;
    std::vector<std::pair<std::string, std::string>> extraInfo;

    std::uint32_t GetRealTimeClock(unsigned char* year, unsigned char* month, unsigned char* day,
                                   unsigned char* hour, unsigned char* minute,
                                   unsigned char* second) override {
        const std::uint32_t result = Base::GetRealTimeClock(year, month, day, hour, minute, second);
        unsigned char* const out[] = {year, month, day, hour, minute, second};
        for (int i = 0; result == 0 && i < 6; ++i)
            *out[i] = clock[i];
        return result;
    }
    std::uint32_t GetFilterInfoAvailable(bool* available) override {
        return dialogs::Put(Base::GetFilterInfoAvailable(available), available, filterInfo);
    }
    std::uint32_t GetFilterInfoName(unsigned int id, char* buffer, int size) override {
        const std::uint32_t result = Base::GetFilterInfoName(id, buffer, size);
        const auto found = filterNames.find(id);
        return dialogs::CopyText(result, found == filterNames.end() ? std::string() : found->second, buffer,
                                 size);
    }
    // The names written with SetFilterInfoName, in order.
    std::vector<std::pair<unsigned, std::string>> writtenFilterNames() const {
        std::lock_guard lock(m_filterLock);
        return m_written;
    }
    std::uint32_t SetFilterInfoName(unsigned int id, const char* name) override {
        const std::uint32_t result = Base::SetFilterInfoName(id, name);
        std::lock_guard lock(m_filterLock);
        m_written.emplace_back(id, name ? name : "");
        return result;
    }
    std::uint32_t GetOperatingTime(unsigned int* minutes) override {
        return dialogs::Put(Base::GetOperatingTime(minutes), minutes, operatingMinutes);
    }
    std::uint32_t GetCameraExtraInfo(tyx::TArray<kdwSInfoEntry>& entries) override {
        const std::uint32_t result = Base::GetCameraExtraInfo(entries);
        if (result == 0) {
            entries.clear();
            for (const auto& [name, value] : extraInfo)
                entries.Add(kdwSInfoEntry{tyx::CString(name.c_str()), tyx::CString(value.c_str())});
        }
        return result;
    }

private:
    mutable std::mutex m_filterLock;
    std::vector<std::pair<unsigned, std::string>> m_written;
};

using CKdwUiDialogCamera = TKdwUiDialogCamera<CKdwUiCamera>;
// The state store's camera with the dialogs' answers too, for the views' tests.
using CKdwUiDialogStateCamera = TKdwUiDialogCamera<CKdwUiStateCamera>;

class CKdwUiStateController : public CKdwUiController {
public:
    CKdwUiStateController();
    ~CKdwUiStateController() override;
    bool LoadState(const char* name) override;
    bool LoadFactoryDefaults() override;
    bool LoadHardDefaults() override;
};

} // namespace tyx::cam::test
