// The movie-service file system and its movie files against the Python stand-in service, and
// the emulator mode over a cache directory.
#include "ServiceProcess.h"
#include "tyx/INIStore.h"
#include "tyx/Path.h"
#include "tyx/UriHandler.h"
#include "tyxmat/MatFile.h"
#include "tyxmat/MatInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

using tyx::mat::CMatInterface;

namespace {

// Exercises CMatInterface, the file system over the movie service, from listing and reading to
// change events and shutdown. Service tests start the process and point the environment at its
// socket before they build the interface; emulator tests instead fill a private cache directory
// with .dat, .info and .meta files. A movie file reads as its frames laid end to end, and expected
// samples come from one formula on movie, frame and position, cut to sixteen bits. Handlers can
// run on the caller's thread or on the event thread, so one check polls with a deadline.
unsigned short pixel(unsigned movie, unsigned frame, unsigned i) {
    return static_cast<unsigned short>(movie * 1000 + frame * 131 + i);
}

// The count is atomic because Changed runs both on the thread that removes a movie and on the
// event thread.
struct SCounter {
    std::atomic<int> calls{0};
    void Changed() { ++calls; }
};

// Tries the predicate before the clock on each round, so a condition that already holds succeeds
// without sleeping, and one that never holds gives false after about 10 s.
template <class P> bool waitFor(P predicate) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class MatInterfaceTest : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(service.Start(args));
        ::setenv("TYXMAT_SOCKET_PATH", service.socketPath().c_str(), 1);
        ::unsetenv("TYXMAT_ENABLE_EMULATOR");
    }
    CServiceProcess service;
};

TEST_F(MatInterfaceTest, ListsFiltersAndDescribesMovies) {
    start();
    CMatInterface fs;
    EXPECT_FALSE(fs.emulator());
    EXPECT_TRUE(fs.drivePresent());
    for (const char* pattern : {"*", ""}) {
        auto listing = fs.GetDirectoryListing("/", pattern);
        ASSERT_EQ(listing.size(), 2u) << pattern;
        EXPECT_EQ(listing[0].name, "12-run");
        EXPECT_EQ(listing[0].fullPath, "/12-run");
        EXPECT_EQ(listing[1].name, "7-cal");
        EXPECT_EQ(listing[1].properties.Get("index"), "1");
    }
    // Patterns match the name without its number: "run*" finds 12-run, "12*" finds nothing.
    EXPECT_EQ(fs.GetDirectoryListing("/", "run*").size(), 1u);
    EXPECT_EQ(fs.GetDirectoryListing("/", "12*").size(), 0u);
    EXPECT_EQ(fs.GetDirectoryListing("/other", "*").size(), 0u);

    auto entry = fs.GetInfo("mat://12-run");
    ASSERT_TRUE(entry.exists());
    EXPECT_EQ(entry.attributes, 2u);
    EXPECT_EQ(entry.size, 8 * 4 * 5 * 2);
    EXPECT_EQ(entry.properties.Get("startTime"), "100:01:02:03.004005");
    EXPECT_EQ(entry.properties.Get("endTime"), "100:01:02:05.006007");
    // In microseconds: from 3.004005 s to 5.006007 s within the same minute is 2.002002 s.
    EXPECT_EQ(entry.properties.Get("duration"), "2002002");
    EXPECT_EQ(entry.properties.Get("width"), "8");
    // The service gives seconds since 1970; the entry's time counts from 1601, which lies
    // 11644473600 s earlier.
    EXPECT_EQ(entry.time.GetTimestamp(3), 1700000000ull + 11644473600ull);
    EXPECT_EQ(fs.GetInfo("mat://12-run.dat").attributes, 0x80000000u);
    EXPECT_FALSE(fs.MakeDir("/x", false));
}

