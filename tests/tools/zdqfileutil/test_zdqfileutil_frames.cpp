// The frame commands of the movie tool: extract, extractdata, extractinfo and abate. Movies are
// written with the stand-in's writer; outputs are read by the independent block reader, whose
// NumPy checks compare pixels against models of the crop, the unpacking and the preset choice.
// Commands that need a frame filter of a camera pixel type run in process, where the test's
// filter is registered.
#include "ToolRun.h"
#include "tyx/FileSystem.h"
#include "tyx/file/ZdqContainer.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/InfoFile.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/Planck.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/Environment.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"
#include "zdqfileutil/BasicFilter.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tyx::file::SPixelsHeader;
using zdqtest::ReadBytes;
using zdqtest::RunTool;

// A camera pixel type whose frames carry the preset in their first byte and a time in their
// second sample, with an 8-byte header at their start.
const tyx::SGuid kCameraPixels(0x6A1F3C21, 0x33B0, 0x4D7E, 0x91, 0x0C, 0x5E, 0x2A, 0x77, 0x14, 0xC3, 0x08);
const tyx::SGuid kCameraHeader(0x1B55E0A2, 0x7D19, 0x4C6B, 0xA4, 0x3E, 0x02, 0x9F, 0x61, 0xD8, 0x4B, 0x90);
const tyx::SGuid kOwnBlock(0x3C0E6F45, 0x1A2B, 0x4E8D, 0x9F, 0x31, 0x6B, 0x07, 0xE2, 0x55, 0xA9, 0x14);

// Everything this filter reports comes from the raw frame bytes: byte 0 is the preset, sample 1
// the time, and the first 8 bytes the header. HasPixels answers false, so samples are obtained
// through ParseFrame, which copies them, and not through a pointer into the frame. The test that
// normalizes a camera movie relies on all of these answers together.
class CCameraFilter : public tyx::reduce::IFilter {
public:
    static tyx::SGuid classTypeID() {
        static const tyx::SGuid id(0x52D0A7C3, 0x08E4, 0x4F1A, 0xB6, 0x2D, 0x91, 0x3C, 0x4E, 0x70, 0x15,
                                   0xAA);
        return id;
    }
    tyx::CString GetName() const override { return "TestCamera"; }
    tyx::SGuid GetTypeID() const override { return classTypeID(); }
    bool ParsePreset(const void* frame, const tyx::SGuid&, std::uint16_t, std::uint16_t, std::uint32_t bytes,
                     std::uint8_t& preset) const override {
        // The preset byte is read only after this check, so an empty frame is refused without
        // touching the pointer.
        if (bytes < 1)
            return false;
        preset = *static_cast<const std::uint8_t*>(frame);
        return true;
    }
    // Reads the preset first and then checks that width × height 16-bit samples are present, which
    // is 96 bytes for the 8 × 6 fixture. On a frame that is too short the call fails, but the
    // preset has already been stored if at least one byte was there. The object array is left
    // alone.
    bool ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                    std::uint32_t bytes, const tyx::STypedData& target, tyx::reduce::CReduceObjectArray&,
                    std::uint8_t& preset) const override {
        if (!ParsePreset(frame, type, width, height, bytes, preset) || bytes < 2u * width * height)
            return false;
        // A target without data asks for validation and the preset only, so nothing is copied and
        // the call still succeeds.
        if (target.data)
            std::memcpy(target.data, frame, 2u * width * height);
        return true;
    }
    bool HasPixels(const tyx::SGuid&) const override { return false; }
    bool HasTime(const tyx::SGuid&) const override { return true; }
    // Sample 1 occupies bytes 2 and 3, so the preset written over byte 0 does not disturb it. With
    // frame 1 of the fixture the sample is 977 + 131 = 1108, which gives 1108000 ticks. The byte
    // count is not looked at, so a caller has to pass a frame of at least 4 bytes.
    bool ParseTime(const void* frame, const tyx::SGuid&, std::uint16_t, std::uint16_t, std::uint32_t,
                   tyx::CDateTime& time) const override {
        time = tyx::CDateTime::NewTimestamp(1000 * static_cast<const std::uint16_t*>(frame)[1], 0);
        return true;
    }
    bool HasHeader(const tyx::SGuid&) const override { return true; }
    // The size reported here is what a caller passes on to GetHeader, and it shows up in the
    // normalized movie as a frame block of 8 bytes under kCameraHeader.
    bool GetHeaderInfo(const tyx::SGuid&, std::uint16_t, std::uint16_t, std::uint32_t, tyx::SGuid& type,
                       std::uint32_t& bytes) const override {
        type = kCameraHeader;
        bytes = 8;
        return true;
    }
    // The header is a copy of the frame's leading bytes, with the length given by the caller.
    // Those bytes are also the first four samples, so moving the header to a block of its own does
    // not make the pixel data any smaller.
    bool GetHeader(const void* frame, const tyx::SGuid&, std::uint16_t, std::uint16_t, std::uint32_t,
                   tyx::TArray<std::uint8_t>& header, std::uint32_t bytes) const override {
        header.resize(bytes);
        std::memcpy(header.data(), frame, bytes);
        return true;
    }
};

// Registers the pixel type and the filter once per process, however many tests call this, because
// the function-local static runs its initializer a single time. The stored result lets later calls
// fail again if the first registration failed. The assertion returns from this helper only, so a
// calling test runs on after recording the failure.
void RegisterCamera() {
    static const bool done = [] {
        tyx::RegisterPixelType(kCameraPixels, "TestCameraUInt16", 2, tyx::UInt16, tyx::pixelUInt16);
        tyx::TArray<tyx::SGuid> types;
        types.push_back(kCameraPixels);
        return tyx::reduce::filterFactory().Register(
            "TestCamera", CCameraFilter::classTypeID(),
            [] { return tyx::reduce::IFilterPtr(new CCameraFilter); }, types);
    }();
    ASSERT_TRUE(done);
}

// The defaults describe a plain movie of ten 8 × 6 UInt16 frames with one preset and the basic
// frame information. Each test changes just the fields it is about and hands the result to
// WriteFixture, PresetOf and Sample, so the movie and the expected values come from the same
// description.
struct SFixture {
    tyx::EDataType type = tyx::UInt16;
    tyx::SGuid pixelType; // empty: the plain type of the data type
    unsigned width = 8, height = 6, frames = 10;
    std::vector<int> presets = {0}; // frame f has presets[f % size]
    // Sub-frames in one stored frame. 0 means unpacked: WriteFixture puts the 0 in the header as
    // it is but calculates with 1.
    unsigned perPacked = 0;
    unsigned ownBlock = 0; // bytes of a frame block of the test's own per frame
    bool basicInfo = true;
    int adBits = 14;
    bool calibration = false; // a factory calibration and a NUC per preset
    bool abateCfg = false;
    bool sourceInfo = true;
    // Samples stay below this value. 16384 keeps them within 14 bits; a UInt8 movie needs 256 or
    // less, since only one byte of each sample is stored, and its test uses 251.
    unsigned modulus = 16384;
};

// Presets cycle through the list, so with {0, 5} frame 3 has preset 5. The list must not be empty,
// because its size is the divisor.
int PresetOf(const SFixture& fx, unsigned frame) {
    return fx.presets[frame % fx.presets.size()];
}

// A value that depends on both the frame and the pixel, so a wrong frame, offset or row shows up
// in a comparison. Frame 2, pixel 3 gives 2 × 977 + 3 × 131 = 2347. With a modulus of 251, frame
// 1, pixel 1 gives 1108 % 251 = 104. The modulus must not exceed 65536, or the cast would cut the
// value.
std::uint16_t Sample(const SFixture& fx, unsigned frame, unsigned i) {
    return static_cast<std::uint16_t>((frame * 977u + i * 131u) % fx.modulus);
}

