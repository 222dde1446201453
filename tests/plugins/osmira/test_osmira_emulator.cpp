// The emulated Osmira camera made by the plug-in's "OsmiraEmu" interface: its two sides, the
// database copied from the plug-in's archive at every open, the window commit, the frame format,
// the frames with their line header, the replayed frame file, and the frame thread under the
// thread sanitizer while the control side starts, stops and resizes it.
#include "restree/ResTree.h"
#include "tyx/Pixel.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Drives the emulated camera through the plug-in's interface factory, as a host program would, and
// checks each side on its own before running them against each other. Tests of the control side
// open a device, write its resource tree and read it back. Tests of the video side set a frame
// size, start a stream and examine copies of the frames that a callback collects in a sink shared
// between the frame thread and the test thread. The sink must outlive the stream, because the
// device holds its address, and the environment variables that choose a database or frame file are
// set before the device opens.
extern "C" bool tyxInitPlugin();

namespace {

using tyx::TSharedPtr;
using tyx::cam::IDevice;
using tyx::cam::SDeviceInfo;
using namespace std::chrono_literals;

constexpr const char kWindow[] = ".irdetector.config.windowing.";

TSharedPtr<tyx::cam::IInterface> Emulator() {
    // The static local runs the plug-in's initialisation once, on the first call, and keeps the
    // result. Each test can therefore call this in whatever order the runner picks, and after a
    // failed initialisation each call gives a null pointer.
    static const bool loaded = tyxInitPlugin();
    return loaded ? tyx::cam::interfaceFactory()->Create("OsmiraEmu") : TSharedPtr<tyx::cam::IInterface>();
}

TSharedPtr<IDevice> MakeDevice() {
    TSharedPtr<tyx::cam::IInterface> emulator = Emulator();
    return emulator ? emulator->CreateDevice() : TSharedPtr<IDevice>();
}

std::string Path(const char* group, const char* name) {
    // Path("set", "width") gives ".irdetector.config.windowing.set.width"; the constant already
    // carries the leading and trailing dots.
    return std::string(kWindow) + group + "." + name;
}

int Int(resSResTree* tree, const std::string& path) {
    int value = -1;
    // A failed read gives -1, which no test here expects, so a comparison with 0 also proves that
    // the key exists and was read.
    return resGetInt(tree, path.c_str(), &value) == reserrOk ? value : -1;
}

std::string Text(resSResTree* tree, const char* path) {
    char* text = nullptr;
    std::string out;
    if (resGetString(tree, path, &text) == reserrOk && text)
        out = text;
    // Runs whether or not the read succeeded, and after the copy into out, which stays valid once
    // the library's string is gone.
    resFreeString(&text);
    return out;
}

// Sets an environment variable for the life of the object.
class CEnvironment {
public:
    // Keeps the name's pointer, not a copy, so the name must outlive the object; the tests pass
    // literals. The value is copied by setenv and may be a temporary. An existing variable is
    // overwritten.
    CEnvironment(const char* name, const std::string& value) : m_name(name) {
        setenv(name, value.c_str(), 1);
    }
    // Removes the variable instead of restoring an earlier value, so the next test starts without
    // the setting.
    ~CEnvironment() { unsetenv(m_name); }

private:
    const char* m_name;
};

// Copies of the frames the thread delivers, and a waiter woken at each.
struct SFrames {
    // Guards frames, which the callback fills while the test thread waits, counts and takes.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::vector<std::uint8_t>> frames;

