// The video output's operations that are more than one node read or written by a rule: the update
// rate of a camera that may lack its node, the offset and the AGC's region of interest (latched and
// committed groups, each cached as one entry) and the manual AGC range as a pair. The other
// settings of the video output and its AGC are rows of the node table.
#include "KDWSDKRTree.h"

#include "kdw/internal/BackendSteps.h"
#include "kdw/kdwEnums.h"

using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;
using kdw::rtree::TField;

namespace {

constexpr const char* kUpdateRate = ".system.settings.video.updateRate";
constexpr const char* kOffsetGroup = ".system.settings.video.offset";
constexpr const char* kAGCROIGroup = ".system.settings.video.agc.roi";

} // namespace

// A camera without the node updates by frame (0); that answer is cached like a read one.
std::uint32_t CKDWSDKRTree::GetVideoUpdateRate(unsigned char* value) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (!value)
            return kdw::rtree::kFailed;
        const std::uint32_t code =
            kdw::rtree::EnumRead(c, kUpdateRate, kdwVideoUpdateRateEnum, &k.videoUpdateRate, value);
        if (code != reserrPathNotFound)
            return code;
        *value = 0;
        if (c.cacheEnabled)
            k.videoUpdateRate = {0, true};
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::GetVideoOffset(short* x, short* y) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (!x || !y)
            return kdw::rtree::kFailed;
        kdw::rtree::SVideoOffset offset;
        if (c.cacheEnabled && k.videoOffset.valid) {
            offset = k.videoOffset.value;
        } else {
            if (const std::uint32_t code =
                    kdw::rtree::LatchedRead(c, kOffsetGroup, TField<std::int16_t>{"x", &offset.x},
                                            TField<std::int16_t>{"y", &offset.y}))
                return code;
            if (c.cacheEnabled)
                k.videoOffset = {offset, true};
        }
        *x = offset.x;
        *y = offset.y;
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::SetVideoOffset(short x, short y) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        kdw::rtree::SVideoOffset offset{x, y};
        const std::uint32_t code = kdw::rtree::CommittedWrite(
            c, kOffsetGroup, TField<std::int16_t>{"x", &offset.x}, TField<std::int16_t>{"y", &offset.y});
        if (code == 0 && c.cacheEnabled)
            k.videoOffset = {offset, true};
        return code;
    });
}

// Low, then high, each through its own cached operation; a failing low step ends the pair.
std::uint32_t CKDWSDKRTree::GetVideoAGCManual(unsigned short* low, unsigned short* high) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return kdw::backend::GetVideoAGCManual(*this, low, high);
}

std::uint32_t CKDWSDKRTree::SetVideoAGCManual(unsigned short low, unsigned short high) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return kdw::backend::SetVideoAGCManual(*this, low, high);
}

std::uint32_t CKDWSDKRTree::GetVideoAGCROI(unsigned short* xOffset, unsigned short* yOffset,
                                           unsigned short* width, unsigned short* height) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (!xOffset || !yOffset || !width || !height)
            return kdw::rtree::kFailed;
        kdw::rtree::SWindow roi;
        if (c.cacheEnabled && k.agcROI.valid) {
            roi = k.agcROI.value;
        } else {
            if (const std::uint32_t code = kdw::rtree::LatchedRead(
                    c, kAGCROIGroup, TField<std::uint16_t>{"xOffset", &roi.xOffset},
                    TField<std::uint16_t>{"yOffset", &roi.yOffset},
                    TField<std::uint16_t>{"width", &roi.width}, TField<std::uint16_t>{"height", &roi.height}))
                return code;
            if (c.cacheEnabled)
                k.agcROI = {roi, true};
        }
        *xOffset = roi.xOffset;
        *yOffset = roi.yOffset;
        *width = roi.width;
        *height = roi.height;
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::SetVideoAGCROI(unsigned short xOffset, unsigned short yOffset,
                                           unsigned short width, unsigned short height) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        kdw::rtree::SWindow roi{xOffset, yOffset, width, height};
        const std::uint32_t code = kdw::rtree::CommittedWrite(
            c, kAGCROIGroup, TField<std::uint16_t>{"xOffset", &roi.xOffset},
            TField<std::uint16_t>{"yOffset", &roi.yOffset}, TField<std::uint16_t>{"width", &roi.width},
            TField<std::uint16_t>{"height", &roi.height});
        if (code == 0 && c.cacheEnabled)
            k.agcROI = {roi, true};
        return code;
    });
}
