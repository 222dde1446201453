// Multi-page TIFF files and the single-picture TIFF writer, over libtiff.
#include "tyx/TIFF.h"
#include "tyx/Bitmap.h"
#include "tyx/SampleType.h"

#include "IOLog.h"

#include <tiffio.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace tyx {

namespace {

// How one pixel is stored, in the terms of the TIFF tags. It is used both to write the tags and to
// recognise the type of a file being read.
struct SLayout {
    std::uint16_t samplesPerPixel;
    std::uint16_t bitsPerSample;
    std::uint16_t sampleFormat;
};

// The layout follows from the sample's C++ type: channels, bits of a channel, its number kind.
bool layoutOf(EDataType type, SLayout& layout) {
    // The visitor fills in the layout only for a type in the list. A sample made of three unsigned
    // 16-bit channels is 6 bytes over 2, which gives {3, 16, SAMPLEFORMAT_UINT}.
    return VisitSampleType<AllSampleTypes>(type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        using C = SampleChannelOf<T>;
        const std::uint16_t format = std::is_floating_point_v<C> ? SAMPLEFORMAT_IEEEFP
                                     : std::is_signed_v<C>       ? SAMPLEFORMAT_INT
                                                                 : SAMPLEFORMAT_UINT;
        layout = {std::uint16_t(sizeof(T) / sizeof(C)), std::uint16_t(8 * sizeof(C)), format};
    });
}

// Must run for every page before its first scanline, because libtiff starts a fresh directory
// after each TIFFWriteDirectory and keeps none of these values.
void setPageFields(TIFF* tiff, std::uint32_t width, std::uint32_t height, const SLayout& layout) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, layout.sampleFormat);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 layout.samplesPerPixel == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // Comes last because libtiff works out the default strip height from the scanline size, which
    // depends on the width, channel, bit depth and planar tags set above.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
}

// libtiff client callbacks over a tyx::IFile.
tsize_t fileRead(thandle_t handle, tdata_t buffer, tsize_t size) {
    return static_cast<tsize_t>(static_cast<IFile*>(handle)->Read(buffer, static_cast<std::uint32_t>(size)));
}
tsize_t fileWrite(thandle_t handle, tdata_t buffer, tsize_t size) {
    return static_cast<tsize_t>(static_cast<IFile*>(handle)->Write(buffer, static_cast<std::uint32_t>(size)));
}
toff_t fileSeek(thandle_t handle, toff_t offset, int whence) {
    const std::uint32_t origin = whence == SEEK_CUR   ? SEEK_FROM_CURRENT
                                 : whence == SEEK_END ? SEEK_FROM_END
                                                      : SEEK_FROM_BEGIN;
    IFile* file = static_cast<IFile*>(handle);
    // Read before Seek moves the position, since a relative seek is checked against it: from
    // position 100, an offset of 20 must end at 120. A file that ends up anywhere else is reported
    // to libtiff as a failed seek, so that data is not written in the wrong place.
    const std::int64_t before = file->GetPosition();
    const std::int64_t wanted =
        static_cast<std::int64_t>(offset) + (origin == SEEK_FROM_CURRENT ? before
                                             : origin == SEEK_FROM_END   ? file->GetSize()
                                                                         : 0);
    // libtiff seeks past the end before writing there; memory files and local files allow it.
    const std::int64_t reached = file->Seek(static_cast<std::int64_t>(offset), origin);
    return reached != wanted ? static_cast<toff_t>(-1) : static_cast<toff_t>(reached);
}
// TIFFClose calls this, but the IFile belongs to the caller and stays open.
int fileClose(thandle_t) {
    return 0;
}
toff_t fileSize(thandle_t handle) {
    return static_cast<toff_t>(static_cast<IFile*>(handle)->GetSize());
}
// Returning 0 says that mapping is not available, so libtiff falls back to the read and seek
// callbacks.
int fileMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void fileUnmap(thandle_t, tdata_t, toff_t) {}

