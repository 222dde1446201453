// The filter wheel where an operation is more than one node read or written by a rule (the scan, the
// four positions, the filter count and replaceability with their defaults, the configuration
// slots), and the calibration flag's cooler switch, held as the text "On" or "Off". The plain and
// cached values are rows of the node table.
#include "KDWSDKRTree.h"
#include "kdw/internal/Status.h"

#include "kdw/internal/FilterSteps.h"

#include <strings.h>

using kdw::rtree::Code;
using kdw::rtree::kFailed;
using kdw::rtree::NodeExists;
using kdw::rtree::SContext;
using kdw::rtree::SPath;
using kdw::rtree::SSettingsCache;

namespace {

constexpr const char* kScan = ".system.settings.filter.scan";
constexpr const char* kNumFilters = ".system.settings.filter.numFilters";
constexpr const char* kReplaceable = ".system.settings.filter.replaceable";
constexpr const char* kCoolerPower = ".system.settings.flag.coolerPower";
constexpr std::uint32_t kScanTimeoutMs = 30000;
using kdw::internal::kNotSupported;

// The template with its last character, a '0', replaced by the digit (a position or slot, 0 to 3).
SPath Numbered(const char* pathTemplate, unsigned digit) {
    SPath path;
    const std::size_t length = std::strlen(pathTemplate);
    std::memcpy(path.text, pathTemplate, length + 1);
    path.text[length - 1] = static_cast<char>('0' + digit);
    return path;
}

SPath PositionNode(unsigned position) {
    return Numbered(".system.settings.filter.filterAt0", position);
}

SPath SlotNode(unsigned slot) {
    return Numbered(".system.settings.filter.config.filterIDInSlot0", slot);
}

// A wheel that was scanned or reconfigured may hold other filters, and may have turned.
void ForgetFilters(SSettingsCache& k) {
    for (auto& id : k.filterIDs)
        kdw::rtree::Invalidate(id);
    kdw::rtree::Invalidate(k.currentFilterID);
}

// A cached read of a node the camera may not have: a valid entry answers first, and a missing node
// is answered by fallback, which is not cached.
template <class T, class F>
std::uint32_t ReadStated(const SContext& c, const char* path, kdw::rtree::TEntry<T>& entry, T* out,
                         F&& fallback) {
    if (c.cacheEnabled && entry.valid) {
        *out = entry.value;
        return 0;
    }
    bool stated = false;
    if (const std::uint32_t code = NodeExists(c, path, &stated))
        return code;
    if (!stated)
        return fallback();
    return kdw::rtree::Read(c, path, &entry, out);
}

} // namespace

std::uint32_t CKDWSDKRTree::ScanFilters() {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        const std::uint32_t code =
            kdw::rtree::SlowWrite(c, kScanTimeoutMs, [&] { return kdw::rtree::Command(c, kScan); });
        if (code == 0)
            ForgetFilters(k);
        return code;
    });
}

// Each position stands alone: one that answers is delivered (and cached) even when others fail, and
// a failing one leaves its output untouched. Only when all four fail is position 0's error returned.
std::uint32_t CKDWSDKRTree::GetFilterIDs(unsigned char* id0, unsigned char* id1, unsigned char* id2,
                                         unsigned char* id3) {
    unsigned char* const outs[kdw::rtree::kFilterPositions] = {id0, id1, id2, id3};
    for (unsigned char* out : outs)
        if (!out)
            return kFailed;
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        std::uint32_t first = 0;
        bool any = false;
        for (unsigned i = 0; i < kdw::rtree::kFilterPositions; ++i) {
            const std::uint32_t code = kdw::rtree::Read(c, PositionNode(i).text, &k.filterIDs[i], outs[i]);
            if (i == 0)
                first = code;
            any = any || code == 0;
        }
        return any ? 0 : first;
    });
}

std::uint32_t CKDWSDKRTree::GetNumFilters(unsigned char* count) {
    if (!count)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache& k) {
        return ReadStated(c, kNumFilters, k.numFilters, count,
                          [&] { return kdw::backend::DefaultNumFilters(count); });
    });
}

std::uint32_t CKDWSDKRTree::GetFilterReplaceable(bool* replaceable) {
    if (!replaceable)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache& k) {
        return ReadStated(c, kReplaceable, k.filterReplaceable, replaceable,
                          [&] { return kdw::backend::DefaultFilterReplaceable(*this, replaceable); });
    });
}

std::uint32_t CKDWSDKRTree::GetFilterIDInSlot(unsigned char slot, unsigned char* id) {
    if (const std::uint32_t code = kdw::backend::CheckFilterSlot(slot))
        return code;
    if (!id)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache& k) {
        return ReadStated(c, SlotNode(slot).text, k.slotFilterIDs[slot], id, [] { return kNotSupported; });
    });
}

std::uint32_t CKDWSDKRTree::SetFilterIDInSlot(unsigned char slot, unsigned char id) {
    if (const std::uint32_t code = kdw::backend::CheckFilterSlot(slot))
        return code;
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        const SPath node = SlotNode(slot);
        bool exists = false;
        if (const std::uint32_t code = NodeExists(c, node.text, &exists))
            return code;
        if (!exists)
            return kNotSupported;
        if (const std::uint32_t code = kdw::rtree::Write(c, node.text, &k.slotFilterIDs[slot], id))
            return code;
        ForgetFilters(k);
        return 0;
    });
}

// The switch is a text the camera may spell in any case; a failed read is answered as it is.
std::uint32_t CKDWSDKRTree::GetFlagCoolerEnabled(bool* enabled) {
    if (!enabled)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (c.cacheEnabled && k.flagCoolerEnabled.valid) {
            *enabled = k.flagCoolerEnabled.value;
            return 0;
        }
        char* text = nullptr;
        const int code = c.api.getString(c.tree, kCoolerPower, &text);
        const bool on = code == reserrOk && text && strcasecmp(text, "on") == 0;
        c.api.freeString(&text);
        if (code != reserrOk)
            return Code(code);
        *enabled = on;
        if (c.cacheEnabled)
            k.flagCoolerEnabled = {on, true};
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::SetFlagCoolerEnabled(bool enabled) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (const int code = c.api.setString(c.tree, kCoolerPower, enabled ? "On" : "Off", true))
            return Code(code);
        if (c.cacheEnabled)
            k.flagCoolerEnabled = {enabled, true};
        return 0;
    });
}
