// The export settings: output naming, the text forms of the enumerations with their fallbacks,
// the format classes, and the scaling of samples to 16 bits.
#include "tyxir/export/ExportSettings.h"
#include "tyxir/export/ScaleArray.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using M = ExportEnums;

// Each case joins folder, name and extension, then adds the format's own ending only if the joined
// name does not already end in one that the format accepts. "scan.jpeg" therefore stays as it is
// for a JPEG format, while "scan.png" saved as TIFF becomes "scan.png.tif" and "a.b" saved as CSV
// becomes "a.b.csv".
TEST(ExportNaming, NameExtensionFormatAndFrameGiveThePath) {
    struct Case {
        const char* name;
        const char* extension;
        M::EEXPORT_FORMAT format;
        // -1 stands for no frame and leaves the number out. The other values tried are written
        // after an underscore, 0 and -2 included, and go before the extension: "a.CSV" with frame
        // 2 gives "a_2.CSV".
        long long frame;
        const char* path;
    };
    // Letter case counts for PNG but not for the other endings tried: ".PNG" gets a second ending,
    // while ".TIF", ".JPG", ".CSV" and ".AVI" are kept in their own spelling. Format values
    // outside the enumeration, 15 and -1, add no ending, so ".x" stays last.
    const Case cases[] = {
        {"photo", ".PNG", M::FORMAT_PNG, -1, "/data/photo.PNG.png"},
        {"photo.png", "", M::FORMAT_PNG_DATA_SCALED, -1, "/data/photo.png"},
        {"photo", ".TIF", M::FORMAT_TIFF, -1, "/data/photo.TIF"},
        {"photo", ".Tiff", M::FORMAT_TIFF_DATA, -1, "/data/photo.Tiff"},
        {"a", ".JPG", M::FORMAT_JPEG, -1, "/data/a.JPG"},
        {"a", ".PNG", M::FORMAT_PNG, -1, "/data/a.PNG.png"},
        {"scan.jpeg", "", M::FORMAT_RADIOMETRIC_JPEG, -1, "/data/scan.jpeg"},
        {"scan.png", "", M::FORMAT_TIFF_DATA_COUNTS, -1, "/data/scan.png.tif"},
        {"a.b", "", M::FORMAT_CSV, -1, "/data/a.b.csv"},
        {"a.CSV", "", M::FORMAT_CSV, 2, "/data/a_2.CSV"},
        {"movie", "", M::FORMAT_WEBM, -1, "/data/movie.webm"},
        {"m", ".AVI", M::FORMAT_AVI, -1, "/data/m.AVI"},
        {"pack", "", M::FORMAT_QMT, -1, "/data/pack.qmt"},
        {"pic", "", M::FORMAT_BMP, -1, "/data/pic.bmp"},
        {"clip", "", M::FORMAT_MP4, -1, "/data/clip.mp4"},
        {"run", "", M::FORMAT_PNG, 7, "/data/run_7.png"},
        {"run", "", M::FORMAT_PNG, 0, "/data/run_0.png"},
        {"run", "", M::FORMAT_PNG, -2, "/data/run_-2.png"},
        {"run", "", M::FORMAT_PNG, 12345, "/data/run_12345.png"},
        {"raw", ".x", M::EEXPORT_FORMAT(15), -1, "/data/raw.x"},
        {"raw", ".x", M::EEXPORT_FORMAT(-1), 3, "/data/raw_3.x"},
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        settings.outputDir = "/data";
        settings.outputName = c.name;
        settings.outputExtension = c.extension;
        settings.exportFormat = c.format;
        EXPECT_STREQ(settings.GetFilenameForFrame(c.frame).c_str(), c.path)
            << c.name << c.extension << " format " << int(c.format) << " frame " << c.frame;
    }
}

