// The package scrambler: what it stores, and that another instance over the same file restores it.
#include "tyxir/export/internal/QmtSubstitution.h"
#include "tyxir/export/internal/ScrambleQmtFile.h"

#include "TestBytes.h"

#include "tyx/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using qmttest::Pattern;

// Passed as rangeEnd, which is exclusive, so that no offset these tests reach lies past the range.
constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();
// The K of the permutation formula. The permutation test subtracts it to choose the plain byte
// that lands on a given table entry.
constexpr std::uint8_t kAddend = 0x5A;

tyx::TSharedPtr<tyx::CMemFile> MemFile() {
    return tyx::CMemFile::Create();
}

// Piece lengths that add up to total, drawn from 1 to maxPiece.
std::vector<std::uint32_t> Splits(std::size_t total, std::uint32_t maxPiece, unsigned seed) {
    std::vector<std::uint32_t> pieces;
    // A fixed seed gives the same pieces on every run, so a failing split can be repeated from the
    // seed in the trace.
    std::mt19937 random(seed);
    for (std::size_t done = 0; done < total;) {
        // The 1 + keeps a piece from being empty, which would stall the loop, and the min cuts the
        // last piece so that the sum is exactly total. With maxPiece 17 a piece is 1 to 17 bytes
        // long.
        const auto piece =
            static_cast<std::uint32_t>(std::min<std::size_t>(total - done, 1 + random() % maxPiece));
        pieces.push_back(piece);
        done += piece;
    }
    return pieces;
}

// A file that records the size of every write and takes at most `capacity` bytes in all.
class CRecordingFile : public tyx::IFile {
public:
    explicit CRecordingFile(std::size_t capacity = std::numeric_limits<std::size_t>::max())
        : m_capacity(capacity) {}
    std::uint32_t Write(const void* data, std::uint32_t count) override {
        // The count is noted as asked, before the capacity cuts it. A write that is only partly
        // stored therefore still shows at its full size in writes.
        writes.push_back(count);
        // Write never takes bytes past m_capacity, so the subtraction cannot wrap as long as a
        // test does not itself preset more than that. Once full, the file takes 0 bytes and
        // answers 0.
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(count, m_capacity - bytes.size()));
        bytes.insert(bytes.end(), static_cast<const std::uint8_t*>(data),
                     static_cast<const std::uint8_t*>(data) + n);
        return n;
    }
    std::uint32_t Read(void*, std::uint32_t) override { return 0; }
    std::int64_t GetSize() const override { return static_cast<std::int64_t>(bytes.size()); }
    // The position is the end of the stored bytes, because the file only appends. Seek ignores its
    // arguments and answers the same value, so a test that needs another start has to fill bytes
    // first.
    std::int64_t GetPosition() const override { return static_cast<std::int64_t>(bytes.size()); }
    std::int64_t Seek(std::int64_t, std::uint32_t) override { return GetPosition(); }
    void Close() override {}

    std::vector<std::uint32_t> writes;
    std::vector<std::uint8_t> bytes;

private:
    std::size_t m_capacity;
};

// One case of the round trip. The substituted offsets are rangeStart up to but not including
// rangeEnd, counted from the beginning of the file and not from where the data starts.
struct SRoundTrip {
    const char* what;
    std::int64_t rangeStart, rangeEnd;
    std::int64_t start; // where the bytes begin in the file
    std::size_t length;
    // The longest piece for each direction. They mostly differ, so reads end at other offsets than
    // the writes did and a dependence on the piece boundaries would show.
    std::uint32_t maxWrite, maxRead;
};

