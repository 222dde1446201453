// The factory calibrations of ".system.calib.cals": each preset's active tag, loading and unloading,
// the tags, a calibration's description and lookup table, the factory flags and the operating time.
#include "FileStores.h"
#include "KDWSDKRTree.h"
#include "LookupTables.h"

#include "kdw/internal/CalSteps.h"
#include "kdw/kdwCalResources.hpp"

#include <cstring>
#include <string>
#include <strings.h>
#include <variant>

using kdw::rtree::Code;
using kdw::rtree::kFailed;
using kdw::rtree::kInvalidOperation;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

constexpr const char* kCals = ".system.calib.cals";
// The templates from here to the unload one are not node paths as they stand: PresetPath or
// WithPresetPath turns them into the path of one preset before use.
constexpr const char* kTagTemplate = ".system.settings.pn.cal.tag";
constexpr const char* kLoadTagTemplate = ".system.settings.pn.cal.loadtag";
constexpr const char* kLoadTemplate = ".system.settings.pn.cal.load";
constexpr const char* kUnloadTemplate = ".system.settings.pn.cal.unload";
constexpr const char* kFactoryCalibrated = ".system.calib.isFactoryCalibrated";
constexpr const char* kOperatingTime = ".stats.operatingTime";
// One limit for the whole of LoadCal's slow write, which covers both the tag and the load command.
constexpr std::uint32_t kLoadTimeoutMs = 30000;
// The text fields of kdwSCalInfo hold 256 bytes: a tag of up to 254 characters, strings shorter
// than 255.
constexpr std::size_t kMaxTag = 254;
constexpr std::size_t kMaxLeafText = 254;
// The limit counts the terminator, so the longest path delivered has 511 characters.
// _kdwResourceForCal is given no size, so its caller has to provide a buffer of this many bytes.
constexpr std::size_t kCalPathBytes = 512;

// Builds the path of one leaf: tag "A" and leaf "name" give ".system.calib.cals.A.name". Neither
// argument may be null, which is why the public methods test the tag first. The result is a
// temporary at most call sites, so its c_str() holds only until the end of that full expression.
std::string CalNode(const char* tag, const char* leaf) {
    return std::string(kCals) + "." + tag + "." + leaf;
}

// One field of a description: its leaf and where it lands.
using FieldMember =
    std::variant<std::uint8_t kdwSCalInfo::*, std::uint16_t kdwSCalInfo::*, std::uint32_t kdwSCalInfo::*,
                 std::int32_t kdwSCalInfo::*, double kdwSCalInfo::*>;
// The type of the member pointer also decides the type in which the node is read, so a row must
// name a member whose type matches its node. A member of a new type needs another alternative in
// FieldMember and a Get that accepts it.
struct SField {
    const char* leaf;
    FieldMember member;
};

// In the order of reading, after the three strings.
const SField kFields[] = {
    {"filterID", &kdwSCalInfo::filterID},
    {"minTemp", &kdwSCalInfo::minTemp},
    {"maxTemp", &kdwSCalInfo::maxTemp},
    {"minRad", &kdwSCalInfo::minRad},
    {"maxRad", &kdwSCalInfo::maxRad},
    {"minCounts", &kdwSCalInfo::minCounts},
    {"maxCounts", &kdwSCalInfo::maxCounts},
    {"lutSize", &kdwSCalInfo::lutSize},
    {"order", &kdwSCalInfo::order},
    {"C0", &kdwSCalInfo::C0},
    {"C1", &kdwSCalInfo::C1},
    {"C2", &kdwSCalInfo::C2},
    {"C3", &kdwSCalInfo::C3},
    {"C4", &kdwSCalInfo::C4},
    {"C5", &kdwSCalInfo::C5},
    {"C6", &kdwSCalInfo::C6},
    {"bgValue", &kdwSCalInfo::bgValue},
    {"bandpassLow", &kdwSCalInfo::bandpassLow},
    {"bandpassHigh", &kdwSCalInfo::bandpassHigh},
    {"tempOrder", &kdwSCalInfo::tempOrder},
    {"tempC0", &kdwSCalInfo::tempC0},
    {"tempC1", &kdwSCalInfo::tempC1},
    {"tempC2", &kdwSCalInfo::tempC2},
    {"tempC3", &kdwSCalInfo::tempC3},
    {"tempC4", &kdwSCalInfo::tempC4},
    {"tempC5", &kdwSCalInfo::tempC5},
    {"tempC6", &kdwSCalInfo::tempC6},
    {"r", &kdwSCalInfo::r},
    {"b", &kdwSCalInfo::b},
    {"f", &kdwSCalInfo::f},
};

