// The on-camera recorder's operations that are more than one node read or written by a rule: its
// presence (cached), the state text, whether the record mode exists, the info file, the drive
// space (a read command, then a low and a high word) and the description of a stored movie. The
// commands, the plain values and the record mode and type are rows of the node table.
#include "KDWSDKRTree.h"

#include "kdw/kdwEnums.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

using kdw::rtree::Code;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

constexpr const char* kPresent = ".system.ssd.present";
constexpr const char* kState = ".system.ssd.state";
constexpr const char* kRecordMode = ".system.ssd.recordMode";
constexpr const char* kInfoFileName = ".system.ssd.saveInfoFilename";
constexpr const char* kInfoFileSave = ".system.ssd.saveInfoFile";
constexpr const char* kDriveSpaceRead = ".system.ssd.driveSpace.read";
constexpr const char* kMovieIndex = ".system.ssd.movies.index";
constexpr const char* kMovieRead = ".system.ssd.movies.read";
constexpr const char* kMovieReadOk = ".system.ssd.movies.readOk";
constexpr const char* kMovieName = ".system.ssd.movies.name";

// A movie name is taken when it is shorter than this.
constexpr std::size_t kMovieNameLimit = 63;

struct SDriveSpaceNodes {
    const char* low;
    const char* high;
};
constexpr SDriveSpaceNodes kTotal{".system.ssd.driveSpace.totalLow", ".system.ssd.driveSpace.totalHigh"};
constexpr SDriveSpaceNodes kUsed{".system.ssd.driveSpace.usedLow", ".system.ssd.driveSpace.usedHigh"};
constexpr SDriveSpaceNodes kFree{".system.ssd.driveSpace.freeLow", ".system.ssd.driveSpace.freeHigh"};

// The camera publishes the three figures on the read command; each is a u32 low word and a signed
// high word, passed on as high * 2^32 + low (a negative high word gives a negative figure).
std::uint32_t DriveSpace(const SContext& c, const SDriveSpaceNodes& nodes, long long* bytes) {
    if (!bytes)
        return kdw::rtree::kFailed;
    if (const std::uint32_t code = kdw::rtree::Command(c, kDriveSpaceRead))
        return code;
    std::uint32_t low = 0;
    std::int32_t high = 0;
    if (const int code = kdw::rtree::Get(c, nodes.low, &low); code != reserrOk)
        return Code(code);
    if (const int code = kdw::rtree::Get(c, nodes.high, &high); code != reserrOk)
        return Code(code);
    *bytes = static_cast<long long>(high) * 4294967296LL + static_cast<long long>(low);
    return 0;
}

// Reads one node into a field of the movie description; the field is set only when the read
// succeeded (the description's fields are packed, so they are never read into directly).
template <class T, class F> std::uint32_t ReadInto(const SContext& c, const char* name, F&& store) {
    kdw::rtree::SPath path;
    if (!kdw::rtree::JoinPath(".system.ssd.movies", name, path))
        return kdw::rtree::kFailed;
    T value{};
    if (const int code = kdw::rtree::Get(c, path.text, &value); code != reserrOk)
        return Code(code);
    store(value);
    return 0;
}

// The six fields of a start or end time below the movie query ("startTime" or "endTime"), in
// order; the first failure stops with the fields before it set.
std::uint32_t ReadTime(const SContext& c, const char* which, kdwSIRIG& time) {
    char name[32];
    const auto node = [&](const char* field) {
        std::snprintf(name, sizeof name, "%s.%s", which, field);
        return static_cast<const char*>(name);
    };
    std::uint32_t code = ReadInto<std::uint16_t>(c, node("day"), [&](std::uint16_t v) { time.day = v; });
    if (code == 0)
        code = ReadInto<std::uint8_t>(c, node("hour"), [&](std::uint8_t v) { time.hour = v; });
    if (code == 0)
        code = ReadInto<std::uint8_t>(c, node("min"), [&](std::uint8_t v) { time.minute = v; });
    if (code == 0)
        code = ReadInto<std::uint8_t>(c, node("sec"), [&](std::uint8_t v) { time.second = v; });
    if (code == 0)
        code = ReadInto<std::uint16_t>(c, node("msec"), [&](std::uint16_t v) { time.millisecond = v; });
    if (code == 0)
        code = ReadInto<std::uint16_t>(c, node("usec"), [&](std::uint16_t v) { time.microsecond = v; });
    return code;
}

} // namespace

