// The file player over movies written with the imager-file library: opening, reading frames and
// superframes, stepping, jumping, looping and the superframe discard switches.
#include "tyx/ir/FilePlayer.h"
#include "tyx/FileSystem.h"
#include "tyx/Pixel.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/Movie.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

constexpr unsigned kW = 6, kH = 4;

std::vector<std::uint16_t> Samples(unsigned frame) {
    std::vector<std::uint16_t> s(kW * kH);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = std::uint16_t(1000 + 100 * frame + i);
    return s;
}

// Writes a UInt16 movie whose frame i carries presets[i].
std::string WriteMovie(const std::filesystem::path& dir, const char* name,
                       const std::vector<unsigned char>& presets, unsigned presetCount) {
    const std::string path = (dir / name).string();
    reduce::CReduceObjectArray header;
    auto info = header.GetSourceInfo(true);
    info->valid = true;
    info->dataType = UInt16;
    info->pixelType = DataTypeToPixelType(UInt16);
    info->imageWidth = info->frameWidth = kW;
    info->imageHeight = info->frameHeight = kH;
    info->adBits = 14;
    info->superframing = presetCount > 1;
    info->presetSequencing = presetCount > 1;
    for (unsigned p = 0; p < presetCount; ++p)
        info->presetInfo[p].available = true;
    std::vector<tyx::test::SMovieFrame> frames(presets.size());
    for (unsigned i = 0; i < presets.size(); ++i) {
        frames[i].bytes = tyx::test::SampleBytes(Samples(i));
        frames[i].preset = presets[i];
    }
    EXPECT_EQ(tyx::test::WriteMovie(path, header, frames), path);
    return path;
}

class FilePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.valid());
        dir = temp.path();
        plain = WriteMovie(dir, "plain.zdq", {0, 0, 0, 0, 0, 0}, 1);
        // Frame 0 is the tail of a superframe the recording cut off, frame 5 a superframe cut short.
        super = WriteMovie(dir, "super.zdq", {1, 0, 1, 0, 1, 0}, 2);
    }

    const tyx::test::CTempDir temp{"tyx_fileplayer"};
    std::filesystem::path dir;
    std::string plain, super;
    SImageData image;
    CFilePlayer player{&image};
};

} // namespace

TEST_F(FilePlayerTest, OpensAndReadsFrames) {
    EXPECT_FALSE(player.Open(fileSystem(), CString((dir / "missing.zdq").string().c_str()), 2));
    EXPECT_EQ(player.numFrames(), 0u);
    ASSERT_TRUE(player.Open(fileSystem(), CString(plain.c_str()), 2));
    EXPECT_EQ(player.numFrames(), 6u);
    EXPECT_EQ(player.width(), kW);
    EXPECT_EQ(player.height(), kH);
    EXPECT_EQ(image.dataType, UInt16);
    ASSERT_TRUE(player.GetFrame(3));
    const auto expected = Samples(3);
    EXPECT_EQ(std::vector<std::uint16_t>(image.original.as<std::uint16_t>(),
                                         image.original.as<std::uint16_t>() + kW * kH),
              expected);
    EXPECT_EQ(image.frameNumber, 3u);
    EXPECT_EQ(image.preset, 0);
    EXPECT_TRUE(image.subframeValid[0]);
    EXPECT_FALSE(image.isSuperframe);
    EXPECT_FALSE(player.GetFrame(6));
    player.Close();
    EXPECT_FALSE(player.isOpen());
    EXPECT_FALSE(player.GetFrame(0));
}