// The abatement configuration the fixture may carry: preset 1 first while its counts lie in
// 2000 to 9000, else preset 0.
tyx::reduce::CAbateCfgReduceObject FixtureCfg() {
    tyx::reduce::CAbateCfgReduceObject cfg;
    cfg.valid = true;
    // Presets 0 and 1 change places and the rest keep their position. Limits are set below for
    // these two only; the others keep what the object starts with, and the test passes them to the
    // checker as they are.
    const std::uint8_t order[8] = {1, 0, 2, 3, 4, 5, 6, 7};
    std::memcpy(cfg.order, order, sizeof order);
    cfg.low[1] = 2000;
    cfg.high[1] = 9000;
    cfg.low[0] = 0;
    cfg.high[0] = 16383;
    return cfg;
}

// Writes the movie; answers the stored frames' pixels header. finish false leaves the pixels
// block open-ended.
SPixelsHeader WriteFixture(const std::string& path, const SFixture& fx, bool finish = true) {
    tyx::test::SMovieSpec spec;
    spec.type = fx.type;
    spec.width = fx.width;
    spec.height = fx.height;
    spec.presets = static_cast<unsigned>(fx.presets.size());
    // A movie with more than one preset is described as superframing, one with a single preset is
    // not. The abate tests later expect this flag to be cleared in the output.
    spec.superframing = fx.presets.size() > 1;
    spec.calibration = fx.calibration;
    auto objects = tyx::test::MakeHeader(spec);
    // The source information is edited inside the object array, before MakePixelsHeader builds the
    // pixels header from that array. A later change would reach the stored objects but not the
    // header.
    auto info = objects.GetSourceInfo(false);
    info->adBits = fx.adBits;
    if (!fx.pixelType.IsEmpty())
        info->pixelType = fx.pixelType;
    if (fx.calibration)
        for (int p = 0; p < static_cast<int>(fx.presets.size()); ++p) {
            // A factory calibration over -20 to 150 °C that the conversion into units uses.
            auto cal = objects.GetObjectByType<tyx::reduce::CFeldrixFactoryCalReduceObject>(p, true);
            // Radiances at the two ends, 253.15 K and 423.15 K, for the band from 8 to 14. Gain
            // and offset below place count 0 at the lower radiance and count 16384 at the upper
            // one. The scale is linear in radiance and not in temperature, so the middle count is
            // not the middle temperature.
            const double l0 = tyx::reduce::BandRadiance(253.15, 8.0, 14.0),
                         l1 = tyx::reduce::BandRadiance(423.15, 8.0, 14.0);
            cal->gain = (l1 - l0) / 16384.0;
            cal->offset = l0;
            cal->tempMin = 253.15f;
            cal->tempMax = 423.15f;
            cal->valid = true;
        }
    // The array keeps shared pointers, and the object from FixtureCfg is a temporary that ends
    // with this statement, so a heap copy is stored instead.
    if (fx.abateCfg)
        objects.push_back(tyx::TSharedPtr<tyx::reduce::IReduceObject>(FixtureCfg().Clone()));
    SPixelsHeader header;
    EXPECT_TRUE(tyx::file::MakePixelsHeader(objects, header));
    // The header starts out with the basic frame information in entry 0. Clearing the entry and
    // the total together keeps them consistent, and this has to come before the test's own block
    // is added and before the frame size is summed up.
    if (!fx.basicInfo) {
        header.frameBlocks[0] = tyx::file::SFrameBlockEntry();
        header.totalFrameBlockSize = 0;
    }
    if (fx.ownBlock) {
        EXPECT_TRUE(header.AddFrameBlock(kOwnBlock, fx.ownBlock, 0));
    }
    // The number used in size calculations, at least 1. Four 8 × 6 UInt16 frames per packed frame
    // give 4 × 2 × 8 × 6 = 384 bytes of pixels, and with the 32 bytes of basic information a
    // stored frame of 416 bytes.
    const unsigned n = fx.perPacked ? fx.perPacked : 1;
    header.numFramesPerPackedFrame = fx.perPacked;
    header.packedSize = n * header.pixelWidth * header.frameWidth * header.frameHeight;
    header.totalFrameSize = header.totalFrameBlockSize + header.packedSize;
    // Removed only now, because MakePixelsHeader above was given the objects with the source
    // information still among them. The movie then has a complete pixels header but lacks the
    // record that extract and extractdata ask for.
    if (!fx.sourceInfo)
        objects.RemoveAllObjectsOfType(tyx::reduce::CSourceInfoReduceObject::classTypeID());
    auto file =
        tyx::fileSystem()->OpenFile(path.c_str(), tyx::FILE_CREATE | tyx::FILE_READ | tyx::FILE_WRITE);
    EXPECT_TRUE(file && tyx::file::StartZdqFile(file, objects, header));
    if (!file)
        return header;
    const std::size_t sampleBytes = tyx::DataTypeSize(fx.type);
    // Counts stored frames, not sub-frames. The division drops a remainder, so frames should be a
    // multiple of perPacked: 12 frames at 4 per packed frame are written as 3 stored frames.
    for (unsigned stored = 0; stored < fx.frames / n; ++stored) {
        std::vector<std::uint8_t> frame;
        // Frame blocks come first in a stored frame, in the order of the header's entries,
        // followed by the samples. Blocks other than the basic information are filled with 0xA0
        // plus the stored frame number, so they can be told from pixels and from one another.
        for (unsigned e = 0; e < header.numFrameBlocks(); ++e) {
            std::vector<std::uint8_t> block(header.frameBlocks[e].size,
                                            static_cast<std::uint8_t>(0xA0 + stored));
            if (header.frameBlocks[e].type == tyx::file::kBasicFrameInfoBlockID) {
                std::fill(block.begin(), block.end(), 0);
                // A packed frame gets the preset of its first sub-frame. The bytes between the
                // preset and the frame number stay zero, which is why kept basic information is
                // expected with a time of 0. The frame number starts at byte 9, which is not
                // aligned, hence the memcpy.
                block[0] = static_cast<std::uint8_t>(PresetOf(fx, stored * n));
                std::memcpy(block.data() + 9, &stored, sizeof stored); // the stored frame number
            }
            frame.insert(frame.end(), block.begin(), block.end());
        }
        for (unsigned s = 0; s < n; ++s) {
            const unsigned f = stored * n + s;
            // Zero-initialized, so that the upper two bytes of an Int32 sample are already 0 when
            // only the lower two are copied in below. On a little-endian machine a UInt8 sample
            // receives the low byte of the value.
            std::vector<std::uint8_t> samples(std::size_t(fx.width) * fx.height * sampleBytes);
            for (unsigned i = 0; i < fx.width * fx.height; ++i) {
                const std::uint16_t v = Sample(fx, f, i);
                std::memcpy(samples.data() + i * sampleBytes, &v, std::min<std::size_t>(2, sampleBytes));
            }
            if (fx.pixelType == kCameraPixels) // the camera's preset byte and time sample
                samples[0] = static_cast<std::uint8_t>(PresetOf(fx, f));
            frame.insert(frame.end(), samples.begin(), samples.end());
        }
        EXPECT_TRUE(file->WriteBytes(frame.data(), frame.size()));
    }
    // All stored frames are put in the first counter, whatever their presets. For ten frames with
    // presets 0 and 1 the input therefore says 10, and the 5 expected after extracting preset 1
    // cannot come from copying this record.
    const std::uint32_t counts[4] = {fx.frames / n, 0, 0, 0};
    if (finish) {
        EXPECT_TRUE(tyx::file::FinishZdqFile(file, counts, true));
    }
    return header;
}