TEST(ScrambleQmtFile, BytesComeBackThroughAnotherInstanceWhateverTheSplits) {
    const SRoundTrip cases[] = {
        {"package range, small blocks", 6, kNoEnd, 0, 10000, 17, 23},
        {"package range, blocks above the buffer", 6, kNoEnd, 0, 20000, 9000, 5000},
        {"range ends inside the data", 6, 5000, 0, 10000, 4096, 777},
        {"range of one byte", 100, 101, 0, 300, 7, 3},
        {"empty range", 50, 50, 0, 300, 64, 64},
        {"data starts inside the range", 6, 9000, 1234, 10000, 3000, 4097},
        {"data starts before the range", 3000, 9000, 1000, 10000, 1, 511},
    };
    for (const SRoundTrip& c : cases) {
        // The seed changes both the plain bytes and the piece lengths of a case.
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << c.what << ", seed " << seed);
            const std::vector<std::uint8_t> plain = Pattern(c.length, seed);
            auto raw = MemFile();
            // The file is first extended to c.start, so that the data can begin there. The
            // scrambler must take its offset from the wrapped file's position, as the GetPosition
            // check below shows; counting from 0 would substitute with the wrong offsets.
            ASSERT_TRUE(raw->SetSize(c.start));
            raw->Seek(c.start, tyx::SEEK_FROM_BEGIN);
            {
                // The writer goes out of scope before the reader exists, so the reader has nothing
                // but the stored bytes, the range and its position to restore from.
                CScrambleQmtFile writer(raw, c.rangeStart, c.rangeEnd);
                EXPECT_EQ(writer.GetPosition(), c.start);
                std::size_t done = 0;
                for (std::uint32_t piece : Splits(c.length, c.maxWrite, seed))
                    done += writer.Write(plain.data() + done, piece);
                ASSERT_EQ(done, c.length);
            }
            // Stored bytes outside the range are the plain ones.
            const std::uint8_t* stored = raw->data() + c.start;
            for (std::size_t i = 0; i < c.length; ++i) {
                const std::int64_t p = c.start + static_cast<std::int64_t>(i);
                // For range 3000 to 9000 and start 1000, i = 1999 is offset 2999 and must be
                // stored plain, while i = 2000 is offset 3000 and is left unchecked. Bytes inside
                // the range are not required to differ, since a substitution may map a byte to
                // itself.
                if (p < c.rangeStart || p >= c.rangeEnd) {
                    ASSERT_EQ(stored[i], plain[i]) << "offset " << p;
                }
            }
            CScrambleQmtFile reader(raw, c.rangeStart, c.rangeEnd);
            // Writing left the shared wrapped file at the end of the data, so the reader has to go
            // back to c.start before it reads.
            ASSERT_EQ(reader.Seek(c.start, tyx::SEEK_FROM_BEGIN), c.start);
            std::vector<std::uint8_t> back(c.length);
            std::size_t done = 0;
            for (std::uint32_t piece : Splits(c.length, c.maxRead, seed + 10))
                done += reader.Read(back.data() + done, piece);
            ASSERT_EQ(done, c.length);
            EXPECT_EQ(back, plain);
            EXPECT_EQ(reader.GetPosition(), c.start + static_cast<std::int64_t>(c.length));
        }
    }
}

TEST(ScrambleQmtFile, RangeBoundsAreStoredPlain) {
    auto raw = MemFile();
    const std::vector<std::uint8_t> plain(32, 0x41);
    CScrambleQmtFile file(raw, 6, 20);
    ASSERT_EQ(file.Write(plain.data(), 32), 32u);
    EXPECT_EQ(raw->data()[5], 0x41);  // below rangeStart
    EXPECT_EQ(raw->data()[20], 0x41); // at rangeEnd
    // Offsets 6 to 19 are 14 equal plain bytes that take 14 different entries of the permutation.
    // At most one of those entries can be 0x41 itself, so at least 13 stored bytes must differ.
    int substituted = 0;
    for (int p = 6; p < 20; ++p)
        substituted += raw->data()[p] != 0x41;
    EXPECT_GE(substituted, 13);
}

