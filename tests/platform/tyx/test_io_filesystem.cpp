// File systems: the local one in a temporary folder, copies, the flat and the resource ones.
#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/Resources.h"
#include "tyx/ZipReader.h"

#include "io_test_support.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

using namespace tyx;

namespace {

std::set<std::string> namesOf(const IFileSystem::CDirectoryListing& listing) {
    std::set<std::string> names;
    for (const auto& entry : listing)
        names.insert(entry.name.str());
    return names;
}

TEST(IoFileSystem, ListingsMatchTheirPattern) {
    CTempDir dir;
    IFileSystem* fs = fileSystem();
    for (const char* name : {"libtyxcamGEV.so", "libtyxcamKDW.so", "libtyxcamui.so", "notes.txt", "Iron.PAL"})
        WriteWholeFile(dir.file(name), "x");
    ASSERT_TRUE(fs->MakeDir(dir.file("sub"), false));

    const struct {
        const char* pattern;
        std::set<std::string> names;
    } cases[] = {
        {"", {"libtyxcamGEV.so", "libtyxcamKDW.so", "libtyxcamui.so", "notes.txt", "Iron.PAL", "sub"}},
        {"*", {"libtyxcamGEV.so", "libtyxcamKDW.so", "libtyxcamui.so", "notes.txt", "Iron.PAL", "sub"}},
        {"libtyxcam*.so", {"libtyxcamGEV.so", "libtyxcamKDW.so", "libtyxcamui.so"}},
        {"*.txt|*.pal", {"notes.txt", "Iron.PAL"}},
        {"nothing*", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto listing = fs->GetDirectoryListing(dir.path(), c.pattern);
        EXPECT_EQ(namesOf(listing), c.names);
        for (const auto& entry : listing) {
            EXPECT_STREQ(entry.fullPath.c_str(), path::MakePath(dir.path(), entry.name).c_str());
            EXPECT_EQ(entry.isDirectory(), entry.name.Equals("sub"));
            EXPECT_EQ(entry.size, entry.isFile() ? 1 : 0);
            EXPECT_GT(entry.time.ticks(), 116444736000000000LL); // after 1970
        }
    }
    EXPECT_EQ(fs->GetDirectoryListing(dir.file("missing"), "*").size(), 0u);
}

TEST(IoFileSystem, QuestionsAndChanges) {
    CTempDir dir;
    IFileSystem* fs = fileSystem();
    const CString file = dir.file("a.txt");
    WriteWholeFile(file, "abc");
    EXPECT_TRUE(fs->FileExists(file));
    EXPECT_TRUE(fs->IsFile(file));
    EXPECT_FALSE(fs->IsDirectory(file));
    EXPECT_TRUE(fs->IsDirectory(dir.path()));
    EXPECT_FALSE(fs->IsFile(dir.path()));
    EXPECT_FALSE(fs->FileExists(dir.file("b.txt")));
    const auto info = fs->GetInfo(dir.file("b.txt"));
    EXPECT_LT(info.type(), 0) << "a missing entry reads as a negative type";

    const CString deep = dir.file("x/y/z");
    EXPECT_FALSE(fs->MakeDir(deep, false)) << "the parent must exist";
    EXPECT_TRUE(fs->MakeDir(deep, true));
    EXPECT_TRUE(fs->IsDirectory(deep));
    EXPECT_TRUE(fs->MakeDir(deep, true)) << "an existing directory is fine";
    EXPECT_FALSE(fs->MakeDir(path::MakePath(file, "below"), true)) << "a file is in the way";

    EXPECT_FALSE(fs->RemoveFile(dir.path())) << "RemoveFile leaves directories alone";
    EXPECT_TRUE(fs->RemoveFile(file));
    EXPECT_FALSE(fs->FileExists(file));
    EXPECT_FALSE(fs->RemoveFile(file));

    EXPECT_FALSE(fs->RemoveDir(dir.file("x"), false)) << "not empty";
    EXPECT_TRUE(fs->RemoveDir(dir.file("x"), true));
    EXPECT_FALSE(fs->IsDirectory(dir.file("x")));

    const CString temp = fs->GetTempFilename();
    ASSERT_FALSE(temp.empty());
    EXPECT_TRUE(fs->IsFile(temp));
    EXPECT_FALSE(temp.Equals(fs->GetTempFilename()));
    fs->RemoveFile(temp);
}

void countProgress(std::int64_t done, std::int64_t total, void* context) {
    auto* calls = static_cast<std::vector<std::pair<std::int64_t, std::int64_t>>*>(context);
    calls->emplace_back(done, total);
}

TEST(IoFileSystem, CopiesEveryForm) {
    CTempDir dir;
    IFileSystem* fs = fileSystem();
    const std::string content(300000, 'q');
    const CString source = dir.file("src.bin");
    WriteWholeFile(source, content);

    // File system to file system with progress.
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    ASSERT_TRUE(fs->Copy(source, dir.file("copy1.bin"), false, countProgress, &calls));
    EXPECT_EQ(ReadWholeFile(dir.file("copy1.bin")), content);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (std::pair<std::int64_t, std::int64_t>(300000, 300000)));
    EXPECT_FALSE(fs->Copy(source, dir.file("copy1.bin"), false)) << "no overwrite of an existing target";

    // An open file into a file system, overwriting.
    TSharedPtr<CMemFile> memory = CMemFile::Create();
    memory->WriteString("from memory"); // the position stays at the end: the whole file is copied
    ASSERT_TRUE(
        IFileSystem::Copy(TSharedPtr<IFile>(memory), fs, dir.file("copy1.bin"), true, nullptr, nullptr));
    EXPECT_EQ(ReadWholeFile(dir.file("copy1.bin")), "from memory");

    // A file of a file system into an open destination, from the destination's position, with a
    // destination that does not own its object.
    CMemFile target;
    target.WriteString(">>");
    ASSERT_TRUE(IFileSystem::Copy(
        fs, source, TSharedPtr<IFile>(&target, TSharedPtr<IFile>::BorrowedDeleter()), nullptr, nullptr));
    EXPECT_EQ(target.size(), content.size() + 2);
    EXPECT_EQ(target.data()[0], '>');

    EXPECT_FALSE(IFileSystem::Copy(fs, dir.file("missing"), TSharedPtr<IFile>(CMemFile::Create())));
}

TEST(IoFileSystem, FlatFileSystemListsItsEntries) {
    CFlatFileSystem flat;
    for (const char* name : {"movie.zdq", "cal/cal.cal", "info.xml"}) {
        IFileSystem::CDirectoryEntry entry;
        entry.fullPath = flat.GetFullPath(name);
        entry.name = path::GetFilename(name);
        entry.attributes = IFileSystem::ATTR_FILE;
        entry.size = 10;
        entry.properties.SetInt64("Offset", 1234);
        flat.AddEntry(entry);
    }
    EXPECT_EQ(namesOf(flat.GetDirectoryListing("", "")), (std::set<std::string>{"movie.zdq", "info.xml"}));
    EXPECT_EQ(namesOf(flat.GetDirectoryListing("cal", "*.cal")), (std::set<std::string>{"cal.cal"}));
    const auto info = flat.GetInfo("movie.zdq");
    EXPECT_TRUE(info.isFile());
    EXPECT_EQ(info.properties.GetInt64("Offset", 0), 1234);
    EXPECT_FALSE(flat.GetInfo("nope").exists());
    EXPECT_FALSE(flat.RemoveFile("movie.zdq"));
    EXPECT_FALSE(flat.MakeDir("d", true));
}

// A zip archive made with minizip in a temporary file and read back into memory.
std::string MakeZip(const CTempDir& dir, const std::vector<std::pair<std::string, std::string>>& members) {
    const CString path = dir.file("archive.zip");
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, content] : members) {
        zip_fileinfo info{};
        EXPECT_EQ(
            zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6),
            ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())), ZIP_OK);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return ReadWholeFile(path);
}

