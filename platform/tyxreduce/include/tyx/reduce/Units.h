#pragma once
// Unit texts and isotherm units. An isotherm unit is the slot under which a unit-dependent value
// (isotherm limits, segmentation range, manual level and span) is kept: one for counts, one for
// radiance, one for object signal, one for colour channels, and one per temperature scale, so
// that a value stays meaningful when the user switches units and back.
#include "tyx/String.h"
#include "tyx/TempType.h"
#include "tyx/Types.h"
#include "tyx/reduce/Export.h"

#include <cstdint>

namespace tyx::reduce {

enum EIsothermUnit : std::uint32_t {
    IsoCounts = 0,
    IsoRadiance = 1, // user and factory radiance
    IsoObjectSignal = 2,
    IsoColor = 3,   // the colour channels and their average
    IsoCelsius = 4, // 4 + tyx::ETempType for the temperature scales
    IsoFahrenheit = 5,
    IsoKelvin = 6,
    IsoRankine = 7,
};
constexpr unsigned int kIsothermUnitCount = 8;

// The slot of an output unit and temperature scale; temperatures with an unknown scale go to
// Kelvin, units without a slot of their own (no unit) to counts.
TYXREDUCE_EXPORT EIsothermUnit DataUnitToIsothermUnit(tyx::EUnit unit, tyx::ETempType tempType);
// The temperature scale of a slot 4 to 7; Kelvin for the others.
TYXREDUCE_EXPORT tyx::ETempType IsotherUnitToTempType(EIsothermUnit unit);
inline bool IsTemperatureIsothermUnit(EIsothermUnit unit) {
    return unit >= IsoCelsius && unit <= IsoRankine;
}

// "Counts", "Radiance", "ObjectSignal", "Color", "Celsius", "Fahrenheit", "Kelvin", "Rankine";
// "Counts" for a value out of range.
TYXREDUCE_EXPORT tyx::CString IsothermUnitToString(EIsothermUnit unit);
// The slot of a text (letter case ignored; a decimal number 0 to 7 also reads). Unknown text:
// false and the slot untouched; the one-argument form answers IsoCounts.
TYXREDUCE_EXPORT bool ParseIsothermUnit(const char* text, EIsothermUnit& unit);
TYXREDUCE_EXPORT EIsothermUnit ParseIsothermUnit(const tyx::CString& text);

// "Counts", "RadianceUser", "TemperatureUser", "ObjectSignal", "RadianceFactory",
// "TemperatureFactory", "Color", "RedChannel", "GreenChannel", "BlueChannel", "RGBAverage", "Error" (also
// for values that are no unit).
TYXREDUCE_EXPORT tyx::CString UnitToString(tyx::EUnit unit);
// The unit of a text (letter case ignored; the number of the unit also reads). Unknown text:
// false and the unit untouched; the one-argument form answers unitError.
TYXREDUCE_EXPORT bool ParseUnit(const char* text, tyx::EUnit& unit);
TYXREDUCE_EXPORT tyx::EUnit ParseUnit(const tyx::CString& text);

} // namespace tyx::reduce
