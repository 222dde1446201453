// Frames of a Tessil camera through the camera object: the plug-in's "Tessil" filter is the one
// the camera type names, a fake RTSP camera of the 640-wide class streams frames with their
// header lines, and a window change during streaming reaches the frames through the
// controller's frame-size event and a new video setup.
#include "CorvathPixelTypes.h"
#include "CorvathScenario.h"
#include "ModelCatalogue.h"

#include "tyx/cam/CameraObject.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/reduce/Filter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tyx::cam;
using namespace tyx::cam::test;

// Rows of the frame, checked through the samples the fake camera writes: each holds its row.
bool RowsAre(const CCamera& camera, std::uint16_t width, std::uint16_t height) {
    tyx::TSharedPtr<tyx::ITypedBuffer> image = camera.original();
    if (!image || camera.width() != width || camera.height() != height ||
        image->size() != std::uint32_t(width) * height || image->dataType() != tyx::UInt16)
        return false;
    const auto* samples = static_cast<const std::uint16_t*>(image->data());
    for (std::uint16_t row = 0; row < height; ++row)
        if (samples[std::size_t(row) * width] != row || samples[std::size_t(row) * width + width - 1] != row)
            return false;
    return true;
}

TEST(TessilStreaming, FramesFollowTheWindowDuringStreaming) {
    ASSERT_TRUE(UseCorvathScenario(true));
    ASSERT_TRUE(tyx::reduce::filterFactory().Create(tyx::CString("Tessil")));
    CFakeTransports::Reset();
    CFakeTransports::SetFormats(kFakeRtsp,
                                {IDevice::SFormat(640, 484, guidF7M0), IDevice::SFormat(640, 244, guidF7M0)});
    std::string name = "VURK ";
    name += catalogue::kTessilControllerModels[2].pattern; // a 640-wide model
    CCameraRig rig(ETransport::rtsp,
                   CCameraTree::ForKind(ECameraKind::tessil).Text(".version.product.name", name));
    ASSERT_TRUE(rig.valid());
    tyx::TSharedPtr<IDevice> device = interfaces()->getByName(kFakeRtsp)->CreateDevice();
    ASSERT_TRUE(device->Open(rig.dev, IDevice::kCommChannel | IDevice::kVideoChannel));

    CCamera camera;
    ASSERT_TRUE(camera.Connect(device, device, true, "Tessil", true));
    EXPECT_STREQ(camera.filter()->GetName().c_str(), "Tessil");
    camera.setTimeout(10000);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(camera.GrabFrame(-1)) << i;
        ASSERT_TRUE(RowsAre(camera, 640, 480)) << i;
    }

    ASSERT_TRUE(camera.controller()->SetWindowSizeIndex(1));
    std::uint16_t w = 0, h = 0;
    tyx::SGuid type;
    ETapGeometry tap{};
    ASSERT_TRUE(device->GetFrameSize(w, h, type, tap));
    EXPECT_EQ(h, 244);
    // Frames already queued were dropped with the old buffers; every frame grabbed from here on
    // is a window of 640 x 240.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(camera.GrabFrame(-1)) << i;
        ASSERT_TRUE(RowsAre(camera, 640, 240)) << i;
    }
    camera.Disconnect();
}

} // namespace
