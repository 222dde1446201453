// The movie tool's conversions, file check, abatement-configuration repair and NUC resizing, run
// as a process over movies written with the stand-in's writers. The user frame header and the
// single-precision count limits are checked by independent Python readers.
#include "ToolRun.h"
#include "tyx/CalPack.h"
#include "tyx/FileSystem.h"
#include "tyx/NucFile.h"
#include "tyx/RCalFile.h"
#include "tyx/file/QFMOVImagerFile.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/file/ZdqContainer.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/Environment.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using tyx::reduce::CAbateCfgReduceObject;
using tyx::reduce::CReduceObjectArray;
using zdqtest::RunTool;

// A stat that fails for whatever reason counts as "not there", so the tests that expect a file to
// be absent also pass if its directory cannot be read.
bool Exists(const std::string& path) {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0;
}

// Runs the field-printing script with shell-quoted arguments and returns what it printed. On a
// nonzero exit the text gets the prefix "failed: ", so a caller comparing with expected output
// fails and shows the script's own message instead of an empty string.
std::string Python(const std::vector<std::string>& args) {
    std::string command =
        tyx::test::ShellQuote(tyx::test::Python()) + " " + tyx::test::ShellQuote(MOVIE_FIELDS);
    for (const auto& a : args) {
        command += ' ';
        command += tyx::test::ShellQuote(a);
    }
    // Starting from -1 makes a status that is not filled in count as a failure.
    int status = -1;
    auto out = tyx::test::RunCommand(command, &status);
    return status == 0 ? out : "failed: " + out;
}

// A Zdq movie of the fixture's frames.
void WriteZdq(const std::string& path, const tyx::test::SMovieSpec& spec, const CReduceObjectArray& header) {
    // The assertions need a function returning void, and a failed one leaves only this helper, not
    // the test that called it. Tests therefore notice a bad input movie again when the tool or
    // ReadFrames opens it.
    tyx::file::CZDQImagerFile movie;
    // Create takes an array it may change, so it gets a copy; the caller's const header goes on
    // unchanged to WriteFrames.
    CReduceObjectArray objects = header;
    ASSERT_TRUE(movie.Create(tyx::fileSystem(), path.c_str(), objects, 0));
    ASSERT_TRUE(tyx::test::WriteFrames(movie, header, spec));
    ASSERT_TRUE(movie.Close());
}

// Samples are kept as raw bytes, so one type serves all sample formats and floating-point frames
// are compared bit for bit, not by value.
struct SFrame {
    std::vector<std::uint8_t> samples;
    unsigned preset;
};

// Reads a whole movie through the given reader class. A movie that does not open gives an empty
// vector and no test failure of its own, so callers have to check the size before they index the
// result.
template <class Movie> std::vector<SFrame> ReadFrames(const std::string& path, unsigned flags) {
    Movie movie;
    std::vector<SFrame> frames;
    if (!movie.Open(tyx::fileSystem(), path.c_str(), flags))
        return frames;
    for (unsigned i = 0; i < movie.nFrames(); ++i) {
        SFrame frame;
        // Width times height times bytes per sample, widened to size_t before the first
        // multiplication. A 7 by 5 movie of 16-bit samples needs 35 * 2 = 70 bytes. GetFrame gets
        // only the bare pointer, so the buffer must have its full size beforehand.
        frame.samples.resize(std::size_t(movie.xPixels()) * movie.yPixels() *
                             tyx::DataTypeSize(movie.GetDaType()));
        unsigned char preset = 0;
        CReduceObjectArray objects;
        // EXPECT, because the fatal assertions cannot be used in a function that returns a value.
        // A frame that fails to read is still appended, so the vector's size stays equal to
        // nFrames() and later indices keep their meaning.
        EXPECT_TRUE(movie.GetFrame(frame.samples.data(), i, preset, objects));
        frame.preset = preset;
        frames.push_back(frame);
    }
    return frames;
}

} // namespace

// The result is the smallest power of two that is not below n, but at least 2: 0 and 1 both give
// 2, 64 stays 64, and 65 goes up to 128.
TEST(ZdqFileUtilConvert, PowerOfTwo) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 2}, {1, 2},   {2, 2},   {3, 4},
                                                             {5, 8}, {64, 64}, {65, 128}};
    for (const auto& [n, power] : cases)
        EXPECT_EQ(zdqfileutil::PowerOfTwo(n), power) << n;
}

