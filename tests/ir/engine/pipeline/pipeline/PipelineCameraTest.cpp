// The pipeline facade's camera mode over the emulated test camera: grabbing while connected, and
// the file-mode calls that a connected pipeline answers with false and no change.
#include "EmuFixture.h"

#include "models/QtTestApplication.h"
#include "tyx/ir/Pipeline.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace tyx::ir {
namespace {

namespace emu = tyx::cam::test::emu;

class PipelineCamera : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder's worker thread runs a Qt event loop, which wants the application object.
        tyx::test::TestApplication();
        ASSERT_TRUE(emu::CEmuPlugin::Get().ready());
        ASSERT_TRUE(root.valid());
        camera = emu::FindEmuCamera();
        ASSERT_TRUE(camera.name.Equals(emu::kCameraName));
        pipeline.realtime()->setSettingsDir(root.path().c_str());
    }
    void TearDown() override {
        pipeline.Disconnect();
        tyx::cam::interfaces()->setEnableEmulators(false);
    }

    tyx::test::CTempDir root{"tyxir-pipeline-camera"};
    tyx::cam::SCameraInfo camera;
    CPipeline pipeline{nullptr, nullptr};
};

// A grab that brings a whole frame of the emulated camera.
bool Grab(CPipeline& p) {
    return p.GrabFrame(-1) && emu::DecodeEmuFrame(p.original().data, p.numPixels() * 2).valid;
}

// Each step acts on the same pipeline in turn.
TEST_F(PipelineCamera, CameraModeAndWrongModeCalls) {
    struct SStep {
        const char* name;
        std::function<bool(CPipeline&)> act;
        bool result;
        std::uint32_t mode;
    };
    const SStep steps[] = {
        {"connect", [&](CPipeline& p) { return p.Connect(camera); }, true, CPipeline::SourceCamera},
        {"grab", Grab, true, CPipeline::SourceCamera},
        {"connected: GetFrame", [](CPipeline& p) { return p.GetFrame(0); }, false, CPipeline::SourceCamera},
        {"connected: GetSuperframe", [](CPipeline& p) { return p.GetSuperframe(0); }, false,
         CPipeline::SourceCamera},
        {"connected: Close does nothing",
         [](CPipeline& p) {
             p.Close();
             return p.isConnected() && p.realtime()->isConnected();
         },
         true, CPipeline::SourceCamera},
        {"grab after Close", Grab, true, CPipeline::SourceCamera},
        {"disconnect",
         [](CPipeline& p) {
             p.Disconnect();
             return !p.realtime()->isConnected();
         },
         true, CPipeline::SourceNone},
        {"disconnected: grab", [](CPipeline& p) { return p.GrabFrame(-1); }, false, CPipeline::SourceNone},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.act(pipeline), s.result);
        EXPECT_EQ(pipeline.sourceMode(), s.mode);
        EXPECT_EQ(pipeline.isConnected(), s.mode == CPipeline::SourceCamera);
        EXPECT_FALSE(pipeline.isOpen());
    }
    // The grabbed frame is the camera's: its size, and its buffers stay after Disconnect.
    EXPECT_EQ(pipeline.width(), emu::kWidth);
    EXPECT_EQ(pipeline.height(), emu::kHeight);
}

} // namespace
} // namespace tyx::ir