// Classic TIFF stores file offsets in 32 bits, so 4 GiB is the most it can address.
constexpr std::uint64_t kClassicLimit = std::uint64_t(1) << 32;
// Shared by the whole process. A change affects files created afterwards, not one that is already
// open.
std::atomic<std::uint64_t> g_bigTiffThreshold{kClassicLimit};

// What a page adds beside its samples: its directory with the tags above, and its strip offsets
// and byte counts (one pair per strip of about 8 KiB), generously rounded up.
constexpr std::uint64_t kDirectoryBytes = 512;
// A strip of 8192 bytes adds 8192 / 512 = 16 bytes, room for an offset and a byte count of 8 bytes
// each, as BigTIFF stores them.
std::uint64_t pageOverhead(std::uint64_t pageBytes) {
    return kDirectoryBytes + pageBytes / 512;
}

} // namespace

// State of the one open file; a null tiff means that none is open. Create fills it by position, so
// the order of the fields must match the initializer there.
struct CMultiPageTIFFFile::SData {
    TIFF* tiff = nullptr;
    bool writing = false;
    bool multiPage = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    EDataType type = DataTypeError;
    SLayout layout{};
    // Counts the directories found by Open, while written counts the pages finished since Create.
    // Only one of the two is in use at a time.
    unsigned int pages = 0;
    unsigned int written = 0;
    bool bigTiff = false;
};

CMultiPageTIFFFile::CMultiPageTIFFFile() : m_data(std::make_unique<SData>()) {}

CMultiPageTIFFFile::~CMultiPageTIFFFile() {
    Close();
}

// Returns 0 for a type without a layout. Callers multiply by it to size rows, so Create and Open
// turn such types away first.
unsigned int CMultiPageTIFFFile::BytesPerPixel(EDataType type) {
    SLayout layout;
    return layoutOf(type, layout) ? layout.samplesPerPixel * layout.bitsPerSample / 8u : 0u;
}

// Passing 0 restores the 4 GiB default.
void CMultiPageTIFFFile::SetBigTiffThreshold(std::uint64_t bytes) {
    g_bigTiffThreshold.store(bytes ? bytes : kClassicLimit);
}

std::uint64_t CMultiPageTIFFFile::bigTiffThreshold() {
    return g_bigTiffThreshold.load();
}

// Example with the default threshold: a page of 2,000,000 bytes has an overhead of 512 + 3906, so
// perPage is 2,004,418 and the quotient is 2142. Up to 2142 pages stay classic and 2143 need
// BigTIFF. An expectedPages of 0 selects classic whatever the page size.
bool CMultiPageTIFFFile::NeedsBigTiff(std::uint64_t pageBytes, std::uint64_t expectedPages) {
    const std::uint64_t perPage = pageBytes + pageOverhead(pageBytes);
    const std::uint64_t threshold = bigTiffThreshold();
    // The header's 8 bytes aside; compared by division so that no product overflows.
    return expectedPages != 0 && (threshold <= 8 || expectedPages > (threshold - 8) / perPage);
}

bool CMultiPageTIFFFile::Create(const CString& path, unsigned int width, unsigned int height, EDataType type,
                                bool multiPage, std::uint64_t expectedPages) {
    // Finishes any file this object still has open, even if the new arguments are then refused.
    Close();
    SLayout layout;
    if (width == 0 || height == 0 || !layoutOf(type, layout))
        return false;
    // The first factor is widened so that the product is computed in 64 bits; 70000 x 70000 pixels
    // would already wrap in 32.
    const std::uint64_t pageBytes = std::uint64_t(width) * height * BytesPerPixel(type);
    const bool bigTiff = NeedsBigTiff(pageBytes, expectedPages);
    // The format is fixed here for the life of the file: "w8" makes libtiff write BigTIFF and "w"
    // classic. That is why the page count has to be estimated before any page exists.
    TIFF* tiff = TIFFOpen(path.c_str(), bigTiff ? "w8" : "w");
    if (!tiff) {
        detail::LogIOFailure("CMultiPageTIFFFile: cannot create \"%s\"", path.c_str());
        return false;
    }
    *m_data = SData{tiff, true, multiPage, width, height, type, layout, 0, 0, bigTiff};
    return true;
}

