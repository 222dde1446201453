// The CoaXPress grabber device over the test producer: the XML read in chunks and its cache,
// GenTL failures answered with false, the frame size written to the camera, and streaming into
// four buffers.
#include "CoaxFixture.h"
#include "EuresysGenTLDevice.h"

#include "tyx/Pixel.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>

using tyx::cam::CEuresysGenTLDevice;

namespace {

class CoaxDevice : public coaxtest::CCoaxBench {};

std::uintmax_t FileSize(const std::string& path) {
    // The error-code overload does not throw: a missing file counts as 0 and simply fails the
    // caller's comparison.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

std::uint32_t Register(CEuresysGenTLDevice& device, std::uint64_t address) {
    std::uint32_t value = 0;
    EXPECT_TRUE(device.Read(address, &value, 4));
    return value;
}

TEST_F(CoaxDevice, XmlIsReadInChunksOf104AndCutToItsLength) {
    // A last chunk is rounded up to a multiple of 4 bytes: 1001 is 9 x 104 + 65, and 65 is read as
    // 68; 1041 is 10 x 104 + 1, and 1 is read as 4. 1040 divides evenly, so no further read may
    // follow.
    const struct {
        std::size_t length;
        std::vector<std::size_t> reads;
    } rows[] = {
        {1001, {104, 104, 104, 104, 104, 104, 104, 104, 104, 68}},
        {1040, {104, 104, 104, 104, 104, 104, 104, 104, 104, 104}},
        {1041, {104, 104, 104, 104, 104, 104, 104, 104, 104, 104, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        ConfigurePlainCamera(row.length);
        CEuresysGenTLDevice device;
        ResetCalls();
        ASSERT_TRUE(device.Open(Connector(), 1));
        EXPECT_EQ(XmlReads(), row.reads);
        // The rounding must not reach the cache: for 1001 bytes, 1004 are read but 1001 stored.
        EXPECT_EQ(FileSize(CacheDir() + "/plain" + std::to_string(row.length) + ".xml"), row.length);
        EXPECT_TRUE(device.GetGenICam(false));
        EXPECT_TRUE(device.commOpen());
        // The second argument of Open chooses the sides: 1 opens communication alone, while the
        // streaming tests pass 3 to get video as well.
        EXPECT_FALSE(device.videoOpen());
    }
}

TEST_F(CoaxDevice, SecondOpenComesFromTheCache) {
    ConfigureCamera("tltype CXP\n");
    {
        // The inner scope destroys the first device before the second opens, so the XML can only
        // come from the file it left behind.
        CEuresysGenTLDevice device;
        ASSERT_TRUE(device.Open(Connector(), 1));
    }
    EXPECT_EQ(FileSize(CacheDir() + "/camera.zip"), FileSize(m_dir.file("camera.zip")));
    CEuresysGenTLDevice again;
    // Clears the reads of the first download; the empty list below then speaks for the second Open
    // alone.
    ResetCalls();
    ASSERT_TRUE(again.Open(Connector(), 1));
    EXPECT_TRUE(XmlReads().empty());
    EXPECT_TRUE(again.GetGenICam(false)->TryGetInteger("Width"));
}

TEST_F(CoaxDevice, CacheCases) {
    const std::uintmax_t length = FileSize(WriteCameraXml());
    const struct {
        const char* name;
        const char* xmlName; // as the port's URL announces it
        std::string cached;  // put into the cache first ("" for nothing)
        bool downloads;
    } rows[] = {
        {"traversal stays in the folder", "../../../escaped.zip", "", true},
        {"other size is not trusted", "camera.zip", "short", true},
        {"damaged file is replaced", "camera.zip", std::string(length, 'x'), true},
    };
    // The "short" row fails on its size. The damaged row has exactly the announced length, so a
    // size check alone would accept it and only its content can give it away.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The cache outlives a device, so without this a row would find the camera.zip stored by
        // the row before it.
        std::filesystem::remove_all(CacheDir());
        if (!row.cached.empty()) {
            std::filesystem::create_directories(CacheDir());
            std::ofstream(CacheDir() + "/camera.zip", std::ios::binary) << row.cached;
        }
        Configure("tltype CXP\nxmlpad\nxml " + m_dir.file("camera.zip") + "\nxmlname " + row.xmlName + "\n");
        CEuresysGenTLDevice device;
        ResetCalls();
        EXPECT_TRUE(device.Open(Connector(), 1));
        EXPECT_EQ(!XmlReads().empty(), row.downloads);
        // Only the last part of the announced name counts: "../../../escaped.zip" is stored as
        // "escaped.zip" in the cache folder.
        const std::string stored = CacheDir() + "/" + std::filesystem::path(row.xmlName).filename().string();
        // In the rows with a bad cached file, this also shows that the download took its place.
        EXPECT_EQ(FileSize(stored), length);
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() + "/escaped.zip"));
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() + "/.cache/escaped.zip"));
    }
}