// The process-wide instance is the file system of the scheme "mat:", whatever the case of the
// scheme in the path; a scheme nobody registered finds none.
TEST_F(MatInterfaceTest, TheUriHandlerReachesTheInstanceByItsScheme) {
    start();
    CMatInterface* movies = tyx::mat::instance();
    ASSERT_NE(movies, nullptr);
    for (const char* path : {"mat://12-run", "MAT://12-run", "Mat://12-run"}) {
        tyx::IFileSystem* fs = tyx::CUriHandler::instance()->GetFileSystem(path);
        EXPECT_EQ(fs, movies) << path;
        ASSERT_NE(fs, nullptr) << path;
        EXPECT_TRUE(fs->GetInfo("mat://12-run").exists()) << path;
    }
    EXPECT_EQ(tyx::CUriHandler::instance()->GetFileSystem("nat://12-run"), nullptr);
    EXPECT_EQ(tyx::CUriHandler::instance()->GetFileSystem("12-run"), nullptr);
    // A second instance that goes away leaves the process-wide one registered.
    { CMatInterface other; }
    EXPECT_EQ(tyx::CUriHandler::instance()->GetFileSystem("mat://12-run"), movies);
}

TEST_F(MatInterfaceTest, MovieFileReadsFramesAcrossBoundariesAndSeeks) {
    start();
    CMatInterface fs;
    // The suffix selects the information file instead of the frames; it is accepted in capitals
    // here and in small letters in the emulator test.
    auto info = fs.OpenFile("mat://7-cal:INFO", 0x12);
    ASSERT_TRUE(info);
    std::string text(static_cast<size_t>(info->GetSize()), '\0');
    ASSERT_TRUE(info->ReadBytes(text.data(), text.size()));
    EXPECT_EQ(text, "INFO 7-cal 4x2\n");
    EXPECT_FALSE(fs.OpenFile("mat://9-none", 0x12));

    auto file = fs.OpenFile("mat://7-cal", 0x12);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->GetSize(), 48);
    EXPECT_FALSE(file->canWrite());
    EXPECT_EQ(file->Write("x", 1), 0u);
    std::vector<unsigned short> all(24);
    // One read covers all three frames of 4 x 2 x 2 = 16 bytes and leaves the position at the end,
    // where the next read gives 0.
    ASSERT_EQ(file->Read(all.data(), 48), 48u);
    for (unsigned f = 0; f < 3; ++f)
        for (unsigned i = 0; i < 8; ++i)
            ASSERT_EQ(all[f * 8 + i], pixel(1, f, i)) << f << " " << i;
    EXPECT_EQ(file->Read(all.data(), 2), 0u);

    // Seeking: clamped to the file.
    EXPECT_EQ(file->Seek(-1, 3), 47);
    EXPECT_EQ(file->Seek(-5, 1), 0);
    EXPECT_EQ(file->Seek(1000, 2), 48);
    EXPECT_EQ(file->Seek(4, 7), 48);

    // A read that starts 6 bytes before the end of frame 0 takes those and 4 of frame 1.
    file->Seek(10, 1);
    unsigned short part[5];
    ASSERT_EQ(file->Read(part, 10), 10u);
    EXPECT_EQ(part[0], pixel(1, 0, 5));
    EXPECT_EQ(part[3], pixel(1, 1, 0));
    EXPECT_EQ(part[4], pixel(1, 1, 1));
}

TEST_F(MatInterfaceTest, ReadingOnInsideTheLoadedFrameAsksNothing) {
    start();
    CMatInterface fs;
    auto file = fs.OpenFile("mat://7-cal", 0x12);
    ASSERT_TRUE(file);
    unsigned short first[2];
    ASSERT_EQ(file->Read(first, 4), 4u);
    // Scribble into the service's segment: a read that asked again would see the frame anew.
    CSharedMemory memory;
    ASSERT_TRUE(memory.Open((service.shmPrefix() + "1").c_str()));
    // Sample 2 is the next one the file will read, after the 4 bytes above. The service put 1002
    // there, so 0xBEEF can only come from the mapping as it stands.
    static_cast<unsigned short*>(memory.data())[2] = 0xBEEF;
    unsigned short next;
    ASSERT_EQ(file->Read(&next, 2), 2u);
    EXPECT_EQ(next, 0xBEEF);
}

