// Field of view over the resource tree: presence, range, position and moves, the paced move, and
// the FOV state of two-position lenses. A continuous lens (a Drosk controller, or a lens control
// type of Drosk) has FOV 2 and no other; a change to another is refused with 2 (not supported)
// before anything is written.
#include "LensBranch.h"
#include "kdw/internal/Status.h"

#include "kdw/kdwEnums.h"

using kdw::rtree::SBranches;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

constexpr SBranches kFovPresent{".system.lens.fovPresent", ".drosk.settings.fovPresent"};
constexpr SBranches kFovMin{".system.lens.fovMin", ".drosk.settings.fovMin"};
constexpr SBranches kFovMax{".system.lens.fovMax", ".drosk.settings.fovMax"};
constexpr SBranches kFovPos{".system.lens.fov", ".drosk.settings.fov"};
constexpr SBranches kFovCurrent{".system.lens.fovCurrent", ".drosk.settings.fovCurrent"};
constexpr SBranches kFovGoMin{".system.lens.fovGoMin", ".drosk.settings.fovGoMin"};
constexpr SBranches kFovGoMax{".system.lens.fovGoMax", ".drosk.settings.fovGoMax"};
constexpr SBranches kFovMove{".system.lens.fovMove", ".drosk.settings.fovMove"};
constexpr SBranches kFovMoveBy{".system.lens.fovMoveBy", ".drosk.settings.fovMoveBy"};
constexpr SBranches kFovMoveTo{".system.lens.fovMoveTo", ".drosk.settings.fovMoveTo"};
constexpr const char* kFovPacedMove = ".system.lens.fovPacedMove";
constexpr const char* kFovState = ".system.lens.fovState";

// The FOV of a continuous lens; the lens control type that has one.
constexpr unsigned char kContinuousFov = 2;
constexpr unsigned char kContinuousLensControl = 2;
using kdw::internal::kNotSupported;
constexpr std::uint32_t kFovStateTimeoutMs = 60000;

// FOV moves, unlike focus moves, write with the notify flag set.
constexpr bool kFovMoveNotify = true;

// A continuous lens takes FOV 2 as a change that is already in place and refuses every other.
std::uint32_t ContinuousAnswer(unsigned char fov) {
    return fov == kContinuousFov ? 0u : kNotSupported;
}

} // namespace

// A Drosk controller without a presence node of its own always drives the field of view.
std::uint32_t CKDWSDKRTree::GetFOVPresent(bool* present) {
    return kdw::rtree::OnBranch(
        *this, kFovPresent, [&](const SContext& c, SSettingsCache& k, const char* path) {
            if (c.cacheEnabled && k.fovPresent.valid) {
                *present = k.fovPresent.value;
                return 0u;
            }
            bool value = true;
            bool hasNode = true;
            if (droskLens()) {
                if (const std::uint32_t code = kdw::rtree::NodeExists(c, path, &hasNode))
                    return code;
            }
            if (hasNode) {
                if (const std::uint32_t code = kdw::rtree::Read<bool>(c, path, nullptr, &value))
                    return code;
            }
            *present = value;
            if (c.cacheEnabled)
                k.fovPresent = {value, true};
            return 0u;
        });
}

std::uint32_t CKDWSDKRTree::GetFOVIsContinuous(bool* continuous) {
    unsigned char type = 0;
    if (const std::uint32_t code = GetLensControlType(&type))
        return code;
    *continuous = type == kContinuousLensControl;
    return 0;
}

std::uint32_t CKDWSDKRTree::GetFOVRange(unsigned int* minimum, unsigned int* maximum) {
    return kdw::rtree::OnBranch(
        *this, kFovMin, [&](const SContext& c, SSettingsCache&, const char* minimumPath) {
            kdw::rtree::SLensRange range;
            const char* maximumPath = droskLens() ? kFovMax.drosk : kFovMax.lens;
            if (const std::uint32_t code = kdw::rtree::ReadRange(c, minimumPath, maximumPath, range))
                return code;
            *minimum = range.minimum;
            *maximum = range.maximum;
            return 0u;
        });
}

