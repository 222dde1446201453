// The emulated Quelm camera through the analysis side's live source, as a viewer connects it: its
// frames ("Tessil IR (GigE)", a pixel type the Tessil family reports too) are unpacked by the
// camera's own "Quelm" filter, so a frame-rate change answers as soon as a frame parsed after it
// has set the data-valid flag; the recorder takes the same filter (it counts frames by their
// header counters) and the movie it writes holds the images, numbered by those counters.
#include "CorvathScenario.h"
#include "EmulatorFrames.h"

#include "tyx/FileSystem.h"
#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/Realtime.h"
#include "tyx/ir/Recorder.h"
#include "tyx/reduce/Filter.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/LogCapture.h"
#include "tyx/test/RecordEnd.h"
#include "tyx/test/TempDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace tyx::cam;
using namespace tyx::cam::test;
using namespace std::chrono_literals;

class QuelmLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The recorder's worker thread runs a Qt event loop, which wants the application object.
        static int argc = 1;
        static char name[] = "test_quelm_live";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        ASSERT_TRUE(UseCorvathScenario(true));
    }

    void SetUp() override {
        ASSERT_TRUE(m_root.valid());
        CCameraFinder::setEnableEmulators(true);
        const tyx::TSharedPtr<IInterface> emulator = interfaces()->getByName("CorvathEmu");
        ASSERT_TRUE(emulator);
        SDeviceInfo device = emulator->defaultDevice;
        const tyx::TSharedPtr<ICamera> family = cameras()->getByName("Quelm");
        ASSERT_TRUE(family);
        ASSERT_TRUE(family->Find(m_camera, device));
        ASSERT_EQ(m_camera.filter, tyx::CString("Quelm"));
        m_realtime.setSettingsDir(m_root.file("settings").c_str());
    }
    void TearDown() override {
        m_realtime.Disconnect();
        CCameraFinder::setEnableEmulators(false);
    }

    // The replay file lives under $HOME: a home of the test's own holds none.
    CScratchHome m_home;
    tyx::test::CTempDir m_root{"quelm-live"};
    SCameraInfo m_camera;
    tyx::SImageData m_image;
    tyx::test::CRecordEnd m_listener{"Quelm"};
    tyx::ir::CRealtime m_realtime{&m_image, &m_listener, nullptr};
};

TEST_F(QuelmLive, TheCamerasOwnFilterSetsDataValidSoAChangeAnswersAtOnce) {
    ASSERT_TRUE(m_realtime.Connect(m_camera));
    const tyx::TSharedPtr<IController> controller = m_realtime.controller();
    tyx::SGuid type;
    ASSERT_TRUE(controller->GetPixelType(type));
    // The pixel type both families' filters serve: which one unpacks it is the camera's choice.
    ASSERT_EQ(type, tyx::ParsePixelType("Tessil IR (GigE)"));
    EXPECT_EQ(tyx::reduce::filterFactory().GetFilterName(type), tyx::CString("Tessil"));
    ASSERT_TRUE(m_realtime.GrabFrame(-1));
    {
        tyx::reduce::CReduceObjectsReadLock lock(m_image.reduceObjects);
        const auto info = m_image.reduceObjects.GetFrameInfo(0, false);
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->dataValid) << "the parsed frame set the data-valid flag";
        const auto source = m_image.reduceObjects.GetSourceInfo(false);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->frameFilter, tyx::CString("Quelm"));
    }

    // The change waits for a frame parsed after it, while the viewer's worker keeps grabbing.
    tyx::test::CLogCapture log;
    std::atomic<bool> changing{false};
    const SChangeResult change = TimeChange([&] { return controller->SetFrameRateIndex(0, 0); },
                                            [&] { m_realtime.GrabFrame(-1); }, changing);
    EXPECT_TRUE(change.answer);
    EXPECT_EQ(log.Count("Timed out waiting for valid data."), 0u);
    EXPECT_LT(change.took, kValidDataWait / 2);
}

TEST_F(QuelmLive, TheRecorderTakesTheCamerasFilterAndTheMovieItsImages) {
    ASSERT_TRUE(m_realtime.Connect(m_camera));
    // As a viewer does, the record starts once the camera shows frames.
    for (int i = 0; i < 20; ++i)
        m_realtime.GrabFrame(-1);
    tyx::ir::CRecorder& recorder = *m_realtime.recorder();
    ASSERT_TRUE(tyx::test::RecordFramesToDisk(recorder, m_listener, m_root.file("records"), 4, 60s))
        << "the recording did not end";
    m_realtime.Disconnect();
    // Only a filter that reads the frames' header counters lets the recorder count dropped frames.
    EXPECT_NE(recorder.recordStatus().droppedFrames, UINT64_MAX);
    EXPECT_EQ(recorder.recordStatus().framesWritten, 4u);

    ASSERT_EQ(m_listener.files().size(), 1u);
    const std::string path = m_listener.files()[0];
    tyx::file::CZDQImagerFile movie;
    ASSERT_TRUE(movie.Open(tyx::fileSystem(), path.c_str(), 0));
    // The movie stores the images as the filter unpacked them, in plain samples: neither the
    // header rows below them nor the camera's pixel type, which would send a reader to the filter
    // with frames that are no longer the camera's.
    const auto source = movie.reduceObjects().GetSourceInfo(false);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->pixelType, tyx::pixelUInt16);
    EXPECT_EQ(source->frameHeight, 768u);
    EXPECT_EQ(source->offsetTop, 0);
    EXPECT_FALSE(movie.filter());
    ASSERT_EQ(movie.nFrames(), 4u);
    ASSERT_EQ(movie.GetStoredFrameSize(), 1024u * 768u * 2u);
    // Each frame's number is the counter of the camera's header rows: the counters of the four
    // frames step by one, and by more only over the frames the recorder counted as dropped.
    std::uint64_t first = 0, previous = 0;
    for (unsigned k = 0; k < movie.nFrames(); ++k) {
        SCOPED_TRACE(k);
        std::uint8_t preset = 0xFF;
        tyx::reduce::CReduceObjectArray objects;
        ASSERT_TRUE(movie.GetReduceObjectsForFrame(k, preset, objects));
        const auto info = objects.GetFrameInfo(0, false);
        ASSERT_TRUE(info);
        if (k == 0)
            first = info->frameNumber;
        else
            EXPECT_NE(info->frameNumber, previous);
        previous = info->frameNumber;
    }
    EXPECT_EQ((previous - first) & 0xFFFF, 3u + recorder.recordStatus().droppedFrames);
    movie.Close();
}

} // namespace