    // The context is the SFrames given to StartContinuous. The bytes are copied under the lock, so
    // the tests never look at the device's own buffer. A frame of zero bytes still adds an empty
    // vector and counts as an arrival, which the empty sizes rely on.
    static void Callback(void* context, void* data, std::uint32_t bytes) {
        auto* self = static_cast<SFrames*>(context);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        std::lock_guard<std::mutex> guard(self->lock);
        self->frames.emplace_back(begin, begin + bytes);
        self->changed.notify_all();
    }
    // Waits, at most ten seconds, until count frames have arrived in all.
    bool WaitFor(std::size_t count) {
        std::unique_lock<std::mutex> guard(lock);
        // Counts the frames held now, so after a Take the count begins again from zero. The
        // condition is tested before sleeping, so frames that came before the call count and no
        // wake-up is lost. False means the time ran out.
        return changed.wait_for(guard, 10s, [&] { return frames.size() >= count; });
    }
    std::vector<std::vector<std::uint8_t>> Take() {
        std::lock_guard<std::mutex> guard(lock);
        // The move happens while the guard is still held and leaves the member empty, so a later
        // WaitFor sees new arrivals alone.
        return std::move(frames);
    }
    std::size_t count() {
        std::lock_guard<std::mutex> guard(lock);
        return frames.size();
    }
};

template <class T> T At(const std::vector<std::uint8_t>& frame, std::size_t offset) {
    T value{};
    // Copying avoids a misaligned or wrongly typed read at odd offsets. The value comes out in the
    // machine's byte order, and the caller must make sure that offset plus the size of T stays
    // inside the frame.
    std::memcpy(&value, frame.data() + offset, sizeof value);
    return value;
}

// The frame counter of a frame of that width and height, -1 when its last row holds no header with
// a counter (a row of fewer than ten samples cuts the header before it).
long long Counter(const std::vector<std::uint8_t>& frame, std::size_t width, std::size_t height) {
    // Byte offset of the last row at two bytes a sample: for 64 x 9 it is 8 * 64 * 2 = 1024. The
    // height must be at least 1, as the subtraction is unsigned.
    const std::size_t row = (height - 1) * width * 2;
    // The order matters: the size is checked before memcmp reads at the row. Ten samples are 20
    // bytes, just enough for the four-byte counter at offset 16.
    if (width < 10 || frame.size() != width * height * 2 || std::memcmp(frame.data() + row, "QUIN", 4) != 0)
        return -1;
    // The unsigned 32-bit counter is widened to long long, so no real count can be mistaken for
    // the -1 above.
    return At<std::uint32_t>(frame, row + 16);
}

TEST(OsmiraEmulatorInterface, ReportsItsOneDevice) {
    TSharedPtr<tyx::cam::IInterface> emulator = Emulator();
    ASSERT_TRUE(emulator);
    EXPECT_EQ(emulator->name, "OsmiraEmu");
    EXPECT_EQ(emulator->displayName, "Osmira Emulator");
    EXPECT_EQ(emulator->description, "Osmira platform camera emulator.");
    EXPECT_EQ(emulator->baseType, "OsmiraEmu");
    EXPECT_EQ(emulator->icon, "Emulator");
    EXPECT_TRUE(emulator->isEmulator);
    EXPECT_TRUE(emulator->comm);
    EXPECT_TRUE(emulator->video);
    tyx::TArray<SDeviceInfo> devices;
    tyx::CEvent cancel;
    cancel.Signal(); // not consulted
    // Succeeds although the cancel event is already signalled.
    ASSERT_TRUE(emulator->FindDevices(devices, cancel));
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].interfaceName, "OsmiraEmu");
    EXPECT_EQ(devices[0].deviceName, "Default");
    EXPECT_EQ(devices[0].icon, "Emulator");
    EXPECT_TRUE(devices[0].baseType.IsEmpty());
    EXPECT_EQ(devices[0].params.count(), 0u);
    TSharedPtr<IDevice> device = emulator->CreateDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->interfaceName, "OsmiraEmu");
    EXPECT_EQ(device->secondInterfaceName, "OsmiraEmu");
}

TEST(OsmiraEmulatorDevice, VideoAloneOpensNoTree) {
    TSharedPtr<IDevice> device = MakeDevice();
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->Open(SDeviceInfo(), IDevice::kVideoChannel));
    EXPECT_TRUE(device->videoOpen());
    EXPECT_FALSE(device->commOpen());
    EXPECT_EQ(device->GetResTree(), nullptr);
    device->Close();
    EXPECT_FALSE(device->videoOpen());
    // Closing a closed device must be harmless.
    device->Close();
}