TEST_F(MatInterfaceTest, LargeFramesCrossInTwoRequests) {
    start({"--width", "640", "--height", "512", "--frames", "100"});
    CMatInterface fs;
    auto file = fs.OpenFile("mat://12-run", 0x12);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetSize(), 65536000);
    // A frame is 640 x 512 x 2 = 655360 bytes. Starting 360 bytes before its end, the read takes
    // 180 samples of frame 0 and 320 of frame 1, which puts the boundary at buffer[180].
    file->Seek(655360 - 360, 1);
    std::vector<unsigned short> buffer(500);
    ASSERT_EQ(file->Read(buffer.data(), 1000), 1000u);
    // The formula wraps here: position 327500 is stored as 65356.
    EXPECT_EQ(buffer[0], pixel(0, 0, 327680 - 180));
    EXPECT_EQ(buffer[180], pixel(0, 1, 0));
    EXPECT_EQ(buffer[499], pixel(0, 1, 319));
    // Past the end: the frame after the last one is refused and the read stops there.
    file->Seek(-2, 3);
    ASSERT_EQ(file->Read(buffer.data(), 1000), 2u);
}

TEST_F(MatInterfaceTest, RemovingRefreshesAndCallsHandlersOnceEach) {
    start();
    CMatInterface fs;
    SCounter counter;
    auto handler = tyx::delegate<void()>::FromMember<SCounter, &SCounter::Changed>(&counter);
    fs.AddFilesChangedHandler(handler);
    fs.AddFilesChangedHandler(handler);
    EXPECT_FALSE(fs.RemoveFile("mat://1-missing"));
    EXPECT_EQ(counter.calls.load(), 0);
    ASSERT_TRUE(fs.RemoveFile("mat://7-cal"));
    // At least one, not exactly one: the event thread may already have added its own refresh by
    // now.
    EXPECT_GE(counter.calls.load(), 1);
    EXPECT_EQ(fs.GetDirectoryListing("/", "*").size(), 1u);
    // The service's change event reaches the event thread, which refreshes once more.
    EXPECT_TRUE(waitFor([&] { return counter.calls.load() >= 2; }));
    // The handler must be gone before the test ends: counter is declared after fs and so is
    // destroyed first, while the event thread may still run.
    fs.RemoveFilesChangedHandler(handler);
    fs.RemoveFilesChangedHandler(handler);
    const int before = counter.calls.load();
    ASSERT_TRUE(fs.RemoveFile("mat://12-run"));
    EXPECT_EQ(counter.calls.load(), before);
}

TEST_F(MatInterfaceTest, DestructionWakesThePendingEventRead) {
    start();
    const auto begin = std::chrono::steady_clock::now();
    { CMatInterface fs; }
    // The bound covers start and end together; it would be missed if the destructor sat out the
    // event thread's waiting read instead of ending it.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
}

TEST_F(MatInterfaceTest, DestructionIsBoundedWhenTheServiceHangs) {
    start({"--misbehave", "hang", "--on", "11"});
    const auto begin = std::chrono::steady_clock::now();
    { CMatInterface fs; }
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(15));
}

TEST_F(MatInterfaceTest, ServiceGoneMidwayGivesFailures) {
    start();
    CMatInterface fs;
    auto file = fs.OpenFile("mat://7-cal", 0x12);
    ASSERT_TRUE(file);
    // The service stops before the first read: bytes of a frame already loaded come from shared
    // memory and could still be read without it.
    service.Stop();
    unsigned short buffer[4];
    EXPECT_EQ(file->Read(buffer, 8), 0u);
    EXPECT_FALSE(fs.drivePresent());
    EXPECT_FALSE(fs.RemoveFile("mat://12-run"));
}

TEST(MatInterface, UnreachableServiceLeavesAnInertFileSystem) {
    CServiceProcess nowhere;
    ::setenv("TYXMAT_SOCKET_PATH", nowhere.socketPath().c_str(), 1);
    ::setenv("TYXMAT_ENABLE_EMULATOR", "", 1); // empty: service mode
    CMatInterface fs;
    EXPECT_FALSE(fs.emulator());
    EXPECT_FALSE(fs.drivePresent());
    EXPECT_EQ(fs.GetDirectoryListing("/", "*").size(), 0u);
    EXPECT_FALSE(fs.GetInfo("mat://12-run").exists());
    EXPECT_FALSE(fs.OpenFile("mat://12-run", 0x12));
}

