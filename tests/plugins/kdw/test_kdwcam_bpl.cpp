// The Kdw bad-pixel list and its "KDWBPLST" file: the list's own rules, files an independent
// writer made (kdw_bpl_peer.py, written from the format document) accepted or refused, files the
// list wrote read back by that peer, writes that fail, and the camera-side file names.
#include "tyx/cam/kdw/BadPixelList.h"

#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include "tyx/File.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

using tyx::cam::kdw::BadPixelListCameraPath;
using tyx::cam::kdw::CBadPixelList;
using Pixels = std::vector<std::pair<int, int>>;

// The path is relative to the source tree and is resolved by SourcePath at each use. The script is
// run in two modes here: "fixtures" with a folder, and "read" with a list file and an output file.
const std::string kPeer = "tests/support/python/kdw_bpl_peer.py";

// Reads through GetAt in index order and keeps repeats, so comparing the result with a Pixels
// literal checks order and duplicates as well as membership.
Pixels Entries(const CBadPixelList& list) {
    Pixels pixels;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        std::uint16_t x = 0, y = 0;
        EXPECT_TRUE(list.GetAt(i, x, y));
        pixels.emplace_back(x, y);
    }
    return pixels;
}

// Entries go in through Add, which refuses duplicates, so the pixels passed here must all differ
// or the expectation inside the loop fails.
CBadPixelList Listing(std::uint16_t width, std::uint16_t height, const Pixels& pixels) {
    CBadPixelList list;
    list.Create(width, height);
    for (const auto& [x, y] : pixels)
        EXPECT_TRUE(list.Add(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)));
    return list;
}

// Gives -1 when stat fails, which also lets callers use it to ask whether a path exists.
std::int64_t FileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class BadPixelListFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.valid()); }
    std::string File(const char* name) const { return m_dir.file(name); }

    tyx::test::CTempDir m_dir{"kdwbpl"};
};

TEST_F(BadPixelListFile, AnEmptyListSavesAsItsHeaderAndLoadsBackWithItsSize) {
    const std::string path = File("empty.bpl");
    ASSERT_TRUE(Listing(640, 512, {}).Save(tyx::CString(path.c_str())));
    // The header alone takes 18 bytes; each entry adds 4, so a list of two pixels needs 18 + 2 * 4
    // = 26.
    EXPECT_EQ(18, FileSize(path));

    // The target starts with another size and one pixel, so the checks below pass only if Load
    // replaces both.
    CBadPixelList loaded = Listing(4, 4, {{1, 1}});
    ASSERT_TRUE(loaded.Load(tyx::CString(path.c_str())));
    std::uint16_t width = 0, height = 0;
    EXPECT_TRUE(loaded.GetSize(width, height));
    EXPECT_EQ(640, width);
    EXPECT_EQ(512, height);
    EXPECT_EQ(0u, loaded.GetCount());
}

TEST_F(BadPixelListFile, EditsKeepOrderAndRefuseDuplicates) {
    CBadPixelList list = Listing(640, 512, {{10, 1}, {20, 2}, {30, 3}});
    EXPECT_FALSE(list.Add(20, 2));
    EXPECT_EQ(3u, list.GetCount());
    EXPECT_TRUE(list.IsBadPixel(30, 3));
    EXPECT_FALSE(list.IsBadPixel(3, 30));

    unsigned index = 99;
    EXPECT_TRUE(list.Find(30, 3, index));
    EXPECT_EQ(2u, index);
    // A failed Find still writes the index: it becomes the entry count, here 3, replacing the 2
    // left by the successful search.
    EXPECT_FALSE(list.Find(40, 4, index));
    EXPECT_EQ(3u, index);

    // Index 3 is the first one past the end. The values 7 and 8 must survive, because a refused
    // GetAt leaves its outputs alone.
    std::uint16_t x = 7, y = 8;
    EXPECT_FALSE(list.GetAt(3, x, y));
    EXPECT_EQ(7, x);
    EXPECT_EQ(8, y);

    EXPECT_TRUE(list.Remove(20, 2));
    EXPECT_FALSE(list.Remove(20, 2));
    EXPECT_EQ((Pixels{{10, 1}, {30, 3}}), Entries(list));

    // Append trusts its caller: it appends at the end without looking for the pixel.
    EXPECT_TRUE(list.Append(5, 5));
    // This makes (10, 1) appear twice, first and last. The Remove below takes out only the first
    // occurrence, so the appended copy stays at the end.
    EXPECT_TRUE(list.Append(10, 1));
    EXPECT_EQ((Pixels{{10, 1}, {30, 3}, {5, 5}, {10, 1}}), Entries(list));
    EXPECT_TRUE(list.Remove(10, 1));
    EXPECT_EQ((Pixels{{30, 3}, {5, 5}, {10, 1}}), Entries(list));

    // Create and Destroy both empty the list; Destroy also forgets the size.
    list.Create(32, 16);
    EXPECT_EQ(0u, list.GetCount());
    std::uint16_t width = 0, height = 0;
    list.GetSize(width, height);
    EXPECT_EQ(32, width);
    // Puts an entry back so that Destroy has both a pixel and a size to drop.
    list.Add(1, 1);
    list.Destroy();
    list.GetSize(width, height);
    EXPECT_EQ(0u, list.GetCount());
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, height);
}

