// The camera's file stores over the resource tree, opened directly and through the test server over
// TCP: the path rule of each store, whole-file transfers checked against the bytes the sqlite3
// program reads from the database, progress, refused names, the Std variants over local files,
// listings, free space, the current palette and the plain path operations.
#include "FileTree.h"
#include "rtree/FileStores.h"

#include "kdw/kdwLocalFiles.hpp"

#include "tyx/File.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using kdw::test::FileTreeNodes;
using kdw::test::StoredBytes;
using tyx::res::test::ETransport;
using tyx::res::test::SResCall;
using tyx::res::test::STreeFile;
using tyx::res::test::STreeNode;
using Progress = tyx::delegate<int(unsigned int, unsigned int)>;
using FilePtr = tyx::TSharedPtr<tyx::IFile>;

namespace {

using kdw::test::kFailed;
constexpr std::uint32_t kOperationFailed = reserrOperationFailed; // 165

std::vector<STreeFile> StoreFiles() {
    return {{"/nuc/lab1.nuc", "lab one"},
            {"/nuc/lab1.NUC", "LAB ONE"},
            {"/nuc/hot.nuc", "hot"},
            {"/nuc/notes.txt", "no NUC"},
            {"/states/outdoor.rsc", "outdoor state"},
            {"/lens/a.len.lens", "lens a"},
            {"/pal/iron.pal", "iron"},
            {"/pal/rain.bow.pal", "rainbow"},
            {"/FlashFS/system/palettes/grey.pal", "grey"},
            {"/FlashFS/config/factory.rsc", "factory"}};
}

// A memory file with the bytes of text.
tyx::TSharedPtr<tyx::CMemFile> MemoryFile(const std::string& text = {}) {
    tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
    if (!text.empty())
        file->Write(text.data(), static_cast<std::uint32_t>(text.size()));
    file->Seek(0, tyx::SEEK_FROM_BEGIN);
    return file;
}

std::string Bytes(const tyx::CMemFile& file) {
    return std::string(reinterpret_cast<const char*>(file.data()), file.size());
}

std::string LocalBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
}