TEST_F(CoaxDevice, FailuresAnswerFalseWithTheirLine) {
    // An empty line means that only the answer is checked, not the log. The DevOpenDataStream row
    // passes 3, as the data stream is opened only with the video side.
    const struct {
        const char* lines;
        std::uint32_t what;
        const char* line;
    } rows[] = {
        {"url Local:camera.zip;100000\\0", 1, "CEuresysGenTLDevice::Open: Malformed xml uri."},
        {"url \\0", 1, "CEuresysGenTLDevice::Open: Malformed xml uri."},
        {"fail GCReadPort -1010", 1, "CEuresysGenTLDevice::Open: Can't download xml file."},
        {"fail GCGetPortURL -1001", 1, "CEuresysGenTLDevice::Open: Caught exception"},
        {"fail TLOpen -1001", 1, "CEuresysGenTLDevice::Open: Caught exception"},
        {"fail DevOpenDataStream -1001", 3, "CEuresysGenTLDevice::Open: Caught exception"},
        {"fail IFOpenDevice -1004", 1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines);
        ConfigureCamera(std::string("tltype CXP\n") + row.lines + "\n");
        gentltest::CLog log;
        CEuresysGenTLDevice device;
        EXPECT_FALSE(device.Open(Connector(), row.what));
        if (*row.line) {
            EXPECT_TRUE(log.Contains(row.line));
        }
        // Close must also bear a device whose Open failed part of the way, and leave communication
        // closed.
        device.Close();
        EXPECT_FALSE(device.commOpen());
    }
}

TEST_F(CoaxDevice, CacheThatCannotBeWrittenStillOpens) {
    ConfigureCamera("tltype CXP\n");
    // A folder where the cache file would be: not a file of the announced size, and not writable.
    std::filesystem::create_directories(CacheDir() + "/camera.zip");
    gentltest::CLog log;
    CEuresysGenTLDevice device;
    EXPECT_TRUE(device.Open(Connector(), 1));
    // With a folder in the file's place the cache can serve nothing, so the camera description has
    // to come from the download itself.
    EXPECT_FALSE(log.Contains("Can't open cached xml file."));
}

TEST_F(CoaxDevice, FrameSizeWritesWidthAndHeightAroundTheLock) {
    // The plain camera takes two writes, width and height. The other has "TLParamsLocked" and
    // takes two more, one to release the lock before the size and one to take it again, which
    // leaves the register at 1.
    const struct {
        const char* camera;
        int writes;         // register writes of one SetFrameSize
        std::uint32_t lock; // "TLParamsLocked" afterwards (register 0x1c)
    } rows[] = {{"plain", 2, 0}, {"locked", 4, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.camera);
        if (std::string(row.camera) == "plain")
            ConfigurePlainCamera(1001);
        else
            ConfigureCamera("tltype CXP\n");
        CEuresysGenTLDevice device;
        ASSERT_TRUE(device.Open(Connector(), 3));
        // Placed after Open, so that writes made while opening do not enter the count.
        ResetCalls();
        EXPECT_TRUE(device.SetFrameSize(640, 480, tyx::pixelInt16, tyx::cam::tap1X4_1Y));
        EXPECT_EQ(Calls("GCWritePort"), row.writes);
        EXPECT_EQ(Register(device, 0x10), 640u);
        EXPECT_EQ(Register(device, 0x14), 480u);
        EXPECT_EQ(Register(device, 0x1c), row.lock);
        std::uint16_t w = 0, h = 0;
        tyx::SGuid type;
        // Starts as a value that is neither the one set (tap1X4_1Y) nor the one expected, so the
        // answer must have been written by GetFrameSize. The geometry given to SetFrameSize is not
        // handed back.
        tyx::cam::ETapGeometry tap = tyx::cam::tap1X2_1Y;
        EXPECT_TRUE(device.GetFrameSize(w, h, type, tap));
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        EXPECT_EQ(tap, tyx::cam::tap1X_1Y);
        // A refused pixel type must leave the earlier size in force: the width is still 640, not
        // 32.
        EXPECT_FALSE(device.SetFrameSize(32, 32, tyx::pixelRGB24, tyx::cam::tap1X_1Y));
        EXPECT_TRUE(device.GetFrameSize(w, h, type, tap));
        EXPECT_EQ(w, 640);
    }
}

