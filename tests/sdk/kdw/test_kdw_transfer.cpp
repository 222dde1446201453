// Camera file transfers through the C layer over a mock camera that holds its files in memory: the
// StdC functions with and without callbacks, the camera names derived from local paths, the Std
// downloads that keep an existing local file when nothing arrived, the copies the file-level
// functions hand their operation, and the C accessors of the directory and information lists.
#include "KdwTransferMock.h"

#include "kdw/kdwSDK.hpp"
#include "kdw/kdwStdTransfers.hpp"
#include "kdw/kdwTransfer.h"

#include "tyx/Memory.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kFailed = 0xFFFFFFFFu;
using Progress = tyx::delegate<int(unsigned int, unsigned int)>;
using FilePtr = tyx::TSharedPtr<tyx::IFile>;

std::string Content(std::size_t size, char seed) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(seed + i * 7 + i / 251);
    return data;
}

void WriteLocal(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

std::string ReadLocal(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

struct SProgressCall {
    unsigned int done;
    unsigned int total;
    void* context;
};

int RecordProgress(unsigned int done, unsigned int total, void* context) {
    static_cast<std::vector<SProgressCall>*>(context)->push_back({done, total, context});
    return 0;
}

struct SStdCCase;

class KdwTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.valid());
        mock = new CKdwTransferMock;
        handle = sdks().Add(mock);
        ASSERT_NE(nullptr, handle);
    }
    void TearDown() override { kdwDestroy(handle); }

    // The payload on the side a case transfers from, nothing on the other; answers the local path.
    std::string Prepare(const SStdCCase& c);

    std::vector<std::string> Operations() const {
        std::vector<std::string> names;
        for (const auto& call : mock->Calls())
            names.push_back(call.operation);
        return names;
    }

    tyx::test::CTempDir folder{"kdw-transfer"};
    CKdwTransferMock* mock = nullptr;
    void* handle = nullptr;
};

// One StdC function per row: the camera file it reaches and how it is called.
struct SStdCCase {
    const char* function;
    bool download;
    std::string cameraKey;
    std::function<std::uint32_t(void* handle, const char* localPath, kdwProgressCallback, void*)> call;
};

std::vector<SStdCCase> StdCCases() {
    using K = CKdwTransferMock;
    return {
        {"kdwDownloadNUCStdC", true, K::Key("nuc", "hot"),
         [](void* h, const char* p, kdwProgressCallback c, void* x) {
             return kdwDownloadNUCStdC(h, "hot", p, c, x);
         }},
        {"kdwUploadNUCStdC", false, K::Key("nuc", "local"),
         [](void* h, const char* p, kdwProgressCallback c, void* x) { return kdwUploadNUCStdC(h, p, c, x); }},
        {"kdwUploadNUCStdExC", false, K::Key("nuc", "cold"),
         [](void* h, const char* p, kdwProgressCallback c, void* x) {
             return kdwUploadNUCStdExC(h, "other/cold.nuc", p, c, x);
         }},
        {"kdwDownloadStateStdC", true, K::Key("state", "day"),
         [](void* h, const char* p, kdwProgressCallback c, void* x) {
             return kdwDownloadStateStdC(h, "day", p, c, x);
         }},
        {"kdwUploadStateStdC", false, K::Key("state", "local"),
         [](void* h, const char* p, kdwProgressCallback c, void* x) {
             return kdwUploadStateStdC(h, p, c, x);
         }},
        {"kdwDownloadLensStateStdC", true, K::Key("lens", "wide"),
         [](void* h, const char* p, kdwProgressCallback c, void* x) {
             return kdwDownloadLensStateStdC(h, "wide", p, c, x);
         }},
        {"kdwUploadLensStateStdC", false, K::Key("lens", "local"),
         [](void* h, const char* p, kdwProgressCallback c, void* x) {
             return kdwUploadLensStateStdC(h, p, c, x);
         }},
        {"kdwDownloadPaletteStdC", true, K::Key("palette", "iron"),
         [](void* h, const char* p, kdwProgressCallback c, void* x) {
             return kdwDownloadPaletteStdC(h, "iron", p, c, x);
         }},
        {"kdwUploadPaletteStdC", false, K::Key("palette", "local"),
         [](void* h, const char* p, kdwProgressCallback c, void* x) {
             return kdwUploadPaletteStdC(h, p, c, x);
         }},
        {"kdwDownloadFactoryDefaultStateStdC", true, K::Key("factory", K::kFactoryDefault),
         [](void* h, const char* p, kdwProgressCallback c, void* x) {
             return kdwDownloadFactoryDefaultStateStdC(h, p, c, x);
         }},
        {"kdwUploadFactoryDefaultStateStdC", false, K::Key("factory", K::kFactoryDefault),
         [](void* h, const char* p, kdwProgressCallback c, void* x) {
             return kdwUploadFactoryDefaultStateStdC(h, p, c, x);
         }},
        {"kdwDownloadFileStdC", true, K::Key("file", "/tmp/ssd.info"),
         [](void* h, const char* p, kdwProgressCallback c, void* x) {
             return kdwDownloadFileStdC(h, "/tmp/ssd.info", p, c, x);
         }},
        {"kdwUploadFileStdC", false, K::Key("file", "/tmp/up.bin"),
         [](void* h, const char* p, kdwProgressCallback c, void* x) {
             return kdwUploadFileStdC(h, "/tmp/up.bin", p, c, x);
         }},
    };
}

