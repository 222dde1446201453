// Bitmaps and picture files, read back by independent readers: Python's imaging library for
// PNG, JPEG and BMP, tiffinfo for TIFF pages.
#include "tyx/Bitmap.h"
#include "tyx/TIFF.h"

#include "io_test_support.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Skip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <vector>

using namespace tyx;

namespace {

// Pictures are written with the tyx image functions and then checked through outside programs and
// tyx's own readers. testPattern() fills a bitmap with bytes that depend on position, a save call
// or CMultiPageTIFFFile writes it into a CTempDir, and the text printed by Python or tiffinfo is
// compared with text built from the same bitmap or table row. The PNG test is skipped when PIL
// cannot be imported, while the JPEG and TIFF tests then leave out just the outside comparison.
// Bitmaps are released by hand with DestroyBitmap(), so a test that creates one has to reach that
// call.
bool havePil() {
    int status = 0;
    // The import itself is the probe. Python exits with 0 when it works and with another status
    // when it raises, so the error text can be thrown away.
    RunCommand(tyx::test::Python() + " -c 'import PIL' 2>/dev/null", &status);
    return status == 0;
}

// The full path is tested because the tests start the tool by that same path; a copy elsewhere on
// PATH counts as absent. X_OK asks for permission to execute, not just for existence.
bool haveTiffinfo() {
    return ::access("/usr/bin/tiffinfo", X_OK) == 0;
}

// Pixel values of an image file as Python sees them: "mode width height" then the samples.
std::string decodeWithPil(const CString& path) {
    // Image.open() reads little more than the header, so load() is what forces the samples to be
    // decoded. A pixel with several channels arrives as a tuple and is printed as "r,g,b", a
    // single channel as a plain number. The first two pixels of testPattern() come out as "0,0,0
    // 20,0,7".
    const std::string script = "import sys\n"
                               "from PIL import Image\n"
                               "im = Image.open(sys.argv[1]); im.load()\n"
                               "print(im.mode, im.size[0], im.size[1])\n"
                               "data = im.getdata()\n"
                               "print(' '.join(str(v) if not isinstance(v, tuple) else ','.join(map(str, v)) "
                               "for v in data))\n";
    // The path is placed between single quotes, so it must not contain one itself. Error output is
    // merged into the result, which makes a Python traceback show up in the failed comparison.
    return RunCommand(tyx::test::Python() + " -c \"" +
                      [&] {
                          // Inside double quotes the shell still interprets the double quote,
                          // backslash, dollar sign and backquote, so these four get a backslash.
                          // Newlines and single quotes in the script pass through as they are.
                          std::string escaped;
                          for (char c : script)
                              escaped += (c == '"' || c == '\\' || c == '$' || c == '`')
                                             ? std::string("\\") + c
                                             : std::string(1, c);
                          return escaped;
                      }() +
                      "\" '" + path.str() + "' 2>&1");
}

// The caller takes over the bitmap and must pass it to DestroyBitmap(). Creation is checked with
// EXPECT_TRUE because the ASSERT macros of GoogleTest return without a value and cannot be used in
// a function that returns one.
SBitmap testPattern(std::uint32_t width, std::uint32_t height, std::uint32_t depth = 24) {
    SBitmap bitmap;
    InitBitmap(bitmap);
    EXPECT_TRUE(CreateBitmap(bitmap, width, height, depth));
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = bitmap.row(y) + x * (depth / 8);
            // The channels follow x, y and x + y, so swapped channels, rows or columns change the
            // values: the pixel at x = 2, y = 1 is 40, 30, 21. The cast keeps the low eight bits,
            // so x = 13 gives 260 - 256 = 4.
            p[0] = static_cast<std::uint8_t>(x * 20);
            // With one byte per pixel, writing p[1] and p[2] would run into the neighbouring
            // pixels and, at the end of a row, past its samples. At 32 bits the fourth byte is
            // left as CreateBitmap() made it.
            if (depth >= 24) {
                p[1] = static_cast<std::uint8_t>(y * 30);
                p[2] = static_cast<std::uint8_t>((x + y) * 7);
            }
        }
    return bitmap;
}

