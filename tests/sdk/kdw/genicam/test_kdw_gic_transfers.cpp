// Whole-file download and upload of the GenICam back-end against the fake node map's file store:
// round trips of several sizes with and without compression, the chunk offsets and counts read
// from the access log, progress, and the faults of the camera and of the local file.
#include "GicCamera.h"

#include "tyx/File.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;
using kdw::test::SFakeFile;

namespace {

using kdw::test::kFailed;
using kdw::test::kInvalid;
constexpr std::uint8_t kNUCs = CKDWSDKGenICam::storeNUCs;
// The expected offsets and counts below are computed from this number, so it has to equal the
// length of the fake camera's FileAccessBuffer.
constexpr unsigned kChunk = 4096;
using Progress = CKDWSDKGenICam::Progress;

// The same seed gives the same bytes on every run. Random bytes hardly shrink under zlib, so a
// compressed transfer of them still takes about as many chunks as a plain one.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(random() & 0xFF);
    return out;
}

tyx::TSharedPtr<tyx::CMemFile> MemFile(const std::string& data = {}) {
    tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
    if (!data.empty())
        file->Write(data.data(), static_cast<std::uint32_t>(data.size()));
    // Writing leaves the position at the end. Without the rewind an upload would start reading
    // there and find nothing.
    file->SeekToBegin();
    return file;
}

// Takes the whole buffer by its size, independent of the file position and of zero bytes in the
// data.
std::string Contents(const tyx::CMemFile& file) {
    return std::string(reinterpret_cast<const char*>(file.data()), file.size());
}

// A camera of board 1 with a file store. Taking the FileCompression feature away is what makes the
// back-end transfer plain bytes, so the flag selects between the two paths.
struct STransferCamera : kdw::test::SGicCamera {
    explicit STransferCamera(bool compression = true)
        : SGicCamera(1, [compression](FakeKdwNodeMap& m) {
              m.AddFileStore();
              if (!compression)
                  m.Remove("FileCompression");
          }) {}
    // Puts a file into the camera without a transfer, so download tests do not depend on the
    // upload. The size is the one the camera announces, and it is kept equal to the data. A name
    // stored twice is not replaced.
    void Store(const std::string& name, const std::string& data) {
        SFakeFile file;
        file.name = name;
        file.size = static_cast<long long>(data.size());
        file.data = data;
        map->Files().stores[kNUCs].push_back(file);
    }
    // Returns the first file of that name, or null. The pointer leads into the store itself, so it
    // should be used before the next upload or Store call.
    const SFakeFile* Stored(const std::string& name) {
        for (const SFakeFile& f : map->Files().stores[kNUCs])
            if (f.name == name)
                return &f;
        return nullptr;
    }
    // The values written to the feature, in order.
    std::vector<std::string> Written(const std::string& feature) {
        std::vector<std::string> out;
        // With the trailing space the head matches one feature only, and the rest of the line is
        // the value: "FileAccessOffset setValue 4096" gives "4096". For FileAccessBuffer the
        // logged value is the number of bytes, not the bytes.
        const std::string head = feature + " setValue ";
        for (const std::string& line : map->Log())
            if (line.rfind(head, 0) == 0)
                out.push_back(line.substr(head.size()));
        return out;
    }
    int Count(const std::string& access) {
        int n = 0;
        for (const std::string& line : map->Log())
            n += line == access ? 1 : 0;
        return n;
    }
    // Tells that the close was selected since the log was last cleared, not that the camera
    // accepted it.
    bool Closed() {
        for (const std::string& v : Written("FileOperationSelector"))
            if (v == "Close")
                return true;
        return false;
    }
};

// Records every progress call and answers non-zero, which must not stop the transfer.
struct SProgressLog {
    std::vector<std::pair<unsigned, unsigned>> calls;
    int Call(unsigned done, unsigned total) {
        calls.emplace_back(done, total);
        return 1;
    }
    // The delegate keeps a pointer to this object, so the log has to outlive the transfer it is
    // handed to.
    Progress delegate() { return Progress::FromMember<SProgressLog, &SProgressLog::Call>(this); }
};