TEST(MatInterface, TimeTextsAndDurations) {
    // day 1, 00:00:59, 999999 us to day 2, 00:00:00, 0 us.
    auto word = [](unsigned day, unsigned h, unsigned m, unsigned s, unsigned us) {
        // Packs seconds into bits 0 to 5, minutes from bit 6, hours from bit 12 and the day from
        // bit 18.
        const unsigned long long a = s | (m << 6) | (h << 12) | (static_cast<unsigned long long>(day) << 18);
        // The word holds four 16-bit pieces, the high half of each value before its low half:
        // 999999 is 0xF423F, so 0xF goes to bit 32 and 0x423F to bit 48.
        return ((a >> 16) & 0xFFFF) | ((a & 0xFFFF) << 16) | (((us >> 16) & 0xFFFFull) << 32) |
               (static_cast<unsigned long long>(us & 0xFFFF) << 48);
    };
    EXPECT_EQ(tyx::mat::FormatTimeWord(word(1, 0, 0, 59, 999999)), "001:00:00:59.999999");
    EXPECT_EQ(tyx::mat::DurationOfTimeWords(word(1, 23, 59, 59, 999999), word(2, 0, 0, 0, 0)), 1u);
}

class MatEmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("HOME", service.directory().c_str(), 1);
        ::setenv("TYXMAT_ENABLE_EMULATOR", "1", 1);
        ::setenv("TYXMAT_SOCKET_PATH", service.socketPath().c_str(), 1); // nothing listens there
        cache = CMatInterface::CacheDirectory();
        ASSERT_TRUE(tyx::fileSystem()->MakeDir(cache, true));
    }
    void write(const std::string& name, const std::string& content) {
        // The temporary stream closes at the end of the statement, so the content is written out
        // before an interface looks for it.
        std::ofstream(std::string(tyx::path::MakePath(cache, name.c_str()).c_str()), std::ios::binary)
            << content;
    }
    bool exists(const std::string& name) {
        return tyx::fileSystem()->FileExists(tyx::path::MakePath(cache, name.c_str()));
    }
    CServiceProcess service; // only for its private directory
    tyx::CString cache;
};

TEST_F(MatEmulatorTest, ServesTheCacheDirectoryFromMetaFiles) {
    EXPECT_TRUE(std::string(cache.c_str()).ends_with("/.cache/VURK Systems/MAT"));
    write("12-run.dat", std::string(64, '\1'));
    write("12-run.info", "info of 12-run");
    write("12-run.meta", "[meta]\nwidth=4\nheight=2\nnumFrames=4\nindex=12\nduration=99\n");
    write("run.dat", "x"); // no ".meta" and no readable raw movie: left out
    CMatInterface fs;
    EXPECT_TRUE(fs.emulator());
    EXPECT_TRUE(fs.drivePresent());
    auto listing = fs.GetDirectoryListing("/", "*");
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0].name, "12-run");
    EXPECT_EQ(listing[0].fullPath, "/12-run");
    EXPECT_EQ(listing[0].properties.Get("index"), "12");
    EXPECT_EQ(listing[0].properties.Get("width"), "4");
    // The .meta file above names no start time, so this is the default; it has a dot between
    // milliseconds and microseconds, unlike the text of a service movie.
    EXPECT_EQ(listing[0].properties.Get("startTime"), "000:00:00:00.000.000");
    EXPECT_EQ(listing[0].size, 64);
    EXPECT_TRUE(fs.GetInfo("mat://12-run").exists());
    EXPECT_FALSE(fs.GetInfo("mat://run").exists());

    auto info = fs.OpenFile("mat://12-run:info", 0x12);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetSize(), 14);
    auto data = fs.OpenFile("mat://12-run", 0x12);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetSize(), 64);
}