// Builds the same text as the second line printed by the script in decodeWithPil(). It reads three
// bytes per pixel, so the depth must be at least 24, and comparing it with mode "RGB" output fixes
// the order in memory as red, green, blue. Going through row() keeps the padding at the end of a
// row out of the text.
std::string expectedRgbText(const SBitmap& bitmap) {
    std::string text;
    for (std::uint32_t y = 0; y < bitmap.height; ++y)
        for (std::uint32_t x = 0; x < bitmap.width; ++x) {
            const std::uint8_t* p = bitmap.row(y) + x * (bitmap.depth / 8);
            if (!text.empty())
                text += ' ';
            text += std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
        }
    return text;
}

TEST(IoImages, BitmapLifecycleAndResize) {
    SBitmap bitmap;
    InitBitmap(bitmap);
    EXPECT_TRUE(bitmap.empty());
    DestroyBitmap(bitmap); // safe when empty
    // The refused calls reuse one variable, which must still be fit for the valid call after them.
    // They cover a zero width and a depth of 12 bits.
    EXPECT_FALSE(CreateBitmap(bitmap, 0, 10));
    EXPECT_FALSE(CreateBitmap(bitmap, 10, 10, 12));
    // The pixel count alone is 2^64 - 2^33 + 1, so the byte size does not fit 64 bits once a pixel
    // takes several bytes. A size that wrapped round could look small enough to allocate.
    EXPECT_FALSE(CreateBitmap(bitmap, 0xFFFFFFFFu, 0xFFFFFFFFu));
    ASSERT_TRUE(CreateBitmap(bitmap, 5, 3, 24));
    // Five pixels of three bytes are 15 bytes, rounded up to 16.
    EXPECT_EQ(bitmap.stride, 16u) << "rows padded to 4 bytes";
    EXPECT_TRUE(bitmap.owned);
    DestroyBitmap(bitmap);
    EXPECT_TRUE(bitmap.empty());

    SBitmap source = testPattern(8, 6);
    for (int method : {RESIZE_NEAREST, RESIZE_BILINEAR, RESIZE_AREA}) {
        // The sizes halve the source, double it, keep it, and shrink it to a single pixel, where a
        // scale computed from size minus one would divide by zero.
        for (auto [w, h] : {std::pair{4u, 3u}, std::pair{16u, 12u}, std::pair{8u, 6u}, std::pair{1u, 1u}}) {
            SCOPED_TRACE(testing::Message() << "method " << method << " to " << w << "x" << h);
            SBitmap target;
            InitBitmap(target);
            ASSERT_TRUE(CreateBitmap(target, w, h, 24));
            ASSERT_TRUE(ResizeImage(source, target, method));
            // Exact pixels are demanded just for the unchanged size, because the methods may
            // differ in their results at other sizes. There the check is that the call succeeds.
            if (w == 8 && h == 6) { // the same size gives the same pixels
                EXPECT_EQ(expectedRgbText(target), expectedRgbText(source));
            }
            DestroyBitmap(target);
        }
    }
    // A flat colour stays that colour with every method.
    SBitmap flat;
    InitBitmap(flat);
    // The source has 32 bits and the targets 24, so the resize also has to step by different pixel
    // sizes and drop the fourth byte.
    CreateBitmap(flat, 7, 5, 32);
    for (std::uint32_t y = 0; y < 5; ++y)
        for (std::uint32_t x = 0; x < 7; ++x)
            std::memcpy(flat.row(y) + x * 4, "\x10\x80\xF0\x00", 4);
    for (int method : {RESIZE_NEAREST, RESIZE_BILINEAR, RESIZE_AREA}) {
        SBitmap target;
        InitBitmap(target);
        // From 7x5 to 3x9 one axis shrinks while the other grows. Interpolation weights that did
        // not add up to one, or a rounding bias, would move the colour away from 10 80 F0.
        CreateBitmap(target, 3, 9, 24);
        ASSERT_TRUE(ResizeImage(flat, target, method));
        // Pixels are compared one by one through row() because a target row has 9 sample bytes
        // padded to 12, and the padding has no defined content here.
        for (std::uint32_t y = 0; y < 9; ++y)
            for (std::uint32_t x = 0; x < 3; ++x)
                EXPECT_EQ(std::memcmp(target.row(y) + x * 3, "\x10\x80\xF0", 3), 0);
        DestroyBitmap(target);
    }
    // The target's own dimensions say how large the result should be, so it must be created before
    // the call. An empty one is refused.
    SBitmap empty;
    InitBitmap(empty);
    EXPECT_FALSE(ResizeImage(source, empty, RESIZE_BILINEAR));
    DestroyBitmap(flat);
    DestroyBitmap(source);
}

