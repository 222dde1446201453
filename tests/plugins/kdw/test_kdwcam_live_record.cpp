// The emulated Kdw camera through the analysis side's live source and its recorder, as the live
// viewer records it: the movie written holds the images the camera delivered, row for row, with
// neither the frame's header line nor a row of zeros in their place.
#include "KdwPluginAlone.h"
#include "tyx/FileSystem.h"
#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/Realtime.h"
#include "tyx/ir/Recorder.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/RecordEnd.h"
#include "tyx/test/TempDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

class KdwLiveRecord : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The recorder's worker thread runs a Qt event loop, which wants the application object.
        static int argc = 1;
        static char name[] = "test_kdwcam_live_record";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    void SetUp() override {
        ASSERT_TRUE(m_root.valid());
        ASSERT_TRUE(tyx::cam::test::LoadKdwPluginAlone("kdwcam-live-record"));
        tyx::cam::CCameraFinder::setEnableEmulators(true);
        const tyx::TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaces()->getByName("KDWEmu");
        ASSERT_TRUE(emulator);
        tyx::TArray<tyx::cam::SDeviceInfo> devices;
        tyx::CEvent cancel(false, true);
        ASSERT_TRUE(emulator->FindDevices(tyx::delegate<void(tyx::cam::SDeviceInfo)>::FromLamda(
                                              [&](tyx::cam::SDeviceInfo d) { devices.push_back(d); }),
                                          cancel));
        tyx::TArray<tyx::cam::SCameraInfo> found;
        ASSERT_TRUE(tyx::cam::cameras()->Find(found, devices));
        ASSERT_FALSE(found.empty());
        m_camera = found[0];
        m_realtime.setSettingsDir(m_root.file("settings").c_str());
    }
    void TearDown() override {
        m_realtime.Disconnect();
        tyx::cam::CCameraFinder::setEnableEmulators(false);
    }

    tyx::test::CTempDir m_root{"kdwcam-live-record"};
    tyx::cam::SCameraInfo m_camera;
    tyx::SImageData m_image;
    tyx::test::CRecordEnd m_listener{"Kdw"};
    tyx::ir::CRealtime m_realtime{&m_image, &m_listener, nullptr};
};

TEST_F(KdwLiveRecord, TheMovieHoldsTheDeliveredImagesRowForRow) {
    ASSERT_TRUE(m_realtime.Connect(m_camera));
    const unsigned width = m_realtime.width(), height = m_realtime.height();
    ASSERT_GT(width, 0u);
    ASSERT_GT(height, 0u);
    // A scene of the emulator that stands still, with edges across rows: every recorded frame
    // holds the image the viewer shows.
    const tyx::TSharedPtr<tyx::cam::IDevice> device = m_realtime.commDevice();
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->properties.set("/Pattern", tyx::CVariant(2)));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(m_realtime.GrabFrame(-1));
    ASSERT_EQ(m_image.width, width);
    ASSERT_EQ(m_image.height, height);
    const std::size_t pixels = std::size_t{width} * height;
    std::vector<std::uint16_t> shown(pixels);
    std::memcpy(shown.data(), m_image.original.data, pixels * 2);

    tyx::ir::CRecorder& recorder = *m_realtime.recorder();
    tyx::test::StartDiskRecord(recorder, 3, m_root.file("records"));
    ASSERT_TRUE(m_listener.WaitFinished(60s)) << "the recording did not end";
    m_realtime.Disconnect();
    EXPECT_EQ(recorder.recordStatus().framesWritten, 3u);
    ASSERT_EQ(m_listener.files().size(), 1u);

    tyx::file::CZDQImagerFile movie;
    ASSERT_TRUE(movie.Open(tyx::fileSystem(), m_listener.files()[0].c_str(), 0));
    ASSERT_EQ(movie.nFrames(), 3u);
    ASSERT_EQ(movie.xPixels(), width);
    ASSERT_EQ(movie.yPixels(), height);
    // The stored frames are the images in plain samples, without the camera's header line.
    ASSERT_EQ(movie.GetStoredFrameSize(), pixels * 2);
    EXPECT_FALSE(movie.filter());
    std::vector<std::uint16_t> image(pixels);
    for (unsigned k = 0; k < movie.nFrames(); ++k) {
        SCOPED_TRACE(k);
        std::uint8_t preset = 0;
        tyx::reduce::CReduceObjectArray objects;
        ASSERT_TRUE(movie.GetFrame(image.data(), k, preset, objects));
        unsigned wrong = 0;
        for (unsigned y = 0; y < height; ++y)
            if (std::memcmp(image.data() + std::size_t{y} * width, shown.data() + std::size_t{y} * width,
                            std::size_t{width} * 2) != 0) {
                ADD_FAILURE() << "row " << y << " of " << height << " differs from the delivered image";
                if (++wrong == 4)
                    break;
            }
    }
    movie.Close();
}

} // namespace
