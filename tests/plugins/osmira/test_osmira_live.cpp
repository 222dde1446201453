// The Osmira family's frame filter, as the plug-in loaded by the framework's loader registers it,
// and the emulated Osmira camera through the analysis side's live source as a viewer connects it:
// the filter takes each frame's number and time from the line header below the image, the live
// frames carry them in their frame information beside the fields the controller declared, and
// the recorder's movie keeps the camera's counters as its frame numbers.
#include "PluginFolder.h"

#include "tyx/DateTime.h"
#include "tyx/FileSystem.h"
#include "tyx/Pixel.h"
#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/Realtime.h"
#include "tyx/ir/Recorder.h"
#include "tyx/reduce/Filter.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/RecordEnd.h"
#include "tyx/test/TempDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tyx::cam;
using namespace std::chrono_literals;

bool Ready() {
    return test::LoadPluginFolderOnce({TYX_OSMIRA_PLUGIN}) && cameras()->getByName("Osmira");
}

// A frame of width × (height + 1) samples: the image rows hold 7, the last row starts with the
// first headerBytes bytes of a line header with the given marker, time and counter.
std::vector<std::uint8_t> Frame(std::uint16_t width, std::uint16_t height, const char* marker,
                                std::int64_t microseconds, std::uint32_t counter, std::size_t headerBytes) {
    std::vector<std::uint8_t> frame(std::size_t{width} * (height + 1u) * 2, 0);
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
        frame[2 * i] = 7;
    std::uint8_t header[104] = {};
    std::memcpy(header, marker, 4);
    std::memcpy(header + 8, &microseconds, 8);
    std::memcpy(header + 16, &counter, 4);
    std::memcpy(frame.data() + std::size_t{width} * height * 2, header, std::min(headerBytes, sizeof header));
    return frame;
}

// 2026-03-04 05:06:07.089 as microseconds since 1601-01-01.
const std::int64_t kStamp =
    static_cast<std::int64_t>(tyx::CDateTime::NewYMDHMS(2026, 3, 4, 5, 6, 7, 89, 0).GetTimestamp(1));

TEST(OsmiraFrameFilter, TheFamilysFilterServesItsPixelType) {
    ASSERT_TRUE(Ready());
    const tyx::SGuid type = tyx::ParsePixelType("Osmira");
    // A found camera names the filter "Generic", which no plug-in registers: the pixel type decides.
    EXPECT_EQ(tyx::reduce::filterFactory().GetFilterName(type, "Generic"), tyx::CString("Osmira"));
    const tyx::reduce::IFilterPtr filter = tyx::reduce::filterFactory().Create(type);
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->HasTime(type));
    EXPECT_TRUE(filter->HasFrameCounter(type));
    EXPECT_EQ(filter->GetFrameCounterMax(type), 0xFFFFFFFFu);
}