TEST(IoImages, PngDecodesToTheSamePixels) {
    if (!havePil())
        TYX_SKIP_MISSING() << "python3-pil is not installed";
    CTempDir dir;
    // A row of 7 pixels has 21 bytes and is padded to 24. A writer that took the rows as
    // contiguous would let three padding bytes in after the first row and shift the rest.
    SBitmap bitmap = testPattern(7, 4);
    const CString path = dir.file("picture.png");
    ASSERT_TRUE(SaveBitmapFile(bitmap, path));
    // The format follows from the file name. Mode and size are compared together with the samples,
    // and the final newline comes from Python's print.
    EXPECT_EQ(decodeWithPil(path), "RGB 7 4\n" + expectedRgbText(bitmap) + "\n");

    // BMP through the same reader.
    const CString bmp = dir.file("picture.BMP");
    ASSERT_TRUE(SaveBitmapFile(bitmap, bmp));
    EXPECT_EQ(decodeWithPil(bmp), "RGB 7 4\n" + expectedRgbText(bitmap) + "\n");
    DestroyBitmap(bitmap);

    // 16-bit grey samples keep every bit.
    const std::vector<unsigned short> samples = {0, 1, 255, 256, 4095, 16383, 32768, 65535};
    const CString png16 = dir.file("samples.png");
    ASSERT_TRUE(SavePNG16(samples.data(), 4, 2, fileSystem()->OpenFile(png16, 0x38)));
    const std::string decoded = decodeWithPil(png16);
    // The search starts at the space before the size, which leaves open the mode name that Python
    // prints for 16-bit grey.
    EXPECT_NE(decoded.find(" 4 2\n0 1 255 256 4095 16383 32768 65535"), std::string::npos) << decoded;
}

// Data of several sizes is embedded in a JPEG, extracted again and compared byte for byte. The
// picture is checked for mode and size alone, since JPEG compression does not keep exact pixel
// values.
TEST(IoImages, JpegCarriesItsRadiometricContent) {
    CTempDir dir;
    SBitmap bitmap = testPattern(32, 16);
    // 65524 bytes fill one segment exactly; one more byte needs a second.
    for (std::size_t size :
         {std::size_t{0}, std::size_t{100}, std::size_t{65524}, std::size_t{65525}, std::size_t{200000}}) {
        SCOPED_TRACE(size);
        TSharedPtr<CMemFile> embedded = CMemFile::Create();
        std::vector<std::uint8_t> content(size);
        // The pattern repeats after 256 bytes, but 65524 is not a multiple of 256. The first
        // segment therefore starts with 3 and the second with 175, so segments joined in the wrong
        // order would be noticed.
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<std::uint8_t>(i * 7 + 3);
        embedded->WriteBytes(content.data(), content.size());
        // Writing leaves the position at the end of the memory file, so it is rewound before
        // SaveJPEG() reads it.
        embedded->SeekToBegin();
        const CString path = dir.file("radiometric.jpg");
        CPropertyArray properties;
        properties.SetDouble("quality", 95);
        ASSERT_TRUE(
            SaveJPEG(bitmap, fileSystem()->OpenFile(path, 0x38), TSharedPtr<IFile>(embedded), properties));

        TSharedPtr<CMemFile> extracted = CMemFile::Create();
        const bool found = RadiometricJPEG(fileSystem(), path, TSharedPtr<IFile>(extracted));
        // Empty content must look the same as no content: no segment is written and the search
        // reports false.
        EXPECT_EQ(found, size > 0);
        if (size > 0) {
            ASSERT_EQ(extracted->size(), size);
            EXPECT_EQ(std::memcmp(extracted->data(), content.data(), size), 0);
        }
        // Segment count: the APP1 markers that carry the magic.
        const std::string bytes = ReadWholeFile(path);
        std::size_t segments = 0;
        // The magic starts four bytes after the marker's first byte, behind two marker bytes and
        // two length bytes. The explicit length of 5 keeps the zero byte, which is part of the
        // magic.
        for (std::size_t at = bytes.find("\xFF\xE1"); at != std::string::npos;
             at = bytes.find("\xFF\xE1", at + 2))
            segments += bytes.compare(at + 4, 5, std::string("VURK\0", 5)) == 0;
        // This is division rounded up: 0 gives 0, 65524 gives 1, 65525 gives 131048 / 65524 = 2,
        // and 200000 gives 4.
        EXPECT_EQ(segments, (size + 65523) / 65524);
        if (havePil()) {
            const std::string decoded = decodeWithPil(path);
            // A result of 0 from rfind with start 0 means that the text begins with this line. The
            // samples behind it are not compared.
            EXPECT_EQ(decoded.rfind("RGB 32 16\n", 0), 0u) << decoded.substr(0, 200);
        }
    }
    EXPECT_FALSE(
        RadiometricJPEG(fileSystem(), dir.file("missing.jpg"), TSharedPtr<IFile>(CMemFile::Create())));
    WriteWholeFile(dir.file("text.jpg"), "not a jpeg");
    EXPECT_FALSE(RadiometricJPEG(fileSystem(), dir.file("text.jpg"), TSharedPtr<IFile>(CMemFile::Create())));
    // A JPEG cut inside its radiometric segments.
    const std::string whole = ReadWholeFile(dir.file("radiometric.jpg"));
    // The file still holds the 200000 bytes from the last pass of the loop, spread over four
    // segments. The cut at 70000 falls after the first complete one, so finding some of the
    // content must not count as success. Reordering the sizes above could take this case away.
    WriteWholeFile(dir.file("cut.jpg"), whole.substr(0, 70000));
    EXPECT_FALSE(RadiometricJPEG(fileSystem(), dir.file("cut.jpg"), TSharedPtr<IFile>(CMemFile::Create())));
    DestroyBitmap(bitmap);
}