// Atomic because the frame callback may run on another thread while the test polls the count.
struct SFrames {
    std::atomic<int> count{0};
    std::atomic<std::uint32_t> bytes{0};
};

void OnFrame(void* context, void*, std::uint32_t bytes) {
    auto* frames = static_cast<SFrames*>(context);
    // The size is stored before the count is raised, so a test that sees the count also sees the
    // size of that frame or a later one.
    frames->bytes = bytes;
    ++frames->count;
}

TEST_F(CoaxDevice, StreamsIntoFourBuffersAndStops) {
    // The 100 x 20 frame of 16-bit pixels needs 4000 bytes, and the buffer takes the larger of
    // that and the payload: 4096 in the first row, 4000 in the others. A filled size of 100000 is
    // therefore delivered as 4000.
    const struct {
        const char* more;
        std::uint32_t delivered;
    } rows[] = {
        // The bytes the producer filled, not the buffer's size.
        {"payload 4096\nfilled 100\n", 100},
        // The frame size when it is larger than the payload (100 x 20 x 2).
        {"payload 1000\nfilled 100000\n", 4000},
        // A producer that does not answer the filled size: the buffer's.
        {"payload 1000\nfilled 10\nrefuse DSGetBufferInfo 9\n", 4000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.more);
        ConfigureCamera(std::string("tltype CXP\n") + row.more);
        CEuresysGenTLDevice device;
        ASSERT_TRUE(device.Open(Connector(), 3));
        ASSERT_TRUE(device.SetFrameSize(100, 20, tyx::pixelInt16, tyx::cam::tap1X_1Y));
        ResetCalls();
        // Nothing runs yet, and stopping an idle device answers false, as it does again after the
        // real stop.
        EXPECT_FALSE(device.StopContinuous());
        SFrames frames;
        ASSERT_TRUE(device.StartContinuous(OnFrame, &frames));
        EXPECT_FALSE(device.StartContinuous(OnFrame, &frames));
        // Ten frames out of four buffers can only arrive if each buffer is queued again after its
        // callback.
        EXPECT_TRUE(coaxtest::WaitFor([&] { return frames.count >= 10; }));
        EXPECT_TRUE(device.StopContinuous());
        // Read after the stop, when no callback can change it any more.
        EXPECT_EQ(frames.bytes.load(), row.delivered);
        EXPECT_EQ(Calls("DSAllocAndAnnounceBuffer"), 4);
        EXPECT_EQ(Calls("DSRevokeBuffer"), 4);
        EXPECT_FALSE(device.StopContinuous());
        // The stream stays open: a second run needs no new open.
        SFrames again;
        ASSERT_TRUE(device.StartContinuous(OnFrame, &again));
        EXPECT_TRUE(coaxtest::WaitFor([&] { return again.count >= 3; }));
        // Close has to end the running acquisition by itself. It is called here while the counters
        // still exist, since the device was declared before them and would be destroyed after
        // them.
        device.Close();
        // The calls were not reset between the runs: four buffers from the first and four from the
        // second.
        EXPECT_EQ(Calls("DSRevokeBuffer"), 8);
        EXPECT_FALSE(device.commOpen());
    }
}

TEST_F(CoaxDevice, StartFailuresAreCaught) {
    // Start may fail at any stage and must give back just what it had announced. A failing
    // acquisition start comes after all four buffers; the trailing 2 lets two announcements pass
    // and fails the third, so two are revoked.
    const struct {
        const char* more;
        std::uint32_t what;
        int revoked; // the buffers announced before the failure, revoked again
    } rows[] = {
        {"fail DSStartAcquisition -1001", 3, 4},
        {"fail DSAllocAndAnnounceBuffer -1001 2", 3, 2},
        {"", 1, 0}, // no stream: the video side was never opened
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.more);
        ConfigureCamera(std::string("tltype CXP\n") + row.more + "\n");
        gentltest::CLog log;
        CEuresysGenTLDevice device;
        ASSERT_TRUE(device.Open(Connector(), row.what));
        ResetCalls();
        SFrames frames;
        EXPECT_FALSE(device.StartContinuous(OnFrame, &frames));
        // A failed start leaves no half-running state, which is why the stop below has nothing to
        // do and answers false.
        EXPECT_FALSE(device.continuousRunning());
        EXPECT_FALSE(device.StopContinuous());
        EXPECT_TRUE(log.Contains("CEuresysGenTLDevice::StartContinuous: Caught exception: "));
        EXPECT_EQ(Calls("DSRevokeBuffer"), row.revoked);
    }
}

} // namespace