TEST_F(MatEmulatorTest, RemoveTakesAllThreeFilesAndNeedsTheData) {
    write("5-a.info", "i");
    write("5-a.meta", "[meta]\nindex=5\n");
    CMatInterface fs;
    SCounter counter;
    fs.AddFilesChangedHandler(tyx::delegate<void()>::FromMember<SCounter, &SCounter::Changed>(&counter));
    // Without a .dat file the removal is refused as a whole, and the two side files stay.
    EXPECT_FALSE(fs.RemoveFile("mat://5-a"));
    EXPECT_TRUE(exists("5-a.info"));
    EXPECT_TRUE(exists("5-a.meta"));
    write("5-a.dat", "d");
    EXPECT_TRUE(fs.RemoveFile("mat://5-a"));
    EXPECT_FALSE(exists("5-a.dat"));
    EXPECT_FALSE(exists("5-a.info"));
    EXPECT_FALSE(exists("5-a.meta"));
    EXPECT_EQ(counter.calls.load(), 1);
}

} // namespace

namespace {

// The context is the pointer handed over at registration; it must point to an int that outlives
// the handler.
void countCall(void* context) {
    ++*static_cast<int*>(context);
}

// The flat functions work on the process-wide instance; this one is emulated so that it needs
// no service for its lifetime.
TEST_F(MatEmulatorTest, FlatFunctionsReachTheProcessInstance) {
    write("3-x.dat", "dd");
    write("3-x.meta", "[meta]\nindex=3\n");
    tyxmat_Load();
    EXPECT_TRUE(tyxmat_drivePresent());
    // The flat functions return objects that the caller owns, hence the unique_ptr; a null pattern
    // lists everything, like "*".
    std::unique_ptr<tyx::IFileSystem::CDirectoryListing> listing(tyxmat_GetDirectoryListing("/", nullptr));
    ASSERT_EQ(listing->size(), 1u);
    std::unique_ptr<tyx::IFileSystem::CDirectoryEntry> entry(tyxmat_GetInfo("mat://3-x"));
    EXPECT_TRUE(entry->exists());
    int calls = 0;
    auto handler = tyxmat_AddFilesChangedHandler(&countCall, &calls);
    EXPECT_TRUE(tyxmat_RemoveFile("mat://3-x"));
    EXPECT_EQ(calls, 1);
    // The process-wide instance outlives the test, so the handler must be taken off before the
    // local count goes away; the next removal leaves the count at 1 and so shows that it is.
    tyxmat_RemoveFilesChangedHandler(handler);
    write("4-y.dat", "dd");
    write("4-y.meta", "[meta]\nindex=4\n");
    EXPECT_TRUE(tyxmat_RemoveFile("mat://4-y"));
    EXPECT_EQ(calls, 1);
}

} // namespace

namespace {

// A service that misbehaves on every exchange: the file system starts, answers and goes away
// within bounded time, with nothing listed from broken replies.
class MatInterfaceMisbehaviourTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MatInterfaceMisbehaviourTest, StartsAnswersAndStopsInBoundedTime) {
    CServiceProcess service;
    ASSERT_TRUE(service.Start({"--misbehave", GetParam(), "--on", "all"}));
    ::setenv("TYXMAT_SOCKET_PATH", service.socketPath().c_str(), 1);
    ::unsetenv("TYXMAT_ENABLE_EMULATOR");
    const auto begin = std::chrono::steady_clock::now();
    {
        CMatInterface fs;
        EXPECT_FALSE(fs.drivePresent());
        EXPECT_EQ(fs.GetDirectoryListing("/", "*").size(), 0u);
        auto file = fs.OpenFile("mat://12-run", 0x12);
        EXPECT_FALSE(file);
        EXPECT_FALSE(fs.RemoveFile("mat://12-run"));
    }
    // Wider than the other bounds because in the hang mode several calls can each wait for their
    // own timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(40));
}

// The modes nilerror and wide are left out: the client takes their replies as valid, so the
// failures expected above would not happen.
INSTANTIATE_TEST_SUITE_P(Modes, MatInterfaceMisbehaviourTest,
                         ::testing::Values("error", "truncated", "oversize", "deep", "wrongseq", "hang",
                                           "disconnect", "negint"));

} // namespace
