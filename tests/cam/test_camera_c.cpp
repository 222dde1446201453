// Drives the camera and controller C functions from a C source over the emulated test camera.
#include "EmuFixture.h"

#include "tyx/Memory.h"
#include "tyx/cam/CameraC.h"
#include "tyx/cam/ControllerC.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <gtest/gtest.h>

extern "C" int RunFreeNullFromC(void);
extern "C" int RunCameraFromC(void);

namespace {

TEST(CameraC, EveryFreeAcceptsNull) {
    EXPECT_EQ(RunFreeNullFromC(), 0);
}

TEST(CameraC, ConnectsGrabsAndFreesFromC) {
    ASSERT_TRUE(tyx::cam::test::emu::CEmuPlugin::Get().ready());
    tyx::cam::interfaces()->setEnableEmulators(true);
    EXPECT_EQ(RunCameraFromC(), 0);
    tyx::cam::interfaces()->setEnableEmulators(false);
}

// A null handle is refused with the failure answer instead of being followed.
TEST(CameraC, NullHandlesAnswerTheirFailureValues) {
    EXPECT_FALSE(tyxcamCamera_Connect(nullptr, true));
    EXPECT_EQ(tyxcamCamera_commId(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(tyxcamCamera_controller(nullptr), nullptr);
    tyxcamCamera_Disconnect(nullptr);
    void* data = reinterpret_cast<void*>(1);
    std::uint32_t size = 7;
    EXPECT_FALSE(tyxcamCamera_SaveInfoFileMem(nullptr, &data, &size, 0));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    tyxcamControllerDataModeArray* modes = reinterpret_cast<tyxcamControllerDataModeArray*>(&modes);
    EXPECT_FALSE(tyxcamController_GetDataModes(nullptr, &modes));
    EXPECT_EQ(modes, nullptr);
    EXPECT_EQ(tyxcamControllerWindowSizeArray_width(nullptr, 0), 0);
    char* text = tyxcamControllerFactoryCalibrationArray_name(nullptr, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    tyxFree(text);
}

} // namespace
