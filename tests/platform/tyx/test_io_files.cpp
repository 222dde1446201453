// Files: memory, local and bounded files, typed reads and writes, seeking.
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/Memory.h"

#include "io_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <vector>

using namespace tyx;

namespace {

std::vector<std::uint8_t> bytesOf(const CMemFile& file) {
    return {file.data(), file.data() + file.size()};
}

TEST(IoFiles, TypedValuesRoundTripInTheirByteOrder) {
    CMemFile file;
    ASSERT_TRUE(file.PutBYTE(0x12));
    ASSERT_TRUE(file.PutWORD(0x3456));
    ASSERT_TRUE(file.PutDWORD(0x789ABCDEu));
    ASSERT_TRUE(file.PutQWORD(0x0102030405060708ull));
    ASSERT_TRUE(file.PutUInt16(0xFFE1)); // big-endian, as in JPEG segment lengths
    ASSERT_TRUE(file.PutInt32(-2));
    ASSERT_TRUE(file.PutFlt32(1.5f));
    ASSERT_TRUE(file.PutFlt64(-0.25));
    ASSERT_TRUE(file.PutBool(true));
    ASSERT_TRUE(file.PutString("abc"));
    ASSERT_TRUE(file.PutFixedLengthString("toolong", 4));
    ASSERT_TRUE(file.PutFixedLengthString("ab", 4));

    const std::vector<std::uint8_t> expectedStart = {0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 0x08, 0x07,
                                                     0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0xFF, 0xE1};
    const auto bytes = bytesOf(file);
    ASSERT_GE(bytes.size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + expectedStart.size()), expectedStart);

    ASSERT_EQ(file.SeekToBegin(), 0);
    EXPECT_EQ(file.GetBYTE(), 0x12);
    EXPECT_EQ(file.GetWORD(), 0x3456);
    EXPECT_EQ(file.GetDWORD(), 0x789ABCDEu);
    EXPECT_EQ(file.GetQWORD(), 0x0102030405060708ull);
    EXPECT_EQ(file.GetUInt16(), 0xFFE1);
    EXPECT_EQ(file.GetInt32(), -2);
    EXPECT_EQ(file.GetFlt32(), 1.5f);
    EXPECT_EQ(file.GetFlt64(), -0.25);
    EXPECT_TRUE(file.GetBool());
    CString text;
    ASSERT_TRUE(file.GetString(text));
    EXPECT_STREQ(text.c_str(), "abc");
    char fixed[8] = {};
    ASSERT_TRUE(file.ReadBytes(fixed, 8));
    EXPECT_EQ(std::memcmp(fixed,
                          "tool"
                          "ab\0\0",
                          8),
              0);
    // Past the end: typed reads answer 0, ReadBytes false.
    EXPECT_EQ(file.GetDWORD(), 0u);
    EXPECT_FALSE(file.ReadBytes(fixed, 1));
}

TEST(IoFiles, StringWithACountPastTheEndIsRefused) {
    CMemFile file;
    file.PutDWORD(1000000);
    file.WriteString("short");
    file.SeekToBegin();
    CString text("unchanged");
    EXPECT_FALSE(file.GetString(text));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(file.GetPosition(), 0); // nothing consumed
}

TEST(IoFiles, TextWriters) {
    CMemFile file;
    EXPECT_TRUE(file.WriteString("ab"));
    EXPECT_TRUE(file.WriteString("cdef", 2));
    EXPECT_TRUE(file.WriteString(std::string("e")));
    EXPECT_TRUE(file.WriteFormattedString("|%d|%I64u|%s|", 7, static_cast<unsigned long long>(1) << 40, "x"));
    const auto bytes = bytesOf(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcde|7|1099511627776|x|");
}

TEST(IoFiles, SeekOrigins) {
    CMemFile file;
    file.WriteString("0123456789");
    const struct {
        std::int64_t offset;
        std::uint32_t origin;
        std::int64_t expected; // -1: refused, the position stays and is answered
    } cases[] = {
        {3, SEEK_FROM_BEGIN, 3},
        {2, SEEK_FROM_CURRENT, 5},
        {-1, SEEK_FROM_END, 9},
        {-20, SEEK_FROM_CURRENT, -1},
        {0, 7, -1},
        {5, SEEK_FROM_END, 15},
        {-10, SEEK_FROM_END, 0},
    };
    std::int64_t position = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " from " << c.origin);
        if (c.expected >= 0)
            position = c.expected;
        EXPECT_EQ(file.Seek(c.offset, c.origin), position);
        EXPECT_EQ(file.GetPosition(), position);
    }
    // Writing past the end fills the gap with zeros.
    file.Seek(12, SEEK_FROM_BEGIN);
    file.PutChar('x');
    ASSERT_EQ(file.GetSize(), 13);
    EXPECT_EQ(file.data()[10], 0);
    EXPECT_EQ(file.data()[12], 'x');
}

