// The block container below the movie readers: the records of a movie without its frames, the
// per-preset frame count of a pixels block, and record placement that fails part way.
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/file/ZdqContainer.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyx/test/MovieFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace tyx::file;
using tyx::reduce::CReduceObjectArray;
using tyx::test::SMovieSpec;

namespace {

// A memory file that takes no byte past a limit, as a full disk: a write that crosses it stores
// what fits and answers short.
class CLimitedFile : public tyx::CMemFile {
public:
    std::int64_t limit = -1;
    std::uint32_t Write(const void* data, std::uint32_t count) override {
        if (limit >= 0 && GetPosition() + count > limit)
            count = static_cast<std::uint32_t>(std::max<std::int64_t>(0, limit - GetPosition()));
        return tyx::CMemFile::Write(data, count);
    }
};

std::vector<std::uint8_t> BytesOf(const tyx::CMemFile& file) {
    return {file.data(), file.data() + file.size()};
}

tyx::TSharedPtr<tyx::CMemFile> CopyOf(const std::vector<std::uint8_t>& bytes) {
    auto file = tyx::CMemFile::Create();
    file->WriteBytes(bytes.data(), bytes.size());
    file->SeekToBegin();
    return file;
}

// The bytes of a movie; finished false leaves it as a recording that was never closed.
std::vector<std::uint8_t> MovieBytes(const SMovieSpec& spec, bool finished) {
    auto memory = tyx::CMemFile::Create();
    auto header = tyx::test::MakeHeader(spec);
    CZDQImagerFile writer;
    EXPECT_TRUE(writer.Create(tyx::TSharedPtr<tyx::IFile>(memory), header, 0));
    EXPECT_TRUE(tyx::test::WriteFrames(writer, header, spec));
    if (finished) {
        EXPECT_TRUE(writer.Close());
    }
    auto bytes = BytesOf(*memory);
    if (!finished)
        writer.Close();
    return bytes;
}

bool Opens(const std::vector<std::uint8_t>& bytes) {
    CZDQImagerFile reader;
    return reader.Open(tyx::TSharedPtr<tyx::IFile>(CopyOf(bytes)), 2);
}

const SInfoFileBlock* Find(const tyx::TArray<SInfoFileBlock>& blocks, const tyx::SGuid& type) {
    for (const auto& block : blocks)
        if (block.typeID == type)
            return &block;
    return nullptr;
}

} // namespace

TEST(ZdqContainer, LoadInfoFileGivesTheRecordsOfNoFrame) {
    SMovieSpec spec;
    spec.presets = 3;
    spec.frames = 6;
    const auto bytes = MovieBytes(spec, true);
    auto file = CopyOf(bytes);
    CReduceObjectArray objects;
    tyx::TArray<SInfoFileBlock> blocks, scanned;
    ASSERT_TRUE(LoadInfoFile(*file, objects, blocks));
    ASSERT_TRUE(ScanBlocks(*file, kZdqMagic, scanned));
    ASSERT_EQ(blocks.size(), scanned.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].position, scanned[i].position);
        EXPECT_EQ(blocks[i].typeID, scanned[i].typeID);
    }
    auto info = objects.GetSourceInfo(false);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->camera.str(), "Fixture");
    for (unsigned char p = 0; p < 3; ++p) {
        auto nuc = objects.GetCorrection(p, false);
        ASSERT_TRUE(nuc) << int(p);
        EXPECT_EQ(nuc->gain()[0], 1.5f + p);
    }
    EXPECT_FALSE(objects.GetCorrection(3, false));

    // A record whose payload no longer matches its CRC fails the load; the blocks stay known.
    const SInfoFileBlock* nuc = Find(scanned, tyx::reduce::CCorrectionReduceObject::classTypeID());
    ASSERT_TRUE(nuc);
    auto damaged = bytes;
    damaged[static_cast<std::size_t>(nuc->payloadPosition()) + 8] ^= 0x55;
    CReduceObjectArray none;
    blocks.clear();
    EXPECT_FALSE(LoadInfoFile(*CopyOf(damaged), none, blocks));
    EXPECT_EQ(blocks.size(), scanned.size());
    // Not a block file at all.
    const std::vector<std::uint8_t> text(200, 'x');
    blocks.clear();
    EXPECT_FALSE(LoadInfoFile(*CopyOf(text), none, blocks));
}

TEST(ZdqContainer, CountPresetFramesAgreesWithTheReader) {
    struct SCase {
        unsigned presets, frames;
        bool finished;
        std::size_t cut; // bytes taken off the end of an unfinished recording
    } cases[] = {
        {1, 5, true, 0}, {3, 8, true, 0}, {4, 9, false, 0}, {3, 7, false, 30}, {2, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.presets << " presets, " << c.frames << " frames, cut " << c.cut);
        SMovieSpec spec;
        spec.presets = c.presets;
        spec.frames = c.frames;
        auto bytes = MovieBytes(spec, c.finished);
        bytes.resize(bytes.size() - c.cut);
        auto file = CopyOf(bytes);
        tyx::TArray<SInfoFileBlock> blocks;
        ASSERT_TRUE(ScanBlocks(*file, kZdqMagic, blocks));
        const SInfoFileBlock* pixels = Find(blocks, kPixelsBlockID);
        ASSERT_TRUE(pixels);
        std::uint32_t counts[kEndBlockCounts];
        std::fill(std::begin(counts), std::end(counts), 77u);
        ASSERT_TRUE(CountPresetFrames(*file, *pixels, counts));
        // The reader's presets of its whole frames.
        CZDQImagerFile reader;
        ASSERT_TRUE(reader.Open(tyx::TSharedPtr<tyx::IFile>(CopyOf(bytes)), 2));
        std::uint32_t expected[kEndBlockCounts] = {};
        for (unsigned f = 0; f < reader.nFrames(); ++f)
            ++expected[reader.GetPreset(f)];
        EXPECT_EQ(reader.nFrames(), c.cut ? c.frames - 1 : c.frames);
        for (unsigned p = 0; p < kEndBlockCounts; ++p) {
            EXPECT_EQ(counts[p], expected[p]) << p;
            if (c.finished) {
                EXPECT_EQ(counts[p], reader.nFramesOfPreset(p)) << p;
            }
        }
        // Any other block is refused and leaves the counts alone.
        std::uint32_t untouched[kEndBlockCounts] = {9};
        EXPECT_FALSE(CountPresetFrames(*file, blocks[0], untouched));
        EXPECT_EQ(untouched[0], 9u);
    }
}