TEST(OsmiraEmulatorDevice, EveryOpenStartsFromTheArchivesDatabase) {
    TSharedPtr<IDevice> device = MakeDevice();
    ASSERT_TRUE(device);
    // 0x31 has bits 4 and 5 set besides bit 0. The extra bits must neither make the open fail nor
    // open the video side.
    ASSERT_TRUE(device->Open(SDeviceInfo(), 0x31));
    EXPECT_TRUE(device->commOpen());
    EXPECT_FALSE(device->videoOpen());
    resSResTree* tree = device->GetResTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Text(tree, ".tools.CameraName"), "OSM-640 SLS");
    EXPECT_EQ(Text(tree, ".irdetector.config.CamlinkMode"), "base");
    // A value unlike the archive's 0, so that the reopened device below shows whether the write
    // was dropped.
    ASSERT_EQ(resSetInt(tree, Path("set", "width").c_str(), 320, true), reserrOk);
    EXPECT_EQ(Int(tree, Path("set", "width")), 320);
    // A second open of the open side changes nothing.
    ASSERT_TRUE(device->Open(SDeviceInfo(), IDevice::kCommChannel));
    // The same pointer means the tree was not rebuilt, so the 320 written above is not lost by a
    // repeated open.
    EXPECT_EQ(device->GetResTree(), tree);

    device->Close();
    EXPECT_EQ(device->GetResTree(), nullptr);
    ASSERT_TRUE(device->Open(SDeviceInfo(), IDevice::kCommChannel | IDevice::kVideoChannel));
    EXPECT_TRUE(device->videoOpen());
    // Back to the archive's 0: the 320 went with the closed tree.
    EXPECT_EQ(Int(device->GetResTree(), Path("set", "width")), 0);
}

TEST(OsmiraEmulatorDevice, DevicesAliveAtOnceKeepTheirOwnDatabases) {
    TSharedPtr<IDevice> first = MakeDevice(), second = MakeDevice();
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->Open(SDeviceInfo(), 1));
    ASSERT_TRUE(second->Open(SDeviceInfo(), 1));
    // Written to the first device alone; the second must still read 0, which shows that the two do
    // not share one copy.
    ASSERT_EQ(resSetInt(first->GetResTree(), Path("set", "height").c_str(), 64, true), reserrOk);
    EXPECT_EQ(Int(first->GetResTree(), Path("set", "height")), 64);
    EXPECT_EQ(Int(second->GetResTree(), Path("set", "height")), 0);
    // A device that goes leaves the other's file system registered and its tree working.
    first.reset();
    EXPECT_EQ(Text(second->GetResTree(), ".tools.SerialNumber"), "20241107");
}

TEST(OsmiraEmulatorDevice, OverrideDatabaseKeepsItsWrites) {
    tyx::test::CTempDir dir("osmira-emu-db");
    const std::string file = dir.file("osmira.resdb");
    // The test writes to this database, so it works on a copy in its own folder and leaves the
    // source file as it was.
    ASSERT_TRUE(std::filesystem::copy_file(TYX_OSMIRA_RESDB, file));
    CEnvironment setting("TYXCAM_OSMIRA_EMU_DB", file);
    TSharedPtr<IDevice> device = MakeDevice();
    ASSERT_TRUE(device->Open(SDeviceInfo(), 1));
    ASSERT_EQ(resSetInt(device->GetResTree(), Path("set", "topleftX").c_str(), 48, true), reserrOk);
    device->Close();
    // The reopen reads the override file again, so 48 survives here, whereas a write to the
    // archive's copy is lost at the next open.
    ASSERT_TRUE(device->Open(SDeviceInfo(), 1));
    EXPECT_EQ(Int(device->GetResTree(), Path("set", "topleftX")), 48);
    device->Close();
    resSResTree* direct = nullptr;
    // Opened without the device and after its Close, so the 48 must have reached the file itself.
    // This tree belongs to the test, which destroys it.
    ASSERT_EQ(resOpenDB(&direct, file.c_str()), reserrOk);
    EXPECT_EQ(Int(direct, Path("set", "topleftX")), 48);
    resDestroy(direct);
}

TEST(OsmiraEmulatorDevice, MissingOverrideDatabaseFallsBackToTheArchive) {
    CEnvironment setting("TYXCAM_OSMIRA_EMU_DB", "/nonexistent/osmira.resdb");
    TSharedPtr<IDevice> device = MakeDevice();
    // The open must still succeed when the named file does not exist; the camera name then shows
    // that the archive's database was used.
    ASSERT_TRUE(device->Open(SDeviceInfo(), 1));
    EXPECT_EQ(Text(device->GetResTree(), ".tools.CameraName"), "OSM-640 SLS");
}

