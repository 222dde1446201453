// The emulated Quelm camera: its interface's one device, the device's two sides and its adapter
// over the register map, frame sizes, streaming with its false answers, and the frames it
// delivers (the Quelm layout, degenerate sizes, the replay file).
#include "CorvathEmulatorDevice.h"
#include "CorvathEmulatorInterface.h"
#include "CorvathPixelTypes.h"
#include "EmulatorFrames.h"
#include "EmulatorRegisters.h"
#include "QuelmFrame.h"
#include "RegisterBytes.h"

#include "tyx/Pixel.h"
#include "tyx/cam/PatternGenerator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using tyx::cam::CCorvathEmulatorDevice;
using tyx::cam::test::Bytes;
using tyx::cam::test::CFrameSink;
using tyx::cam::test::CLogCapture;
using tyx::cam::test::Counter;

constexpr std::size_t kMagicLength = 4;

bool HasHeaderAt(const Bytes& frame, std::size_t offset) {
    return frame.size() >= offset + kMagicLength &&
           std::memcmp(frame.data() + offset, "QLMH", kMagicLength) == 0;
}

bool ZeroFrom(const Bytes& frame, std::size_t offset) {
    for (std::size_t i = offset; i < frame.size(); ++i)
        if (frame[i] != 0)
            return false;
    return true;
}

void WriteWord(CCorvathEmulatorDevice& device, std::uint32_t address, std::uint32_t value) {
    unsigned char bytes[4];
    tyx::PutUInt32(bytes, value);
    ASSERT_TRUE(device.Write(address, bytes, 4));
}

class CorvathEmulator : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tyx::cam::RegisterCorvathPixelTypes(); }

    tyx::cam::test::CScratchHome m_home;
    tyx::cam::SDeviceInfo m_info;
};

// ---- interface -------------------------------------------------------------------------------

TEST_F(CorvathEmulator, InterfaceReportsTheDefaultDeviceOnceEvenWhenCancelled) {
    tyx::cam::CCorvathEmulatorInterface emu;
    EXPECT_EQ(emu.name, "CorvathEmu");
    EXPECT_EQ(emu.baseType, "CorvathEmu");
    EXPECT_EQ(emu.displayName, "Corvath Emulator");
    EXPECT_EQ(emu.description, "Corvath platform camera emulator.");
    EXPECT_EQ(emu.icon, "Emulator");
    EXPECT_EQ(emu.sortOrder, 100);
    EXPECT_TRUE(emu.comm && emu.video && emu.isEmulator);

    tyx::CEvent cancel(true, true);
    std::vector<tyx::cam::SDeviceInfo> found;
    EXPECT_TRUE(emu.FindDevices(tyx::delegate<void(tyx::cam::SDeviceInfo)>::FromLamda(
                                    [&](tyx::cam::SDeviceInfo info) { found.push_back(info); }),
                                cancel));
    ASSERT_EQ(found.size(), 1u);
    const tyx::cam::SDeviceInfo& info = found[0];
    EXPECT_EQ(info.interfaceName, "CorvathEmu");
    EXPECT_EQ(info.deviceName, "Default");
    EXPECT_EQ(info.icon, "Emulator");
    EXPECT_TRUE(info.baseType.IsEmpty());
    const struct {
        const char* name;
        const char* display;
        const char* description;
        const char* value;
    } params[] = {
        {"Model", "Model Name", "Model name listed in the camera info.", "VURK Quelm"},
        {"Vender", "Vender", "Vender listed in the camera info.", "VURK ZDQ-US"},
        {"Manufacturer", "Manufacturer Name", "Manufacturer name listed in the camera info.", "VURK ZDQ-US"},
        {"SerialNumber", "Serial Number", "Serial number listed in the camera info.", "Emulator"},
        {"UserDefinedName", "User Defind Name", "User defined name listed in the camera info.", "Emulator"},
    };
    ASSERT_EQ(info.params.count(), 5u);
    for (std::uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(params[i].name);
        const tyx::cam::CParameters::CEntry& entry = info.params[i];
        EXPECT_EQ(entry.name, params[i].name);
        EXPECT_EQ(entry.displayName, params[i].display);
        EXPECT_EQ(entry.description, params[i].description);
        EXPECT_EQ(entry.editLevel, tyx::cam::CParameters::Never);
        EXPECT_EQ(entry.value().ToString(), params[i].value);
    }

    tyx::TSharedPtr<tyx::cam::IDevice> device = emu.CreateDevice();
    ASSERT_TRUE(tyx::dynamic_pointer_cast<CCorvathEmulatorDevice>(device));
    EXPECT_EQ(device->interfaceName, "CorvathEmu");
    EXPECT_EQ(device->secondInterfaceName, "CorvathEmu");
}

