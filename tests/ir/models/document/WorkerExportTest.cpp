// The per-frame writers on a worker whose pipeline stands on a frame of a fixture movie: every
// picture and data format read back by outside readers, the CSV's cells and header, the
// statistics table, the ROI masks, and the failures a missing folder or a full disk must report.
#include "ShownMovieFixture.h"

#include "tyxir/export/ExportSettings.h"

#include "tyx/Memory.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Probe = DocumentModelWorkerProbe;
namespace fs = std::filesystem;

// Binary mode keeps every "\r\n" as written, which the text comparisons below rely on. A file that
// cannot be opened reads as an empty string, so a missing export shows up as a failed comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the samples back to back in the host's byte order with no header, so the reader has to be
// told the type and size separately. The stream is a temporary that closes at the end of the
// statement, so the file is complete before a peer opens it.
template <class T> void WriteRaw(const std::string& path, const std::vector<T>& values) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(T)));
}

// The first argument selects the check ("tiff", "png16", "picture", "csv" or "mask") and the rest
// are its files and dimensions. Callers take 0 as agreement.
int Peer(const std::vector<std::string>& args) {
    return tyx::test::RunPython(tyx::test::SourcePath("tests/ir/models/document/export_peers.py"), args);
}

// The pipeline's current final frame as the writers see it.
struct SFrame {
    // Width and height are copied along with the samples so that a test can compare against them
    // after the worker has moved on.
    unsigned width = 0, height = 0;
    tyx::EDataType type = tyx::DataTypeError;
    std::vector<double> values; // every sample widened to double
};

// One cell of the statistics table: a space and the text right-aligned in 30 bytes.
std::string Cell(const std::string& text) {
    // Text shorter than 30 bytes is padded to a cell of 31: "Mean [F]" has 8 bytes and gets 23
    // spaces. From 30 bytes on, one space remains as the separator and the cell grows. The length
    // is in bytes, so the superscript two in the radiance labels counts as two.
    std::string cell(text.size() < 30 ? 31 - text.size() : 1, ' ');
    cell += text;
    return cell;
}

// Each test gets its own fixture object, and with it a new output folder, so file names such as
// "out.tif" can be reused between tests. The tests reach the writers and the pipeline through the
// probe, inside functions handed to the worker.
class WorkerExport : public ShownMovieTest {
protected:
    void SetUp() override {
        ShownMovieTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
        // that was not created.
        ASSERT_TRUE(out.valid());
    }

    // The file name comes from this base name, the frame index and the format: index 3 gives
    // "out_3.tif", while index -1 leaves the number out and gives "out.tif".
    ExportSettings Settings(ExportEnums::EEXPORT_FORMAT format, const char* name = "out") const {
        ExportSettings settings;
        settings.exportFormat = format;
        settings.outputDir = QString::fromStdString(out.path());
        settings.outputName = QString::fromLatin1(name);
        return settings;
    }

    // Blocks until the function has run and hands back its result, so lambdas may capture the
    // caller's locals by reference. The gtest ASSERT macros return without a value and cannot be
    // used in a lambda that returns one; such lambdas return a bool that is asserted outside.
    template <class F> auto OnWorker(F f) { return worker->run(std::move(f)).result(); }
    // A future without a value has no result to fetch, so this variant only waits. The wait still
    // matters, because the lambda may refer to the caller's locals.
    template <class F> void OnWorkerVoid(F f) { worker->run(std::move(f)).waitForFinished(); }

    // Goes through the worker's own unit change and then waits with Sync, so that a following
    // Final() reads the frame in the new unit. Called from the test itself, not from inside
    // OnWorker.
    void Unit(tyx::EUnit unit, tyx::ETempType scale) {
        worker->SetUnit(unit, scale);
        Sync();
    }

    // Takes a copy on the worker, so the values stay valid when the pipeline changes later. Both
    // 16-bit counts and single-precision temperatures fit a double exactly, so nothing is lost
    // before the expected file is built.
    SFrame Final() {
        return OnWorker([this] {
            tyx::ir::CPipeline& p = Probe::pipeline(*worker);
            SFrame f{p.width(), p.height(), p.final().type, {}};
            for (std::uint32_t i = 0; i < p.numPixels(); ++i)
                f.values.push_back(tyx::GetSampleAsDouble(p.final(), i));
            return f;
        });
    }