void WriteLocal(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The progress calls of a transfer, and the answer the callback gives.
struct SProgressLog {
    std::vector<std::pair<unsigned, unsigned>> calls;
    int answer = 0;
    int Call(unsigned done, unsigned total) {
        calls.emplace_back(done, total);
        return answer;
    }
    Progress Delegate() { return Progress::FromMember<SProgressLog, &SProgressLog::Call>(this); }
};

// A memory file that fails one kind of access: a write or read moves one byte less, or a seek
// lands elsewhere.
class CFaultyFile : public tyx::CMemFile {
public:
    enum class EFault { ShortWrite, ShortRead, MissedSeek };
    explicit CFaultyFile(EFault fault) : m_fault(fault) {}
    std::uint32_t Write(const void* data, std::uint32_t count) override {
        const bool cut = m_fault == EFault::ShortWrite && count > 0;
        return CMemFile::Write(data, cut ? count - 1 : count);
    }
    std::uint32_t Read(void* buffer, std::uint32_t count) override {
        const bool cut = m_fault == EFault::ShortRead && count > 0;
        return CMemFile::Read(buffer, cut ? count - 1 : count);
    }
    std::int64_t Seek(std::int64_t offset, std::uint32_t origin) override {
        const std::int64_t at = CMemFile::Seek(offset, origin);
        return m_fault == EFault::MissedSeek ? at + 1 : at;
    }

private:
    EFault m_fault;
};

class FileStores : public ::testing::TestWithParam<ETransport> {
protected:
    void Open(const std::vector<STreeNode>& nodes = FileTreeNodes()) {
        ASSERT_EQ(0, m_tree.Open(GetParam(), nodes, StoreFiles()));
        recorder().Clear();
    }
    CKDWSDKRTree& sdk() { return m_tree.sdk(); }
    tyx::res::test::CResTreeRecorder& recorder() { return m_tree.recorder(); }
    std::string Stored(const std::string& path) const { return StoredBytes(m_tree.file(), path); }
    // The paths of the file functions called (directory reads and verifies left out).
    std::vector<std::string> FilePaths() const {
        std::vector<std::string> out;
        for (const SResCall& c : m_tree.calls())
            if (c.function != "resGetString" && c.function != "resVerify" && c.function != "resGetUInt32")
                out.push_back(c.function + " " + c.path);
        return out;
    }
    std::vector<std::string> CallsOf(const std::string& function) const {
        return kdw::test::CallsOf(m_tree.calls(), function);
    }

    kdw::test::CRuleTree m_tree;
    tyx::test::CTempDir m_local{"kdw-files-local"};
};

// ---- Path rule -------------------------------------------------------------------------------------

struct SPathRow {
    const char* what;
    std::vector<std::pair<std::string, std::string>> replace;
    std::function<std::uint32_t(CKDWSDKRTree&)> call;
    std::string path; // the path the file functions get
};

TEST_P(FileStores, EachStoreJoinsDirectoryNameAndExtensionByOneRule) {
    std::string read;
    const auto download = [&](const char* name) {
        return [&read, name](CKDWSDKRTree& s) {
            auto file = MemoryFile();
            const std::uint32_t code = s.DownloadNUC(name, file, Progress());
            read = Bytes(*file);
            return code;
        };
    };
    const auto info = [](std::function<std::uint32_t(CKDWSDKRTree&, unsigned*, unsigned long long*)> f) {
        return [f](CKDWSDKRTree& s) {
            unsigned size = 0;
            unsigned long long time = 0;
            return f(s, &size, &time);
        };
    };
    const SPathRow rows[] = {
        {"extension added", {}, download("lab1"), "/nuc/lab1.nuc"},
        {"extension kept in its case", {}, download("lab1.NUC"), "/nuc/lab1.NUC"},
        {"directory ending in a slash",
         {{".system.settings.nuc.directory", "/nuc/"}},
         download("lab1"),
         "/nuc/lab1.nuc"},
        {"directory ending in a backslash",
         {{".system.settings.nuc.directory", "/nuc\\"}},
         download("lab1"),
         "/nuc\\/lab1.nuc"},
        {"empty directory",
         {{".system.settings.nuc.directory", ""}},
         info([](CKDWSDKRTree& s, auto* n, auto* t) { return s.GetNUCFileInfo("lab1", n, t); }),
         "/lab1.nuc"},
        {"lens state a.len",
         {},
         info([](CKDWSDKRTree& s, auto* n, auto* t) { return s.GetLensStateFileInfo("a.len", n, t); }),
         "/lens/a.len.lens"},
        {"state", {}, [](CKDWSDKRTree& s) { return s.StateExists("outdoor"); }, "/states/outdoor.rsc"},
        {"palette", {}, [](CKDWSDKRTree& s) { return s.PaletteExists("Iron"); }, "/pal/Iron.pal"},
        {"factory default",
         {},
         info([](CKDWSDKRTree& s, auto* n, auto* t) { return s.GetFactoryDefaultStateFileInfo(n, t); }),
         "\\FlashFS\\config\\factory.rsc"},
        {"factory default under a directory ending in a slash",
         {{".system.configurations.factory.load.path", "/FlashFS/config/"}},
         info([](CKDWSDKRTree& s, auto* n, auto* t) { return s.GetFactoryDefaultStateFileInfo(n, t); }),
         "/FlashFS/config/factory.rsc"},
    };
    for (const SPathRow& row : rows) {
        SCOPED_TRACE(row.what);
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), FileTreeNodes(row.replace), StoreFiles()));
        tree.recorder().Clear();
        row.call(tree.sdk());
        std::vector<std::string> paths;
        for (const SResCall& c : tree.calls())
            if (c.function == "resFileExists" || c.function == "resGetFileInfo")
                paths.push_back(c.path);
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(row.path, paths.front());
    }
    // Both NUCs were read whole, each its own file.
    Open();
    auto lower = MemoryFile();
    auto upper = MemoryFile();
    ASSERT_EQ(0u, sdk().DownloadNUC("lab1", lower, Progress()));
    ASSERT_EQ(0u, sdk().DownloadNUC("lab1.NUC", upper, Progress()));
    EXPECT_EQ("lab one", Bytes(*lower));
    EXPECT_EQ("LAB ONE", Bytes(*upper));
}