// ---- opening and the adapter ------------------------------------------------------------------

TEST_F(CorvathEmulator, ControlSideLoadsTheDescriptionOverTheRegisterMap) {
    CCorvathEmulatorDevice device;
    EXPECT_FALSE(device.GetGenICam(true));
    EXPECT_TRUE(device.Open(m_info, 0));
    EXPECT_FALSE(device.commOpen() || device.videoOpen());

    ASSERT_TRUE(device.Open(m_info, 1));
    EXPECT_TRUE(device.commOpen());
    EXPECT_FALSE(device.videoOpen());
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> map = device.GetGenICam(false);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetStringValue("CameraName"), "VURK Quelm");
    EXPECT_EQ(map->GetStringValue("CameraSerialNumber"), "Emulator");
    EXPECT_EQ(map->GetStringValue("Segment"), "scientific");
    EXPECT_EQ(map->GetIntegerValue("Width"), 1024);
    EXPECT_EQ(map->GetIntegerValue("Height"), 768);
    EXPECT_FALSE(map->Exists("CameraCapabilities"));

    ASSERT_TRUE(device.Open(m_info, 2));
    EXPECT_TRUE(device.commOpen() && device.videoOpen());
    EXPECT_TRUE(device.GetGenICam(false) == map) << "opening the video side replaced the adapter";
}

TEST_F(CorvathEmulator, DescriptionThatCannotBeLoadedFailsTheControlSideAndLeavesTheVideoSide) {
    for (const char* member : {"/data/missing.xml", "/data/quelmheader.dat"}) {
        SCOPED_TRACE(member);
        CCorvathEmulatorDevice device;
        device.setDescriptionPath(member);
        EXPECT_FALSE(device.Open(m_info, 3));
        EXPECT_FALSE(device.commOpen());
        EXPECT_FALSE(device.videoOpen());
        EXPECT_FALSE(device.GetGenICam(true));
    }
}

TEST_F(CorvathEmulator, AdapterKeptPastTheDeviceFailsItsAccessesInsteadOfReachingIt) {
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> map;
    {
        CCorvathEmulatorDevice device;
        ASSERT_TRUE(device.Open(m_info, 1));
        map = device.GetGenICam(false);
        std::int64_t width = 0;
        ASSERT_TRUE(map->TryGetIntegerValue("Width", width));
        EXPECT_EQ(width, 1024);
    }
    std::int64_t width = 0;
    EXPECT_FALSE(map->TryGetIntegerValue("Width", width));
    unsigned char bytes[4] = {};
    EXPECT_FALSE(map->ReadData(tyx::cam::kWidthAddress, bytes, 4));
}

TEST_F(CorvathEmulator, FrameSizeTakesGrayscaleTypesOnly) {
    CCorvathEmulatorDevice device;
    std::uint16_t width = 1, height = 1;
    tyx::SGuid type = tyx::pixelError;
    tyx::cam::ETapGeometry tap = tyx::cam::tap2X;
    ASSERT_TRUE(device.GetFrameSize(width, height, type, tap));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(type, tyx::pixelGrayscale);

    EXPECT_FALSE(
        device.SetFrameSize(640, 480, tyx::ParsePixelType("Quelm Screen (MJPG)"), tyx::cam::tap1X_1Y));
    ASSERT_TRUE(device.GetFrameSize(width, height, type, tap));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(type, tyx::pixelGrayscale);

    const tyx::SGuid gige = tyx::ParsePixelType("Tessil IR (GigE)");
    EXPECT_TRUE(device.SetFrameSize(1024, 770, gige, tyx::cam::tap2X));
    ASSERT_TRUE(device.GetFrameSize(width, height, type, tap));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 770);
    EXPECT_EQ(type, gige);
    EXPECT_EQ(tap, tyx::cam::tap1X_1Y);
    std::uint32_t bytes = 0;
    EXPECT_TRUE(device.GetFrameSize(bytes));
    EXPECT_EQ(bytes, 1024u * 770 * 2);
}

