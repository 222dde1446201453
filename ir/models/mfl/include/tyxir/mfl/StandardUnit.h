#pragma once
// The fixed list of measurement units that every value of a measurement function carries, the
// constant table that names and formats them, and the rule by which two operand units combine.
#include "tyxir/Export.h"
#include <QObject>
#include <QString>
#include <cstdint>

namespace tyx {
Q_NAMESPACE

// 32 bits wide because the value is stored in records and travels through QML as an integer.
enum class StandardUnit : std::int32_t {
    None = 0,
    GenericInteger = 1,
    GenericFixed = 2,
    GenericScientific = 3,
    Counts = 4,
    Volts = 5,
    Amperes = 6,
    Watts = 7,
    Fahrenheit = 8,
    Celsius = 9,
    Rankine = 10,
    Kelvin = 11,
    Kilometers = 12,
    Meters = 13,
    Centimeters = 14,
    Millimeters = 15,
    Micrometers = 16,
    Nanometers = 17,
    SquareMeters = 18,
    SquareCentimeters = 19,
    Year = 20,
    Day = 21,
    Hours = 22,
    Minutes = 23,
    Seconds = 24,
    Milliseconds = 25,
    Microseconds = 26,
    Nanoseconds = 27,
    Steradians = 28,
    InBandRadiantIntensity = 29,
    InBandIrradiance = 30,
    InBandRadiance = 31,
    Radiance = 31,
    RadianceIntensityWavelength = 32,
    IrradianceWavelength = 33,
    RadianceWavelength = 34,
    StationRadiance = 35,
    SpectralRadianceIntensity = 36,
    SpectralIrradiance = 37,
    SpectralRadiance = 38,
    ImagePixels = 39,
    UserDefined = 40,
    Percent = 41,
    Gigahertz = 42,
    Megahertz = 43,
    Kilohertz = 44,
    Hertz = 45,
    Radians = 46,
    Microradians = 47,
    DegreesAngle = 48,
    Bytes = 49,
    MonthDayYear = 50,
    MetersPerSecond = 51,
    KilopoundsForce = 52,
    Millibars = 53,
    FramesPerSecond = 54,
    GramsPerCubicMeter = 55,
    PartsPerMillion = 56,
    ObjectSignal = 57,
    // No unit determined; also the "not set" value of unit fields.
    Error = 58,
};
Q_ENUM_NS(StandardUnit)

// Number of entries of the unit table (values 0 to 58).
inline constexpr int kStandardUnitCount = 59;

struct TYXIR_EXPORT StandardUnitInfo {
    StandardUnit unit;
    const char* id;            // the enumerator's name
    const char* name;          // English display name, also the source text for translation
    const char* asciiSymbol;   // for parsing and for unit text round trips
    const char* displaySymbol; // UTF-8 with typographic characters; empty when none is shown
    const char* format;        // axis number format handed to the plot views unchanged
};

// Indexed by the unit's value: entry i has unit i.
TYXIR_EXPORT extern const StandardUnitInfo gStandardUnitInfoTable[kStandardUnitCount];

TYXIR_EXPORT StandardUnitInfo GetStandardUnitInfo(StandardUnit unit);
// The unit whose identifier equals the text exactly; Error when none does.
TYXIR_EXPORT StandardUnit StandardUnitFromID(const QString& id);

} // namespace tyx

// The unit whose ASCII symbol equals the text exactly; None when none does (the empty text too).
TYXIR_EXPORT tyx::StandardUnit ParseStandardUnit(const QString& symbol);
// The unit's ASCII symbol.
TYXIR_EXPORT QString StandardUnitToString(tyx::StandardUnit unit);
// The unit of a document's display unit and temperature scale. The arguments take the numbers of
// DocumentModel::EUNIT and DocumentModel::ETEMPTYPE, whose enumerators convert to them.
TYXIR_EXPORT tyx::StandardUnit DocUnitToStandardUnit(int unit, int tempType);
// The unit of a result computed from operands of units a and b.
TYXIR_EXPORT tyx::StandardUnit CombineUnits(tyx::StandardUnit a, tyx::StandardUnit b);
// None, ImagePixels, UserDefined and Percent give way to the other operand's unit.
TYXIR_EXPORT bool IsNeutralUnit(tyx::StandardUnit unit);
