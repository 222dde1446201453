// A long record to disk from the emulated test camera through the live source's recorder: 2,000
// frames of 1280 x 1024 UInt16 samples, each carrying its number from the camera, all of them in
// the file in order. The file (about 5 GB) goes with the test's scratch folder.
#include "EmuFixture.h"

#include "models/QtTestApplication.h"
#include "tyx/FileSystem.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/Realtime.h"
#include "tyx/ir/Recorder.h"
#include "tyx/test/RecordEnd.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tyx::ir {
namespace {

namespace emu = tyx::cam::test::emu;
using namespace std::chrono_literals;

constexpr std::uint16_t kWidth = 1280;
constexpr std::uint16_t kHeight = 1024;
constexpr std::uint32_t kFrames = 2000;
// Twice the camera's usual rate: the record takes ten seconds of camera time.
constexpr double kFrameRate = 200.0;

TEST(RecordEmu, TwoThousandLargeFramesReachTheFileInOrder) {
    tyx::test::TestApplication(); // the recorder's worker thread runs a Qt event loop
    ASSERT_TRUE(emu::CEmuPlugin::Get().ready());
    tyx::test::CTempDir root{"tyxir-record-emu"};
    ASSERT_TRUE(root.valid());
    const std::uint64_t frameBytes = std::uint64_t{2} * kWidth * kHeight;
    const std::uint64_t needed = frameBytes * kFrames + (64u << 20);
    const std::uint64_t available = std::filesystem::space(root.path()).available;
    ASSERT_GE(available, needed) << "the scratch folder " << root.path() << " has " << (available >> 20)
                                 << " MiB free; this recording needs " << (needed >> 20) << " MiB";

    const tyx::cam::SCameraInfo camera = emu::WithSizeAndFrameNumbers(emu::FindEmuCamera(), kWidth, kHeight);
    ASSERT_TRUE(camera.name.Equals(emu::kCameraName));
    SImageData image;
    tyx::test::CRecordEnd listener("Emu");
    CRealtime realtime{&image, &listener, nullptr};
    realtime.setSettingsDir(root.file("settings").c_str());
    ASSERT_TRUE(realtime.Connect(camera));
    ASSERT_EQ(realtime.width(), kWidth);
    ASSERT_EQ(realtime.height(), kHeight);
    ASSERT_TRUE(realtime.controller()->SetFrameRate(0, kFrameRate, true));

    CRecorder& recorder = *realtime.recorder();
    ASSERT_TRUE(tyx::test::RecordFramesToDisk(recorder, listener, root.file("records"), kFrames, 90s))
        << "the recording did not end";
    realtime.Disconnect();

    const SRecordStatus status = recorder.recordStatus();
    EXPECT_FALSE(status.unableToWriteFramesToFile);
    EXPECT_EQ(status.framesWritten, kFrames);
    const std::vector<std::string> files = listener.files();
    ASSERT_EQ(files.size(), 1u) << "one file reported";
    const std::string path = files[0];

    tyx::file::CZDQImagerFile file;
    ASSERT_TRUE(file.Open(tyx::fileSystem(), path.c_str(), 0));
    ASSERT_EQ(file.nFrames(), kFrames);
    ASSERT_EQ(file.xPixels(), kWidth);
    ASSERT_EQ(file.yPixels(), kHeight);
    ASSERT_EQ(file.GetStoredFrameSize(), frameBytes);
    std::vector<std::uint16_t> frame(std::size_t{kWidth} * kHeight);
    std::uint32_t first = 0;
    for (std::uint32_t k = 0; k < kFrames; ++k) {
        ASSERT_TRUE(file.GetFrame(frame.data(), k)) << "frame " << k;
        const std::uint32_t number = emu::EmuFrameNumber(frame.data(), kWidth, kHeight);
        if (k == 0)
            first = number;
        // Every frame the camera delivered since the first recorded one, none twice, in order.
        ASSERT_EQ(number, first + k) << "frame " << k << " of the file";
    }
    file.Close();
    std::error_code removed;
    std::filesystem::remove(path, removed);
    EXPECT_FALSE(removed) << removed.message();
}

} // namespace
} // namespace tyx::ir