struct SRoundTrip {
    std::size_t size;
    bool compressed;
};

class RoundTrip : public ::testing::TestWithParam<SRoundTrip> {};

TEST_P(RoundTrip, BytesOffsetsChunksAndProgressAgree) {
    const SRoundTrip c = GetParam();
    STransferCamera cam(c.compressed);
    const std::string data = RandomBytes(c.size, static_cast<unsigned>(c.size) + 7);

    SProgressLog up;
    ASSERT_EQ(0u, cam.sdk.FileUpload(kNUCs, "t", MemFile(data), up.delegate()));
    ASSERT_NE(nullptr, cam.Stored("t"));
    // Compared inside EXPECT_TRUE, so a mismatch prints no dump of up to 1 MiB of binary data.
    EXPECT_TRUE(cam.Stored("t")->data == data);
    // Guards back() below. Even an empty upload reports progress once.
    ASSERT_FALSE(up.calls.empty());
    EXPECT_EQ(std::make_pair(unsigned(c.size), unsigned(c.size)), up.calls.back());
    // The announced size is that of the file itself, also when the bytes travel compressed.
    EXPECT_EQ(std::to_string(c.size), cam.Written("FileSize").at(0));
    // Every register write moves the whole register, whatever the chunk's length.
    for (const std::string& v : cam.Written("FileAccessBuffer"))
        EXPECT_EQ(std::to_string(kChunk), v);

    // Forgets the upload's offsets, lengths and close, so everything counted from here on belongs
    // to the download.
    cam.map->ClearLog();
    SProgressLog down;
    tyx::TSharedPtr<tyx::CMemFile> local = MemFile();
    ASSERT_EQ(0u, cam.sdk.FileDownload(kNUCs, "t", local, down.delegate()));
    EXPECT_TRUE(Contents(*local) == data);
    EXPECT_TRUE(cam.Closed());

    const std::vector<std::string> offsets = cam.Written("FileAccessOffset");
    const std::vector<std::string> lengths = cam.Written("FileAccessLength");
    ASSERT_EQ(offsets.size(), lengths.size());
    const int reads = cam.Count("FileAccessBuffer value");
    EXPECT_EQ(static_cast<int>(offsets.size()), reads);
    if (!c.compressed) {
        // Rounded up: 12289 bytes give (12289 + 4095) / 4096 = 4 reads, the last of a single byte.
        EXPECT_EQ(static_cast<int>((c.size + kChunk - 1) / kChunk), reads);
        // Each offset must be the sum of the lengths before it, here 0, 4096, 8192 and 12288, and
        // the total must end at the file size without gap or overlap.
        unsigned long long offset = 0;
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            EXPECT_EQ(std::to_string(offset), offsets[i]);
            offset += std::stoull(lengths[i]);
        }
        EXPECT_EQ(c.size, offset);
    } else {
        // The length of the compressed stream is not the file size, so each request asks for a
        // full chunk, and the number of reads is only tied to the number of offsets.
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            EXPECT_EQ(std::to_string(i * kChunk), offsets[i]);
            EXPECT_EQ(std::to_string(kChunk), lengths[i]);
        }
        EXPECT_EQ("Zlib", cam.Written("FileCompression").at(0));
    }
    // An empty download reads no chunk and reports no progress, unlike an empty upload, which
    // sends one chunk and reports once.
    if (c.size == 0) {
        EXPECT_TRUE(down.calls.empty());
        EXPECT_EQ(0, reads);
    } else {
        EXPECT_EQ(std::make_pair(unsigned(c.size), unsigned(c.size)), down.calls.back());
        // One progress call for each register read, counted in bytes of the finished file, as the
        // last call shows.
        EXPECT_EQ(reads, static_cast<int>(down.calls.size()));
    }
}