    // Sets the unit the writers read, without converting the frame: the text exports only name it.
    void NameUnit(tyx::EUnit unit, tyx::ETempType scale) {
        // Touches the pipeline directly, so it has to be called from inside a function run by
        // OnWorker, unlike Unit().
        tyx::ir::CPipeline& p = Probe::pipeline(*worker);
        p.reducer()->setUnit(unit);
        p.reducer()->setTemperatureType(scale);
    }

    tyx::test::CTempDir out{"tyx_export"};
};

// Data images against tiffinfo, tifffile, pngcheck and PIL: the samples are the final frame's,
// converted (rounded and held to the range) or scaled (truncated and held) where the format asks.
TEST_F(WorkerExport, DataImagesHoldTheFinalFrame) {
    // Same means equal values, not necessarily an equal type: counts written as float32 are Same
    // but still need a conversion. Rounded turns 23.7 into 24; Scaled with factor 100 turns 23.456
    // into 2345, dropping the fraction.
    enum class EExpect { Same, Rounded, Scaled };
    struct Case {
        tyx::EUnit unit;
        ExportEnums::EEXPORT_FORMAT format;
        // Enters the expected value only for Scaled cases; the other rows carry 1.
        float factor;
        const char* dtype;
        EExpect expect;
    };
    const Case cases[] = {
        {tyx::unitCounts, ExportEnums::FORMAT_TIFF_DATA_COUNTS, 1.0f, "uint16", EExpect::Same},
        {tyx::unitCounts, ExportEnums::FORMAT_TIFF_DATA, 1.0f, "float32", EExpect::Same},
        {tyx::unitCounts, ExportEnums::FORMAT_TIFF_DATA_SCALED, 0.5f, "uint16", EExpect::Scaled},
        {tyx::unitCounts, ExportEnums::FORMAT_PNG_DATA_COUNTS, 1.0f, "uint16", EExpect::Same},
        {tyx::unitTemperatureFactory, ExportEnums::FORMAT_TIFF_DATA, 1.0f, "float32", EExpect::Same},
        {tyx::unitTemperatureFactory, ExportEnums::FORMAT_TIFF_DATA_COUNTS, 1.0f, "uint16", EExpect::Rounded},
        {tyx::unitTemperatureFactory, ExportEnums::FORMAT_TIFF_DATA_SCALED, 100.0f, "uint16",
         EExpect::Scaled},
        {tyx::unitTemperatureFactory, ExportEnums::FORMAT_PNG_DATA_SCALED, 100.0f, "uint16", EExpect::Scaled},
        {tyx::unitTemperatureFactory, ExportEnums::FORMAT_PNG_DATA_COUNTS, 1.0f, "uint16", EExpect::Rounded},
    };
    OpenShown();
    for (const Case& c : cases) {
        SCOPED_TRACE(ExportFormatToString(c.format).toStdString() + " of unit " + std::to_string(c.unit));
        Unit(c.unit, tyx::eTempCelsius);
        // Read after the unit change, since the expected samples have to be in the unit the writer
        // will see.
        const SFrame frame = Final();
        ASSERT_EQ(frame.values.size(), std::size_t(frame.width) * frame.height);
        // Counts stay the movie's 16-bit samples, temperatures are single-precision.
        ASSERT_EQ(frame.type, c.unit == tyx::unitCounts ? tyx::UInt16 : tyx::Flt32);
        ExportSettings settings = Settings(c.format);
        settings.scaleFactor = c.factor;
        // Asks the writer for the statistics text beside the picture, here "out_3 - Stats.txt".
        settings.exportStats = true;
        // The extension picks both the writer to call and the name of the file to read back.
        const bool tiff = settings.outputNameWithExtension().endsWith(".tif");
        const bool written = OnWorker([&] {
            // Receives the converted samples when the writer needs a conversion. The caller owns
            // the buffer and frees it below, whether or not the export succeeded.
            tyx::STypedData scratch;
            const bool ok = tiff ? Probe::ExportFrameTiff(*worker, settings, scratch, 3)
                                 : Probe::ExportFramePng(*worker, settings, scratch, 3);
            // Data already of the wanted type is written as it stands.
            if (c.expect == EExpect::Same &&
                frame.type == (std::string(c.dtype) == "uint16" ? tyx::UInt16 : tyx::Flt32)) {
                // An empty buffer shows that no needless copy was made. The type is compared as
                // well because a Same case such as counts to float32 does fill it.
                EXPECT_TRUE(scratch.empty());
            }
            tyx::Free(scratch.data);
            return ok;
        });
        ASSERT_TRUE(written);
        const std::string file = out.file(tiff ? "out_3.tif" : "out_3.png");
        EXPECT_TRUE(fs::exists(out.file("out_3 - Stats.txt")));
        const std::string expected = out.file("expected.raw");
        if (std::string(c.dtype) == "float32") {
            std::vector<float> v;
            for (double d : frame.values)
                v.push_back(float(d));
            WriteRaw(expected, v);
        } else {
            std::vector<std::uint16_t> v;
            for (double d : frame.values) {
                // The product is formed in single precision before truncating, because the result
                // can differ from a double product: 0.29f times 100 gives 29 as a float, but just
                // under 29, and so 28 after truncation, when multiplied as doubles. std::round
                // takes halves away from zero.
                double x = c.expect == EExpect::Scaled    ? std::trunc(double(float(d) * c.factor))
                           : c.expect == EExpect::Rounded ? std::round(d)
                                                          : d;
                // The clamp has to come before the cast, since converting an out-of-range double
                // to a 16-bit integer is undefined. A scaled 70000 becomes 65535 and a rounded -3
                // becomes 0.
                v.push_back(std::uint16_t(std::clamp(x, 0.0, 65535.0)));
            }
            WriteRaw(expected, v);
        }
        const std::string w = std::to_string(frame.width), h = std::to_string(frame.height);
        if (tiff)
            EXPECT_EQ(Peer({"tiff", file, expected, c.dtype, w, h}), 0);
        else
            EXPECT_EQ(Peer({"png16", file, expected, w, h}), 0);
        // Several cases write the same name, so the file is removed to keep a later case from
        // being checked against an earlier picture.
        fs::remove(file);
    }
}

