#pragma once
// The colour ramp of a flattened palette as a one-pixel-thick picture, shared by the palette
// image provider and the segmented palette bar.
#include "tyx/Types.h"
#include "tyx/reduce/Palette.h"

#include <QColor>
#include <QImage>

namespace palette_ramp {

using Flat = tyx::SRGB[tyx::reduce::CPalette::kFlatColors];

// Entries 256 and 257 of a flattened palette: the colours below and above the segmentation.
constexpr unsigned int kBelow = 256;
constexpr unsigned int kAbove = 257;
constexpr int kRamp = 256;

// 1 × 256 with entry 255 on top (vertical), or 256 × 1 with entry 0 on the left; opaque pixels.
inline QImage Ramp(const tyx::SRGB* entries, Qt::Orientation orientation, QImage::Format format) {
    const bool vertical = orientation == Qt::Vertical;
    QImage image(vertical ? 1 : kRamp, vertical ? kRamp : 1, format);
    for (int i = 0; i < kRamp; ++i) {
        const QColor colour(entries[i].red, entries[i].green, entries[i].blue);
        if (vertical)
            image.setPixelColor(0, kRamp - 1 - i, colour);
        else
            image.setPixelColor(i, 0, colour);
    }
    return image;
}

// The flattened palette at index of the process-wide catalogue; false when there is no catalogue,
// no palette there or it cannot be flattened.
bool FlattenCatalogued(int index, Flat& entries);

} // namespace palette_ramp