TEST(ExportNaming, DisplayPatternAndDefaults) {
    ExportSettings settings;
    // The name is empty until it is set, so the ending stands alone.
    EXPECT_EQ(settings.outputNameWithExtension(), ".jpg");
    EXPECT_EQ(settings.outputDir, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(settings.exportMode, M::MODE_CURRENT_IMAGE);
    EXPECT_EQ(settings.exportQuality, 90.0f);
    EXPECT_EQ(settings.exportFrameRate, 30.0f);
    EXPECT_EQ(settings.scaleFactor, 1.0f);
    EXPECT_TRUE(settings.drawRoiSettings.showRois);
    settings.outputDir = "/data";
    settings.outputName = "run";
    settings.exportFormat = M::FORMAT_PNG;
    // The star takes the place of the frame number: the same settings give "/data/run_7.png" for
    // frame 7.
    EXPECT_STREQ(settings.GetMultipleFilenamePatternForDisplay().c_str(), "/data/run_*.png");
}

TEST(ExportTexts, EveryFormatTextReadsBack) {
    for (int f = 0; f <= 14; ++f) {
        const QString text = ExportFormatToString(M::EEXPORT_FORMAT(f));
        // The round trip alone would not catch a format without a text, because "Unk" itself
        // parses to the radiometric JPEG and would read back correctly for that one value.
        EXPECT_NE(text, "Unk") << f;
        EXPECT_EQ(ParseExportFormat(text), M::EEXPORT_FORMAT(f)) << text.toStdString();
    }
    for (int t = 0; t <= 2; ++t)
        EXPECT_EQ(ParseTimestampLocation(TimestampLocationToString(M::ETIMESTAMP_LOCATION(t))), t);
    for (int c = 0; c <= 1; ++c)
        EXPECT_EQ(ParseColorBarLocation(ColorBarLocationToString(M::ECOLORBAR_LOCATION(c))), c);
}

// Every text goes through all three parsers, so a text known to one of them also shows the
// fallback of the others: "Append" names two locations but is no format. The fallbacks are the
// radiometric JPEG and, for both locations, the overlay. Matching is by exact letter case, so
// "jpeg" falls back and "Jpeg" does not.
TEST(ExportTexts, UnknownTextsAndValuesFallBack) {
    struct Case {
        const char* text;
        int format, timestamp, colorBar;
    };
    const Case cases[] = {
        {"jpeg", M::FORMAT_RADIOMETRIC_JPEG, M::TIMESTAMP_OVERLAY, M::COLORBAR_OVERLAY},
        {"Jpeg", M::FORMAT_JPEG, M::TIMESTAMP_OVERLAY, M::COLORBAR_OVERLAY},
        {"Unk", M::FORMAT_RADIOMETRIC_JPEG, M::TIMESTAMP_OVERLAY, M::COLORBAR_OVERLAY},
        {"", M::FORMAT_RADIOMETRIC_JPEG, M::TIMESTAMP_OVERLAY, M::COLORBAR_OVERLAY},
        {"append", M::FORMAT_RADIOMETRIC_JPEG, M::TIMESTAMP_OVERLAY, M::COLORBAR_OVERLAY},
        {"Append", M::FORMAT_RADIOMETRIC_JPEG, M::TIMESTAMP_APPEND, M::COLORBAR_APPEND},
        {"MergeWithClassification", M::FORMAT_RADIOMETRIC_JPEG, M::TIMESTAMP_MERGE_WITH_CLASSIFICATION,
         M::COLORBAR_OVERLAY},
        {"Tiff16Scaled", M::FORMAT_TIFF_DATA_SCALED, M::TIMESTAMP_OVERLAY, M::COLORBAR_OVERLAY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseExportFormat(c.text), c.format) << c.text;
        EXPECT_EQ(ParseTimestampLocation(c.text), c.timestamp) << c.text;
        EXPECT_EQ(ParseColorBarLocation(c.text), c.colorBar) << c.text;
    }
    // -1 and 15 lie directly beside the format range 0 to 14, where a wrong bound in a table
    // lookup would show first.
    for (int v : {-1, 15, 99}) {
        EXPECT_EQ(ExportFormatToString(M::EEXPORT_FORMAT(v)), "Unk");
        EXPECT_EQ(TimestampLocationToString(M::ETIMESTAMP_LOCATION(v)), "Unk");
        EXPECT_EQ(ColorBarLocationToString(M::ECOLORBAR_LOCATION(v)), "Unk");
    }
    EXPECT_EQ(ExportFormatToString(M::FORMAT_WEBM), "WebM");
    EXPECT_EQ(TimestampLocationToString(M::TIMESTAMP_MERGE_WITH_CLASSIFICATION), "MergeWithClassification");
}

// The two classes are not opposites, so neither can be computed by negating the other: value 1 is
// in both and value 12 is in neither. Values outside the enumeration belong to no class.
TEST(ExportFormats, DataAndRenderedClasses) {
    // data, rendered per value 0..14, then values outside the table.
    const bool data[] = {false, true, false, true,  true,  false, true, true,
                         true,  true, false, false, false, false, false};
    const bool rendered[] = {true,  true,  true, false, false, true, false, false,
                             false, false, true, true,  false, true, true};
    for (int f = 0; f <= 14; ++f) {
        EXPECT_EQ(M::IsDataFormat(M::EEXPORT_FORMAT(f)), data[f]) << f;
        EXPECT_EQ(M::IsRenderedFormat(M::EEXPORT_FORMAT(f)), rendered[f]) << f;
    }
    for (int v : {-1, 15, 1000}) {
        EXPECT_FALSE(M::IsDataFormat(M::EEXPORT_FORMAT(v)));
        EXPECT_FALSE(M::IsRenderedFormat(M::EEXPORT_FORMAT(v)));
    }
}

// Runs ScaleArray over a copy of the samples and returns the output. T and the type tag are passed
// separately and must describe the same sample type, since the tag tells ScaleArray how to read
// the buffer.
template <class T>
std::vector<unsigned short> Scaled(std::vector<T> samples, tyx::EDataType type, float factor) {
    // The output starts as 0xBEEF rather than 0, so an element that was not written cannot pass
    // for a sample that scaled to zero.
    std::vector<unsigned short> out(samples.size(), 0xBEEF);
    ScaleArray(out.data(), tyx::STypedData(samples.data(), type), unsigned(samples.size()), factor);
    return out;
}

using U = std::vector<unsigned short>;

TEST(ScaleArray, ProductsTruncatedAndHeldToSixteenBits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Scaled<std::uint16_t>({0, 3, 1234, 65535}, tyx::UInt16, 1.0f), (U{0, 3, 1234, 65535}));
    // 1.5 and 32767.5 lose their fraction; rounding would give 2 and 32768.
    EXPECT_EQ(Scaled<std::uint16_t>({3, 65535}, tyx::UInt16, 0.5f), (U{1, 32767}));
    EXPECT_EQ(Scaled<std::uint16_t>({40000}, tyx::UInt16, 2.0f), (U{65535}));
    EXPECT_EQ(Scaled<float>({23.456f, -0.5f, -7.0f, 700.0f, nan, 1e30f}, tyx::Flt32, 100.0f),
              (U{2345, 0, 0, 65535, 0, 65535}));
    EXPECT_EQ(Scaled<float>({std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()},
                            tyx::Flt32, 1.0f),
              (U{65535, 0}));
    EXPECT_EQ(Scaled<double>({23.456, -1e300, 1e300, std::nan("")}, tyx::Flt64, 100.0f),
              (U{2345, 0, 65535, 0}));
    EXPECT_EQ(Scaled<std::int8_t>({-128, 5}, tyx::Int8, 3.0f), (U{0, 15}));
    EXPECT_EQ(Scaled<std::uint8_t>({255}, tyx::UInt8, 1.5f), (U{382}));
    EXPECT_EQ(Scaled<std::int16_t>({-2, 300}, tyx::Int16, 1.0f), (U{0, 300}));
    // The 16-bit limit applies to the product, not to the sample: 100000 does not fit in 16 bits,
    // but a quarter of it does.
    EXPECT_EQ(Scaled<std::int32_t>({100000, 7}, tyx::Int32, 0.25f), (U{25000, 1}));
    // 1e-5f lies slightly below 1e-5, so the exact product is about 39999.999. Rounded to single
    // precision it becomes 40000; a double product would truncate to 39999.
    EXPECT_EQ(Scaled<std::uint32_t>({4000000000u}, tyx::UInt32, 1e-5f), (U{40000}));
    EXPECT_EQ(Scaled<std::int64_t>({-5, 1000}, tyx::Int64, 10.0f), (U{0, 10000}));
    // 2^25 + 1023 is not a single-precision number: rounded to one it scales to 32769, while
    // the double product of UInt64 (and Flt64) samples stays below and truncates to 32768.
    const float k = 1.0f / 1024.0f;
    // Single-precision numbers between 2^25 and 2^26 are 4 apart, so 33555455 becomes 33555456,
    // which is exactly 32769 * 1024. The double product is about 32768.999.
    EXPECT_EQ(Scaled<std::int64_t>({33555455}, tyx::Int64, k), (U{32769}));
    EXPECT_EQ(Scaled<std::uint64_t>({33555455, 9}, tyx::UInt64, k), (U{32768, 0}));
    EXPECT_EQ(Scaled<double>({33555455.0}, tyx::Flt64, k), (U{32768}));
    EXPECT_EQ(Scaled<std::uint64_t>({6, 3}, tyx::UInt64, 0.5f), (U{3, 1}));
}

