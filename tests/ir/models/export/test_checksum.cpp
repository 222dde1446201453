// The package checksum: its polynomial against an independent table and against crcmod, and the
// once-built shared table.
#include "tyxir/export/internal/CalcCrcQmtFile.h"

#include "TestBytes.h"

#include "tyx/FileSystem.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::uint32_t Checksum(const std::vector<std::uint8_t>& bytes) {
    CCalcCrcQmtFile crc;
    crc.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return crc.value();
}

// The byte strings the checksum is compared on.
std::vector<std::vector<std::uint8_t>> Samples() {
    return {{},
            Bytes("123456789"),
            {0x00},
            {0xFF},
            Bytes("QMT_\0\0"),
            qmttest::Pattern(4096, 1),
            qmttest::Pattern(10007, 2)};
}

// The table by the other construction: i bit-reversed into the top byte, eight left-shifting
// steps with the normal-form polynomial, the result bit-reversed.
std::uint32_t Reverse(std::uint32_t v) {
    std::uint32_t r = 0;
    for (int bit = 0; bit < 32; ++bit)
        r |= ((v >> bit) & 1u) << (31 - bit);
    return r;
}

TEST(CalcCrcQmtFile, IsCrc32cWithItsCheckValue) {
    EXPECT_EQ(Checksum(Bytes("123456789")), 0xE3069283u);
    EXPECT_EQ(Checksum({}), 0u);
    CCalcCrcQmtFile fresh;
    EXPECT_EQ(fresh.crc(), 0xFFFFFFFFu);
}

TEST(CalcCrcQmtFile, TableEqualsTheLeftShiftingConstruction) {
    const std::uint32_t g = 0x1EDC6F41u;
    const std::uint32_t* table = CCalcCrcQmtFile::Table();
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = Reverse(i);
        for (int step = 0; step < 8; ++step)
            c = (c & 0x80000000u) ? (c << 1) ^ g : c << 1;
        ASSERT_EQ(table[i], Reverse(c)) << "entry " << i;
    }
}

TEST(CalcCrcQmtFile, ByteWiseAndBlockWiseFeedingAgree) {
    for (const auto& sample : Samples()) {
        CCalcCrcQmtFile bytewise;
        for (std::uint8_t b : sample)
            bytewise.Write(&b, 1);
        EXPECT_EQ(bytewise.value(), Checksum(sample)) << sample.size() << " bytes";
        EXPECT_EQ(bytewise.GetSize(), static_cast<std::int64_t>(sample.size()));
    }
}

TEST(CalcCrcQmtFile, TypedHelpersFeedTheFileEncoding) {
    CCalcCrcQmtFile typed;
    typed.PutDWORD(0x04030201u);
    typed.PutInt64(-2);
    typed.PutString("ab");
    EXPECT_EQ(typed.value(),
              Checksum({1, 2, 3, 4, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 'a', 'b'}));
}

TEST(CalcCrcQmtFile, IsAWriteOnlySink) {
    CCalcCrcQmtFile crc;
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_EQ(crc.Write(buffer, 4), 4u);
    EXPECT_EQ(crc.Read(buffer, 4), 0u);
    EXPECT_EQ(crc.GetPosition(), 4);
    EXPECT_EQ(crc.Seek(0, tyx::SEEK_FROM_BEGIN), 4);
    EXPECT_FALSE(crc.SetSize(0));
    EXPECT_FALSE(crc.canRead());
    EXPECT_TRUE(crc.canWrite());
    EXPECT_EQ(crc.filename(), tyx::CString("none"));
    EXPECT_EQ(crc.fileSystem(), tyx::fileSystem());
}

// crcmod (python3-crcmod) computes CRC-32C independently.
TEST(CalcCrcQmtFile, EqualsCrcmod) {
    std::string command =
        tyx::test::ShellQuote(tyx::test::Python()) + " " +
        tyx::test::ShellQuote(tyx::test::SourcePath("tests/ir/models/export/qmt_package.py")) + " crc";
    static const char* hex = "0123456789abcdef";
    const auto samples = Samples();
    for (const auto& sample : samples) {
        std::string text = sample.empty() ? "''" : "";
        for (std::uint8_t b : sample) {
            text += hex[b >> 4];
            text += hex[b & 15];
        }
        command += " " + text;
    }
    int status = -1;
    std::istringstream answers(tyx::test::RunCommand(command, &status));
    ASSERT_EQ(status, 0);
    for (const auto& sample : samples) {
        std::string answer;
        ASSERT_TRUE(answers >> answer);
        EXPECT_EQ(std::stoul(answer, nullptr, 16), Checksum(sample)) << sample.size() << " bytes";
    }
}

// Run in a process of its own (each test is), so these are the first checksum objects.
TEST(CalcCrcQmtFile, FirstObjectsOnTwoThreadsSeeOneWholeTable) {
    std::latch start(2);
    std::uint32_t results[2] = {};
    auto worker = [&](int index) {
        start.arrive_and_wait();
        CCalcCrcQmtFile crc;
        crc.Write("123456789", 9);
        results[index] = crc.value();
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    EXPECT_EQ(results[0], 0xE3069283u);
    EXPECT_EQ(results[1], 0xE3069283u);
}

} // namespace