TEST(OsmiraFrameFilter, FrameNumberAndTimeComeFromTheLineHeader) {
    ASSERT_TRUE(Ready());
    const tyx::SGuid type = tyx::ParsePixelType("Osmira");
    const tyx::reduce::IFilterPtr filter = tyx::reduce::filterFactory().Create(type);
    ASSERT_TRUE(filter);
    const struct {
        const char* name;
        std::uint16_t width;
        const char* marker;
        std::size_t headerBytes;
        bool carries; // the frame number and time come from the header
    } cases[] = {
        {"whole header", 64, "QUIN", 104, true},
        {"line as wide as the counter's end", 10, "QUIN", 20, true},
        {"line that ends inside the counter", 9, "QUIN", 18, false},
        {"no marker (a replayed raw frame)", 64, "\0\0\0\0", 104, false},
        {"another marker", 64, "QUIM", 104, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint16_t height = 4;
        const auto frame = Frame(c.width, height, c.marker, kStamp, 4000000123u, c.headerBytes);
        const auto bytes = static_cast<std::uint32_t>(frame.size());
        tyx::reduce::CReduceObjectArray objects;
        const auto before = objects.GetFrameInfo(0, true);
        before->frameNumber = 5;
        before->time = tyx::CDateTime::NewYMDHMS(2000, 1, 1, 0, 0, 0, 0, 0);
        before->extra.AddPlaceholder("DetectorTemp", tyx::CString(), "float");
        std::vector<std::uint16_t> image(std::size_t{c.width} * height, 0xFFFF);
        std::uint8_t preset = 9;
        ASSERT_TRUE(filter->ParseFrame(frame.data(), type, c.width, height, bytes,
                                       tyx::STypedData(image.data(), tyx::UInt16), objects, preset));
        EXPECT_EQ(preset, 0);
        // The image rows alone, unchanged.
        EXPECT_EQ(image, std::vector<std::uint16_t>(image.size(), 7));
        const auto info = objects.GetFrameInfo(0, false);
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->dataValid);
        EXPECT_EQ(info->framePreset, 0);
        EXPECT_EQ(info->frameNumber, c.carries ? 4000000123u : 5u);
        EXPECT_EQ(info->time.GetTimestamp(1),
                  c.carries ? static_cast<std::uint64_t>(kStamp)
                            : tyx::CDateTime::NewYMDHMS(2000, 1, 1, 0, 0, 0, 0, 0).GetTimestamp(1));
        // The declared field keeps its place and its empty value: the header has none for it.
        ASSERT_EQ(info->NumEntries(), 1u);
        EXPECT_EQ(info->GetValueAt(0), tyx::CString());

        std::uint64_t counter = 1;
        EXPECT_EQ(filter->ParseFrameCounter(frame.data(), type, c.width, height, bytes, counter), c.carries);
        EXPECT_EQ(counter, c.carries ? 4000000123u : 0u);
        tyx::CDateTime time;
        EXPECT_EQ(filter->ParseTime(frame.data(), type, c.width, height, bytes, time), c.carries);
        if (c.carries) {
            EXPECT_EQ(time.GetTimestamp(1), static_cast<std::uint64_t>(kStamp));
        }
        // The pixels lie in place at the frame's start.
        EXPECT_EQ(filter->PixelsInPlace(frame.data(), type, c.width, height, bytes), frame.data());
    }
}

