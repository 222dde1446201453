// Focus over the resource tree: presence, range, position and moves, the paced move and focus to a
// distance, and auto-focus with its region of interest, status, result and wait. The branch rule
// and the shared move steps are in LensBranch.h.
#include "LensBranch.h"

using kdw::rtree::Code;
using kdw::rtree::SBranches;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

// Each pair gives the path on the camera's own lens first and the path on the Drosk controller
// second. The null here means that the controller has no such node, and GetFocusPresent must
// handle it.
constexpr SBranches kFocusPresent{".system.lens.focusPresent", nullptr};
constexpr SBranches kAutoFocusFull{".system.lens.autoFocusFull", ".drosk.settings.autoFocusFull"};
constexpr SBranches kAutoFocusFast{".system.lens.autoFocusFast", ".drosk.settings.autoFocusFast"};
constexpr SBranches kStatusCode{".system.lens.autoFocusStatusCode", ".drosk.settings.autoFocusStatusCode"};
constexpr SBranches kStatusText{".system.lens.autoFocusStatusText", ".drosk.settings.autoFocusStatusText"};
constexpr SBranches kResultCode{".system.lens.autoFocusResultCode", ".drosk.settings.autoFocusResultCode"};
constexpr SBranches kResultText{".system.lens.autoFocusResultText", ".drosk.settings.autoFocusResultText"};
// The Drosk controller names its limits near and far: near serves as the minimum and far as the
// maximum.
constexpr SBranches kFocusMin{".system.lens.focusMin", ".drosk.settings.focusNear"};
constexpr SBranches kFocusMax{".system.lens.focusMax", ".drosk.settings.focusFar"};
constexpr SBranches kFocusPos{".system.lens.focusPos", ".drosk.settings.focus"};
constexpr SBranches kFocusCurrent{".system.lens.focusRealTimePos", ".drosk.settings.focusCurrent"};
constexpr SBranches kFocusNear{".system.lens.focusNear", ".drosk.settings.focusGoNear"};
constexpr SBranches kFocusFar{".system.lens.focusFar", ".drosk.settings.focusGoFar"};
constexpr SBranches kFocusMove{".system.lens.focusMove", ".drosk.settings.focusMove"};
constexpr SBranches kFocusMoveBy{".system.lens.focusMoveBy", ".drosk.settings.focusMoveBy"};
constexpr SBranches kFocusMoveTo{".system.lens.focusMoveTo", ".drosk.settings.focusMoveTo"};
constexpr SBranches kROIShow{".system.lens.autoFocusROIShowWhenFocusing",
                             ".drosk.settings.autoFocusROIShowWhenFocusing"};
// These three nodes have no Drosk counterpart, so they are plain paths and their operations do not
// choose a branch.
constexpr const char* kFocusPacedMove = ".system.lens.focusPacedMove";
constexpr const char* kFocusToDistance = ".system.lens.focusToDistance";
constexpr const char* kFocusToDistanceAvailable = ".system.lens.focusToDistanceAvailable";

// Room for the status text that the wait has to receive although it uses only the code.
constexpr int kStatusTextBytes = 256;

// Focus moves write with the notify flag clear.
constexpr bool kFocusMoveNotify = false;

using kdw::rtree::DropFocusPos;
using kdw::rtree::OnBranch;

// A u16 code, then its text by the text-copy rule (the code has been delivered when the text does
// not fit).
std::uint32_t CodeAndText(const SContext& c, const char* codePath, const char* textPath, unsigned short* code,
                          char* text, int size) {
    // The null cache entry makes each call ask the camera, as status and result change while the
    // lens focuses. If the code cannot be read, the text is not requested.
    if (const std::uint32_t failed = kdw::rtree::Read<std::uint16_t>(c, codePath, nullptr, code))
        return failed;
    return kdw::rtree::ReadText<1>(c, textPath, nullptr, text, size);
}

// The end of an auto-focus start: the shared finish, then the focus position dropped on success.
std::uint32_t FinishAndDrop(CKDWSDKRTree& sdk, std::uint32_t started, bool wait) {
    // The start code is passed on unchecked, so the shared finish also decides what a failed start
    // returns.
    const std::uint32_t code = kdw::backend::FinishAutoFocus(sdk, started, wait);
    if (code == 0) {
        // The lock is taken just for the drop, after any wait has ended. The focus run has moved
        // the lens, so a cached position no longer holds.
        sdk.Locked([](const SContext& c, SSettingsCache& k) -> std::uint32_t {
            DropFocusPos(c, k);
            return 0;
        });
    }
    return code;
}

} // namespace

