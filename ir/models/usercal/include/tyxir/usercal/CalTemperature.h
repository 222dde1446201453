#pragma once
// The calibration editor shows temperatures in degrees Celsius while the calibration file keeps
// kelvin. Every temperature that passes between an editor model and the calibration record goes
// through these two, so the offset is applied in one place and rounds the same on every path.
#include "tyx/Math.h"

namespace usercal {

inline double CelsiusToKelvin(double celsius) {
    tyx::CMath::ConvertTemperature(&celsius, 1, tyx::eTempCelsius, tyx::eTempKelvin);
    return celsius;
}

inline double KelvinToCelsius(double kelvin) {
    tyx::CMath::ConvertTemperature(&kelvin, 1, tyx::eTempKelvin, tyx::eTempCelsius);
    return kelvin;
}

} // namespace usercal