TEST_P(FileStores, BackslashDirectoryBackslashSeparatorsReachTheStore) {
    Open();
    auto file = MemoryFile("new factory state");
    ASSERT_EQ(0u, sdk().UploadFactoryDefaultState(file, Progress()));
    EXPECT_EQ((std::vector<std::string>{"\\FlashFS\\config\\factory.rsc = no progress"}),
              CallsOf("resSendFile"));
    EXPECT_EQ("new factory state", Stored("/FlashFS/config/factory.rsc"));
    unsigned size = 0;
    unsigned long long time = 0;
    ASSERT_EQ(0u, sdk().GetFactoryDefaultStateFileInfo(&size, &time));
    EXPECT_EQ(17u, size);
    auto back = MemoryFile();
    ASSERT_EQ(0u, sdk().DownloadFactoryDefaultState(back, Progress()));
    EXPECT_EQ("new factory state", Bytes(*back));
}

TEST_P(FileStores, EveryPaletteOperationFallsBackToTheFixedDirectory) {
    const std::string local = m_local.file("grey.pal");
    WriteLocal(local, "local grey");
    struct SRow {
        const char* what;
        std::function<std::uint32_t(CKDWSDKRTree&)> call;
        std::string path;
    };
    const SRow rows[] = {
        {"exists", [](CKDWSDKRTree& s) { return s.PaletteExists("grey"); },
         "resFileExists /FlashFS/system/palettes/grey.pal"},
        {"info",
         [](CKDWSDKRTree& s) {
             unsigned n = 0;
             unsigned long long t = 0;
             return s.GetPaletteFileInfo("grey", &n, &t);
         },
         "resGetFileInfo /FlashFS/system/palettes/grey.pal"},
        {"list",
         [](CKDWSDKRTree& s) {
             tyx::TArray<kdwSDirEntry> list;
             return s.ListPalettes(list);
         },
         "resDirOpen /FlashFS/system/palettes"},
        {"download", [](CKDWSDKRTree& s) { return s.DownloadPalette("grey", MemoryFile(), Progress()); },
         "resFileExists /FlashFS/system/palettes/grey.pal"},
        {"download to a local file",
         [&](CKDWSDKRTree& s) {
             return s.DownloadPaletteStd("grey", m_local.file("down.pal").c_str(), Progress());
         },
         "resGetFileInfo /FlashFS/system/palettes/grey.pal"},
        {"upload", [](CKDWSDKRTree& s) { return s.UploadPalette("up", MemoryFile("x"), Progress()); },
         "resSendFile /FlashFS/system/palettes/up.pal"},
        {"upload a local file",
         [&](CKDWSDKRTree& s) { return s.UploadPaletteStd(local.c_str(), Progress()); },
         "resSendFile /FlashFS/system/palettes/grey.pal"},
        {"rename", [](CKDWSDKRTree& s) { return s.RenamePalette("grey", "silver"); },
         "resRenameFile /FlashFS/system/palettes/grey.pal"},
        {"delete", [](CKDWSDKRTree& s) { return s.DeletePalette("grey"); },
         "resDeleteFile /FlashFS/system/palettes/grey.pal"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), FileTreeNodes({}, {".system.palette.directory"}), StoreFiles()));
        tree.recorder().Clear();
        EXPECT_EQ(0u, row.call(tree.sdk()));
        std::vector<std::string> paths;
        for (const SResCall& c : tree.calls())
            if (c.function.rfind("res", 0) == 0 && c.function != "resVerify" && c.function != "resGetString")
                paths.push_back(c.function + " " + c.path);
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(row.path, paths.front());
    }
}

// ---- Transfers -------------------------------------------------------------------------------------

TEST_P(FileStores, RandomFilesTravelWholeBothWays) {
    Open();
    const std::size_t sizes[] = {0, 1, 16384, 16385, 16u << 20};
    unsigned seed = 1;
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string bytes = kdw::test::RandomBytes(size, seed++);
        SProgressLog up;
        ASSERT_EQ(0u, sdk().UploadNUC("random", MemoryFile(bytes), up.Delegate()));
        EXPECT_TRUE(Stored("/nuc/random.nuc") == bytes) << "the database holds other bytes";
        SProgressLog down;
        auto file = MemoryFile();
        ASSERT_EQ(0u, sdk().DownloadNUC("random", file, down.Delegate()));
        EXPECT_TRUE(Bytes(*file) == bytes) << "the download differs";
        const auto total = static_cast<unsigned>(size);
        for (const SProgressLog* log : {&up, &down}) {
            if (size > 0) {
                ASSERT_FALSE(log->calls.empty());
            }
            if (!log->calls.empty()) {
                EXPECT_EQ(std::make_pair(total, total), log->calls.back());
            }
        }
    }
}