TEST_F(FilePlayerTest, StepsJumpsAndLoops) {
    ASSERT_TRUE(player.Open(fileSystem(), CString(plain.c_str()), 2));
    const unsigned all = 0xFFFFFFFFu;
    unsigned f = 99;
    bool out = true;
    struct {
        const char* name;
        int op; // 0 next, 1 previous, 2 nearest, 3 first, 4 last
        unsigned from, lo, hi;
        bool found;
        unsigned frame;
        bool outOfBounds;
    } const cases[] = {
        {"next", 0, 2, 0, all, true, 3, false},
        {"next at the end", 0, 5, 0, all, false, 0, true},
        {"previous at the start", 1, 0, 0, all, false, 0, true},
        {"previous", 1, 4, 0, all, true, 3, false},
        {"next from before the bounds", 0, 0, 2, 4, true, 2, false},
        {"next past the upper bound", 0, 4, 2, 4, false, 0, true},
        {"previous from after the bounds", 1, 5, 2, 4, true, 4, false},
        {"nearest beyond the file", 2, 10, 0, all, true, 5, false},
        {"nearest inside", 2, 3, 0, all, true, 3, false},
        {"first within bounds", 3, 0, 1, 3, true, 1, false},
        {"last within bounds", 4, 0, 1, 3, true, 3, false},
        {"empty bounds", 3, 0, 4, 2, false, 0, false},
    };
    for (const auto& c : cases) {
        f = 99;
        bool ok = false;
        switch (c.op) {
        case 0:
            ok = player.NextFrame(c.from, kPresetAny, f, out, c.lo, c.hi, all);
            break;
        case 1:
            ok = player.PreviousFrame(c.from, kPresetAny, f, out, c.lo, c.hi, all);
            break;
        case 2:
            ok = player.NearestFrame(c.from, kPresetAny, f, out, c.lo, c.hi, all);
            break;
        case 3:
            ok = player.FirstFrame(kPresetAny, f, out, c.lo, c.hi, all);
            break;
        case 4:
            ok = player.LastFrame(kPresetAny, f, out, c.lo, c.hi, all);
            break;
        }
        EXPECT_EQ(ok, c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(f, c.frame) << c.name;
        }
        EXPECT_EQ(out, c.outOfBounds) << c.name;
    }
    // Looping: stepping past the end leaves the bounds, and the first frame starts again.
    unsigned frame = 4;
    ASSERT_TRUE(player.NextFrame(frame, kPresetAny, frame, out, 0, all, all));
    EXPECT_FALSE(player.NextFrame(frame, kPresetAny, f, out, 0, all, all));
    ASSERT_TRUE(out);
    ASSERT_TRUE(player.FirstFrame(kPresetAny, frame, out, 0, all, all));
    EXPECT_EQ(frame, 0u);
    // A preset that no frame has: the step limit runs out inside the bounds.
    EXPECT_FALSE(player.FirstFrame(1, f, out, 0, all, 2));
    EXPECT_FALSE(out);
    EXPECT_FALSE(player.FirstFrame(1, f, out, 0, all, all));
    EXPECT_TRUE(out);
}

TEST_F(FilePlayerTest, SuperframesAndDiscardSwitches) {
    ASSERT_TRUE(player.Open(fileSystem(), CString(super.c_str()), 2));
    const unsigned all = 0xFFFFFFFFu;
    unsigned f = 0;
    bool out = false, discarded = false;
    ASSERT_TRUE(player.FirstFrame(kPresetSuperframe, f, out, 0, all, all, &discarded));
    EXPECT_EQ(f, 1u);
    EXPECT_TRUE(discarded);
    discarded = false;
    ASSERT_TRUE(player.NextFrame(1, kPresetSuperframe, f, out, 0, all, all, &discarded));
    EXPECT_EQ(f, 3u);
    EXPECT_FALSE(discarded);
    EXPECT_FALSE(player.NextFrame(3, kPresetSuperframe, f, out, 0, all, all, &discarded));
    EXPECT_TRUE(out);
    EXPECT_TRUE(discarded); // frame 5 begins a superframe that was cut short

    player.setOkToDiscardFirstAndLastSuperframe(true);
    discarded = false;
    ASSERT_TRUE(player.FirstFrame(kPresetSuperframe, f, out, 0, all, all, &discarded));
    EXPECT_FALSE(discarded);

    player.setDiscardIncompleteSuperframes(false);
    ASSERT_TRUE(player.FirstFrame(kPresetSuperframe, f, out, 0, all, all));
    EXPECT_EQ(f, 0u);
    ASSERT_TRUE(player.FirstFrame(1, f, out, 1, all, all));
    EXPECT_EQ(f, 2u);

    ASSERT_TRUE(player.GetSuperframe(3));
    EXPECT_TRUE(image.isSuperframe);
    EXPECT_EQ(image.frameNumber, 3u);
    EXPECT_EQ(image.preset, 0);
    EXPECT_TRUE(image.subframeValid[0]);
    EXPECT_TRUE(image.subframeValid[1]);
    EXPECT_FALSE(image.subframeValid[2]);
    EXPECT_EQ(image.subframes[0].as<std::uint16_t>()[0], Samples(3)[0]);
    EXPECT_EQ(image.subframes[1].as<std::uint16_t>()[5], Samples(4)[5]);
}
