// Writing packages with Create and reading them back through the package file system.
#include "PackageFixture.h"

#include "tyx/FileSystem.h"
#include "tyx/Numbers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

using qmttest::CPackageTest;
using qmttest::Exists;
using qmttest::ReadAll;
using qmttest::ReadFile;

// Each test has the fixture build a package from a fixed set of inputs, then opens it through
// CQMTFileSystem and compares what comes back with the bytes that went in. The fixture's
// `package`, `files` and `inputs` are shared state: tests change the first two to steer Create,
// while `inputs` holds the expected names and contents in entry order. The checks rest on one
// layout: header and directory, then the contents back to back, then an optional settings block at
// the very end. Steps whose result is used later are asserted, which leaves the test at once on
// failure; independent checks use EXPECT and carry on.
const std::vector<std::uint8_t> kWorkspace = qmttest::Pattern(1000, 9);

TEST_F(CPackageTest, OpenGivesBackEveryInputUnderItsRelativeName) {
    ASSERT_TRUE(Create(kWorkspace));
    EXPECT_TRUE(CQMTFileSystem::IsQMTFile(package.c_str()));
    CQMTFileSystem fs;
    EXPECT_FALSE(fs.isOpen());
    ASSERT_TRUE(fs.Open(tyx::fileSystem(), package.c_str()));
    EXPECT_TRUE(fs.isOpen());
    EXPECT_EQ(fs.defaultFile(), tyx::CString("movie.zdq"));
    ASSERT_EQ(fs.entries().size(), inputs.size());
    std::int64_t contents = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(inputs[i].name);
        // Entries come back in the order the inputs were given, so one index serves both lists.
        const auto& entry = fs.entries()[i];
        EXPECT_EQ(entry.name, tyx::CString(inputs[i].name.c_str()));
        EXPECT_TRUE(entry.isFile());
        EXPECT_EQ(entry.size, static_cast<std::int64_t>(inputs[i].bytes.size()));
        EXPECT_TRUE(entry.properties.Exists("Offset"));
        auto file = fs.OpenFile(inputs[i].name.c_str(), 0);
        ASSERT_TRUE(file);
        EXPECT_EQ(ReadAll(*file), inputs[i].bytes);
        contents += entry.size;
    }
    auto settings = fs.OpenSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(ReadAll(*settings), kWorkspace);
    const auto packageSize = static_cast<std::int64_t>(std::filesystem::file_size(package));
    // The settings block is the tail of the file, so dataEnd is both the end of the contents and
    // the start of the settings: with 1000 settings bytes it lies 1000 before the file size.
    EXPECT_EQ(fs.dataEnd(), packageSize - static_cast<std::int64_t>(kWorkspace.size()));
    // The contents lie back to back before the settings block.
    EXPECT_EQ(tyx::CInt64::Parse(fs.entries()[0].properties.Get("Offset")), fs.dataEnd() - contents);
}

TEST_F(CPackageTest, ListingAndLookUpWorkOnTheStoredNames) {
    ASSERT_TRUE(Create(kWorkspace));
    CQMTFileSystem fs;
    ASSERT_TRUE(fs.Open(tyx::fileSystem(), package.c_str()));
    EXPECT_TRUE(fs.IsFile("cal/lens.cal"));
    // Look-up takes the whole stored name; the last part alone does not find a file in a
    // subfolder.
    EXPECT_FALSE(fs.FileExists("lens.cal"));
    // An empty mask lists everything in the folder, and "." stands for the top of the package.
    EXPECT_EQ(fs.GetDirectoryListing("cal", "").size(), 1u);
    EXPECT_EQ(fs.GetDirectoryListing(".", "movie.*").size(), 2u);
    EXPECT_FALSE(fs.OpenFile("missing.zdq", 0));
    // A folder name is known to the package but cannot be opened as a file.
    EXPECT_FALSE(fs.OpenFile("cal", 0));
}

