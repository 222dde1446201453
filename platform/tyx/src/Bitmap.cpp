// Bitmaps: creation, resampling, the BMP writer and the choice of writer by file name.
#include "tyx/Bitmap.h"
#include "tyx/FileSystem.h"
#include "tyx/Memory.h"
#include "tyx/Path.h"

#include "IOLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tyx {

void InitBitmap(SBitmap& bitmap) {
    bitmap = SBitmap();
}

bool CreateBitmap(SBitmap& bitmap, std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    DestroyBitmap(bitmap);
    if (width == 0 || height == 0 || (depth != 8 && depth != 24 && depth != 32))
        return false;
    // 32 bits of stride and 2^31 bytes of pixels are plenty for any picture of this system.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * (depth / 8) + 3) & ~std::uint64_t{3};
    const std::uint64_t bytes = stride * height;
    if (stride > 0xFFFFFFFFu || bytes > (std::uint64_t{1} << 31))
        return false;
    void* pixels = Alloc(static_cast<std::size_t>(bytes));
    if (!pixels)
        return false;
    std::memset(pixels, 0, static_cast<std::size_t>(bytes));
    bitmap.width = width;
    bitmap.height = height;
    bitmap.stride = static_cast<std::uint32_t>(stride);
    bitmap.depth = depth;
    bitmap.pixels = static_cast<std::uint8_t*>(pixels);
    bitmap.owned = true;
    return true;
}

void DestroyBitmap(SBitmap& bitmap) {
    if (bitmap.owned)
        Free(bitmap.pixels);
    InitBitmap(bitmap);
}

