// The lens control type the field-of-view operations need: the camera's own lens-type node when it
// has one, otherwise what its focus, field-of-view and Drosk controller nodes tell.
#include "KDWSDKRTree.h"

#include "kdw/internal/LensSteps.h"
#include "kdw/kdwEnums.h"

using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

constexpr const char* kLensType = ".system.lens.lensType";
constexpr const char* kFocusPresentPath = ".system.lens.focusPresent";
constexpr const char* kFov = ".system.lens.fov";
constexpr const char* kDroskEnabled = ".drosk.settings.enabled";

constexpr unsigned char kNone = 0;
constexpr unsigned char kQyj = 1;
constexpr unsigned char kDrosk = 2;

// A camera with focus but no field of view drives a QYJ lens; one with both reports Drosk when its
// controller is enabled. found is cleared when focus is not present, so that the controller node
// decides.
std::uint32_t FromFocus(const SContext& c, unsigned char* type, bool* found) {
    *found = false;
    bool hasFocus = false;
    if (const std::uint32_t code = kdw::rtree::NodeExists(c, kFocusPresentPath, &hasFocus))
        return code;
    if (!hasFocus)
        return 0;
    bool hasFov = false;
    if (const std::uint32_t code = kdw::rtree::NodeExists(c, kFov, &hasFov))
        return code;
    if (!hasFov) {
        *found = true;
        *type = kQyj;
        return 0;
    }
    bool focus = false;
    if (const std::uint32_t code = kdw::rtree::Read<bool>(c, kFocusPresentPath, nullptr, &focus))
        return code;
    if (!focus)
        return 0;
    bool drosk = false;
    if (const std::uint32_t code = kdw::rtree::Read<bool>(c, kDroskEnabled, nullptr, &drosk))
        return code;
    *found = true;
    *type = drosk ? kDrosk : kQyj;
    return 0;
}

} // namespace

std::uint32_t CKDWSDKRTree::GetLensControlType(unsigned char* type) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        bool hasType = false;
        if (const std::uint32_t code = kdw::rtree::NodeExists(c, kLensType, &hasType))
            return code;
        if (hasType)
            return kdw::rtree::EnumRead<unsigned char>(c, kLensType, kdwLensControlTypeEnum, nullptr, type);
        bool found = false;
        if (const std::uint32_t code = FromFocus(c, type, &found))
            return code;
        if (found)
            return 0;
        // Without focus: the controller node alone decides, and a camera with none of the nodes
        // cannot tell (2, not supported, output untouched).
        bool hasController = false;
        if (const std::uint32_t code = kdw::rtree::NodeExists(c, kDroskEnabled, &hasController))
            return code;
        if (!hasController)
            return static_cast<std::uint32_t>(reserrNotSupported);
        bool drosk = false;
        const bool read = kdw::rtree::Read<bool>(c, kDroskEnabled, nullptr, &drosk) == 0;
        *type = read && drosk ? kDrosk : kNone;
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::GetLensControlTypeWritable(bool* writable) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return kdw::backend::GetLensControlTypeWritable(*this, writable);
}

// A camera with the lens-type node takes the kind's text. One without it switches between no
// controller and the Drosk controller by turning the serial link and the controller off or on, each
// saved; all four writes are sent whatever each answers, and the first failure is answered. The
// focus and field-of-view entries are read again afterwards, and the focus operations go to the
// controller's branch when the camera's own lens has no field of view.
std::uint32_t CKDWSDKRTree::SetLensControlType(unsigned char type) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (const std::uint32_t code = kdw::backend::CheckLensControlTypeWritable(*this))
        return code;
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        bool hasType = false;
        if (const std::uint32_t code = kdw::rtree::NodeExists(c, kLensType, &hasType))
            return code;
        if (hasType)
            return kdw::rtree::EnumWrite<unsigned char>(c, kLensType, kdwLensControlTypeText, nullptr, type);
        if (type != kNone && type != kDrosk)
            return static_cast<std::uint32_t>(reserrNotSupported);
        const bool drosk = type == kDrosk;
        struct SStep {
            const char* node;
            bool value;
        };
        const SStep toDrosk[] = {{".sercomm.settings.serial.enabled", false},
                                 {".sercomm.settings.saveSettings", true},
                                 {kDroskEnabled, true},
                                 {".drosk.settings.saveSettings", true}};
        const SStep toNone[] = {{kDroskEnabled, false},
                                {".drosk.settings.saveSettings", true},
                                {".sercomm.settings.serial.enabled", true},
                                {".sercomm.settings.saveSettings", true}};
        std::uint32_t first = 0;
        for (const SStep& step : drosk ? toDrosk : toNone) {
            const std::uint32_t code = kdw::rtree::Write<bool>(c, step.node, nullptr, step.value);
            if (first == 0)
                first = code;
        }
        kdw::rtree::Invalidate(k.focusPresent);
        kdw::rtree::Invalidate(k.focusRange);
        kdw::rtree::Invalidate(k.focusPos);
        kdw::rtree::Invalidate(k.fovPresent);
        kdw::rtree::Invalidate(k.fov);
        if (!drosk)
            m_droskLens = false;
        else if (c.api.verify(c.tree, kFov) == reserrPathNotFound)
            m_droskLens = true;
        return first;
    });
}