// Optional: a camera without any of them gives all five 0.
double kdwSCalInfo::*const kAtmospheric[] = {&kdwSCalInfo::atmX, &kdwSCalInfo::atmAlpha1,
                                             &kdwSCalInfo::atmAlpha2, &kdwSCalInfo::atmBeta1,
                                             &kdwSCalInfo::atmBeta2};
// Paired by index with kAtmospheric, so both arrays must keep the same order and length.
const char* const kAtmosphericLeaves[] = {"atmX", "atmAlpha1", "atmAlpha2", "atmBeta1", "atmBeta2"};

// std::visit instantiates the lambda once for each member type and runs the one that the row
// holds. The value passes through a local, so a failed read leaves the record's field as it was.
std::uint32_t ReadField(const SContext& c, const char* tag, const SField& field, kdwSCalInfo* info) {
    return std::visit(
        [&](auto member) -> std::uint32_t {
            // info->*member is an lvalue, so decltype yields a reference; without removing it no
            // fresh local could be declared.
            std::remove_reference_t<decltype(info->*member)> value{};
            if (const int code = kdw::rtree::Get(c, CalNode(tag, field.leaf).c_str(), &value))
                return Code(code);
            info->*member = value;
            return 0;
        },
        field.member);
}

// A string leaf into a 256-byte field of the record.
std::uint32_t ReadLeafText(const SContext& c, const char* tag, const char* leaf, char* out) {
    // The string is allocated by the library and goes back through freeString on every path, which
    // is why the results are worked out first and the returns come after the release.
    char* text = nullptr;
    const int code = c.api.getString(c.tree, CalNode(tag, leaf).c_str(), &text);
    const char* value = text ? text : "";
    // Checked before the copy because strcpy knows no bound: 254 characters and the terminator
    // take 255 of the 256 bytes. A null text counts as an empty string.
    const bool fits = std::strlen(value) <= kMaxLeafText;
    if (code == reserrOk && fits)
        std::strcpy(out, value);
    c.api.freeString(&text);
    // A read error takes precedence over the length test, so the caller sees the library's code
    // and kFailed is left for text that is too long.
    if (code != reserrOk)
        return Code(code);
    return fits ? 0 : kFailed;
}

// Fills the record in place and stops at the first required leaf that fails, so after an error the
// record is partly filled. The atmospheric values at the end cannot make it fail.
std::uint32_t ReadDescription(const SContext& c, const char* tag, kdwSCalInfo* info) {
    if (std::strlen(tag) > kMaxTag)
        return kFailed;
    std::strcpy(info->tag, tag);
    if (const std::uint32_t code = ReadLeafText(c, tag, "name", info->name))
        return code;
    if (const std::uint32_t code = ReadLeafText(c, tag, "lens", info->lens))
        return code;
    if (const std::uint32_t code = ReadLeafText(c, tag, "lensFilter", info->lensFilter))
        return code;
    for (const SField& field : kFields)
        if (const std::uint32_t code = ReadField(c, tag, field, info))
            return code;
    // The five values are collected here first because they count only as a set: if four can be
    // read and the fifth cannot, all five fields become 0.
    double atmospheric[std::size(kAtmospheric)] = {};
    bool all = true;
    // The loop ends at the first read that does not succeed, whatever the error, so a camera
    // without the leaves costs one failed request and not five.
    for (std::size_t i = 0; all && i < std::size(kAtmospheric); ++i)
        all = kdw::rtree::Get(c, CalNode(tag, kAtmosphericLeaves[i]).c_str(), &atmospheric[i]) == reserrOk;
    for (std::size_t i = 0; i < std::size(kAtmospheric); ++i)
        info->*kAtmospheric[i] = all ? atmospheric[i] : 0.0;
    return 0;
}

} // namespace

