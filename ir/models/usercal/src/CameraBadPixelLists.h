#pragma once
// The camera bad-pixel picker's list work, free of Qt objects and threads: what one download
// brings back (the shown list and each downloaded table), the toggle of one shown pixel, and the
// tables an upload sends. The picker runs the transfers as pool tasks over copies.
#include "tyx/SharedPtr.h"
#include "tyx/cam/Controller.h"
#include "tyxir/imageview/RoiImageView.h"

#include <QList>
#include <QPoint>

#include <optional>
#include <vector>

namespace tyx::ir::usercal {

using ShownPixels = QList<RoiImageView::BadPixelInfo>;
using CameraPixels = tyx::TArray<tyx::cam::IController::SBadPixel>;

// One table of the camera: a preset 0 to 7 or the factory list (-100), with its pixels.
struct SCameraTable {
    int preset = 0;
    CameraPixels pixels;
};

// What a download brought: the tables in ascending preset order (one for a preset or the
// factory list) and the shown list, partial where a pixel is bad in some tables only.
struct SDownloadedTables {
    std::vector<SCameraTable> tables;
    ShownPixels shown;
};

// The list kind and preset a transfer works on: the factory list, one preset, or every
// available preset (the document's -1 and -2).
struct SBadPixelTarget {
    bool factory = false;
    int preset = 0;
    bool allPresets() const { return !factory && (preset == -1 || preset == -2); }
};

// Downloads the target's tables; nothing when a download or the preset query fails or no
// preset is available.
std::optional<SDownloadedTables> DownloadTables(const tyx::TSharedPtr<tyx::cam::IController>& controller,
                                                SBadPixelTarget target);

// The camera's form of a shown pixel keeps the low 16 bits of each coordinate.
tyx::cam::IController::SBadPixel ToCamera(QPoint pos);

// The tables to upload for the shown list: each downloaded table keeps its own state of the
// pixels still shown partial; every other shown pixel is bad in every table, and a pixel no
// longer shown is good in every table.
std::vector<SCameraTable> TablesToUpload(const std::vector<SCameraTable>& downloaded,
                                         const ShownPixels& shown);

// Uploads the tables in order; false at the first failure (the rest are not tried) or when
// there is none.
bool UploadTables(const tyx::TSharedPtr<tyx::cam::IController>& controller,
                  const std::vector<SCameraTable>& tables);

// Toggles the shown pixel at pos: a partial pixel becomes fully bad, a fully bad one is removed,
// an unmarked one is appended. Answers whether the pixel is bad now.
bool TogglePixel(ShownPixels& shown, QPoint pos);

} // namespace tyx::ir::usercal
