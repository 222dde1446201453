// The write-combining file: the same bytes and positions as writing to the wrapped file directly,
// in few large writes, and a short gathered write never passed off as stored.
#include "tyxir/export/internal/WriteCombiningFile.h"

#include "TestBytes.h"

#include "tyx/File.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using qmttest::Pattern;

// One step of a writer: write n pattern bytes, or seek to an absolute offset.
struct SStep {
    enum EKind { Write, SeekTo, SeekEnd } kind;
    // The number of bytes for Write and the absolute offset for SeekTo. SeekEnd ignores it, and
    // the cases give 0.
    std::uint32_t value;
};

struct SCase {
    const char* what;
    // The buffer size of the combining file in bytes. The direct file has no such size, so the
    // expected result does not depend on it.
    std::uint32_t capacity;
    std::vector<SStep> steps;
};

// Applies the steps to a file and answers the position after each.
std::vector<std::int64_t> Apply(tyx::IFile& file, const std::vector<SStep>& steps) {
    std::vector<std::int64_t> positions;
    // The seed advances with each write and starts at 1 for each file. Both files thus get the
    // same bytes, while writes within a case use different seeds, so that a mixed-up order can
    // show.
    unsigned seed = 1;
    for (const SStep& s : steps) {
        if (s.kind == SStep::Write) {
            const std::vector<std::uint8_t> bytes = Pattern(s.value, seed++);
            EXPECT_EQ(file.Write(bytes.data(), s.value), s.value);
        } else if (s.kind == SStep::SeekTo) {
            EXPECT_EQ(file.Seek(s.value, tyx::SEEK_FROM_BEGIN), s.value);
        } else {
            file.SeekToEnd();
        }
        positions.push_back(file.GetPosition());
        // Says that the size is never below the position. For the combining file this requires
        // that gathered bytes, not yet passed on, already count in GetSize.
        EXPECT_EQ(file.GetSize(), std::max<std::int64_t>(file.GetSize(), file.GetPosition()));
    }
    return positions;
}