TEST(ScrambleQmtFile, OnlyTheLowEightBitsOfTheOffsetMatter) {
    auto raw = MemFile();
    const std::vector<std::uint8_t> plain(6 + 1024, 0x3C);
    CScrambleQmtFile file(raw, 6, kNoEnd);
    ASSERT_EQ(file.Write(plain.data(), static_cast<std::uint32_t>(plain.size())), plain.size());
    const std::uint8_t* stored = raw->data();
    // The data is 1030 bytes long, so p runs from 6 to 773 and p + 256 stays inside it. The first
    // 6 bytes are left out because they lie below the range and are stored plain.
    for (std::size_t p = 6; p + 256 < plain.size(); ++p) {
        ASSERT_EQ(stored[p], stored[p + 256]) << "offset " << p;
        // Equal plain bytes at neighbouring offsets take different entries of one permutation.
        ASSERT_NE(stored[p], stored[p + 1]) << "offset " << p;
    }
}

// The permutation is a constant of the format: the stored byte at p for the plain byte
// (i - p - K) mod 256 is entry i, as docs/formats/qmt-package.md lists it.
TEST(ScrambleQmtFile, PermutationIsTheDocumentedOne) {
    auto raw = MemFile();
    std::vector<std::uint8_t> plain(6 + 256, 0);
    for (unsigned i = 0; i < 256; ++i) {
        const unsigned p = 6 + i;
        // The unsigned arithmetic wraps and the cast keeps it modulo 256. As p is 6 + i, each byte
        // comes out as -6 - 0x5A, which is 0xA0. At offset 6 the sum 0xA0 + 6 + 0x5A is 256, which
        // wraps to entry 0; the next offset gives entry 1, and so on.
        plain[p] = static_cast<std::uint8_t>(i - p - kAddend);
    }
    CScrambleQmtFile file(raw, 6, kNoEnd);
    ASSERT_EQ(file.Write(plain.data(), static_cast<std::uint32_t>(plain.size())), plain.size());
    // Read from the wrapped file itself, since reading through the scrambler would give back the
    // plain bytes. Entry i is the stored byte at offset 6 + i.
    const std::vector<std::uint8_t> table(raw->data() + 6, raw->data() + 6 + 256);
    const std::vector<std::uint8_t> first = {0x53, 0xC8, 0xD6, 0xDB, 0xD3, 0xFC, 0xA0, 0x1C,
                                             0x96, 0x8A, 0xC5, 0xEA, 0x13, 0xD1, 0x58, 0x8C};
    const std::vector<std::uint8_t> last = {0xED, 0x02, 0xDF, 0xE3, 0x68, 0x3E, 0xBB, 0x8B,
                                            0x03, 0xB4, 0x5E, 0xA6, 0xC3, 0x33, 0xE5, 0x45};
    EXPECT_EQ(std::vector<std::uint8_t>(table.begin(), table.begin() + 16), first);
    EXPECT_EQ(std::vector<std::uint8_t>(table.end() - 16, table.end()), last);
    // Only the first and last 16 entries are compared by value. Marking the values seen covers the
    // rest: a value stored twice among 256 entries would leave another one out and the count would
    // fall below 256.
    std::vector<bool> seen(256, false);
    for (std::uint8_t t : table)
        seen[t] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
}

TEST(ScrambleQmtFile, LargeWritesGoOutInBlocksAndLeaveTheCallersBytes) {
    tyx::TSharedPtr<CRecordingFile> raw(new CRecordingFile);
    const std::vector<std::uint8_t> plain = Pattern(10000, 7);
    const std::vector<std::uint8_t> copy = plain;
    CScrambleQmtFile file(raw, 6, kNoEnd);
    EXPECT_EQ(file.Write(plain.data(), 10000), 10000u);
    // 10000 bytes are two full blocks of 4096 and a rest of 1808. The first block is not shortened
    // to align with the range, although the range starts at 6.
    EXPECT_EQ(raw->writes, (std::vector<std::uint32_t>{4096, 4096, 1808}));
    EXPECT_EQ(plain, copy);
    EXPECT_EQ(file.GetPosition(), 10000);
}