TEST(IoFiles, MemoryFileSizesAndAttachment) {
    TSharedPtr<CMemFile> file = CMemFile::Create();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetSize(), 0);
    EXPECT_TRUE(file->SetSize(100));
    EXPECT_EQ(file->GetSize(), 100);
    EXPECT_EQ(file->data()[99], 0);
    EXPECT_TRUE(file->SetSize(10));
    EXPECT_EQ(file->size(), 10u);
    file->Empty();
    EXPECT_EQ(file->size(), 0u);
    file->Destroy();
    EXPECT_EQ(file->data(), nullptr);

    // Attached without ownership: reads the caller's bytes, writes into them in place, never grows.
    char bytes[4] = {'a', 'b', 'c', 'd'};
    CMemFile attached(bytes, sizeof bytes, false);
    char out[8] = {};
    EXPECT_EQ(attached.Read(out, 8), 4u);
    EXPECT_EQ(std::memcmp(out, "abcd", 4), 0);
    attached.Seek(2, SEEK_FROM_BEGIN);
    EXPECT_EQ(attached.Write("XYZ", 3), 2u);
    EXPECT_EQ(std::memcmp(bytes, "abXY", 4), 0);
    EXPECT_FALSE(attached.SetSize(5));
    attached.Destroy(); // must not free the caller's array
    EXPECT_EQ(bytes[0], 'a');

    // Attached constant bytes: read, never written.
    static const char constant[] = "const";
    CMemFile readOnly;
    readOnly.Attach(static_cast<const void*>(constant), 5);
    EXPECT_EQ(readOnly.Read(out, 8), 5u);
    readOnly.SeekToBegin();
    EXPECT_EQ(readOnly.Write("X", 1), 0u);
    EXPECT_FALSE(readOnly.SetSize(1));
    readOnly.Empty();
    EXPECT_EQ(readOnly.Write("X", 1), 1u) << "emptied, it owns its storage again";

    // Attached with take-over: the file frees the block.
    auto* owned = static_cast<std::uint8_t*>(Alloc(3));
    std::memcpy(owned, "xyz", 3);
    CMemFile taken(owned, 3, true);
    EXPECT_TRUE(taken.SetSize(6)); // may grow: it owns the block now
    EXPECT_EQ(std::memcmp(taken.data(), "xyz\0\0\0", 6), 0);
}

TEST(IoFiles, BoundedFileStaysInItsWindow) {
    TSharedPtr<CMemFile> inner = CMemFile::Create();
    inner->WriteString("0123456789");
    CBoundedFile window(TSharedPtr<IFile>(inner), 3, 4);
    EXPECT_EQ(window.GetSize(), 4);
    char out[10] = {};
    EXPECT_EQ(window.Read(out, 10), 4u);
    EXPECT_EQ(std::string(out, 4), "3456");
    EXPECT_EQ(window.Read(out, 1), 0u);
    EXPECT_EQ(window.Seek(-1, SEEK_FROM_END), 3);
    EXPECT_EQ(window.Write("AB", 2), 1u); // only the window's last byte
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(inner->data()), 10), "012345A789");
    EXPECT_FALSE(window.SetSize(10));
    EXPECT_EQ(inner->GetSize(), 10);
}

TEST(IoFiles, LocalFileModes) {
    CTempDir dir;
    const CString path = dir.file("f.bin");
    CFile file;
    EXPECT_FALSE(file.Open(path, 0x12)) << "reading a file that does not exist";
    ASSERT_TRUE(file.Open(path, 0x28));
    EXPECT_TRUE(file.WriteBytes("hello", 5));
    file.Close();
    EXPECT_EQ(file.Write("x", 1), 0u) << "a closed file moves nothing";

    ASSERT_TRUE(file.Open(path, 0x12));
    EXPECT_EQ(file.GetSize(), 5);
    char out[5];
    EXPECT_TRUE(file.ReadBytes(out, 5));
    EXPECT_EQ(file.Write("x", 1), 0u) << "opened for reading only";
    file.Close();

    // 0x32 opens the existing file for reading and writing without cutting it.
    ASSERT_TRUE(file.Open(path, 0x32));
    file.Seek(0, SEEK_FROM_END);
    file.WriteString("!");
    file.SeekToBegin();
    char all[6];
    EXPECT_TRUE(file.ReadBytes(all, 6));
    EXPECT_EQ(std::string(all, 6), "hello!");
    file.Close();

    // 0x38 replaces the content and allows writing at any position.
    ASSERT_TRUE(file.Open(path, 0x38));
    EXPECT_EQ(file.GetSize(), 0);
    file.Seek(4, SEEK_FROM_BEGIN);
    file.PutChar('z');
    file.SeekToBegin();
    EXPECT_EQ(file.GetSize(), 5);
    EXPECT_EQ(file.GetDWORD(), 0u);
    EXPECT_EQ(file.GetBYTE(), 'z');
    EXPECT_TRUE(file.SetSize(2));
    EXPECT_EQ(file.GetSize(), 2);

    EXPECT_TRUE(file.canRead());
    EXPECT_TRUE(file.canWrite());
    EXPECT_EQ(file.fileSystem(), fileSystem());
    EXPECT_STREQ(file.filename().c_str(), path.c_str());
    // Reopening for reading keeps the content and the position.
    file.SetPosition(1);
    ASSERT_TRUE(file.Reopen(0x12));
    EXPECT_TRUE(file.canRead());
    EXPECT_FALSE(file.canWrite());
    EXPECT_EQ(file.GetPosition(), 1);
    EXPECT_EQ(file.GetSize(), 2);
    EXPECT_FALSE(CMemFile().Reopen(0x12)) << "a memory file has nothing to reopen";

    EXPECT_FALSE(file.Open(dir.path(), 0x12)) << "a directory is not a file";
}

// Two parts written one after the other at the position, by a local file in one call and by the
// others part by part: the same bytes either way, empty parts included.
TEST(IoFiles, TwoPartWritesLandInOrderAtThePosition) {
    CTempDir dir;
    std::vector<std::uint8_t> big(3u << 20);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7 + (i >> 12));
    const struct {
        const char* what;
        std::size_t first, second;
    } cases[] = {
        {"a header and a frame", 24, big.size() - 24},
        {"no header", 0, 1000},
        {"nothing after the header", 40, 0},
        {"both empty", 0, 0},
    };
    for (const auto& c : cases) {
        const std::uint8_t* first = big.data();
        const std::uint8_t* second = big.data() + c.first;
        std::vector<std::uint8_t> expected = {'A', 'B'};
        expected.insert(expected.end(), big.begin(), big.begin() + static_cast<long>(c.first + c.second));
        expected.push_back('Z');

        CFile file;
        ASSERT_TRUE(file.Open(dir.file("two.bin"), 0x38)) << c.what;
        CMemFile memory;
        for (IFile* f : {static_cast<IFile*>(&file), static_cast<IFile*>(&memory)}) {
            f->WriteBytes("AB", 2);
            EXPECT_TRUE(f->WriteBytes(first, c.first, second, c.second)) << c.what;
            EXPECT_EQ(f->GetPosition(), static_cast<std::int64_t>(2 + c.first + c.second)) << c.what;
            f->PutChar('Z');
            std::vector<std::uint8_t> got(expected.size());
            f->SeekToBegin();
            ASSERT_TRUE(f->ReadBytes(got.data(), got.size())) << c.what;
            EXPECT_TRUE(got == expected) << c.what;
        }
        file.Close();
        EXPECT_FALSE(file.WriteBytes("x", 1, "y", 1)) << "a closed file writes nothing";
    }
}

// Room set aside for a file leaves its size and bytes as they were; cutting the file to its own
// size gives the unused room back. A file system without reservations answers false and the
// file is the same.
TEST(IoFiles, ReservedRoomLeavesTheFileAsItIs) {
    CTempDir dir;
    const CString path = dir.file("reserved.bin");
    auto blocks = [&] {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_blocks) : -1;
    };
    CFile file;
    ASSERT_TRUE(file.Open(path, 0x38));
    ASSERT_TRUE(file.WriteBytes("head", 4));
    const bool reserved = file.Preallocate(8 << 20);
    EXPECT_EQ(file.GetSize(), 4);
    EXPECT_EQ(file.GetPosition(), 4);
    if (reserved) {
        EXPECT_GE(blocks(), (8 << 20) / 512) << "the room is on the disk";
    }
    ASSERT_TRUE(file.WriteBytes("tail", 4));
    EXPECT_TRUE(file.SetSize(file.GetSize()));
    EXPECT_LT(blocks(), (1 << 20) / 512) << "unused room given back";
    file.Close();
    EXPECT_EQ(ReadWholeFile(path), "headtail");
    EXPECT_FALSE(file.Preallocate(1)) << "a closed file reserves nothing";
    EXPECT_FALSE(CMemFile().Preallocate(1));
}

} // namespace
