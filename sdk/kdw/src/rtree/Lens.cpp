// Focus over the resource tree: presence, range, position and moves, and auto-focus with its
// status, result and wait. A camera drives its lens itself (".system.lens.") or carries a Drosk
// lens controller (".drosk.settings."); each operation with both nodes reads the detector
// constants first and takes the branch droskLens selects. Every move drops the cached focus
// position, so that the next read asks the camera where the lens went.
#include "KDWSDKRTree.h"

using kdw::rtree::Code;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

struct SBranches {
    const char* lens;
    const char* drosk;
};

constexpr SBranches kFocusPresent{".system.lens.focusPresent", nullptr};
constexpr SBranches kAutoFocusFull{".system.lens.autoFocusFull", ".drosk.settings.autoFocusFull"};
constexpr SBranches kAutoFocusFast{".system.lens.autoFocusFast", ".drosk.settings.autoFocusFast"};
constexpr SBranches kStatusCode{".system.lens.autoFocusStatusCode", ".drosk.settings.autoFocusStatusCode"};
constexpr SBranches kStatusText{".system.lens.autoFocusStatusText", ".drosk.settings.autoFocusStatusText"};
constexpr SBranches kResultCode{".system.lens.autoFocusResultCode", ".drosk.settings.autoFocusResultCode"};
constexpr SBranches kResultText{".system.lens.autoFocusResultText", ".drosk.settings.autoFocusResultText"};
constexpr SBranches kFocusMin{".system.lens.focusMin", ".drosk.settings.focusNear"};
constexpr SBranches kFocusMax{".system.lens.focusMax", ".drosk.settings.focusFar"};
constexpr SBranches kFocusPos{".system.lens.focusPos", ".drosk.settings.focus"};
constexpr SBranches kFocusCurrent{".system.lens.focusRealTimePos", ".drosk.settings.focusCurrent"};
constexpr SBranches kFocusNear{".system.lens.focusNear", ".drosk.settings.focusGoNear"};
constexpr SBranches kFocusFar{".system.lens.focusFar", ".drosk.settings.focusGoFar"};
constexpr SBranches kFocusMove{".system.lens.focusMove", ".drosk.settings.focusMove"};
constexpr SBranches kFocusMoveBy{".system.lens.focusMoveBy", ".drosk.settings.focusMoveBy"};
constexpr SBranches kFocusMoveTo{".system.lens.focusMoveTo", ".drosk.settings.focusMoveTo"};

constexpr std::uint32_t kFocusMoveTimeoutMs = 30000;
constexpr int kStatusTextBytes = 256;

// Focus moves write with the notify flag clear.
constexpr bool kMoveNotify = false;

void DropFocusPos(const SContext& c, SSettingsCache& k) {
    if (c.cacheEnabled)
        kdw::rtree::Invalidate(k.focusPos);
}

// A u16 code, then its text by the text-copy rule (the code has been delivered when the text does
// not fit).
std::uint32_t CodeAndText(const SContext& c, const char* codePath, const char* textPath, unsigned short* code,
                          char* text, int size) {
    if (const std::uint32_t failed = kdw::rtree::Read<std::uint16_t>(c, codePath, nullptr, code))
        return failed;
    return kdw::rtree::ReadText<1>(c, textPath, nullptr, text, size);
}

// Runs body with the node of the branch in use, under the lock, after the detector constants.
template <class F> std::uint32_t OnBranch(CKDWSDKRTree& sdk, const SBranches& nodes, F&& body) {
    return sdk.Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (const std::uint32_t code = sdk.GetConstants())
            return code;
        return body(c, k, sdk.droskLens() ? nodes.drosk : nodes.lens);
    });
}

// The end of an auto-focus start: the shared finish, then the focus position dropped on success.
std::uint32_t FinishAndDrop(CKDWSDKRTree& sdk, std::uint32_t started, bool wait) {
    const std::uint32_t code = kdw::backend::FinishAutoFocus(sdk, started, wait);
    if (code == 0) {
        sdk.Locked([](const SContext& c, SSettingsCache& k) -> std::uint32_t {
            DropFocusPos(c, k);
            return 0;
        });
    }
    return code;
}

} // namespace

std::uint32_t CKDWSDKRTree::GetFocusPresent(bool* present) {
    return OnBranch(*this, kFocusPresent, [&](const SContext& c, SSettingsCache& k, const char* path) {
        if (!path) { // a Drosk controller always drives the focus
            *present = true;
            return 0u;
        }
        return kdw::rtree::Read(c, path, &k.focusPresent, present);
    });
}

std::uint32_t CKDWSDKRTree::AutoFocusFull(bool wait) {
    const std::uint32_t started =
        OnBranch(*this, kAutoFocusFull, [&](const SContext& c, SSettingsCache&, const char* path) {
            return kdw::rtree::Command(c, path);
        });
    return FinishAndDrop(*this, started, wait);
}

std::uint32_t CKDWSDKRTree::AutoFocusFast(bool wait) {
    const std::uint32_t started =
        OnBranch(*this, kAutoFocusFast, [&](const SContext& c, SSettingsCache&, const char* path) {
            return kdw::rtree::Command(c, path);
        });
    return FinishAndDrop(*this, started, wait);
}