TEST_F(CPackageTest, WithoutSettingsThePackageEndsAfterTheContents) {
    ASSERT_TRUE(Create({}));
    CQMTFileSystem fs;
    ASSERT_TRUE(fs.Open(tyx::fileSystem(), package.c_str()));
    EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(package)), fs.dataEnd());
    // An open package without settings still hands out a file object, of size 0; null is what a
    // closed one returns.
    auto settings = fs.OpenSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetSize(), 0);
}

TEST_F(CPackageTest, WriteSettingsLeavesExactlyTheNewBlock) {
    struct SCase {
        std::size_t before, after;
    };
    // The pairs cover shrinking, growing, removing and adding the block. Going from 1000 to 10
    // bytes must also cut the file by 990, or old settings would trail the new ones.
    for (const SCase c : {SCase{1000, 10}, SCase{10, 5000}, SCase{300, 0}, SCase{0, 64}}) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
        const std::vector<std::uint8_t> block = qmttest::Pattern(c.after, 4);
        ASSERT_TRUE(Create(qmttest::Pattern(c.before, 5)));
        {
            CQMTFileSystem fs;
            ASSERT_TRUE(fs.Open(tyx::fileSystem(), package.c_str()));
            // Removing the block is asked for with a null pointer and size 0.
            ASSERT_TRUE(fs.WriteSettings(block.empty() ? nullptr : block.data(),
                                         static_cast<unsigned>(block.size())));
            EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(package)),
                      fs.dataEnd() + static_cast<std::int64_t>(c.after));
            EXPECT_EQ(ReadAll(*fs.OpenSettings()), block);
            // The packed files still read as before.
            EXPECT_EQ(ReadAll(*fs.OpenFile("movie.inf", 0)), inputs[1].bytes);
        }
        // The first file system has left its scope by now, so this one reads what really reached
        // the disk and not anything the writer still held.
        CQMTFileSystem again;
        ASSERT_TRUE(again.Open(tyx::fileSystem(), package.c_str()));
        EXPECT_EQ(ReadAll(*again.OpenSettings()), block);
    }
}

TEST_F(CPackageTest, ProgressCountsTheContentsAndCanStopThePackage) {
    std::vector<std::pair<long long, long long>> calls;
    ASSERT_TRUE(Create(kWorkspace, CQMTFileSystem::FProgress::FromLamda([&](long long done, long long total) {
                           calls.emplace_back(done, total);
                           // Returning false lets Create go on; returning true, as further down,
                           // stops it.
                           return false;
                       })));
    long long total = 0;
    for (const auto& input : inputs)
        total += static_cast<long long>(input.bytes.size());
    ASSERT_FALSE(calls.empty());
    // The final report has done equal to total, and total counts only the packed files' bytes, not
    // header, directory or settings.
    EXPECT_EQ(calls.back(), std::make_pair(total, total));
    // Strictly greater: a report that repeats the same count would fail here too.
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_GT(calls[i].first, calls[i - 1].first);

    int asked = 0;
    // The package from the first run is still at this path, so its absence afterwards shows that a
    // stopped Create also leaves no older package behind.
    EXPECT_FALSE(Create(kWorkspace, CQMTFileSystem::FProgress::FromLamda([&](long long, long long) {
                            ++asked;
                            return true;
                        })));
    // After the first true the callback is not asked again.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Exists(package));
}

TEST_F(CPackageTest, AMissingInputWritesNothing) {
    // Only the list handed to Create grows; `inputs` stays as it was. One unreadable file fails
    // the whole package instead of being skipped.
    files.push_back(tyx::CString(dir.file("in/missing.zdq").c_str()));
    EXPECT_FALSE(Create(kWorkspace));
    EXPECT_FALSE(Exists(package));
}

TEST_F(CPackageTest, AnOutputThatCannotBeMadeFails) {
    package = dir.file("no/such/folder/out.qmt");
    EXPECT_FALSE(Create(kWorkspace));
}

