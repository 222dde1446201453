// The video overlay's operations that are more than one node read or written by a rule: the colour
// and background of one item and of all text items at once, the two ROI colours, the camera's
// overlay defaults, and the user-defined field (whether the camera has it, and its text of at most
// 64 characters). The display flags, the colour getters and the clear commands are rows of the
// node table.
#include "KDWSDKRTree.h"
#include "OverlayItems.h"

#include <cstring>
#include <iterator>

using kdw::rtree::Code;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

constexpr const char* kOverlay = ".system.settings.overlay";
constexpr const char* kGoToDefault = ".system.settings.overlay.goToDefault";
constexpr const char* kUserFieldDisplay = ".system.settings.overlay.userDefinedField.display";
constexpr const char* kUserText = ".system.settings.overlay.userDefinedField.userText";

// The display flags the camera's defaults may change.
constexpr kdw::rtree::TEntry<bool> kdw::rtree::SOverlayShown::*kShownFlags[] = {
    &kdw::rtree::SOverlayShown::date,
    &kdw::rtree::SOverlayShown::time,
    &kdw::rtree::SOverlayShown::logo,
    &kdw::rtree::SOverlayShown::fov,
    &kdw::rtree::SOverlayShown::zoom,
    &kdw::rtree::SOverlayShown::focus,
    &kdw::rtree::SOverlayShown::lensTemperature,
    &kdw::rtree::SOverlayShown::airGapTemperature,
    &kdw::rtree::SOverlayShown::internalTemperature,
    &kdw::rtree::SOverlayShown::chassisTemperature,
    &kdw::rtree::SOverlayShown::frontPanelTemperature,
    &kdw::rtree::SOverlayShown::agcROI,
    &kdw::rtree::SOverlayShown::autoFocusROI,
    &kdw::rtree::SOverlayShown::flag,
    &kdw::rtree::SOverlayShown::palette,
    &kdw::rtree::SOverlayShown::irig,
    &kdw::rtree::SOverlayShown::frameRate,
    &kdw::rtree::SOverlayShown::preset,
    &kdw::rtree::SOverlayShown::operatingTime,
    &kdw::rtree::SOverlayShown::message,
    &kdw::rtree::SOverlayShown::cameraInfo,
    &kdw::rtree::SOverlayShown::stateFilename,
};
static_assert(std::size(kShownFlags) == 22);

// The effective buffer of the user-defined text: its 64 characters and a terminator. The text rule
// (length plus terminator strictly below the size) then delivers at most 63 of them.
constexpr int kUserTextBuffer = static_cast<int>(kdw::rtree::kUserText) + 1;

// Writes the colour to the item's colour node ("fgColor" or "bgColor"); a displayed item is hidden
// and shown again. The display flag is read from the camera, which may have changed it.
std::uint32_t ColourItem(const SContext& c, const char* item, const char* node, std::uint8_t colour) {
    if (!item || !*item)
        return kdw::rtree::kInvalidOperation;
    kdw::rtree::SPath group;
    kdw::rtree::SPath display;
    kdw::rtree::SPath colourPath;
    if (!kdw::rtree::JoinPath(kOverlay, item, group) ||
        !kdw::rtree::JoinPath(group.text, "display", display) ||
        !kdw::rtree::JoinPath(group.text, node, colourPath))
        return kdw::rtree::kFailed;
    bool shown = false;
    if (const int code = kdw::rtree::Get(c, display.text, &shown); code != reserrOk)
        return Code(code);
    if (const int code = kdw::rtree::Set(c, colourPath.text, colour, true); code != reserrOk)
        return Code(code);
    if (!shown)
        return 0;
    if (const int code = kdw::rtree::Set(c, display.text, false, true); code != reserrOk)
        return Code(code);
    return Code(kdw::rtree::Set(c, display.text, true, true));
}

// Every text item in turn; the first failure stops, and the entry takes the colour only when all
// of them did.
std::uint32_t ColourTextItems(const SContext& c, const char* node, std::uint8_t colour,
                              kdw::rtree::TEntry<std::uint8_t>& entry) {
    for (const char* item : kdw::rtree::kOverlayTextItems) {
        if (const std::uint32_t code = ColourItem(c, item, node, colour))
            return code;
    }
    if (c.cacheEnabled)
        entry = {colour, true};
    return 0;
}

bool IsItem(const char* item, const char* name) {
    return item && std::strcmp(item, name) == 0;
}