// An odd width leaves no row padding in the data images.
TEST_F(WorkerExport, DataImagesOfAnOddWidth) {
    // The movie has to be replaced before OpenShown() opens it. A row of 641 16-bit samples takes
    // 1282 bytes, which is not a multiple of four, so padded rows would shift the samples after
    // the first row.
    movie = std::make_unique<pipelinefixture::CTempMovie>(pipelinefixture::SMovie{641, 5, 1});
    OpenShown();
    for (tyx::EUnit unit : {tyx::unitCounts, tyx::unitTemperatureFactory}) {
        Unit(unit, tyx::eTempKelvin);
        const SFrame frame = Final();
        ASSERT_EQ(frame.width, 641u);
        const bool floats = unit != tyx::unitCounts;
        const ExportSettings settings =
            Settings(floats ? ExportEnums::FORMAT_TIFF_DATA : ExportEnums::FORMAT_TIFF_DATA_COUNTS);
        ASSERT_TRUE(OnWorker([&] {
            tyx::STypedData scratch;
            const bool ok = Probe::ExportFrameTiff(*worker, settings, scratch, -1);
            tyx::Free(scratch.data);
            return ok;
        }));
        if (floats) {
            // Narrowing back loses nothing, because these doubles were widened from floats; the
            // counts below likewise started as 16-bit integers.
            std::vector<float> v(frame.values.begin(), frame.values.end());
            WriteRaw(out.file("e.raw"), v);
        } else {
            std::vector<std::uint16_t> v(frame.values.begin(), frame.values.end());
            WriteRaw(out.file("e.raw"), v);
        }
        EXPECT_EQ(
            Peer({"tiff", out.file("out.tif"), out.file("e.raw"), floats ? "float32" : "uint16", "641", "5"}),
            0);
    }
}

