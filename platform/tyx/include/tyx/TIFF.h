#pragma once
// tyx::CMultiPageTIFFFile, a TIFF file of equally sized pages written one after the other (and
// read back page by page), over libtiff.
//
// Sample types: the integer and float types of tyx::EDataType as one grey sample per pixel (with
// the matching sample format), RGB24 as three 8-bit and RGB48 as three 16-bit samples per pixel.
// Pages are stored uncompressed, rows top first.
#include "tyx/DataType.h"
#include "tyx/Export.h"
#include "tyx/String.h"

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
    bool Create(const CString& path, unsigned int width, unsigned int height, EDataType type, bool multiPage);
    // Appends one page from width x height samples of the created type (rows top first).
    bool WriteImage(const void* samples);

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
