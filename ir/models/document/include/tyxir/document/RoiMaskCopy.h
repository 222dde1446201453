#pragma once
// An immutable copy of an ROI's mask, made on the worker each time it rebuilds the mask and handed
// to the GUI thread for hit tests: the GUI never reads the mask of the list's own record, which the
// worker rewrites while the GUI runs.
#include "tyx/reduce/Roi.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SRoiMaskCopy {
    // One byte per pixel, non-zero inside: byte y * stride + x.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t stride = 0;
    std::vector<std::uint8_t> bytes;

    // Whether pixel (x, y) is inside; false outside the mask.
    bool contains(std::int32_t x, std::int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        return bytes[std::size_t(y) * stride + std::size_t(x)] != 0;
    }
};

using RoiMaskPtr = std::shared_ptr<const SRoiMaskCopy>;

// A copy of roi's mask as it stands (an empty copy without a mask). Worker thread only.
inline RoiMaskPtr CopyRoiMask(const tyx::reduce::SRoi& roi) {
    auto copy = std::make_shared<SRoiMaskCopy>();
    if (roi.bitmask && roi.bitmaskWidth > 0 && roi.bitmaskHeight > 0 &&
        roi.bitmaskStride >= std::uint32_t(roi.bitmaskWidth)) {
        copy->width = roi.bitmaskWidth;
        copy->height = roi.bitmaskHeight;
        copy->stride = roi.bitmaskStride;
        const std::size_t size = std::size_t(roi.bitmaskStride) * std::size_t(roi.bitmaskHeight - 1) +
                                 std::size_t(roi.bitmaskWidth);
        copy->bytes.assign(roi.bitmask, roi.bitmask + size);
    }
    return copy;
}
