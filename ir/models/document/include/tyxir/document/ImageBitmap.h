#pragma once
// A 24-bit RGB QImage's pixels described as a tyx::SBitmap for the renderers and picture writers,
// which then read or fill the image's own buffer: no copy.
#include "tyx/Bitmap.h"

#include <QImage>

#include <cstdint>

// The bitmap borrows image's pixels (image must be QImage::Format_RGB888 and outlive its use);
// detaches a shared image first, as QImage::bits does.
inline tyx::SBitmap BorrowRgbBitmap(QImage& image) {
    tyx::SBitmap bitmap;
    bitmap.width = std::uint32_t(image.width());
    bitmap.height = std::uint32_t(image.height());
    bitmap.stride = std::uint32_t(image.bytesPerLine());
    bitmap.depth = 24;
    bitmap.pixels = image.bits();
    return bitmap;
}