TEST_P(FileStores, UnboundProgressGivesTheTreeNoCallback) {
    Open();
    ASSERT_EQ(0u, sdk().UploadNUC("quiet", MemoryFile("quiet bytes"), Progress()));
    ASSERT_EQ(0u, sdk().DownloadNUC("quiet", MemoryFile(), Progress()));
    SProgressLog log;
    ASSERT_EQ(0u, sdk().DownloadNUC("quiet", MemoryFile(), log.Delegate()));
    EXPECT_EQ((std::vector<std::string>{"/nuc/quiet.nuc = no progress"}), CallsOf("resSendFile"));
    EXPECT_EQ((std::vector<std::string>{"/nuc/quiet.nuc = no progress", "/nuc/quiet.nuc = progress"}),
              CallsOf("resRecvFile"));
}

TEST_P(FileStores, ProgressAnsweringNonZeroAbortsAndKeepsTheCameraFile) {
    Open();
    SProgressLog refusing;
    refusing.answer = 1;
    EXPECT_EQ(kOperationFailed,
              sdk().UploadNUC("hot", MemoryFile(kdw::test::RandomBytes(40000, 7)), refusing.Delegate()));
    EXPECT_FALSE(refusing.calls.empty());
    EXPECT_EQ("hot", Stored("/nuc/hot.nuc"));
}

TEST_P(FileStores, LocalFileFaultsEndTheTransferWith165) {
    Open();
    using EFault = CFaultyFile::EFault;
    const std::string bytes = kdw::test::RandomBytes(20000, 3);
    for (const EFault fault : {EFault::ShortWrite, EFault::MissedSeek}) {
        SCOPED_TRACE(static_cast<int>(fault));
        FilePtr file(new CFaultyFile(fault));
        EXPECT_EQ(kOperationFailed, sdk().DownloadNUC("lab1", file, Progress()));
    }
    for (const EFault fault : {EFault::ShortRead, EFault::MissedSeek}) {
        SCOPED_TRACE(static_cast<int>(fault));
        auto* faulty = new CFaultyFile(fault);
        FilePtr file(faulty);
        faulty->CMemFile::Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_EQ(kOperationFailed, sdk().UploadNUC("hot", file, Progress()));
        EXPECT_EQ("hot", Stored("/nuc/hot.nuc"));
    }
}

TEST_P(FileStores, MissingCameraFileIsRefusedBeforeATransfer) {
    Open();
    auto file = MemoryFile();
    EXPECT_EQ(kFailed, sdk().DownloadNUC("none", file, Progress()));
    EXPECT_EQ(kFailed, sdk().DownloadFile("/nuc/none.nuc", file, Progress()));
    EXPECT_EQ(0u, file->size());
    EXPECT_TRUE(CallsOf("resRecvFile").empty());

    // A local copy under the target name keeps its bytes.
    const std::string local = m_local.file("keep.nuc");
    WriteLocal(local, "the user's copy");
    EXPECT_EQ(kFailed, sdk().DownloadNUCStd("none", local.c_str(), Progress()));
    EXPECT_EQ(kFailed, sdk().DownloadFileStd("/nuc/none.nuc", local.c_str(), Progress()));
    EXPECT_EQ("the user's copy", LocalBytes(local));
    EXPECT_TRUE(CallsOf("resRecvFile").empty());
    // A file that is there replaces it.
    ASSERT_EQ(0u, sdk().DownloadNUCStd("lab1", local.c_str(), Progress()));
    EXPECT_EQ("lab one", LocalBytes(local));
}

