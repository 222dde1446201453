#pragma once
// Temperature scales. The enumerators are 32-bit because the value travels in records and C
// interfaces with that width. The names carry a prefix so that they never meet the enumerators
// of the unit lists (which also have a Celsius and a Kelvin) in the tyx namespace.
#include <cstdint>

namespace tyx {

enum ETempType : std::int32_t {
    eTempCelsius = 0,
    eTempFahrenheit = 1,
    eTempKelvin = 2,
    eTempRankine = 3,
};

} // namespace tyx