// The single-precision rule written out one sample at a time: the product in single precision,
// NaN and values at or below 0 give 0, values at or above 65535 give 65535, the rest truncate.
unsigned short ScaledOne(float sample, float factor) {
    const float product = sample * factor;
    // The negated comparison also catches NaN, for which every ordering comparison is false.
    // Written as product <= 0, the test would let NaN through to the cast.
    if (!(product > 0.0f))
        return 0;
    // This has to come before the cast, because converting a float whose whole part does not fit
    // in the target integer type is undefined in C++.
    if (product >= 65535.0f)
        return 65535;
    return static_cast<unsigned short>(product);
}

// Compares ScaleArray with ScaledOne over every window of the sample list, for each factor. The
// order of the samples has no meaning; sliding the window is what moves a value to other
// positions.
TEST(ScaleArray, SinglePrecisionEdgeValuesMatchTheRuleAtEveryPositionAndLength) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The values crowd around the places where the result changes: 0.99999994f is the last float
    // below 1 and must give 0, and 65534.996f is the last one below 65535 and must give 65534 at
    // factor 1.
    float samples[] = {0.0f,
                       -0.0f,
                       std::numeric_limits<float>::denorm_min(),
                       -std::numeric_limits<float>::denorm_min(),
                       std::numeric_limits<float>::min(),
                       0.5f,
                       0.99999994f,
                       1.0f,
                       -1.0f,
                       32767.5f,
                       32768.0f,
                       32768.5f,
                       65534.996f,
                       65535.0f,
                       65535.5f,
                       65536.0f,
                       2147483648.0f,
                       4294967296.0f,
                       std::numeric_limits<float>::max(),
                       -std::numeric_limits<float>::max(),
                       inf,
                       -inf,
                       nan,
                       -nan,
                       16777217.0f,
                       12345.678f};
    // The factors create edge cases of their own: 0 times infinity is NaN and must give 0, -1
    // makes the negative samples positive, and an infinite factor lifts even the smallest denormal
    // to 65535.
    const float factors[] = {1.0f, 100.0f, 0.001f, -1.0f, 0.0f, 65535.0f, 1e-30f, inf};
    const std::size_t n = std::size(samples);
    for (float factor : factors) {
        // Every start and length, so that each value meets every lane of the wide loop and its tail.
        for (std::size_t start = 0; start < n; ++start) {
            // Length 0 is included: a count of zero must leave the output untouched.
            for (std::size_t length = 0; start + length <= n; ++length) {
                // One element more than the count serves as a guard behind the output, checked
                // after each call.
                std::vector<unsigned short> out(length + 1, 0xBEEF);
                ScaleArray(out.data(), tyx::STypedData(samples + start, tyx::Flt32), unsigned(length),
                           factor);
                // ASSERT leaves the test at the first difference, so one wrong lane does not
                // report thousands of failures.
                for (std::size_t i = 0; i < length; ++i)
                    ASSERT_EQ(out[i], ScaledOne(samples[start + i], factor))
                        << "sample " << samples[start + i] << " factor " << factor << " start " << start
                        << " length " << length;
                ASSERT_EQ(out[length], 0xBEEF) << "nothing written past the count";
            }
        }
    }
}

// The count is in pixels, not channels: four RGB24 pixels take twelve bytes and give four results.
// The samples are nonzero, so the zeros cannot come from the input, and the 0xBEEF filling shows
// that they are really written.
TEST(ScaleArray, ColourSamplesGiveZeros) {
    std::vector<std::uint8_t> rgb24(3 * 4, 200);
    U out(4, 0xBEEF);
    ScaleArray(out.data(), tyx::STypedData(rgb24.data(), tyx::RGB24), 4, 1.0f);
    EXPECT_EQ(out, (U{0, 0, 0, 0}));
    std::vector<std::uint16_t> rgb48(3 * 2, 500);
    U two(2, 0xBEEF);
    ScaleArray(two.data(), tyx::STypedData(rgb48.data(), tyx::RGB48), 2, 1.0f);
    EXPECT_EQ(two, (U{0, 0}));
}

} // namespace
