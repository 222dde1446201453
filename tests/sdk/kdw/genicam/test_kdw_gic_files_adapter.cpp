// The camera file stores through the GenICam adapter: the Kdw test camera's description extended
// with the file-access features in both name sets and the directory features, whose execute
// registers run the operations on a small store. The interpreter gives the enumerations, texts,
// the listing index's limit and the commands' completion their real behaviour. Also through the
// SDK's functions on a handle.
#include "GicAnswers.h"
#include "GicTiming.h"
#include "KdwFileCamera.h"

#include "genicam/KDWSDKGenICam.h"
#include "kdw/kdwRegistry.hpp"
#include "kdw/kdwSDK.hpp"
#include "kdw/kdwTransfer.h"
#include "tyx/File.h"
#include "tyx/Memory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kdw::test::kFailed;

// Members are built in the order they are declared and destroyed in reverse. The camera therefore
// exists before the SDK object that is constructed from its gic, and the timing is there before
// both and outlives both.
struct SCamera {
    SCamera() : camera(kdw::test::MakeKdwFileCamera()), sdk(camera.gic) {
        kdw::test::SFakeFileStore& files = *camera.files;
        // Each file is given as name, size, time and attribute: the listing test reads b.st back
        // as size 20, time 120, attribute 16. The outer key is the store number the operations
        // take, 1 for states and 2 for NUCs.
        files.stores[1] = {{"a.st", 10, 110, 32}, {"b.st", 20, 120, 16}, {"c.st", 30, 130, 32}};
        files.stores[2] = {{"n1.nuc", 200, 2000, 32}};
        files.stores[5] = {{"factory", 500, 5000, 32}};
        files.directories["/d"] = {{"f.txt", 600, 6000, 32}};
        files.freeSpace = {{1, 10000000000LL}, {2, 12345}};
        // EXPECT is used because ASSERT returns from the enclosing function, which a constructor
        // does not allow. A failed Init is reported and the test goes on.
        EXPECT_EQ(0u, sdk.Init(0));
    }
    kdw::test::CCountingTiming timing;
    kdw::test::SKdwFileCamera camera;
    CKDWSDKGenICam sdk;
};

// Keeps the order of the listing, so comparing the result also checks the order of the entries.
std::vector<std::string> Names(const tyx::TArray<kdwSDirEntry>& entries) {
    std::vector<std::string> names;
    for (const kdwSDirEntry& e : entries)
        names.emplace_back(e.name.c_str());
    return names;
}

TEST(KdwGicFilesAdapter, SingleShotOperations) {
    SCamera c;
    EXPECT_STREQ("CameraFileSelector", c.sdk.fileFeatureName(CKDWSDKGenICam::fileSelector));
    struct SStep {
        const char* what;
        std::function<std::uint32_t(CKDWSDKGenICam&)> call;
        std::uint32_t code;
    };
    unsigned size = 0;
    unsigned long long time = 0;
    // The steps share one camera and depend on their order. The rename of n1.nuc has to come
    // before the look for the old name and the information of the new one, and the second delete
    // fails only because the first succeeded. A name that is missing or taken answers kFailed,
    // while store number 9 answers 166.
    const SStep steps[] = {
        {"a state exists", [](CKDWSDKGenICam& s) { return s.FileExists(1, "b.st"); }, 0},
        {"a state does not", [](CKDWSDKGenICam& s) { return s.FileExists(1, "z.st"); }, kFailed},
        {"the factory state exists", [](CKDWSDKGenICam& s) { return s.FileExists(5, nullptr); }, 0},
        {"rename a NUC", [](CKDWSDKGenICam& s) { return s.FileRename(2, "n1.nuc", "n2.nuc"); }, 0},
        {"the old name is gone", [](CKDWSDKGenICam& s) { return s.FileExists(2, "n1.nuc"); }, kFailed},
        {"information of the new",
         [&](CKDWSDKGenICam& s) { return s.FileGetInfo(2, "n2.nuc", &size, &time); }, 0},
        {"rename onto a name in use", [](CKDWSDKGenICam& s) { return s.FileRename(1, "a.st", "b.st"); },
         kFailed},
        {"delete a path", [](CKDWSDKGenICam& s) { return s.FileDelete(0, "/d/f.txt"); }, 0},
        {"delete it again", [](CKDWSDKGenICam& s) { return s.FileDelete(0, "/d/f.txt"); }, kFailed},
        {"a store the camera does not have", [](CKDWSDKGenICam& s) { return s.FileDelete(9, "x"); }, 166},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.code, step.call(c.sdk));
    }
    // The information step filled these through its references. The renamed file still has the 200
    // and 2000 that n1.nuc was set up with, so a rename changes the name alone.
    EXPECT_EQ(200u, size);
    EXPECT_EQ(2000u, time);
    EXPECT_TRUE(c.camera.files->directories["/d"].empty());
}

