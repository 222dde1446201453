// The package format against an independent reader and writer (qmt_package.py, written from
// docs/formats/qmt-package.md): it reads what Create wrote, and Open serves or refuses what it
// writes, crafted packages among them.
#include "PackageFixture.h"

#include "tyx/FileSystem.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using qmttest::CPackageTest;
using qmttest::ReadAll;

std::string Peer(const std::string& arguments, int& status) {
    const std::string script = tyx::test::SourcePath("tests/ir/models/export/qmt_package.py");
    return tyx::test::RunCommand(tyx::test::ShellQuote(tyx::test::Python()) + " " +
                                     tyx::test::ShellQuote(script) + " " + arguments,
                                 &status);
}

std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    if (hex == "-")
        return bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<std::uint8_t> ReadAt(tyx::IFile& file, std::int64_t offset, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    if (file.Seek(offset, tyx::SEEK_FROM_BEGIN) != offset || !file.ReadBytes(bytes.data(), count))
        bytes.clear();
    return bytes;
}

// Bytes of a multiplicative hash of their offset: unlike the fixture's pattern, they do not
// repeat every 128 KiB, so one copy block never equals another.
std::vector<std::uint8_t> Unrepeated(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(i) * 2654435761u) >> 24);
    return bytes;
}

TEST_F(CPackageTest, ThePeerReadsWhatCreateWrote) {
    struct SCase {
        const char* what;
        std::vector<std::uint8_t> settings;
        // The movie's size when it replaces the fixture's (0 keeps it): Create copies an input a
        // block of 512 KiB at a time and substitutes one block while it reads the next, so two
        // blocks and a tail of bytes that never repeat show a block lost, repeated or
        // substituted for another offset.
        std::size_t movieSize;
    };
    const SCase cases[] = {
        {"settings", qmttest::Pattern(777, 8), 0},
        {"no settings", {}, 0},
        {"a movie of two copy blocks and a tail", qmttest::Pattern(777, 8), 2 * 524288 + 4097},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.movieSize != 0) {
            inputs[0].bytes = Unrepeated(c.movieSize);
            qmttest::WriteFile(dir.file("in/" + inputs[0].name), inputs[0].bytes);
        }
        ASSERT_TRUE(Create(c.settings));
        const std::string out = dir.file(std::string("unpacked ") + c.what);
        int status = -1;
        const std::string report =
            Peer("extract " + tyx::test::ShellQuote(package) + " " + tyx::test::ShellQuote(out), status);
        ASSERT_EQ(status, 0) << report;
        EXPECT_NE(report.find("default movie.zdq\n"), std::string::npos) << report;
        for (const auto& input : inputs) {
            SCOPED_TRACE(input.name);
            EXPECT_NE(report.find("entry " + input.name + " "), std::string::npos) << report;
            EXPECT_EQ(qmttest::ReadFile(out + "/" + input.name), input.bytes);
        }
        EXPECT_EQ(qmttest::ReadFile(out + "/settings.block"), c.settings);
    }
}

struct SCrafted {
    const char* name;
    bool opens;
};

// The cases of the peer's writer (its CASES table); "accept-" ones must be served whole.
const SCrafted kCrafted[] = {
    {"accept-plain", true},
    {"accept-gap", true},
    {"accept-padded-record", true},
    {"accept-no-settings", true},
    {"accept-no-entries", true},
    {"accept-apart", true},
    {"accept-sparse-past-4gib", true},
    {"refuse-checksum", false},
    {"refuse-truncated-directory", false},
    {"refuse-truncated-contents", false},
    {"refuse-dir-offset-past-end", false},
    {"refuse-dir-offset-in-header", false},
    {"refuse-huge-count", false},
    {"refuse-count-past-directory", false},
    {"refuse-huge-default-name", false},
    {"refuse-huge-record-name", false},
    {"refuse-short-record", false},
    {"refuse-record-name-past-record", false},
    {"refuse-huge-record", false},
    {"refuse-offset-past-end", false},
    {"refuse-size-past-end", false},
    {"refuse-size-overflow", false},
    {"refuse-offset-overflow", false},
    {"refuse-negative-size", false},
    {"refuse-negative-offset", false},
    {"refuse-overlaps-header", false},
    {"refuse-overlaps-directory", false},
};

TEST(QmtPeer, CraftedPackagesAreServedOrRefused) {
    tyx::test::CTempDir dir("tyx-qmt-crafted");
    ASSERT_TRUE(dir.valid());
    for (const SCrafted& c : kCrafted) {
        SCOPED_TRACE(c.name);
        int status = -1;
        const std::string expected =
            Peer("craft " + tyx::test::ShellQuote(dir.path()) + " " + c.name, status);
        ASSERT_EQ(status, 0) << expected;
        const std::string path = dir.file(std::string(c.name) + ".qmt");
        CQMTFileSystem fs;
        const bool opened = fs.Open(tyx::fileSystem(), path.c_str());
        EXPECT_EQ(opened, c.opens);
        if (!opened) {
            EXPECT_FALSE(fs.isOpen());
            EXPECT_TRUE(fs.entries().empty());
            EXPECT_FALSE(fs.OpenSettings());
            std::remove(path.c_str());
            continue;
        }
        std::istringstream lines(expected);
        std::string kind, name, hex;
        std::size_t served = 0;
        while (lines >> kind) {
            if (kind == "settings") {
                lines >> hex;
                auto settings = fs.OpenSettings();
                ASSERT_TRUE(settings);
                EXPECT_EQ(ReadAll(*settings), FromHex(hex));
                continue;
            }
            std::int64_t size = 0;
            ASSERT_TRUE(lines >> name >> size >> hex);
            SCOPED_TRACE(name);
            const std::size_t slash = hex.find('/');
            const auto head = FromHex(hex.substr(0, slash));
            const auto tail = FromHex(hex.substr(slash + 1));
            auto file = fs.OpenFile(name.c_str(), 0);
            ASSERT_TRUE(file);
            EXPECT_EQ(file->GetSize(), size);
            EXPECT_EQ(ReadAt(*file, 0, head.size()), head);
            EXPECT_EQ(ReadAt(*file, size - static_cast<std::int64_t>(tail.size()), tail.size()), tail);
            ++served;
        }
        EXPECT_EQ(served, fs.entries().size());
        fs.Close();
        std::remove(path.c_str());
    }
}

} // namespace