namespace kdw::rtree {

// Receives the lookup table file block by block and spreads it over two arrays: the file holds all
// doubles of x, followed by all doubles of y. With 100 entries half is 800 and total 1600; a block
// of 200 bytes at offset 700 puts 100 bytes at the end of x and 100 at the start of y. Blocks may
// split a double, since the copying is by bytes.
int ioWriteLUT(std::uint32_t offset, void* data, std::uint32_t count, void* context) {
    const auto* target = static_cast<const SLookupTableTarget*>(context);
    const std::uint64_t half = target->size * sizeof(double);
    const std::uint64_t total = 2 * half;
    // A block that starts at or past the end of y is refused. With a size of 0 this holds for
    // every block, so the table pointers are not touched.
    if (offset >= total)
        return -1;
    std::uint64_t at = offset;
    // A block that starts inside the tables and runs past them is cut at their end, and the call
    // still answers 0.
    std::uint64_t left = std::min<std::uint64_t>(count, total - at);
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (at < half && left > 0) {
        const std::uint64_t n = std::min(left, half - at);
        std::memcpy(reinterpret_cast<unsigned char*>(target->x) + at, bytes, n);
        at += n;
        bytes += n;
        left -= n;
    }
    // Bytes are left here only when at has reached half: either the block started in y, or the
    // branch above filled x to its end. The subtraction therefore cannot wrap below zero.
    if (left > 0)
        std::memcpy(reinterpret_cast<unsigned char*>(target->y) + (at - half), bytes, left);
    return 0;
}

} // namespace kdw::rtree

// The null entry means that no cache slot takes part, so the time is asked of the camera at each
// call.
std::uint32_t CKDWSDKRTree::GetOperatingTime(unsigned int* minutes) {
    const SContext c = FileContext();
    return kdw::rtree::Read<std::uint32_t>(c, kOperatingTime, nullptr, minutes);
}

// The range test comes first because preset also indexes the cached entries; the text is then read
// with that preset's calTag entry as its cache.
std::uint32_t CKDWSDKRTree::GetCalTag(unsigned char preset, char* buffer, int size) {
    if (preset >= kdw::rtree::kPresets)
        return kInvalidOperation;
    return Locked([&](const SContext& c, SSettingsCache& k) {
        return kdw::rtree::WithPresetPath(kTagTemplate, preset, true, [&](const char* path) {
            return kdw::rtree::ReadText(c, path, &k.presets[preset].calTag, buffer, size);
        });
    });
}

std::uint32_t CKDWSDKRTree::LoadCal(unsigned char preset, const char* tag) {
    if (preset >= kdw::rtree::kPresets)
        return kInvalidOperation;
    if (!tag)
        return kFailed;
    // Both paths are built before anything is sent, so a path that cannot be formed leaves the
    // camera unchanged.
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        kdw::rtree::SPath loadTag, load;
        if (!kdw::rtree::PresetPath(kLoadTagTemplate, preset, loadTag) ||
            !kdw::rtree::PresetPath(kLoadTemplate, preset, load))
            return kFailed;
        // The order matters: the tag names the calibration and the command then loads it. If
        // writing the tag fails, the command is not sent, as it would act on whatever tag the
        // camera still holds.
        const std::uint32_t code = kdw::rtree::SlowWrite(c, kLoadTimeoutMs, [&]() -> std::uint32_t {
            if (const int written = c.api.setString(c.tree, loadTag.text, tag, true))
                return Code(written);
            return kdw::rtree::Command(c, load.text);
        });
        if (code == 0 && c.cacheEnabled) {
            // A calibration brings its own exposure, NUC, gain, filter, automatic NUC and the detector
            // settings with it.
            kdw::rtree::SPresetEntries& p = k.presets[preset];
            kdw::rtree::Invalidate(p.calTag);
            kdw::rtree::Invalidate(p.integrationWidth);
            kdw::rtree::Invalidate(p.frameWidth);
            kdw::rtree::Invalidate(p.nucName);
            kdw::rtree::Invalidate(p.digitalGain);
            kdw::rtree::Invalidate(p.digitalOffset);
            // From here on the entries belong to the camera and not to one preset, so loading into
            // any preset drops them. A setting that a calibration can change and that gains a
            // cache entry has to be added to this list, or its getter would go on answering the
            // old value.
            kdw::rtree::Invalidate(k.frameSyncMode);
            kdw::rtree::Invalidate(k.superframeWidth);
            kdw::rtree::Invalidate(k.invertEnabled);
            kdw::rtree::Invalidate(k.revertEnabled);
            kdw::rtree::Invalidate(k.gainLevel);
            for (auto& bias : k.fpaBias)
                kdw::rtree::Invalidate(bias);
            kdw::rtree::Invalidate(k.currentFilterID);
            kdw::rtree::Invalidate(k.globalOffsetVoltage);
            kdw::rtree::Invalidate(k.skimmingVoltage);
            kdw::rtree::Invalidate(k.autoNUC);
        }
        return code;
    });
}

