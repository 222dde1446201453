// The movie-file tool: its command line as a process (errors on standard error, the rest on
// standard output), the shared
// helpers in process, and the in-place edits checked by the independent block reader.
#include "ToolRun.h"
#include "tyx/FileSystem.h"
#include "tyx/NucFile.h"
#include "tyx/RCalFile.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/file/ZdqContainer.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/Environment.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using tyx::file::SInfoFileBlock;
using zdqtest::ReadBytes;
using zdqtest::ReadText;
using zdqtest::RunTool;

// The independent reader's list of blocks: offset, type, size, preset, frame; "" when it fails.
std::string ReaderBlocks(const std::string& path) {
    // The status starts at -1, so a run that reports none counts as a failure.
    int status = -1;
    auto text = tyx::test::RunCommand(tyx::test::ShellQuote(tyx::test::Python()) + " " +
                                          tyx::test::ShellQuote(ZDQ_READER) + " blocks " +
                                          tyx::test::ShellQuote(path),
                                      &status);
    // A refused file and a file without blocks both give an empty text, so the tests check that
    // the parsed list is not empty before they index it.
    return status == 0 ? text : std::string();
}

// One line of the reader's list. The position is where the block's header starts and the size is
// that of the payload alone, so the next block starts at position + 77 + size: a 300-byte payload
// at position 0 puts the next header at 377.
struct SBlock {
    long long position;
    std::string type;
    unsigned long long size;
    int preset;
};
// Turns the reader's text into records in file order. An empty text gives an empty list.
std::vector<SBlock> ParseBlocks(const std::string& text) {
    std::vector<SBlock> blocks;
    std::istringstream in(text);
    SBlock b;
    long long frame;
    // A block counts only when all five fields parse, and the loop stops at the first line that
    // does not fit. The frame is read just to step over it; without that the next position would
    // be taken from the wrong column.
    while (in >> b.position >> b.type >> b.size >> b.preset >> frame)
        blocks.push_back(b);
    return blocks;
}

// Gives an id in the text form the reader prints, so that it can be compared with SBlock::type as
// a string.
std::string Id(const tyx::SGuid& id) {
    return tyx::CGUID::ToString(id).str();
}
// The type the reader reports for free space, in the form Id() gives.
const std::string kFree = "{00000000-0000-0000-0000-000000000000}";

// Opens for reading as well as writing. The result can be null, which WriteFixture checks before
// its first write.
tyx::TSharedPtr<tyx::IFile> Create(const std::string& path) {
    return tyx::fileSystem()->OpenFile(path.c_str(), tyx::FILE_CREATE | tyx::FILE_READ | tyx::FILE_WRITE);
}

// A movie: optional blocks first (written by the caller), then the header records, the pixels
// block and two frames; finished unless told otherwise.
template <class Before> void WriteFixture(const std::string& path, Before before, bool finish = true) {
    // An ASSERT here or in the caller's before ends only the function it stands in. The test
    // itself goes on, so a fixture that could not be written shows up as further failures in the
    // test.
    auto file = Create(path);
    ASSERT_TRUE(file);
    // This runs while the file is still empty, so the first block the caller writes is block 0 of
    // the reader's list and starts at position 0. The placement tests count on that.
    before(*file);
    tyx::test::SMovieSpec spec;
    auto objects = tyx::test::MakeHeader(spec);
    tyx::file::SPixelsHeader header;
    ASSERT_TRUE(tyx::file::MakePixelsHeader(objects, header));
    ASSERT_TRUE(tyx::file::StartZdqFile(file, objects, header));
    // The frame size comes from the header that was just derived from the objects, so the pixels
    // always match what the header declares. The frames are all zeros, as no test here looks at
    // pixel values.
    std::vector<std::uint8_t> frames(2 * header.totalFrameSize);
    ASSERT_TRUE(file->WriteBytes(frames.data(), frames.size()));
    // Both frames are counted for preset 0. Without the finishing call no counts are written and
    // the pixels block, the last one in the file, stays open ended.
    const std::uint32_t counts[4] = {2, 0, 0, 0};
    if (finish) {
        ASSERT_TRUE(tyx::file::FinishZdqFile(file, counts, true));
    }
}

// Asks the library's own movie reader, as a second opinion beside the independent block reader.
bool Opens(const std::string& path) {
    tyx::file::CZDQImagerFile movie;
    return movie.Open(tyx::fileSystem(), path.c_str(), 2);
}

// One page is enough to recognise the calibration after a round trip: the embedding test expects a
// page count of 1 from the extracted file.
tyx::reduce::CRCalReduceObject SampleCal() {
    tyx::reduce::CRCalReduceObject cal;
    cal.valid = true;
    cal.cal.AddPage();
    return cal;
}

// Saving into a memory file gives the exact payload length without a block header. The placement
// test needs it to build old blocks that are larger than the new record by a chosen number of
// bytes.
std::uint64_t PayloadSize(const tyx::reduce::IReduceObject& object) {
    auto memory = tyx::CMemFile::Create();
    object.Save(tyx::TSharedPtr<tyx::IFile>(memory), 0);
    return memory->size();
}

// Writes a block with a proper header over a payload of one repeated byte. It is found by a scan
// and by its type and preset, but it does not load as an object of that type.
void WriteJunkBlock(tyx::IFile& file, const tyx::SGuid& type, std::int8_t preset, std::uint64_t size) {
    std::vector<std::uint8_t> junk(size, 0x5A);
    ASSERT_TRUE(tyx::file::WriteBlock(file, tyx::file::kZdqMagic, "Old", type, preset, tyx::file::kNoFrame,
                                      junk.data(), junk.size()));
}

} // namespace