TEST(ScrambleQmtFile, AShortBlockEndsTheWriteWithTheCountStored) {
    tyx::TSharedPtr<CRecordingFile> raw(new CRecordingFile(5000));
    const std::vector<std::uint8_t> plain = Pattern(10000, 8);
    CScrambleQmtFile file(raw, 6, kNoEnd);
    EXPECT_EQ(file.Write(plain.data(), 10000), 5000u);
    // The first block is stored whole and the second only up to the capacity, 904 of its 4096
    // bytes, which makes 5000. A third entry here would mean that the scrambler had gone on after
    // the short block and left a gap in the data.
    EXPECT_EQ(raw->writes, (std::vector<std::uint32_t>{4096, 4096}));
    EXPECT_EQ(file.GetPosition(), 5000);
}

TEST(QmtSubstitution, EveryPathStoresTheBytesOfThePortableLoop) {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(i * 167 + 13); // a permutation, 167 being odd
    // Lengths around the vector steps of 32 and 64 bytes, blocks that start off any alignment,
    // and bases whose sums wrap at 256.
    const std::uint32_t lengths[] = {0, 1, 31, 32, 33, 63, 64, 65, 95, 4096, 4095};
    const std::uint32_t starts[] = {0, 1, 17};
    const std::uint8_t bases[] = {0, 1, 0x5A, 0xFF};
    for (std::uint32_t length : lengths) {
        for (std::uint32_t start : starts) {
            for (std::uint8_t base : bases) {
                SCOPED_TRACE(testing::Message()
                             << length << " bytes from " << start << ", base " << int(base));
                // The plain data has start extra bytes in front, so the block begins at an offset
                // of 0, 1 or 17 into the vector.
                const std::vector<std::uint8_t> plain = Pattern(length + start, length + base);
                // Both outputs are filled with 0xEE and have one byte more than the block needs.
                // Comparing the whole vectors also shows a path that writes before the block or
                // past its end where the portable loop does not.
                std::vector<std::uint8_t> expected(plain.size() + 1, 0xEE);
                std::vector<std::uint8_t> got(plain.size() + 1, 0xEE);
                QmtSubstitutePortable(table.data(), plain.data() + start, expected.data() + start, length,
                                      base);
                QmtSubstitute(table.data(), plain.data() + start, got.data() + start, length, base);
                EXPECT_EQ(got, expected);
                // In place, as the package's contents are substituted.
                std::vector<std::uint8_t> here = plain;
                here.push_back(0xEE);
                // The portable output still holds 0xEE in front of the block, while here holds
                // plain bytes there. Copying that part over lets the whole vectors be compared;
                // the block itself is not touched.
                std::copy(expected.begin(), expected.begin() + start, here.begin());
                QmtSubstitute(table.data(), here.data() + start, here.data() + start, length, base);
                EXPECT_EQ(here, expected);
            }
        }
    }
}