// The sizes sit on the edges of the chunking: nothing, one byte, exactly three chunks, one byte
// more, and 1 MiB for a long run.
INSTANTIATE_TEST_SUITE_P(Sizes, RoundTrip,
                         ::testing::Values(SRoundTrip{0, false}, SRoundTrip{1, false},
                                           SRoundTrip{3 * kChunk, false}, SRoundTrip{3 * kChunk + 1, false},
                                           SRoundTrip{1 << 20, false}, SRoundTrip{0, true},
                                           SRoundTrip{1, true}, SRoundTrip{3 * kChunk, true},
                                           SRoundTrip{3 * kChunk + 1, true}, SRoundTrip{1 << 20, true}),
                         [](const ::testing::TestParamInfo<SRoundTrip>& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores, giving for example 12289_zlib.
                             return std::to_string(info.param.size) +
                                    (info.param.compressed ? "_zlib" : "_plain");
                         });

TEST(Transfer, EmptyUploadSendsOneChunk) {
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        STransferCamera cam(compressed);
        SProgressLog progress;
        ASSERT_EQ(0u, cam.sdk.FileUpload(kNUCs, "e", MemFile(), progress.delegate()));
        const std::vector<std::string> lengths = cam.Written("FileAccessLength");
        ASSERT_EQ(1u, lengths.size());
        // Uncompressed nothing; compressed the few bytes of an empty zlib stream.
        EXPECT_EQ(compressed ? "8" : "0", lengths[0]);
        ASSERT_EQ(1u, progress.calls.size());
        EXPECT_EQ(std::make_pair(0u, 0u), progress.calls[0]);
        // The file must exist on the camera with no content, which is different from not having
        // been created.
        ASSERT_NE(nullptr, cam.Stored("e"));
        EXPECT_TRUE(cam.Stored("e")->data.empty());
    }
}

TEST(Transfer, SmallerRegisterIsTheChunk) {
    STransferCamera cam(false);
    // The upper limit serves as the register's length. 2560 bytes then take five reads of 512,
    // where the usual 4096 would take one.
    cam.map->SetLimits("FileAccessBuffer", 0, 512);
    const std::string data = RandomBytes(5 * 512, 3);
    cam.Store("n", data);
    tyx::TSharedPtr<tyx::CMemFile> local = MemFile();
    ASSERT_EQ(0u, cam.sdk.FileDownload(kNUCs, "n", local, Progress()));
    EXPECT_TRUE(Contents(*local) == data);
    EXPECT_EQ(5, cam.Count("FileAccessBuffer value"));
}

TEST(Transfer, ArgumentsAndOpenRefusalWriteNoClose) {
    STransferCamera cam;
    // A null name and a null file are both refused before anything is written to the camera.
    EXPECT_EQ(kInvalid, cam.sdk.FileDownload(kNUCs, nullptr, MemFile(), Progress()));
    EXPECT_EQ(kInvalid, cam.sdk.FileUpload(kNUCs, "x", tyx::TSharedPtr<tyx::IFile>(), Progress()));
    EXPECT_TRUE(cam.Writes().empty());
    // A missing camera file and a refused open: no close.
    EXPECT_EQ(kFailed, cam.sdk.FileDownload(kNUCs, "missing", MemFile(), Progress()));
    EXPECT_FALSE(cam.Closed());
    // Entry 0 answers the open, and entry 1, used further down, the close. Since the open did not
    // succeed there is nothing to close, and no file may be left behind.
    cam.map->Files().operationStatus[0] = 1;
    EXPECT_EQ(kFailed, cam.sdk.FileUpload(kNUCs, "x", MemFile("abc"), Progress()));
    EXPECT_FALSE(cam.Closed());
    EXPECT_EQ(nullptr, cam.Stored("x"));
}