TEST_P(FileStores, RefusedNamesAskNothingOfTheTree) {
    Open();
    const std::string tooLong(600, 'n');
    const char* names[] = {"", "a/b", "a\\b", "a:b", "a*b", tooLong.c_str()};
    using Call = std::function<std::uint32_t(CKDWSDKRTree&, const char*)>;
    unsigned n = 0;
    unsigned long long t = 0;
    const std::string local = m_local.file("x.rsc");
    const std::pair<const char*, Call> operations[] = {
        {"StateExists", [](CKDWSDKRTree& s, const char* a) { return s.StateExists(a); }},
        {"GetStateFileInfo", [&](CKDWSDKRTree& s, const char* a) { return s.GetStateFileInfo(a, &n, &t); }},
        {"DownloadState",
         [](CKDWSDKRTree& s, const char* a) { return s.DownloadState(a, MemoryFile(), Progress()); }},
        {"UploadState",
         [](CKDWSDKRTree& s, const char* a) { return s.UploadState(a, MemoryFile("x"), Progress()); }},
        {"DownloadStateStd",
         [&](CKDWSDKRTree& s, const char* a) { return s.DownloadStateStd(a, local.c_str(), Progress()); }},
        {"GetLensStateFileInfo",
         [&](CKDWSDKRTree& s, const char* a) { return s.GetLensStateFileInfo(a, &n, &t); }},
        {"DownloadLensState",
         [](CKDWSDKRTree& s, const char* a) { return s.DownloadLensState(a, MemoryFile(), Progress()); }},
        {"UploadLensState",
         [](CKDWSDKRTree& s, const char* a) { return s.UploadLensState(a, MemoryFile("x"), Progress()); }},
        {"PaletteExists", [](CKDWSDKRTree& s, const char* a) { return s.PaletteExists(a); }},
        {"DeletePalette", [](CKDWSDKRTree& s, const char* a) { return s.DeletePalette(a); }},
        {"RenamePalette from", [](CKDWSDKRTree& s, const char* a) { return s.RenamePalette(a, "iron"); }},
        {"RenamePalette to", [](CKDWSDKRTree& s, const char* a) { return s.RenamePalette("iron", a); }},
        {"GetPaletteFileInfo",
         [&](CKDWSDKRTree& s, const char* a) { return s.GetPaletteFileInfo(a, &n, &t); }},
        {"DownloadPalette",
         [](CKDWSDKRTree& s, const char* a) { return s.DownloadPalette(a, MemoryFile(), Progress()); }},
        {"UploadPalette",
         [](CKDWSDKRTree& s, const char* a) { return s.UploadPalette(a, MemoryFile("x"), Progress()); }},
    };
    for (const auto& [what, call] : operations) {
        for (const char* name : names) {
            SCOPED_TRACE(std::string(what) + " " + std::string(name).substr(0, 8));
            recorder().Clear();
            EXPECT_EQ(kFailed, call(sdk(), name));
            EXPECT_TRUE(m_tree.calls().empty());
        }
    }
    // NUC names are not checked as file names, but one beyond 511 characters is refused too.
    recorder().Clear();
    EXPECT_EQ(kFailed, sdk().NUCExists(tooLong.c_str()));
    EXPECT_EQ(kFailed, sdk().RenameNUC("lab1", tooLong.c_str()));
    EXPECT_TRUE(m_tree.calls().empty());
}

TEST_P(FileStores, LocalUploadsNameTheCameraFileAfterTheLocalBaseName) {
    Open();
    ASSERT_TRUE(std::filesystem::create_directory(m_local.file("x")));
    struct SRow {
        std::string local;
        std::function<std::uint32_t(CKDWSDKRTree&, const char*)> upload;
        std::string stored;
    };
    const SRow rows[] = {
        {m_local.file("x/lab.2.nuc"),
         [](CKDWSDKRTree& s, const char* p) { return s.UploadNUCStd(p, Progress()); }, "/nuc/lab.2.nuc"},
        {m_local.file("x/lab"), [](CKDWSDKRTree& s, const char* p) { return s.UploadNUCStd(p, Progress()); },
         "/nuc/lab.nuc"},
        {m_local.file("x/any.nuc"),
         [](CKDWSDKRTree& s, const char* p) { return s.UploadNUCStdEx("y\\other.v.nuc", p, Progress()); },
         "/nuc/other.v.nuc"},
        {m_local.file("x/evening.rsc"),
         [](CKDWSDKRTree& s, const char* p) { return s.UploadStateStd(p, Progress()); },
         "/states/evening.rsc"},
        {m_local.file("x/far.lens"),
         [](CKDWSDKRTree& s, const char* p) { return s.UploadLensStateStd(p, Progress()); },
         "/lens/far.lens"},
        {m_local.file("x/factory"),
         [](CKDWSDKRTree& s, const char* p) { return s.UploadFactoryDefaultStateStd(p, Progress()); },
         "/FlashFS/config/factory.rsc"},
        {m_local.file("x/plain"),
         [](CKDWSDKRTree& s, const char* p) { return s.UploadFileStd("/nuc/plain.bin", p, Progress()); },
         "/nuc/plain.bin"},
    };
    unsigned seed = 11;
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.local);
        const std::string bytes = kdw::test::RandomBytes(3000, seed++);
        WriteLocal(row.local, bytes);
        ASSERT_EQ(0u, row.upload(sdk(), row.local.c_str()));
        EXPECT_TRUE(Stored(row.stored) == bytes);
    }
    EXPECT_EQ(kFailed, sdk().UploadNUCStd(m_local.file("x/absent.nuc").c_str(), Progress()));
}