TEST(OsmiraEmulatorDevice, CommitCopiesTheWindowOnlyWhenTrue) {
    struct SCase {
        const char* what;
        bool commit;
        std::vector<int> current; // width, height, topleftX, topleftY after the write
    };
    const SCase cases[] = {
        {"true applies the window", true, {320, 256, 160, 128}},
        {"false leaves the current window", false, {640, 512, 0, 0}},
    };
    const char* names[] = {"width", "height", "topleftX", "topleftY"};
    const int set[] = {320, 256, 160, 128};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh device for each case starts from the archive's window of 640 x 512 at 0, 0, so
        // the first case's commit cannot leak into the second.
        TSharedPtr<IDevice> device = MakeDevice();
        ASSERT_TRUE(device->Open(SDeviceInfo(), 1));
        resSResTree* tree = device->GetResTree();
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(resSetInt(tree, Path("set", names[i]).c_str(), set[i], true), reserrOk);
        // Writing the set values alone applies nothing.
        EXPECT_EQ(Int(tree, Path("current", "width")), 640);
        // The write to commit is what triggers the copy from set to current, so it has to follow
        // the four writes above.
        ASSERT_EQ(resSetBool(tree, Path("set", "commit").c_str(), c.commit, true), reserrOk);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Int(tree, Path("current", names[i])), c.current[i]) << names[i];
    }
}

TEST(OsmiraEmulatorDevice, OneFormatAndTheSizesItRefuses) {
    TSharedPtr<IDevice> device = MakeDevice();
    tyx::TArray<IDevice::SFormat> formats;
    // A leftover entry that EnumFormats must discard: the list has to end with one grayscale
    // format, not two entries.
    formats.push_back(IDevice::SFormat(1, 1, tyx::pixelRGB24));
    ASSERT_TRUE(device->EnumFormats(formats));
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].width, 0);
    EXPECT_EQ(formats[0].height, 0);
    EXPECT_TRUE(formats[0].pixelType == tyx::pixelGrayscale);

    struct SCase {
        const char* what;
        std::uint16_t width, height;
        tyx::SGuid type;
        bool accepted;
    };
    // At two bytes a sample, 65535 x 65535 needs 8589672450 bytes, past the 32-bit limit of
    // 4294967295, while 65535 x 32768 needs 4294901760 and just fits. Zero rows are refused when
    // there are columns, yet zero columns are accepted with rows.
    const SCase cases[] = {
        {"a grayscale frame", 640, 513, tyx::pixelUInt16, true},
        {"an RGB frame", 320, 257, tyx::pixelRGB24, false},
        {"columns without a row", 640, 0, tyx::pixelUInt16, false},
        {"no frame at all", 0, 0, tyx::pixelGrayscale, true},
        {"a frame past 32 bits of bytes", 65535, 65535, tyx::pixelUInt16, false},
        {"the largest frame of 32 bits of bytes", 65535, 32768, tyx::pixelUInt16, true},
        {"rows without columns", 0, 16, tyx::pixelUInt16, true},
    };
    // The last accepted size and type, which a refused call must leave in force: after the refused
    // RGB frame the device still reports 640 x 513.
    std::uint16_t kept[2] = {0, 0};
    tyx::SGuid keptType = tyx::pixelGrayscale;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(device->SetFrameSize(c.width, c.height, c.type, tyx::cam::tap1X2_1Y), c.accepted);
        if (c.accepted) {
            kept[0] = c.width;
            kept[1] = c.height;
            keptType = c.type;
        }
        // Starts at 1 so that an expected 0 proves GetFrameSize wrote the value.
        std::uint16_t w = 1, h = 1;
        tyx::SGuid type;
        tyx::cam::ETapGeometry tap{};
        ASSERT_TRUE(device->GetFrameSize(w, h, type, tap));
        EXPECT_EQ(w, kept[0]);
        EXPECT_EQ(h, kept[1]);
        EXPECT_TRUE(type == keptType);
    }
}

// A device open for video with the frame size set.
TSharedPtr<IDevice> Streaming(std::uint16_t width, std::uint16_t height) {
    TSharedPtr<IDevice> device = MakeDevice();
    // Each step runs only when the one before it succeeded, and a failure of one gives a null
    // pointer, which callers check.
    if (!device || !device->Open(SDeviceInfo(), IDevice::kVideoChannel) ||
        !device->SetFrameSize(width, height, tyx::pixelGrayscale, tyx::cam::tap1X_1Y))
        return {};
    return device;
}

