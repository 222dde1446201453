#pragma once
// The one table of export formats: text form, extensions and classification, read by the text
// conversions, the file naming and the format classes.
#include "tyxir/export/ExportEnums.h"

#include <array>
#include <cstddef>

namespace exportformats {

struct SFormat {
    ExportEnums::EEXPORT_FORMAT format;
    const char* text; // the settings store's value
    const char* defaultExtension;
    // Extensions kept when a name already ends in one; compared ignoring letter case unless
    // exactCase is set (".png", which must match exactly).
    std::array<const char*, 2> accepted;
    bool exactCase;
    bool data;     // the output carries the measurement values
    bool rendered; // the output is the rendered picture
};

// In enumeration order, so the row of a format is its value.
inline constexpr std::array<SFormat, 15> kFormats{{
    {ExportEnums::FORMAT_JPEG, "Jpeg", ".jpg", {".jpg", ".jpeg"}, false, false, true},
    {ExportEnums::FORMAT_RADIOMETRIC_JPEG, "RadiometricJpeg", ".jpg", {".jpg", ".jpeg"}, false, true, true},
    {ExportEnums::FORMAT_PNG, "Png", ".png", {".png", nullptr}, true, false, true},
    {ExportEnums::FORMAT_PNG_DATA_COUNTS, "Png16", ".png", {".png", nullptr}, true, true, false},
    {ExportEnums::FORMAT_PNG_DATA_SCALED, "Png16Scaled", ".png", {".png", nullptr}, true, true, false},
    {ExportEnums::FORMAT_TIFF, "Tiff", ".tif", {".tif", ".tiff"}, false, false, true},
    {ExportEnums::FORMAT_TIFF_DATA_COUNTS, "Tiff16", ".tif", {".tif", ".tiff"}, false, true, false},
    {ExportEnums::FORMAT_TIFF_DATA_SCALED, "Tiff16Scaled", ".tif", {".tif", ".tiff"}, false, true, false},
    {ExportEnums::FORMAT_TIFF_DATA, "Tiff32", ".tif", {".tif", ".tiff"}, false, true, false},
    {ExportEnums::FORMAT_CSV, "Csv", ".csv", {".csv", nullptr}, false, true, false},
    {ExportEnums::FORMAT_MP4, "Mp4", ".mp4", {".mp4", nullptr}, false, false, true},
    {ExportEnums::FORMAT_WEBM, "WebM", ".webm", {".webm", nullptr}, false, false, true},
    {ExportEnums::FORMAT_QMT, "Qmt", ".qmt", {".qmt", nullptr}, false, false, false},
    {ExportEnums::FORMAT_BMP, "Bmp", ".bmp", {".bmp", nullptr}, false, false, true},
    {ExportEnums::FORMAT_AVI, "Avi", ".avi", {".avi", nullptr}, false, false, true},
}};

// The row of a format, null for a value outside the table.
inline const SFormat* Find(ExportEnums::EEXPORT_FORMAT format) {
    const auto index = static_cast<std::size_t>(format);
    return format >= 0 && index < kFormats.size() ? &kFormats[index] : nullptr;
}

} // namespace exportformats