TEST(IoImages, WritersRefuseWhatTheyCannotWrite) {
    SBitmap empty;
    InitBitmap(empty);
    SBitmap bitmap = testPattern(4, 4);
    // The calls below share this one memory file and judge the return values; what has been
    // collected in it is not looked at.
    TSharedPtr<IFile> memory(CMemFile::Create());
    EXPECT_FALSE(SaveBitmapFile(empty, memory));
    EXPECT_FALSE(SaveBitmapFile(bitmap, memory)) << "a memory file has no name to choose a format by";
    CPropertyArray png;
    png.Set("format", "png");
    // The "format" property takes the place of the missing file name, so the same bitmap and
    // target that were refused above are now accepted.
    EXPECT_TRUE(SaveBitmapFile(bitmap, memory, png));
    CPropertyArray unknown;
    unknown.Set("format", "gif");
    EXPECT_FALSE(SaveBitmapFile(bitmap, memory, unknown));
    EXPECT_FALSE(SaveBitmapFile(bitmap, CString("/no/such/folder/x.png")));
    EXPECT_FALSE(SavePNG16(nullptr, 4, 4, memory));
    EXPECT_FALSE(SaveJPEG(bitmap, TSharedPtr<IFile>()));
    // A target that takes no bytes: the encoders report failure instead of success.
    char none[1];
    // The file is laid over the array with a size of 0. The array is declared first, so it is
    // destroyed after the file that refers to it.
    TSharedPtr<IFile> full(new CMemFile(none, 0, false));
    EXPECT_FALSE(SavePNG(bitmap, full));
    EXPECT_FALSE(SaveJPEG(bitmap, full));
    EXPECT_FALSE(SaveBMP(bitmap, full));
    DestroyBitmap(bitmap);
}