// The first count frames of a stream of that size (fewer when they do not come in ten seconds).
std::vector<std::vector<std::uint8_t>> Stream(std::uint16_t width, std::uint16_t height, std::size_t count) {
    TSharedPtr<IDevice> device = Streaming(width, height);
    SFrames sink;
    if (!device || !device->StartContinuous(&SFrames::Callback, &sink))
        return {};
    sink.WaitFor(count);
    // Stops before the frames are taken and before the sink goes out of scope, since the stream
    // was started with the sink's address.
    device->StopContinuous();
    std::vector<std::vector<std::uint8_t>> frames = sink.Take();
    // Drops frames that came after the wait ended. The minimum keeps resize from padding a short
    // result with empty frames, so callers can assert on the size.
    frames.resize(std::min(frames.size(), count));
    return frames;
}

TEST(OsmiraEmulatorFrames, CountersAndHeaderRestartWithTheSize) {
    TSharedPtr<IDevice> device = Streaming(64, 9);
    ASSERT_TRUE(device);
    SFrames sink;
    const auto before = std::chrono::system_clock::now();
    ASSERT_TRUE(device->StartContinuous(&SFrames::Callback, &sink));
    // A second start is refused while the stream runs.
    EXPECT_FALSE(device->StartContinuous(&SFrames::Callback, &sink));
    ASSERT_TRUE(sink.WaitFor(3));
    std::vector<std::vector<std::uint8_t>> frames = sink.Take();
    // Covers all the frames taken, which may be more than the three waited for; the counter must
    // run 1, 2, 3 without a gap.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::uint8_t>& frame = frames[i];
        ASSERT_EQ(Counter(frame, 64, 9), static_cast<long long>(i + 1));
        const std::size_t row = 8 * 64 * 2;
        EXPECT_EQ(At<std::uint16_t>(frame, row + 4), 2);
        // The stored 104 agrees with the layout checked here: the closing bytes sit at 102 and
        // 103, and zeros follow from 104.
        EXPECT_EQ(At<std::uint16_t>(frame, row + 6), 104);
        EXPECT_EQ(frame[row + 102], 0xad);
        EXPECT_EQ(frame[row + 103], 0xba);
        EXPECT_EQ(frame[row + 20], 0x00);
        EXPECT_EQ(frame[row + 21], 0x01);
        EXPECT_EQ(frame[row + 24], 0xac);
        // Microseconds since 1601, of this run.
        const auto timestamp = At<std::int64_t>(frame, row + 8);
        const long long unixMicroseconds =
            std::chrono::duration_cast<std::chrono::microseconds>(before.time_since_epoch()).count();
        // 11644473600 seconds lie between the starts of 1601 and 1970. The window allows one
        // second before the start of the test and sixty after it.
        EXPECT_GE(timestamp, unixMicroseconds + 11644473600000000LL - 1000000);
        EXPECT_LE(timestamp, unixMicroseconds + 11644473600000000LL + 60000000);
        // The unit-test pattern covers the rows above; the header's row beyond it is zero.
        EXPECT_EQ(At<std::uint16_t>(frame, row + 104), 0);
    }

    // Resizing a running stream keeps it delivering to the same callback without a new start, and
    // the counter begins again at 1.
    ASSERT_TRUE(device->SetFrameSize(32, 5, tyx::pixelGrayscale, tyx::cam::tap1X_1Y));
    ASSERT_TRUE(sink.WaitFor(2));
    frames = sink.Take();
    EXPECT_EQ(Counter(frames[0], 32, 5), 1);
    EXPECT_EQ(Counter(frames[1], 32, 5), 2);

    tyx::cam::IDevice::FrameCallback callback = nullptr;
    void* context = nullptr;
    ASSERT_TRUE(device->StopContinuous());
    EXPECT_FALSE(device->StopContinuous());
    // The callback stays recorded after the stop.
    EXPECT_TRUE(device->continuousRunning());
    device->GetContinuousCallback(callback, context);
    EXPECT_EQ(callback, &SFrames::Callback);
    EXPECT_EQ(context, &sink);
    // A size change does not start a stopped stream.
    ASSERT_TRUE(device->SetFrameSize(64, 9, tyx::pixelGrayscale, tyx::cam::tap1X_1Y));
    // False here means there was no stream to stop, which is how the test sees that the size
    // change started none.
    EXPECT_FALSE(device->StopContinuous());
}