struct SResult {
    int status = -1;
    std::string out, err;
};

// The command in process: the test's camera filter is registered here.
SResult RunInProcess(std::vector<std::string> args) {
    // The program name is inserted before any pointer is taken, since inserting moves the strings.
    // The vector is passed by value, so the pointers in argv refer to strings that live until Main
    // has returned.
    args.insert(args.begin(), "zdqfileutil");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    // Both streams are captured around the call so that a test can look at them as it does with
    // the separate tool process. Each capture has to be ended by its matching Get call, or the
    // next capture would fail.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SResult r;
    r.status = zdqfileutil::Main(static_cast<int>(argv.size()), argv.data());
    std::fflush(stdout);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

// The frames checker's output for a command; "" when it fails.
std::string Check(const std::vector<std::string>& args) {
    // Every part of the command is quoted on its own, because crop and marker arguments contain
    // semicolons that the shell would take as separators. Standard error is merged into the output
    // so that a failed check prints the checker's reason. The expectation does not stop the test,
    // and the empty answer makes the caller's own comparison fail as well.
    std::string command =
        tyx::test::ShellQuote(tyx::test::Python()) + " " + tyx::test::ShellQuote(ZDQ_FRAMES);
    for (const auto& a : args) {
        command += ' ';
        command += tyx::test::ShellQuote(a);
    }
    int status = -1;
    auto text = tyx::test::RunCommand(command + " 2>&1", &status);
    EXPECT_EQ(status, 0) << text;
    return status == 0 ? text : std::string();
}

// From the checker's layout: the stored frame numbers of the basic frame information.
std::vector<unsigned> FrameNumbers(const std::string& layout) {
    // A line has the form "frame <preset> <time> <number>", and the text after the first 6
    // characters is parsed, so "frame 1 0 3" yields 3. Lines that start differently are passed
    // over, and the order of the file is kept, repeats included.
    std::vector<unsigned> numbers;
    std::istringstream in(layout);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("frame ", 0) == 0) {
            unsigned preset, counter;
            unsigned long long time;
            std::istringstream fields(line.substr(6));
            fields >> preset >> time >> counter;
            numbers.push_back(counter);
        }
    return numbers;
}

// Finds the first line that begins with the given text and answers it without its line break, or
// an empty string if there is none. A comparison with the result therefore fails on a missing line
// and needs no separate check.
std::string LineOf(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(start, 0) == 0)
            return line;
    return {};
}

std::string Id(const tyx::SGuid& id) {
    return tyx::CGUID::ToString(id).str();
}

} // namespace

// The stored frame numbers serve as identity: extraction without normalizing keeps them, so the
// numbers read from the output tell which source frames were taken and in what order.
TEST(ZdqFileUtilFrames, ExtractSelectsRangesSkipsCountsAndPresets) {
    tyx::test::CTempDir dir("zdqextract");
    const std::string movie = dir.file("ten.zdq"), out = dir.file("out.zdq");
    SFixture fx;
    fx.presets = {0, 1};
    WriteFixture(movie, fx);
    const auto before = ReadBytes(movie);
    // Markers are inclusive and a negative end counts back from the last frame: "2,-1" in ten
    // frames ends at 9 - 1 = 8. An end of 20 is limited to 9 and a start of -4 to 0. Overlapping
    // ranges repeat frames, as "0,3;2,4" shows. Skipping starts afresh in each range: with a skip
    // of 2, "1,5;6,9" takes 1 and 4, then 6 and 9, where a step carried over would have taken 7.
    struct SCase {
        // Options are matched without regard to case, as the "-SKIP" row shows. A count of 0 still
        // extracts one frame. 4294967298 is 2 above the 32-bit range and would wrap to 2 if it
        // were narrowed silently, so it has to be refused by name.
        std::vector<std::string> options;
        int status;
        std::string err;              // standard output stays empty
        std::vector<unsigned> frames; // ignored when status is 1
    } cases[] = {
        {{}, 0, "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{"-markers", "2,-1"}, 0, "", {2, 3, 4, 5, 6, 7, 8}},
        {{"-markers", "5,20"}, 0, "", {5, 6, 7, 8, 9}},
        // A range that ends before it starts selects nothing: refused.
        {{"-markers", "7,3"},
         1,
         "-markers takes <start>,<end>[;<start>,<end>...] frame numbers, start not after end, not \"7,3\".\n",
         {}},
        {{"-markers", "0,3;2,4"}, 0, "", {0, 1, 2, 3, 2, 3, 4}},
        {{"-markers", "-4,1;8,-1"}, 0, "", {0, 1, 8}},
        {{"-skip", "2"}, 0, "", {0, 3, 6, 9}},
        {{"-SKIP", "2", "-markers", "1,5;6,9"}, 0, "", {1, 4, 6, 9}},
        {{"-count", "3"}, 0, "", {0, 1, 2}},
        {{"-count", "0"}, 0, "", {0}},
        {{"-count", "4294967295"}, 0, "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{"-count", "4294967298"},
         1,
         "-count takes a whole number of frames from 0 to 4294967295, not \"4294967298\".\n",
         {}},
        {{"-count", "-3"},
         1,
         "-count takes a whole number of frames from 0 to 4294967295, not \"-3\".\n",
         {}},
        {{"-presets", "9"},
         1,
         "-presets takes a comma separated list of presets from 0 to 7, not \"9\".\n",
         {}},
        {{"-presets", "7"},
         1,
         "No frames to extract: the presets and markers select no frame of the movie.\n",
         {}},
        {{"-skip", "-1"}, 1, "skip must be positive.\n", {}},
        {{"-markers", "1,2,3"},
         1,
         "-markers takes <start>,<end>[;<start>,<end>...] frame numbers, start not after end, not "
         "\"1,2,3\".\n",
         {}},
        {{"-markers", "4"},
         1,
         "-markers takes <start>,<end>[;<start>,<end>...] frame numbers, start not after end, not \"4\".\n",
         {}},
        {{"-markers", "zz"},
         1,
         "-markers takes <start>,<end>[;<start>,<end>...] frame numbers, start not after end, not \"zz\".\n",
         {}},
        {{"-unknown", "-markers", "3,4"},
         1,
         "Unknown option -unknown: extract takes -crop, -presets, -markers, -skip, -normalize and -count.\n",
         {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"extract", movie, out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string trace;
        for (const auto& o : c.options)
            trace += o + " ";
        SCOPED_TRACE(trace);
        // The output of the preceding case is deleted first; otherwise a refusal would seem to
        // have left a file behind.
        std::remove(out.c_str());
        auto run = RunTool(dir, args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        // A refused extraction leaves no output behind.
        EXPECT_EQ(::access(out.c_str(), F_OK) == 0, c.status == 0);
        if (c.status == 0) {
            const auto layout = Check({"layout", out});
            EXPECT_EQ(FrameNumbers(layout), c.frames);
        }
    }
    // The input stays as it was.
    EXPECT_EQ(ReadBytes(movie), before);
}

// Neither a.zdq nor b.zdq exists, so getting the usage text also shows that options are parsed
// before the input is opened. Each option is given last on the command line, with nothing after it
// to take as its value.
TEST(ZdqFileUtilFrames, ExtractOptionWithoutValuePrintsTheUsage) {
    tyx::test::CTempDir dir("zdqextract");
    const std::string usage =
        "Usage is:\n"
        "zdqfileutil extract <zdqfile> <outfile> [-crop <x>,<y>;<w>x<h>]\n"
        "  [-presets <preset>[,<preset>...] [-markers <start>,<end>[;<start>,<end>...]]\n"
        "  [-skip <num>] [-normalize] [-count <num frames>]\n"
        "\n"
        "crop will extract just that portion of the image, implies normalize.\n"
        "presets determines which preset(s) are extracted, it is a comma separated list\n"
        " and if omitted all presets are extracted.\n"
        "markers is a semicolon delimited list of <start frame>,<end frame> pairs. Only\n"
        "  frames within the marker ranges will be extracted. If omitted all frames are\n"
        "  extracted. If end frame is negative it is an offset from the end of the\n"
        "  file. Frame numbers given here start at zero and are inclusive, so a file\n"
        "  with 10 frames would range 0 to 9.\n"
        "skip is the number of frames to skip after extracting a frame.\n"
        "normalize will unpack packed frames, extract embedded image headers to\n"
        "  separate per frame blocks, and create a basic frame info per frame block.\n"
        "count is the maximum number of frames to extract, if omitted the max is the\n"
        "  number of frames in the file.\n";
    for (const char* option : {"-crop", "-presets", "-markers", "-skip", "-count"}) {
        auto run = RunTool(dir, {"extract", dir.file("a.zdq"), dir.file("b.zdq"), option});
        EXPECT_EQ(run.status, 1) << option;
        EXPECT_EQ(run.err, usage) << option;
        EXPECT_EQ(run.out, "") << option;
    }
    // With no output path at all the same usage text is expected.
    auto run = RunTool(dir, {"extract", dir.file("a.zdq")});
    EXPECT_EQ(run.err, usage);
}

// Asking for a preset that the movie lacks does no harm as long as another one matches: "1,3"
// gives the frames of preset 1. The count limits frames after the choice of presets, so "-presets
// 1 -count 2" gives frames 1 and 3 and not just the one match among the first two frames.
TEST(ZdqFileUtilFrames, ExtractPresetsOfACameraTypeAndTheirCounts) {
    RegisterCamera();
    tyx::test::CTempDir dir("zdqextract");
    struct SCase {
        std::vector<int> presets;
        std::vector<std::string> options;
        std::vector<unsigned> frames;
        // The checker's line with one number per preset from 0 to 7. For presets {0, 5} over ten
        // frames, 5 appears in the first and in the sixth place.
        std::string counts;
    } cases[] = {
        {{0, 1}, {"-presets", "1,3"}, {1, 3, 5, 7, 9}, "counts 0 5 0 0 0 0 0 0"},
        {{0, 1}, {"-presets", "0"}, {0, 2, 4, 6, 8}, "counts 5 0 0 0 0 0 0 0"},
        {{0, 1}, {"-presets", "1", "-count", "2"}, {1, 3}, "counts 0 2 0 0 0 0 0 0"},
        // Presets past 3 are counted in counters of their own.
        {{0, 5}, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "counts 5 0 0 0 0 5 0 0"},
        {{5, 7}, {"-presets", "7"}, {1, 3, 5, 7, 9}, "counts 0 0 0 0 0 0 0 5"},
    };
    for (const auto& c : cases) {
        SFixture fx;
        fx.pixelType = kCameraPixels;
        fx.presets = c.presets;
        const std::string movie = dir.file("camera.zdq"), out = dir.file("out.zdq");
        WriteFixture(movie, fx);
        std::vector<std::string> args{"extract", movie, out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        auto run = RunInProcess(args);
        EXPECT_EQ(run.status, 0) << run.out;
        const auto layout = Check({"layout", out});
        EXPECT_EQ(FrameNumbers(layout), c.frames);
        EXPECT_EQ(LineOf(layout, "counts"), c.counts);
    }
}

TEST(ZdqFileUtilFrames, ExtractNormalizesACameraTypeWithItsHeaderAndTime) {
    RegisterCamera();
    tyx::test::CTempDir dir("zdqextract");
    SFixture fx;
    fx.pixelType = kCameraPixels;
    fx.presets = {0, 1};
    fx.frames = 4;
    // The basic frame information: preset, time stamp, frame number. Kept as stored when the
    // movie has it; else added with the camera's time (its second sample × 1000 ticks) and the
    // frames written before.
    auto added = [&](unsigned frame, unsigned written) {
        return "frame " + std::to_string(PresetOf(fx, frame)) + " " +
               std::to_string(1000ull * Sample(fx, frame, 1)) + " " + std::to_string(written) + "\n";
    };
    struct SCase {
        bool basicInfo;
        std::vector<std::string> options;
        std::string frames;
    } cases[] = {
        {true, {"-presets", "1"}, "frame 1 0 1\nframe 1 0 3\n"},
        {false, {"-markers", "1,3"}, added(1, 0) + added(2, 1) + added(3, 2)},
    };
    for (const auto& c : cases) {
        fx.basicInfo = c.basicInfo;
        const std::string movie = dir.file("camera.zdq"), out = dir.file("out.zdq");
        WriteFixture(movie, fx);
        std::vector<std::string> args{"extract", movie, out, "-normalize"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        auto run = RunInProcess(args);
        ASSERT_EQ(run.status, 0) << run.out;
        const auto layout = Check({"layout", out});
        // The plain pixel type, the basic information, the camera header in a block of its own.
        EXPECT_EQ(LineOf(layout, "type"),
                  "type " + Id(tyx::pixelUInt16) + " pixelwidth 2 image 8x6 frame 8x6 fpp 0 packed 96");
        // The order matters: the basic information comes first, then the camera header. The pixel
        // data are still 96 bytes, as the 8 header bytes are copied out of the samples and not cut
        // from them.
        EXPECT_EQ(LineOf(layout, "entries"),
                  "entries " + Id(tyx::file::kBasicFrameInfoBlockID) + ":32 " + Id(kCameraHeader) + ":8");
        // The frame lines are joined again and compared as one text, which checks preset, time,
        // number, order and frame count in a single step.
        std::string frames;
        std::istringstream in(layout);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("frame ", 0) == 0)
                frames += line + "\n";
        EXPECT_EQ(frames, c.frames);
    }
}

TEST(ZdqFileUtilFrames, ExtractCropsAgainstTheNumPySlice) {
    tyx::test::CTempDir dir("zdqcrop");
    SFixture fx;
    fx.width = 640;
    fx.height = 512;
    fx.frames = 2;
    const std::string movie = dir.file("big.zdq"), out = dir.file("out.zdq");
    WriteFixture(movie, fx);
    // A rectangle is cut to the image before use. "600,500;100x100" in 640 × 512 leaves 640 - 600
    // = 40 by 512 - 500 = 12. For "-5,-7;20x30" the far edges lie at 15 and 23, so 15 × 23 pixels
    // remain from the corner. The full image prints no message, because nothing is cut. The check
    // column holds the rectangle that the checker slices from the input.
    struct SCase {
        std::string crop;
        std::string text;
        std::vector<std::string> check;
    } cases[] = {
        {"0,0;640x512", "", {"crop", movie, out, "u2", "0", "0", "640", "512"}},
        {"600,500;100x100", "Crop: (600,500) 40x12\n", {"crop", movie, out, "u2", "600", "500", "40", "12"}},
        {"-5,-7;20x30", "Crop: (0,0) 15x23\n", {"crop", movie, out, "u2", "0", "0", "15", "23"}},
        {"10,20;5x",
         "-crop takes <x>,<y>;<w>x<h> with a width and height of 1 or more, not \"10,20;5x\".\n",
         {}},
        {"700,0;10x10", "Crop leaves no pixels.\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crop);
        std::remove(out.c_str());
        auto run = RunTool(dir, {"extract", movie, out, "-crop", c.crop});
        // An empty check marks a refusal, and then text is expected on standard error; otherwise
        // it is expected on standard output.
        if (c.check.empty()) {
            // A rectangle that is not whole, or outside the image, is refused.
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, c.text);
            EXPECT_FALSE(std::ifstream(out).good());
            continue;
        }
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.text);
        // Both frames must match the slice; "crop ok" with another number means that frames were
        // lost or added.
        EXPECT_NE(Check(c.check).find("crop ok 2"), std::string::npos);
    }
    // No crop: no normalizing, the frames as stored with their single frame block.
    RunTool(dir, {"extract", movie, out, "-crop", "0,0;640x512"});
    EXPECT_EQ(LineOf(Check({"layout", out}), "entries"),
              "entries " + Id(tyx::file::kBasicFrameInfoBlockID) + ":32");
}

// Twelve frames at four per packed frame are stored as three, and the output must hold twelve
// single ones. The first row has no options, so unpacking is expected even when -normalize is not
// given. The Int32 row makes sure that the offset of a sub-frame follows the sample size.
TEST(ZdqFileUtilFrames, ExtractUnpacksFourFramesPerPackedFrame) {
    tyx::test::CTempDir dir("zdqpacked");
    struct SCase {
        tyx::EDataType type;
        const char* dtype;
        std::vector<std::string> options;
    } cases[] = {
        {tyx::UInt16, "u2", {}},
        {tyx::UInt16, "u2", {"-normalize"}},
        {tyx::Int32, "i4", {"-normalize"}},
    };
    for (const auto& c : cases) {
        SFixture fx;
        fx.type = c.type;
        fx.frames = 12;
        fx.perPacked = 4;
        const std::string movie = dir.file("packed.zdq"), out = dir.file("out.zdq");
        WriteFixture(movie, fx);
        std::vector<std::string> args{"extract", movie, out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        auto run = RunTool(dir, args);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(Check({"unpack", movie, out, c.dtype, "4"}).find("unpack ok 12"), std::string::npos);
    }
}

TEST(ZdqFileUtilFrames, ExtractDataCopiesThePackedBytesOfEveryStoredFrame) {
    tyx::test::CTempDir dir("zdqdata");
    const std::string movie = dir.file("m.zdq"), raw = dir.file("out.raw");
    // UInt8 25 × 20: 500 bytes of pixels after 32 + 68 bytes of frame blocks.
    SFixture fx;
    fx.type = tyx::UInt8;
    fx.width = 25;
    fx.height = 20;
    fx.ownBlock = 68;
    fx.modulus = 251;
    const SPixelsHeader header = WriteFixture(movie, fx);
    // The rest of the test depends on this layout: 32 + 68 bytes of blocks and 500 of pixels. If
    // the fixture changed, the comparison below would fail in a way that is harder to read.
    ASSERT_EQ(header.totalFrameSize, 600u);
    const auto before = ReadBytes(movie);
    auto run = RunTool(dir, {"extractdata", movie, raw});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    // Just the 500 pixel bytes of each frame, one after another and 5000 in all, so a single byte
    // of a frame block in the output would shift everything behind it.
    std::vector<std::uint8_t> expected;
    for (unsigned f = 0; f < 10; ++f)
        for (unsigned i = 0; i < 500; ++i)
            expected.push_back(static_cast<std::uint8_t>(Sample(fx, f, i)));
    EXPECT_EQ(ReadBytes(raw), expected);
    EXPECT_EQ(ReadBytes(movie), before);

    // An unfinished recording: its open-ended pixels block is read to the end of the file, and the
    // file is not written.
    const std::string open = dir.file("open.zdq");
    WriteFixture(open, fx, false);
    const auto openBefore = ReadBytes(open);
    run = RunTool(dir, {"extractdata", open, raw});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadBytes(raw), expected);
    EXPECT_EQ(ReadBytes(open), openBefore);
    // extract has to cope with the unfinished recording too. Only the number of frames is compared
    // here, and the input must again stay unchanged byte for byte.
    run = RunTool(dir, {"extract", open, dir.file("x.zdq")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(FrameNumbers(Check({"layout", dir.file("x.zdq")})).size(), 10u);
    EXPECT_EQ(ReadBytes(open), openBefore);
}

TEST(ZdqFileUtilFrames, ExtractDataEdgeCases) {
    tyx::test::CTempDir dir("zdqdata");
    struct SCase {
        const char* name;
        SFixture fx;
        int status;
        std::string text;
        bool output;
    };
    // A movie that is complete but has no stored frame is not an error: both commands succeed and
    // create their output.
    SFixture none;
    none.frames = 0;
    SFixture noInfo;
    noInfo.sourceInfo = false;
    SCase cases[] = {
        {"no frame", none, 0, "", true},
        {"no source information", noInfo, 1, "No source info block found.\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = dir.file("m.zdq"), raw = dir.file("out.raw");
        std::remove(raw.c_str());
        WriteFixture(movie, c.fx);
        for (const char* command : {"extractdata", "extract"}) {
            // Deleted again for each command, because the file left by extractdata would otherwise
            // answer the existence check for extract.
            std::remove(raw.c_str());
            auto run = RunTool(dir, {command, movie, raw});
            EXPECT_EQ(run.status, c.status) << command;
            EXPECT_EQ(run.err, c.text) << command;
            EXPECT_EQ(run.out, "") << command;
            EXPECT_EQ(std::ifstream(raw).good(), c.output) << command;
        }
    }
    // Less than one whole stored frame gives an empty file.
    const std::string movie = dir.file("none.zdq"), raw = dir.file("none.raw");
    WriteFixture(movie, none);
    RunTool(dir, {"extractdata", movie, raw});
    EXPECT_TRUE(ReadBytes(raw).empty());
    // The output may not be the input: creating it would empty the movie before it is read.
    const auto before = ReadBytes(movie);
    for (const char* command : {"extract", "extractdata", "abate"}) {
        auto run = RunTool(dir, {command, movie, movie});
        EXPECT_EQ(run.err, "Can't create output file.\n") << command;
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(ReadBytes(movie), before) << command;
    }
}

// The same objects are loaded twice, once from the movie and once from the extracted file, and
// compared one by one in order. Calibrations, corrections and an abatement configuration for two
// presets are included so that there are records with content to compare.
TEST(ZdqFileUtilFrames, ExtractInfoLoadsBackEqual) {
    tyx::test::CTempDir dir("zdqinfo");
    SFixture fx;
    fx.calibration = true;
    fx.abateCfg = true;
    fx.presets = {0, 1};
    const std::string movie = dir.file("m.zdq"), info = dir.file("m.info");
    WriteFixture(movie, fx);
    auto run = RunTool(dir, {"extractinfo", movie, info});
    ASSERT_EQ(run.status, 0) << run.out;
    tyx::reduce::CReduceObjectArray expected, loaded;
    tyx::TArray<tyx::file::SInfoFileBlock> blocks;
    auto file = tyx::fileSystem()->OpenFile(movie.c_str(), tyx::FILE_OPEN_EXISTING | tyx::FILE_READ);
    ASSERT_TRUE(file && tyx::file::LoadInfoFile(*file, expected, blocks));
    ASSERT_TRUE(tyx::reduce::LoadInfoFile(tyx::CString(info.c_str()), loaded, 0));
    // The sizes must agree before the loop, which indexes both arrays up to the expected size.
    ASSERT_EQ(loaded.GetSize(), expected.GetSize());
    for (unsigned i = 0; i < expected.GetSize(); ++i)
        EXPECT_TRUE(loaded.GetAt(i)->Equals(*expected.GetAt(i))) << i;

    // The rows cover a missing input, an information file given as a movie, an output folder that
    // does not exist, and an output path equal to the input.
    struct SCase {
        std::string in, out, text;
    } cases[] = {
        {dir.file("missing.zdq"), dir.file("a.info"), "Can't load input file.\n"},
        {info, dir.file("b.info"), "Can't load input file.\n"},
        {movie, dir.file("no/such/folder/c.info"), "Can't save output file.\n"},
        {movie, movie, "Can't save output file.\n"},
    };
    for (const auto& c : cases) {
        auto r = RunTool(dir, {"extractinfo", c.in, c.out});
        EXPECT_EQ(r.status, 1) << c.out;
        EXPECT_EQ(r.err, c.text) << c.out;
        EXPECT_EQ(r.out, "") << c.out;
    }
}

// Two places for the preset map are tested: in the pixel's own spare bits, or in a separate frame
// block. 14-bit data leave two of the 16 bits free, enough to tell four presets apart. 16-bit data
// leave none, so the block is expected there even without the option.
TEST(ZdqFileUtilFrames, AbateStoresThePresetMapAsAsked) {
    tyx::test::CTempDir dir("zdqabate");
    struct SCase {
        const char* name;
        int presets;
        int adBits;
        bool cfg;
        std::vector<std::string> options;
        tyx::SGuid type;
        const char* map;
    } cases[] = {
        {"14-bit, preset bits", 2, 14, true, {}, zdqfileutil::pixelUInt16PS, "bits"},
        {"14-bit, four presets", 4, 14, true, {}, zdqfileutil::pixelUInt16PS, "bits"},
        {"separate map asked", 2, 14, true, {"-seperatePsm"}, tyx::pixelUInt16, "block"},
        {"16-bit data", 2, 16, true, {}, tyx::pixelUInt16, "block"},
        {"counts asked in lower case", 2, 14, true, {"-unit", "n"}, zdqfileutil::pixelUInt16PS, "bits"},
        {"no configuration", 2, 14, false, {"-SEPERATEPSM"}, tyx::pixelUInt16, "block"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SFixture fx;
        // Divisible by both 2 and 4, so each case consists of whole superframes: four with two
        // presets, two with four.
        fx.frames = 8;
        fx.presets.clear();
        for (int p = 0; p < c.presets; ++p)
            fx.presets.push_back(p);
        fx.adBits = c.adBits;
        fx.abateCfg = c.cfg;
        const std::string movie = dir.file("sf.zdq"), out = dir.file("out.zdq");
        WriteFixture(movie, fx);
        std::vector<std::string> args{"abate", movie, out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        auto run = RunTool(dir, args);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.err, "");
        // The configuration that the checker's model must apply. A movie without one is expected
        // to be abated with the default, so that is passed on in its place.
        const auto cfg = c.cfg ? FixtureCfg() : tyx::reduce::CAbateCfgReduceObject::Default();
        // The eight values of each array become one comma-separated argument, in preset order for
        // the limits and in order of precedence for the first.
        std::string order, low, high;
        for (int p = 0; p < 8; ++p) {
            if (p) {
                order += ',';
                low += ',';
                high += ',';
            }
            order += std::to_string(cfg.order[p]);
            low += std::to_string(cfg.low[p]);
            high += std::to_string(cfg.high[p]);
        }
        EXPECT_NE(Check({"abate", movie, out, "u2", std::to_string(c.presets), order, low, high, c.map})
                      .find("abate ok " + std::to_string(8 / c.presets)),
                  std::string::npos);
        // Compares "type " and the 38 characters of the identifier, 43 in all, and leaves out the
        // sizes that follow on the line.
        EXPECT_EQ(LineOf(Check({"layout", out}), "type").substr(0, 43), "type " + Id(c.type));
    }
    // A unit code that is none of the table's is refused before anything is written.
    const std::string out = dir.file("refused.zdq");
    // Uses the movie that the last case above left in the directory, so it has to come after the
    // loop.
    auto run = RunTool(dir, {"abate", dir.file("sf.zdq"), out, "-unit", "X"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "-unit takes one of C, F, K, R, CU, FU, KU, RU, O, W, WU, N, not \"X\".\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::ifstream(out).good());
}

// Checks what abatement does to the records as well as to the pixels. Without a unit, or with N,
// counts are kept along with what is needed to convert them later. With a temperature unit the
// pixels become Flt32 values, the map moves to a block and the calibrations are gone.
TEST(ZdqFileUtilFrames, AbateRecordsAndBurnedInUnit) {
    tyx::test::CTempDir dir("zdqabate");
    SFixture fx;
    fx.frames = 8;
    fx.presets = {0, 1};
    fx.calibration = true;
    fx.abateCfg = true;
    const std::string movie = dir.file("sf.zdq");
    WriteFixture(movie, fx);
    struct SCase {
        std::vector<std::string> options;
        tyx::SGuid type;
        tyx::EDataType dataType;
        tyx::EUnit unit;
        tyx::ETempType scale;
        bool mapBlock;
        bool countRecords; // the calibrations are still there
        // The editable flags of the object parameters: all eight low bits are set while counts are
        // kept, and none once a unit has been burned in.
        std::uint32_t editable;
        const char* dtype;
        // The limits are wider than the calibration on both sides. The Celsius pair is the Kelvin
        // pair less 273.15, rounded: 240 becomes about -33 and 440 about 167, so a mix-up of the
        // two scales falls outside.
        const char* low; // every output value lies within low and high
        const char* high;
    } cases[] = {
        {{},
         zdqfileutil::pixelUInt16PS,
         tyx::UInt16,
         tyx::unitCounts,
         tyx::eTempKelvin,
         false,
         true,
         0xFF,
         "u2",
         "0",
         "65535"},
        {{"-unit", "K"},
         tyx::pixelFlt32,
         tyx::Flt32,
         tyx::unitTemperatureFactory,
         tyx::eTempKelvin,
         true,
         false,
         0,
         "f4",
         "240",
         "440"},
        {{"-unit", "c"},
         tyx::pixelFlt32,
         tyx::Flt32,
         tyx::unitTemperatureFactory,
         tyx::eTempCelsius,
         true,
         false,
         0,
         "f4",
         "-33",
         "167"},
        {{"-unit", "N"},
         zdqfileutil::pixelUInt16PS,
         tyx::UInt16,
         tyx::unitCounts,
         tyx::eTempKelvin,
         false,
         true,
         0xFF,
         "u2",
         "0",
         "65535"},
    };
    for (const auto& c : cases) {
        // Element 1 is the unit code. The row without options has no such element and needs a name
        // of its own.
        SCOPED_TRACE(c.options.empty() ? "no unit" : c.options[1]);
        const std::string out = dir.file("out.zdq");
        std::vector<std::string> args{"abate", movie, out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        auto run = RunTool(dir, args);
        ASSERT_EQ(run.status, 0) << run.out;
        const auto layout = Check({"layout", out});
        EXPECT_EQ(LineOf(layout, "type").substr(0, 43), "type " + Id(c.type));
        EXPECT_EQ(LineOf(layout, "entries").find(Id(tyx::file::kPresetMapBlockID)) != std::string::npos,
                  c.mapBlock);
        // The frame blocks of each superframe's first sub-frame.
        EXPECT_EQ(FrameNumbers(layout), (std::vector<unsigned>{0, 2, 4, 6}));
        // Counts of 0 to 16383 over a calibration of 253.15 to 423.15 K (within a margin for the
        // pixel whose correction gain is above 1).
        EXPECT_NE(Check({"range", out, c.dtype, c.low, c.high}).find("range ok 4"), std::string::npos);
        tyx::reduce::CReduceObjectArray objects;
        tyx::TArray<tyx::file::SInfoFileBlock> blocks;
        auto file = tyx::fileSystem()->OpenFile(out.c_str(), tyx::FILE_OPEN_EXISTING | tyx::FILE_READ);
        ASSERT_TRUE(file && tyx::file::LoadInfoFile(*file, objects, blocks));
        auto info = objects.GetSourceInfo(false);
        // The checks below read through this pointer, so the test stops here if the source
        // information is absent.
        ASSERT_TRUE(info);
        EXPECT_EQ(info->dataType, c.dataType);
        EXPECT_EQ(info->unit, c.unit);
        EXPECT_EQ(info->temperatureType, c.scale);
        // The output is an ordinary movie with one merged frame per superframe. If a superframing
        // or sequencing flag stayed set, a reader would look for presets in it again.
        EXPECT_TRUE(info->abated);
        EXPECT_FALSE(info->superframing);
        EXPECT_FALSE(info->presetSequencing);
        EXPECT_EQ(info->pixelType, c.type);
        // The corrections belonged to the single presets and have been applied to the pixels, so
        // none may remain to be applied a second time. The configuration is dropped likewise,
        // since there is nothing left to merge.
        for (unsigned char p = 0; p < 4; ++p)
            EXPECT_FALSE(objects.GetCorrection(p, false)) << int(p);
        EXPECT_FALSE(objects.GetAbateCfg(false));
        EXPECT_EQ(objects.HasObjectOfType(tyx::reduce::CTarnbeckFactoryCalReduceObject::classTypeID(), true),
                  c.countRecords);
        auto parameters = objects.GetObjectParameters(false);
        ASSERT_TRUE(parameters);
        EXPECT_EQ(parameters->editable, c.editable);
    }
    // An option without its value prints the usage. Only its start and one later line are
    // compared, so the rest of the text can be reworded without touching this test.
    auto usage = RunTool(dir, {"abate", movie, dir.file("o.zdq"), "-unit"});
    EXPECT_EQ(usage.status, 1);
    EXPECT_EQ(usage.out, "");
    EXPECT_EQ(usage.err.rfind(
                  "Usage is:\nzdqfileutil abate <zdqfile> <outfile> [-seperatepsm] [-unit <code>]\n\n", 0),
              0u);
    EXPECT_NE(
        usage.err.find("unit sets the output unit that is \"burned in\" to the file, if omitted enough\n"),
        std::string::npos);
}

// Starts from one good movie and derives damaged copies of two kinds: files cut at each block, and
// files with a single header field changed. A cut file may be accepted or refused, as long as the
// tool ends properly and tells the truth about it. Most of the commands must refuse a changed
// field.
TEST(ZdqFileUtilFrames, CutAndDamagedMoviesAreRefusedWithoutACrash) {
    tyx::test::CTempDir dir("zdqdamaged");
    SFixture fx;
    fx.presets = {0, 1};
    fx.frames = 4;
    fx.calibration = true;
    const std::string movie = dir.file("good.zdq");
    WriteFixture(movie, fx);
    const auto bytes = ReadBytes(movie);
    tyx::TArray<tyx::file::SInfoFileBlock> blocks;
    {
        // The inner scope releases the file once its blocks have been listed. The positions found
        // here are then applied to the bytes in memory.
        auto file = tyx::fileSystem()->OpenFile(movie.c_str(), tyx::FILE_OPEN_EXISTING | tyx::FILE_READ);
        ASSERT_TRUE(file && tyx::file::ScanBlocks(*file, tyx::file::kZdqMagic, blocks));
    }
    struct SCase {
        std::string name;
        std::vector<std::uint8_t> bytes;
        bool refused;     // extract and abate must refuse it
        bool dataRefused; // extractdata, which reads only the sizes of stored frames, too
    };
    std::vector<SCase> cases;
    std::size_t pixelsPayload = 0;
    for (const auto& block : blocks) {
        // The first n bytes of the good movie. Each block is used three times: cut right before
        // it, 40 bytes into it, and halfway through its payload.
        const auto at = [&](std::int64_t n) {
            return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + n);
        };
        cases.push_back({"cut before " + std::string(block.name.c_str()), at(block.position), false, false});
        cases.push_back(
            {"cut in header of " + std::string(block.name.c_str()), at(block.position + 40), false, false});
        // A payload of 2 bytes or less is left out; from 3 bytes on, half the size is at least 1
        // and leaves part of the payload in place.
        if (block.size > 2)
            cases.push_back({"cut in payload of " + std::string(block.name.c_str()),
                             at(block.payloadPosition() + static_cast<std::int64_t>(block.size / 2)), false,
                             false});
        if (block.typeID == tyx::file::kPixelsBlockID)
            pixelsPayload = static_cast<std::size_t>(block.payloadPosition());
    }
    // 0 means that no pixels block was found. The patches below would then overwrite the start of
    // the file and test something else.
    ASSERT_NE(pixelsPayload, 0u);
    // Close to the 32-bit limit, so that sums and products wrap if they are formed in 32 bits:
    // adding the 32 bytes of a frame block gives 16, which would pass a plain size check.
    const std::uint32_t huge = 0xFFFFFFF0u, zero = 0;
    struct SPatch {
        const char* name;
        std::size_t field; // index of the 32-bit field after the pixel type
        std::uint32_t value;
        // extractdata can accept a damaged pixel or image width, because it copies by the stored
        // sizes. A huge total frame size gives it no whole frame, which is success with an empty
        // file, while extract and abate must refuse it.
        bool dataRefused;
    } patches[] = {
        {"pixel width 0", 0, zero, false},
        {"image width huge", 1, huge, false},
        {"frame width huge", 3, huge, false},
        {"packed size huge", 8, huge, true},
        {"total frame size 0", 9, zero, true},
        {"total frame size huge", 9, huge, false}, // no whole stored frame: an empty raw file
        {"frame-block total huge", 10, huge, true},
        {"configuration size huge", 11, huge, true},
    };
    for (const auto& p : patches) {
        // Each patch starts from a fresh copy of the good bytes, so just one field is wrong at a
        // time. Field 9, for instance, lies at 28 + 36 = 64 bytes into the payload.
        SCase c{p.name, bytes, true, p.dataRefused};
        std::memcpy(c.bytes.data() + pixelsPayload + 28 + 4 * p.field, &p.value, 4);
        cases.push_back(c);
    }
    const std::string damaged = dir.file("damaged.zdq"), out = dir.file("out");
    for (const auto& c : cases) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the tool opens the file.
        std::ofstream(damaged, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        for (const auto& command : std::vector<std::vector<std::string>>{
                 {"extract", damaged, out},
                 {"extract", damaged, out, "-normalize", "-crop", "1,1;3x3"},
                 {"extractdata", damaged, out},
                 {"extractinfo", damaged, out},
                 {"abate", damaged, out},
                 {"abate", damaged, out, "-unit", "K"}}) {
            std::remove(out.c_str());
            auto run = RunTool(dir, command);
            SCOPED_TRACE(c.name + " " + command[0] + (command.size() > 3 ? " " + command[3] : ""));
            // Either status is right for a cut movie. Any other one means that the process did not
            // end through its normal exits.
            EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status;
            // A refusal says why on standard error and leaves no output behind.
            if (run.status == 1) {
                EXPECT_FALSE(run.err.empty());
                EXPECT_FALSE(std::ifstream(out).good());
            } else {
                EXPECT_EQ(run.err, "");
            }
            // extractdata has an expectation of its own, for the reason given at the patches.
            // extractinfo is left out of the demand below and has to satisfy just the general
            // rules above, since the changed fields describe the pixels.
            const bool refused = command[0] == "extractdata" ? c.dataRefused : c.refused;
            if (refused && command[0] != "extractinfo") {
                EXPECT_EQ(run.status, 1) << run.err;
            }
        }
    }
}

TEST(ZdqFileUtilFrames, FailedWritesAndShortReadsAreReported) {
    tyx::test::CTempDir dir("zdqfail");
    SFixture fx;
    fx.width = 64;
    fx.height = 64;
    fx.frames = 8;
    fx.presets = {0, 1};
    const std::string movie = dir.file("m.zdq"), out = dir.file("out");
    WriteFixture(movie, fx);
    // Taken from the finished movie to set the limit for the output files. At 64 × 64 pixels a
    // stored frame has 8192 + 32 = 8224 bytes, so the frames outweigh the headers by far. An
    // abated movie holds half as many frames and so comes closest to the limit.
    const auto size = ReadBytes(movie).size();
    // An output capped below the frames: the write in the loop fails.
    for (const char* command : {"extract", "extractdata", "abate"}) {
        auto run = RunTool(dir, {command, movie, out}, size / 2);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.err, "Failed to write ZDQ file.\n") << command;
        // The partly written file must be removed again, so that it cannot be taken for a complete
        // result.
        EXPECT_FALSE(std::ifstream(out).good()) << command;
    }
}

// Calls the filter directly, without the tool. Output variables are given odd values before most
// calls, so that a function that forgets to set them is noticed.
TEST(ZdqFileUtilFrames, BasicFilterAnswers) {
    zdqfileutil::CBasicFilter filter;
    const tyx::SGuid type = tyx::pixelUInt16;
    // Twelve samples from 100 to 111 make up two 3 × 2 frames of 12 bytes each, so the second one
    // starts with 106.
    std::uint16_t frame[12];
    for (int i = 0; i < 12; ++i)
        frame[i] = static_cast<std::uint16_t>(100 + i);
    EXPECT_EQ(filter.GetName(), tyx::CString("Basic"));
    EXPECT_TRUE(filter.HasPixels(type));
    EXPECT_FALSE(filter.HasTime(type));
    EXPECT_FALSE(filter.HasFrameCounter(type));
    EXPECT_EQ(filter.GetFrameCounterMax(type), 0u);
    EXPECT_FALSE(filter.HasHeader(type));
    const void* pixels = nullptr;
    std::uint32_t stride = 0;
    // 3 × 2 samples of 2 bytes need exactly 12 bytes. The answer is a pointer to the frame itself
    // and a stride of 3 × 2 = 6 bytes, with no copy made, so the pointer is good only as long as
    // the frame is. One byte less is refused below.
    EXPECT_TRUE(filter.GetPixels(frame, type, 3, 2, 12, pixels, stride));
    EXPECT_EQ(pixels, frame);
    EXPECT_EQ(stride, 6u);
    EXPECT_FALSE(filter.GetPixels(frame, type, 3, 2, 11, pixels, stride));
    // StoreFrame takes the sub-frame asked for, and refuses one past the source or a short target.
    struct SStore {
        // The source size covers the packed frame and the target size one sub-frame. Sub-frame 1
        // ends at byte 24, so 23 source bytes are too few; index 2 would begin where the data end.
        std::uint32_t index, sourceBytes, targetBytes;
        bool ok;
        std::uint16_t first;
    } stores[] = {{0, 24, 12, true, 100},
                  {1, 24, 12, true, 106},
                  {2, 24, 12, false, 0},
                  {1, 23, 12, false, 0},
                  {0, 24, 11, false, 0}};
    for (const auto& s : stores) {
        std::uint16_t target[6] = {};
        EXPECT_EQ(filter.StoreFrame(frame, s.sourceBytes, type, 3, 2, 2, s.index, target, s.targetBytes),
                  s.ok)
            << s.index << " " << s.sourceBytes << " " << s.targetBytes;
        if (s.ok) {
            EXPECT_EQ(target[0], s.first);
        }
    }
    tyx::reduce::CReduceObjectArray objects;
    std::uint8_t preset = 9;
    std::uint16_t copy[6] = {};
    EXPECT_TRUE(
        filter.ParseFrame(frame, type, 3, 2, 12, tyx::STypedData(copy, tyx::UInt16), objects, preset));
    EXPECT_EQ(preset, 0);
    EXPECT_EQ(std::memcmp(copy, frame, 12), 0);
    // 10 bytes are one sample short of the frame, so parsing fails.
    EXPECT_FALSE(
        filter.ParseFrame(frame, type, 3, 2, 10, tyx::STypedData(copy, tyx::UInt16), objects, preset));
    preset = 9;
    EXPECT_TRUE(filter.ParseReduceObjects(frame, type, 3, 2, 12, objects, preset));
    EXPECT_EQ(preset, 0);
    tyx::CDateTime time;
    // The frame holds no time, which the false answer says, yet the time must not be zero
    // afterwards.
    EXPECT_FALSE(filter.ParseTime(frame, type, 3, 2, 12, time));
    EXPECT_NE(time.GetTimestamp(0), 0u);
    std::uint64_t counter = 7;
    // A failed call still clears the counter, so the old 7 cannot be mistaken for a frame number.
    EXPECT_FALSE(filter.ParseFrameCounter(frame, type, 3, 2, 12, counter));
    EXPECT_EQ(counter, 0u);
    counter = 7;
    preset = 9;
    // Unlike the two calls before it, this one succeeds although the frame carries neither time
    // nor counter: preset and counter are answered as 0.
    EXPECT_TRUE(filter.ParseBasicInfo(frame, type, 3, 2, 12, preset, counter, time));
    EXPECT_EQ(preset, 0);
    EXPECT_EQ(counter, 0u);
    // The count is added to and not replaced: 4 becomes 5. The packed frame with its two
    // sub-frames counts once.
    std::uint32_t count = 4;
    EXPECT_TRUE(filter.CountPresets(frame, 24, type, 3, 2, 2, count));
    EXPECT_EQ(count, 5u);
    bool triggered = true;
    std::uint16_t value = 3;
    // Succeeds and clears both outputs, meaning that the question was answered and there was no
    // trigger.
    EXPECT_TRUE(filter.CheckForTrigger(frame, 24, type, 3, 2, 2, 0, triggered, value));
    EXPECT_FALSE(triggered);
    EXPECT_EQ(value, 0);
    tyx::TArray<tyx::CString> names;
    names.push_back("x");
    // The list passed in is emptied, so names from an earlier filter do not remain.
    EXPECT_TRUE(filter.GetTriggerFields(type, names));
    EXPECT_TRUE(names.empty());
    tyx::SGuid headerType = tyx::pixelUInt16;
    std::uint32_t headerBytes = 5;
    // The failure also clears the type and the size, so a caller that ignores the result finds an
    // empty identifier and no bytes to read.
    EXPECT_FALSE(filter.GetHeaderInfo(type, 3, 2, 12, headerType, headerBytes));
    EXPECT_TRUE(headerType.IsEmpty());
    EXPECT_EQ(headerBytes, 0u);
}