TEST(IoImages, MultiPageTiffPagesAreSeenByTiffinfo) {
    CTempDir dir;
    // The types cover one, two, three and four bytes per pixel. RGB24 expects "8" because tiffinfo
    // reports the bits of one sample, not of the whole pixel.
    const struct {
        EDataType type;
        unsigned int width, height, pages;
        const char* bits; // tiffinfo's "Bits/Sample" value
    } cases[] = {
        {UInt16, 5, 3, 4, "16"},
        {Flt32, 4, 2, 2, "32"},
        {RGB24, 6, 5, 3, "8"},
        {UInt8, 1, 1, 1, "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const CString path = dir.file("pages.tif");
        const unsigned int bytes = CMultiPageTIFFFile::BytesPerPixel(c.type);
        // The buffer is packed without row padding: UInt16 at 5x3 takes 30 bytes and RGB24 at 6x5
        // takes 90. The first factor is widened before multiplying so that the product is computed
        // as size_t.
        std::vector<std::uint8_t> page(static_cast<std::size_t>(c.width) * c.height * bytes);
        CMultiPageTIFFFile writer;
        ASSERT_TRUE(writer.Create(path, c.width, c.height, c.type, true));
        for (unsigned int p = 0; p < c.pages; ++p) {
            // Each page is shifted by 11 from the one before, so page 0 starts with 0 and page 2
            // with 22. A reader that returned another page would be caught.
            for (std::size_t i = 0; i < page.size(); ++i)
                page[i] = static_cast<std::uint8_t>(i + p * 11);
            ASSERT_TRUE(writer.WriteImage(page.data()));
        }
        EXPECT_EQ(writer.pagesWritten(), c.pages);
        // The file is closed before it is opened for reading, so the reader does not depend on
        // anything the writer still holds back.
        writer.Close();

        // Read back by our reader: the same bytes in every page.
        CMultiPageTIFFFile reader;
        ASSERT_TRUE(reader.Open(path));
        EXPECT_EQ(reader.pageCount(), c.pages);
        EXPECT_EQ(reader.dataType(), c.type);
        std::vector<std::uint8_t> back(page.size());
        // After the loop the buffer holds the last page written, which is why the last index is
        // read and compared. The index one past it must fail.
        ASSERT_TRUE(reader.ReadImage(c.pages - 1, back.data()));
        EXPECT_EQ(back, page);
        EXPECT_FALSE(reader.ReadImage(c.pages, back.data()));
        reader.Close();

        if (!haveTiffinfo())
            continue;
        const std::string info = RunCommand("/usr/bin/tiffinfo '" + path.str() + "' 2>&1");
        // tiffinfo prints one directory heading and one size line for each page, so both counts
        // must equal the number of pages. A page with wrong dimensions would raise the first count
        // but not the second.
        std::size_t directories = 0, sized = 0;
        const std::string size =
            "Image Width: " + std::to_string(c.width) + " Image Length: " + std::to_string(c.height);
        for (std::size_t at = info.find("TIFF Directory at offset"); at != std::string::npos;
             at = info.find("TIFF Directory at offset", at + 1))
            ++directories;
        for (std::size_t at = info.find(size); at != std::string::npos; at = info.find(size, at + 1))
            ++sized;
        EXPECT_EQ(directories, c.pages) << info;
        EXPECT_EQ(sized, c.pages) << info;
        EXPECT_NE(info.find(std::string("Bits/Sample: ") + c.bits), std::string::npos) << info;
    }
    CMultiPageTIFFFile writer;
    EXPECT_FALSE(writer.Create(dir.file("x.tif"), 0, 5, UInt16, true));
    EXPECT_FALSE(writer.Create(dir.file("x.tif"), 5, 5, DataTypeError, true));
    EXPECT_FALSE(writer.Create(dir.file("no/such/x.tif"), 5, 5, UInt16, true));
    // None of the Create() calls on this writer succeeded, so there is no open file to take a
    // page.
    EXPECT_FALSE(writer.WriteImage(nullptr));
    CMultiPageTIFFFile reader;
    // The text begins with the signature of a little-endian TIFF but has no valid directory, so a
    // check of the first bytes alone would wrongly accept it.
    WriteWholeFile(dir.file("bad.tif"), "II*\0garbage");
    EXPECT_FALSE(reader.Open(dir.file("bad.tif")));
    EXPECT_FALSE(reader.Open(dir.file("missing.tif")));

    // A single picture as TIFF through SaveBitmapFile, seen by tiffinfo.
    SBitmap bitmap = testPattern(9, 7);
    ASSERT_TRUE(SaveBitmapFile(bitmap, dir.file("single.tiff")));
    if (haveTiffinfo()) {
        const std::string info = RunCommand("/usr/bin/tiffinfo '" + dir.file("single.tiff") + "' 2>&1");
        EXPECT_NE(info.find("Image Width: 9 Image Length: 7"), std::string::npos) << info;
    }
    DestroyBitmap(bitmap);
}

// The writer switches to BigTIFF once the expected pages (with their directories) would pass the
// threshold, lowered here from 4 GiB; the file's header tells the two apart (version 42 or 43).
TEST(IoImages, MultiPageTiffBecomesBigTiffPastTheThreshold) {
    CTempDir dir;
    constexpr unsigned int kWidth = 7, kHeight = 3; // 21 bytes a UInt8 page
    // A threshold of 0 selects the default. The two rows at 2000 bytes show how much the
    // directories weigh: three pages fit and four do not, so the estimate per page is roughly 500
    // to 660 bytes, of which 21 are samples.
    const struct {
        std::uint64_t threshold;
        std::uint64_t pages;
        bool big;
    } cases[] = {
        {0, 1000000, false},  // the default 4 GiB: 21 MB stay classic
        {0, 0, false},        // an unknown count stays classic
        {100000, 10, false},  // far below
        {100000, 1000, true}, // 21 kB of samples, but 1000 directories pass 100 kB
        {2000, 3, false},     // three pages and their directories fit
        {2000, 4, true},      // the fourth does not
        {1, 1, true},         // a threshold below the header
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.threshold) + " bytes, " + std::to_string(c.pages) + " pages");
        // The threshold is static and shared by the writers in this process. It has to be set
        // before Create(), which makes the choice between the two forms.
        CMultiPageTIFFFile::SetBigTiffThreshold(c.threshold);
        const CString path = dir.file("switch.tif");
        CMultiPageTIFFFile writer;
        // The choice rests on the announced number of pages. Two are written in every case,
        // whatever was announced, and the reader must then count two.
        ASSERT_TRUE(writer.Create(path, kWidth, kHeight, UInt8, true, c.pages));
        EXPECT_EQ(writer.isBigTiff(), c.big);
        std::vector<std::uint8_t> page(kWidth * kHeight, 9);
        ASSERT_TRUE(writer.WriteImage(page.data()));
        ASSERT_TRUE(writer.WriteImage(page.data()));
        writer.Close();
        const std::string head = ReadWholeFile(path).substr(0, 4);
        // Stops here if the file is shorter than four bytes, since head[2] would otherwise lie
        // outside the string.
        ASSERT_EQ(head.size(), 4u);
        // In a little-endian TIFF the version follows the two byte-order letters with its low byte
        // first, so 42 or 43 stands at index 2.
        EXPECT_EQ(head[2], c.big ? 43 : 42);
        // Our reader and tiffinfo read both forms.
        CMultiPageTIFFFile reader;
        ASSERT_TRUE(reader.Open(path));
        EXPECT_EQ(reader.pageCount(), 2u);
        if (haveTiffinfo()) {
            const std::string info = RunCommand("/usr/bin/tiffinfo '" + path.str() + "' 2>&1");
            EXPECT_NE(info.find("Image Width: 7 Image Length: 3"), std::string::npos) << info;
        }
    }
    // Later tests in the same process would otherwise inherit the last threshold of 1 byte.
    // Setting 0 brings back the default of 4294967296.
    CMultiPageTIFFFile::SetBigTiffThreshold(0);
    EXPECT_EQ(CMultiPageTIFFFile::bigTiffThreshold(), std::uint64_t(1) << 32);
}

