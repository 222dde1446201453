#pragma once
// The sensor camera: the GenICam adapter over an in-memory port with a Kdw description of the
// camera's selector-addressed tables and its real-time clock. "DeviceTemperature" and the
// "VoltageName"/"VoltageVolts" registers are addressed through an IntSwissKnife from their
// selectors' registers and never cached; the clock's latch and commit commands are write-only,
// and the port acts on them: "RTCWrite" takes the group's fields into the running clock, "RTCRead"
// loads the running clock into the fields. Init accepts it with flag bit 0 (it has no detector
// constants).
#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"

#include <string>
#include <vector>

namespace kdw::test {

// What a fresh sensor camera holds.
struct SSensorCameraContents {
    // Sensor n reads 20.5 + n degrees.
    static float Temperature(int sensor) { return 20.5f + static_cast<float>(sensor); }
    // Voltage i of the table reads 1 + i volts, limits -5 to 10.
    static std::vector<std::string> VoltageNames() { return {"vdet", "vos", "vref"}; }
    static float Volts(int index) { return 1.0f + static_cast<float>(index); }
    static constexpr float kVoltsMinimum = -5.0f, kVoltsMaximum = 10.0f;
};

tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeKdwSensorCamera();

} // namespace kdw::test