namespace {

bool depthsFit(const SBitmap& a, const SBitmap& b) {
    const bool aColour = a.depth == 24 || a.depth == 32;
    const bool bColour = b.depth == 24 || b.depth == 32;
    return (aColour && bColour) || (a.depth == 8 && b.depth == 8);
}

std::uint32_t channels(const SBitmap& b) {
    return b.depth == 8 ? 1 : 3;
}

void resizeNearest(const SBitmap& s, SBitmap& t) {
    const std::uint32_t sb = s.depth / 8, tb = t.depth / 8, ch = channels(s);
    for (std::uint32_t y = 0; y < t.height; ++y) {
        const std::uint32_t sy =
            static_cast<std::uint32_t>((static_cast<std::uint64_t>(y) * s.height) / t.height);
        const std::uint8_t* in = s.row(sy);
        std::uint8_t* out = t.row(y);
        for (std::uint32_t x = 0; x < t.width; ++x) {
            const std::uint32_t sx =
                static_cast<std::uint32_t>((static_cast<std::uint64_t>(x) * s.width) / t.width);
            std::memcpy(out + x * tb, in + sx * sb, ch);
        }
    }
}

void resizeBilinear(const SBitmap& s, SBitmap& t) {
    const std::uint32_t sb = s.depth / 8, tb = t.depth / 8, ch = channels(s);
    const double fx = static_cast<double>(s.width) / t.width;
    const double fy = static_cast<double>(s.height) / t.height;
    for (std::uint32_t y = 0; y < t.height; ++y) {
        const double syf = std::clamp((y + 0.5) * fy - 0.5, 0.0, static_cast<double>(s.height - 1));
        const auto y0 = static_cast<std::uint32_t>(syf);
        const std::uint32_t y1 = std::min(y0 + 1, s.height - 1);
        const double wy = syf - y0;
        std::uint8_t* out = t.row(y);
        for (std::uint32_t x = 0; x < t.width; ++x) {
            const double sxf = std::clamp((x + 0.5) * fx - 0.5, 0.0, static_cast<double>(s.width - 1));
            const auto x0 = static_cast<std::uint32_t>(sxf);
            const std::uint32_t x1 = std::min(x0 + 1, s.width - 1);
            const double wx = sxf - x0;
            for (std::uint32_t c = 0; c < ch; ++c) {
                const double top = s.row(y0)[x0 * sb + c] * (1 - wx) + s.row(y0)[x1 * sb + c] * wx;
                const double bottom = s.row(y1)[x0 * sb + c] * (1 - wx) + s.row(y1)[x1 * sb + c] * wx;
                out[x * tb + c] = static_cast<std::uint8_t>(std::lround(top * (1 - wy) + bottom * wy));
            }
        }
    }
}

void resizeArea(const SBitmap& s, SBitmap& t) {
    const std::uint32_t sb = s.depth / 8, tb = t.depth / 8, ch = channels(s);
    for (std::uint32_t y = 0; y < t.height; ++y) {
        const auto ya = static_cast<std::uint32_t>((static_cast<std::uint64_t>(y) * s.height) / t.height);
        auto yb = static_cast<std::uint32_t>((static_cast<std::uint64_t>(y + 1) * s.height) / t.height);
        yb = std::max(yb, ya + 1);
        std::uint8_t* out = t.row(y);
        for (std::uint32_t x = 0; x < t.width; ++x) {
            const auto xa = static_cast<std::uint32_t>((static_cast<std::uint64_t>(x) * s.width) / t.width);
            auto xb = static_cast<std::uint32_t>((static_cast<std::uint64_t>(x + 1) * s.width) / t.width);
            xb = std::max(xb, xa + 1);
            std::uint64_t sum[3] = {0, 0, 0};
            for (std::uint32_t yy = ya; yy < yb; ++yy) {
                const std::uint8_t* in = s.row(yy);
                for (std::uint32_t xx = xa; xx < xb; ++xx)
                    for (std::uint32_t c = 0; c < ch; ++c)
                        sum[c] += in[xx * sb + c];
            }
            const std::uint64_t n = static_cast<std::uint64_t>(yb - ya) * (xb - xa);
            for (std::uint32_t c = 0; c < ch; ++c)
                out[x * tb + c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
}

bool writeAll(IFile& file, const void* data, std::size_t size) {
    return file.WriteBytes(data, size);
}

} // namespace

bool ResizeImage(const SBitmap& source, SBitmap& target, int method) {
    if (source.empty() || target.empty() || !depthsFit(source, target))
        return false;
    switch (method) {
    case RESIZE_NEAREST:
        resizeNearest(source, target);
        break;
    case RESIZE_AREA:
        // Averaging only helps when shrinking; enlarging falls back to interpolation.
        if (target.width <= source.width && target.height <= source.height)
            resizeArea(source, target);
        else
            resizeBilinear(source, target);
        break;
    default:
        resizeBilinear(source, target);
        break;
    }
    return true;
}

bool SaveBMP(const SBitmap& bitmap, TSharedPtr<IFile> file) {
    if (!file || bitmap.empty() || (bitmap.depth != 8 && bitmap.depth != 24 && bitmap.depth != 32))
        return false;
    // Always written as 24-bit BGR rows, bottom row first, each padded to 4 bytes.
    const std::uint32_t rowBytes = (bitmap.width * 3 + 3) & ~3u;
    const std::uint64_t imageBytes = static_cast<std::uint64_t>(rowBytes) * bitmap.height;
    if (imageBytes + 54 > 0xFFFFFFFFu)
        return false;
    std::uint8_t header[54] = {'B', 'M'};
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(2, static_cast<std::uint32_t>(imageBytes + 54));
    put32(10, 54);
    put32(14, 40);
    put32(18, bitmap.width);
    put32(22, bitmap.height);
    header[26] = 1;  // planes
    header[28] = 24; // bits per pixel
    put32(34, static_cast<std::uint32_t>(imageBytes));
    put32(38, 2835); // 72 dpi
    put32(42, 2835);
    if (!writeAll(*file, header, sizeof header))
        return false;
    std::vector<std::uint8_t> row(rowBytes, 0);
    const std::uint32_t bytes = bitmap.depth / 8;
    for (std::uint32_t y = bitmap.height; y-- > 0;) {
        const std::uint8_t* in = bitmap.row(y);
        for (std::uint32_t x = 0; x < bitmap.width; ++x) {
            const std::uint8_t* p = in + x * bytes;
            row[x * 3 + 0] = bytes == 1 ? p[0] : p[2];
            row[x * 3 + 1] = bytes == 1 ? p[0] : p[1];
            row[x * 3 + 2] = p[0];
        }
        if (!writeAll(*file, row.data(), row.size()))
            return false;
    }
    return true;
}

bool SaveBitmapFile(const SBitmap& bitmap, TSharedPtr<IFile> file, CPropertyArray properties) {
    if (!file)
        return false;
    CString format = properties.Get("format");
    if (format.empty())
        format = path::GetExtension(file->GetFilePath());
    if (!format.empty() && format[0] == '.')
        format = format.Mid(1);
    bool ok = false;
    if (format.EqualsNoCase("bmp"))
        ok = SaveBMP(bitmap, file);
    else if (format.EqualsNoCase("png"))
        ok = SavePNG(bitmap, file);
    else if (format.EqualsNoCase("jpg") || format.EqualsNoCase("jpeg"))
        ok = SaveJPEG(bitmap, file, TSharedPtr<IFile>(), properties);
    else if (format.EqualsNoCase("tif") || format.EqualsNoCase("tiff"))
        ok = SaveTIFF(bitmap, file);
    else
        detail::LogIOFailure("SaveBitmapFile: unknown picture format \"%s\"", format.c_str());
    return ok;
}

bool SaveBitmapFile(const SBitmap& bitmap, const CString& path, CPropertyArray properties) {
    TSharedPtr<IFile> file = fileSystem()->OpenFile(path, FILE_READ | FILE_WRITE | FILE_CREATE);
    if (!file) {
        detail::LogIOFailure("SaveBitmapFile: cannot create \"%s\"", path.c_str());
        return false;
    }
    return SaveBitmapFile(bitmap, file, std::move(properties));
}

} // namespace tyx