TEST_P(FileStores, LocalDownloadsWriteTheCameraBytes) {
    Open();
    struct SRow {
        std::function<std::uint32_t(CKDWSDKRTree&, const char*)> download;
        std::string bytes;
    };
    const SRow rows[] = {
        {[](CKDWSDKRTree& s, const char* p) { return s.DownloadNUCStd("hot", p, Progress()); }, "hot"},
        {[](CKDWSDKRTree& s, const char* p) { return s.DownloadStateStd("outdoor", p, Progress()); },
         "outdoor state"},
        {[](CKDWSDKRTree& s, const char* p) { return s.DownloadLensStateStd("a.len", p, Progress()); },
         "lens a"},
        {[](CKDWSDKRTree& s, const char* p) { return s.DownloadPaletteStd("rain.bow", p, Progress()); },
         "rainbow"},
        {[](CKDWSDKRTree& s, const char* p) { return s.DownloadFactoryDefaultStateStd(p, Progress()); },
         "factory"},
        {[](CKDWSDKRTree& s, const char* p) { return s.DownloadFileStd("/nuc/notes.txt", p, Progress()); },
         "no NUC"},
    };
    int i = 0;
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.bytes);
        const std::string local = m_local.file("down" + std::to_string(i++));
        ASSERT_EQ(0u, row.download(sdk(), local.c_str()));
        EXPECT_EQ(row.bytes, LocalBytes(local));
    }
}

// ---- Listings --------------------------------------------------------------------------------------

std::vector<std::string> Names(const tyx::TArray<kdwSDirEntry>& list) {
    std::vector<std::string> names;
    for (const kdwSDirEntry& e : list)
        names.emplace_back(e.name.c_str());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(FileStores, ListingsAreEmptiedFirstAndCutNamesOnlyForStores) {
    Open();
    struct SRow {
        const char* what;
        std::function<std::uint32_t(CKDWSDKRTree&, tyx::TArray<kdwSDirEntry>&)> list;
        std::vector<std::string> names;
        const char* directoryNode; // failing it leaves the list empty
    };
    const SRow rows[] = {
        {"NUCs",
         [](CKDWSDKRTree& s, auto& l) { return s.ListNUCs(l); },
         {"hot", "lab1", "lab1"},
         ".system.settings.nuc.directory"},
        {"states",
         [](CKDWSDKRTree& s, auto& l) { return s.ListStates(l); },
         {"outdoor"},
         ".system.configurations.store.path"},
        {"palettes",
         [](CKDWSDKRTree& s, auto& l) { return s.ListPalettes(l); },
         {"iron", "rain.bow"},
         ".system.palette.directory"},
        {"lens states",
         [](CKDWSDKRTree& s, auto& l) { return s.ListLensStates(l); },
         {"a.len"},
         ".system.lens.stateDir"},
        {"the palette directory",
         [](CKDWSDKRTree& s, auto& l) { return s.ListDir("/pal", l); },
         {"iron.pal", "rain.bow.pal"},
         nullptr},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        tyx::TArray<kdwSDirEntry> list;
        list.push_back(kdwSDirEntry{tyx::CString("stale"), 0, 0, 0});
        ASSERT_EQ(0u, row.list(sdk(), list));
        EXPECT_EQ(row.names, Names(list));
        if (row.directoryNode) {
            recorder().Inject("resGetString", row.directoryNode, reserrPathNotFound);
            EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound), row.list(sdk(), list));
            EXPECT_EQ(0, static_cast<int>(list.size()));
            recorder().Inject("resGetString", row.directoryNode, 0);
        }
    }
    tyx::TArray<kdwSDirEntry> list;
    list.push_back(kdwSDirEntry{});
    EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound), sdk().ListDir("/none", list));
    EXPECT_EQ(0, static_cast<int>(list.size()));
}