// Three whole blocks and a short one.
const std::string kPayload = Content(3 * CKdwTransferMock::kBlock + 100, 'a');

std::string KdwTransfer::Prepare(const SStdCCase& c) {
    mock->files.clear();
    const std::string local = folder.file("local.bin");
    std::remove(local.c_str());
    if (c.download)
        mock->files[c.cameraKey] = kPayload;
    else
        WriteLocal(local, kPayload);
    return local;
}

TEST_F(KdwTransfer, StdCWithACallbackReportsEveryBlockWithTheSameContext) {
    for (const SStdCCase& c : StdCCases()) {
        SCOPED_TRACE(c.function);
        const std::string local = Prepare(c);
        std::vector<SProgressCall> calls;
        ASSERT_EQ(0u, c.call(handle, local.c_str(), &RecordProgress, &calls));
        EXPECT_EQ(kPayload, c.download ? ReadLocal(local) : mock->files[c.cameraKey]);
        ASSERT_EQ(4u, calls.size());
        unsigned int before = 0;
        for (const SProgressCall& call : calls) {
            EXPECT_EQ(&calls, call.context);
            EXPECT_EQ(kPayload.size(), call.total);
            EXPECT_GT(call.done, before);
            before = call.done;
        }
        EXPECT_EQ(calls.back().total, calls.back().done);
        EXPECT_EQ(std::vector<std::string>{"local.bin"}, FolderEntries(folder.path()));
    }
}

TEST_F(KdwTransfer, StdCWithoutACallbackTransfersWithoutReports) {
    for (const SStdCCase& c : StdCCases()) {
        SCOPED_TRACE(c.function);
        const std::string local = Prepare(c);
        std::vector<SProgressCall> calls;
        ASSERT_EQ(0u, c.call(handle, local.c_str(), nullptr, &calls));
        EXPECT_EQ(kPayload, c.download ? ReadLocal(local) : mock->files[c.cameraKey]);
        EXPECT_TRUE(calls.empty());
        // The operation got an empty delegate.
        EXPECT_EQ("stub @(nil) target @(nil)", mock->Calls().front().arguments.back());
        mock->Clear();
    }
}