TEST_F(BadPixelListFile, FilesOfAnIndependentWriterLoadOrAreRefusedWhole) {
    ASSERT_EQ(0, tyx::test::RunPython(tyx::test::SourcePath(kPeer), {"fixtures", m_dir.path()}));
    struct SCase {
        const char* file;
        bool accepted;
        // The defaults describe a refused file: after a failed Load the list must have size 0 by 0
        // and no entries, so refused rows need only a name and false.
        int width = 0, height = 0;
        Pixels pixels = {};
    };
    // The pair 258, 772 is 0x0102, 0x0304, so every byte differs. Reading the bytes in the wrong
    // order would give 513 and 1027 instead.
    const SCase cases[] = {
        {"empty.bpl", true, 640, 512, {}},
        {"three.bpl", true, 640, 512, {{0, 0}, {639, 511}, {320, 7}}},
        // A file is taken as it stands: a pixel it lists twice stays twice.
        {"duplicates.bpl", true, 640, 512, {{5, 6}, {1, 2}, {5, 6}}},
        {"wide-values.bpl", true, 65535, 65535, {{65534, 1}, {258, 772}}},
        // Bytes after the counted entries are not read.
        {"trailing-bytes.bpl", true, 640, 512, {{3, 4}}},
        {"magic-last-char.bpl", false},
        {"magic-lower-case.bpl", false},
        {"reserved-byte-1.bpl", false},
        {"reserved-second-byte.bpl", false},
        {"count-above-entries.bpl", false},
        {"count-all-bits.bpl", false},
        {"count-above-pixels.bpl", false},
        {"half-entry.bpl", false},
        {"short-header.bpl", false},
        {"nothing.bpl", false},
        {"missing.bpl", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        // A list with content beforehand shows that every load starts from nothing.
        CBadPixelList list = Listing(8, 8, {{1, 1}, {2, 2}});
        EXPECT_EQ(c.accepted, list.Load(tyx::CString(File(c.file).c_str())));
        // Starting at 1 makes sure that the zeros expected after a refusal were written by
        // GetSize.
        std::uint16_t width = 1, height = 1;
        list.GetSize(width, height);
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
        EXPECT_EQ(c.pixels, Entries(list));
    }
}

TEST_F(BadPixelListFile, ALoadReadsFromTheFilesPosition) {
    const CBadPixelList written = Listing(640, 512, {{9, 8}});
    auto file = tyx::CMemFile::Create();
    // Four bytes stand before the saved list. Save writes from the current position, and Load must
    // begin at offset 4; from offset 0 it would meet "lead" where the header belongs.
    file->WriteString("lead");
    ASSERT_TRUE(written.Save(file.get()));
    file->Seek(4, tyx::SEEK_FROM_BEGIN);
    CBadPixelList list;
    ASSERT_TRUE(list.Load(file.get()));
    EXPECT_EQ((Pixels{{9, 8}}), Entries(list));
    // The casts pick the stream overloads explicitly, since Load and Save also take a path.
    EXPECT_FALSE(list.Load(static_cast<tyx::IFile*>(nullptr)));
    EXPECT_FALSE(list.Save(static_cast<tyx::IFile*>(nullptr)));
}

TEST_F(BadPixelListFile, ASavedListReadsInTheIndependentReader) {
    // Enough entries for the writer to use several blocks.
    Pixels pixels = {{65535, 0}, {0, 65535}, {258, 772}};
    // The pixels fill rows of 640, the last being i = 9999 at (399, 15). None of them equals
    // another or one of the three above, which Listing needs because its Add refuses duplicates.
    for (int i = 0; i < 10000; ++i)
        pixels.emplace_back(i % 640, i / 640);
    const std::string path = File("saved.bpl");
    ASSERT_TRUE(Listing(65535, 65535, pixels).Save(tyx::CString(path.c_str())));

    const std::string out = File("saved.txt");
    ASSERT_EQ(0, tyx::test::RunPython(tyx::test::SourcePath(kPeer), {"read", path, out}));
    // The reader's text has width, height and count on the first line, then one "x y" line for
    // each entry in list order.
    std::string expected = "65535 65535 " + std::to_string(pixels.size()) + "\n";
    for (const auto& [x, y] : pixels)
        expected += std::to_string(x) + " " + std::to_string(y) + "\n";
    EXPECT_EQ(expected, ReadText(out));
}

TEST_F(BadPixelListFile, AWriteThatStopsShortIsReportedAsAFailure) {
    const CBadPixelList list = Listing(640, 512, {{1, 2}, {3, 4}});
    // A memory file over a fixed buffer takes only as many bytes as the buffer holds.
    struct SCase {
        std::size_t room;
        bool saved;
    };
    // The sizes sit at the edges of the 26-byte file: 17 cuts the header, 18 holds only the
    // header, 25 lacks the last byte and 26 just fits.
    for (const SCase c :
         {SCase{0, false}, SCase{17, false}, SCase{18, false}, SCase{25, false}, SCase{26, true}}) {
        SCOPED_TRACE(c.room);
        // The extra byte keeps the vector non-empty, so data() points at real storage even when
        // the room is 0. The memory file is told only the smaller size.
        std::vector<std::uint8_t> buffer(c.room + 1);
        tyx::CMemFile file(buffer.data(), c.room);
        EXPECT_EQ(c.saved, list.Save(&file));
    }

    // A device that is always full, and a folder that cannot be opened as a file.
    if (FileSize("/dev/full") >= 0) {
        EXPECT_FALSE(list.Save("/dev/full"));
    }
    EXPECT_FALSE(list.Save(tyx::CString(m_dir.path().c_str())));
}

TEST(BadPixelListCameraPath, NamesTheCamerasFilesByBoardType) {
    struct SCase {
        // An empty value stands for a board type that is not known; the rows expect the same paths
        // for it as for boards 0 and 2.
        tyx::nullable<std::uint8_t> board;
        int preset;
        const char* path;
    };
    // Presets 0 to 3 name a numbered file and -100 names the factory file. The rows with 4, -1 and
    // -99 lie just outside those values and must give an empty path.
    const SCase cases[] = {
        {std::uint8_t{3}, 0, "/tmp/ps0.bpl"},
        {std::uint8_t{6}, 3, "/tmp/ps3.bpl"},
        {std::uint8_t{3}, -100, "/VURK/var/factoryConfig/factory.bpl"},
        {std::uint8_t{2}, 1, "/Temp/ps1.bpl"},
        {std::uint8_t{0}, -100, "/flashfs/system/factoryConfig/factory.bpl"},
        {{}, 2, "/Temp/ps2.bpl"},
        {{}, -100, "/flashfs/system/factoryConfig/factory.bpl"},
        {std::uint8_t{3}, 4, ""},
        {std::uint8_t{3}, -1, ""},
        {{}, -99, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.preset);
        EXPECT_STREQ(c.path, BadPixelListCameraPath(c.board, c.preset).c_str());
    }
}

} // namespace