bool CMultiPageTIFFFile::isBigTiff() const {
    return m_data->tiff && m_data->bigTiff;
}

// For rows without padding. With no file open the stride comes out as 0, and the overload below
// refuses on the null tiff.
bool CMultiPageTIFFFile::WriteImage(const void* samples) {
    return WriteImage(samples, std::size_t(m_data->width) * BytesPerPixel(m_data->type));
}

bool CMultiPageTIFFFile::WriteImage(const void* samples, std::size_t bytesPerLine) {
    SData& d = *m_data;
    if (!d.tiff || !d.writing || !samples)
        return false;
    // Lines may be padded but not shorter than a row: at 10 pixels of 3 bytes, a stride of 32 is
    // accepted and 29 refused.
    if (bytesPerLine < std::size_t(d.width) * BytesPerPixel(d.type))
        return false;
    setPageFields(d.tiff, d.width, d.height, d.layout);
    if (d.multiPage) {
        TIFFSetField(d.tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        // Pages are numbered from 0, and the total of 0 means that the number of pages is not
        // known.
        TIFFSetField(d.tiff, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(d.written),
                     static_cast<std::uint16_t>(0));
    }
    const std::size_t rowBytes = static_cast<std::size_t>(d.width) * BytesPerPixel(d.type);
    std::vector<std::uint8_t> row(rowBytes);
    for (std::uint32_t y = 0; y < d.height; ++y) {
        // libtiff takes a non-const buffer and may change it while encoding, so it gets a copy of
        // the row. The copy also leaves out the padding.
        std::memcpy(row.data(), static_cast<const std::uint8_t*>(samples) + y * bytesPerLine, rowBytes);
        if (TIFFWriteScanline(d.tiff, row.data(), y, 0) < 0) {
            detail::LogIOFailure("CMultiPageTIFFFile: writing page %u failed", d.written);
            return false;
        }
    }
    if (!TIFFWriteDirectory(d.tiff)) {
        detail::LogIOFailure("CMultiPageTIFFFile: finishing page %u failed", d.written);
        return false;
    }
    // Counted only once the directory is written, so a failed page does not show in pagesWritten.
    ++d.written;
    return true;
}

bool CMultiPageTIFFFile::Open(const CString& path) {
    Close();
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) {
        detail::LogIOFailure("CMultiPageTIFFFile: cannot open \"%s\"", path.c_str());
        return false;
    }
    SData& d = *m_data;
    d = SData{};
    // Stored before the checks below, so that Close in the failure path also closes this handle.
    d.tiff = tiff;
    std::uint16_t spp = 1, bps = 8, format = SAMPLEFORMAT_UINT;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &d.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &d.height);
    // The Defaulted calls supply the standard's value when a tag is absent. Width and height have
    // no default and stay 0, which is refused below.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    // Runs layoutOf backwards by trying each type against the tags of the first page. Values
    // without a layout are skipped, and if two types share a layout the later one is kept. With no
    // match the type stays DataTypeError.
    for (int t = Int8; t <= RGB48; ++t) {
        SLayout layout;
        if (layoutOf(static_cast<EDataType>(t), layout) && layout.samplesPerPixel == spp &&
            layout.bitsPerSample == bps && layout.sampleFormat == format) {
            d.type = static_cast<EDataType>(t);
            d.layout = layout;
        }
    }
    d.pages = TIFFNumberOfDirectories(tiff);
    if (d.type == DataTypeError || d.width == 0 || d.height == 0) {
        detail::LogIOFailure("CMultiPageTIFFFile: \"%s\" has a layout this reader does not handle",
                             path.c_str());
        Close();
        return false;
    }
    return true;
}

unsigned int CMultiPageTIFFFile::pageCount() const {
    return m_data->writing ? m_data->written : m_data->pages;
}