TEST_F(KdwTransfer, StdCHandsTheResultBackUnchanged) {
    mock->SetHook([](const kdw::test::SMockCall&) { return 0u; });
    for (const std::uint32_t result : {1u, 2u, 160u, 0x12345678u}) {
        mock->Clear();
        for (const SStdCCase& c : StdCCases()) {
            if (!c.download)
                continue;
            SCOPED_TRACE(c.function);
            mock->files[c.cameraKey] = kPayload;
            mock->failAfterBlocks = 1;
            mock->failResult = result;
            std::vector<SProgressCall> calls;
            EXPECT_EQ(result, c.call(handle, folder.file("part.bin").c_str(), &RecordProgress, &calls));
        }
    }
}

TEST_F(KdwTransfer, StdCOnAnUnregisteredHandleCreatesNothingAndCallsNothing) {
    for (void* unknown : {static_cast<void*>(nullptr), reinterpret_cast<void*>(0x7fff0001)}) {
        for (const SStdCCase& c : StdCCases()) {
            SCOPED_TRACE(c.function);
            const std::string local = folder.file("never.bin");
            std::vector<SProgressCall> calls;
            EXPECT_EQ(kFailed, c.call(unknown, local.c_str(), &RecordProgress, &calls));
            EXPECT_FALSE(std::filesystem::exists(local));
            EXPECT_TRUE(calls.empty());
        }
    }
    EXPECT_TRUE(mock->Calls().empty());
}

TEST(KdwCameraName, IsTheBaseNameCutAtItsLastDot) {
    struct SCase {
        const char* path;
        const char* name;
    };
    const SCase cases[] = {
        {"/data/nucs/hot.day.nuc", "hot.day"},
        {"/data/alpha", "alpha"},
        {"/data/trail.", "trail"},
        {"a/b\\c.pal", "c"},
        {"a\\b/c.pal", "c"},
        {"C:\\cams\\x.y\\state.rsc", "state"},
        {"plain.rsc", "plain"},
        {"plain", "plain"},
        {"dir.d/noext", "noext"},
        {"dir/", ""},
        {"", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(std::string(c.name), kdw::backend::CameraNameFromPath(c.path).str()) << c.path;
    EXPECT_EQ("", kdw::backend::CameraNameFromPath(nullptr).str());
}

TEST_F(KdwTransfer, UploadsNameTheCameraFileAfterTheLocalPath) {
    struct SCase {
        std::string file; // inside the folder
        std::string cameraName;
    };
    const SCase cases[] = {
        {"hot.day.nuc", "hot.day"},
        {"alpha", "alpha"},
        {"trail.", "trail"},
        // A backslash is an ordinary character of a name here, and the later separator wins.
        {"b\\c.pal", "c"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 20));
        mock->files.clear();
        const std::string local = folder.file(c.file);
        WriteLocal(local, "nuc");
        ASSERT_EQ(0u, kdwUploadNUCStdC(handle, local.c_str(), nullptr, nullptr));
        EXPECT_EQ((std::map<std::string, std::string>{{"nuc:" + c.cameraName, "nuc"}}), mock->files);
    }
}

TEST_F(KdwTransfer, UploadsOfLongNamesFailBeforeTheCamera) {
    // The local file exists; only the derived name is too long.
    const std::string local = folder.file("short.nuc");
    WriteLocal(local, "nuc");
    for (const std::size_t length : {std::size_t{511}, std::size_t{512}, std::size_t{2000}}) {
        mock->Clear();
        const std::string name = "dir/" + std::string(length, 'x') + ".nuc";
        const std::uint32_t result =
            kdwUploadNUCStdExC(handle, name.c_str(), local.c_str(), nullptr, nullptr);
        if (length <= kdw::backend::kMaxCameraNameLength) {
            EXPECT_EQ(0u, result);
        } else {
            EXPECT_EQ(kFailed, result);
            EXPECT_EQ(std::vector<std::string>{"UploadNUCStdEx"}, Operations());
        }
    }
}

TEST_F(KdwTransfer, UploadNUCStdExNamesAfterNameAndReadsLocalPath) {
    const std::string named = folder.file("named.nuc");
    const std::string local = folder.file("content.bin");
    WriteLocal(named, "the file the name comes from");
    WriteLocal(local, "uploaded content");
    ASSERT_EQ(0u, kdwUploadNUCStdEx(handle, named.c_str(), local.c_str(), Progress()));
    EXPECT_EQ((std::map<std::string, std::string>{{"nuc:named", "uploaded content"}}), mock->files);
}

TEST_F(KdwTransfer, UploadsOfAMissingLocalFileFailBeforeTheCamera) {
    const std::string missing = folder.file("missing.rsc");
    for (const SStdCCase& c : StdCCases()) {
        if (c.download)
            continue;
        SCOPED_TRACE(c.function);
        mock->Clear();
        EXPECT_EQ(kFailed, c.call(handle, missing.c_str(), nullptr, nullptr));
        EXPECT_EQ(1u, Operations().size()) << "only the Std operation itself";
    }
    EXPECT_TRUE(mock->files.empty());
}

TEST_F(KdwTransfer, AnEmptyLocalFileUploadsAnEmptyCameraFile) {
    const std::string local = folder.file("empty.pal");
    WriteLocal(local, "");
    ASSERT_EQ(0u, kdwUploadPaletteStdC(handle, local.c_str(), nullptr, nullptr));
    EXPECT_EQ((std::map<std::string, std::string>{{"palette:empty", ""}}), mock->files);
}

TEST_F(KdwTransfer, DownloadsToAnUnopenableLocalPathFailBeforeTheCamera) {
    std::filesystem::create_directory(folder.file("adir"));
    const std::string paths[] = {folder.file("no/such/folder/x.nuc"), folder.file("adir")};
    mock->files[CKdwTransferMock::Key("nuc", "hot")] = kPayload;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        mock->Clear();
        EXPECT_EQ(kFailed, kdwDownloadNUCStdC(handle, "hot", path.c_str(), nullptr, nullptr));
        EXPECT_EQ(std::vector<std::string>{"DownloadNUCStd"}, Operations());
    }
    EXPECT_EQ((std::vector<std::string>{"adir"}), FolderEntries(folder.path()));
}

