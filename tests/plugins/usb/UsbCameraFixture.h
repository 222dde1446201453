#pragma once
// A scripted bus with two of the maker's cameras ("S1" with the formats below, "S2" without) and
// a device of the plug-in to open them, for the device tests.
//
// S1's formats: YUY2 at 640x480 (30 and 60 fps listed), 1280x720 (5, 10 and 30 fps listed) and
// 320x240 (a continuous range of 10 to 40 fps in steps of 5 ms); MJPEG at 640x480 (25 fps); a
// format of another GUID ("ZZZZ") the plug-in does not know; a DV format, which it skips.
#include "CaptureDevices.h"
#include "UvcDouble.h"
#include "VURKUSBDevice.h"
#include "VURKUSBInterface.h"

#include <gtest/gtest.h>

#include <atomic>

namespace tyx::cam::test {

// The frame callback's side: frames counted per context.
struct SFrameSink {
    std::atomic<int> frames{0};
    static void Deliver(void* context, void* data, std::uint32_t bytes) {
        static_cast<SFrameSink*>(context)->frames++;
    }
};

class CUsbCameraFixture : public ::testing::Test {
protected:
    CUsbCameraFixture() {
        SCameraSetup s1;
        s1.vendor = priv::kDefaultCameraVendorId;
        s1.serial = "S1";
        s1.address = 2;
        s1.formats = {
            {"YUY2",
             UVC_VS_FORMAT_UNCOMPRESSED,
             {{640, 480, {30, 60}}, {1280, 720, {5, 10, 30}}, {320, 240, {}, 250000, 1000000, 50000}}},
            {"MJPG", UVC_VS_FORMAT_MJPEG, {{640, 480, {25}}}},
            {"ZZZZ", UVC_VS_FORMAT_FRAME_BASED, {{100, 100, {30}}}},
            {"DVDV", UVC_VS_FORMAT_DV, {{720, 576, {25}}}},
        };
        bus.AddCamera(s1);
        SCameraSetup s2 = s1;
        s2.serial = "S2";
        s2.address = 3;
        s2.formats.clear();
        bus.AddCamera(s2);
    }

    SDeviceInfo Info(const char* serial) {
        SDeviceInfo info = CVURKUSBInterface().defaultDevice;
        info.params["SN"].setValue(tyx::CVariant(tyx::CString(serial)));
        return info;
    }

    double FrameRate() {
        tyx::CVariant value;
        EXPECT_TRUE(device.properties.get("/FrameRate", value));
        return value.ToFlt64();
    }

    CUvcDouble bus;
    CVURKUSBDeviceLinux device;
    SFrameSink sink;
};

} // namespace tyx::cam::test