TEST(OsmiraFrameFilter, FramesShortOfTheirHeaderLineAreRefused) {
    ASSERT_TRUE(Ready());
    const tyx::SGuid type = tyx::ParsePixelType("Osmira");
    const tyx::reduce::IFilterPtr filter = tyx::reduce::filterFactory().Create(type);
    ASSERT_TRUE(filter);
    const auto frame = Frame(16, 4, "QUIN", kStamp, 3, 32);
    const auto whole = static_cast<std::uint32_t>(frame.size());
    const struct {
        const char* name;
        std::uint16_t width, height;
        std::uint32_t bytes;
    } cases[] = {
        {"the image without its header line", 16, 4, 16 * 4 * 2},
        {"one byte short", 16, 4, whole - 1},
        {"no columns", 0, 4, whole},
        {"no rows", 16, 0, whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tyx::reduce::CReduceObjectArray objects;
        std::uint8_t preset = 0;
        EXPECT_FALSE(
            filter->ParseReduceObjects(frame.data(), type, c.width, c.height, c.bytes, objects, preset));
        EXPECT_FALSE(objects.GetFrameInfo(0, false));
        EXPECT_FALSE(filter->PixelsInPlace(frame.data(), type, c.width, c.height, c.bytes));
        std::vector<std::uint8_t> copy(whole);
        EXPECT_FALSE(
            filter->StoreFrame(frame.data(), c.bytes, type, c.width, c.height, 1, 0, copy.data(), whole));
    }
}

// Each frame of a packet carries its own header line, which the frame copied out keeps.
TEST(OsmiraFrameFilter, AFrameOfAPacketIsCopiedWithItsHeaderLine) {
    ASSERT_TRUE(Ready());
    const tyx::SGuid type = tyx::ParsePixelType("Osmira");
    const tyx::reduce::IFilterPtr filter = tyx::reduce::filterFactory().Create(type);
    ASSERT_TRUE(filter);
    auto packet = Frame(16, 4, "QUIN", kStamp, 10, 32);
    const auto second = Frame(16, 4, "QUIN", kStamp + 33000, 11, 32);
    const auto size = static_cast<std::uint32_t>(second.size());
    packet.insert(packet.end(), second.begin(), second.end());
    std::vector<std::uint8_t> frame(size);
    ASSERT_TRUE(filter->StoreFrame(packet.data(), size * 2, type, 16, 4, 2, 1, frame.data(), size));
    EXPECT_EQ(frame, second);
    EXPECT_FALSE(filter->StoreFrame(packet.data(), size * 2, type, 16, 4, 2, 2, frame.data(), size));
    EXPECT_FALSE(filter->StoreFrame(packet.data(), size * 2 - 1, type, 16, 4, 2, 1, frame.data(), size));
    EXPECT_FALSE(filter->StoreFrame(packet.data(), size * 2, type, 16, 4, 2, 1, frame.data(), size - 1));
}

class OsmiraLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The recorder's worker thread runs a Qt event loop, which wants the application object.
        static int argc = 1;
        static char name[] = "test_osmira_live";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }

    void SetUp() override {
        ASSERT_TRUE(Ready());
        ASSERT_TRUE(m_root.valid());
        // Generated frames, whatever the developer's shell sets.
        ::unsetenv("TYXCAM_OSMIRA_EMU_FRAMES");
        ::unsetenv("TYXCAM_OSMIRA_EMU_DB");
        CCameraFinder::setEnableEmulators(true);
        const tyx::TSharedPtr<IInterface> emulator = interfaces()->getByName("OsmiraEmu");
        ASSERT_TRUE(emulator);
        SDeviceInfo device = emulator->defaultDevice;
        ASSERT_TRUE(cameras()->getByName("Osmira")->Find(m_camera, device));
        m_realtime.setSettingsDir(m_root.file("settings").c_str());
    }
    void TearDown() override {
        m_realtime.Disconnect();
        CCameraFinder::setEnableEmulators(false);
    }

    tyx::test::CTempDir m_root{"osmira-live"};
    SCameraInfo m_camera;
    tyx::SImageData m_image;
    tyx::test::CRecordEnd m_listener{"Osmira"};
    tyx::ir::CRealtime m_realtime{&m_image, &m_listener, nullptr};
};

// Counter and time of the frame the live source last parsed, and its declared fields.
struct SShown {
    std::uint64_t counter = 0;
    std::uint64_t microseconds = 0;
    std::vector<std::string> names, values;
};

SShown Shown(tyx::SImageData& image) {
    SShown shown;
    tyx::reduce::CReduceObjectsReadLock lock(image.reduceObjects);
    const auto info = image.reduceObjects.GetFrameInfo(0, false);
    if (!info)
        return shown;
    shown.counter = info->frameNumber;
    shown.microseconds = info->time.GetTimestamp(1);
    for (unsigned i = 0; i < info->NumEntries(); ++i) {
        shown.names.push_back(info->GetNameAt(i).c_str());
        shown.values.push_back(info->GetValueAt(i).c_str());
    }
    return shown;
}