// A camera without the node has no recorder. Whether the node exists is asked each time until
// the answer is cached; a failing request is returned and nothing is cached.
std::uint32_t CKDWSDKRTree::GetSsdPresent(bool* present) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (!present)
            return kdw::rtree::kFailed;
        if (c.cacheEnabled && k.ssdPresent.valid) {
            *present = k.ssdPresent.value;
            return 0;
        }
        bool exists = false;
        if (const std::uint32_t code = kdw::rtree::NodeExists(c, kPresent, &exists))
            return code;
        bool value = false;
        if (exists) {
            if (const int code = kdw::rtree::Get(c, kPresent, &value); code != reserrOk)
                return Code(code);
        }
        *present = value;
        if (c.cacheEnabled)
            k.ssdPresent = {value, true};
        return 0;
    });
}

// A state text outside the enumeration is reported as a failure with 255 delivered.
std::uint32_t CKDWSDKRTree::GetSsdState(unsigned char* state) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        if (!state)
            return kdw::rtree::kFailed;
        char* text = nullptr;
        const int code = c.api.getString(c.tree, kState, &text);
        const int value = code == reserrOk && text ? kdwSsdStateEnum(text) : -1;
        c.api.freeString(&text);
        if (code != reserrOk)
            return Code(code);
        *state = static_cast<unsigned char>(value);
        return value == -1 ? kdw::rtree::kFailed : 0;
    });
}

// Never a failure: a camera without the node, or one that cannot be asked, has no record mode.
std::uint32_t CKDWSDKRTree::GetSsdRecordModeAvailable(bool* available) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        if (!available)
            return kdw::rtree::kFailed;
        *available = c.api.verify(c.tree, kRecordMode) == reserrOk;
        return 0;
    });
}

// The name first; the camera writes the file only when it took the name.
std::uint32_t CKDWSDKRTree::SsdSaveInfoFile(const char* cameraPath) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        if (const std::uint32_t code = kdw::rtree::WriteText(c, kInfoFileName, nullptr, cameraPath))
            return code;
        return kdw::rtree::Command(c, kInfoFileSave);
    });
}

std::uint32_t CKDWSDKRTree::GetSsdDriveSpaceTotal(long long* bytes) {
    return Locked([&](const SContext& c, SSettingsCache&) { return DriveSpace(c, kTotal, bytes); });
}

std::uint32_t CKDWSDKRTree::GetSsdDriveSpaceUsed(long long* bytes) {
    return Locked([&](const SContext& c, SSettingsCache&) { return DriveSpace(c, kUsed, bytes); });
}

std::uint32_t CKDWSDKRTree::GetSsdDriveSpaceFree(long long* bytes) {
    return Locked([&](const SContext& c, SSettingsCache&) { return DriveSpace(c, kFree, bytes); });
}

// The index and the read command make the camera publish the movie's description; readOk false
// (no such movie) reads nothing more. Then the name (shorter than 63 characters) and the other
// fields in order; the first failure is returned with the fields read before it set.
std::uint32_t CKDWSDKRTree::GetSsdMovieInfo(unsigned int index, kdwSSsdMovieInfo* info) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        if (!info)
            return kdw::rtree::kFailed;
        if (const int code = kdw::rtree::Set(c, kMovieIndex, std::uint32_t{index}, true); code != reserrOk)
            return Code(code);
        if (const std::uint32_t code = kdw::rtree::Command(c, kMovieRead))
            return code;
        bool readOk = false;
        if (const int code = kdw::rtree::Get(c, kMovieReadOk, &readOk); code != reserrOk)
            return Code(code);
        if (!readOk)
            return kdw::rtree::kFailed;

        char* name = nullptr;
        const int code = c.api.getString(c.tree, kMovieName, &name);
        const std::size_t length = code == reserrOk && name ? std::strlen(name) : 0;
        if (code == reserrOk && length < kMovieNameLimit)
            std::memcpy(info->name, name ? name : "", length + 1);
        c.api.freeString(&name);
        if (code != reserrOk)
            return Code(code);
        if (length >= kMovieNameLimit)
            return kdw::rtree::kFailed;

        std::uint32_t result =
            ReadInto<std::uint32_t>(c, "number", [&](std::uint32_t v) { info->number = v; });
        if (result == 0)
            result = ReadInto<std::uint16_t>(c, "width", [&](std::uint16_t v) { info->width = v; });
        if (result == 0)
            result = ReadInto<std::uint16_t>(c, "height", [&](std::uint16_t v) { info->height = v; });
        if (result == 0)
            result = ReadInto<std::uint32_t>(c, "numFrames", [&](std::uint32_t v) { info->numFrames = v; });
        if (result == 0)
            result = ReadTime(c, "startTime", info->startTime);
        if (result == 0)
            result = ReadTime(c, "endTime", info->endTime);
        return result;
    });
}