// Sends each movie from Zdq to QFMOV and back through two runs of the tool, then compares the
// first and last files frame by frame. The middle file is not inspected, so an error that both
// directions undo would not show here.
TEST(ZdqFileUtilConvert, RoundTripKeepsSamplesAndPresets) {
    tyx::test::CTempDir dir("zdqconvert");
    const tyx::test::SMovieSpec specs[] = {
        {tyx::UInt16, 7, 5, 4, false, true, 8},
        {tyx::Flt32, 3, 2, 1, false, false, 3},
        {tyx::UInt8, 4, 4, 2, true, true, 4},
        // Presets 4 and 5 are counted in the end block too.
        {tyx::UInt16, 3, 2, 6, false, false, 12},
    };
    for (const auto& spec : specs) {
        SCOPED_TRACE(tyx::DataTypeSize(spec.type));
        // The three names are the same for each spec, so from the second pass on the writer and
        // the tool meet files that already exist and must replace their contents completely.
        const auto zdq = dir.file("in.zdq"), qfmov = dir.file("mid.qfmov"), back = dir.file("back.zdq");
        WriteZdq(zdq, spec, tyx::test::MakeHeader(spec));
        auto run = RunTool(dir, {"tosaf", zdq, qfmov});
        EXPECT_EQ(run.status, 0) << run.out;
        run = RunTool(dir, {"tozdq", qfmov, back});
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.err, "");
        const auto original = ReadFrames<tyx::file::CZDQImagerFile>(zdq, 2);
        const auto converted = ReadFrames<tyx::file::CZDQImagerFile>(back, 2);
        // Both sizes are asserted before the loop because it indexes the converted frames by the
        // original's count. The first check also catches an input that did not open, which would
        // otherwise compare two empty vectors and pass.
        ASSERT_EQ(original.size(), spec.frames);
        ASSERT_EQ(converted.size(), original.size());
        for (std::size_t i = 0; i < original.size(); ++i) {
            EXPECT_EQ(converted[i].samples, original[i].samples) << i;
            EXPECT_EQ(converted[i].preset, original[i].preset) << i;
        }
        // Frame 0 has no extra values: 32 bytes of basic information, then the samples.
        tyx::file::CZDQImagerFile movie;
        ASSERT_TRUE(movie.Open(tyx::fileSystem(), back.c_str(), 2));
        tyx::file::SPixelsHeader header;
        ASSERT_TRUE(movie.GetPixelsHeader(header));
        EXPECT_EQ(header.numFrameBlocks(), 1u);
        EXPECT_EQ(header.frameBlocks[0].type, tyx::file::kBasicFrameInfoBlockID);
        // For the first spec this is 32 + 70 = 102 bytes.
        EXPECT_EQ(header.totalFrameSize, 32u + original[0].samples.size());
        // Frames take the presets in turn, so preset p gets (frames - p) / presets rounded up.
        // With 12 frames and 6 presets, preset 0 gives 17 / 6 = 2 and preset 5 gives 12 / 6 = 2.
        // Were the division uneven, the lower presets would have one frame more.
        for (unsigned p = 0; p < spec.presets; ++p)
            EXPECT_EQ(movie.nFramesOfPreset(p), (spec.frames + spec.presets - 1 - p) / spec.presets) << p;
        EXPECT_EQ(Python({"userheader", back}), "none\n");
    }
}