// Answers without a request when the Drosk controller is in use, and otherwise through the cache.
std::uint32_t CKDWSDKRTree::GetFocusPresent(bool* present) {
    return OnBranch(*this, kFocusPresent, [&](const SContext& c, SSettingsCache& k, const char* path) {
        if (!path) { // a Drosk controller always drives the focus
            *present = true;
            // The unsigned literal is needed: both returns of the lambda must deduce the same
            // type, and a plain 0 would be int.
            return 0u;
        }
        return kdw::rtree::Read(c, path, &k.focusPresent, present);
    });
}

// Sends the start command on the chosen branch and leaves the optional wait to FinishAndDrop,
// which runs after OnBranch has returned.
std::uint32_t CKDWSDKRTree::AutoFocusFull(bool wait) {
    const std::uint32_t started =
        OnBranch(*this, kAutoFocusFull, [&](const SContext& c, SSettingsCache&, const char* path) {
            return kdw::rtree::Command(c, path);
        });
    return FinishAndDrop(*this, started, wait);
}

// Same sequence as AutoFocusFull, with the fast command's nodes.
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
    // The wait gets its status from the lambda and its time from m_waitClock, so a substituted
    // clock affects this method too.
    return kdw::backend::WaitForAutoFocusDone(
        [this](unsigned short* code) {
            // GetAutoFocusStatus always delivers a text as well; it is dropped here.
            char text[kStatusTextBytes];
            return GetAutoFocusStatus(code, text, sizeof text);
        },
        m_waitClock);
}

// OnBranch resolves one path only, the one for the code. The text path is picked by the same lens
// choice, so that code and text come from the same device.
std::uint32_t CKDWSDKRTree::GetAutoFocusStatus(unsigned short* code, char* text, int size) {
    return OnBranch(*this, kStatusCode, [&](const SContext& c, SSettingsCache&, const char* path) {
        return CodeAndText(c, path, droskLens() ? kStatusText.drosk : kStatusText.lens, code, text, size);
    });
}

// Works as GetAutoFocusStatus does, on the result nodes.
std::uint32_t CKDWSDKRTree::GetAutoFocusResult(unsigned short* code, char* text, int size) {
    return OnBranch(*this, kResultCode, [&](const SContext& c, SSettingsCache&, const char* path) {
        return CodeAndText(c, path, droskLens() ? kResultText.drosk : kResultText.lens, code, text, size);
    });
}

// Delivers both limits from one cache entry, or reads both and caches them together, so a minimum
// is never paired with a maximum from another read.
std::uint32_t CKDWSDKRTree::GetFocusRange(unsigned int* minimum, unsigned int* maximum) {
    return OnBranch(*this, kFocusMin, [&](const SContext& c, SSettingsCache& k, const char* minimumPath) {
        // Without a valid entry this is only a starting value, which the read below replaces.
        kdw::rtree::SLensRange range = k.focusRange.value;
        if (!(c.cacheEnabled && k.focusRange.valid)) {
            // OnBranch has supplied the minimum's path, so the maximum must be taken from the same
            // branch.
            const char* maximumPath = droskLens() ? kFocusMax.drosk : kFocusMax.lens;
            // A failure returns before the cache and the caller's variables are touched.
            if (const std::uint32_t code = kdw::rtree::ReadRange(c, minimumPath, maximumPath, range))
                return code;
            if (c.cacheEnabled)
                k.focusRange = {range, true};
        }
        *minimum = range.minimum;
        *maximum = range.maximum;
        return 0u;
    });
}

// Uses the cached position entry, which SetFocusPos shares and a successful auto-focus drops. For
// the position during a move use GetFocusCurrentPos.
std::uint32_t CKDWSDKRTree::GetFocusPos(unsigned int* position) {
    return OnBranch(*this, kFocusPos, [&](const SContext& c, SSettingsCache& k, const char* path) {
        return kdw::rtree::Read<std::uint32_t>(c, path, &k.focusPos, position);
    });
}

