#pragma once
// Bitmaps of the core library and the picture writers (BMP, PNG, JPEG, TIFF).
//
// tyx::SBitmap is a plain record: width and height in pixels, the byte distance of two rows
// (stride), the bits per pixel and the pixel pointer; rows run top first. 24-bit pixels are three
// bytes red, green, blue (tyx::SRGB); 32-bit pixels add a fourth byte that the writers ignore;
// 8-bit pixels are grey levels. A bitmap made by CreateBitmap owns its pixels; one filled in by
// a caller borrows them.
#include "tyx/Export.h"
#include "tyx/File.h"
#include "tyx/PropertyArray.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"

#include <cstdint>

namespace tyx {

class IFileSystem;

struct TYX_EXPORT SBitmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t stride = 0; // bytes per row
    std::uint32_t depth = 0;  // bits per pixel: 8, 24 or 32
    std::uint8_t* pixels = nullptr;
    bool owned = false; // the pixels come from CreateBitmap and go with DestroyBitmap

    std::uint8_t* row(std::uint32_t y) const { return pixels + static_cast<std::size_t>(y) * stride; }
    bool empty() const { return pixels == nullptr || width == 0 || height == 0; }
};

// Marks the bitmap empty (no pixels, nothing owned).
TYX_EXPORT void InitBitmap(SBitmap& bitmap);
// Allocates zeroed pixels of the size and depth (8, 24 or 32), rows padded to 4 bytes; an owned
// bitmap is destroyed first. False for a zero or too large size, an unknown depth, or when
// memory runs out; the bitmap is empty then.
TYX_EXPORT bool CreateBitmap(SBitmap& bitmap, std::uint32_t width, std::uint32_t height,
                             std::uint32_t depth = 24);
// Frees owned pixels and marks the bitmap empty; safe on an empty bitmap.
TYX_EXPORT void DestroyBitmap(SBitmap& bitmap);

// Resampling methods of ResizeImage.
enum EResizeMethod : int {
    RESIZE_NEAREST = 0,  // nearest pixel
    RESIZE_BILINEAR = 1, // linear interpolation between the four nearest pixels
    RESIZE_AREA = 2,     // average over the source area of each target pixel (for shrinking)
};
// Resamples source into target at target's own size (both 24 or 32 bits, or both 8 bits).
// False when either is empty or the depths do not fit.
TYX_EXPORT bool ResizeImage(const SBitmap& source, SBitmap& target, int method);

// Writes the bitmap into the open file in the format its extension names (".bmp", ".png",
// ".jpg"/".jpeg", ".tif"/".tiff"; letter case ignored); the property "format" (the same words
// without dot) names it for files without a name. The property "quality" (1 to 100, or a
// fraction 0 to 1) sets the JPEG quality, 90 when absent. True on success.
TYX_EXPORT bool SaveBitmapFile(const SBitmap& bitmap, TSharedPtr<IFile> file,
                               CPropertyArray properties = CPropertyArray());
TYX_EXPORT bool SaveBitmapFile(const SBitmap& bitmap, const CString& path,
                               CPropertyArray properties = CPropertyArray());
TYX_EXPORT bool SaveBMP(const SBitmap& bitmap, TSharedPtr<IFile> file);
TYX_EXPORT bool SavePNG(const SBitmap& bitmap, TSharedPtr<IFile> file);
TYX_EXPORT bool SaveTIFF(const SBitmap& bitmap, TSharedPtr<IFile> file);

// Encodes the bitmap as JPEG into target. When embedded is given, its bytes from its current
// position to its end are stored inside the JPEG as radiometric APP1 segments (see
// docs/formats/radiometric-jpeg.md), right after the JFIF header. "quality" as above.
TYX_EXPORT bool SaveJPEG(const SBitmap& bitmap, TSharedPtr<IFile> target,
                         TSharedPtr<IFile> embedded = TSharedPtr<IFile>(),
                         CPropertyArray properties = CPropertyArray());

// Writes width x height 16-bit grey samples (rows top first, host order) as a 16-bit grey PNG.
TYX_EXPORT bool SavePNG16(const unsigned short* samples, unsigned int width, unsigned int height,
                          TSharedPtr<IFile> file);

// Reads the radiometric JPEG at path and writes the content of its radiometric segments, in
// segment order, into file. False when the file cannot be read, is not a JPEG, holds no
// radiometric segment, or its segments are not numbered 0 to last without a gap.
TYX_EXPORT bool RadiometricJPEG(IFileSystem* fileSystem, const CString& path, TSharedPtr<IFile> file);
// The same from an open file, read from its current position.
TYX_EXPORT bool RadiometricJPEG(TSharedPtr<IFile> in, TSharedPtr<IFile> file);

} // namespace tyx