// The rendered picture in every picture format decodes to its pixels (JPEG within a tolerance),
// also with rows padded to four bytes.
TEST_F(WorkerExport, RenderedPicturesDecodeToTheirPixels) {
    // The tolerance is passed on to the peer: JPEG is lossy and gets 24, while the lossless
    // formats have to match exactly.
    struct Case {
        ExportEnums::EEXPORT_FORMAT format;
        const char* file;
        int tolerance;
    };
    const Case cases[] = {
        {ExportEnums::FORMAT_JPEG, "out.jpg", 24},
        {ExportEnums::FORMAT_PNG, "out.png", 0},
        {ExportEnums::FORMAT_TIFF, "out.tif", 0},
        {ExportEnums::FORMAT_BMP, "out.bmp", 0},
    };
    OpenShown();
    // QImage aligns RGB888 rows to four bytes. At width 64 a row is 192 bytes and needs no
    // padding; at width 41 it is 123 bytes and is padded to 124, so a writer that ignores the
    // stride would skew the picture.
    for (const QSize size : {QSize(64, 48), QSize(41, 7)}) {
        QImage image(size, QImage::Format_RGB888);
        std::vector<std::uint8_t> rgb;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // Red grows with x and green with y while blue stays fixed, so swapped channels or
                // flipped axes change the pixels. Integer division tops red out at 251 for width
                // 64 (63 * 255 / 64).
                const QColor colour(x * 255 / size.width(), y * 255 / size.height(), 128);
                image.setPixelColor(x, y, colour);
                // Collected row by row without padding, in the order red, green, blue, which is
                // the layout the peer compares with.
                rgb.insert(rgb.end(), {std::uint8_t(colour.red()), std::uint8_t(colour.green()), 128});
            }
        WriteRaw(out.file("rgb.raw"), rgb);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + " at width " + std::to_string(size.width()));
            const ExportSettings settings = Settings(c.format);
            ASSERT_TRUE(OnWorker([&] { return Probe::ExportFrameImage(*worker, settings, image, -1); }));
            EXPECT_EQ(Peer({"picture", out.file(c.file), out.file("rgb.raw"), std::to_string(size.width()),
                            std::to_string(size.height()), std::to_string(c.tolerance)}),
                      0);
        }
    }
}