std::string readAll(TSharedPtr<IFile> file) {
    std::string out(static_cast<std::size_t>(file->GetSize()), '\0');
    file->ReadBytes(out.data(), out.size());
    return out;
}

TEST(IoFileSystem, ResourceModulesInMemory) {
    CTempDir dir;
    const std::string big(200000, 'r');
    static std::string first, second; // module bytes live as long as the file system
    first = MakeZip(dir, {{"data/a.resdb", "first a"}, {"data/big.bin", big}, {"top.txt", "top"}});
    second = MakeZip(dir, {{"data/a.resdb", "second a"}, {"data/sub/deep.txt", "deep"}});

    CRFSFileSystem rfs;
    EXPECT_FALSE(rfs.AddModule("not a zip archive", 17));
    ASSERT_TRUE(rfs.AddModule(first.data(), first.size()));
    EXPECT_EQ(readAll(rfs.OpenFile("/data/a.resdb", 0x12)), "first a");
    EXPECT_EQ(readAll(rfs.OpenFile("/data/big.bin", 0x12)), big);
    ASSERT_TRUE(rfs.AddModule(second.data(), second.size()));
    EXPECT_EQ(rfs.moduleCount(), 2u);
    EXPECT_EQ(readAll(rfs.OpenFile("/data/a.resdb", 0x12)), "second a")
        << "the later module hides the earlier";
    EXPECT_FALSE(rfs.OpenFile("/data/missing", 0x12));
    EXPECT_FALSE(rfs.OpenFile("/data/a.resdb", 0x28)) << "read-only";

    EXPECT_TRUE(rfs.IsFile("/top.txt"));
    EXPECT_TRUE(rfs.IsDirectory("/data"));
    EXPECT_TRUE(rfs.IsDirectory("/data/sub"));
    EXPECT_EQ(namesOf(rfs.GetDirectoryListing("/data", "")),
              (std::set<std::string>{"a.resdb", "big.bin", "sub"}));
    EXPECT_EQ(namesOf(rfs.GetDirectoryListing("/", "*.txt")), (std::set<std::string>{"top.txt"}));

    // Copy out of the resource file system into a memory file, as the emulators do.
    CMemFile target;
    ASSERT_TRUE(IFileSystem::Copy(&rfs, "/data/sub/deep.txt",
                                  TSharedPtr<IFile>(&target, TSharedPtr<IFile>::BorrowedDeleter())));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.data()), target.size()), "deep");
}

