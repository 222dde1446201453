// The HalvikSeries camera through the camera object, which sets the video up after the
// controller's Connect: a fake RTSP camera with a fitting format connects with its video device
// and reports the family's pixel type; without one the connection is refused.
#include "CorvathPixelTypes.h"
#include "CorvathScenario.h"
#include "HalvikRig.h"

#include "tyx/cam/CameraObject.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <gtest/gtest.h>

namespace {

using namespace tyx::cam;
using namespace tyx::cam::test;

TEST(HalvikCamera, ConnectsWithItsVideoDevice) {
    ASSERT_TRUE(UseCorvathScenario(false));
    for (const bool fits : {true, false}) {
        SCOPED_TRACE(fits ? "fitting format" : "no fitting format");
        CFakeTransports::Reset();
        CFakeTransports::SetFormats(kFakeRtsp, {IDevice::SFormat(320, fits ? 246 : 300, guidF7M0)});
        CCameraRig rig(ETransport::rtsp, Named("VURK H220"));
        ASSERT_TRUE(rig.valid());
        tyx::TSharedPtr<IDevice> device = interfaces()->getByName(kFakeRtsp)->CreateDevice();
        ASSERT_TRUE(device->Open(rig.dev, IDevice::kCommChannel | IDevice::kVideoChannel));
        CCamera camera;
        EXPECT_EQ(camera.Connect(device, device, true, "HalvikSeries", false), fits);
        if (!fits)
            continue;
        tyx::SGuid type;
        ASSERT_TRUE(camera.controller());
        EXPECT_TRUE(camera.controller()->GetPixelType(type));
        EXPECT_EQ(type, guidTessilF7M0);
        camera.Disconnect();
    }
}

} // namespace
