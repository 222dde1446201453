// The interpreter's loaders: text, files by path and as core-library files, and ZIP archives made
// by Python's zipfile (stored, deflated, several entries, empty, truncated, damaged, not a ZIP).
#include "TinyGenICam.h"
#include "tyx/File.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tyx::cam::gic;

namespace {

// Runs the fixture script once per process and answers the directory it filled. Both statics are
// set on the first call and later calls reuse them, so a failed script run is remembered too: the
// answer stays the empty string, which SetUp tests for. The temporary directory is itself static
// because the archives have to outlive this call.
std::string FixtureDir() {
    static const std::string dir = [] {
        // One directory per process, removed at its end: the test cases may run in parallel processes.
        static const tyx::test::CTempDir temp("gic_zip_fixtures");
        if (tyx::test::RunPython(tyx::test::SourcePath("tests/genicam/make_zip_fixtures.py"),
                                 {temp.path()}) != 0)
            return std::string();
        return temp.path();
    }();
    return dir;
}

// A file that cannot be opened gives an empty vector, not an error, so a caller that needs the
// file's absence reported must not go through here.
std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Answers "" when f returns normally, so comparing the result with a non-empty message also fails
// if nothing was thrown. Expected texts given as const char* are compared by content, because this
// side is a std::string.
std::string Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

class TinyLoaders : public ::testing::Test {
protected:
    // The directory is checked before a test body runs; with an empty one, Path would build names
    // at the file system's root, such as "/stored.zip".
    void SetUp() override {
        m_dir = FixtureDir();
        if (m_dir.empty())
            TYX_SKIP_MISSING() << "python3 could not make the ZIP fixtures";
    }
    std::string Path(const char* name) const { return m_dir + "/" + name; }
    std::string m_dir;
};

} // namespace

// Loads each archive by three routes into three separate maps and holds them to the same result:
// the first entry's text is parsed, while the raw data stays the archive's own bytes. The routes
// differ in the recorded file name: the path route keeps the last part of the path, the others
// keep the name they were given.
TEST_F(TinyLoaders, ArchivesGiveTheirFirstEntry) {
    const std::vector<char> text = ReadAll(Path("first.xml"));
    for (const char* name : {"stored.zip", "deflated.zip", "several.zip"}) {
        SCOPED_TRACE(name);
        const std::vector<char> archive = ReadAll(Path(name));
        // By path, from memory and from an open file.
        CTinyGenICam byPath, fromMemory, fromFile;
        byPath.LoadXMLFromZipFile(Path(name).c_str());
        fromMemory.LoadXMLFromZip(archive.data(), static_cast<std::uint32_t>(archive.size()), "given.zip");
        // Held as a CFile first because Open is called on that type; the loader then gets the same
        // object as an IFile.
        auto file = tyx::TSharedPtr<tyx::CFile>(new tyx::CFile);
        ASSERT_TRUE(file->Open(Path(name).c_str(), tyx::FILE_READ | tyx::FILE_OPEN_EXISTING));
        fromFile.LoadXMLFromZipFile(tyx::TSharedPtr<tyx::IFile>(file), "file.zip");
        EXPECT_STREQ(name, byPath.source().fileName.c_str());
        EXPECT_STREQ("given.zip", fromMemory.source().fileName.c_str());
        EXPECT_STREQ("file.zip", fromFile.source().fileName.c_str());
        for (CTinyGenICam* map : {&byPath, &fromMemory, &fromFile}) {
            EXPECT_EQ(40u, map->featureCount());
            // A feature named Second must stay unknown, so a loader that merged or picked a later
            // entry of several.zip would fail here.
            EXPECT_FALSE(map->feature("Second"));
            EXPECT_EQ(std::string(text.begin(), text.end()), map->source().text);
            // The sizes are asserted before the memcmp, which would otherwise read past the end of
            // a shorter raw buffer.
            ASSERT_EQ(archive.size(), map->source().rawSize);
            EXPECT_EQ(0, std::memcmp(archive.data(), map->source().rawData(), archive.size()));
        }
    }
}

// Each damaged archive must fail with the same text by path and from memory. A file cut short is
// refused on opening, whereas damaged.zip opens and fails later, while its entry is unpacked.
TEST_F(TinyLoaders, BadArchives) {
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        // minizip does not open an archive without entries.
        {"empty.zip", "File is not a zip."},
        {"truncated.zip", "File is not a zip."},
        {"damaged.zip", "Failed to uncompress xml file."},
        {"notzip.zip", "File is not a zip."},
        {"missing.zip", "Failed to open file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTinyGenICam byPath, fromMemory;
        EXPECT_EQ(c.message, Raised([&] { byPath.LoadXMLFromZipFile(Path(c.name).c_str()); }));
        // There are no bytes to hand over for a file that does not exist: ReadAll would give an
        // empty vector, and the message would then be about a bad ZIP instead of a missing file.
        if (std::string(c.name) == "missing.zip")
            continue;
        const std::vector<char> archive = ReadAll(Path(c.name));
        EXPECT_EQ(c.message, Raised([&] {
                      fromMemory.LoadXMLFromZip(archive.data(), static_cast<std::uint32_t>(archive.size()),
                                                "x");
                  }));
    }
    CTinyGenICam none;
    // A null pointer with length 0 counts as a bad archive, so it must raise the usual message and
    // not be dereferenced.
    EXPECT_EQ("File is not a zip.", Raised([&] { none.LoadXMLFromZip(nullptr, 0, "x"); }));
}

TEST_F(TinyLoaders, TextFiles) {
    const std::vector<char> text = ReadAll(Path("first.xml"));
    // A name given with backslashes keeps the part after the last one.
    const std::string odd = Path("dir\\cam.xml");
    // The backslash is an ordinary character in a POSIX file name, so this writes one file
    // straight into the fixture directory. The unnamed stream is destroyed at the end of the
    // statement, which flushes and closes it before the load below opens the file.
    std::ofstream(odd, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    CTinyGenICam byPath;
    byPath.LoadXMLFromFile(odd.c_str());
    EXPECT_STREQ("cam.xml", byPath.source().fileName.c_str());
    EXPECT_EQ(text.size(), byPath.source().rawSize);
    EXPECT_EQ(40u, byPath.featureCount());
    // For plain XML the raw data and the text are one buffer, compared here by address. An archive
    // differs: its raw data is the packed file and its text the unpacked entry.
    EXPECT_EQ(byPath.source().rawData(), static_cast<const void*>(byPath.source().text));

    CTinyGenICam fromFile;
    auto mem = tyx::CMemFile::Create();
    mem->Write(text.data(), static_cast<std::uint32_t>(text.size()));
    // Writing leaves the position at the end, so without going back the loader would find nothing
    // left to read.
    mem->SeekToBegin();
    fromFile.LoadXMLFromFile(tyx::TSharedPtr<tyx::IFile>(mem), "mem.xml");
    EXPECT_STREQ("mem.xml", fromFile.source().fileName.c_str());
    EXPECT_EQ(40u, fromFile.featureCount());

    CTinyGenICam missing;
    EXPECT_EQ("Failed to open file.", Raised([&] { missing.LoadXMLFromFile(Path("nothing.xml").c_str()); }));

    // Text loads stop at the first zero byte.
    CTinyGenICam fromText;
    fromText.LoadXMLFromString("<R><Integer Name=\"A\"/></R>", "t.xml");
    // 26 is the length of the literal without its closing zero: 3 for the opening R tag, 19 for
    // the Integer element and 4 for the closing tag.
    EXPECT_EQ(26u, fromText.source().rawSize);
    EXPECT_EQ(1u, fromText.featureCount());
}