std::uint32_t CKDWSDKRTree::GetFOVPos(unsigned int* position) {
    return kdw::rtree::OnBranch(*this, kFovPos, [&](const SContext& c, SSettingsCache&, const char* path) {
        return kdw::rtree::Read<std::uint32_t>(c, path, nullptr, position);
    });
}

std::uint32_t CKDWSDKRTree::SetFOVPos(unsigned int position) {
    return kdw::rtree::MoveOnBranch<std::uint32_t>(*this, kFovPos, position, kFovMoveNotify);
}

std::uint32_t CKDWSDKRTree::GetFOVCurrentPos(unsigned int* position) {
    return kdw::rtree::OnBranch(*this, kFovCurrent,
                                [&](const SContext& c, SSettingsCache&, const char* path) {
                                    return kdw::rtree::Read<std::uint32_t>(c, path, nullptr, position);
                                });
}

std::uint32_t CKDWSDKRTree::FOVMin() {
    return kdw::rtree::GoToOnBranch(*this, kFovGoMin);
}

std::uint32_t CKDWSDKRTree::FOVMax() {
    return kdw::rtree::GoToOnBranch(*this, kFovGoMax);
}

std::uint32_t CKDWSDKRTree::FOVMove(int speed) {
    return kdw::rtree::MoveOnBranch<std::int32_t>(*this, kFovMove, speed, kFovMoveNotify);
}

std::uint32_t CKDWSDKRTree::FOVMoveBy(int counts) {
    return kdw::rtree::MoveOnBranch<std::int32_t>(*this, kFovMoveBy, counts, kFovMoveNotify);
}

std::uint32_t CKDWSDKRTree::FOVMoveTo(unsigned int position) {
    return kdw::rtree::MoveOnBranch<std::uint32_t>(*this, kFovMoveTo, position, kFovMoveNotify);
}

// The paced move takes the percentage as the camera's double.
std::uint32_t CKDWSDKRTree::FOVMovePercent(float percent) {
    return kdw::rtree::MoveOnNode<double>(*this, kFovPacedMove, static_cast<double>(percent));
}

std::uint32_t CKDWSDKRTree::GetFOV(unsigned char* fov) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (c.cacheEnabled && k.fov.valid) {
            *fov = k.fov.value;
            return 0;
        }
        if (const std::uint32_t code = GetConstants())
            return code;
        unsigned char value = kContinuousFov;
        if (!droskLens()) {
            unsigned char type = 0;
            if (const std::uint32_t code = GetLensControlType(&type))
                return code;
            if (type != kContinuousLensControl) {
                if (const std::uint32_t code =
                        kdw::rtree::EnumRead<unsigned char>(c, kFovState, kdwFOVEnum, nullptr, &value))
                    return code;
            }
        }
        *fov = value;
        if (c.cacheEnabled)
            k.fov = {value, true};
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::SetFOV(unsigned char fov) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (const std::uint32_t code = GetConstants())
            return code;
        if (droskLens())
            return ContinuousAnswer(fov);
        // The text comes before the lens control type, so that a value without one (2 included)
        // is refused with -1 on every camera without a Drosk controller.
        const char* text = kdwFOVText(fov);
        if (!text)
            return kdw::rtree::kFailed;
        unsigned char type = 0;
        if (const std::uint32_t code = GetLensControlType(&type))
            return code;
        if (type == kContinuousLensControl)
            return ContinuousAnswer(fov);
        const std::uint32_t code = kdw::rtree::SlowWrite(c, kFovStateTimeoutMs, [&] {
            return kdw::rtree::Code(c.api.setString(c.tree, kFovState, text, true));
        });
        if (code == 0 && c.cacheEnabled) {
            k.fov = {fov, true};
            kdw::rtree::DropFocusPos(c, k);
        }
        return code;
    });
}