TEST(ZdqFileUtil, CommandLineUsageAndUnknownWords) {
    tyx::test::CTempDir dir("zdqfileutil");
    // Compared byte for byte, so a change to the wording, order or spacing of the tool's usage
    // text needs the same change here.
    const std::string general =
        "Usage is zdqfileutil <command> <arguments>.\n"
        "To get help on a command run it with no arguments.\n"
        "Commands are:\n"
        "  extractcal:       extract the user cal from a file\n"
        "  embedcal:         embed a user cal into a zdq file\n"
        "  extractnuc:       extract a pc side nuc from a file\n"
        "  embednuc:         embed a pc side nuc into a zdq file\n"
        "  print:            print all the blocks in a zdq file\n"
        "  extract:          extract a portion of a file to another file\n"
        "  abate:            create an abated file from a superframing file\n"
        "  tosaf:            convert a zdq file to a qfmov (saf) file, optionally with a cal "
        "pack\n"
        "  tozdq:            convert a qfmov file to a zdq file\n"
        "  extractdata:      extract raw image data from a zdq file.\n"
        "  extractinfo:      extract info file from a zdq file.\n"
        "  checkfile:        read every frame of a zdq file and report damaged frames\n"
        "  fixabatecfg:      repair the abatement configuration of a zdq file\n"
        "  rjpgextract:      extract the radiometric file from a radiometric jpeg\n"
        "  rjpgstrip:        write a radiometric jpeg without its radiometric data\n"
        "  rjpgembed:        embed a radiometric file into a jpeg\n"
        "  resizenuc:        cut a set of nuc files to a window\n";
    // The three spellings of extractcal show that command words match in upper, lower and mixed
    // case, while the usage text names the command in lower case. Too few arguments bring the
    // usage text instead of a run of the command.
    struct SCase {
        std::vector<std::string> args;
        std::string err; // every case here is an error: standard output stays empty
        int status;
    } cases[] = {
        {{}, general, 1},
        {{"extractcal"}, "Usage is:\nzdqfileutil extractcal <zdq file> <out cal file>\n", 1},
        {{"EXTRACTCAL", "a"}, "Usage is:\nzdqfileutil extractcal <zdq file> <out cal file>\n", 1},
        {{"ExtractCal"}, "Usage is:\nzdqfileutil extractcal <zdq file> <out cal file>\n", 1},
        {{"embednuc", "a", "b"}, "Usage is:\nzdqfileutil embednuc <zdq file> <nuc file> <preset>\n", 1},
        {{"print"}, "Usage is:\nzdqfileutil print <zdq file>\n", 1},
        {{"resizenuc", "a"},
         "Usage is:\nzdqfileutil resizenuc <in base name> <out base name> <x> <y> <width> <height>\n",
         1},
        // The same first line for a missing file, a folder and a damaged movie; the second tells
        // them apart.
        {{"EXTRACTCAL", dir.file("missing.zdq"), dir.file("out.cal")},
         "Can't open input file.\n" + dir.file("missing.zdq") + ": No such file or directory\n",
         1},
        {{"print", dir.file("missing.zdq")},
         "Can't open input file.\n" + dir.file("missing.zdq") + ": No such file or directory\n",
         1},
        {{"print", dir.path()}, "Can't open input file.\n" + dir.path() + ": a folder, not a file\n", 1},
        {{"nosuchcommand"},
         "Unknown command \"nosuchcommand\". Run \"zdqfileutil --help\" for the commands.\n",
         1},
        {{"help", "Nope"}, "Unknown command \"Nope\". Run \"zdqfileutil --help\" for the commands.\n", 1},
    };
    for (const auto& c : cases) {
        auto run = RunTool(dir, c.args);
        // An empty argument list has no first word to name the case by.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
    }
    // Help asked for is the general text on standard output.
    auto help = RunTool(dir, {"--help"});
    // The same text as for a command line without any word, with stream and status the other way
    // round: help that was asked for is a result with status 0, a missing command is an error with
    // status 1.
    EXPECT_EQ(help.out, general);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.status, 0);
    // A file that is not a movie cannot be scanned.
    const std::string text = dir.file("text.zdq");
    // The stream is a temporary that ends with this statement, so the text is flushed and the file
    // closed before the tool reads it.
    std::ofstream(text) << "not a movie at all, but long enough for a block header to be read from it "
                           "when the scanner tries";
    auto run = RunTool(dir, {"print", text});
    // Opening the file works here, so the first line speaks of scanning, unlike the missing file
    // and the folder above.
    EXPECT_EQ(run.err, "Can't scan input file.\n" + text + ": not a movie, or its blocks are damaged\n");
    EXPECT_EQ(run.status, 1);
}