std::uint32_t ColourOneItem(const SContext& c, const char* item, std::uint8_t colour,
                            kdw::rtree::TEntry<std::uint8_t>& entry) {
    const std::uint32_t code = ColourItem(c, item, "fgColor", colour);
    if (code == 0 && c.cacheEnabled)
        entry = {colour, true};
    return code;
}

} // namespace

// The colour getters read the date's colours and the two ROI frames' own: a single item written
// here makes the entry that reads its node ask again, whatever the later steps answered.
std::uint32_t CKDWSDKRTree::SetVideoOverlayItemColor(const char* item, unsigned char colour) {
    return Locked([&](const SContext& c, SSettingsCache& k) {
        const std::uint32_t code = ColourItem(c, item, "fgColor", colour);
        if (IsItem(item, "date"))
            kdw::rtree::Invalidate(k.overlayTextColor);
        else if (IsItem(item, "agcROI"))
            kdw::rtree::Invalidate(k.overlayAGCROIColor);
        else if (IsItem(item, "autoFocusROI"))
            kdw::rtree::Invalidate(k.overlayFocusROIColor);
        return code;
    });
}

std::uint32_t CKDWSDKRTree::SetVideoOverlayItemBackground(const char* item, unsigned char colour) {
    return Locked([&](const SContext& c, SSettingsCache& k) {
        const std::uint32_t code = ColourItem(c, item, "bgColor", colour);
        if (IsItem(item, "date"))
            kdw::rtree::Invalidate(k.overlayTextBackground);
        return code;
    });
}

std::uint32_t CKDWSDKRTree::SetVideoOverlayTextColor(unsigned char index) {
    return Locked([&](const SContext& c, SSettingsCache& k) {
        return ColourTextItems(c, "fgColor", index, k.overlayTextColor);
    });
}

std::uint32_t CKDWSDKRTree::SetVideoOverlayTextBackground(unsigned char index) {
    return Locked([&](const SContext& c, SSettingsCache& k) {
        return ColourTextItems(c, "bgColor", index, k.overlayTextBackground);
    });
}

std::uint32_t CKDWSDKRTree::SetVideoOverlayAGCROIColor(unsigned char index) {
    return Locked([&](const SContext& c, SSettingsCache& k) {
        return ColourOneItem(c, "agcROI", index, k.overlayAGCROIColor);
    });
}

std::uint32_t CKDWSDKRTree::SetVideoOverlayFocusROIColor(unsigned char index) {
    return Locked([&](const SContext& c, SSettingsCache& k) {
        return ColourOneItem(c, "autoFocusROI", index, k.overlayFocusROIColor);
    });
}

// The camera's overlay defaults, with the AGC ROI shown when enabled; the display flags the
// defaults may have changed are asked again afterwards.
std::uint32_t CKDWSDKRTree::VideoOverlayUseDefaults() {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (const std::uint32_t code = kdw::rtree::Command(c, kGoToDefault))
            return code;
        if (const std::uint32_t code = SetVideoAGCROIShowWhenEnabled(true))
            return code;
        if (c.cacheEnabled) {
            for (const auto flag : kShownFlags)
                kdw::rtree::Invalidate(k.overlayShown.*flag);
            kdw::rtree::Invalidate(k.userFieldShown);
        }
        return 0;
    });
}

// Never a failure: a camera that cannot be asked has no field, and that answer is not cached.
std::uint32_t CKDWSDKRTree::GetVideoOverlayUserDefinedFieldAvailable(bool* available) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (!available)
            return kdw::rtree::kFailed;
        if (c.cacheEnabled && k.userFieldAvailable.valid) {
            *available = k.userFieldAvailable.value;
            return 0;
        }
        bool exists = false;
        const bool answered = kdw::rtree::NodeExists(c, kUserFieldDisplay, &exists) == 0;
        *available = exists;
        if (answered && c.cacheEnabled)
            k.userFieldAvailable = {exists, true};
        return 0;
    });
}

// The buffer is emptied first; at most 63 characters are delivered, whatever its size.
std::uint32_t CKDWSDKRTree::GetVideoOverlayUserDefinedFieldText(char* text, int size) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (text && size > 0)
            text[0] = '\0';
        return kdw::rtree::ReadText(c, kUserText, &k.userText, text,
                                    size < kUserTextBuffer ? size : kUserTextBuffer);
    });
}

// More than 64 characters are refused with nothing written.
std::uint32_t CKDWSDKRTree::SetVideoOverlayUserDefinedFieldText(const char* text) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (text && std::strlen(text) > kdw::rtree::kUserText)
            return Code(reserrWrongInDataSize);
        return kdw::rtree::WriteText(c, kUserText, &k.userText, text);
    });
}
