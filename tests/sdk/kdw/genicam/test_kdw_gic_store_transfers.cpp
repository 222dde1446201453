// The store operations of the GenICam back-end against the fake node map's file store: each
// wrapper's store and camera-side name, the local-path forms over a scratch folder, and the NUC
// extras.
#include "GicCamera.h"

#include "tyx/File.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;
using kdw::test::SFakeFile;

namespace {

using kdw::test::kFailed;
using Progress = CKDWSDKGenICam::Progress;
using FilePtr = tyx::TSharedPtr<tyx::IFile>;

// The stream is a temporary and closes at the end of the statement, so the data is on disk before
// the caller goes on. Binary mode keeps the bytes as given, and an existing file is replaced.
void WriteLocal(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// A file that cannot be opened gives an empty string and no error, so callers have to compare with
// text that is not empty.
std::string ReadLocal(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writing leaves the position at the end. Without the rewind, a reader that starts at the current
// position would find no bytes to upload.
FilePtr UploadFile(const std::string& data = {}) {
    tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
    file->Write(data.data(), static_cast<std::uint32_t>(data.size()));
    file->SeekToBegin();
    return file;
}

// Adds a file store and the correction save features to the common camera. The setup function goes
// to the base constructor, so the tests find them in place.
struct SStoreCamera : kdw::test::SGicCamera {
    SStoreCamera()
        : SGicCamera(1, [](FakeKdwNodeMap& m) {
              m.AddFileStore();
              m.AddString("PS0CorrectionSaveName", "");
              m.AddCommand("PS0CorrectionSave");
              // The factory store starts with one file. An upload to it writes no name, so the
              // tests look for their data in this first entry.
              m.Files().stores[5] = {{"factory", 7, 0, 32, "factory"}};
          }) {}
    // Store 0 stands for the folder "/d", where files are kept by their last path part; the other
    // stores are looked up by number. The pointer refers into the store's own list, so use it
    // before that list changes. A name that is not there gives null.
    const SFakeFile* Stored(long long store, const std::string& name) {
        auto& files = store == 0 ? map->Files().directories["/d"] : map->Files().stores[store];
        for (const SFakeFile& f : files)
            if (f.name == name)
                return &f;
        return nullptr;
    }
    // The names written to "FileName", in order.
    std::vector<std::string> Names() {
        // rfind with position 0 tests whether the line starts with the text, and 18 is the length
        // of that text, so what is left is the bare name.
        std::vector<std::string> out;
        for (const std::string& w : Writes())
            if (w.rfind("FileName setValue ", 0) == 0)
                out.push_back(w.substr(18));
        return out;
    }
    // Returns the first selection only, or an empty string if the selector was not written. The
    // cut at 22 is again the length of the searched text.
    std::string Selected() {
        for (const std::string& w : Writes())
            if (w.rfind("FileSelector setValue ", 0) == 0)
                return w.substr(22);
        return {};
    }
};

// Uploads through every form: the store and the camera-side name the camera receives.
struct SUpload {
    const char* what;
    // The second argument is the local path. The forms that upload from memory ignore it.
    std::function<std::uint32_t(IKDWSDK&, const std::string& local)> call;
    // Number of the store in the fake, as used by Stored. 0 is the folder reached by path.
    long long store;
    const char* selected; // the store's entry name as logged
    const char* stored;   // the camera-side name ("" for the factory-default state)
};

TEST(KdwGicStoreTransfers, UploadsReachTheirStoreUnderTheirName) {
    // The memory forms send the name they are given, and the Std forms take it from the local
    // path. UploadNUCStdEx takes it from its first argument, "dir/new.nuc", without folder and
    // extension, and uses the local path just for the data. The path forms send the full path.
    const std::vector<SUpload> cases = {
        {"NUC",
         [](IKDWSDK& s, const std::string&) { return s.UploadNUC("n1", UploadFile("data"), Progress()); }, 2,
         "NUCs", "n1"},
        {"NUC Std", [](IKDWSDK& s, const std::string& l) { return s.UploadNUCStd(l.c_str(), Progress()); }, 2,
         "NUCs", "y.z"},
        {"NUC StdEx",
         [](IKDWSDK& s, const std::string& l) {
             return s.UploadNUCStdEx("dir/new.nuc", l.c_str(), Progress());
         },
         2, "NUCs", "new"},
        {"state",
         [](IKDWSDK& s, const std::string&) { return s.UploadState("s1", UploadFile("data"), Progress()); },
         1, "States", "s1"},
        {"state Std",
         [](IKDWSDK& s, const std::string& l) { return s.UploadStateStd(l.c_str(), Progress()); }, 1,
         "States", "y.z"},
        {"lens state",
         [](IKDWSDK& s, const std::string&) {
             return s.UploadLensState("l1", UploadFile("data"), Progress());
         },
         3, "LensStates", "l1"},
        {"lens state Std",
         [](IKDWSDK& s, const std::string& l) { return s.UploadLensStateStd(l.c_str(), Progress()); }, 3,
         "LensStates", "y.z"},
        {"palette",
         [](IKDWSDK& s, const std::string&) { return s.UploadPalette("p1", UploadFile("data"), Progress()); },
         4, "Palettes", "p1"},
        {"palette Std",
         [](IKDWSDK& s, const std::string& l) { return s.UploadPaletteStd(l.c_str(), Progress()); }, 4,
         "Palettes", "y.z"},
        {"factory default",
         [](IKDWSDK& s, const std::string&) {
             return s.UploadFactoryDefaultState(UploadFile("data"), Progress());
         },
         5, "FactoryState", ""},
        {"factory default Std",
         [](IKDWSDK& s, const std::string& l) {
             return s.UploadFactoryDefaultStateStd(l.c_str(), Progress());
         },
         5, "FactoryState", ""},
        {"path",
         [](IKDWSDK& s, const std::string&) {
             return s.UploadFile("/d/f.bin", UploadFile("data"), Progress());
         },
         0, "Path", "/d/f.bin"},
        {"path Std",
         [](IKDWSDK& s, const std::string& l) { return s.UploadFileStd("/d/f.bin", l.c_str(), Progress()); },
         0, "Path", "/d/f.bin"},
    };
    tyx::test::CTempDir dir("kdw-gic-store");
    ASSERT_TRUE(dir.valid());
    // A local path with both separators: the text after the later one, cut at its last dot.
    const std::string local = dir.path() + "/cal\\x/y.z.nuc";
    // On Windows the backslash separates two folders, elsewhere it is an ordinary character in one
    // folder's name. Creating the folders from the same text makes the local path valid in both
    // cases.
    std::filesystem::create_directories(dir.path() + "/cal\\x");
    WriteLocal(local, "data");
    for (const SUpload& c : cases) {
        SCOPED_TRACE(c.what);
        // A new camera for each case keeps the write log and the stores free of the previous
        // upload, which the count of names below relies on.
        SStoreCamera cam;
        // Indexing alone creates the empty folder "/d" for the two path cases.
        cam.map->Files().directories["/d"];
        ASSERT_EQ(0u, c.call(cam.sdk, local));
        EXPECT_EQ(c.selected, cam.Selected());
        const std::vector<std::string> names = cam.Names();
        // An empty expected name means that no "FileName" may be written at all, not that an empty
        // one is written.
        if (*c.stored) {
            ASSERT_EQ(1u, names.size());
            EXPECT_EQ(c.stored, names[0]);
            // The camera is sent the full path "/d/f.bin", but the fake files it under "f.bin"
            // inside the folder.
            const std::string leaf = c.store == 0 ? "f.bin" : c.stored;
            ASSERT_NE(nullptr, cam.Stored(c.store, leaf));
            EXPECT_EQ("data", cam.Stored(c.store, leaf)->data);
        } else {
            EXPECT_TRUE(names.empty());
            // The one factory file had the text "factory" before, so "data" proves that it was
            // replaced.
            EXPECT_EQ("data", cam.map->Files().stores[5].at(0).data);
        }
    }
}

TEST(KdwGicStoreTransfers, DownloadsReadTheirStore) {
    tyx::test::CTempDir dir("kdw-gic-store");
    ASSERT_TRUE(dir.valid());
    // The Std cases all write to this one path. Each expects a different text from the case before
    // it, so a download that wrote nothing would be caught by the old content.
    const std::string local = dir.file("out.bin");
    struct SDownload {
        const char* what;
        // Receives both targets and uses one: the memory file, or the local path in the Std forms.
        std::function<std::uint32_t(IKDWSDK&, FilePtr, const std::string&)> call;
        // Tells the check where to look for the result, in the local file if true and in the
        // memory file if false.
        bool std;
        const char* expected;
    };
    const std::vector<SDownload> cases = {
        {"NUC", [](IKDWSDK& s, FilePtr f, const std::string&) { return s.DownloadNUC("n", f, Progress()); },
         false, "nuc"},
        {"NUC Std",
         [](IKDWSDK& s, FilePtr, const std::string& l) {
             return s.DownloadNUCStd("n", l.c_str(), Progress());
         },
         true, "nuc"},
        {"state",
         [](IKDWSDK& s, FilePtr f, const std::string&) { return s.DownloadState("s", f, Progress()); }, false,
         "state"},
        {"state Std",
         [](IKDWSDK& s, FilePtr, const std::string& l) {
             return s.DownloadStateStd("s", l.c_str(), Progress());
         },
         true, "state"},
        {"lens state Std",
         [](IKDWSDK& s, FilePtr, const std::string& l) {
             return s.DownloadLensStateStd("l", l.c_str(), Progress());
         },
         true, "lens"},
        {"palette",
         [](IKDWSDK& s, FilePtr f, const std::string&) { return s.DownloadPalette("p", f, Progress()); },
         false, "palette"},
        {"factory default Std",
         [](IKDWSDK& s, FilePtr, const std::string& l) {
             return s.DownloadFactoryDefaultStateStd(l.c_str(), Progress());
         },
         true, "factory"},
        {"path Std",
         [](IKDWSDK& s, FilePtr, const std::string& l) {
             return s.DownloadFileStd("/d/f.txt", l.c_str(), Progress());
         },
         true, "file"},
    };
    for (const SDownload& c : cases) {
        SCOPED_TRACE(c.what);
        SStoreCamera cam;
        auto& files = cam.map->Files();
        // Each store holds a different text, so reading from the wrong store cannot pass. The
        // second member is the size and agrees with the length of the text, such as 3 for "nuc".
        files.stores[2] = {{"n", 3, 0, 32, "nuc"}};
        files.stores[1] = {{"s", 5, 0, 32, "state"}};
        files.stores[3] = {{"l", 4, 0, 32, "lens"}};
        files.stores[4] = {{"p", 7, 0, 32, "palette"}};
        files.directories["/d"] = {{"f.txt", 4, 0, 32, "file"}};
        tyx::TSharedPtr<tyx::CMemFile> mem = tyx::CMemFile::Create();
        ASSERT_EQ(0u, c.call(cam.sdk, mem, local));
        // The memory file is turned into a string by address and size, as its data need not end
        // with a null character.
        const std::string got =
            c.std ? ReadLocal(local) : std::string(reinterpret_cast<const char*>(mem->data()), mem->size());
        EXPECT_EQ(c.expected, got);
    }
}

TEST(KdwGicStoreTransfers, LocalFilesThatCannotBeUsedLeaveTheCameraAlone) {
    tyx::test::CTempDir dir("kdw-gic-store");
    ASSERT_TRUE(dir.valid());
    SStoreCamera cam;
    // The file to download does exist on the camera, so the failure below can come only from the
    // local folder.
    cam.map->Files().stores[2] = {{"n", 3, 0, 32, "nuc"}};
    const std::string missingFolder = dir.path() + "/no/such/folder/x.nuc";
    EXPECT_EQ(kFailed, cam.sdk.UploadNUCStd(missingFolder.c_str(), Progress()));
    EXPECT_EQ(kFailed, cam.sdk.DownloadNUCStd("n", missingFolder.c_str(), Progress()));
    // Both calls have to find out about the local path before they write any feature, the store
    // selection included.
    EXPECT_TRUE(cam.Writes().empty());
    // A camera file that is missing leaves an existing local file as it was.
    const std::string existing = dir.file("keep.nuc");
    WriteLocal(existing, "keep");
    // The local file must not be emptied before the camera's file is known to exist, or a mistyped
    // name would cost the user the copy already on disk.
    EXPECT_EQ(kFailed, cam.sdk.DownloadNUCStd("absent", existing.c_str(), Progress()));
    EXPECT_EQ("keep", ReadLocal(existing));
}

TEST(KdwGicStoreTransfers, InformationExistenceDeleteAndRename) {
    SStoreCamera cam;
    auto& files = cam.map->Files();
    // Every time is ten times its size, so the table below needs only the size: 300 has to come
    // with 3000. The sizes differ between the stores, which exposes a query sent to the wrong one.
    files.stores[2] = {{"n", 300, 3000, 32}};
    files.stores[1] = {{"s", 100, 1000, 32}};
    files.stores[3] = {{"l", 400, 4000, 32}};
    files.stores[4] = {{"p", 500, 5000, 32}};
    files.stores[5] = {{"factory", 600, 6000, 32}};
    files.directories["/d"] = {{"f.txt", 700, 7000, 32}};
    struct SInfo {
        const char* what;
        std::function<std::uint32_t(IKDWSDK&, unsigned*, unsigned long long*)> call;
        unsigned size;
    };
    const std::vector<SInfo> infos = {
        {"NUC", [](IKDWSDK& s, unsigned* z, unsigned long long* t) { return s.GetNUCFileInfo("n", z, t); },
         300},
        {"state",
         [](IKDWSDK& s, unsigned* z, unsigned long long* t) { return s.GetStateFileInfo("s", z, t); }, 100},
        {"lens",
         [](IKDWSDK& s, unsigned* z, unsigned long long* t) { return s.GetLensStateFileInfo("l", z, t); },
         400},
        {"palette",
         [](IKDWSDK& s, unsigned* z, unsigned long long* t) { return s.GetPaletteFileInfo("p", z, t); }, 500},
        {"factory",
         [](IKDWSDK& s, unsigned* z, unsigned long long* t) {
             return s.GetFactoryDefaultStateFileInfo(z, t);
         },
         600},
        {"path",
         [](IKDWSDK& s, unsigned* z, unsigned long long* t) { return s.GetFileInfo("/d/f.txt", z, t); }, 700},
    };
    for (const SInfo& c : infos) {
        SCOPED_TRACE(c.what);
        unsigned size = 0;
        unsigned long long time = 0;
        EXPECT_EQ(0u, c.call(cam.sdk, &size, &time));
        EXPECT_EQ(c.size, size);
        // Fails as well if the call succeeds without storing a time, since the variable starts at
        // 0 and no size is 0.
        EXPECT_EQ(c.size * 10ull, time);
    }
    EXPECT_EQ(0u, cam.sdk.NUCExists("n"));
    EXPECT_EQ(kFailed, cam.sdk.NUCExists("x"));
    EXPECT_EQ(0u, cam.sdk.StateExists("s"));
    EXPECT_EQ(kFailed, cam.sdk.StateExists("x"));
    EXPECT_EQ(0u, static_cast<IKDWSDK&>(cam.sdk).FileExists("/d/f.txt"));
    EXPECT_EQ(kFailed, static_cast<IKDWSDK&>(cam.sdk).FileExists("/d/x"));

    // The size of a NUC reads no time.
    cam.map->ClearLog();
    unsigned size = 0;
    EXPECT_EQ(0u, cam.sdk.GetNUCSize("n", &size));
    EXPECT_EQ(300u, size);
    EXPECT_FALSE(cam.map->Touched("FileModifiedTime"));

    // These steps build on each other: the delete needs the new name "m" from the rename, and the
    // removal further down needs "/d/g.txt".
    EXPECT_EQ(0u, cam.sdk.RenameNUC("n", "m"));
    EXPECT_NE(nullptr, cam.Stored(2, "m"));
    EXPECT_EQ(0u, cam.sdk.DeleteNUC("m"));
    EXPECT_EQ(nullptr, cam.Stored(2, "m"));
    // Both arguments are full paths, whereas Stored is asked for the last part alone.
    EXPECT_EQ(0u, cam.sdk.RenameFile("/d/f.txt", "/d/g.txt"));
    EXPECT_NE(nullptr, cam.Stored(0, "g.txt"));
    EXPECT_EQ(0u, cam.sdk.RemoveFile("/d/g.txt"));
    EXPECT_EQ(nullptr, cam.Stored(0, "g.txt"));
}

TEST(KdwGicStoreTransfers, NucExtras) {
    SStoreCamera cam;
    unsigned size = 7;
    EXPECT_EQ(0u, cam.sdk.GuessNUCSize(0, 0, &size));
    EXPECT_EQ(1024u, size);
    // The guess is a fixed 1024 bytes plus four for each element: 2 * 3 * 4 = 24 on top. With 0 by
    // 0 the fixed part remains and the call still succeeds.
    EXPECT_EQ(0u, cam.sdk.GuessNUCSize(2, 3, &size));
    EXPECT_EQ(1024u + 24u, size);
    // The size is worked out from the arguments alone, with no access to the camera.
    EXPECT_TRUE(cam.map->Log().empty());

    // An empty or null name is refused before the camera is touched, so the save name set earlier
    // stays in force.
    EXPECT_EQ(kFailed, cam.sdk.SaveNUCAs(0, ""));
    EXPECT_EQ(kFailed, cam.sdk.SaveNUCAs(0, nullptr));
    EXPECT_TRUE(cam.map->Log().empty());

    // The name must be in place before the save command runs, because the command itself carries
    // no name. Index 0 leads to the features that start with "PS0".
    EXPECT_EQ(0u, cam.sdk.SaveNUCAs(0, "mine"));
    EXPECT_EQ("mine", cam.map->Peek("PS0CorrectionSaveName").text);
    EXPECT_TRUE(cam.Executed("PS0CorrectionSave"));

    // SaveNUC saves under the current name, and answers a failed name read.
    cam.map->ClearLog();
    EXPECT_EQ(0u, cam.sdk.SaveNUC(0));
    EXPECT_EQ(cam.map->Peek("PS0CorrectionName").text, cam.map->Peek("PS0CorrectionSaveName").text);
    cam.map->ClearLog();
    // Makes the read of the current name fail. SaveNUC has to hand on that status, 170, and must
    // not run the save command, which would store under whatever save name was left from before.
    cam.map->Fail("PS0CorrectionName", EAccess::Value, EFault::Access, 3);
    EXPECT_EQ(170u, cam.sdk.SaveNUC(0));
    // The log was cleared before this call, so the successful saves above do not count here.
    EXPECT_FALSE(cam.Executed("PS0CorrectionSave"));
}

} // namespace