// ---- streaming -------------------------------------------------------------------------------

TEST_F(CorvathEmulator, StartStopPauseResumeAnswerAsTheStreamStands) {
    CCorvathEmulatorDevice device;
    CFrameSink sink;
    tyx::cam::IDevice::FrameCallback callback = nullptr;
    void* context = nullptr;

    EXPECT_FALSE(device.StopContinuous());
    EXPECT_FALSE(device.PauseContinuous());
    EXPECT_FALSE(device.ResumeContinuous());
    EXPECT_FALSE(device.StartContinuous(nullptr, &sink));
    device.GetContinuousCallback(callback, context);
    EXPECT_EQ(callback, nullptr);
    EXPECT_EQ(context, nullptr);

    // Streaming does not need the video side.
    ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
    EXPECT_FALSE(device.StartContinuous(&CFrameSink::Callback, &sink));
    EXPECT_TRUE(device.continuousRunning());
    EXPECT_FALSE(device.ResumeContinuous());
    device.GetContinuousCallback(callback, context);
    EXPECT_EQ(callback, &CFrameSink::Callback);
    EXPECT_EQ(context, &sink);
    ASSERT_TRUE(sink.WaitFor(1));

    ASSERT_TRUE(device.PauseContinuous());
    EXPECT_TRUE(device.continuousPaused());
    EXPECT_FALSE(device.continuousRunning());
    EXPECT_FALSE(device.PauseContinuous());
    EXPECT_FALSE(device.StopContinuous());
    device.GetContinuousCallback(callback, context);
    EXPECT_EQ(callback, &CFrameSink::Callback);
    EXPECT_EQ(context, &sink);

    const std::size_t before = sink.count();
    ASSERT_TRUE(device.ResumeContinuous());
    EXPECT_FALSE(device.continuousPaused());
    EXPECT_TRUE(device.continuousRunning());
    EXPECT_TRUE(sink.WaitFor(before + 2));

    ASSERT_TRUE(device.StopContinuous());
    EXPECT_FALSE(device.continuousRunning());
    const std::size_t stopped = sink.count();
    // The thread has ended: nothing more arrives, and a fresh start works again.
    EXPECT_FALSE(sink.WaitFor(stopped + 1, std::chrono::milliseconds(100)));
    ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
    EXPECT_TRUE(device.StopContinuous());
}

TEST_F(CorvathEmulator, CloseWhileStreamingThenReopenKeepsTheWrittenRegisters) {
    CCorvathEmulatorDevice device;
    CFrameSink sink;
    ASSERT_TRUE(device.Open(m_info, 3));
    device.GetGenICam(false)->SetIntegerValue("Height", 770);
    device.GetGenICam(false)->SetEnumValueString("IRFrameRate", "Rate120Hz");
    ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
    ASSERT_TRUE(sink.WaitFor(1));

    device.Close();
    EXPECT_FALSE(device.continuousRunning());
    EXPECT_FALSE(device.GetGenICam(true));
    EXPECT_FALSE(device.commOpen() || device.videoOpen());
    device.Close();

    ASSERT_TRUE(device.Open(m_info, 1));
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> map = device.GetGenICam(false);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetIntegerValue("Height"), 770);
    EXPECT_EQ(map->GetEnumValueString("IRFrameRate"), "Rate120Hz");
}