// What a failed download leaves, by the state of the local file before and how far the transfer got.
TEST_F(KdwTransfer, FailedDownloadsKeepWhatWasThereUnlessBytesArrived) {
    struct SCase {
        const char* what;
        bool cameraHasFile;
        int failAfterBlocks;
        bool localExisted;
        bool localAfter;
        std::string contentAfter;
    };
    const std::string old = "old local content";
    const SCase cases[] = {
        {"missing camera file, existing local", false, -1, true, true, old},
        {"missing camera file, no local", false, -1, false, true, ""},
        {"fails before the first byte, existing local", true, 0, true, true, old},
        {"fails before the first byte, no local", true, 0, false, true, ""},
        {"fails after a block, existing local", true, 1, true, true,
         kPayload.substr(0, CKdwTransferMock::kBlock)},
        {"fails after two blocks, no local", true, 2, false, true,
         kPayload.substr(0, 2 * CKdwTransferMock::kBlock)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        mock->files.clear();
        if (c.cameraHasFile)
            mock->files["file:/data/x"] = kPayload;
        mock->failAfterBlocks = c.failAfterBlocks;
        mock->failResult = 7;
        const std::string local = folder.file("x.bin");
        std::remove(local.c_str());
        if (c.localExisted)
            WriteLocal(local, old);
        const std::uint32_t result = kdwDownloadFileStdC(handle, "/data/x", local.c_str(), nullptr, nullptr);
        EXPECT_EQ(c.cameraHasFile ? 7u : CKdwTransferMock::kMissing, result);
        ASSERT_EQ(c.localAfter, std::filesystem::exists(local));
        EXPECT_EQ(c.contentAfter, ReadLocal(local));
        EXPECT_EQ(std::vector<std::string>{"x.bin"}, FolderEntries(folder.path())) << "no part file is left";
    }
}

TEST_F(KdwTransfer, ADownloadReplacesALongerLocalFileWhole) {
    const std::string local = folder.file("state.rsc");
    WriteLocal(local, std::string(10000, 'z'));
    mock->files["state:s"] = "short";
    ASSERT_EQ(0u, kdwDownloadStateStdC(handle, "s", local.c_str(), nullptr, nullptr));
    EXPECT_EQ("short", ReadLocal(local));
}

TEST_F(KdwTransfer, TheFactoryDefaultStateTakesNoName) {
    const std::string local = folder.file("factory.rsc");
    mock->files[CKdwTransferMock::Key("factory", CKdwTransferMock::kFactoryDefault)] = "defaults";
    ASSERT_EQ(0u, kdwDownloadFactoryDefaultStateStd(handle, local.c_str(), Progress()));
    EXPECT_EQ("defaults", ReadLocal(local));
    WriteLocal(local, "new defaults");
    ASSERT_EQ(0u, kdwUploadFactoryDefaultStateStd(handle, local.c_str(), Progress()));
    EXPECT_EQ((std::map<std::string, std::string>{{"factory:<factory default>", "new defaults"}}),
              mock->files);
    for (const auto& call : mock->Calls()) {
        if (call.operation.find("FactoryDefaultState") == std::string::npos)
            continue;
        // No argument of these operations is a name: the file or path, then the delegate.
        EXPECT_LE(call.arguments.size(), 2u) << call.operation;
    }
}

// The file-level functions: the operation's copies of the file and the delegate go when it
// returns or throws.
TEST(KdwFileLevel, CopiesAreReleasedAlsoWhenTheOperationThrows) {
    auto* mock = new CKDWSDKMock;
    void* handle = sdks().Add(mock);
    ASSERT_NE(nullptr, handle);
    using Call = std::function<std::uint32_t(FilePtr, Progress)>;
    const std::pair<const char*, Call> functions[] = {
        {"kdwDownloadNUC", [&](FilePtr f, Progress p) { return kdwDownloadNUC(handle, "n", f, p); }},
        {"kdwUploadNUC", [&](FilePtr f, Progress p) { return kdwUploadNUC(handle, "n", f, p); }},
        {"kdwDownloadState", [&](FilePtr f, Progress p) { return kdwDownloadState(handle, "n", f, p); }},
        {"kdwUploadState", [&](FilePtr f, Progress p) { return kdwUploadState(handle, "n", f, p); }},
        {"kdwDownloadLensState",
         [&](FilePtr f, Progress p) { return kdwDownloadLensState(handle, "n", f, p); }},
        {"kdwUploadLensState", [&](FilePtr f, Progress p) { return kdwUploadLensState(handle, "n", f, p); }},
        {"kdwDownloadPalette", [&](FilePtr f, Progress p) { return kdwDownloadPalette(handle, "n", f, p); }},
        {"kdwUploadPalette", [&](FilePtr f, Progress p) { return kdwUploadPalette(handle, "n", f, p); }},
        {"kdwDownloadFactoryDefaultState",
         [&](FilePtr f, Progress p) { return kdwDownloadFactoryDefaultState(handle, f, p); }},
        {"kdwUploadFactoryDefaultState",
         [&](FilePtr f, Progress p) { return kdwUploadFactoryDefaultState(handle, f, p); }},
        {"kdwDownloadFile", [&](FilePtr f, Progress p) { return kdwDownloadFile(handle, "/a", f, p); }},
        {"kdwUploadFile", [&](FilePtr f, Progress p) { return kdwUploadFile(handle, "/a", f, p); }},
    };
    for (const bool throws : {false, true}) {
        mock->SetHook([throws](const kdw::test::SMockCall&) -> std::uint32_t {
            if (throws)
                throw std::runtime_error("camera gone");
            return 0;
        });
        for (const auto& [name, call] : functions) {
            SCOPED_TRACE(name);
            mock->Clear();
            const FilePtr file(new tyx::CMemFile());
            auto target = std::make_shared<int>(0);
            const std::weak_ptr<int> watch = target;
            const Progress progress = Progress::FromLamda([target](unsigned int, unsigned int) { return 0; });
            target.reset();
            if (throws)
                EXPECT_THROW(call(file, progress), std::runtime_error);
            else
                EXPECT_EQ(0u, call(file, progress));
            EXPECT_EQ(1, file.use_count());
            EXPECT_EQ(1, watch.use_count()) << "only the caller's delegate holds its target";
            ASSERT_EQ(1u, mock->Calls().size());
        }
    }
    kdwDestroy(handle);
}

TEST(KdwEntryArrays, ANewArrayIsEmptyAndOutOfRangeGivesEmptyValues) {
    kdwDirEntryArray dir = kdwDirEntryArray_Alloc();
    EXPECT_EQ(0u, kdwDirEntryArray_size(dir));
    for (const unsigned int index : {0u, 1u, 0xFFFFFFFFu}) {
        char* name = kdwDirEntryArray_fnameAt(dir, index);
        ASSERT_NE(nullptr, name);
        EXPECT_STREQ("", name);
        tyxFree(name);
        EXPECT_EQ(0u, kdwDirEntryArray_attribAt(dir, index));
        EXPECT_EQ(0u, kdwDirEntryArray_sizeAt(dir, index));
        EXPECT_EQ(0u, kdwDirEntryArray_timeLastModifiedAt(dir, index));
    }
    kdwDirEntryArray_Free(dir);

    kdwInfoEntryArray info = kdwInfoEntryArray_Alloc();
    EXPECT_EQ(0u, kdwInfoEntryArray_size(info));
    for (char* text : {kdwInfoEntryArray_nameAt(info, 0), kdwInfoEntryArray_valueAt(info, 0)}) {
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ("", text);
        tyxFree(text);
    }
    kdwInfoEntryArray_Free(info);

    kdwDirEntryArray_Free(nullptr);
    kdwInfoEntryArray_Free(nullptr);
}

TEST_F(KdwTransfer, ListingTwiceLeavesOnlyTheSecondListing) {
    mock->files = {{"file:/a/one", "1"}, {"file:/a/two", "22"}, {"file:/b/three", "333"}};
    kdwDirEntryArray dir = kdwDirEntryArray_Alloc();
    ASSERT_EQ(0u, kdwListDir(handle, "/a/", *dir));
    EXPECT_EQ(2u, kdwDirEntryArray_size(dir));
    ASSERT_EQ(0u, kdwListDir(handle, "/b/", *dir));
    ASSERT_EQ(1u, kdwDirEntryArray_size(dir));
    char* name = kdwDirEntryArray_fnameAt(dir, 0);
    EXPECT_STREQ("three", name);
    tyxFree(name);
    EXPECT_EQ(0x20u, kdwDirEntryArray_attribAt(dir, 0));
    EXPECT_EQ(3u, kdwDirEntryArray_sizeAt(dir, 0));
    EXPECT_EQ(116444736000000000ull, kdwDirEntryArray_timeLastModifiedAt(dir, 0));
    // The entry at the count is past the end.
    EXPECT_EQ(0u, kdwDirEntryArray_sizeAt(dir, 1));
    kdwDirEntryArray_Free(dir);
}

TEST_F(KdwTransfer, InformationEntriesReadAsCopies) {
    mock->extraInfo = {{"FPGA", "1.2"}, {"Serial", ""}, {"Checksum", "0xBEEF"}};
    kdwInfoEntryArray info = kdwInfoEntryArray_Alloc();
    ASSERT_EQ(0u, kdwGetCameraExtraInfo(handle, *info));
    ASSERT_EQ(3u, kdwInfoEntryArray_size(info));
    for (unsigned int i = 0; i < 3; ++i) {
        char* name = kdwInfoEntryArray_nameAt(info, i);
        char* value = kdwInfoEntryArray_valueAt(info, i);
        EXPECT_EQ(mock->extraInfo[i].first, name);
        EXPECT_EQ(mock->extraInfo[i].second, value);
        tyxFree(name);
        tyxFree(value);
    }
    kdwInfoEntryArray_Free(info);
}

} // namespace
