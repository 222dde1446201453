// PNG writers over libpng: 24-bit colour (from a bitmap) and 16-bit grey (from samples).
#include "tyx/Bitmap.h"

#include "IOLog.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace tyx {

namespace {

// Reaches pngWrite through libpng's I/O pointer. It lives on the stack of writePng and only
// borrows the file.
struct SPngSink {
    IFile* file;
    bool failed = false;
};

// Must not return after a failed write, or libpng would carry on encoding. png_error leads through
// pngError back to the setjmp in writePng.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<SPngSink*>(png_get_io_ptr(png));
    if (!sink->file->WriteBytes(data, length)) {
        sink->failed = true;
        png_error(png, "write failed");
    }
}

// Passed in place of null, for which libpng would install its own flush and treat the sink as a
// stdio FILE.
void pngFlush(png_structp) {}

// libpng requires that an error handler never returns. The 1 is what setjmp yields on its second
// return.
void pngError(png_structp png, png_const_charp message) {
    detail::LogIOFailure("PNG: %s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Encodes rows produced by makeRow (which fills one row of bytes for index y).
template <class FRow>
bool writePng(IFile& file, std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
              std::size_t rowBytes, FRow makeRow) {
    SPngSink sink{&file};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // The row buffer lives outside the jump so that a longjmp never skips its destructor.
    std::vector<png_byte> row(rowBytes);
    // Everything that may raise an error comes after this point. png and info are set before it
    // and not changed until they are destroyed, so their values still hold after a jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, pngWrite, pngFlush);
    // rowBytes must agree with these settings, since libpng works out for itself how much of each
    // row to read: 100 RGB pixels at 8 bits are 300 bytes.
    png_set_IHDR(png, info, width, height, bitDepth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y) {
        makeRow(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return !sink.failed;
}

} // namespace

bool SavePNG(const SBitmap& bitmap, TSharedPtr<IFile> file) {
    if (!file || bitmap.empty() || (bitmap.depth != 8 && bitmap.depth != 24 && bitmap.depth != 32))
        return false;
    const std::uint32_t bytes = bitmap.depth / 8;
    if (bytes == 1) {
        return writePng(
            *file, bitmap.width, bitmap.height, 8, PNG_COLOR_TYPE_GRAY, bitmap.width,
            [&](std::uint32_t y, png_byte* out) { std::memcpy(out, bitmap.row(y), bitmap.width); });
    }
    return writePng(*file, bitmap.width, bitmap.height, 8, PNG_COLOR_TYPE_RGB,
                    static_cast<std::size_t>(bitmap.width) * 3, [&](std::uint32_t y, png_byte* out) {
                        const std::uint8_t* in = bitmap.row(y);
                        // The first three bytes of each pixel are copied in their stored order and
                        // a fourth one is dropped. At 32 bits, pixel 2 goes from offset 8 to
                        // offset 6.
                        for (std::uint32_t x = 0; x < bitmap.width; ++x)
                            std::memcpy(out + x * 3, in + x * bytes, 3);
                    });
}

bool SavePNG16(const unsigned short* samples, unsigned int width, unsigned int height,
               TSharedPtr<IFile> file) {
    if (!file || !samples || width == 0 || height == 0)
        return false;
    // PNG stores 16-bit samples most significant byte first.
    return writePng(*file, width, height, 16, PNG_COLOR_TYPE_GRAY, static_cast<std::size_t>(width) * 2,
                    [&](std::uint32_t y, png_byte* out) {
                        // Rows are packed without padding: at width 100, row 2 starts at sample
                        // 200. The cast keeps the product from wrapping at 32 bits.
                        const unsigned short* in = samples + static_cast<std::size_t>(y) * width;
                        for (unsigned int x = 0; x < width; ++x) {
                            // Shifting gives the same bytes on any host: 0x1234 becomes 0x12,
                            // 0x34.
                            out[2 * x] = static_cast<png_byte>(in[x] >> 8);
                            out[2 * x + 1] = static_cast<png_byte>(in[x]);
                        }
                    });
}

} // namespace tyx