TEST_F(CorvathEmulator, SetFrameSizeRestartsARunningStreamWithTheNewRegisterSizes) {
    CCorvathEmulatorDevice device;
    CFrameSink sink(64);
    ASSERT_TRUE(device.Open(m_info, 3));
    ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
    ASSERT_TRUE(sink.WaitFor(1));
    device.GetGenICam(false)->SetIntegerValue("Height", 770);
    ASSERT_TRUE(device.SetFrameSize(1024, 770, tyx::ParsePixelType("Tessil IR (GigE)"), tyx::cam::tap1X_1Y));
    EXPECT_TRUE(device.continuousRunning());
    const std::size_t before = sink.count();
    ASSERT_TRUE(sink.WaitFor(before + 1));
    ASSERT_TRUE(device.StopContinuous());
    const std::vector<Bytes> frames = sink.frames();
    EXPECT_EQ(frames.front().size(), 1024u * 768 * 2);
    EXPECT_EQ(frames.back().size(), 1024u * 770 * 2);
}

// ---- frames ----------------------------------------------------------------------------------

TEST_F(CorvathEmulator, DefaultFrameHoldsOneImageAndTheHeaderBelowIt) {
    CCorvathEmulatorDevice device;
    CFrameSink sink;
    ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
    ASSERT_TRUE(sink.WaitFor(3));
    ASSERT_TRUE(device.StopContinuous());
    const std::vector<Bytes> frames = sink.frames();
    const std::size_t header = 1024u * 766 * 2;
    for (std::size_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(frames[f].size(), 1024u * 768 * 2);
        EXPECT_TRUE(HasHeaderAt(frames[f], header));
        EXPECT_EQ(Counter(frames[f], header), f);
    }
}

TEST_F(CorvathEmulator, PackingFourHoldsFourMovingSubImagesAndCountsByFour) {
    CCorvathEmulatorDevice device;
    CFrameSink sink;
    ASSERT_TRUE(device.Open(m_info, 1));
    device.GetGenICam(false)->SetIntegerValue("Height", 770);
    // The description declares IRWindowing read-only: the port itself takes the code.
    WriteWord(device, tyx::cam::kIRWindowingAddress, 2);
    ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
    ASSERT_TRUE(sink.WaitFor(3));
    ASSERT_TRUE(device.StopContinuous());
    const std::vector<Bytes> frames = sink.frames();

    // Each sub-image carries the pattern generator's frame-number stamp: the generator advances
    // once per sub-image, so sub-image i of the frame with counter c is stamped c + i.
    tyx::cam::CPatternGenerator decoder;
    decoder.setWidth(1024);
    decoder.setHeight(192);
    const std::size_t subImage = 1024u * 192 * 2;
    const std::size_t header = 1024u * 768 * 2;
    for (std::size_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(frames[f].size(), 1024u * 770 * 2);
        EXPECT_EQ(header, 4 * subImage);
        EXPECT_TRUE(HasHeaderAt(frames[f], header));
        EXPECT_EQ(Counter(frames[f], header), 4 * f);
        for (std::size_t i = 0; i < 4; ++i) {
            unsigned char stamp = 0;
            Bytes copy(frames[f].begin() + i * subImage, frames[f].begin() + (i + 1) * subImage);
            ASSERT_TRUE(decoder.DecodeUnitTestData(copy.data(), stamp));
            EXPECT_EQ(stamp, (4 * f + i) & 0xFF) << "sub-image " << i;
        }
    }
}

TEST_F(CorvathEmulator, PackingFourOf768RowsEndsWithTwoZeroRows) {
    CCorvathEmulatorDevice device;
    CFrameSink sink;
    WriteWord(device, tyx::cam::kIRWindowingAddress, 2);
    ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
    ASSERT_TRUE(sink.WaitFor(2));
    ASSERT_TRUE(device.StopContinuous());
    const Bytes frame = sink.frames()[1];
    const std::size_t header = 1024u * 764 * 2;
    ASSERT_EQ(frame.size(), 1024u * 768 * 2);
    EXPECT_TRUE(HasHeaderAt(frame, header));
    EXPECT_EQ(Counter(frame, header), 4);
    EXPECT_TRUE(ZeroFrom(frame, header + 4096));
}