TEST(Transfer, FactoryStateNeedsNoName) {
    STransferCamera cam;
    cam.map->Files().stores[CKDWSDKGenICam::storeFactoryState] = {{"factory", 3, 0, 32, "xyz"}};
    tyx::TSharedPtr<tyx::CMemFile> local = MemFile();
    // The same null name that the kNUCs store refuses is accepted here, and FileName must not be
    // written at all.
    ASSERT_EQ(0u, cam.sdk.FileDownload(CKDWSDKGenICam::storeFactoryState, nullptr, local, Progress()));
    EXPECT_EQ("xyz", Contents(*local));
    EXPECT_FALSE(cam.Wrote("FileName"));
}

// Register faults: a read is tried again at once, a write after a time-out 600 ms later.
struct SRegisterFault {
    bool upload;
    EFault fault;
    // How many accesses in a row fail before the register works again.
    int count;
    std::uint32_t result;
    // Sleeps expected over the whole transfer. The pause follows each timed-out write, also the
    // third, so three time-outs make three sleeps.
    int sleeps;
};

TEST(Transfer, RegisterFaultsAreTriedThreeTimes) {
    // Two faults leave the third try to succeed, and three use up the tries. A NonStandard fault
    // is not retried, so one is enough to fail. A download answers with a code that depends on the
    // fault, 165 for Runtime and 1 for Timeout.
    const std::vector<SRegisterFault> cases = {
        {false, EFault::Runtime, 2, 0, 0},
        {false, EFault::Runtime, 3, 165, 0},
        {false, EFault::Timeout, 3, 1, 0},
        {false, EFault::NonStandard, 1, kFailed, 0},
        // A failed upload's close finds the camera file incomplete, and its failure is the answer.
        {true, EFault::Timeout, 1, 0, 1},
        {true, EFault::Timeout, 3, kFailed, 3},
        {true, EFault::InvalidArgument, 2, 0, 0},
        {true, EFault::InvalidArgument, 3, kFailed, 0},
        {true, EFault::NonStandard, 1, kFailed, 0},
    };
    for (const SRegisterFault& c : cases) {
        SCOPED_TRACE(testing::Message() << c.upload << " " << static_cast<int>(c.fault) << " x" << c.count);
        STransferCamera cam;
        // 8197 bytes need at least three chunks, so after the faulty first one the transfer still
        // has to carry on at the right place.
        const std::string data = RandomBytes(2 * kChunk + 5, 11);
        cam.Store("n", data);
        // Armed before the transfer, so the faults hit the tries of the first chunk.
        cam.map->Fail("FileAccessBuffer", c.upload ? EAccess::SetValue : EAccess::Value, c.fault, c.count);
        tyx::TSharedPtr<tyx::CMemFile> local = MemFile();
        const std::uint32_t code = c.upload ? cam.sdk.FileUpload(kNUCs, "u", MemFile(data), Progress())
                                            : cam.sdk.FileDownload(kNUCs, "n", local, Progress());
        EXPECT_EQ(c.result, code);
        EXPECT_TRUE(cam.Closed());
        EXPECT_EQ(c.sleeps, cam.timing.sleeps());
        if (c.sleeps) {
            EXPECT_EQ(600u, cam.timing.lastSleepMs());
        }
        // The content is compared only after success; after a failure nothing is promised about it
        // here.
        if (c.result == 0 && c.upload) {
            EXPECT_TRUE(cam.Stored("u") && cam.Stored("u")->data == data);
        }
        if (c.result == 0 && !c.upload) {
            EXPECT_TRUE(Contents(*local) == data);
        }
    }
}

TEST(Transfer, FailingCloseOverridesCompleteDownload) {
    STransferCamera cam;
    const std::string data = RandomBytes(3000, 5);
    cam.Store("n", data);
    // Every chunk arrives and only the close is refused. The answer is a failure although the
    // local file is complete, so a caller cannot conclude from the code that nothing was written.
    cam.map->Files().operationStatus[1] = 1;
    tyx::TSharedPtr<tyx::CMemFile> local = MemFile();
    EXPECT_EQ(kFailed, cam.sdk.FileDownload(kNUCs, "n", local, Progress()));
    EXPECT_TRUE(Contents(*local) == data);
}