TEST(OsmiraEmulatorFrames, PauseKeepsTheCallbackForResume) {
    TSharedPtr<IDevice> device = Streaming(16, 3);
    ASSERT_TRUE(device);
    SFrames sink;
    // With no stream started there is nothing to pause or resume, so both calls are refused.
    EXPECT_FALSE(device->PauseContinuous());
    EXPECT_FALSE(device->ResumeContinuous());
    ASSERT_TRUE(device->StartContinuous(&SFrames::Callback, &sink));
    ASSERT_TRUE(sink.WaitFor(1));
    ASSERT_TRUE(device->PauseContinuous());
    EXPECT_TRUE(device->continuousPaused());
    EXPECT_FALSE(device->PauseContinuous());
    // Discards what came before the pause, so that the next wait can be met only by a later frame.
    sink.Take();
    ASSERT_TRUE(device->ResumeContinuous());
    EXPECT_FALSE(device->continuousPaused());
    ASSERT_TRUE(sink.WaitFor(1));
    // Resuming numbers the frames from 1 again; it does not carry on from the count before the
    // pause.
    EXPECT_EQ(Counter(sink.Take()[0], 16, 3), 1);
    EXPECT_FALSE(device->ResumeContinuous());
    // Close ends the running stream itself, so the stop that follows finds none and returns false.
    device->Close();
    EXPECT_FALSE(device->StopContinuous());
}

TEST(OsmiraEmulatorFrames, NarrowFramesCarryACutHeaderAndEmptyFramesNone) {
    struct SCase {
        std::uint16_t width, height;
    };
    // A row of 40 samples is 80 bytes, shorter than the 104-byte header. In 40 x 1 that row is the
    // whole frame, and the two sizes without columns give frames of zero bytes that must still be
    // delivered.
    for (const SCase c : {SCase{40, 2}, SCase{40, 1}, SCase{0, 0}, SCase{0, 4}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::vector<std::vector<std::uint8_t>> frames = Stream(c.width, c.height, 2);
        ASSERT_EQ(frames.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const std::vector<std::uint8_t>& frame = frames[i];
            ASSERT_EQ(frame.size(), std::size_t(c.width) * c.height * 2);
            // Leaves before the row offset is worked out, since an empty frame has no last row and
            // no header to read.
            if (frame.empty())
                continue;
            // The last row is 80 bytes: the header's first 80, the counter among them.
            const std::size_t row = std::size_t(c.height - 1) * c.width * 2;
            EXPECT_EQ(0, std::memcmp(frame.data() + row, "QUIN", 4));
            EXPECT_EQ(At<std::uint32_t>(frame, row + 16), i + 1);
            EXPECT_EQ(frame[row + 21], 0x01);
            EXPECT_EQ(frame[row + 74], 0x08);
        }
    }
}

// Writes frames of width × height samples, frame f filled with the sample value f + 1, followed by
// extra bytes of 0xEE.
std::string WriteFrames(const tyx::test::CTempDir& dir, std::size_t pixels, int frames, std::size_t extra) {
    const std::string file = dir.file("frames.raw");
    std::ofstream out(file, std::ios::binary);
    for (int f = 0; f < frames; ++f) {
        // The first argument of the function is the sample count, width times height, so 8 x 4
        // gives 32 samples. Frame 0 holds 1 throughout and frame 1 holds 2.
        const std::vector<std::uint16_t> samples(pixels, static_cast<std::uint16_t>(f + 1));
        out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(pixels * 2));
    }
    out << std::string(extra, '\xEE');
    // The stream closes as the function returns, so the file is complete before a device reads it.
    // The file lives in the caller's temporary folder, which must outlast its use.
    return file;
}

TEST(OsmiraEmulatorFrames, ReplaysTheFrameFileInALoop) {
    tyx::test::CTempDir dir("osmira-emu-frames");
    // Two whole frames and half of a third, which is never delivered.
    CEnvironment setting("TYXCAM_OSMIRA_EMU_FRAMES", WriteFrames(dir, 8 * 4, 2, 8 * 4));
    const std::vector<std::vector<std::uint8_t>> frames = Stream(8, 4, 5);
    ASSERT_EQ(frames.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(frames[i].size(), 64u);
        // The file's two frames alternate, so the five expected values are 1, 2, 1, 2, 1.
        const std::uint16_t expected = static_cast<std::uint16_t>(i % 2 + 1);
        // Delivered as stored: no header in the last row.
        for (std::size_t offset = 0; offset < 64; offset += 2)
            ASSERT_EQ(At<std::uint16_t>(frames[i], offset), expected) << offset;
    }
}