// The file-size limit of the process makes a write store fewer bytes than asked, at the header,
// in the directory, in the contents, at the checksum or in the settings block.
TEST_F(CPackageTest, AShortWriteFailsAndDeletesThePackage) {
    ASSERT_TRUE(Create(kWorkspace));
    const auto whole = static_cast<rlim_t>(std::filesystem::file_size(package));
    // Removed so that a file found after a limited run can only come from that run.
    std::filesystem::remove(package);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, the write past the limit returns short or
    // fails, which is the path under test.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    // The last two limits are relative to the full size: the settings are the final 1000 bytes, so
    // whole - 500 breaks off in their middle and whole - 1 loses just the last byte.
    for (const rlim_t limit : {rlim_t{3}, rlim_t{16}, rlim_t{40}, rlim_t{100}, rlim_t{5000}, rlim_t{16000},
                               whole - 500, whole - 1}) {
        SCOPED_TRACE(testing::Message() << "limit " << limit << " of " << whole);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard one stays, so the process may raise the soft
        // limit again without privileges.
        small.rlim_cur = limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool created = Create(kWorkspace);
        // Restored before any expectation, because the limit holds for every file the process
        // writes, including redirected test output.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
        EXPECT_FALSE(created);
        EXPECT_FALSE(Exists(package));
    }
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(Create(kWorkspace));
}

TEST_F(CPackageTest, TheFileSystemInterfaceIsReadOnly) {
    ASSERT_TRUE(Create(kWorkspace));
    const auto before = ReadFile(package);
    CQMTFileSystem fs;
    ASSERT_TRUE(fs.Open(tyx::fileSystem(), package.c_str()));
    EXPECT_FALSE(fs.RemoveFile("movie.zdq"));
    EXPECT_FALSE(fs.MakeDir("new", true));
    EXPECT_FALSE(fs.RemoveDir("cal", true));
    EXPECT_EQ(fs.entries().size(), inputs.size());
    EXPECT_TRUE(fs.OpenFile("movie.zdq", 0));
    fs.Close();
    EXPECT_EQ(ReadFile(package), before);
}

TEST_F(CPackageTest, CloseDropsTheEntriesAndKeepsTheDefaultName) {
    ASSERT_TRUE(Create(kWorkspace));
    CQMTFileSystem fs;
    ASSERT_TRUE(fs.Open(tyx::fileSystem(), package.c_str()));
    fs.Close();
    EXPECT_FALSE(fs.isOpen());
    EXPECT_TRUE(fs.entries().empty());
    EXPECT_FALSE(fs.OpenFile("movie.zdq", 0));
    EXPECT_FALSE(fs.OpenSettings());
    // Pointer and size are valid here, so the refusal comes from the closed state alone.
    EXPECT_FALSE(fs.WriteSettings(kWorkspace.data(), 4));
    EXPECT_EQ(fs.defaultFile(), tyx::CString("movie.zdq"));
}

