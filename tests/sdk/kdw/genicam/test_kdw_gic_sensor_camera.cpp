// The temperatures, the named voltages and the real-time clock on the sensor camera: the adapter
// and the interpreter underneath, whose selector-addressed registers give each sensor and voltage
// its own value only when the selector was written before the read, and whose clock keeps only
// what was committed and shows it only after a latch.
#include "KdwSensorCamera.h"

#include "genicam/FeatureAccess.h"
#include "genicam/KDWSDKGenICam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kdw::test::SSensorCameraContents;

namespace {

struct SSensorCamera {
    SSensorCamera() : sdk(kdw::test::MakeKdwSensorCamera()) { EXPECT_EQ(0u, sdk.Init(1)); }
    CKDWSDKGenICam sdk;
};

float T(int sensor) {
    return SSensorCameraContents::Temperature(sensor);
}

TEST(KdwGicSensorCamera, AllNineSensors) {
    SSensorCamera camera;
    float fpa = 0, digitizer = 0, power = 0, front = 0, airGap = 0, internal = 0, chassis = 0, lens = 0,
          flag = 0;
    ASSERT_EQ(0u, camera.sdk.GetFPATemperature(&fpa));
    ASSERT_EQ(0u, camera.sdk.GetBoardTemperatures(&digitizer, &power));
    ASSERT_EQ(0u, camera.sdk.GetVqTemperatures(&front, &airGap, &internal));
    ASSERT_EQ(0u, camera.sdk.GetTzTemperatures(&chassis));
    ASSERT_EQ(0u, camera.sdk.GetLensTemperature(&lens));
    ASSERT_EQ(0u, camera.sdk.GetFlagTemperature(&flag));
    EXPECT_EQ(T(0) + 273.15f, fpa);
    const float got[] = {digitizer, power, front, airGap, internal, chassis, lens, flag};
    for (int s = 1; s <= 8; ++s)
        EXPECT_EQ(T(s), got[s - 1]) << "sensor " << s;
    float two[2] = {0, 0};
    ASSERT_EQ(0u, camera.sdk.GetYxTemperatures(&two[0], &two[1]));
    EXPECT_EQ(front, two[0]);
    EXPECT_EQ(airGap, two[1]);
}

TEST(KdwGicSensorCamera, TheVoltageListAndOneVoltage) {
    SSensorCamera camera;
    tyx::TArray<tyx::CString> names;
    ASSERT_EQ(0u, camera.sdk.ListVoltages(names));
    std::vector<std::string> got;
    for (const tyx::CString& n : names)
        got.emplace_back(n.c_str());
    EXPECT_EQ(SSensorCameraContents::VoltageNames(), got);
    float volts = 0, low = 0, high = 0;
    ASSERT_EQ(0u, camera.sdk.GetVoltage("vref", &volts));
    EXPECT_EQ(SSensorCameraContents::Volts(2), volts);
    ASSERT_EQ(0u, camera.sdk.GetVoltageLimits("vos", &low, &high));
    EXPECT_EQ(SSensorCameraContents::kVoltsMinimum, low);
    EXPECT_EQ(SSensorCameraContents::kVoltsMaximum, high);
    ASSERT_EQ(0u, camera.sdk.SetVoltage("vos", 4.5f));
    ASSERT_EQ(0u, camera.sdk.GetVoltage("vdet", &volts));
    EXPECT_EQ(SSensorCameraContents::Volts(0), volts);
    ASSERT_EQ(0u, camera.sdk.GetVoltage("vos", &volts));
    EXPECT_EQ(4.5f, volts);
    // The camera refuses a value beyond its limits.
    EXPECT_NE(0u, camera.sdk.SetVoltage("vos", 11.0f));
    // The skimming limits come from the named voltage "vos".
    low = high = 0;
    ASSERT_EQ(0u, camera.sdk.GetSkimmingVoltageLimits(&low, &high));
    EXPECT_EQ(SSensorCameraContents::kVoltsMaximum, high);
}

TEST(KdwGicSensorCamera, RealTimeClockRoundTrip) {
    SSensorCamera camera;
    ASSERT_EQ(0u, camera.sdk.SetRealTimeClock(26, 12, 27, 14, 5, 59));
    unsigned char year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ASSERT_EQ(0u, camera.sdk.GetRealTimeClock(&year, &month, &day, &hour, &minute, &second));
    EXPECT_EQ(26, year);
    EXPECT_EQ(12, month);
    EXPECT_EQ(27, day);
    EXPECT_EQ(14, hour);
    EXPECT_EQ(5, minute);
    EXPECT_EQ(59, second);
    // The camera was given the full year.
    long long fullYear = 0;
    ASSERT_EQ(0u, gicGetInt64(camera.sdk.gic(), "RTCYear", &fullYear));
    EXPECT_EQ(2026, fullYear);
}

} // namespace