TEST(FileStoreTimes, TreeSecondsBecomeIntervalsSince1601) {
    const std::pair<std::uint64_t, std::uint64_t> rows[] = {
        {0, 116444736000000000ull},
        {1, 116444736010000000ull},
        {1700000000, 133444736000000000ull},
        {~0ull, ~0ull}, // beyond the range: the largest time, never a wrapped one
    };
    for (const auto& [seconds, intervals] : rows)
        EXPECT_EQ(intervals, kdw::rtree::EntryTime(seconds)) << seconds;
}

TEST_P(FileStores, ListingsAndFileInformationGiveOneTime) {
    Open();
    std::uint8_t attribute = 0;
    std::uint32_t size = 0;
    std::uint64_t seconds = 0;
    ASSERT_EQ(0, resGetFileInfo(m_tree.tree(), "/lens/a.len.lens", &attribute, &size, &seconds));
    ASSERT_GT(seconds, 0u);
    const std::uint64_t expected = kdw::rtree::EntryTime(seconds);
    tyx::TArray<kdwSDirEntry> lens;
    ASSERT_EQ(0u, sdk().ListLensStates(lens));
    ASSERT_EQ(1, static_cast<int>(lens.size()));
    EXPECT_EQ(expected, lens[0].timeLastModified);
    EXPECT_EQ(6u, lens[0].size);
    unsigned infoSize = 0;
    unsigned long long infoTime = 0;
    ASSERT_EQ(0u, sdk().GetLensStateFileInfo("a.len", &infoSize, &infoTime));
    EXPECT_EQ(expected, infoTime);
    EXPECT_EQ(6u, infoSize);
    tyx::TArray<kdwSDirEntry> dir;
    ASSERT_EQ(0u, sdk().ListDir("/lens", dir));
    ASSERT_EQ(1, static_cast<int>(dir.size()));
    EXPECT_EQ(expected, dir[0].timeLastModified);
}

// ---- Free space, sizes and the current palette -----------------------------------------------------

TEST_P(FileStores, FreeSpaceInBytesBeyondTheNUCReserve) {
    struct SRow {
        std::vector<std::pair<std::string, std::string>> replace;
        std::vector<std::string> drop;
        std::uint32_t code;
        unsigned long long nucBytes;
    };
    const SRow rows[] = {
        {{{".system.settings.nuc.driveFreeSpace", "10240"}}, {}, 0, 0},
        {{{".system.settings.nuc.driveFreeSpace", "10241"}}, {}, 0, 1024},
        {{{".system.settings.nuc.driveFreeSpace", "4000000"}}, {}, 0, 4000000ull * 1024 - 10485760},
        // Without the NUC drive's node the camera's drive answers.
        {{{".system.info.driveFreeSpace", "10250"}}, {".system.settings.nuc.driveFreeSpace"}, 0, 10240},
        {{}, {".system.settings.nuc.driveFreeSpace", ".system.info.driveFreeSpace"}, reserrPathNotFound, 0},
    };
    for (const SRow& row : rows) {
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), FileTreeNodes(row.replace, row.drop)));
        unsigned long long bytes = 1;
        EXPECT_EQ(row.code, tree.sdk().GetNUCFreeSpace(&bytes));
        EXPECT_EQ(row.nucBytes, bytes);
    }
    Open(FileTreeNodes({{".system.info.driveFreeSpace", "4194304"}}));
    unsigned long long bytes = 0;
    EXPECT_EQ(0u, sdk().GetDriveFreeSpace(&bytes));
    EXPECT_EQ(4294967296ull, bytes); // 4 GiB: computed in 64 bits
    recorder().Inject(".system.info.driveFreeSpace", reserrTimeout);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().GetDriveFreeSpace(&bytes));
    EXPECT_EQ(0u, bytes);
}

TEST_P(FileStores, NUCSizesComeFromTheCameraOrTheWindow) {
    Open();
    unsigned size = 0;
    ASSERT_EQ(0u, sdk().GetNUCSize("lab1.NUC", &size));
    EXPECT_EQ(7u, size);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound), sdk().GetNUCSize("none", &size));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GuessNUCSize(640, 512, &size));
    EXPECT_EQ(640u * 512 * 4 + 1024, size);
    EXPECT_TRUE(m_tree.calls().empty());
}