TEST(KdwGicFilesAdapter, ListingsFreeSpaceAndDirectories) {
    SCamera c;
    tyx::TArray<kdwSDirEntry> entries;
    // A stale entry put in beforehand: the listing has to replace the array's content, not append
    // to it.
    entries.push_back(kdwSDirEntry{tyx::CString("old"), 0, 0, 0});
    // ASSERT, because the lines below index entries[1] and must not run on a shorter array.
    ASSERT_EQ(0u, c.sdk.ListStates(entries));
    EXPECT_EQ((std::vector<std::string>{"a.st", "b.st", "c.st"}), Names(entries));
    EXPECT_EQ(16u, entries[1].attribute);
    EXPECT_EQ(20u, entries[1].size);
    EXPECT_EQ(120u, entries[1].timeLastModified);

    EXPECT_EQ(0u, c.sdk.ListPalettes(entries)); // no palettes: status 2
    // The array held the three states until now, so an empty listing succeeds and also clears what
    // was there.
    EXPECT_EQ(0u, entries.size());
    EXPECT_EQ(0u, c.sdk.ListNUCs(entries));
    EXPECT_EQ(std::vector<std::string>{"n1.nuc"}, Names(entries));

    unsigned long long drive = 0, nucs = 0;
    EXPECT_EQ(0u, c.sdk.GetDriveFreeSpace(&drive));
    EXPECT_EQ(0u, c.sdk.GetNUCFreeSpace(&nucs));
    // 10000000000 does not fit in 32 bits, so the drive's value shows that the full 64-bit number
    // comes through. It belongs to key 1 of freeSpace and the NUC value to key 2.
    EXPECT_EQ(10000000000ULL, drive);
    EXPECT_EQ(12345u, nucs);

    EXPECT_EQ(0u, c.sdk.CreateDir("/new"));
    EXPECT_EQ(kFailed, c.sdk.CreateDir("/new"));
    EXPECT_EQ(0u, c.sdk.ListDir("/new", entries));
    EXPECT_EQ(0u, entries.size());
    EXPECT_EQ(0u, c.sdk.ListDir("/d", entries));
    EXPECT_EQ(std::vector<std::string>{"f.txt"}, Names(entries));
    // Refused because /d still holds f.txt. The empty /new can be removed on the next line, after
    // which listing it fails.
    EXPECT_EQ(kFailed, c.sdk.RemoveDir("/d"));
    EXPECT_EQ(0u, c.sdk.RemoveDir("/new"));
    EXPECT_EQ(kFailed, c.sdk.ListDir("/new", entries));
    EXPECT_EQ(1u, c.camera.files->directories.size());
}