TEST(OsmiraEmulatorFrames, WithoutAWholeFrameToReplayThePatternComes) {
    tyx::test::CTempDir dir("osmira-emu-frames");
    // The first file holds no whole frame: 16 * 4 * 2 - 1 = 127 bytes of filler, where one frame
    // needs 128.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"a file one byte short of a frame", WriteFrames(dir, 0, 0, 16 * 4 * 2 - 1)},
        {"no file", "/nonexistent/frames.raw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before Stream makes and opens its device, and removed at the end of each round, so
        // one case cannot affect the next.
        CEnvironment setting("TYXCAM_OSMIRA_EMU_FRAMES", c.file);
        const std::vector<std::vector<std::uint8_t>> frames = Stream(16, 4, 2);
        ASSERT_EQ(frames.size(), 2u);
        // A counter in the last row tells the generated pattern from a replay, which delivers
        // stored bytes without a header.
        EXPECT_EQ(Counter(frames[0], 16, 4), 1);
        EXPECT_EQ(Counter(frames[1], 16, 4), 2);
    }
}

// The control side starts, stops and resizes the frame thread from two threads while a third
// writes the tree and reads the format; every frame that arrives has the size of one of the two
// formats and a header.
TEST(OsmiraEmulatorThreads, StartStopAndResizeAgainstTheControlSide) {
    TSharedPtr<IDevice> device = MakeDevice();
    ASSERT_TRUE(device->Open(SDeviceInfo(), IDevice::kCommChannel | IDevice::kVideoChannel));
    ASSERT_TRUE(device->SetFrameSize(16, 3, tyx::pixelGrayscale, tyx::cam::tap1X_1Y));
    SFrames sink;
    // Atomic because the main thread sets it while two others poll it without a lock.
    std::atomic<bool> done{false};
    std::thread starter([&] {
        for (int i = 0; i < 40; ++i) {
            device->StartContinuous(&SFrames::Callback, &sink);
            // Waits for at least one frame more than are already held, so that most rounds stop a
            // stream that has really delivered. The ten-second limit keeps a lost frame from
            // hanging the test.
            sink.WaitFor(sink.count() + 1);
            device->StopContinuous();
        }
    });
    std::thread resizer([&] {
        for (int i = 0; !done; ++i)
            device->SetFrameSize(i % 2 ? 16 : 12, i % 2 ? 3 : 5, tyx::pixelGrayscale, tyx::cam::tap1X_1Y);
    });
    std::thread control([&] {
        // Fetched once, which holds because nothing closes the device while the threads run.
        resSResTree* tree = device->GetResTree();
        for (int i = 0; !done; ++i) {
            // Cycles through 64, 80, 96 and 112, so successive commits carry a changed window.
            resSetInt(tree, Path("set", "width").c_str(), 64 + 16 * (i % 4), true);
            resSetBool(tree, Path("set", "commit").c_str(), true, true);
            std::uint16_t w = 0, h = 0;
            tyx::SGuid type;
            tyx::cam::ETapGeometry tap{};
            // The results are ignored; the calls are there to read the format and stream state
            // while the other threads change them.
            device->GetFrameSize(w, h, type, tap);
            device->continuousRunning();
        }
    });
    // The starter ends by itself after forty rounds, while the other two loop until done is set,
    // so it must be joined first.
    starter.join();
    done = true;
    resizer.join();
    control.join();
    device->StopContinuous();
    for (const std::vector<std::uint8_t>& frame : sink.Take()) {
        // The two formats differ in bytes, 96 for 16 x 3 and 120 for 12 x 5, so the size alone
        // tells which one a frame has. Both are wide enough to hold the counter.
        const bool wide = frame.size() == 16 * 3 * 2;
        ASSERT_TRUE(wide || frame.size() == 12 * 5 * 2) << frame.size();
        // Only a lower bound, because the counter goes back to 1 at each start and resize and the
        // order of those is not fixed.
        EXPECT_GE(Counter(frame, wide ? 16 : 12, wide ? 3 : 5), 1);
    }
}

} // namespace