TEST_F(CorvathEmulator, LayoutCutsTheHeaderOrRefusesSizesThatCannotHoldIt) {
    const struct {
        std::uint32_t width, height, windowing;
        bool usable;
        std::uint32_t packing, rows, headerOffset, headerBytes;
    } cases[] = {
        {1024, 768, 0, true, 1, 766, 1024 * 766 * 2, 4096},
        {1024, 770, 1, true, 2, 384, 1024 * 768 * 2, 4096},
        {1024, 768, 2, true, 4, 191, 1024 * 764 * 2, 4096}, // two zero rows after the header
        {1024, 770, 7, true, 1, 768, 1024 * 768 * 2, 4096},
        {100, 10, 0, true, 1, 8, 1600, 400}, // the header cut to the bytes left
        {640, 3, 2, true, 4, 0, 0, 3840},    // no image rows, the header cut
        {1024, 2, 0, false, 1, 0, 0, 0},
        {0, 768, 0, false, 1, 0, 0, 0},
        {1024, 0, 0, false, 1, 0, 0, 0},
        {70000, 768, 0, false, 1, 0, 0, 0},   // beyond the generator's 16-bit sides
        {65535, 65535, 0, false, 1, 0, 0, 0}, // beyond 32 bits of bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " code " << c.windowing);
        const tyx::cam::SQuelmLayout layout = tyx::cam::QuelmLayout(c.width, c.height, c.windowing);
        EXPECT_EQ(layout.usable, c.usable);
        EXPECT_EQ(layout.packing, c.packing);
        if (!c.usable)
            continue;
        EXPECT_EQ(layout.rows, c.rows);
        EXPECT_EQ(layout.headerOffset, c.headerOffset);
        EXPECT_EQ(layout.headerBytes, c.headerBytes);
        EXPECT_EQ(layout.frameBytes, c.width * c.height * 2);
        EXPECT_LE(layout.headerOffset + layout.headerBytes, layout.frameBytes);
    }
}

TEST_F(CorvathEmulator, ShortFrameGetsACutHeaderAndNothingPastTheFrame) {
    CCorvathEmulatorDevice device;
    CFrameSink sink;
    WriteWord(device, tyx::cam::kWidthAddress, 100);
    WriteWord(device, tyx::cam::kHeightAddress, 10);
    ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
    ASSERT_TRUE(sink.WaitFor(2));
    ASSERT_TRUE(device.StopContinuous());
    const std::vector<Bytes> frames = sink.frames();
    ASSERT_EQ(frames[1].size(), 2000u);
    EXPECT_TRUE(HasHeaderAt(frames[1], 1600));
    EXPECT_EQ(Counter(frames[1], 1600), 1);
}