TEST(IoFileSystem, DamagedArchivesAreRefused) {
    CTempDir dir;
    static std::string zip;
    zip = MakeZip(dir, {{"x.txt", std::string(5000, 'x')}});
    // Without its end record the archive cannot be mounted.
    const std::string cut = zip.substr(0, zip.size() - 30);
    CRFSFileSystem rfs;
    EXPECT_FALSE(rfs.AddModule(cut.data(), cut.size()));
    EXPECT_EQ(rfs.moduleCount(), 0u);

    // Damaged member data: the archive mounts, the member does not open.
    static std::string damaged;
    damaged = zip;
    damaged[40] = static_cast<char>(damaged[40] ^ 0x5A);
    ASSERT_TRUE(rfs.AddModule(damaged.data(), damaged.size()));
    EXPECT_TRUE(rfs.IsFile("/x.txt"));
    EXPECT_FALSE(rfs.OpenFile("/x.txt", 0x12));
}

// The ZIP reader over an archive whose one central directory record is altered: the stated sizes
// are refused before a buffer is sized by them, and an entry that does not inflate to its stated
// size or CRC is not read.
TEST(IoFileSystem, ZipReaderChecksTheStatedSizesAndTheCrc) {
    CTempDir dir;
    const std::string content(5000, 'z');
    const std::string zip = MakeZip(dir, {{"dir/", ""}, {"dir/z.txt", content}});
    const std::size_t record = zip.rfind("PK\x01\x02"); // the central record of dir/z.txt
    ASSERT_NE(record, std::string::npos);
    struct SCase {
        const char* what;
        std::size_t offset; // within the central record; 0 for no change
        std::uint32_t value;
        bool plausible, read;
    };
    const SCase cases[] = {
        {"intact", 0, 0, true, true},
        {"one byte more stated", 24, 5001, true, false},
        {"one byte less stated", 24, 4999, true, false},
        {"beyond deflate's ratio", 24, 0x7FFFFFF0u, false, false},
        {"more packed bytes than the archive", 20, 0x00FFFFFFu, false, false},
        {"another CRC", 16, 0x12345678u, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = zip;
        if (c.offset) {
            std::uint8_t field[4];
            for (int i = 0; i < 4; ++i)
                field[i] = static_cast<std::uint8_t>(c.value >> (8 * i));
            std::memcpy(bytes.data() + record + c.offset, field, 4);
        }
        CZipReader reader(bytes.data(), bytes.size());
        ASSERT_TRUE(reader.IsOpen());
        EXPECT_EQ(reader.archiveSize(), bytes.size());
        CZipReader::SEntry entry;
        ASSERT_TRUE(reader.First() && reader.Entry(entry));
        EXPECT_EQ(entry.name, "dir/");
        EXPECT_EQ(entry.size, 0u);
        ASSERT_TRUE(reader.Next() && reader.Entry(entry));
        EXPECT_EQ(entry.name, "dir/z.txt");
        EXPECT_FALSE(reader.Next());
        ASSERT_TRUE(reader.Locate("dir/z.txt") && reader.Entry(entry));
        EXPECT_FALSE(reader.Locate("DIR/Z.TXT")) << "names keep their letter case";
        ASSERT_TRUE(reader.Locate("dir/z.txt"));
        EXPECT_EQ(reader.Plausible(entry, 1u << 20), c.plausible);
        if (!c.plausible)
            continue;
        std::string out(static_cast<std::size_t>(entry.size), '\0');
        const bool read = reader.Open() && reader.Read(out.data(), out.size());
        EXPECT_EQ(read, c.read);
        if (read) {
            EXPECT_EQ(out, content);
        }
    }
}

TEST(IoFileSystem, ZipReaderReadsAnOpenFileAndRefusesOtherBytes) {
    CTempDir dir;
    const std::string zip = MakeZip(dir, {{"a.xml", "<a/>"}});
    CMemFile file;
    file.Attach(static_cast<const void*>(zip.data()), zip.size());
    CZipReader reader(file);
    ASSERT_TRUE(reader.IsOpen());
    CZipReader::SEntry entry;
    ASSERT_TRUE(reader.First() && reader.Entry(entry));
    EXPECT_EQ(entry.name, "a.xml");
    EXPECT_TRUE(reader.Plausible(entry, 4));
    EXPECT_FALSE(reader.Plausible(entry, 3)) << "the caller's bound";
    std::string out(4, '\0');
    ASSERT_TRUE(reader.Open());
    EXPECT_FALSE(reader.Open()) << "one entry at a time";
    EXPECT_TRUE(reader.Read(out.data(), out.size()));
    EXPECT_EQ(out, "<a/>");
    EXPECT_FALSE(reader.Read(out.data(), out.size())) << "a read closes the entry";

    for (const std::string& other :
         {std::string(), std::string("not a zip archive"), zip.substr(0, zip.size() - 30)}) {
        CZipReader none(other.data(), other.size());
        EXPECT_FALSE(none.IsOpen()) << other.size() << " bytes";
        EXPECT_FALSE(none.First());
    }
}

// The embedding helper of tyx/Resources.h mounts an archive once however often it is asked.
std::string g_moduleBytes;

TEST(IoFileSystem, ExeResourcesMountOnce) {
    CTempDir dir;
    g_moduleBytes = MakeZip(dir, {{"data/once.txt", "once"}});
    const std::size_t before = exeResources()->moduleCount();
    static std::once_flag flag;
    for (int i = 0; i < 3; ++i)
        MountResourceModule(flag, g_moduleBytes.data(), g_moduleBytes.size());
    EXPECT_EQ(exeResources()->moduleCount(), before + 1);
    EXPECT_TRUE(exeResources()->IsFile("/data/once.txt"));
}

} // namespace