std::uint32_t CKDWSDKRTree::UnloadCal(unsigned char preset) {
    if (preset >= kdw::rtree::kPresets)
        return kInvalidOperation;
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        kdw::rtree::SPath path;
        if (!kdw::rtree::PresetPath(kUnloadTemplate, preset, path))
            return kFailed;
        const std::uint32_t code = kdw::rtree::Command(c, path.text);
        // The tag is dropped even when the command failed, so that the next GetCalTag asks the
        // camera which calibration is there.
        if (c.cacheEnabled)
            kdw::rtree::Invalidate(k.presets[preset].calTag);
        return code;
    });
}

// The tags are the child names of the calibration branch, so each can be passed to CalNode to
// reach its leaves.
std::uint32_t CKDWSDKRTree::GetCalTags(tyx::TArray<tyx::CString>& tags) {
    return kdw::rtree::ChildNames(FileContext(), kCals, tags);
}

std::uint32_t CKDWSDKRTree::GetCalName(const char* tag, char* buffer, int size) {
    if (!tag)
        return kFailed;
    return kdw::rtree::ReadText<kdw::rtree::kNameText>(FileContext(), CalNode(tag, "name").c_str(), nullptr,
                                                       buffer, size);
}

std::uint32_t CKDWSDKRTree::GetCalInfo(const char* tag, kdwSCalInfo* info, bool withTables) {
    if (!tag || !info)
        return kFailed;
    const SContext c = FileContext();
    // The shared step gets this object and a callback that reads the description over the tree.
    // The callback captures c and tag by reference, so it may run only while this call lasts.
    return kdw::backend::GetCalInfo(*this, tag, info, withTables,
                                    [&](kdwSCalInfo* record) { return ReadDescription(c, tag, record); });
}

std::uint32_t CKDWSDKRTree::GetCalLookupTableSize(const char* tag, unsigned int* size) {
    if (!tag)
        return kFailed;
    return kdw::rtree::Read<std::uint32_t>(FileContext(), CalNode(tag, "lutSize").c_str(), nullptr, size);
}

// Works in three stages: the number of entries, the file that holds them, and the transfer, in
// which ioWriteLUT fills both tables. Each table needs room for capacity doubles.
std::uint32_t CKDWSDKRTree::GetCalLookupTable(const char* tag, double* table1, double* table2,
                                              unsigned int capacity) {
    if (!tag)
        return kFailed;
    unsigned int entries = 0;
    if (const std::uint32_t code = kdw::backend::CalLookupTableEntries(*this, tag, capacity, &entries))
        return code;
    // Null tables are accepted only for a calibration with no entries.
    if (entries > 0 && (!table1 || !table2))
        return kFailed;
    const SContext c = FileContext();
    char* file = nullptr;
    const int read = c.api.getString(c.tree, CalNode(tag, "lutFile").c_str(), &file);
    kdw::rtree::SFileName path;
    // The path is formed while file is still allocated; releasing the string before this would
    // leave StoreFilePath reading freed memory.
    const std::uint32_t code =
        read == reserrOk ? kdw::rtree::StoreFilePath(c, kdw::rtree::kLookupTableStore, file ? file : "", path)
                         : Code(read);
    c.api.freeString(&file);
    if (code != 0)
        return code;
    if (c.api.fileExists(c.tree, path.text) != reserrOk)
        return kFailed;
    // The entry count, not the capacity, sets where ioWriteLUT splits the file between the tables.
    // The target lives on this stack frame and serves only the transfer below.
    kdw::rtree::SLookupTableTarget target{table1, table2, entries};
    return Code(c.api.recvFile(c.tree, path.text, kdw::rtree::ioWriteLUT, &target, nullptr, nullptr));
}

