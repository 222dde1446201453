#pragma once
// tyx::CMultiPageTIFFFile, a TIFF file of equally sized pages written one after the other (and
// read back page by page), over libtiff.
//
// Sample types: the integer and float types of tyx::EDataType as one grey sample per pixel (with
// the matching sample format), RGB24 as three 8-bit and RGB48 as three 16-bit samples per pixel.
// Pages are stored uncompressed, rows top first.
//
// Classic TIFF addresses at most 4 GiB. A file created for a known number of pages is written as
// BigTIFF (64-bit offsets) when those pages, with room for their directories, would pass
// bigTiffThreshold() bytes; otherwise, and when the count is not given, as classic TIFF, which
// every reader takes.
#include "tyx/DataType.h"
#include "tyx/Export.h"
#include "tyx/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tyx {

class TYX_EXPORT CMultiPageTIFFFile {
public:
    CMultiPageTIFFFile();
    ~CMultiPageTIFFFile(); // closes
    CMultiPageTIFFFile(const CMultiPageTIFFFile&) = delete;
    CMultiPageTIFFFile& operator=(const CMultiPageTIFFFile&) = delete;

    // Creates (or replaces) the file at path for pages of width x height samples of the type.
    // With multiPage every page is marked as one page of a document (subfile type "page" and its
    // page number); without it the file is meant for a single image. False when the type is not
    // supported, a size is 0 or the file cannot be created.
    // expectedPages (0: not known) chooses between classic TIFF and BigTIFF as said above.
    bool Create(const CString& path, unsigned int width, unsigned int height, EDataType type, bool multiPage,
                std::uint64_t expectedPages = 0);
    // Appends one page from width x height samples of the created type (rows top first).
    bool WriteImage(const void* samples);
    // The same from rows that lie bytesPerLine apart (at least a row's bytes), such as the padded
    // rows of a picture in memory.
    bool WriteImage(const void* samples, std::size_t bytesPerLine);
    // Whether the file being written is a BigTIFF.
    bool isBigTiff() const;

    // The file size past which Create picks BigTIFF: 4 GiB. Tests lower it to reach the switch
    // with small files; 0 restores the default. Any thread; read by every later Create.
    static void SetBigTiffThreshold(std::uint64_t bytes);
    static std::uint64_t bigTiffThreshold();
    // Whether expectedPages pages of pageBytes each, with their directories, pass the threshold.
    static bool NeedsBigTiff(std::uint64_t pageBytes, std::uint64_t expectedPages);

    // Opens an existing file for reading; the first page decides the size and type, and every
    // page must match them to be read.
    bool Open(const CString& path);
    unsigned int pageCount() const;
    // Reads page index into samples (room for width x height samples of the type).
    bool ReadImage(unsigned int index, void* samples);

    void Close();
    bool isOpen() const;
    unsigned int width() const;
    unsigned int height() const;
    EDataType dataType() const;
    // Pages written since Create.
    unsigned int pagesWritten() const;

    // Bytes per sample of the type as stored (RGB24 3, RGB48 6), 0 for unsupported types.
    static unsigned int BytesPerPixel(EDataType type);

private:
    struct SData;
    std::unique_ptr<SData> m_data;
};

} // namespace tyx
