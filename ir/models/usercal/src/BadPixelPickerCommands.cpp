/*
 * Lets bad pixels be edited in the corrections of up to eight presets, with a way back. Preparing
 * clones each concerned correction into the store, makes missing bad-pixel tables and lists the
 * marked pixels; toggling then writes single pixels, and restoring puts the clones back. Presets
 * travel as a bit mask, bit p for preset p. The store joins preparing to restoring, and changes to
 * the array or its tables are made under the write lock.
 */
#include "tyxir/usercal/internal/BadPixelPickerCommands.h"

#include "tyx/NormFile.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cstddef>
#include <vector>

namespace tyx::ir::usercal {

namespace {

using tyx::reduce::CCorrectionReduceObject;

constexpr int kPresets = 8;

bool Concerns(std::uint8_t presets, int p) {
    return (presets & (1u << p)) != 0;
}

// The frame size of the source; 0 × 0 without source information.
void FrameSize(tyx::reduce::CReduceObjectArray& objects, std::uint16_t& width, std::uint16_t& height) {
    width = height = 0;
    if (const auto info = objects.GetSourceInfo(false)) {
        width = info->frameWidth;
        height = info->frameHeight;
    }
}

} // namespace

// Preset 3 gives the mask 0x08, while -1 and -2 select all available presets. A number outside
// these and 0 to 7 gives an empty mask, for which the other functions do nothing.
std::uint8_t BadPixelPresetsConcerned(int activePreset, std::uint8_t available) {
    if (activePreset == -1 || activePreset == -2)
        return available;
    if (activePreset >= 0 && activePreset < kPresets)
        return std::uint8_t(1u << activePreset);
    return 0;
}

QList<RoiImageView::BadPixelInfo> PrepareBadPixelPicker(tyx::reduce::CReduceObjectArray& objects,
                                                        SBadPixelPickerStore& store, std::uint8_t presets) {
    // The kept corrections hold their tables alive for the scan below, whatever replaces them in
    // the array meanwhile.
    std::vector<tyx::TSharedPtr<CCorrectionReduceObject>> kept;
    std::uint16_t width = 0, height = 0;
    {
        tyx::reduce::CReduceObjectsWriteLock lock(objects);
        FrameSize(objects, width, height);
        for (int p = 0; p < kPresets; ++p) {
            if (!Concerns(presets, p))
                continue;
            const auto preset = static_cast<unsigned char>(p);
            const auto existing = objects.GetCorrection(preset, false);
            // The clone is taken before a table is made below, so it shows the state before
            // picking. An empty backup records that the preset had no correction; restoring then
            // only removes the present one.
            store.backups[p] = existing ? tyx::TSharedPtr<CCorrectionReduceObject>(existing->Clone())
                                        : tyx::TSharedPtr<CCorrectionReduceObject>();
            store.prepared = std::uint8_t(store.prepared | (1u << p));
            const auto correction = objects.GetCorrection(preset, true);
            if (!correction)
                continue;
            if (!correction->hasBadPixels()) {
                if (!correction->Create(width, height, p, CCorrectionReduceObject::TableBadPixels))
                    continue;
                correction->valid = true;
            }
            // A table of another size than the frame (a damaged source) is not scanned.
            if (correction->width == width && correction->height == height)
                kept.push_back(correction);
        }
    }
    QList<RoiImageView::BadPixelInfo> list;
    if (kept.empty())
        return list;
    // The write lock ended with the block above; the scan only reads and takes the read lock.
    tyx::reduce::CReduceObjectsReadLock lock(objects);
    const std::size_t count = std::size_t(width) * height;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t bad = 0;
        for (const auto& correction : kept)
            if (correction->badPixelMap()[i] != 0)
                ++bad;
        // Partial means that only some of the scanned corrections mark the pixel: 2 of 3 gives
        // true, 3 of 3 false. In a frame 640 wide, index 1283 becomes x 3, y 2.
        if (bad != 0)
            list.append(
                RoiImageView::BadPixelInfo{QPoint(int(i % width), int(i / width)), bad != kept.size()});
    }
    return list;
}

// The tables are set to value, not inverted, so presets that disagreed about the pixel agree
// afterwards.
void ToggleBadPixel(tyx::reduce::CReduceObjectArray& objects, int x, int y, std::uint8_t presets,
                    std::uint8_t value) {
    tyx::reduce::CReduceObjectsWriteLock lock(objects);
    std::uint16_t width = 0, height = 0;
    FrameSize(objects, width, height);
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const std::size_t index = std::size_t(y) * width + std::size_t(x);
    for (int p = 0; p < kPresets; ++p) {
        if (!Concerns(presets, p))
            continue;
        const auto correction = objects.GetCorrection(static_cast<unsigned char>(p), false);
        if (!correction || !correction->hasBadPixels() || correction->width != width ||
            correction->height != height)
            continue;
        correction->badPixelMap()[index] = value;
        // The substitutions depend on the map and are set up again after the change; otherwise
        // they would still describe the old map.
        tyx::CNormFile::SetupBPSubs(correction->badPixelMap(), correction->substitutions(), width, height);
    }
}

void RestoreBadPixelPicker(tyx::reduce::CReduceObjectArray& objects, SBadPixelPickerStore& store) {
    tyx::reduce::CReduceObjectsWriteLock lock(objects);
    for (int p = 0; p < kPresets; ++p) {
        // The prepared mask decides, not the backup pointer, because an empty backup is also a
        // state to go back to.
        if (!Concerns(store.prepared, p))
            continue;
        objects.RemoveObjectOfType(CCorrectionReduceObject::classTypeID(), p);
        if (store.backups[p])
            objects.Add(tyx::TSharedPtr<tyx::reduce::IReduceObject>(store.backups[p]));
        store.backups[p] = {};
    }
    // With the mask cleared, a second restore changes nothing.
    store.prepared = 0;
}

} // namespace tyx::ir::usercal