// The buffer must hold height rows of width * BytesPerPixel bytes without padding. After a failure
// part of it may already be overwritten.
bool CMultiPageTIFFFile::ReadImage(unsigned int index, void* samples) {
    SData& d = *m_data;
    if (!d.tiff || d.writing || !samples || index >= d.pages)
        return false;
    if (!TIFFSetDirectory(d.tiff, static_cast<tdir_t>(index)))
        return false;
    std::uint32_t width = 0, height = 0;
    std::uint16_t spp = 1, bps = 8, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(d.tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(d.tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(d.tiff, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(d.tiff, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(d.tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(d.tiff, TIFFTAG_PLANARCONFIG, &planar);
    // Every page must have the first page's layout: the caller sized the buffer from it.
    if (width != d.width || height != d.height || spp != d.layout.samplesPerPixel ||
        bps != d.layout.bitsPerSample || format != d.layout.sampleFormat || planar != PLANARCONFIG_CONTIG)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(d.width) * BytesPerPixel(d.type);
    // libtiff writes a full scanline of its own size on each read. If that were larger than
    // rowBytes, the last row would run past the end of the caller's buffer.
    if (static_cast<std::size_t>(TIFFScanlineSize(d.tiff)) != rowBytes)
        return false;
    for (std::uint32_t y = 0; y < d.height; ++y) {
        if (TIFFReadScanline(d.tiff, static_cast<std::uint8_t*>(samples) + y * rowBytes, y, 0) < 0)
            return false;
    }
    return true;
}

// Does no harm when nothing is open. It resets the size, type and page counts too, so read
// pagesWritten before calling it.
void CMultiPageTIFFFile::Close() {
    if (m_data->tiff)
        TIFFClose(m_data->tiff);
    *m_data = SData{};
}

bool CMultiPageTIFFFile::isOpen() const {
    return m_data->tiff != nullptr;
}
unsigned int CMultiPageTIFFFile::width() const {
    return m_data->width;
}
unsigned int CMultiPageTIFFFile::height() const {
    return m_data->height;
}
EDataType CMultiPageTIFFFile::dataType() const {
    return m_data->type;
}
unsigned int CMultiPageTIFFFile::pagesWritten() const {
    return m_data->written;
}

// The by-value pointer keeps the file alive until TIFFClose has made its last callback. Depth 8 is
// written as grey; 24 and 32 are written as three channels.
bool SaveTIFF(const SBitmap& bitmap, TSharedPtr<IFile> file) {
    if (!file || bitmap.empty() || (bitmap.depth != 8 && bitmap.depth != 24 && bitmap.depth != 32))
        return false;
    TIFF* tiff = TIFFClientOpen("picture", "w", file.get(), fileRead, fileWrite, fileSeek, fileClose,
                                fileSize, fileMap, fileUnmap);
    if (!tiff)
        return false;
    const bool grey = bitmap.depth == 8;
    const SLayout layout = grey ? SLayout{1, 8, SAMPLEFORMAT_UINT} : SLayout{3, 8, SAMPLEFORMAT_UINT};
    setPageFields(tiff, bitmap.width, bitmap.height, layout);
    const std::uint32_t bytes = bitmap.depth / 8;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bitmap.width) * layout.samplesPerPixel);
    bool ok = true;
    for (std::uint32_t y = 0; ok && y < bitmap.height; ++y) {
        const std::uint8_t* in = bitmap.row(y);
        if (grey) {
            std::memcpy(row.data(), in, bitmap.width);
        } else {
            // Copies the first three bytes of each pixel in their stored order. At depth 32, bytes
            // 0-2 and 4-6 become bytes 0-5 of the row, and every fourth byte is dropped.
            for (std::uint32_t x = 0; x < bitmap.width; ++x)
                std::memcpy(row.data() + x * 3, in + x * bytes, 3);
        }
        ok = TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
    }
    // The directory is written only if all rows were, but TIFFClose runs either way so that the
    // handle is freed.
    ok = ok && TIFFWriteDirectory(tiff);
    TIFFClose(tiff);
    return ok;
}

} // namespace tyx