TEST(WriteCombiningFile, StoresWhatADirectWriterStores) {
    // The patches test that a seek keeps gathered bytes at their own offsets. In the patch past
    // the old end, 20 bytes are written, 30 more go in from offset 15 and end at 45, and the first
    // 2 are then overwritten, so the file must be 45 bytes long and not 52.
    const std::vector<SCase> cases = {
        {"small writes within the buffer", 64, {{SStep::Write, 4}, {SStep::Write, 10}, {SStep::Write, 1}}},
        {"small writes across many fills",
         64,
         {{SStep::Write, 40},
          {SStep::Write, 40},
          {SStep::Write, 63},
          {SStep::Write, 1},
          {SStep::Write, 64},
          {SStep::Write, 30}}},
        {"a write larger than the buffer behind gathered bytes",
         64,
         {{SStep::Write, 5}, {SStep::Write, 200}, {SStep::Write, 3}}},
        {"a patch behind the end and on at the end",
         64,
         {{SStep::Write, 100},
          {SStep::SeekTo, 6},
          {SStep::Write, 4},
          {SStep::SeekEnd, 0},
          {SStep::Write, 9}}},
        {"a patch that runs past the old end",
         64,
         {{SStep::Write, 20},
          {SStep::SeekTo, 15},
          {SStep::Write, 30},
          {SStep::SeekTo, 0},
          {SStep::Write, 2}}},
        {"a header, a directory patched field by field, then contents",
         4096,
         {{SStep::Write, 16},
          {SStep::SeekTo, 6},
          {SStep::Write, 4},
          {SStep::SeekTo, 16},
          {SStep::Write, 4},
          {SStep::Write, 30},
          {SStep::SeekTo, 16},
          {SStep::Write, 4},
          {SStep::SeekTo, 50},
          {SStep::Write, 10000},
          {SStep::Write, 4096},
          {SStep::Write, 4096},
          {SStep::SeekTo, 8},
          {SStep::Write, 4}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto direct = tyx::CMemFile::Create();
        auto wrapped = tyx::CMemFile::Create();
        const std::vector<std::int64_t> expected = Apply(*direct, c.steps);
        std::vector<std::int64_t> got;
        {
            CWriteCombiningFile combining(wrapped, c.capacity);
            got = Apply(combining, c.steps);
            // Until this call the last bytes may still sit in the buffer, so the wrapped file can
            // be compared only after it, and only if it answers true.
            EXPECT_TRUE(combining.Drain());
            EXPECT_EQ(combining.GetSize(), direct->GetSize());
        }
        // The positions are compared step by step, so a combining file that ends with the right
        // bytes but answered a wrong position on the way still fails.
        EXPECT_EQ(got, expected);
        EXPECT_EQ(std::vector<std::uint8_t>(wrapped->data(), wrapped->data() + wrapped->size()),
                  std::vector<std::uint8_t>(direct->data(), direct->data() + direct->size()));
    }
}

// Records the size of every write it takes.
class CCountingFile : public tyx::CMemFile {
public:
    // Notes the requested size first and then stores as the base class does, so the test can look
    // at the sizes of the writes as well as the resulting file.
    std::uint32_t Write(const void* data, std::uint32_t count) override {
        writes.push_back(count);
        return CMemFile::Write(data, count);
    }
    std::vector<std::uint32_t> writes;
};

TEST(WriteCombiningFile, SmallWritesReachTheWrappedFileAsOneWritePerFill) {
    tyx::TSharedPtr<CCountingFile> raw(new CCountingFile);
    CWriteCombiningFile file(raw, 4096);
    const std::vector<std::uint8_t> block = Pattern(1024, 3);
    // Nine blocks of 1024 are 9216 bytes: two fills of 4096 go out by themselves and the last 1024
    // stay gathered until Drain.
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(file.Write(block.data(), 1024), 1024u);
    EXPECT_EQ(raw->writes, (std::vector<std::uint32_t>{4096, 4096}));
    EXPECT_TRUE(file.Drain());
    EXPECT_EQ(raw->writes, (std::vector<std::uint32_t>{4096, 4096, 1024}));
    EXPECT_EQ(raw->size(), 9u * 1024);
}

TEST(WriteCombiningFile, AShortGatheredWriteFailsTheDrainTheSeekAndLaterWrites) {
    // The wrapped file works on these bytes directly, so they are declared first and outlive it.
    std::vector<std::uint8_t> storage(100, 0);
    // Attached bytes: the wrapped file takes 100 bytes and no more.
    tyx::TSharedPtr<tyx::CMemFile> raw(new tyx::CMemFile(storage.data(), storage.size()));
    CWriteCombiningFile file(raw, 64);
    const std::vector<std::uint8_t> bytes = Pattern(60, 4);
    // This answer only means gathered. The buffer holds 64 bytes, so nothing has had to reach the
    // wrapped file yet and a failure can only show in a later call.
    EXPECT_EQ(file.Write(bytes.data(), 60), 60u);
    EXPECT_EQ(file.Write(bytes.data(), 60), 60u); // the first 60 go on whole
    // To make room the second 60 must go out first, but 40 bytes are left of the 100. The third
    // write answers 0, since its own bytes can no longer follow the lost ones.
    EXPECT_EQ(file.Write(bytes.data(), 60), 0u);  // the second 60 did not fit
    EXPECT_FALSE(file.Drain());
    // The seek must not answer its target, or the caller would go on as if the earlier bytes had
    // been stored.
    EXPECT_NE(file.Seek(0, tyx::SEEK_FROM_BEGIN), 0);
    // The failure stays: a single byte that would fit the buffer is refused as well, and a second
    // Drain does not turn true.
    EXPECT_EQ(file.Write(bytes.data(), 1), 0u);
    EXPECT_FALSE(file.Drain());
}

} // namespace
