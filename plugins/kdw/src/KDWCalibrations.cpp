// The controller's mirror of the camera's factory calibrations: the descriptions in the order of
// the camera's tag list and, per preset, the index of the one loaded (-1 for none).
#include "KDWController.h"

#include "kdw/kdwNames.h"
#include "kdw/kdwRegistry.h"
#include "kdw/kdwSDK.h"
#include "kdw/kdwSDK.hpp"

#include "tyx/Log.h"

#include <strings.h>

namespace tyx::cam {

namespace {

constexpr int kTagSize = 256;
constexpr int kCalibrationFilterNameSize = 256;

// The value-changed names of a calibration change: per preset, then of the whole camera.
constexpr const char* kPresetNames[] = {"ActiveFactoryCalibration",
                                        "IntegrationTime",
                                        "MaxFrameRate",
                                        "FrameRate",
                                        "FrameRates",
                                        "FrameRateIndex"};
constexpr const char* kCameraNames[] = {"MaxSuperframeRate", "SuperframeRates", "SuperframeRateIndex",
                                        "SuperframeRate"};

} // namespace

// Each record holds two table buffers that have to go back through kdwFree, so they are released
// before the list drops the records. The numbers in mActiveCalibration are positions in this list
// and mean nothing once it is empty; ReloadCalibration resets them right after the call.
void CKDWController::ClearCalibrations() {
    for (kdwSCalInfo& info : mCalibrations) {
        kdwFree(info.lutTable1);
        kdwFree(info.lutTable2);
        info.lutTable1 = nullptr;
        info.lutTable2 = nullptr;
    }
    mCalibrations.clear();
}

// Turns the tag the camera reports for each preset into a position in mCalibrations, so the list
// has to be filled first. With tags "A", "B", "C" in the list and "b" reported for preset 0, entry
// 0 becomes 1. The first failing query ends the loop; both callers set every entry to -1
// beforehand, so the presets not reached read as none.
bool CKDWController::ReadActiveCalibrations() {
    for (int preset = 0; preset < kPresets; ++preset) {
        char tag[kTagSize] = {};
        if (kdwGetCalTag(mSdk, static_cast<unsigned char>(preset), tag, kTagSize) != 0)
            return false;
        // Set before the search, so an empty tag and a tag that matches no record both end as -1.
        mActiveCalibration[preset] = -1;
        if (tag[0] == '\0')
            continue;
        for (int i = 0; i < static_cast<int>(mCalibrations.size()); ++i) {
            if (::strcasecmp(mCalibrations[i].tag, tag) == 0) {
                mActiveCalibration[preset] = i;
                break;
            }
        }
    }
    return true;
}

// When the first query fails, the old mirror stays untouched. After that the old list is gone, and
// a later failure leaves it empty or partly filled. A camera without factory calibration succeeds
// with an empty list.
bool CKDWController::ReloadCalibration(bool silent) {
    bool calibrated = false;
    if (kdwIsFactoryCalibrated(mSdk, &calibrated) != 0) {
        tyx::logger().WriteLine("CKDWController::ReloadCalibration(): kdwIsFactoryCalibrated failed.");
        return false;
    }
    mIsFactoryCalibrated = calibrated;
    ClearCalibrations();
    for (std::int32_t& index : mActiveCalibration)
        index = -1;

    if (mIsFactoryCalibrated) {
        tyx::TArray<tyx::CString> tags;
        if (kdwGetCalTags(mSdk, tags) != 0) {
            tyx::logger().WriteLine("CKDWController::ReloadCalibration(): kdwGetCalTags failed.");
            return false;
        }
        for (const tyx::CString& tag : tags) {
            // Zeroed so that the table pointers are null, not indeterminate, if the query fails
            // before it fills them.
            kdwSCalInfo info{};
            if (kdwGetCalInfo(mSdk, tag.c_str(), &info, false) != 0) {
                // The SDK may have filled the buffers before it failed.
                kdwFree(info.lutTable1);
                kdwFree(info.lutTable2);
                tyx::logger().WriteLine("CKDWController::ReloadCalibration(): kdwGetCalInfo failed.");
                return false;
            }
            // The tables now belong to the list's record and are freed by ClearCalibrations, not
            // here.
            mCalibrations.Add(info);
        }
        if (!ReadActiveCalibrations()) {
            tyx::logger().WriteLine("CKDWController::ReloadCalibration(): kdwGetCalTag failed.");
            return false;
        }
    }

    if (!silent)
        ReduceObjectsChanged(true);
    return true;
}

// Refreshes only the indices, against the flag and list of the last reload; a tag that is not in
// that list gives -1.
bool CKDWController::UpdateCalibrations() {
    for (std::int32_t& index : mActiveCalibration)
        index = -1;
    if (!mIsFactoryCalibrated)
        return true;
    return ReadActiveCalibrations();
}

bool CKDWController::GetIsFactoryCalibrated(bool& calibrated) {
    calibrated = mIsFactoryCalibrated;
    return true;
}

// The records keep the order of mCalibrations, so a position in the result is the index that
// SetActiveCalibration takes.
bool CKDWController::GetFactoryCalibrations(tyx::TArray<SFactoryCalibration>& calibrations) {
    calibrations.clear();
    for (const kdwSCalInfo& info : mCalibrations) {
        SFactoryCalibration record;
        record.name = info.name;
        record.minTemp = static_cast<float>(info.minTemp);
        record.maxTemp = static_cast<float>(info.maxTemp);
        record.lens = info.lens;
        record.lensFilter = info.lensFilter;
        char filter[kCalibrationFilterNameSize] = {};
        // The name is asked through the camera's handle first; the lookup by ID alone is the
        // fallback.
        if (kdwGetFilterNameEx(mSdk, info.filterID, filter, kCalibrationFilterNameSize) == 0)
            record.filter = filter;
        else
            record.filter = kdwGetFilterName(info.filterID);
        calibrations.Add(record);
    }
    return true;
}

int CKDWController::GetActiveCalibration(std::uint8_t preset) const {
    return preset < kPresets ? mActiveCalibration[preset] : -1;
}

// Succeeds for an out-of-range preset too, with index -1.
bool CKDWController::GetActiveFactoryCalibration(std::uint8_t preset, int& index) {
    index = GetActiveCalibration(preset);
    return true;
}

bool CKDWController::IsFactoryCalLoaded() const {
    for (std::int32_t index : mActiveCalibration)
        if (index != -1)
            return true;
    return false;
}

// Both -1 and the list's size mean "none". With three calibrations, 0 to 2 load one, -1 and 3
// unload, and 4 is refused.
bool CKDWController::SetActiveCalibration(std::uint8_t preset, int index, bool) {
    const int count = static_cast<int>(mCalibrations.size());
    if (preset >= kPresets || index < -1 || index > count)
        return false;
    if (index == count)
        index = -1;
    if (mActiveCalibration[preset] == index)
        return true;
    if (index == -1) {
        mActiveCalibration[preset] = -1;
        kdwUnloadCal(mSdk, preset); // unloaded or not, the preset no longer names a calibration
    } else {
        // The index is recorded only after the load succeeds, so a failed load keeps the previous
        // one.
        if (kdwLoadCal(mSdk, preset, mCalibrations[index].tag) != 0)
            return false;
        mActiveCalibration[preset] = index;
    }
    ReduceObjectsChanged(true);
    return true;
}

// The names are also fired when the requested calibration was already active, because
// SetActiveCalibration returns true for that case without calling the camera.
bool CKDWController::SetActiveFactoryCalibration(std::uint8_t preset, int index, bool apply) {
    if (!SetActiveCalibration(preset, index, apply))
        return false;
    for (const char* name : kPresetNames)
        FirePerPresetValueChanged(preset, name);
    for (const char* name : kCameraNames)
        FireValueChanged(name);
    return true;
}

} // namespace tyx::cam