// The name leaf stands for the whole calibration: 0 means it is there, otherwise the code of the
// failed check is returned.
std::uint32_t CKDWSDKRTree::CalExists(const char* tag) {
    if (!tag)
        return kFailed;
    const SContext c = FileContext();
    return Code(c.api.verify(c.tree, CalNode(tag, "name").c_str()));
}

std::uint32_t CKDWSDKRTree::IsFactoryNUC(const char* nucName, bool* result) {
    if (!nucName || !result)
        return kFailed;
    *result = false;
    // The given name is put through WithExtension first, so that what is compared with the nucFile
    // leaves is a file name ending in .nuc.
    kdw::rtree::SFileName nuc;
    if (!kdw::rtree::WithExtension(nucName, ".nuc", nuc))
        return kFailed;
    tyx::TArray<tyx::CString> tags;
    if (const std::uint32_t code = GetCalTags(tags))
        return code;
    const SContext c = FileContext();
    // Asks for one leaf per calibration and stops at the first match, so the cost grows with the
    // number of calibrations.
    for (const tyx::CString& tag : tags) {
        char* file = nullptr;
        const int code = c.api.getString(c.tree, CalNode(tag.c_str(), "nucFile").c_str(), &file);
        // The comparison ignores case and must come before the string is released. A null text is
        // compared as an empty name.
        const bool same = code == reserrOk && strcasecmp(file ? file : "", nuc.text) == 0;
        c.api.freeString(&file);
        // A calibration whose leaf cannot be read ends the search with its code, and the result
        // stays false.
        if (code != reserrOk)
            return Code(code);
        if (same) {
            *result = true;
            return 0;
        }
    }
    return 0;
}

std::uint32_t CKDWSDKRTree::IsFactoryCalibrated(bool* calibrated) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (c.cacheEnabled && k.factoryCalibrated.valid) {
            *calibrated = k.factoryCalibrated.value;
            return 0;
        }
        bool value = false;
        const int code = kdw::rtree::Get(c, kFactoryCalibrated, &value);
        // A camera without the node, or that cannot answer it, is not factory-calibrated.
        if (code == reserrPathNotFound || code == reserrOperationFailed)
            value = false;
        else if (code != reserrOk)
            return Code(code);
        *calibrated = value;
        // The two error codes taken as a no are cached as false too, so such a camera is asked
        // once while the cache is enabled.
        if (c.cacheEnabled)
            k.factoryCalibrated = {value, true};
        return 0;
    });
}

// Returns the caller's own buffer, and null only when buffer is null. A null tag or field, or a
// path of 512 bytes or more with its terminator, leaves an empty string, so the caller must test
// the content and not the pointer.
char* _kdwResourceForCal(char* buffer, const char* tag, const char* field) {
    if (!buffer)
        return nullptr;
    buffer[0] = '\0';
    if (!tag || !field)
        return buffer;
    const std::string path = CalNode(tag, field);
    if (path.size() < kCalPathBytes)
        std::memcpy(buffer, path.c_str(), path.size() + 1);
    return buffer;
}

std::uint32_t _kdwGetString(resSResTree* tree, const char* path, char* buffer, int size) {
    if (!tree || !path)
        return kFailed;
    // A context made on the spot for a bare tree: it has caching off and does not pass through the
    // Locked of any CKDWSDKRTree object.
    const SContext c{tyx::res::LibraryApi(), tree, false};
    return kdw::rtree::ReadText<kdw::rtree::kNameText>(c, path, nullptr, buffer, size);
}