TEST(Transfer, FailingChunkStillCloses) {
    STransferCamera cam(false);
    cam.Store("n", RandomBytes(3 * kChunk, 2));
    // Only the buffer register gets repeated tries. A single access fault on the offset ends the
    // download, and its own code 170 is kept because the close that follows succeeds.
    cam.map->Fail("FileAccessOffset", EAccess::SetValue, EFault::Access, 1);
    EXPECT_EQ(170u, cam.sdk.FileDownload(kNUCs, "n", MemFile(), Progress()));
    EXPECT_TRUE(cam.Closed());
}

// Local files that lie: a short read, a short write, a size past 32 bits.
class CLyingFile : public tyx::IFile {
public:
    CLyingFile(std::int64_t size, bool shortWrite) : m_size(size), m_shortWrite(shortWrite) {}
    // Claims one byte less than asked. The test on count keeps a write of 0 from wrapping round to
    // 4294967295.
    std::uint32_t Write(const void*, std::uint32_t count) override {
        return m_shortWrite && count ? count - 1 : count;
    }
    // Hands out at most ten bytes a call and has no end, whatever size was announced. A caller
    // that kept asking would get its 100 bytes, so the upload test requires the first short read
    // to count as a failure.
    std::uint32_t Read(void* buffer, std::uint32_t count) override {
        const std::uint32_t n = count > 10 ? 10 : count;
        std::memset(buffer, 'a', n);
        return n;
    }
    std::int64_t GetSize() const override { return m_size; }
    std::int64_t GetPosition() const override { return 0; }
    std::int64_t Seek(std::int64_t, std::uint32_t) override { return 0; }
    void Close() override {}

private:
    std::int64_t m_size;
    bool m_shortWrite;
};

TEST(Transfer, ShortLocalReadsAndWritesFail) {
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        STransferCamera cam(compressed);
        cam.Store("n", RandomBytes(2 * kChunk, 9));
        EXPECT_EQ(kFailed, cam.sdk.FileDownload(
                               kNUCs, "n", tyx::TSharedPtr<tyx::IFile>(new CLyingFile(0, true)), Progress()));
        EXPECT_TRUE(cam.Closed());
        // Without this the close of the download would satisfy the check on the upload.
        cam.map->ClearLog();
        EXPECT_EQ(kFailed,
                  cam.sdk.FileUpload(kNUCs, "u", tyx::TSharedPtr<tyx::IFile>(new CLyingFile(100, false)),
                                     Progress()));
        EXPECT_TRUE(cam.Closed());
        EXPECT_EQ(nullptr, cam.Stored("u"));
        // No chunk of stale bytes was sent.
        EXPECT_TRUE(cam.Written("FileAccessBuffer").empty());
    }
}

// 1LL << 32 is 4294967296, which becomes 0 in 32 bits and would pass for an empty file. The lying
// file announces that size without holding any data.
TEST(Transfer, FileOf4GiBIsRefusedBeforeTheOpen) {
    STransferCamera cam;
    EXPECT_EQ(kFailed,
              cam.sdk.FileUpload(kNUCs, "big", tyx::TSharedPtr<tyx::IFile>(new CLyingFile(1LL << 32, false)),
                                 Progress()));
    EXPECT_TRUE(cam.Writes().empty());
}