TEST_F(OsmiraLive, LiveFramesCarryTheCamerasFrameCounterAndTime) {
    ASSERT_TRUE(m_realtime.Connect(m_camera));
    ASSERT_TRUE(m_realtime.GrabFrame(-1));
    const SShown first = Shown(m_image);
    ASSERT_TRUE(m_realtime.GrabFrame(-1));
    const SShown second = Shown(m_image);
    // The emulator counts its frames from 1; the grab takes the oldest queued, so later frames
    // have higher counters.
    EXPECT_GE(first.counter, 1u);
    EXPECT_GT(second.counter, first.counter);
    // The emulator stamps its frames with the core library's current time.
    const std::uint64_t now = tyx::CDateTime::NewNow().GetTimestamp(1);
    EXPECT_LE(second.microseconds, now);
    EXPECT_GT(second.microseconds, now - 60u * 1000000u);
    EXPECT_GE(second.microseconds, first.microseconds);
    // The 23 fields the controller declared stay listed; the frames carry no values for them.
    ASSERT_EQ(second.names.size(), 23u);
    EXPECT_EQ(second.names.front(), "IntegrationTime");
    EXPECT_EQ(second.names.back(), "LockinMeanValue[3]");
    EXPECT_EQ(second.values, std::vector<std::string>(23));
    {
        tyx::reduce::CReduceObjectsReadLock lock(m_image.reduceObjects);
        const auto source = m_image.reduceObjects.GetSourceInfo(false);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->frameFilter, tyx::CString("Osmira"));
    }
    EXPECT_EQ(m_image.width, 640);
    EXPECT_EQ(m_image.height, 512);
}

TEST_F(OsmiraLive, TheMoviesFrameNumbersAreTheCamerasCounters) {
    ASSERT_TRUE(m_realtime.Connect(m_camera));
    // As a viewer does, the record starts once the camera shows frames.
    for (int i = 0; i < 5; ++i)
        m_realtime.GrabFrame(-1);
    tyx::ir::CRecorder& recorder = *m_realtime.recorder();
    ASSERT_TRUE(tyx::test::RecordFramesToDisk(recorder, m_listener, m_root.file("records"), 4, 60s))
        << "the recording did not end";
    m_realtime.Disconnect();
    // Only a filter that reads the frames' counters lets the recorder count dropped frames.
    EXPECT_NE(recorder.recordStatus().droppedFrames, UINT64_MAX);
    EXPECT_EQ(recorder.recordStatus().framesWritten, 4u);

    ASSERT_EQ(m_listener.files().size(), 1u);
    tyx::file::CZDQImagerFile movie;
    ASSERT_TRUE(movie.Open(tyx::fileSystem(), m_listener.files()[0].c_str(), 0));
    // The movie stores the images as the filter unpacked them, in plain samples, without the
    // header line below them; each frame's number and time are those the line carried: the
    // camera's counter steps by one, and by more only over the frames the recorder counted as
    // dropped, and its times run on.
    const auto source = movie.reduceObjects().GetSourceInfo(false);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->pixelType, tyx::pixelUInt16);
    EXPECT_EQ(source->frameHeight, 512u);
    EXPECT_FALSE(movie.filter());
    ASSERT_EQ(movie.nFrames(), 4u);
    ASSERT_EQ(movie.GetStoredFrameSize(), 640u * 512u * 2u);
    std::uint64_t first = 0, previous = 0, previousTime = 0;
    for (unsigned k = 0; k < movie.nFrames(); ++k) {
        SCOPED_TRACE(k);
        std::uint8_t preset = 0xFF;
        tyx::reduce::CReduceObjectArray objects;
        ASSERT_TRUE(movie.GetReduceObjectsForFrame(k, preset, objects));
        const auto info = objects.GetFrameInfo(0, false);
        ASSERT_TRUE(info);
        EXPECT_NE(info->frameNumber, 0u) << "the camera counts from 1";
        const std::uint64_t time = info->time.GetTimestamp(1);
        if (k == 0) {
            first = info->frameNumber;
        } else {
            EXPECT_GT(info->frameNumber, previous);
            EXPECT_GT(time, previousTime);
        }
        previous = info->frameNumber;
        previousTime = time;
    }
    EXPECT_EQ(previous - first, 3u + recorder.recordStatus().droppedFrames);
    movie.Close();
}

} // namespace