TEST(ScrambleQmtFile, AWriteInPlaceStoresWhatAWriteStoresInOnePiece) {
    struct SCase {
        const char* what;
        std::int64_t rangeStart, rangeEnd;
        std::int64_t start;
        std::uint32_t length;
    };
    const SCase cases[] = {
        {"package range, a chunk larger than the block buffer", 6, kNoEnd, 300, 100000},
        {"range starts inside the chunk", 6, kNoEnd, 0, 5000},
        {"range ends inside the chunk", 6, 7000, 10, 9000},
        {"chunk outside the range", 6, 100, 200, 64},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> plain = Pattern(c.length, c.length);
        // The reference: the same bytes at the same offset through Write, which the round trip
        // test checks on its own.
        auto written = MemFile();
        ASSERT_TRUE(written->SetSize(c.start));
        written->Seek(c.start, tyx::SEEK_FROM_BEGIN);
        CScrambleQmtFile writer(written, c.rangeStart, c.rangeEnd);
        ASSERT_EQ(writer.Write(plain.data(), c.length), c.length);

        tyx::TSharedPtr<CRecordingFile> raw(new CRecordingFile);
        // The recording file's position is its size, so c.start zero bytes make the scrambler
        // begin at that offset. They are also part of the comparison with the reference file
        // further down.
        raw->bytes.assign(static_cast<std::size_t>(c.start), 0);
        CScrambleQmtFile file(raw, c.rangeStart, c.rangeEnd);
        // WriteInPlace substitutes in the block it is given, so it gets a copy and never the plain
        // bytes.
        std::vector<std::uint8_t> chunk = plain;
        EXPECT_EQ(file.WriteInPlace(chunk.data(), c.length), c.length);
        // The chunk goes out as a single write even at 100000 bytes, because it does not pass
        // through the block buffer that makes Write split at 4096.
        EXPECT_EQ(raw->writes, std::vector<std::uint32_t>{c.length});
        EXPECT_EQ(file.GetPosition(), c.start + c.length);
        // Must hold before the comparison below, which reads as many bytes from the reference file
        // as the recording file holds.
        ASSERT_EQ(raw->bytes.size(), static_cast<std::size_t>(written->GetSize()));
        EXPECT_TRUE(std::equal(raw->bytes.begin(), raw->bytes.end(), written->data()));
        // The caller's block holds what was stored.
        EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), raw->bytes.begin() + c.start));
    }
}

TEST(ScrambleQmtFile, AShortWriteInPlaceAnswersTheCountStored) {
    tyx::TSharedPtr<CRecordingFile> raw(new CRecordingFile(5000));
    std::vector<std::uint8_t> chunk = Pattern(10000, 10);
    CScrambleQmtFile file(raw, 6, kNoEnd);
    // The one write of 10000 bytes is cut at the capacity. The answer and the position must follow
    // what was stored and not what was asked for, or a caller would take the lost half as written.
    EXPECT_EQ(file.WriteInPlace(chunk.data(), 10000), 5000u);
    EXPECT_EQ(file.GetPosition(), 5000);
}

TEST(ScrambleQmtFile, AShortReadRestoresOnlyWhatArrived) {
    auto raw = MemFile();
    const std::vector<std::uint8_t> plain = Pattern(100, 9);
    {
        CScrambleQmtFile writer(raw, 6, kNoEnd);
        ASSERT_EQ(writer.Write(plain.data(), 100), 100u);
    }
    CScrambleQmtFile reader(raw, 6, kNoEnd);
    // From offset 60 only 40 of the 100 bytes are left, so the read of 80 below comes back short.
    reader.Seek(60, tyx::SEEK_FROM_BEGIN);
    // The filler shows which bytes the read touched. Restoring all 80 requested bytes instead of
    // the 40 that arrived would alter the second half.
    std::vector<std::uint8_t> back(80, 0xEE);
    EXPECT_EQ(reader.Read(back.data(), 80), 40u);
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + 40, plain.begin() + 60));
    EXPECT_TRUE(std::all_of(back.begin() + 40, back.end(), [](std::uint8_t b) { return b == 0xEE; }));
    EXPECT_EQ(reader.GetPosition(), 100);
}

TEST(ScrambleQmtFile, ForwardsToTheWrappedFileUntilClosed) {
    auto raw = MemFile();
    CScrambleQmtFile file(raw, 6, kNoEnd);
    EXPECT_TRUE(file.SetSize(50));
    EXPECT_EQ(file.GetSize(), 50);
    EXPECT_EQ(file.Seek(-10, tyx::SEEK_FROM_END), 40);
    EXPECT_EQ(file.GetPosition(), 40);
    EXPECT_TRUE(file.canRead());
    EXPECT_TRUE(file.IsOpen());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    std::uint8_t byte = 0;
    EXPECT_EQ(file.Write(&byte, 1), 0u);
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_FALSE(file.SetSize(10));
    // The SetSize(10) refused after Close has not reached the wrapped file, which keeps its 50
    // bytes.
    EXPECT_EQ(raw->GetSize(), 50);
}

} // namespace