// The same store through the SDK's functions, with the entry array a C caller allocates.
TEST(KdwGicFilesAdapter, ThroughTheCFunctions) {
    kdw::test::CCountingTiming timing;
    const kdw::test::SKdwFileCamera camera = kdw::test::MakeKdwFileCamera();
    camera.files->stores[1] = {{"a.st", 10, 110, 32}, {"b.st", 20, 120, 16}};
    camera.files->freeSpace = {{1, 4096}, {2, 8192}};
    void* handle = nullptr;
    ASSERT_EQ(0u, kdwCreateGenICam(&handle, camera.gic));
    // The array belongs to the caller: it is reused for each listing below and released with
    // kdwDirEntryArray_Free at the end.
    const kdwDirEntryArray list = kdwDirEntryArray_Alloc();
    EXPECT_EQ(0u, kdwListStates(handle, *list));
    ASSERT_EQ(2u, kdwDirEntryArray_size(list));
    // The name is handed over as a string the caller has to release with tyxFree.
    char* name = kdwDirEntryArray_fnameAt(list, 1);
    EXPECT_STREQ("b.st", name);
    tyxFree(name);
    EXPECT_EQ(16u, kdwDirEntryArray_attribAt(list, 1));
    EXPECT_EQ(20u, kdwDirEntryArray_sizeAt(list, 1));
    EXPECT_EQ(120u, kdwDirEntryArray_timeLastModifiedAt(list, 1));
    EXPECT_EQ(0u, kdwListNUCs(handle, *list));
    // Store 2 was given no files, so the two states of the earlier listing must be gone from the
    // reused array.
    EXPECT_EQ(0u, kdwDirEntryArray_size(list));
    unsigned long long drive = 0, nucs = 0;
    EXPECT_EQ(0u, kdwGetDriveFreeSpace(handle, &drive));
    EXPECT_EQ(0u, kdwGetNUCFreeSpace(handle, &nucs));
    EXPECT_EQ(4096u, drive);
    EXPECT_EQ(8192u, nucs);
    EXPECT_EQ(0u, kdwCreateDir(handle, "/c"));
    EXPECT_EQ(0u, kdwListDir(handle, "/c", *list));
    EXPECT_EQ(0u, kdwRemoveDir(handle, "/c"));
    EXPECT_EQ(kFailed, kdwRemoveDir(handle, "/c"));
    kdwDirEntryArray_Free(list);
    kdwDestroy(handle);
}

// Whole files through the interpreter's register feature, with either register length, compressed
// and not: what went up comes down again, and the store holds the bytes sent.
TEST(KdwGicFilesAdapter, TransfersRoundTripThroughTheAccessBuffer) {
    struct SCase {
        std::uint32_t buffer;
        bool compression;
        std::size_t size;
    };
    // The sizes sit around the register length: an exact multiple (3 * 4096), one byte over, a
    // short last block (5 * 512 + 7 = 2567 bytes), many blocks (100000 = 195 * 512 + 160) and an
    // empty file, which must also make the round trip.
    const std::vector<SCase> cases = {{4096, false, 3 * 4096},   {4096, true, 3 * 4096 + 1},
                                      {512, false, 5 * 512 + 7}, {512, true, 100000},
                                      {512, false, 0},           {512, true, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buffer << " " << c.compression << " " << c.size);
        kdw::test::CCountingTiming timing;
        const kdw::test::SKdwFileCamera camera = kdw::test::MakeKdwFileCamera(1, c.buffer, c.compression);
        CKDWSDKGenICam sdk(camera.gic);
        ASSERT_EQ(0u, sdk.Init(0));
        std::string data(c.size, '\0');
        // A pattern that varies from byte to byte, so lost or swapped blocks show up: index 0
        // gives 0, index 1 gives 7919 >> 3 = 989, kept as the byte 221.
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>((i * 7919) >> 3);
        tyx::TSharedPtr<tyx::CMemFile> up = tyx::CMemFile::Create();
        up->Write(data.data(), static_cast<std::uint32_t>(data.size()));
        // Writing left the position at the end of the file, so it is set back for the upload to
        // start at the first byte.
        up->SeekToBegin();
        ASSERT_EQ(0u, sdk.UploadNUC("r", up, CKDWSDKGenICam::Progress()));
        ASSERT_EQ(1u, camera.files->stores[2].size());
        // The store holds the plain bytes with compression on as well. Comparing inside
        // EXPECT_TRUE keeps a failure from printing up to 100000 bytes of binary data.
        EXPECT_TRUE(camera.files->stores[2][0].data == data);
        tyx::TSharedPtr<tyx::CMemFile> down = tyx::CMemFile::Create();
        ASSERT_EQ(0u, sdk.DownloadNUC("r", down, CKDWSDKGenICam::Progress()));
        // The length is passed explicitly because the data contains zero bytes, at which a string
        // built from the pointer alone would end.
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(down->data()), down->size()) == data);
        EXPECT_EQ(kFailed, sdk.DownloadNUC("absent", tyx::CMemFile::Create(), CKDWSDKGenICam::Progress()));
    }
}

} // namespace