// The CSV's cells are the final frame's values at "%e", read by Python's csv module, with and
// without the header; the header names the file, the unit and the frame's information.
TEST_F(WorkerExport, CsvCellsAreTheFrameAndTheHeaderDescribesIt) {
    OpenShown();
    Unit(tyx::unitTemperatureFactory, tyx::eTempCelsius);
    const SFrame frame = Final();
    // Written as 64-bit doubles whatever the frame's own type, unlike the expected files of the
    // data images.
    WriteRaw(out.file("values.raw"), frame.values);
    const std::string w = std::to_string(frame.width), h = std::to_string(frame.height);

    ExportSettings settings = Settings(ExportEnums::FORMAT_CSV);
    ASSERT_TRUE(OnWorker([&] { return Probe::ExportFrameCsv(*worker, settings, -1); }));
    // The last argument is the number of lines ahead of the first row of cells, none here.
    EXPECT_EQ(Peer({"csv", out.file("out.csv"), out.file("values.raw"), w, h, "0"}), 0);

    settings.includeHeader = true;
    const auto number = OnWorker([&] {
        tyx::ir::CPipeline& p = Probe::pipeline(*worker);
        auto info = p.reduceObjects()->GetFrameInfo(p.preset(), true);
        // This name differs from the header's own FrameNumber only in case. Its line has to be
        // left out, so that 999 does not stand beside the real number, while the unrelated "Lens"
        // entry has to come through.
        info->extra.AddPlaceholder("frameNUMBER", "999", "string");
        info->extra.AddPlaceholder("Lens", "L 25 mm", "string");
        return p.frameNumber();
    });
    ASSERT_TRUE(OnWorker([&] { return Probe::ExportFrameCsv(*worker, settings, 7); }));
    const std::string text = ReadAll(out.file("out_7.csv"));
    // The header ends at the first blank line, and the 4 takes in both line ends. Without a blank
    // line, npos + 4 wraps to 3, leaving three characters that fail the check of the opening
    // lines.
    const std::string head = text.substr(0, text.find("\r\n\r\n") + 4);
    // rfind with position 0 only matches at the very start, so this checks that the file name and
    // the unit are the first two lines, in that order.
    EXPECT_EQ(head.rfind("Filename = " + movie->path() + "\r\nUnits = Temperature (C)\r\n", 0), 0u) << head;
    // The pipeline counts frames from 0 and the header from 1, so frame 0 appears as "FrameNumber
    // = 1". The index 7 given to the writer only enters the file name.
    EXPECT_NE(head.find("\r\nFrameNumber = " + std::to_string(number + 1) + "\r\n"), std::string::npos)
        << head;
    EXPECT_NE(head.find("\r\nLens = L 25 mm\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.find("frameNUMBER"), std::string::npos) << head;
    // The count includes the blank line, so it is exactly the number of lines to pass over before
    // the cells.
    const int headerLines = int(std::count(head.begin(), head.end(), '\n'));
    EXPECT_EQ(Peer({"csv", out.file("out_7.csv"), out.file("values.raw"), w, h, std::to_string(headerLines)}),
              0);
}

TEST_F(WorkerExport, CsvUnitLines) {
    struct Case {
        tyx::EUnit unit;
        tyx::ETempType scale;
        const char* line;
    };
    // The scale only matters for the temperature units. A scale value without a known letter, 9
    // here, drops the suffix, and the colour channel units are named as counts.
    const Case cases[] = {
        {tyx::unitCounts, tyx::eTempCelsius, "Units = Counts"},
        {tyx::unitRadianceUser, tyx::eTempCelsius, "Units = Radiance"},
        {tyx::unitRadianceFactory, tyx::eTempKelvin, "Units = Radiance"},
        {tyx::unitTemperatureFactory, tyx::eTempFahrenheit, "Units = Temperature (F)"},
        {tyx::unitTemperatureUser, tyx::eTempKelvin, "Units = Temperature (K)"},
        {tyx::unitTemperatureFactory, tyx::eTempRankine, "Units = Temperature (R)"},
        {tyx::unitTemperatureFactory, tyx::ETempType(9), "Units = Temperature"},
        {tyx::unitObjectSignal, tyx::eTempCelsius, "Units = ObjectSignal"},
        {tyx::unitRedChannel, tyx::eTempCelsius, "Units = Counts"},
        {tyx::unitRGBAverage, tyx::eTempCelsius, "Units = Counts"},
    };
    OpenShown();
    ExportSettings settings = Settings(ExportEnums::FORMAT_CSV);
    settings.includeHeader = true;
    for (const Case& c : cases) {
        ASSERT_TRUE(OnWorker([&] {
            NameUnit(c.unit, c.scale);
            return Probe::ExportFrameCsv(*worker, settings, -1);
        }));
        const std::string text = ReadAll(out.file("out.csv"));
        // The line ends on both sides force a whole-line match; otherwise "Units = Temperature"
        // would also be found in "Units = Temperature (F)".
        EXPECT_NE(text.find("\r\n" + std::string(c.line) + "\r\n"), std::string::npos) << c.line;
    }
}

// Frames of every width and sample type: a one-pixel-wide frame has no comma, colour frames
// read 0, 64-bit integers are widened to double.
TEST_F(WorkerExport, CsvOfSubstitutedFrames) {
    struct Case {
        tyx::EDataType type;
        std::vector<std::uint8_t> bytes;
        std::uint16_t width, height;
        const char* text;
    };
    auto bytes = [](auto values) { return tyx::test::SampleBytes(values); };
    // The byte counts follow from the sample types: 2 x 2 pixels of RGB24 need 12 bytes, and one
    // RGB48 pixel needs 6. Six decimals round 123456789 to 1.234568e+08.
    const Case cases[] = {
        {tyx::Flt32, bytes(std::vector<float>{1.5f, -2.25f, 1e10f}), 1, 3,
         "1.500000e+00\r\n-2.250000e+00\r\n1.000000e+10\r\n"},
        {tyx::RGB24, std::vector<std::uint8_t>(12, 200), 2, 2,
         "0.000000e+00,0.000000e+00\r\n0.000000e+00,0.000000e+00\r\n"},
        {tyx::RGB48, std::vector<std::uint8_t>(6, 7), 1, 1, "0.000000e+00\r\n"},
        {tyx::UInt16, bytes(std::vector<std::uint16_t>{0, 65535}), 2, 1, "0.000000e+00,6.553500e+04\r\n"},
        {tyx::Int64, bytes(std::vector<std::int64_t>{-3, 123456789}), 2, 1, "-3.000000e+00,1.234568e+08\r\n"},
        {tyx::Flt64, bytes(std::vector<double>{23.456, 1e-300}), 1, 2, "2.345600e+01\r\n1.000000e-300\r\n"},
    };
    OpenShown();
    for (const Case& c : cases) {
        // A modifiable copy, because the case is const while the frame's data is handed over as a
        // plain pointer. It has to outlive the export call below.
        std::vector<std::uint8_t> samples = c.bytes;
        ASSERT_TRUE(OnWorker([&] {
            tyx::SImageData& image = *Probe::pipeline(*worker).imageData();
            // Width, height, pixel count and samples describe one frame and have to change
            // together, so all four are kept and replaced as a set.
            const std::uint16_t keptWidth = image.width, keptHeight = image.height;
            const std::uint32_t keptPixels = image.numPixels;
            const tyx::STypedData keptFinal = image.final;
            image.width = c.width;
            image.height = c.height;
            image.numPixels = std::uint32_t(c.width) * c.height;
            image.final = tyx::STypedData(samples.data(), c.type);
            const bool ok = Probe::ExportFrameCsv(*worker, Settings(ExportEnums::FORMAT_CSV), -1);
            image.width = keptWidth;
            image.height = keptHeight;
            image.numPixels = keptPixels;
            // The frame is restored before the function returns, whether or not the export
            // succeeded. Otherwise the pipeline would go on pointing at samples that are destroyed
            // at the end of this iteration.
            image.final = keptFinal;
            return ok;
        }));
        EXPECT_EQ(ReadAll(out.file("out.csv")), c.text) << int(c.type);
    }
}

// The statistics table per unit: labels with the unit, value formats, the sum only where it
// means something, one-based extremes, and a long ROI name widening its cell.
TEST_F(WorkerExport, StatisticsTablePerUnit) {
    struct Case {
        tyx::EUnit unit;
        tyx::ETempType scale;
        std::vector<std::vector<std::string>> rows; // label, ROI 0, ROI 1
    };
    // Forty bytes is past the 30-byte cell, so this heading takes 41 bytes with its space and
    // sticks out beyond the column below it.
    const std::string longName = "A region with a name of forty bytes long";
    // The same mean of 23.456 appears as 23.46 for temperature, 23.5 for counts and 2.3456e+01 for
    // radiance, while the standard deviation keeps two decimals in all three. The sum is given
    // only for counts.
    const Case cases[] = {
        {tyx::unitTemperatureFactory,
         tyx::eTempFahrenheit,
         {{"Statistic [units]", "Image", longName},
          {"Mean [F]", "23.46", "-1.50"},
          {"Sum", "N/A", "N/A"},
          {"Std. Dev. [F]", "0.12", "2.00"},
          {"Center [F]", "(10.5, 20.0) 23.00", "(0.0, 0.0) 1.25"},
          {"Maximum [F]", "(1, 1) 99.00", "(64, 48) 0.00"},
          {"Minimum [F]", "(3, 5) -4.00", "(1, 2) -2.50"},
          {"Number of Pixels", "3072", "12"}}},
        {tyx::unitCounts,
         tyx::eTempCelsius,
         {{"Statistic [units]", "Image", longName},
          {"Mean [counts]", "23.5", "-1.5"},
          {"Sum [counts]", "72089.6", "-18.0"},
          {"Std. Dev. [counts]", "0.12", "2.00"},
          {"Center [counts]", "(10.5, 20.0) 23.0", "(0.0, 0.0) 1.2"},
          {"Maximum [counts]", "(1, 1) 99.0", "(64, 48) 0.0"},
          {"Minimum [counts]", "(3, 5) -4.0", "(1, 2) -2.5"},
          {"Number of Pixels", "3072", "12"}}},
        {tyx::unitRadianceFactory,
         tyx::eTempCelsius,
         {{"Statistic [units]", "Image", longName},
          {"Mean [W/(sr-cm\xC2\xB2)]", "2.3456e+01", "-1.5000e+00"},
          {"Sum", "N/A", "N/A"},
          {"Std. Dev. [W/(sr-cm\xC2\xB2)]", "0.12", "2.00"},
          {"Center [W/(sr-cm\xC2\xB2)]", "(10.5, 20.0) 2.3000e+01", "(0.0, 0.0) 1.2500e+00"},
          {"Maximum [W/(sr-cm\xC2\xB2)]", "(1, 1) 9.9000e+01", "(64, 48) 1.2346e-04"},
          {"Minimum [W/(sr-cm\xC2\xB2)]", "(3, 5) -4.0000e+00", "(1, 2) -2.5000e+00"},
          {"Number of Pixels", "3072", "12"}}},
    };
    OpenShown();
    for (const Case& c : cases) {
        const std::string path = out.file("stats.txt");
        ASSERT_TRUE(OnWorker([&] {
            NameUnit(c.unit, c.scale);
            tyx::reduce::CRoiList& rois = *Probe::pipeline(*worker).rois();
            // The list outlives the iteration, so the second region is added for the first case
            // only and reused by the later ones; adding it each time would give the table extra
            // columns.
            if (rois.size() < 2) {
                auto roi = tyx::reduce::SRoiPtr(new tyx::reduce::SRoi());
                roi->name = longName;
                rois.add(roi);
            }
            tyx::reduce::SRoi& image = *rois.at(0);
            image.name = "Image";
            // The statistics are set in the same function that writes the table, so the export
            // sees these numbers and not ones computed from the frame.
            image.stats.mean = 23.456;
            image.stats.sum = 72089.6;
            image.stats.stdDev = 0.123;
            image.stats.centerX = 10.5f;
            image.stats.centerY = 20.0f;
            image.stats.centerValue = 23.0;
            // Stored positions count from zero and are printed from one: {0, 0} appears as (1, 1)
            // and {2, 4} as (3, 5). The centre is printed as stored.
            image.stats.maxPos = {0, 0};
            image.stats.maxValue = 99.0;
            image.stats.minPos = {2, 4};
            image.stats.minValue = -4.0;
            image.stats.numPixels = 3072;
            tyx::reduce::SRoi& spot = *rois.at(1);
            spot.stats.mean = -1.5;
            spot.stats.sum = -18.0;
            spot.stats.stdDev = 2.0;
            spot.stats.centerX = 0.0f;
            spot.stats.centerY = 0.0f;
            // Exactly halfway between two one-decimal values and exact in binary, so the counts
            // table shows 1.2, rounding to the even digit.
            spot.stats.centerValue = 1.25;
            spot.stats.maxPos = {63, 47};
            // A small maximum for radiance shows the exponent form, 1.2346e-04; with the fixed
            // decimals of the other units it would not be visible.
            spot.stats.maxValue = c.unit == tyx::unitRadianceFactory ? 1.23456e-4 : 0.0;
            spot.stats.minPos = {0, 1};
            spot.stats.minValue = -2.5;
            spot.stats.numPixels = 12;
            return Probe::ExportStats(*worker, path);
        }));
        std::string expected;
        for (const auto& row : c.rows) {
            for (const std::string& cell : row)
                expected += Cell(cell);
            expected += "\r\n";
        }
        EXPECT_EQ(ReadAll(path), expected) << int(c.unit);
    }
}

// Written over an older, longer file, the table leaves nothing of it behind.
TEST_F(WorkerExport, StatisticsReplaceALongerFile) {
    OpenShown();
    const std::string path = out.file("old - Stats.txt");
    std::ofstream(path) << std::string(100000, '#');
    ASSERT_TRUE(OnWorker([&] { return Probe::ExportStats(*worker, path); }));
    const std::string text = ReadAll(path);
    EXPECT_EQ(text.find('#'), std::string::npos);
    // One line for the heading and seven for the statistics, from the mean to the number of
    // pixels.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
}

// One 8-bit grey mask of the frame's size per ROI after ROI 0, named after the output; names
// that hold separators or are ".." stay one file beside the output.
TEST_F(WorkerExport, MasksForEveryRoiBesideTheOutput) {
    OpenShown();
    const tyx::CString output = out.file("out.tif");
    ASSERT_TRUE(OnWorker([&] { return Probe::ExportRoiBitmasks(*worker, output); }));
    // With only ROI 0 in the list the call succeeds and writes nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 0);

    // The output's extension is dropped before the region name is added. A slash becomes an
    // underscore and so does each dot of "..", so neither name can lead to another folder.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Spot 1", "out - Spot 1.png"}, {"a/b", "out - a_b.png"}, {"..", "out - __.png"}};
    ASSERT_TRUE(OnWorker([&] {
        for (std::size_t i = 0; i < names.size(); ++i) {
            auto roi = tyx::reduce::SRoiPtr(new tyx::reduce::SRoi());
            roi->name = names[i].first;
            // The points shift by one pixel per region, so the three masks do not cover the same
            // area.
            roi->points.push_back({double(2 + i), 3.0});
            roi->points.push_back({double(20 + i), 30.0});
            Probe::pipeline(*worker).rois()->add(roi);
        }
        return Probe::ExportRoiBitmasks(*worker, output);
    }));
    for (const auto& [name, file] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Peer({"mask", out.file(file), "64", "48"}), 0);
    }
    // Exactly three entries means that ROI 0 got no mask and that no subfolder was made for "a/b".
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 3);
}