TEST(ZdqContainer, PlacementThatFailsPartWayCutsTheFileBack) {
    SMovieSpec spec;
    spec.presets = 2;
    spec.frames = 3;
    const auto before = MovieBytes(spec, true);
    // A correction too large for preset 0's block: it goes to the end, followed by the end block.
    tyx::reduce::CCorrectionReduceObject large;
    ASSERT_TRUE(large.Create(40, 30, 0, tyx::reduce::CCorrectionReduceObject::TableAll));
    large.valid = true;
    auto memory = tyx::CMemFile::Create();
    ASSERT_TRUE(large.Save(tyx::TSharedPtr<tyx::IFile>(memory), 0));
    const std::int64_t n = static_cast<std::int64_t>(memory->size());
    const std::int64_t end = static_cast<std::int64_t>(before.size());
    struct SCase {
        const char* where;
        std::int64_t limit; // bytes the file may hold; -1 for no limit
    } cases[] = {
        {"in the record's header", end + 40},
        {"in the record's payload", end + kBlockHeaderSize + n / 2},
        {"in the end block", end + kBlockHeaderSize + n + 50},
        {"nowhere", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        tyx::TSharedPtr<CLimitedFile> file(new CLimitedFile);
        ASSERT_TRUE(file->WriteBytes(before.data(), before.size()));
        tyx::TArray<SInfoFileBlock> blocks;
        ASSERT_TRUE(ScanBlocks(*file, kZdqMagic, blocks));
        file->limit = c.limit;
        const bool placed = PlaceObjectBlock(*file, kZdqMagic, blocks, large);
        EXPECT_EQ(placed, c.limit < 0);
        const auto after = BytesOf(*file);
        EXPECT_TRUE(Opens(after));
        if (!placed) {
            EXPECT_EQ(after, before);
            continue;
        }
        // Placed: the old record is free space, the new one loads, the end block is last.
        ASSERT_TRUE(ScanBlocks(*file, kZdqMagic, blocks));
        EXPECT_EQ(blocks[blocks.size() - 1].typeID, kEndBlockID);
        CReduceObjectArray objects;
        ASSERT_TRUE(LoadInfoFile(*file, objects, blocks));
        auto nuc = objects.GetCorrection(0, false);
        ASSERT_TRUE(nuc);
        EXPECT_EQ(nuc->width, 40u);
    }
}

// A memory file whose write number `failAt` (counted from 1) stores nothing and fails, as a
// device error does; the others go through.
class CFailingFile : public tyx::CMemFile {
public:
    int failAt = 0;
    int writes = 0;
    std::uint32_t Write(const void* data, std::uint32_t count) override {
        if (++writes == failAt)
            return 0;
        return tyx::CMemFile::Write(data, count);
    }
};

TEST(ZdqContainer, AReplacedRecordSurvivesAFailureOfAnyOfItsWrites) {
    SMovieSpec spec;
    spec.frames = 4;
    const auto before = MovieBytes(spec, true);
    // A record of the same size as the first one: the case that could be written over its only copy.
    tyx::reduce::CWorkspaceReduceObject first, second;
    first.text = "old workspace";
    second.text = "new workspace";
    {
        tyx::TSharedPtr<tyx::CMemFile> file(tyx::CMemFile::Create());
        ASSERT_TRUE(file->WriteBytes(before.data(), before.size()));
        tyx::TArray<SInfoFileBlock> blocks;
        ASSERT_TRUE(ScanBlocks(*file, kZdqMagic, blocks));
        ASSERT_TRUE(PlaceObjectBlock(*file, kZdqMagic, blocks, first));
        const auto start = BytesOf(*file);
        bool placed = false;
        for (int failAt = 1; !placed && failAt < 64; ++failAt) {
            SCOPED_TRACE(failAt);
            tyx::TSharedPtr<CFailingFile> failing(new CFailingFile);
            ASSERT_TRUE(failing->WriteBytes(start.data(), start.size()));
            ASSERT_TRUE(ScanBlocks(*failing, kZdqMagic, blocks));
            failing->writes = 0;
            failing->failAt = failAt;
            placed = PlaceObjectBlock(*failing, kZdqMagic, blocks, second, kNoFrame, true);
            CZDQImagerFile reader;
            ASSERT_TRUE(reader.Open(tyx::TSharedPtr<tyx::IFile>(CopyOf(BytesOf(*failing))), 2));
            EXPECT_EQ(reader.nFrames(), 4u);
            const auto record =
                reader.reduceObjects().GetObjectByType<tyx::reduce::CWorkspaceReduceObject>(-1);
            ASSERT_TRUE(record);
            const std::string text = record->text.str();
            EXPECT_TRUE(text == "old workspace" || text == "new workspace") << text;
            if (placed) {
                EXPECT_EQ(text, "new workspace");
            }
        }
        EXPECT_TRUE(placed) << "some write count lets the placement through";
    }
}