TEST(ZdqFileUtil, GuidNames) {
    // Block ids have fixed names. Names of pixel types and reduce objects are asked from the
    // library's own tables on both sides, so renaming such a type does not break the test. The
    // empty id has a name of its own, and an id that none of the sources knows becomes "Unknown".
    struct SCase {
        tyx::SGuid id;
        std::string name;
    } cases[] = {
        {tyx::file::kBasicFrameInfoBlockID, "Basic Frame Header"},
        {zdqfileutil::kUserFrameHeaderID, "User Frame Header"},
        {tyx::file::kPresetMapBlockID, "Preset Map"},
        {tyx::file::kPixelsBlockID, "Pixels"},
        {zdqfileutil::kZdqFileIdentityID, "ZDQ File ID"},
        {tyx::CGUID::empty(), "Empty"},
        {tyx::pixelUInt16, tyx::PixelTypeToString(tyx::pixelUInt16).str()},
        {tyx::reduce::CSourceInfoReduceObject::classTypeID(),
         tyx::reduce::reduceObjectFactory()
             .GetNameFromTypeID(tyx::reduce::CSourceInfoReduceObject::classTypeID())
             .str()},
        {tyx::SGuid(0x01234567, 0x89AB, 0xCDEF, 1, 2, 3, 4, 5, 6, 7, 8), "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zdqfileutil::GuidName(c.id).str(), c.name) << tyx::CGUID::ToString(c.id).c_str();
    // A filter type is named by the filter factory, marked as a filter.
    const auto filter = tyx::reduce::CPresetWordFilter::classTypeID();
    // The factory's name alone would not tell a filter from an object, hence the suffix in the
    // expected text.
    EXPECT_EQ(zdqfileutil::GuidName(filter).str(),
              tyx::reduce::filterFactory().GetNameFromTypeID(filter).str() + " (filter)");
}

TEST(ZdqFileUtil, ProgressBarBytes) {
    // The bar has 50 cells, so each stands for two percent: 1 percent fills 1 / 2 = 0 cells, 3
    // percent fills 3 / 2 = 1 and 100 percent fills all 50.
    const std::string empty(50, ' ');
    auto cells = [](int done) { return std::string(done, '#') + std::string(50 - done, ' '); };
    testing::internal::CaptureStdout();
    int last = 0;
    // The caller owns the state: last holds the percentage drawn last, and -1 means that none has
    // been drawn. Each call of the family gets the same variable.
    zdqfileutil::AsciiProgressStart(last);
    EXPECT_EQ(last, -1);
    zdqfileutil::AsciiProgressUpdate(last, 1); // 1 - (-1) = 2: redraws the empty bar
    zdqfileutil::AsciiProgressUpdate(last, 2); // less than 2 since the last: nothing
    zdqfileutil::AsciiProgressUpdate(last, 3); // 2 since the last: redraws
    zdqfileutil::AsciiProgressUpdate(last, 4); // nothing
    zdqfileutil::AsciiProgressUpdate(last, 100);
    EXPECT_EQ(last, 100);
    zdqfileutil::AsciiProgressFinish(last);
    // Wipes the line: a carriage return, 52 spaces for the 50 cells and their two brackets, and
    // another return that leaves the cursor at the start. It also sets last back to -1, ready for
    // another bar.
    zdqfileutil::AsciiProgressAbort(last);
    EXPECT_EQ(last, -1);
    const std::string out = testing::internal::GetCapturedStdout();
    // The pieces in order are the start, the updates to 1, 3 and 100, the finish with its line
    // end, and the abort. The updates to 2 and 4 add no bytes. Only the start draws without a
    // leading carriage return.
    EXPECT_EQ(out, "[" + empty + "]" + "\r[" + empty + "]" + "\r[" + cells(1) + "]" + "\r[" + cells(50) +
                       "]" + "\r[" + cells(50) + "]\n" + "\r" + std::string(52, ' ') + "\r");
}

TEST(ZdqFileUtil, FixLastBlockWritesOnlyFilesOpenForWriting) {
    tyx::test::CTempDir dir("zdqfileutil");
    const std::string path = dir.file("open.zdq");
    // Left unfinished, so that the last block is the open pixels block the function has to close.
    WriteFixture(
        path, [](tyx::IFile&) {}, false);
    const auto before = ReadBytes(path);
    // The read-only round has to come first. It leaves the file alone, so the second round still
    // finds an open block; the other way round the written size would make the openEnded assertion
    // fail.
    for (std::uint32_t mode : {tyx::FILE_OPEN_EXISTING | tyx::FILE_READ,
                               tyx::FILE_OPEN_EXISTING | tyx::FILE_READ | tyx::FILE_WRITE}) {
        auto file = tyx::fileSystem()->OpenFile(path.c_str(), mode);
        ASSERT_TRUE(file);
        tyx::TArray<SInfoFileBlock> blocks;
        ASSERT_TRUE(tyx::file::ScanBlocks(*file, tyx::file::kZdqMagic, blocks));
        ASSERT_TRUE(blocks[blocks.size() - 1].openEnded);
        // The call succeeds in both rounds, and both times the list in memory is mended. Only the
        // effect on the file depends on the mode.
        EXPECT_TRUE(zdqfileutil::FixLastBlock(file, blocks));
        EXPECT_FALSE(blocks[blocks.size() - 1].openEnded);
        // An open block reaches to the end of the file, so its size is the file size less the
        // position where its payload starts.
        EXPECT_EQ(blocks[blocks.size() - 1].size,
                  std::uint64_t(file->GetSize() - blocks[blocks.size() - 1].payloadPosition()));
        // The file is let go before its bytes are read back through another stream, so the
        // comparison sees the finished state.
        file.reset();
        const bool writes = (mode & tyx::FILE_WRITE) != 0;
        // The bytes must be unchanged exactly when the mode lacks the write flag, so one line
        // checks both rounds.
        EXPECT_EQ(ReadBytes(path) == before, !writes) << mode;
    }
    // The header now holds the size: a second fix finds nothing to do.
    auto file = tyx::fileSystem()->OpenFile(path.c_str(), tyx::FILE_OPEN_EXISTING | tyx::FILE_READ);
    // A fresh scan of the file, since the lists used in the loop were changed in memory and prove
    // nothing about the header on disk.
    tyx::TArray<SInfoFileBlock> blocks;
    ASSERT_TRUE(tyx::file::ScanBlocks(*file, tyx::file::kZdqMagic, blocks));
    EXPECT_FALSE(blocks[blocks.size() - 1].openEnded);
}

TEST(ZdqFileUtil, EmbedCalPlacementOverAnOldPayload) {
    tyx::test::CTempDir dir("zdqfileutil");
    const auto cal = SampleCal();
    // The length the new record will have, measured from the same calibration that is saved to the
    // file given to embedcal.
    const std::uint64_t n = PayloadSize(cal);
    const std::string calFile = dir.file("user.cal");
    ASSERT_TRUE(cal.cal.Save(tyx::fileSystem(), calFile.c_str(), 0));
    const std::string type = Id(tyx::reduce::CRCalReduceObject::classTypeID());
    // Space left over in place has to hold the 77-byte header of a free block. With 100 bytes to
    // spare, 100 - 77 = 23 remain as its payload; 50 bytes cannot hold the header, so the record
    // goes elsewhere; with 0 to spare it fits exactly and nothing is left over.
    struct SCase {
        std::uint64_t extra; // old payload size minus the new one
        bool inPlace;
        long long freeAfter; // payload of the free block after the new payload; -1 for none
    } cases[] = {{0, true, -1}, {50, false, -1}, {100, true, 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        const std::string path = dir.file("movie.zdq");
        // The movie is built anew in each round under the same name, with the old calibration
        // block at position 0, so that after[0] below is what became of it.
        WriteFixture(path, [&](tyx::IFile& f) {
            WriteJunkBlock(f, tyx::reduce::CRCalReduceObject::classTypeID(), -1, n + c.extra);
        });
        const auto before = ParseBlocks(ReaderBlocks(path));
        ASSERT_FALSE(before.empty());
        auto run = RunTool(dir, {"embedcal", path, calFile});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        const auto after = ParseBlocks(ReaderBlocks(path));
        // An empty list would make the indexing below undefined, so the test stops here when the
        // reader fails.
        ASSERT_FALSE(after.empty()) << "the reader refuses the edited movie";
        // Wherever the record went, the end block has to remain the last one.
        EXPECT_EQ(after.back().type, Id(tyx::file::kEndBlockID));
        EXPECT_TRUE(Opens(path));
        if (c.inPlace) {
            EXPECT_EQ(after[0].type, type);
            EXPECT_EQ(after[0].size, n);
            // Splitting the old block adds one block to the list; an exact fit leaves their number
            // as it was.
            EXPECT_EQ(after.size(), before.size() + (c.freeAfter >= 0 ? 1 : 0));
            if (c.freeAfter >= 0) {
                EXPECT_EQ(after[1].type, kFree);
                EXPECT_EQ(after[1].size, static_cast<unsigned long long>(c.freeAfter));
                // The old block starts at 0, so the free block starts right behind the new
                // payload, at 77 + n.
                EXPECT_EQ(after[1].position, static_cast<long long>(77 + n));
            }
        } else {
            // The old block is free space of its old size; the record stands before the end block.
            EXPECT_EQ(after[0].type, kFree);
            EXPECT_EQ(after[0].size, n + c.extra);
            // Guards the index two from the end used next.
            ASSERT_GE(after.size(), 2u);
            EXPECT_EQ(after[after.size() - 2].type, type);
            EXPECT_EQ(after[after.size() - 2].size, n);
        }
        // The calibration comes out again as it went in.
        const std::string out = dir.file("back.cal");
        // The extraction checks that the free block does not get in the way of finding the record,
        // in place or moved.
        EXPECT_EQ(RunTool(dir, {"extractcal", path, out}).status, 0);
        tyx::CRCalFile back;
        ASSERT_TRUE(back.Load(tyx::fileSystem(), out.c_str(), 0));
        EXPECT_EQ(back.pageCount(), 1u);
    }
}

TEST(ZdqFileUtil, EmbedNucReplacesOnlyItsPreset) {
    tyx::test::CTempDir dir("zdqfileutil");
    tyx::CNucFile nuc;
    ASSERT_TRUE(nuc.Create(4, 3, 2, tyx::CNucFile::TableAll));
    // A recognisable value in one of the 4 x 3 = 12 gain entries, looked for again after the round
    // trip.
    nuc.gain[5] = 1.5f;
    const std::string nucFile = dir.file("p2.nuc");
    ASSERT_TRUE(nuc.Save(tyx::fileSystem(), nucFile.c_str()));
    const std::string path = dir.file("movie.zdq");
    // Two blocks of the same type that differ only by preset. The one of preset 0 takes 77 + 300 =
    // 377 bytes from the start of the file, and that of preset 2 follows it directly.
    WriteFixture(path, [&](tyx::IFile& f) {
        WriteJunkBlock(f, tyx::reduce::CCorrectionReduceObject::classTypeID(), 0, 300);
        WriteJunkBlock(f, tyx::reduce::CCorrectionReduceObject::classTypeID(), 2, 300);
    });
    const auto before = ReadBytes(path);
    auto run = RunTool(dir, {"embednuc", path, nucFile, "2"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out + run.err, "");
    const auto after = ReadBytes(path);
    // std::equal takes the length from the first range only, so the second must be known to hold
    // 377 bytes.
    ASSERT_GE(after.size(), 377u);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 377, after.begin()))
        << "preset 0's block changed";
    // Replacing the block must also leave a chain the independent reader can follow to an end
    // block.
    const auto blocks = ParseBlocks(ReaderBlocks(path));
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.back().type, Id(tyx::file::kEndBlockID));
    // Out again: the preset-2 correction as embedded; preset 1 has none, which is a failure.
    const std::string out = dir.file("out.nuc");
    // Extraction picks the record by the preset on the command line, so this finds the new one
    // although the block of preset 0 comes earlier in the file.
    run = RunTool(dir, {"extractnuc", path, out, "2"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out + run.err, "");
    tyx::CNucFile back;
    ASSERT_TRUE(back.Load(tyx::fileSystem(), out.c_str()));
    EXPECT_EQ(back.gain[5], 1.5f);
    EXPECT_EQ(back.preset, 2);
    run = RunTool(dir, {"extractnuc", path, dir.file("none.nuc"), "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "No nuc of preset 1 in input file.\n");
    EXPECT_EQ(run.out, "");
    // The search for the preset fails before an output file is made, so a failed run leaves
    // nothing behind that could pass for a result.
    EXPECT_FALSE(tyx::fileSystem()->FileExists(dir.file("none.nuc").c_str()));
    // The junk of preset 0 does not load.
    run = RunTool(dir, {"extractnuc", path, out, "0"});
    // Here a block of the preset exists but its filler bytes are no correction, hence a message
    // that differs from the one for a preset without a block.
    EXPECT_EQ(run.err, "Can't load nuc.\n");
    EXPECT_EQ(run.status, 1);
    // The fault now lies with the nuc file given, and the message names that file rather than the
    // movie.
    run = RunTool(dir, {"embednuc", path, dir.file("missing.nuc"), "0"});
    EXPECT_EQ(run.err, "Can't load nuc file.\n");
    EXPECT_EQ(run.status, 1);
}

TEST(ZdqFileUtil, CalibrationFileFormsByName) {
    tyx::test::CTempDir dir("zdqfileutil");
    const std::string path = dir.file("movie.zdq");
    WriteFixture(path, [](tyx::IFile&) {});
    const std::string native = dir.file("user.cal");
    ASSERT_TRUE(SampleCal().cal.Save(tyx::fileSystem(), native.c_str(), 0));
    // Stored once here; the three extractions below all start from this record, so only the name
    // of the output file differs between them.
    ASSERT_EQ(RunTool(dir, {"embedcal", path, native}).status, 0);
    // "extractcal" exports only for ".inc" exactly; "embedcal" imports for either case.
    struct SCase {
        // The extension alone decides the form that is written.
        const char* name;
        bool exported;
    } cases[] = {{"out.inc", true}, {"out.INC", false}, {"out.cal", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.file(c.name);
        auto run = RunTool(dir, {"extractcal", path, out});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out + run.err, "");
        // IsRCalFile accepts the native form and not the exported one. "out.INC" therefore has to
        // come out native in spite of its name, just like "out.cal".
        EXPECT_EQ(tyx::CRCalFile::IsRCalFile(tyx::fileSystem(), out.c_str()), !c.exported);
    }
    tyx::CRCalFile exchange;
    // The same calibration exported under both spellings, so that a difference between the two
    // runs below can only come from the name.
    ASSERT_TRUE(SampleCal().cal.Export(tyx::fileSystem(), dir.file("in.INC").c_str(), false));
    ASSERT_TRUE(SampleCal().cal.Export(tyx::fileSystem(), dir.file("in.inc").c_str(), false));
    for (const char* name : {"in.inc", "in.INC"}) {
        // The movie holds a user cal already, so each of these runs replaces one instead of adding
        // the first.
        auto run = RunTool(dir, {"embedcal", path, dir.file(name)});
        EXPECT_EQ(run.status, 0) << name << run.out;
    }
    auto run = RunTool(dir, {"embedcal", path, dir.file("missing.cal")});
    EXPECT_EQ(run.err, "Can't load cal file.\n");
    EXPECT_EQ(run.status, 1);
}

TEST(ZdqFileUtil, MovieWithoutBlocksAndUnfinishedMovie) {
    tyx::test::CTempDir dir("zdqfileutil");
    const std::string calFile = dir.file("user.cal");
    ASSERT_TRUE(SampleCal().cal.Save(tyx::fileSystem(), calFile.c_str(), 0));
    const std::string type = Id(tyx::reduce::CRCalReduceObject::classTypeID());
    const std::string empty = dir.file("empty.zdq");
    // Opening the stream creates a file of zero length, which a scan accepts as a movie without
    // blocks.
    std::ofstream(empty).close();
    // A file without blocks holds nothing to list or extract: each says so and fails.
    struct SEmptyCase {
        // The first word of each case names the command in the failure messages below. Print is
        // the one that reports a scan failure for the empty file; the extract commands report what
        // they did not find.
        std::vector<std::string> args;
        std::string err;
    } emptyCases[] = {
        {{"extractcal", empty, dir.file("x.cal")}, "No user cal in input file.\n"},
        {{"print", empty}, "Can't scan input file.\n" + empty + ": the file holds no blocks.\n"},
        {{"extractnuc", empty, dir.file("x.nuc"), "0"}, "No nuc of preset 0 in input file.\n"},
    };
    for (const auto& c : emptyCases) {
        auto run = RunTool(dir, c.args);
        EXPECT_EQ(run.status, 1) << c.args[0];
        EXPECT_EQ(run.err, c.err) << c.args[0];
        EXPECT_EQ(run.out, "") << c.args[0];
    }
    // Neither failed extraction may leave a file.
    EXPECT_FALSE(tyx::fileSystem()->FileExists(dir.file("x.cal").c_str()));
    EXPECT_FALSE(tyx::fileSystem()->FileExists(dir.file("x.nuc").c_str()));
    // Embedding works where extraction failed: an empty file can take a record.
    auto run = RunTool(dir, {"embedcal", empty, calFile});
    EXPECT_EQ(run.status, 0);
    auto blocks = ParseBlocks(ReaderBlocks(empty));
    // The record is the only block, so no end block is added to a file that has no pixels.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].type, type);

    // An unfinished movie: the open pixels block gets its size, the record goes after it and the
    // end block, with the frames of each preset, closes the movie so that it opens.
    const std::string open = dir.file("open.zdq");
    WriteFixture(
        open, [](tyx::IFile&) {}, false);
    ASSERT_TRUE(Opens(open));
    // The old end of the file, which is also where the open pixels block ends. Both position
    // checks below measure against it.
    const auto size = ReadBytes(open).size();
    run = RunTool(dir, {"embedcal", open, calFile});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out + run.err, "");
    blocks = ParseBlocks(ReaderBlocks(open));
    ASSERT_GE(blocks.size(), 3u);
    // Counted from the back, as the number of header records in front of the pixels depends on the
    // fixture: the last three blocks are pixels, calibration and end.
    const auto& pixels = blocks[blocks.size() - 3];
    EXPECT_EQ(pixels.type, Id(tyx::file::kPixelsBlockID));
    // Header position, 77 bytes of header and the payload size now written must add up to the old
    // file size, so the block covers its frames and none of the record appended after it.
    EXPECT_EQ(static_cast<std::size_t>(pixels.position + 77 + pixels.size), size);
    EXPECT_EQ(blocks[blocks.size() - 2].type, type);
    // The record starts at the very byte where the file used to end, with no gap.
    EXPECT_EQ(blocks[blocks.size() - 2].position, static_cast<long long>(size));
    EXPECT_EQ(blocks.back().type, Id(tyx::file::kEndBlockID));
    EXPECT_EQ(blocks.back().size, 32u);
    tyx::file::CZDQImagerFile movie;
    ASSERT_TRUE(movie.Open(tyx::fileSystem(), open.c_str(), 2));
    // WriteFixture wrote two frames but no counts for this movie, so a 2 here means that the
    // frames were counted from what the file holds.
    EXPECT_EQ(movie.nFrames(), 2u);
    EXPECT_EQ(movie.nFramesOfPreset(0), 2u);
    EXPECT_TRUE(movie.reduceObjects().HasObjectOfType(tyx::reduce::CRCalReduceObject::classTypeID(), true));
}

TEST(ZdqFileUtil, WriteFailingHalfWayLeavesAMovieThatOpens) {
    tyx::test::CTempDir dir("zdqfileutil");
    tyx::CNucFile nuc;
    // Even at one byte per pixel a single table takes 64 x 48 = 3072 bytes, against the 200 that
    // the file may grow by.
    ASSERT_TRUE(nuc.Create(64, 48, 0, tyx::CNucFile::TableAll)); // a record far larger than the room left
    const std::string nucFile = dir.file("big.nuc");
    ASSERT_TRUE(nuc.Save(tyx::fileSystem(), nucFile.c_str()));
    // A finished movie, and an unfinished one whose open pixels block must stay open.
    for (bool finished : {true, false}) {
        SCOPED_TRACE(finished);
        const std::string path = dir.file("movie.zdq");
        WriteFixture(
            path,
            [&](tyx::IFile& f) {
                // The file holds a 2 x 2 correction before the edit, so the comparison at the end
                // also covers the record that stood there.
                tyx::reduce::CCorrectionReduceObject small;
                ASSERT_TRUE(small.Create(2, 2, 0, tyx::reduce::CCorrectionReduceObject::TableGain));
                small.valid = true;
                ASSERT_TRUE(tyx::file::WriteObjectBlock(f, tyx::file::kZdqMagic, small));
            },
            finished);
        ASSERT_TRUE(Opens(path));
        const auto before = ReadBytes(path);
        // The limit is on the size of the whole file and not on its growth, so the present size is
        // added. The 200 bytes would take a 77-byte header and 123 bytes of payload, so a write
        // can begin and then fail part way.
        auto run = RunTool(dir, {"embednuc", path, nucFile, "0"}, before.size() + 200);
        EXPECT_EQ(run.err, "Failed to write ZDQ file.\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // Equal bytes cover everything at once: the old correction still stands, no part of the
        // new record remains behind it, and the open pixels block of the unfinished movie has not
        // been given a size.
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_TRUE(Opens(path));
        // The independent reader must accept both movies too, the unfinished one included.
        EXPECT_FALSE(ParseBlocks(ReaderBlocks(path)).empty());
    }
}

TEST(ZdqFileUtil, PrintListsEveryKindAndChangesNothing) {
    tyx::test::CTempDir dir("zdqfileutil");
    const std::string path = dir.file("movie.zdq");
    WriteFixture(
        path,
        [](tyx::IFile& f) {
            // A failed ASSERT leaves only this inner lambda, so the blocks after it are still
            // written and the listing then differs from the expected one.
            auto write = [&](const tyx::reduce::IReduceObject& object) {
                ASSERT_TRUE(tyx::file::WriteObjectBlock(f, tyx::file::kZdqMagic, object));
            };
            tyx::reduce::CObjectParametersReduceObject zero;
            // Zero is listed as "0.000000 (calculate)", while the nan of the next object is listed
            // bare. The value 0x101 is 257 and has two bits set, which the listing spells out as
            // Emissivity|NoCalcAtmTrans.
            zero.estAtmTrans = 0.0f;
            zero.editable = 0x101;
            write(zero);
            tyx::reduce::CObjectParametersReduceObject nan;
            nan.estAtmTrans = std::nanf("");
            // No bit set must be listed as "(none)" and not as an empty text. This object is
            // marked valid, so its flags read "valid|hasCRC".
            nan.editable = 0;
            nan.valid = true;
            write(nan);
            tyx::reduce::CAbateCfgReduceObject abate = tyx::reduce::CAbateCfgReduceObject::Default();
            abate.mode = tyx::reduce::AbateDescending;
            write(abate);
            tyx::reduce::CTarnbeckFactoryCalReduceObject tarnbeck;
            // Values that show the number formats: 1.5e-4 is listed with an exponent as
            // 1.500000e-04, while 150.25 becomes 150.2, because it lies exactly between two tenths
            // and rounds to the even digit.
            tarnbeck.rmin = 1.5e-4;
            tarnbeck.cmax = 16383;
            tarnbeck.tmax = 150.25f;
            write(tarnbeck);
            // This writes the header for three bytes of free space, and the caller supplies the
            // bytes. Without them the scan would take the first bytes of the next block as the
            // payload and lose its place.
            ASSERT_TRUE(tyx::file::WriteFreeBlock(f, tyx::file::kZdqMagic, 3));
            ASSERT_TRUE(f.WriteBytes("abc", 3));
            // A damaged payload: the listing says so and goes on.
            WriteJunkBlock(f, tyx::reduce::CSourceInfoReduceObject::classTypeID(), 1, 20);
            // Two totals that cannot be right, 1 and 7, each of which brings its own "Error:" line
            // in the listing.
            tyx::file::SPixelsHeader bad;
            bad.pixelType = tyx::pixelUInt16;
            bad.totalSize = 1;
            bad.totalFrameSize = 7;
            auto memory = tyx::CMemFile::Create();
            // Written to memory first, so that WriteBlock can store the header as the payload of
            // an ordinary block with a known size. The fixture's own pixels block still follows at
            // the end.
            ASSERT_TRUE(tyx::file::WritePixelsHeader(*memory, bad));
            ASSERT_TRUE(tyx::file::WriteBlock(f, tyx::file::kZdqMagic, "BadPixels", tyx::file::kPixelsBlockID,
                                              -1, tyx::file::kNoFrame, memory->data(), memory->size()));
        },
        false);
    const auto before = ReadBytes(path);
    // The movie is left unfinished, so its last pixels block has no size and is listed with "(to
    // eof)".
    auto run = RunTool(dir, {"print", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(path), before);
    const std::string& out = run.out;
    // The whole listing, line for line, as checked in.
    EXPECT_EQ(out, ReadText(PRINT_GOLDEN));
    // These fragments are part of the checked-in listing as well. They stay as a check of their
    // own when that file is written anew, and they name the line that went missing instead of
    // showing two long texts.
    const char* expected[] = {
        "Start block -----------------------------------\\\n",
        "Start payload------------------------------------------------------\\\n",
        "End payload -------------------------------------------------------/\n",
        "End block -------------------------------------/\n",
        "Preset:  (none)\n",
        "Frame:   (none)\n",
        "Flags:   hasCRC\n",
        "Flags:   valid|hasCRC\n",
        "Flags:   (none)\n",
        "Size:    (to eof)\n",
        "Preset:  1\n",
        "estAtmTrans:         0.000000 (calculate)\n",
        "estAtmTrans:         nan\n",
        "editable:            257: Emissivity|NoCalcAtmTrans\n",
        "editable:            0: (none)\n",
        "mode:                1: desc\n",
        "slot[3].preset:      3\n",
        "slot[0].high:        65535\n",
        "rmin:       1.500000e-04\n",
        "cmax:       16383\n",
        "tmax:       150.2\n",
        "(empty)\n",
        "(load failed)\n",
        "Error: totalSize should be struct size + totalFrameBlockConfigSize.\n",
        "Error: totalFrameSize should be packetSize + totalFrameBlockSize.\n",
        "frameBlocks[7].type:        {00000000-0000-0000-0000-000000000000}\n",
        "  name:                     Empty\n",
        "  name:                     Basic Frame Header\n",
        "presetInfo[3].maxTemp:         0.000000 K\n",
        "camera:                        Fixture\n",
    };
    // The order check at the end of the test relies on this loop. A text that is not found has the
    // position npos, the largest there is, and would pass there as coming later.
    for (const char* line : expected)
        EXPECT_NE(out.find(line), std::string::npos) << line;
    // Only zero asks for a calculation; nan must not be given the same remark.
    EXPECT_EQ(out.find("estAtmTrans:         nan (calculate)"), std::string::npos);
    // The listing went on after the damaged block: the pixels and the source information follow.
    EXPECT_LT(out.find("(load failed)"), out.find("Error: totalSize"));
}

namespace {

// A movie of the suite's own writer: four frames with their frame information.
void WriteMovie(const std::string& path) {
    tyx::test::SMovieSpec spec;
    spec.frames = 4;
    // Kept const and used for the frames, while Create gets a list of its own to work on.
    const auto header = tyx::test::MakeHeader(spec);
    tyx::file::CZDQImagerFile movie;
    auto objects = header;
    ASSERT_TRUE(movie.Create(tyx::fileSystem(), path.c_str(), objects, 0));
    ASSERT_TRUE(tyx::test::WriteFrames(movie, header, spec));
    // The result of Close is checked too, as the end block with the frame counts is part of what
    // the listing is later compared with.
    ASSERT_TRUE(movie.Close());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream closes with the statement, so a tool started next sees all bytes. An
    // empty vector writes nothing but still creates the file, which is how the empty movie is
    // made.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& path) {
    // Asks the system directly, without the library, and tells an empty file from a missing one,
    // which ReadBytes cannot.
    return ::access(path.c_str(), F_OK) == 0;
}

std::string FirstLine(const std::string& text) {
    // Without a line break find gives npos and the whole text is returned; an empty text stays
    // empty. The cases can so expect "" for a silent run.
    return text.substr(0, text.find('\n'));
}

} // namespace

// Every command over a good movie and over one damaged file of each kind: a failure ends with
// status 1, its message on standard error alone, and no output file left behind; help and
// listings go to standard output with status 0.
TEST(ZdqFileUtil, CommandsOverDamagedFilesReportFailures) {
    tyx::test::CTempDir dir("zdqfileutil");
    const std::string movie = dir.file("movie.zdq");
    WriteMovie(movie);
    const auto good = ReadBytes(movie);
    // Makes sure that the cut at 40 bytes below stays inside the movie.
    ASSERT_GT(good.size(), 200u);
    // The damaged set, each made from nothing or from the good movie.
    const std::string empty = dir.file("empty.zdq"), cut = dir.file("cut.zdq"), noise = dir.file("noise.zdq"),
                      text = dir.file("text.zdq");
    WriteBytes(empty, {});
    WriteBytes(cut, std::vector<std::uint8_t>(good.begin(), good.begin() + 40)); // inside the first header
    // The bytes come from a generator with a fixed seed, so every run tests the same noise and a
    // failure can be repeated.
    std::vector<std::uint8_t> random(4096);
    std::uint32_t seed = 0x2545F491u;
    for (auto& b : random) {
        // Unsigned arithmetic wraps at 32 bits by definition. The top byte is taken because the
        // low bits of such a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    WriteBytes(noise, random);
    std::ofstream(text) << "this is a text file and not a movie, long enough to hold a block header or two\n";
    const std::string out = dir.file("out.bin");
    const std::string cal = dir.file("user.cal");
    ASSERT_TRUE(SampleCal().cal.Save(tyx::fileSystem(), cal.c_str(), 0));

    // The selections that match no frame follow from the movie: its four frames are of preset 0
    // and their numbers start at 1001, so preset 7 and the markers 100,200 both miss them. "-skip
    // 1.5" is refused as no whole number, while "-1" is read as one and refused by its range,
    // hence two messages. The nuc file given to embednuc does not exist, yet the message is about
    // the preset, so the preset is checked first.
    struct SCase {
        std::vector<std::string> args;
        int status;
        std::string err;  // the first line on standard error; "" when it must stay empty
        // True only for the extract and extractinfo runs that succeed. A refused option or a
        // damaged input must not leave even an empty file.
        bool outputLeft;  // whether out.bin exists afterwards
        // Where this is false the test asks for some text, so a help or listing command that
        // prints nothing fails as well.
        bool quietStdout; // whether standard output must stay empty
    } cases[] = {
        // Help is asked for: the general usage on standard output.
        {{"--help"}, 0, "", false, false},
        {{"-h"}, 0, "", false, false},
        {{"HELP"}, 0, "", false, false},
        {{"help", "extract"}, 0, "", false, false},
        {{}, 1, "Usage is zdqfileutil <command> <arguments>.", false, true},
        {{"nosuchcommand"},
         1,
         "Unknown command \"nosuchcommand\". Run \"zdqfileutil --help\" for the commands.",
         false,
         true},
        {{"extract"}, 1, "Usage is:", false, true},
        // A good movie: what must work, and options refused.
        {{"print", movie}, 0, "", false, false},
        {{"extract", movie, out}, 0, "", true, true},
        {{"extract", movie, out, "-bogus"},
         1,
         "Unknown option -bogus: extract takes -crop, -presets, -markers, "
         "-skip, -normalize and -count.",
         false,
         true},
        {{"extract", movie, out, "-count", "-3"},
         1,
         "-count takes a whole number of frames from 0 to 4294967295, not \"-3\".",
         false,
         true},
        {{"extract", movie, out, "-count", "2x"},
         1,
         "-count takes a whole number of frames from 0 to 4294967295, not \"2x\".",
         false,
         true},
        {{"extract", movie, out, "-skip", "1.5"},
         1,
         "-skip takes a whole number of frames, not \"1.5\".",
         false,
         true},
        {{"extract", movie, out, "-skip", "-1"}, 1, "skip must be positive.", false, true},
        {{"extract", movie, out, "-markers", "zz"},
         1,
         "-markers takes <start>,<end>[;<start>,<end>...] frame numbers, start not after end, not \"zz\".",
         false,
         true},
        {{"extract", movie, out, "-markers", "5,2"},
         1,
         "-markers takes <start>,<end>[;<start>,<end>...] frame numbers, start not after end, not \"5,2\".",
         false,
         true},
        {{"extract", movie, out, "-markers", "100,200"},
         1,
         "No frames to extract: the presets and markers select no frame of the movie.",
         false,
         true},
        {{"extract", movie, out, "-presets", "7"},
         1,
         "No frames to extract: the presets and markers select no frame of the movie.",
         false,
         true},
        {{"extract", movie, out, "-presets", "1,x"},
         1,
         "-presets takes a comma separated list of presets from 0 to 7, not \"x\".",
         false,
         true},
        {{"extract", movie, out, "-crop", "1,2"},
         1,
         "-crop takes <x>,<y>;<w>x<h> with a width and height of 1 or more, not \"1,2\".",
         false,
         true},
        {{"abate", movie, out, "-unit", "XX"},
         1,
         "-unit takes one of C, F, K, R, CU, FU, KU, RU, O, W, WU, N, not \"XX\".",
         false,
         true},
        {{"abate", movie, out, "-bogus"},
         1,
         "Unknown option -bogus: abate takes -seperatepsm and -unit <code>.",
         false,
         true},
        {{"extractnuc", movie, out, "abc"},
         1,
         "<preset> takes a whole number from 0 to 127, not \"abc\".",
         false,
         true},
        {{"embednuc", movie, out, "-1"},
         1,
         "<preset> takes a whole number from 0 to 127, not \"-1\".",
         false,
         true},
        {{"extractnuc", movie, out, "3"}, 1, "No nuc of preset 3 in input file.", false, true},
        {{"extractcal", movie, out}, 1, "No user cal in input file.", false, true},
        {{"extractinfo", movie, out}, 0, "", true, true},
        // The damaged set.
        {{"print", empty}, 1, "Can't scan input file.", false, true},
        {{"print", cut}, 1, "Can't scan input file.", false, true},
        {{"print", noise}, 1, "Can't scan input file.", false, true},
        {{"print", text}, 1, "Can't scan input file.", false, true},
        {{"extractcal", empty, out}, 1, "No user cal in input file.", false, true},
        {{"extractcal", cut, out}, 1, "Can't scan input file.", false, true},
        {{"extractnuc", noise, out, "0"}, 1, "Can't scan input file.", false, true},
        {{"extractinfo", empty, out}, 1, "Can't load input file.", false, true},
        {{"extractinfo", cut, out}, 1, "Can't load input file.", false, true},
        {{"extractinfo", text, out}, 1, "Can't load input file.", false, true},
        {{"extractdata", empty, out}, 1, "No pixels block found.", false, true},
        {{"extractdata", noise, out}, 1, "Can't load input file.", false, true},
        {{"extract", empty, out}, 1, "No pixels block found.", false, true},
        {{"extract", cut, out}, 1, "Can't load input file.", false, true},
        {{"extract", text, out}, 1, "Can't load input file.", false, true},
        {{"abate", empty, out}, 1, "Can't open input file.", false, true},
        {{"abate", noise, out}, 1, "Can't open input file.", false, true},
        {{"tosaf", cut, out}, 1, "Can't open zdq file.", false, true},
        {{"tosaf", text, out}, 1, "Can't open zdq file.", false, true},
        {{"rjpgstrip", empty, out}, 1, "Damaged JPEG file.", false, true},
        {{"rjpgstrip", text, out}, 1, "Damaged JPEG file.", false, true},
        {{"rjpgextract", noise, out}, 1, "Can't open input file.", false, true},
        {{"rjpgembed", movie, empty, out}, 1, "Damaged JPEG file.", false, true},
        {{"embedcal", cut, cal}, 1, "Can't scan input file.", false, true},
    };
    for (const auto& c : cases) {
        std::string trace;
        // Cuts the temporary folder and its slash off the paths, which keeps the trace short and
        // the same in every run. It needs at least one character after the folder's name: substr
        // throws for an argument that is the folder itself.
        for (const auto& a : c.args)
            trace += (a.rfind(dir.path(), 0) == 0 ? a.substr(dir.path().size() + 1) : a) + " ";
        SCOPED_TRACE(trace);
        // All cases share this output file, so one left by an earlier case would count as output
        // of the next.
        std::remove(out.c_str());
        auto run = RunTool(dir, c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Only the first line is compared, because the lines after it can hold the path in the
        // temporary folder or a long usage text.
        EXPECT_EQ(FirstLine(run.err), c.err);
        if (c.quietStdout)
            EXPECT_EQ(run.out, "");
        else
            EXPECT_NE(run.out, "");
        // Checked for failing and succeeding runs alike, so a success that writes no file is
        // caught too.
        EXPECT_EQ(Exists(out), c.outputLeft);
    }
    // The listing of the writer's movie decodes the frame information, the correction and the end
    // block with its frame counts instead of calling them unknown.
    const auto listing = RunTool(dir, {"print", movie});
    EXPECT_EQ(listing.status, 0);
    // The whole listing is shown on a failure, as the position alone would not tell which block
    // was not decoded.
    EXPECT_EQ(listing.out.find("(unknown)"), std::string::npos) << listing.out;
    // The numbers follow from the movie: counts[0] is 4 for its four frames, all of preset 0, and
    // counts[7] is 0 for a preset without frames.
    for (const char* line :
         {"dataValid:           true\n", "frameNumber:         1001\n", "framePreset:         0\n",
          "extra[0].name:       Shutter\n", "extra[0].value:      closed\n", "width:               7\n",
          "tables:              7: Gain|Offset|BadPixels\n", "badPixels:           0\n", "counts[0]:  4\n",
          "counts[7]:  0\n"})
        EXPECT_NE(listing.out.find(line), std::string::npos) << line;
    // The damaged inputs are read, never written.
    EXPECT_EQ(ReadBytes(movie), good);
    // ReadBytes gives an empty vector for a missing file as well, so this shows that nothing was
    // added to the file but not that it still exists.
    EXPECT_TRUE(ReadBytes(empty).empty());
    // The vector still holds the noise as it was written to the file.
    EXPECT_EQ(ReadBytes(noise), random);
}

// Help lists every command, mended, and a command's help is its usage text.
TEST(ZdqFileUtil, HelpListsEveryCommand) {
    tyx::test::CTempDir dir("zdqfileutil");
    const auto general = RunTool(dir, {"--help"});
    ASSERT_EQ(general.status, 0);
    for (const char* word : {"extractcal", "embedcal", "extractnuc", "embednuc", "print", "extract", "abate",
                             "tosaf", "tozdq", "extractdata", "extractinfo", "checkfile", "fixabatecfg",
                             "rjpgextract", "rjpgstrip", "rjpgembed", "resizenuc"}) {
        // The line break and two spaces in front and the colon behind tie the match to a whole
        // entry. Without the colon "extract" would be found in the entry of "extractcal".
        EXPECT_NE(general.out.find("\n  " + std::string(word) + ":"), std::string::npos) << word;
        const auto help = RunTool(dir, {"help", word});
        EXPECT_EQ(help.status, 0) << word;
        // rfind from position 0 can match only at the start, so this asks whether the help begins
        // with the usage line. The space after the word keeps the usage of "extractcal" from
        // passing for that of "extract".
        EXPECT_EQ(help.out.rfind("Usage is:\nzdqfileutil " + std::string(word) + " ", 0), 0u) << word;
        // The same text as after a command line that is too short, where it is an error.
        EXPECT_EQ(RunTool(dir, {word}).err, help.out) << word;
    }
    // Gathers the general text and the help of the two commands whose option lists are searched
    // for old misspellings.
    std::string all = general.out;
    for (const char* word : {"extract", "abate"})
        all += RunTool(dir, {"help", word}).out;
    // The space after "seperate" matters: the option -seperatepsm contains the same letters and
    // has to stay, as the last check of the test demands.
    for (const char* misspelt : {"seperate ", "ommited", "Celcius", "Fahrienheit", "an zdq"})
        EXPECT_EQ(all.find(misspelt), std::string::npos) << misspelt;
    // Command lines already in use would break if the option were renamed along with the texts
    // around it.
    EXPECT_NE(all.find("-seperatepsm"), std::string::npos) << "the option keeps its spelling";
}