// Rows that lie further apart than their samples (a padded picture in memory) are written
// without the padding; a row distance shorter than a row is refused.
TEST(IoImages, MultiPageTiffTakesPaddedRows) {
    CTempDir dir;
    constexpr unsigned int kWidth = 5, kHeight = 4, kStride = 20; // 15 bytes of RGB, 5 of padding
    // The largest sample is 3 * 40 + 14 = 134, well below 0xEE, so a padding byte that reached the
    // file could not be mistaken for a sample.
    std::vector<std::uint8_t> padded(kStride * kHeight, 0xEE), packed;
    for (unsigned int y = 0; y < kHeight; ++y)
        for (unsigned int x = 0; x < kWidth * 3; ++x) {
            padded[y * kStride + x] = std::uint8_t(y * 40 + x);
            packed.push_back(std::uint8_t(y * 40 + x));
        }
    const CString path = dir.file("padded.tif");
    CMultiPageTIFFFile writer;
    ASSERT_TRUE(writer.Create(path, kWidth, kHeight, RGB24, true));
    // A distance of 14 bytes would make rows of 15 bytes overlap. The page count of 1 further down
    // shows that the refused call added no page.
    EXPECT_FALSE(writer.WriteImage(padded.data(), kWidth * 3 - 1));
    ASSERT_TRUE(writer.WriteImage(padded.data(), kStride));
    writer.Close();
    CMultiPageTIFFFile reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_EQ(reader.pageCount(), 1u);
    std::vector<std::uint8_t> back(packed.size());
    ASSERT_TRUE(reader.ReadImage(0, back.data()));
    EXPECT_EQ(back, packed);
}

} // namespace