std::uint32_t CKDWSDKRTree::SetFocusPos(unsigned int position) {
    return OnBranch(*this, kFocusPos, [&](const SContext& c, SSettingsCache& k, const char* path) {
        // The write may last as long as the lens travels, so it runs under the lens-move time-out.
        return kdw::rtree::SlowWrite(c, kdw::rtree::kLensMoveTimeoutMs, [&] {
            return kdw::rtree::Write<std::uint32_t>(c, path, &k.focusPos, position);
        });
    });
}

std::uint32_t CKDWSDKRTree::GetFocusCurrentPos(unsigned int* position) {
    return OnBranch(*this, kFocusCurrent, [&](const SContext& c, SSettingsCache&, const char* path) {
        // No cache entry is passed, because the value changes while the lens is moving.
        return kdw::rtree::Read<std::uint32_t>(c, path, nullptr, position);
    });
}

std::uint32_t CKDWSDKRTree::FocusNear() {
    return kdw::rtree::GoToOnBranch(*this, kFocusNear);
}

std::uint32_t CKDWSDKRTree::FocusFar() {
    return kdw::rtree::GoToOnBranch(*this, kFocusFar);
}

// The speed is signed, in contrast to the absolute position of FocusMoveTo.
std::uint32_t CKDWSDKRTree::FocusMove(int speed) {
    return kdw::rtree::MoveOnBranch<std::int32_t>(*this, kFocusMove, speed, kFocusMoveNotify);
}

// A signed offset in counts, so -50 and 50 ask for opposite moves.
std::uint32_t CKDWSDKRTree::FocusMoveBy(int counts) {
    return kdw::rtree::MoveOnBranch<std::int32_t>(*this, kFocusMoveBy, counts, kFocusMoveNotify);
}

// An absolute target, hence unsigned like the value of GetFocusPos.
std::uint32_t CKDWSDKRTree::FocusMoveTo(unsigned int position) {
    return kdw::rtree::MoveOnBranch<std::uint32_t>(*this, kFocusMoveTo, position, kFocusMoveNotify);
}

// The paced move takes the percentage as the camera's double.
std::uint32_t CKDWSDKRTree::FocusMovePercent(float percent) {
    // MoveOnNode takes a single path, as this node exists for the camera's own lens alone.
    return kdw::rtree::MoveOnNode<double>(*this, kFocusPacedMove, static_cast<double>(percent));
}

// Sent as float, without the widening that the paced move needs.
std::uint32_t CKDWSDKRTree::FocusToDistance(float metres) {
    return kdw::rtree::MoveOnNode<float>(*this, kFocusToDistance, metres);
}

// Cameras that predate the availability node offer focus to a distance exactly when they have its
// node.
std::uint32_t CKDWSDKRTree::GetFocusToDistanceAvailable(bool* available) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (c.cacheEnabled && k.focusToDistanceAvailable.valid) {
            *available = k.focusToDistanceAvailable.value;
            return 0;
        }
        // A failed check is returned and not taken for a missing node, which would cache a wrong
        // answer.
        bool hasNode = false;
        if (const std::uint32_t code = kdw::rtree::NodeExists(c, kFocusToDistanceAvailable, &hasNode))
            return code;
        bool value = false;
        // When the availability node exists, its value decides, even if the focus-to-distance node
        // is there too: a node that reads false means not available.
        if (hasNode) {
            if (const std::uint32_t code =
                    kdw::rtree::Read<bool>(c, kFocusToDistanceAvailable, nullptr, &value))
                return code;
        } else if (const std::uint32_t code = kdw::rtree::NodeExists(c, kFocusToDistance, &value)) {
            return code;
        }
        *available = value;
        // The answer is cached whichever way it was found. A camera with neither node costs two
        // existence checks once and then answers false from the cache.
        if (c.cacheEnabled)
            k.focusToDistanceAvailable = {value, true};
        return 0;
    });
}

// Shares its cache entry with the setter below, so both must keep using the same one.
std::uint32_t CKDWSDKRTree::GetAutoFocusROIShowWhenFocusing(bool* show) {
    return OnBranch(*this, kROIShow, [&](const SContext& c, SSettingsCache& k, const char* path) {
        return kdw::rtree::Read<bool>(c, path, &k.autoFocusROIShow, show);
    });
}

std::uint32_t CKDWSDKRTree::SetAutoFocusROIShowWhenFocusing(bool show) {
    return OnBranch(*this, kROIShow, [&](const SContext& c, SSettingsCache& k, const char* path) {
        return kdw::rtree::Write<bool>(c, path, &k.autoFocusROIShow, show);
    });
}