TEST_F(CorvathEmulator, SizesThatMakeNoFrameDeliverNoneAndLogOnce) {
    const struct { std::uint32_t width, height; } cases[] = {{1024, 2}, {0, 768}, {1024, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        CCorvathEmulatorDevice device;
        CFrameSink sink;
        CLogCapture log;
        WriteWord(device, tyx::cam::kWidthAddress, c.width);
        WriteWord(device, tyx::cam::kHeightAddress, c.height);
        ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
        EXPECT_TRUE(log.WaitForLine("make no frame"));
        ASSERT_TRUE(device.StopContinuous());
        EXPECT_EQ(sink.count(), 0u);
        EXPECT_EQ(log.Count("make no frame"), 1u);
    }
}

// ---- replay ----------------------------------------------------------------------------------

class CorvathEmulatorReplay : public CorvathEmulator {
protected:
    // Width 64 and height 8: frames of 1024 bytes.
    static constexpr std::uint32_t kFrameBytes = 64 * 8 * 2;

    void WriteReplay(const Bytes& bytes) {
        const std::filesystem::path path(tyx::cam::CorvathEmulatorReplayPath().c_str());
        ASSERT_EQ(path.parent_path(), std::filesystem::path(m_home.path()) / ".tyxcam");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    void SmallFrames(CCorvathEmulatorDevice& device) {
        WriteWord(device, tyx::cam::kWidthAddress, 64);
        WriteWord(device, tyx::cam::kHeightAddress, 8);
    }
};

TEST_F(CorvathEmulatorReplay, ThreeFrameFileWrapsAroundAsStored) {
    Bytes file;
    for (unsigned char fill : {1, 2, 3})
        file.insert(file.end(), kFrameBytes, fill);
    file.insert(file.end(), 100, 9); // a partial frame at the end is never handed out
    WriteReplay(file);
    CCorvathEmulatorDevice device;
    SmallFrames(device);
    CFrameSink sink(7);
    ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
    ASSERT_TRUE(sink.WaitFor(7));
    ASSERT_TRUE(device.StopContinuous());
    const std::vector<Bytes> frames = sink.frames();
    const unsigned char expected[] = {1, 2, 3, 1, 2, 3, 1};
    for (std::size_t f = 0; f < 7; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(frames[f], Bytes(kFrameBytes, expected[f]));
    }
}

TEST_F(CorvathEmulatorReplay, FileShorterThanOneFrameFallsBackToPatternFrames) {
    WriteReplay(Bytes(kFrameBytes - 1, 5));
    CCorvathEmulatorDevice device;
    SmallFrames(device);
    CFrameSink sink;
    CLogCapture log;
    ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
    ASSERT_TRUE(sink.WaitFor(2));
    ASSERT_TRUE(device.StopContinuous());
    EXPECT_EQ(log.Count("less than one frame"), 1u);
    const std::vector<Bytes> frames = sink.frames();
    // 64 x 6 image pixels, then the header cut to the 256 bytes left.
    ASSERT_EQ(frames[1].size(), kFrameBytes);
    EXPECT_TRUE(HasHeaderAt(frames[1], 64 * 6 * 2));
    EXPECT_EQ(Counter(frames[1], 64 * 6 * 2), 1);
}

// ---- threads ---------------------------------------------------------------------------------

TEST_F(CorvathEmulator, AdapterWritesSizesWhileTheFrameThreadStartsAndRestarts) {
    CCorvathEmulatorDevice device;
    CFrameSink sink(256);
    ASSERT_TRUE(device.Open(m_info, 3));
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> map = device.GetGenICam(false);
    ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (std::uint32_t i = 0; !done.load() || i < 50; ++i) {
            map->SetIntegerValue("Width", i % 2 ? 640 : 1024);
            map->SetIntegerValue("Height", i % 3 ? 770 : 768);
            unsigned char code[4];
            tyx::PutUInt32(code, i % 3);
            map->WriteData(tyx::cam::kIRWindowingAddress, code, 4);
        }
    });
    const tyx::SGuid gige = tyx::ParsePixelType("Tessil IR (GigE)");
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(device.SetFrameSize(1024, 770, gige, tyx::cam::tap1X_1Y));
    done = true;
    writer.join();
    const std::size_t before = sink.count();
    EXPECT_TRUE(sink.WaitFor(before + 1));
    ASSERT_TRUE(device.StopContinuous());
    for (const Bytes& frame : sink.frames()) {
        const std::size_t size = frame.size();
        EXPECT_TRUE(size == 1024u * 768 * 2 || size == 1024u * 770 * 2 || size == 640u * 768 * 2 ||
                    size == 640u * 770 * 2)
            << size;
    }
}

TEST_F(CorvathEmulator, StopAndPauseRaceTheFrameThread) {
    CCorvathEmulatorDevice device;
    CFrameSink sink(0);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
        ASSERT_TRUE(device.PauseContinuous());
        ASSERT_TRUE(device.ResumeContinuous());
        if (i % 2) {
            ASSERT_TRUE(device.PauseContinuous());
        } else {
            ASSERT_TRUE(device.StopContinuous());
        }
        EXPECT_FALSE(device.continuousRunning());
        EXPECT_EQ(device.continuousPaused(), i % 2 == 1);
        if (i % 2) {
            ASSERT_TRUE(device.ResumeContinuous());
            ASSERT_TRUE(device.StopContinuous());
        }
    }
    ASSERT_TRUE(device.StartContinuous(&CFrameSink::Callback, &sink));
    device.Close();
    EXPECT_FALSE(device.continuousRunning());
}

} // namespace