TEST_P(FileStores, CurrentPaletteByNameWithItsCacheAndTextRule) {
    Open();
    char buffer[16];
    // "iron" needs 5 bytes and one spare.
    EXPECT_EQ(kFailed, sdk().GetPalette(buffer, 5));
    ASSERT_EQ(0u, sdk().GetPalette(buffer, 6));
    EXPECT_STREQ("iron", buffer);
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetPalette(buffer, 6));
    EXPECT_TRUE(m_tree.calls().empty()) << "the name is cached";

    ASSERT_EQ(0u, sdk().LoadPalette("rain.bow"));
    EXPECT_EQ(
        (std::vector<std::string>{".system.palette.name = rain.bow.pal", ".system.palette.commit = true"}),
        kdw::test::Writes(m_tree.calls()));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetPalette(buffer, sizeof buffer));
    EXPECT_STREQ("rain.bow", buffer);
    EXPECT_TRUE(m_tree.calls().empty());
    // Read from the camera, the name is cut at its last point, whatever follows it.
    ASSERT_EQ(0u, sdk().ClearCache());
    ASSERT_EQ(0u, sdk().GetPalette(buffer, sizeof buffer));
    EXPECT_STREQ("rain.bow", buffer);
    ASSERT_EQ(0, resSetString(m_tree.tree(), ".system.palette.name", "arctic.v2", true));
    ASSERT_EQ(0u, sdk().ClearCache());
    ASSERT_EQ(0u, sdk().GetPalette(buffer, sizeof buffer));
    EXPECT_STREQ("arctic", buffer);

    const std::string longest(506, 'p');
    const std::string tooLong(507, 'p');
    recorder().Clear();
    EXPECT_EQ(kFailed, sdk().LoadPalette(tooLong.c_str()));
    EXPECT_TRUE(m_tree.calls().empty());
    EXPECT_EQ(0u, sdk().LoadPalette(longest.c_str()));
    recorder().Inject(".system.palette.commit", reserrTimeout);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().LoadPalette("iron"));
}

// ---- Plain paths -----------------------------------------------------------------------------------

TEST_P(FileStores, PlainPathsPassThroughUnchanged) {
    Open();
    struct SRow {
        const char* what;
        std::function<std::uint32_t(CKDWSDKRTree&)> call;
        int code;
    };
    unsigned size = 0;
    unsigned long long time = 0;
    const SRow rows[] = {
        {"create", [](CKDWSDKRTree& s) { return s.CreateDir("/work"); }, reserrOk},
        {"upload into it",
         [](CKDWSDKRTree& s) { return s.UploadFile("/work/a.bin", MemoryFile("abc"), Progress()); },
         reserrOk},
        {"exists", [](CKDWSDKRTree& s) { return s.FileExists("/work/a.bin"); }, reserrOk},
        {"info", [&](CKDWSDKRTree& s) { return s.GetFileInfo("/work/a.bin", &size, &time); }, reserrOk},
        {"rename", [](CKDWSDKRTree& s) { return s.RenameFile("/work/a.bin", "/work/b.bin"); }, reserrOk},
        {"old name gone", [](CKDWSDKRTree& s) { return s.FileExists("/work/a.bin"); }, reserrPathNotFound},
        {"remove a full directory", [](CKDWSDKRTree& s) { return s.RemoveDir("/work"); },
         reserrOperationFailed},
        {"remove the file", [](CKDWSDKRTree& s) { return s.RemoveFile("/work/b.bin"); }, reserrOk},
        {"remove it again", [](CKDWSDKRTree& s) { return s.RemoveFile("/work/b.bin"); }, reserrPathNotFound},
        {"remove the directory", [](CKDWSDKRTree& s) { return s.RemoveDir("/work"); }, reserrOk},
        {"info on a missing file",
         [&](CKDWSDKRTree& s) { return s.GetFileInfo("/work/b.bin", &size, &time); }, reserrPathNotFound},
    };
    for (const SRow& row : rows)
        EXPECT_EQ(static_cast<std::uint32_t>(row.code), row.call(sdk())) << row.what;
    EXPECT_EQ(3u, size);
    EXPECT_GT(time, 116444736000000000ull);
}

INSTANTIATE_TEST_SUITE_P(Trees, FileStores, ::testing::Values(ETransport::Database, ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace
