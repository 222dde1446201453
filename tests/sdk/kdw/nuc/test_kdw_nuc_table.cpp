// The NUC table readers: every stored and wanted orientation, the whole window and sub-windows,
// compared with the words the file stores (each word names its stored row and column); the two
// worked cases of a full 640 x 512 sensor; and the refusals (sensor size, window, compression,
// short or huge tables, unreadable files).
#include "NUCFixture.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using kdw::test::StoredTable;
using kdw::test::StoredWord;

struct SWindow {
    std::uint16_t x, y, width, height;
};

kdwSNUCInfo Header(SWindow window, std::uint16_t maxWidth, std::uint16_t maxHeight, bool invert,
                   bool revert) {
    kdwSNUCInfo info;
    kdwDefaultNUCInfo(&info);
    info.windowOffsetX = window.x;
    info.windowOffsetY = window.y;
    info.windowWidth = window.width;
    info.windowHeight = window.height;
    info.maxWidth = maxWidth;
    info.maxHeight = maxHeight;
    info.invert = invert;
    info.revert = revert;
    return info;
}

// The wanted sub-window seen in the stored table: the mirrored position when an orientation
// differs, each output word taken from the mirrored row or column.
std::vector<std::uint32_t> Expected(const kdwSNUCInfo& file, SWindow want, bool invert, bool revert) {
    const bool flipColumns = (file.revert != 0) != revert, flipRows = (file.invert != 0) != invert;
    const int xs = flipColumns ? file.maxWidth - (want.x + want.width) : want.x;
    const int ys = flipRows ? file.maxHeight - (want.y + want.height) : want.y;
    std::vector<std::uint32_t> out;
    for (int r = 0; r < want.height; ++r)
        for (int c = 0; c < want.width; ++c)
            out.push_back(StoredWord(ys - file.windowOffsetY + (flipRows ? want.height - 1 - r : r),
                                     xs - file.windowOffsetX + (flipColumns ? want.width - 1 - c : c)));
    return out;
}

TEST(KdwNucTable, EveryOrientationAndWindow) {
    tyx::test::CTempDir dir("kdw-nuc");
    struct SFileCase {
        SWindow window;
        std::vector<SWindow> wanted;
    };
    // An 8 x 4 sensor: a full-sensor table and a centred window that mirrors onto itself.
    const std::vector<SFileCase> files = {
        {{0, 0, 8, 4}, {{0, 0, 8, 4}, {2, 1, 3, 2}, {0, 0, 4, 2}, {5, 2, 3, 2}, {7, 3, 1, 1}, {0, 0, 0, 0}}},
        {{2, 1, 4, 2}, {{2, 1, 4, 2}, {3, 1, 2, 2}, {2, 2, 4, 1}}},
    };
    for (const SFileCase& f : files)
        for (int stored = 0; stored < 4; ++stored) {
            const kdwSNUCInfo info = Header(f.window, 8, 4, stored & 1, stored & 2);
            const std::string path = dir.file("t.nuc");
            ASSERT_EQ(
                0u, kdwSaveNUCFile(path.c_str(), &info, StoredTable(f.window.width, f.window.height).data()));
            for (const SWindow& w : f.wanted)
                for (int wanted = 0; wanted < 4; ++wanted) {
                    SCOPED_TRACE(testing::Message()
                                 << "window " << f.window.x << "," << f.window.y << " stored " << stored
                                 << " wanted " << wanted << " sub-window " << w.x << "," << w.y << " "
                                 << w.width << "x" << w.height);
                    const bool invert = wanted & 1, revert = wanted & 2;
                    std::vector<std::uint32_t> out(std::size_t{w.width} * w.height + 1, 0xDEADBEEF);
                    kdwSNUCInfo header;
                    ASSERT_EQ(0u, kdwReadNUCFileTable(path.c_str(), out.data(), w.x, w.y, w.width, w.height,
                                                      invert, revert, 8, 4, &header));
                    EXPECT_EQ(0xDEADBEEF, out.back()); // nothing past the sub-window
                    out.pop_back();
                    EXPECT_EQ(Expected(info, w, invert, revert), out);
                    EXPECT_EQ(f.window.width, header.windowWidth);
                }
        }
}

// Sub-windows of wide tables, whose rows are read several at a time or, when a row is wider than
// the reader's buffer, one at a time: every row and column in place, whatever the height.
TEST(KdwNucTable, SubWindowsOfWideTables) {
    tyx::test::CTempDir dir("kdw-nuc");
    struct SCase {
        std::uint16_t maxWidth, maxHeight;
        SWindow want;
        bool invert, revert;
    };
    const SCase cases[] = {
        {640, 512, {1, 3, 317, 51}, false, false}, {640, 512, {600, 0, 40, 512}, false, false},
        {640, 512, {5, 7, 300, 26}, true, true},   {640, 512, {639, 511, 1, 1}, false, false},
        {9000, 3, {8990, 1, 7, 2}, false, false},  {9000, 3, {0, 0, 9000, 2}, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxWidth << "x" << c.maxHeight << " sub-window " << c.want.x
                                        << "," << c.want.y << " " << c.want.width << "x" << c.want.height);
        const kdwSNUCInfo info =
            Header({0, 0, c.maxWidth, c.maxHeight}, c.maxWidth, c.maxHeight, false, false);
        const std::string path = dir.file("wide.nuc");
        ASSERT_EQ(0u, kdwSaveNUCFile(path.c_str(), &info, StoredTable(c.maxWidth, c.maxHeight).data()));
        std::vector<std::uint32_t> out(std::size_t{c.want.width} * c.want.height + 1, 0xDEADBEEF);
        ASSERT_EQ(0u,
                  kdwReadNUCFileTable(path.c_str(), out.data(), c.want.x, c.want.y, c.want.width,
                                      c.want.height, c.invert, c.revert, c.maxWidth, c.maxHeight, nullptr));
        EXPECT_EQ(0xDEADBEEF, out.back());
        out.pop_back();
        EXPECT_EQ(Expected(info, c.want, c.invert, c.revert), out);
    }
}

TEST(KdwNucTable, FullSensorCases) {
    tyx::test::CTempDir dir("kdw-nuc");
    const std::string path = dir.file("full.nuc");
    const kdwSNUCInfo info = Header({0, 0, 640, 512}, 640, 512, false, false);
    ASSERT_EQ(0u, kdwSaveNUCFile(path.c_str(), &info, StoredTable(640, 512).data()));

    std::vector<std::uint32_t> whole(640 * 512);
    ASSERT_EQ(
        0u, kdwReadNUCFileTable(path.c_str(), whole.data(), 0, 0, 640, 512, true, false, 640, 512, nullptr));
    for (std::size_t c = 0; c < 640; ++c)
        ASSERT_EQ(StoredWord(511, c), whole[c]) << "row 511 comes first";

    std::vector<std::uint32_t> part(320 * 256);
    ASSERT_EQ(0u,
              kdwReadNUCFileTable(path.c_str(), part.data(), 0, 0, 320, 256, false, true, 640, 512, nullptr));
    for (std::size_t r = 0; r < 256; ++r)
        for (std::size_t c = 0; c < 320; ++c)
            ASSERT_EQ(StoredWord(r, 639 - c), part[r * 320 + c]) << "columns 320-639 reversed";

    kdwSNUCInfo loaded;
    std::uint32_t* table = nullptr;
    ASSERT_EQ(0u, kdwLoadNUCFile(path.c_str(), &loaded, &table));
    EXPECT_EQ(StoredTable(640, 512), std::vector<std::uint32_t>(table, table + 640 * 512));
    std::free(table);
}

TEST(KdwNucTable, Refusals) {
    tyx::test::CTempDir dir("kdw-nuc");
    const kdwSNUCInfo plain = Header({0, 0, 8, 4}, 8, 4, false, false);
    // Saved files, then altered: the header's compression mark replaced, or bytes cut off.
    const std::string good = dir.file("good.nuc");
    ASSERT_EQ(0u, kdwSaveNUCFile(good.c_str(), &plain, StoredTable(8, 4).data()));
    const std::string goodBytes = kdw::test::ReadBytes(good);
    std::string gzip = goodBytes;
    gzip.replace(gzip.find("comprs none"), 11, "comprs gzip");
    const std::string gzipPath = dir.file("gzip.nuc"), shortPath = dir.file("short.nuc");
    kdw::test::WriteBytes(gzipPath, gzip);
    kdw::test::WriteBytes(shortPath, goodBytes.substr(0, goodBytes.size() - 1));
    // A header claiming 65535 x 65535 words over a table of four bytes.
    const std::string hugePath = dir.file("huge.nuc");
    kdw::test::WriteBytes(hugePath, "HDSize Auto\nwindowOffsetX 0\nwindowOffsetY 0\nwindowWidth 65535\n"
                                    "windowHeight 65535\nmaxWidth 65535\nmaxHeight 65535\nDATA\n\1\2\3\4");
    // A window at the left edge that does not reach across the mirrored sensor.
    const std::string leftPath = dir.file("left.nuc");
    const kdwSNUCInfo left = Header({0, 0, 4, 4}, 8, 4, false, false);
    ASSERT_EQ(0u, kdwSaveNUCFile(leftPath.c_str(), &left, StoredTable(4, 4).data()));

    struct SCase {
        const char* name;
        std::string path;
        SWindow want;
        bool invert, revert;
        std::uint16_t maxWidth, maxHeight;
    };
    const std::vector<SCase> cases = {
        {"wrong sensor width", good, {0, 0, 8, 4}, false, false, 9, 4},
        {"wrong sensor height", good, {0, 0, 8, 4}, false, false, 8, 5},
        {"sub-window past the right edge", good, {1, 0, 8, 4}, false, false, 8, 4},
        {"sub-window past the bottom", good, {0, 3, 1, 2}, false, false, 8, 4},
        {"sub-window left of a window", leftPath, {0, 0, 2, 2}, false, true, 8, 4},
        {"compressed table", gzipPath, {0, 0, 8, 4}, false, false, 8, 4},
        {"short table, whole", shortPath, {0, 0, 8, 4}, false, false, 8, 4},
        {"short table, sub-window", shortPath, {7, 3, 1, 1}, false, false, 8, 4},
        {"huge table", hugePath, {0, 0, 1, 1}, false, false, 65535, 65535},
        {"missing file", dir.file("none.nuc"), {0, 0, 8, 4}, false, false, 8, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> out(std::size_t{c.want.width} * c.want.height);
        EXPECT_EQ(0xFFFFFFFFu,
                  kdwReadNUCFileTable(c.path.c_str(), out.data(), c.want.x, c.want.y, c.want.width,
                                      c.want.height, c.invert, c.revert, c.maxWidth, c.maxHeight, nullptr));
    }

    // The loader refuses the same files and hands out nothing.
    for (const std::string& path : {gzipPath, shortPath, hugePath, dir.file("none.nuc")}) {
        SCOPED_TRACE(path);
        kdwSNUCInfo info;
        std::uint32_t* out = nullptr;
        EXPECT_EQ(0xFFFFFFFFu, kdwLoadNUCFile(path.c_str(), &info, &out));
        EXPECT_EQ(nullptr, out);
    }
    // The huge header is still read into the record.
    kdwSNUCInfo info;
    std::uint32_t* out = nullptr;
    EXPECT_EQ(0xFFFFFFFFu, kdwLoadNUCFile(hugePath.c_str(), &info, &out));
    EXPECT_EQ(65535, info.windowWidth);
}

TEST(KdwNucTable, SaveRefusesWhatItCannotWrite) {
    const kdwSNUCInfo info = Header({0, 0, 2, 2}, 8, 4, false, false);
    const std::vector<std::uint32_t> table(4);
    EXPECT_EQ(0xFFFFFFFFu, kdwSaveNUCFile("/nonexistent/dir/x.nuc", &info, table.data()));
    tyx::test::CTempDir dir("kdw-nuc");
    EXPECT_EQ(0xFFFFFFFFu, kdwSaveNUCFile(dir.file("null.nuc").c_str(), &info, nullptr));
}

} // namespace