TEST(Transfer, RegisterOfLengthZeroOrBeyondAnyBufferFails) {
    // A length of 0 could move no data, and 16777217 is one byte above 16 MiB. The close is still
    // expected, because the file has been opened by the time the length is rejected.
    for (const long long length : {0LL, (16LL << 20) + 1, 0x7FFFFFFFLL})
        for (const bool upload : {false, true}) {
            SCOPED_TRACE(length);
            STransferCamera cam;
            cam.Store("n", "abc");
            cam.map->SetLimits("FileAccessBuffer", 0, length);
            const std::uint32_t code = upload ? cam.sdk.FileUpload(kNUCs, "n", MemFile("abc"), Progress())
                                              : cam.sdk.FileDownload(kNUCs, "n", MemFile(), Progress());
            EXPECT_EQ(kFailed, code);
            EXPECT_TRUE(cam.Closed());
        }
}

TEST(Transfer, MissingRegisterFailsAndCloses) {
    STransferCamera cam;
    cam.Store("n", "abc");
    // The file store and the open still work, so the failure comes only when data is to be moved,
    // and the opened file has to be closed.
    cam.map->Remove("FileAccessBuffer");
    EXPECT_EQ(kFailed, cam.sdk.FileDownload(kNUCs, "n", MemFile(), Progress()));
    EXPECT_TRUE(cam.Closed());
}

// Compressed streams that are not the file: each ends the download with a failure and a close,
// after a bounded number of chunks.
TEST(Transfer, CorruptStreamsEndTheDownload) {
    const std::string data = RandomBytes(3 * kChunk, 21);
    // A valid zlib header followed by blocks that are well formed but carry no data, so inflating
    // reports neither an error nor an end. The explicit length 5 is needed because the block
    // begins with zero bytes.
    std::string endless = "\x78\x01";
    while (endless.size() < 8 * kChunk)
        endless += std::string("\x00\x00\x00\xff\xff", 5); // empty stored blocks, never final
    // Each case breaks the stream at another stage: the header is refused at once, the shortened
    // one runs out of input, and the checksum in the last bytes is wrong only after all the data
    // has been unpacked.
    const std::vector<std::pair<const char*, std::function<void(std::string&)>>> cases = {
        {"flipped header", [](std::string& s) { s[0] = static_cast<char>(s[0] ^ 0x55); }},
        {"cut short", [](std::string& s) { s.resize(s.size() / 2); }},
        {"wrong checksum", [](std::string& s) { s.back() = static_cast<char>(s.back() ^ 1); }},
        {"no data for ever", [endless](std::string& s) { s = endless; }},
    };
    for (const auto& [what, mangle] : cases) {
        SCOPED_TRACE(what);
        STransferCamera cam;
        // The endless stream belongs to a file of just ten bytes, so the announced size gives no
        // reason to read many chunks. The name is compared as a string because comparing the
        // pointers would not compare the text.
        cam.Store("n", what == std::string("no data for ever") ? std::string(10, 'z') : data);
        cam.map->Files().mangleStream = mangle;
        EXPECT_EQ(kFailed, cam.sdk.FileDownload(kNUCs, "n", MemFile(), Progress()));
        EXPECT_TRUE(cam.Closed());
        // The endless stream is 32772 bytes long, which is nine chunks, so a download that simply
        // read it to the end would exceed this limit.
        EXPECT_LE(cam.Count("FileAccessBuffer value"), 8);
    }
}

TEST(Transfer, StreamEndingBeforeTheTotalFails) {
    STransferCamera cam;
    cam.Store("n", "hello world");
    // The camera announces more than its stream holds.
    cam.map->Files().mangleStream = [](std::string& s) {
        // compressBound gives the room needed at worst, and compress2 then sets size to the length
        // really used, to which the buffer is cut.
        uLongf size = compressBound(5);
        std::string out(size, '\0');
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>("hello"), 5, 6);
        out.resize(size);
        // The new stream is complete and its checksum is right. Only the count can give it away: 5
        // bytes unpacked where the camera announced 11.
        s = out;
    };
    tyx::TSharedPtr<tyx::CMemFile> local = MemFile();
    EXPECT_EQ(kFailed, cam.sdk.FileDownload(kNUCs, "n", local, Progress()));
    EXPECT_TRUE(cam.Closed());
}

} // namespace