TEST_F(CPackageTest, WhatIsNoPackageDoesNotOpen) {
    qmttest::WriteFile(dir.file("plain.bin"), qmttest::Pattern(100, 6));
    qmttest::WriteFile(dir.file("magic-only.qmt"), {'Q', 'M', 'T', '_'});
    CQMTFileSystem fs;
    for (const char* name : {"plain.bin", "magic-only.qmt", "missing.qmt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs.Open(tyx::fileSystem(), dir.file(name).c_str()));
        EXPECT_FALSE(fs.isOpen());
    }
    EXPECT_FALSE(CQMTFileSystem::IsQMTFile(dir.file("plain.bin").c_str()));
    // IsQMTFile looks at the four leading bytes only, so it accepts a file that Open then rejects
    // for lack of a directory.
    EXPECT_TRUE(CQMTFileSystem::IsQMTFile(dir.file("magic-only.qmt").c_str()));
    EXPECT_FALSE(CQMTFileSystem::IsQMTFile(dir.file("missing.qmt").c_str()));
    EXPECT_FALSE(fs.Open(nullptr, package.c_str()));
}

// Changing one byte: every byte of the header and the directory, and the first 4096 bytes of a
// packed file, are guarded; later content bytes and the settings block are not.
TEST_F(CPackageTest, CorruptionOfAGuardedByteFailsOpen) {
    ASSERT_TRUE(Create(kWorkspace));
    const std::vector<std::uint8_t> good = ReadFile(package);
    std::int64_t movie = 0, directoryEnd = 0, dataEnd = 0;
    {
        CQMTFileSystem fs;
        ASSERT_TRUE(fs.Open(tyx::fileSystem(), package.c_str()));
        movie = tyx::CInt64::Parse(fs.entries()[0].properties.Get("Offset"));
        // The contents start right behind the directory, so the first entry's offset is also where
        // the directory ends.
        directoryEnd = movie;
        dataEnd = fs.dataEnd();
    }
    const std::int64_t calibration =
        movie + static_cast<std::int64_t>(inputs[0].bytes.size() + inputs[1].bytes.size());
    struct SCase {
        std::int64_t offset;
        bool opens;
    };
    std::vector<SCase> cases;
    for (std::int64_t p = 0; p < directoryEnd; ++p)
        cases.push_back({p, false});
    // First and last bytes of the guarded stretch: offsets 0 to 4095 within a file are covered,
    // and 4096 is the first that is not.
    for (std::int64_t p : {movie, movie + 1, movie + 4095, calibration, calibration + 4095})
        cases.push_back({p, false});
    // Changes here go unnoticed by Open, in late content bytes as well as in the first and last of
    // the 1000 settings bytes.
    for (std::int64_t p : {movie + 4096, movie + 3 * 4096 + 699, calibration + 4096, dataEnd, dataEnd + 999})
        cases.push_back({p, true});
    const std::string copy = dir.file("changed.qmt");
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte " << c.offset);
        std::vector<std::uint8_t> changed = good;
        // Flipping one bit guarantees a byte that differs from the original, whatever its value
        // was.
        changed[static_cast<std::size_t>(c.offset)] ^= 0x10;
        qmttest::WriteFile(copy, changed);
        CQMTFileSystem fs;
        EXPECT_EQ(fs.Open(tyx::fileSystem(), copy.c_str()), c.opens);
        EXPECT_EQ(fs.isOpen(), c.opens);
        if (!c.opens) {
            EXPECT_TRUE(fs.entries().empty());
        }
        // Only damage to bytes 0 to 3 changes this answer; from byte 4 on the file still counts as
        // a package, even where Open refuses it.
        EXPECT_EQ(CQMTFileSystem::IsQMTFile(copy.c_str()), c.offset >= 4);
    }
}

TEST_F(CPackageTest, OpeningAnotherPackageReplacesTheFirst) {
    ASSERT_TRUE(Create(kWorkspace));
    const std::string first = dir.file("first.qmt");
    std::filesystem::rename(package, first);
    // One file fewer and no settings make the second package differ from the first, so the entry
    // count and settings size tell which one is open.
    files.remove(files.size() - 1);
    ASSERT_TRUE(Create({}));
    CQMTFileSystem fs;
    ASSERT_TRUE(fs.Open(tyx::fileSystem(), first.c_str()));
    ASSERT_TRUE(fs.Open(tyx::fileSystem(), package.c_str()));
    EXPECT_EQ(fs.entries().size(), inputs.size() - 1);
    EXPECT_EQ(fs.OpenSettings()->GetSize(), 0);
    // A failed Open does not fall back to the package that was open before; its entries are gone.
    EXPECT_FALSE(fs.Open(tyx::fileSystem(), dir.file("missing.qmt").c_str()));
    EXPECT_TRUE(fs.entries().empty());
}