// Writes a QFMOV movie whose frames carry named extra values, converts it, and lets the Python
// reader print the field table and the values of each frame. The reader shares no code with the
// converter, so a layout mistake made on both the writing and reading side cannot hide.
TEST(ZdqFileUtilConvert, ExtraValuesBecomeUserFrameHeaderFields) {
    tyx::test::CTempDir dir("zdqconvert");
    tyx::test::SMovieSpec spec;
    spec.frames = 2;
    auto header = tyx::test::MakeHeader(spec);
    const auto qfmov = dir.file("in.qfmov"), zdq = dir.file("out.zdq");
    {
        tyx::file::CQFMOVImagerFile movie;
        CReduceObjectArray objects = header;
        ASSERT_TRUE(movie.Create(tyx::fileSystem(), qfmov.c_str(), objects, 0));
        for (unsigned f = 0; f < spec.frames; ++f) {
            // A fresh copy of the header objects for each frame. Appending to one shared array
            // would leave frame 0's information in the list handed over with frame 1.
            CReduceObjectArray frameObjects = header;
            tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> info(
                new tyx::reduce::CFrameInfoReduceObject);
            info->setPreset(0);
            info->valid = info->dataValid = true;
            info->frameNumber = 7 + f;
            // Names, types and units are the same in both frames and only values change, so a
            // single field table has to fit both. The type column covers a known type, an unknown
            // one ("weird") and an empty one.
            const struct {
                const char *name, *value, *type, *unit;
            } entries[] = {
                {"Irig", f ? "002:00:00:01.5" : "001:00:00:00", "", "IRIG"},
                {"Shutter", f ? "false" : "true", "bool", ""},
                {"Mode", f ? "xy" : "abc", "weird", ""},
                {"Count", f ? "99" : "41", "", "Counter"},
                {"Gain", "2.5", "float", ""},
                {"Level", f ? "-3" : "12", "int", ""},
            };
            for (const auto& e : entries)
                info->extra.Set({e.name, e.value, e.type, e.unit, "Camera"});
            frameObjects.push_back(tyx::TSharedPtr<tyx::reduce::IReduceObject>(info));
            auto samples = tyx::test::FrameBytes(spec, f);
            ASSERT_TRUE(movie.PutFrame(samples.data(), 0, frameObjects));
        }
        // Closed here, and destroyed at the end of the block, so that the file is complete before
        // the tool opens it as a separate process.
        ASSERT_TRUE(movie.Close());
    }
    auto run = RunTool(dir, {"tozdq", qfmov, zdq});
    ASSERT_EQ(run.status, 0) << run.out;
    // The time code's day of the year and time of day, as the core library counts them.
    const auto first = tyx::CDateTime::NewYDHMS(1, 0, 0, 0, 0, 0).GetTimestamp(0);
    // The first argument is the day and the 1 and 500 are seconds and milliseconds, matching the
    // text "002:00:00:01.5" of the second frame.
    const auto second = tyx::CDateTime::NewYDHMS(2, 0, 0, 1, 500, 0).GetTimestamp(0);
    // Checks the unit before the values are used: time stamps count 100 ns steps, so one day is
    // 86400 * 10,000,000 = 864,000,000,000 and 1.5 s is 15,000,000.
    ASSERT_EQ(second - first, 864000000000ULL + 15000000ULL);
    // Fields come out in the order they were set, and an empty unit prints as "-". Irig and Count
    // both leave the type empty yet get different codes, 5 and 2. Mode, with its unknown type,
    // keeps its text. The last two lines hold one frame each, with values in table order, so true
    // and false appear as 1 and 0.
    EXPECT_EQ(Python({"userheader", zdq}), "5 8 Irig IRIG Camera\n"
                                           "0 1 Shutter - Camera\n"
                                           "4 8 Mode - Camera\n"
                                           "2 8 Count Counter Camera\n"
                                           "3 4 Gain - Camera\n"
                                           "1 4 Level - Camera\n"
                                           "frame 0 " +
                                               std::to_string(first) + " 1 abc 41 2.5 12\n" + "frame 1 " +
                                               std::to_string(second) + " 0 xy 99 2.5 -3\n");
}

TEST(ZdqFileUtilConvert, CalibrationPackReplacesOnlyItsPresets) {
    tyx::test::CTempDir dir("zdqconvert");
    tyx::test::SMovieSpec spec;
    spec.presets = 4;
    const auto zdq = dir.file("in.zdq"), qfmov = dir.file("out.qfmov"), pack = dir.file("cal.zip");
    WriteZdq(zdq, spec, tyx::test::MakeHeader(spec));
    tyx::CCalPack calPack;
    // Only presets 0 and 2 get tables in the pack; 1 and 3 are left out on purpose so that the
    // movie's own corrections must survive for them.
    for (int p : {0, 2}) {
        auto* nuc = calPack.nuc(p, true);
        ASSERT_TRUE(nuc->Create(static_cast<std::uint16_t>(spec.width),
                                static_cast<std::uint16_t>(spec.height), p, tyx::CNucFile::TableAll));
        nuc->gain[0] = 9.0f + static_cast<float>(p);
    }
    calPack.cal(true)->AddPage();
    ASSERT_TRUE(calPack.Save(tyx::fileSystem(), pack.c_str()));
    auto run = RunTool(dir, {"tosaf", zdq, qfmov, pack});
    ASSERT_EQ(run.status, 0) << run.out;
    tyx::file::CQFMOVImagerFile movie;
    ASSERT_TRUE(movie.Open(tyx::fileSystem(), qfmov.c_str(), 2));
    CReduceObjectArray objects;
    ASSERT_TRUE(movie.GetReduceObjects(objects));
    // Presets 0 and 2 show the pack's first gain, 9 + 0 = 9 and 9 + 2 = 11. Presets 1 and 3 keep
    // 2.5 and 4.5 from the fixture's header. Any mix-up of preset numbers changes at least one of
    // the four.
    const float gains[] = {9.0f, 2.5f, 11.0f, 4.5f};
    for (unsigned p = 0; p < 4; ++p) {
        auto correction = objects.GetCorrection(static_cast<unsigned char>(p), false);
        // Asserted before use, since a preset without a correction gives a null pointer here.
        ASSERT_TRUE(correction) << p;
        EXPECT_EQ(correction->gain()[0], gains[p]) << p;
        EXPECT_TRUE(correction->valid);
    }
    auto cal = objects.GetObjectByType<tyx::reduce::CRCalReduceObject>(-1, false);
    ASSERT_TRUE(cal);
    EXPECT_TRUE(cal->valid);
    EXPECT_EQ(cal->cal.pageCount(), 1u);
    // A pack that does not load ends the run quietly, before anything is created.
    const auto none = dir.file("none.qfmov");
    run = RunTool(dir, {"tosaf", zdq, none, dir.file("missing.zip")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(Exists(none));
}

TEST(ZdqFileUtilConvert, RefusalsAndFailures) {
    tyx::test::CTempDir dir("zdqconvert");
    tyx::test::SMovieSpec spec;
    auto header = tyx::test::MakeHeader(spec);
    // Changes the source information inside this header only. The plain movie below is written
    // from a new MakeHeader result, so the flag does not carry over to it.
    header.GetSourceInfo(false)->abated = true;
    const auto abated = dir.file("abated.zdq"), plain = dir.file("plain.zdq");
    WriteZdq(abated, spec, header);
    // Enough frames that the converted movie outgrows the 4096 limit used below. The same
    // conversion without the limit succeeds further down, so the limit alone causes the write
    // failure.
    spec.frames = 50;
    WriteZdq(plain, spec, tyx::test::MakeHeader(spec));
    // One refused command per row, with the exact error text. Rows that name no limit pass 0. An
    // empty "created" skips the check for a left-over file: in one row the output is the input
    // itself, which must stay, and for the limited row nothing is claimed.
    struct SCase {
        std::vector<std::string> args;
        std::string out;
        std::string created; // must not exist afterwards; "" for none
        rlim_t limit = 0;
    } cases[] = {
        {{"tosaf", abated, dir.file("a.qfmov")}, "Abated ZDQ files not supported.\n", dir.file("a.qfmov")},
        {{"tosaf", dir.file("missing.zdq"), dir.file("b.qfmov")},
         "Can't open zdq file.\n",
         dir.file("b.qfmov")},
        {{"tozdq", dir.file("missing.qfmov"), dir.file("c.zdq")},
         "Can't open qfmov file.\n",
         dir.file("c.zdq")},
        {{"tosaf", plain, plain}, "Can't create qfmov file.\n", ""},
        {{"tosaf", plain, dir.file("big.qfmov")}, "Failed to write ZDQ file.\n", "", 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        // Messages belong on the error stream, and standard output must stay empty even for a
        // conversion that fails partway.
        auto run = RunTool(dir, c.args, c.limit);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.out);
        EXPECT_EQ(run.out, "");
        if (!c.created.empty()) {
            EXPECT_FALSE(Exists(c.created));
        }
    }
    // The input survives being named as the output.
    EXPECT_EQ(ReadFrames<tyx::file::CZDQImagerFile>(plain, 2).size(), 50u);
    // A converted movie that cannot be written whole is reported.
    ASSERT_EQ(RunTool(dir, {"tosaf", plain, dir.file("ok.qfmov")}).status, 0);
    // The input was converted without a limit just before, so only the writing of the Zdq file can
    // fail.
    auto run = RunTool(dir, {"tozdq", dir.file("ok.qfmov"), dir.file("big.zdq")}, 4096);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Failed to write ZDQ file.\n");
    // In this direction the incomplete output has to be gone after the failure.
    EXPECT_FALSE(Exists(dir.file("big.zdq")));
}

namespace {

// A movie of one preset whose frames carry the given time stamps (or no frame information).
void WriteTimedMovie(const std::string& path, const std::vector<long long>& stamps, bool frameInfo = true) {
    tyx::test::SMovieSpec spec;
    // The list of stamps sets the length of the movie, even when frameInfo is false and their
    // values are not written.
    spec.frames = static_cast<unsigned>(stamps.size());
    auto header = tyx::test::MakeHeader(spec);
    tyx::file::CQFMOVImagerFile movie;
    CReduceObjectArray objects = header;
    ASSERT_TRUE(movie.Create(tyx::fileSystem(), path.c_str(), objects, 0));
    for (unsigned f = 0; f < spec.frames; ++f) {
        CReduceObjectArray frameObjects = header;
        // Without this object a frame still gets the header objects, so the file stays a valid
        // movie and only the frame information is lacking.
        if (frameInfo) {
            tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> info(
                new tyx::reduce::CFrameInfoReduceObject);
            info->setPreset(0);
            info->valid = info->dataValid = true;
            info->time = tyx::CDateTime::NewTimestamp(stamps[f], 0);
            frameObjects.push_back(tyx::TSharedPtr<tyx::reduce::IReduceObject>(info));
        }
        auto samples = tyx::test::FrameBytes(spec, f);
        ASSERT_TRUE(movie.PutFrame(samples.data(), 0, frameObjects));
    }
    ASSERT_TRUE(movie.Close());
}

// Reduces the tool's output to what a terminal would finally show. For example "\r[# ]\r[##]\n"
// becomes "[##]\n".
std::string Lines(const std::string& out) {
    // The bar's redraws are carriage returns; keep what ends on a line feed after the last one.
    std::string lines, line;
    for (char c : out) {
        if (c == '\r') {
            line.clear();
        } else if (c == '\n') {
            lines += line + "\n";
            line.clear();
        } else {
            line += c;
        }
    }
    // Text after the last line feed is kept without adding one, so a message that lacks its line
    // end does not compare equal to one that has it.
    return lines + line;
}

} // namespace

TEST(ZdqFileUtilCheck, TimeStampsAndFrameInformation) {
    tyx::test::CTempDir dir("zdqcheck");
    // The finished bar, 50 marks wide. It appears in the expected text only where the check runs
    // to the end of the movie.
    const std::string full = "[" + std::string(50, '#') + "]\n";
    // Stamps 10, 20, 15, 30 fall once, at index 2, which is reported but still ends with status 0.
    // Equal stamps (10, 10) are not reported. Lacking frame information stops the check at once:
    // status 1, no full bar and no closing line.
    struct SCase {
        std::vector<long long> stamps;
        bool frameInfo;
        std::string lines;
        int status;
    } cases[] = {
        {{10, 20, 15, 30},
         true,
         "Checking file (be patient).\nNegative TALO at frame 2\n" + full + "Done checking file.\n",
         0},
        {{10, 10}, true, "Checking file (be patient).\n" + full + "Done checking file.\n", 0},
        {{10, 20}, false, "Checking file (be patient).\nFailed to get frame info for frame 0\n", 1},
    };
    for (const auto& c : cases) {
        // The same file is written again for each case, so a case must not depend on what an
        // earlier one left behind.
        const auto path = dir.file("timed.qfmov");
        WriteTimedMovie(path, c.stamps, c.frameInfo);
        auto run = RunTool(dir, {"checkfile", path});
        SCOPED_TRACE(run.out);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(Lines(run.out), c.lines);
        EXPECT_EQ(run.err, "");
    }
    auto run = RunTool(dir, {"checkfile", dir.file("missing.zdq")});
    EXPECT_EQ(run.err, "Can't open input file.\n");
    EXPECT_EQ(run.status, 1);
}

namespace {

// Builds a two-preset movie, lets the callback put calibration records into its header, runs the
// repair on that file in place and returns the configuration read back from it. The result thus
// comes from the file, not from the tool's output. The movie stays in the directory as "fix.zdq"
// for further checks.
CAbateCfgReduceObject FixedConfig(const tyx::test::CTempDir& dir,
                                  const std::function<void(CReduceObjectArray&)>& add,
                                  std::string* out = nullptr) {
    tyx::test::SMovieSpec spec;
    spec.presets = 2;
    // The fixture's own calibration is left out, so the configuration can depend only on what the
    // callback adds.
    spec.calibration = false;
    spec.frames = 2;
    auto header = tyx::test::MakeHeader(spec);
    add(header);
    const auto path = dir.file("fix.zdq");
    WriteZdq(path, spec, header);
    auto run = RunTool(dir, {"fixabatecfg", path});
    EXPECT_EQ(run.status, 0) << run.out;
    if (out)
        *out = run.out;
    auto file = tyx::fileSystem()->OpenFile(path.c_str(), tyx::FILE_OPEN_EXISTING | tyx::FILE_READ);
    CReduceObjectArray objects;
    tyx::TArray<tyx::file::SInfoFileBlock> blocks;
    // The test for a null file comes first, because LoadInfoFile takes a reference.
    EXPECT_TRUE(file && tyx::file::LoadInfoFile(*file, objects, blocks));
    auto config = objects.GetAbateCfg(false);
    EXPECT_TRUE(config);
    // Repairing the header may change its size; both frames must still be found and readable
    // afterwards.
    EXPECT_EQ(ReadFrames<tyx::file::CZDQImagerFile>(path, 2).size(), 2u);
    // Returns a copy, as the object array dies with this function. If no configuration was found,
    // the EXPECT above has already failed the test and an empty object avoids following a null
    // pointer.
    return config ? *config : CAbateCfgReduceObject();
}

tyx::TSharedPtr<tyx::CRCalFile::SCalPage> AddPage(tyx::CRCalFile& cal, unsigned points, unsigned enabled,
                                                  double maxTemperature, double minCounts, double maxCounts) {
    auto page = cal.AddPage();
    // Turned off because the range is given by hand at the end, independent of the points added in
    // between.
    page->autoRange = false;
    // Points start at 300 and 1000 and go up by 1 and 1000. Only the first "enabled" of them are
    // switched on, so points 3 and enabled 0 give a page with points but none in use.
    for (unsigned i = 0; i < points; ++i)
        page->AddPoint(300.0 + i, 1.0, 1000.0 * (i + 1), tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0,
                       i < enabled);
    page->rangeMaxTemperature = maxTemperature;
    page->rangeMinCounts = minCounts;
    page->rangeMaxCounts = maxCounts;
    return page;
}

// A std::vector can be compared with == and printed by googletest when a comparison fails.
template <class T> std::vector<T> Values(const tyx::TArray<T>& array) {
    return std::vector<T>(array.begin(), array.end());
}

// Fetches the object of type T for the preset with creation requested, and marks it valid. Factory
// records go under their own preset number, the user calibration under -1.
template <class T> tyx::TSharedPtr<T> Add(CReduceObjectArray& objects, int preset) {
    auto object = objects.GetObjectByType<T>(preset, true);
    object->valid = true;
    return object;
}

} // namespace

TEST(ZdqFileUtilFixAbateCfg, CalibrationFamilies) {
    tyx::test::CTempDir dir("zdqfix");
    // Entries the repair should leave alone are compared with this object, so the test does not
    // repeat the default numbers.
    const auto defaults = CAbateCfgReduceObject::Default();
    // Tarnbeck records of presets 0 and 1: the hotter range sorts last.
    auto config = FixedConfig(dir, [](CReduceObjectArray& o) {
        auto a = Add<tyx::reduce::CTarnbeckFactoryCalReduceObject>(o, 0);
        a->tmax = 150.0f, a->cmin = 100, a->cmax = 9000;
        auto b = Add<tyx::reduce::CTarnbeckFactoryCalReduceObject>(o, 1);
        b->tmax = 60.0f, b->cmin = 200, b->cmax = 8000;
    });
    EXPECT_TRUE(config.valid);
    // Source is true when the limits come from factory records and false for a user calibration,
    // as the last case of this test shows.
    EXPECT_TRUE(config.source);
    EXPECT_EQ(config.mode, tyx::reduce::AbateAscending);
    EXPECT_EQ(config.low[0], 100);
    EXPECT_EQ(config.high[0], 9000);
    EXPECT_EQ(config.low[1], 200);
    EXPECT_EQ(config.high[1], 8000);
    // Order lists preset numbers by rising upper temperature: preset 1 with 60 comes first, preset
    // 0 with 150 second.
    EXPECT_EQ(config.order[0], 1);
    EXPECT_EQ(config.order[1], 0);
    for (int p = 2; p < 8; ++p) {
        EXPECT_EQ(config.low[p], defaults.low[p]);
        EXPECT_EQ(config.high[p], defaults.high[p]);
        EXPECT_EQ(config.order[p], defaults.order[p]);
    }
    // Welkor wins over a user calibration.
    config = FixedConfig(dir, [](CReduceObjectArray& o) {
        // Both kinds of calibration are present. Had the user page been used, it would have set
        // preset 0 to 5 and 6; the check that low[0] is still the default rules that out.
        auto w = Add<tyx::reduce::CWelkorFactoryCalReduceObject>(o, 3);
        w->tempMax = 400.0f, w->dlMin = 11, w->dlMax = 22;
        auto user = Add<tyx::reduce::CRCalReduceObject>(o, -1);
        AddPage(user->cal, 3, 3, 350.0, 5.0, 6.0);
    });
    EXPECT_TRUE(config.source);
    EXPECT_EQ(config.low[3], 11);
    EXPECT_EQ(config.high[3], 22);
    // Preset 3 is the only one with a record, so it moves to the front of the order.
    EXPECT_EQ(config.order[0], 3);
    EXPECT_EQ(config.low[0], defaults.low[0]);
    // No calibration: the default configuration.
    config = FixedConfig(dir, [](CReduceObjectArray&) {});
    EXPECT_EQ(config.valid, defaults.valid);
    EXPECT_EQ(config.source, defaults.source);
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(config.order[p], defaults.order[p]);
        EXPECT_EQ(config.low[p], defaults.low[p]);
        EXPECT_EQ(config.high[p], defaults.high[p]);
    }
    // User pages of one point or no enabled point do not count; truncation toward zero.
    config = FixedConfig(dir, [](CReduceObjectArray& o) {
        auto user = Add<tyx::reduce::CRCalReduceObject>(o, -1);
        // A page's index is its preset. Page 0 has one point and page 1 has no enabled point, so
        // both are passed over, but they still count for numbering: the usable page fills preset
        // 2, not 0.
        AddPage(user->cal, 1, 1, 300.0, 1.0, 2.0);
        AddPage(user->cal, 3, 0, 310.0, 3.0, 4.0);
        AddPage(user->cal, 2, 1, 320.0, 1234.9, 5678.7);
    });
    EXPECT_TRUE(config.valid);
    EXPECT_FALSE(config.source);
    EXPECT_EQ(config.order[0], 2);
    // 1234.9 becomes 1234 and 5678.7 becomes 5678; rounding to nearest would give 1235 and 5679.
    EXPECT_EQ(config.low[2], 1234);
    EXPECT_EQ(config.high[2], 5678);
    EXPECT_EQ(config.low[0], defaults.low[0]);
    EXPECT_EQ(config.low[1], defaults.low[1]);
}

TEST(ZdqFileUtilFixAbateCfg, FeldrixCountsAgainstSinglePrecision) {
    tyx::test::CTempDir dir("zdqfix");
    // The first row has round numbers, the second has fractions and a negative offset, where
    // single and double precision are more likely to part. Upper limits of 320 and 410.25 put
    // preset 0 ahead of preset 1.
    struct SCal {
        double r, b, f, g, o;
        float tMin, tMax;
    } cals[] = {{14000.0, 1400.0, 1.0, 0.01, 100.0, 280.0, 320.0},
                {523456.7, 1432.1, 1.3, 1.7, -3.25, 250.5, 410.25}};
    auto config = FixedConfig(dir, [&](CReduceObjectArray& o) {
        for (int p = 0; p < 2; ++p) {
            auto cal = Add<tyx::reduce::CFeldrixFactoryCalReduceObject>(o, p);
            cal->planckR = cals[p].r, cal->planckB = cals[p].b, cal->planckF = cals[p].f;
            cal->gain = cals[p].g, cal->offset = cals[p].o;
            cal->tempMin = cals[p].tMin, cal->tempMax = cals[p].tMax;
        }
    });
    for (int p = 0; p < 2; ++p) {
        auto counts = [&](float t) {
            // to_string prints six decimals, which is enough for the constants above, so the
            // script computes from the same inputs as the tool.
            return Python({"counts", std::to_string(cals[p].r), std::to_string(cals[p].b),
                           std::to_string(cals[p].f), std::to_string(cals[p].g), std::to_string(cals[p].o),
                           std::to_string(t)});
        };
        // The script ends its number with a line feed, so one is added here. Comparing text also
        // shows the "failed: " message if the script did not run.
        EXPECT_EQ(std::to_string(config.low[p]) + "\n", counts(cals[p].tMin)) << p;
        EXPECT_EQ(std::to_string(config.high[p]) + "\n", counts(cals[p].tMax)) << p;
    }
    EXPECT_TRUE(config.source);
    // The lower upper limit sorts first.
    EXPECT_EQ(config.order[0], 0);
    EXPECT_EQ(config.order[1], 1);
}

TEST(ZdqFileUtilFixAbateCfg, EqualSizeIsRewrittenInPlace) {
    tyx::test::CTempDir dir("zdqfix");
    // Called for the file it leaves behind; this first run already stores a configuration in it.
    // The second run below therefore replaces one of the same kind, and the file must not grow.
    FixedConfig(dir, [](CReduceObjectArray& o) {
        auto a = Add<tyx::reduce::CTarnbeckFactoryCalReduceObject>(o, 0);
        a->tmax = 150.0f, a->cmin = 100, a->cmax = 9000;
    });
    const auto path = dir.file("fix.zdq");
    const auto size = zdqtest::ReadBytes(path).size();
    auto run = RunTool(dir, {"fixabatecfg", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(zdqtest::ReadBytes(path).size(), size);
    run = RunTool(dir, {"fixabatecfg", dir.file("missing.zdq")});
    EXPECT_EQ(run.err, "Can't open input file.\n");
    EXPECT_EQ(run.status, 1);
}

TEST(ZdqFileUtilResizeNuc, Windows) {
    tyx::test::CTempDir dir("zdqresize");
    tyx::reduce::CCorrectionReduceObject input;
    ASSERT_TRUE(input.Create(640, 512, 2, tyx::reduce::CCorrectionReduceObject::TableAll));
    // Each pixel gets its own gain, from 1.0 up to about 1.3277. Steps of 1e-6 are well above
    // float resolution there (about 1.2e-7), so a shift by even one pixel is noticed. Offsets run
    // from -500 to 499 and repeat every 1000 pixels, which fits int16.
    for (std::uint32_t i = 0; i < 640u * 512u; ++i) {
        input.gain()[i] = 1.0f + static_cast<float>(i) / 1e6f;
        input.offset()[i] = static_cast<std::int16_t>(i % 1000 - 500);
    }
    // Row 130, column 170. In the window starting at column 160, row 128 this becomes row 2,
    // column 10.
    input.badPixelMap()[130 * 640 + 170] = 1;
    const auto in = dir.file("in"), out = dir.file("out");
    ASSERT_TRUE(input.Save(tyx::fileSystem(), in.c_str()));

    // The window is given as column, row, width, height. The rows cover 400 + 320 = 720 past the
    // width of 640, a zero width, a negative start, one row too many, and a start whose sum with
    // the width, 2147483647 + 2, does not fit a signed 32-bit integer.
    struct SCase {
        std::vector<std::string> window;
        std::string out;
    } cases[] = {
        {{"400", "128", "320", "256"}, "invalid window.\n"},  {{"0", "0", "0", "10"}, "invalid window.\n"},
        {{"-1", "0", "10", "10"}, "invalid window.\n"},       {{"0", "0", "640", "513"}, "invalid window.\n"},
        {{"2147483647", "0", "2", "1"}, "invalid window.\n"},
    };
    // These cases must run before the successful ones: they share the output name, and the check
    // that nothing loads from it holds only while no run has written it.
    for (const auto& c : cases) {
        std::vector<std::string> args{"resizenuc", in, out};
        args.insert(args.end(), c.window.begin(), c.window.end());
        auto run = RunTool(dir, args);
        EXPECT_EQ(run.err, c.out) << c.window[0];
        EXPECT_EQ(run.status, 1);
        tyx::reduce::CCorrectionReduceObject none;
        EXPECT_FALSE(none.Load(tyx::fileSystem(), out.c_str())) << "written for " << c.window[0];
    }
    auto run = RunTool(dir, {"resizenuc", in, out, "160", "128", "320", "256"});
    ASSERT_EQ(run.status, 0) << run.out;
    tyx::reduce::CCorrectionReduceObject window;
    ASSERT_TRUE(window.Load(tyx::fileSystem(), out.c_str()));
    EXPECT_EQ(window.width, 320);
    EXPECT_EQ(window.height, 256);
    EXPECT_EQ(window.preset(), 2);
    // First, middle and last rows and columns, with the bad pixel's row 2 and column 10 in the
    // middle.
    for (std::uint32_t r : {0u, 2u, 255u})
        for (std::uint32_t c : {0u, 10u, 319u}) {
            // Row 2, column 10 of the window is 130 * 640 + 170 = 83370 in the input and 2 * 320 +
            // 10 = 650 in the output.
            const std::uint32_t from = (128 + r) * 640 + 160 + c, to = r * 320 + c;
            EXPECT_EQ(window.gain()[to], input.gain()[from]);
            EXPECT_EQ(window.offset()[to], input.offset()[from]);
        }
    EXPECT_EQ(window.badPixelMap()[2 * 320 + 10], 1);
    // The substitution table names for each pixel the one to read instead. A good pixel names
    // itself, so the bad one must name another, in window numbering.
    EXPECT_NE(window.substitutions()[2 * 320 + 10], 2u * 320 + 10);
    // ASSERT stops at the first wrong pixel; a table that is wrong throughout would otherwise
    // print tens of thousands of failures.
    for (std::uint32_t i = 0; i < 320u * 256u; ++i)
        if (i != 2 * 320 + 10) {
            ASSERT_EQ(window.badPixelMap()[i], 0) << i;
            ASSERT_EQ(window.substitutions()[i], i) << i;
        }
    // The whole window keeps every plane; only the substitution table is computed again.
    run = RunTool(dir, {"resizenuc", in, out, "0", "0", "640", "512"});
    ASSERT_EQ(run.status, 0);
    tyx::reduce::CCorrectionReduceObject whole;
    ASSERT_TRUE(whole.Load(tyx::fileSystem(), out.c_str()));
    // Equal flags show that no plane was dropped or added, before the planes themselves are
    // compared.
    EXPECT_EQ(whole.flags(), input.flags());
    EXPECT_EQ(Values(whole.gainTable), Values(input.gainTable));
    EXPECT_EQ(Values(whole.offsetTable), Values(input.offsetTable));
    EXPECT_EQ(Values(whole.badPixelTable), Values(input.badPixelTable));
    // The window 0, 0, 1, 1 is well formed, so the missing input is the only reason to refuse.
    run = RunTool(dir, {"resizenuc", dir.file("missing"), out, "0", "0", "1", "1"});
    EXPECT_EQ(run.err, "Can't open input nuc file(s).\n");
    EXPECT_EQ(run.status, 1);
}
