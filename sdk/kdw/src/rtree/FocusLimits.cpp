// The per-FOV focus limits kept for manufacturing: the near and far focus positions of the narrow
// (0) and wide (1) field of view, and of a continuous lens (2) on the camera's own lens nodes,
// where a camera without the limit nodes offers its focus range instead.
#include "KDWSDKRTree.h"

using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

struct SLimitNodes {
    const char* narrow;
    const char* wide;
    const char* continuous;         // read when it exists
    const char* continuousFallback; // read otherwise
};

constexpr SLimitNodes kNear{".system.manufacturing.lens.fovNarrowNearPos",
                            ".system.manufacturing.lens.fovWideNearPos", ".system.lens.focusNearPos",
                            ".system.lens.focusMin"};
constexpr SLimitNodes kFar{".system.manufacturing.lens.fovNarrowFarPos",
                           ".system.manufacturing.lens.fovWideFarPos", ".system.lens.focusFarPos",
                           ".system.lens.focusMax"};

constexpr std::uint32_t kNoSuchFov = reserrPathNotFound;

std::uint32_t GetLimit(CKDWSDKRTree& sdk, const SLimitNodes& nodes, unsigned char fov,
                       unsigned int* position) {
    return sdk.Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        const char* path = nullptr;
        switch (fov) {
        case 0:
            path = nodes.narrow;
            break;
        case 1:
            path = nodes.wide;
            break;
        case 2: {
            bool exists = false;
            if (const std::uint32_t code = kdw::rtree::NodeExists(c, nodes.continuous, &exists))
                return code;
            path = exists ? nodes.continuous : nodes.continuousFallback;
            break;
        }
        default:
            return kNoSuchFov;
        }
        return kdw::rtree::Read<std::uint32_t>(c, path, nullptr, position);
    });
}

// Only the two fixed fields of view have limits to set.
std::uint32_t SetLimit(CKDWSDKRTree& sdk, const SLimitNodes& nodes, unsigned char fov,
                       unsigned int position) {
    if (fov > 1)
        return kNoSuchFov;
    return sdk.Locked([&](const SContext& c, SSettingsCache&) {
        return kdw::rtree::Write<std::uint32_t>(c, fov == 0 ? nodes.narrow : nodes.wide, nullptr, position);
    });
}

} // namespace

std::uint32_t CKDWSDKRTree::GetFocusNearPos(unsigned char fov, unsigned int* position) {
    return GetLimit(*this, kNear, fov, position);
}

std::uint32_t CKDWSDKRTree::SetFocusNearPos(unsigned char fov, unsigned int position) {
    return SetLimit(*this, kNear, fov, position);
}

std::uint32_t CKDWSDKRTree::GetFocusFarPos(unsigned char fov, unsigned int* position) {
    return GetLimit(*this, kFar, fov, position);
}

std::uint32_t CKDWSDKRTree::SetFocusFarPos(unsigned char fov, unsigned int position) {
    return SetLimit(*this, kFar, fov, position);
}