// The default file is named as its entry: the bare name when every file shares its folder, else
// its path below the common parent, under which the package serves it.
TEST_F(CPackageTest, TheDefaultFileIsNamedAsItsEntry) {
    struct Case {
        std::vector<std::string> files; // relative to the scratch folder; the first is the main file
        const char* name;
    };
    const Case cases[] = {
        {{"a/movie.zdq"}, "movie.zdq"},
        {{"a/movie.raw", "a/movie.info"}, "movie.raw"},
        {{"a/b/movie.raw", "a/c/info.info"}, "b/movie.raw"},
        {{"a/movie.raw", "a/sub/info.info"}, "movie.raw"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, d0, d1 and so on, so files of one case cannot turn up in
        // another.
        const std::string root = dir.file(std::string("d").append(std::to_string(n++)));
        tyx::TArray<tyx::CString> list;
        for (const std::string& f : c.files) {
            std::filesystem::create_directories(std::filesystem::path(root + "/" + f).parent_path());
            qmttest::WriteFile(root + "/" + f, qmttest::Pattern(100, 5));
            list.push_back(tyx::CString((root + "/" + f).c_str()));
        }
        // The name is derived from the same list that Create receives. For a/b/movie.raw and
        // a/c/info.info the common parent is a, which gives b/movie.raw.
        const tyx::CString name = CQMTFileSystem::DefaultFileFor(list, list[0]);
        EXPECT_EQ(name, tyx::CString(c.name));
        const std::string out = root + "/p.qmt";
        ASSERT_TRUE(CQMTFileSystem::Create(out.c_str(), list, name, nullptr, 0, {}));
        CQMTFileSystem fs;
        ASSERT_TRUE(fs.Open(tyx::fileSystem(), out.c_str()));
        EXPECT_EQ(fs.defaultFile(), name);
        EXPECT_TRUE(fs.OpenFile(fs.defaultFile(), 0));
    }
}

// Inputs given relative to the working folder are named below their common parent, as absolute
// ones are, never with the working folder's path in front.
TEST_F(CPackageTest, RelativeInputsAreNamedBelowTheirCommonParent) {
    struct Case {
        std::vector<std::string> files; // relative to the working folder; the first is the main file
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{"r/a/movie.zdq"}, {"movie.zdq"}},
        {{"r/a/b/movie.raw", "r/a/c/info.info"}, {"b/movie.raw", "c/info.info"}},
        {{"./r/a/movie.raw", "r/a/../a/sub/info.info"}, {"movie.raw", "sub/info.info"}},
    };
    // Back to the folder the test began in, however the test ends.
    struct SWorkingFolder {
        std::filesystem::path before = std::filesystem::current_path();
        // Runs on an early return from a failed assertion too. The working folder belongs to the
        // whole process, so later tests would otherwise start in the scratch folder.
        ~SWorkingFolder() { std::filesystem::current_path(before); }
    } restore;
    std::filesystem::current_path(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files[0]);
        tyx::TArray<tyx::CString> list;
        for (const std::string& f : c.files) {
            std::filesystem::create_directories(std::filesystem::path(f).parent_path());
            qmttest::WriteFile(f, qmttest::Pattern(100, 5));
            list.push_back(tyx::CString(f.c_str()));
        }
        // In the third case "./r/a" and "r/a/../a" are the same folder once the dots are resolved,
        // so the common parent is r/a and the names are movie.raw and sub/info.info.
        const tyx::CString name = CQMTFileSystem::DefaultFileFor(list, list[0]);
        EXPECT_EQ(name, tyx::CString(c.names[0].c_str()));
        ASSERT_TRUE(CQMTFileSystem::Create("r/p.qmt", list, name, nullptr, 0, {}));
        CQMTFileSystem fs;
        ASSERT_TRUE(fs.Open(tyx::fileSystem(), "r/p.qmt"));
        ASSERT_EQ(fs.entries().size(), c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(fs.entries()[i].name, tyx::CString(c.names[i].c_str()));
        EXPECT_TRUE(fs.OpenFile(fs.defaultFile(), 0));
        // Closed first, since the package itself lies in r, which is deleted next so that the
        // following case starts from an empty folder.
        fs.Close();
        std::filesystem::remove_all("r");
    }
}

} // namespace