// Every writer answers false when the output folder does not exist.
TEST_F(WorkerExport, AMissingFolderFailsEveryWriter) {
    OpenShown();
    auto settings = [&](ExportEnums::EEXPORT_FORMAT format) {
        ExportSettings s = Settings(format);
        s.outputDir = QString::fromStdString(out.file("missing"));
        return s;
    };
    // The mask writer needs a region beyond ROI 0 to have anything to write; without one it would
    // succeed even though the folder is missing.
    OnWorkerVoid([&] {
        auto roi = tyx::reduce::SRoiPtr(new tyx::reduce::SRoi());
        roi->name = "r";
        roi->points.push_back({1.0, 1.0});
        roi->points.push_back({5.0, 5.0});
        Probe::pipeline(*worker).rois()->add(roi);
    });
    QImage image(8, 8, QImage::Format_RGB888);
    image.fill(Qt::gray);
    // std::function gives the differing lambdas one type, so they fit in one table. They capture
    // by reference and run within this test, while the image and settings still exist.
    const struct {
        const char* writer;
        std::function<bool()> call;
    } cases[] = {
        {"image",
         [&] { return Probe::ExportFrameImage(*worker, settings(ExportEnums::FORMAT_PNG), image, 1); }},
        {"tiff",
         [&] {
             tyx::STypedData scratch;
             const bool ok =
                 Probe::ExportFrameTiff(*worker, settings(ExportEnums::FORMAT_TIFF_DATA), scratch, 1);
             // Freed on the failing path too, since a conversion may have filled the buffer before
             // the file could not be opened.
             tyx::Free(scratch.data);
             return ok;
         }},
        {"png",
         [&] {
             tyx::STypedData scratch;
             const bool ok =
                 Probe::ExportFramePng(*worker, settings(ExportEnums::FORMAT_PNG_DATA_SCALED), scratch, 1);
             tyx::Free(scratch.data);
             return ok;
         }},
        {"csv", [&] { return Probe::ExportFrameCsv(*worker, settings(ExportEnums::FORMAT_CSV), 1); }},
        {"stats", [&] { return Probe::ExportStats(*worker, out.file("missing/s.txt")); }},
        {"masks", [&] { return Probe::ExportRoiBitmasks(*worker, out.file("missing/out.png")); }},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(OnWorker(c.call)) << c.writer;
    // The writers also must not create the missing folder on the way to failing.
    EXPECT_FALSE(fs::exists(out.file("missing")));
}

// A full disk: the CSV and the statistics text report the failed write instead of success.
TEST_F(WorkerExport, AFullDiskFailsTheTextExports) {
    // This device opens normally but refuses every write with a "no space left" error. Systems
    // without it skip the test.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    OpenShown();
    // The links carry the names the writers use themselves, so they open their usual paths and end
    // up on the device. Short text in a buffered stream reaches the device only on flush or close,
    // so an error at that point has to be reported as well.
    fs::create_symlink("/dev/full", out.file("full.csv"));
    fs::create_symlink("/dev/full", out.file("full - Stats.txt"));
    EXPECT_FALSE(OnWorker(
        [&] { return Probe::ExportFrameCsv(*worker, Settings(ExportEnums::FORMAT_CSV, "full"), -1); }));
    EXPECT_FALSE(OnWorker([&] { return Probe::ExportStats(*worker, out.file("full - Stats.txt")); }));
}

} // namespace