// Each status read takes the lock for itself alone and never while the wait sleeps, so that other
// threads go on with the camera while the lens focuses.
std::uint32_t CKDWSDKRTree::WaitForAutoFocusDone() {
    return kdw::backend::WaitForAutoFocusDone(
        [this](unsigned short* code) {
            char text[kStatusTextBytes];
            return GetAutoFocusStatus(code, text, sizeof text);
        },
        m_waitClock);
}

std::uint32_t CKDWSDKRTree::GetAutoFocusStatus(unsigned short* code, char* text, int size) {
    return OnBranch(*this, kStatusCode, [&](const SContext& c, SSettingsCache&, const char* path) {
        return CodeAndText(c, path, droskLens() ? kStatusText.drosk : kStatusText.lens, code, text, size);
    });
}

std::uint32_t CKDWSDKRTree::GetAutoFocusResult(unsigned short* code, char* text, int size) {
    return OnBranch(*this, kResultCode, [&](const SContext& c, SSettingsCache&, const char* path) {
        return CodeAndText(c, path, droskLens() ? kResultText.drosk : kResultText.lens, code, text, size);
    });
}

std::uint32_t CKDWSDKRTree::GetFocusRange(unsigned int* minimum, unsigned int* maximum) {
    return OnBranch(*this, kFocusMin,
                    [&](const SContext& c, SSettingsCache& k, const char*) -> std::uint32_t {
                        if (c.cacheEnabled && k.focusRange.valid) {
                            *minimum = k.focusRange.value.minimum;
                            *maximum = k.focusRange.value.maximum;
                            return 0;
                        }
                        const bool drosk = droskLens();
                        kdw::rtree::SFocusRange range;
                        if (const std::uint32_t code = kdw::rtree::Read<std::uint32_t>(
                                c, drosk ? kFocusMin.drosk : kFocusMin.lens, nullptr, &range.minimum))
                            return code;
                        if (const std::uint32_t code = kdw::rtree::Read<std::uint32_t>(
                                c, drosk ? kFocusMax.drosk : kFocusMax.lens, nullptr, &range.maximum))
                            return code;
                        *minimum = range.minimum;
                        *maximum = range.maximum;
                        if (c.cacheEnabled)
                            k.focusRange = {range, true};
                        return 0;
                    });
}

std::uint32_t CKDWSDKRTree::GetFocusPos(unsigned int* position) {
    return OnBranch(*this, kFocusPos, [&](const SContext& c, SSettingsCache& k, const char* path) {
        return kdw::rtree::Read<std::uint32_t>(c, path, &k.focusPos, position);
    });
}

std::uint32_t CKDWSDKRTree::SetFocusPos(unsigned int position) {
    return OnBranch(*this, kFocusPos, [&](const SContext& c, SSettingsCache& k, const char* path) {
        return kdw::rtree::SlowWrite(c, kFocusMoveTimeoutMs, [&] {
            return kdw::rtree::Write<std::uint32_t>(c, path, &k.focusPos, position);
        });
    });
}

std::uint32_t CKDWSDKRTree::GetFocusCurrentPos(unsigned int* position) {
    return OnBranch(*this, kFocusCurrent, [&](const SContext& c, SSettingsCache&, const char* path) {
        return kdw::rtree::Read<std::uint32_t>(c, path, nullptr, position);
    });
}

namespace {

// A move: the write, then the cached position dropped once the tree took it.
template <class T> std::uint32_t Move(CKDWSDKRTree& sdk, const SBranches& nodes, T value) {
    return OnBranch(sdk, nodes, [&](const SContext& c, SSettingsCache& k, const char* path) {
        const std::uint32_t code = kdw::rtree::Write<T>(c, path, nullptr, value, kMoveNotify);
        if (code == 0)
            DropFocusPos(c, k);
        return code;
    });
}

std::uint32_t GoTo(CKDWSDKRTree& sdk, const SBranches& nodes) {
    return OnBranch(sdk, nodes, [&](const SContext& c, SSettingsCache& k, const char* path) {
        const std::uint32_t code =
            kdw::rtree::SlowWrite(c, kFocusMoveTimeoutMs, [&] { return kdw::rtree::Command(c, path); });
        if (code == 0)
            DropFocusPos(c, k);
        return code;
    });
}

} // namespace

std::uint32_t CKDWSDKRTree::FocusNear() {
    return GoTo(*this, kFocusNear);
}

std::uint32_t CKDWSDKRTree::FocusFar() {
    return GoTo(*this, kFocusFar);
}

std::uint32_t CKDWSDKRTree::FocusMove(int speed) {
    return Move<std::int32_t>(*this, kFocusMove, speed);
}

std::uint32_t CKDWSDKRTree::FocusMoveBy(int counts) {
    return Move<std::int32_t>(*this, kFocusMoveBy, counts);
}

std::uint32_t CKDWSDKRTree::FocusMoveTo(unsigned int position) {
    return Move<std::uint32_t>(*this, kFocusMoveTo, position);
}
