#include "tyxir/mfl/StandardUnit.h"

namespace tyx {

#define TYX_UNIT(u, n, a, d, f)                                                                              \
    { StandardUnit::u, #u, n, a, d, f }
const StandardUnitInfo gStandardUnitInfoTable[kStandardUnitCount] = {
    TYX_UNIT(None, "None", "", "", "%0.2f"),
    TYX_UNIT(GenericInteger, "None (Integer)", "", "", "%d"),
    TYX_UNIT(GenericFixed, "None (Fixed)", "", "", "%0.2f"),
    TYX_UNIT(GenericScientific, "None (Scientific)", "", "", "%0.2:1e"),
    TYX_UNIT(Counts, "Counts", "cnt", "", "%d"),
    TYX_UNIT(Volts, "Volts", "V", "V", "%0.2f"),
    TYX_UNIT(Amperes, "Amperes", "A", "A", "%0.2f"),
    TYX_UNIT(Watts, "Watts", "W", "W", "%0.2f"),
    TYX_UNIT(Fahrenheit, "Fahrenheit", "deg F", "\u00b0F", "%0.2f"),
    TYX_UNIT(Celsius, "Celsius", "deg C", "\u00b0C", "%0.2f"),
    TYX_UNIT(Rankine, "Rankine", "deg R", "\u00b0R", "%0.2f"),
    TYX_UNIT(Kelvin, "Kelvin", "K", "K", "%0.2f"),
    TYX_UNIT(Kilometers, "Kilometers", "km", "km", "%0.2f"),
    TYX_UNIT(Meters, "Meters", "m", "m", "%0.2f"),
    TYX_UNIT(Centimeters, "Centimeters", "cm", "cm", "%0.2f"),
    TYX_UNIT(Millimeters, "Millimeters", "mm", "mm", "%0.2f"),
    TYX_UNIT(Micrometers, "Micrometers", "um", "\u00b5m", "%0.2f"),
    TYX_UNIT(Nanometers, "Nanometers", "nm", "nm", "%0.2f"),
    TYX_UNIT(SquareMeters, "Square Meters", "m^2", "m\u00b2", "%0.2f"),
    TYX_UNIT(SquareCentimeters, "Square Centimeters", "cm^2", "cm\u00b2", "%0.2f"),
    TYX_UNIT(Year, "Year", "year", "", "%d"),
    TYX_UNIT(Day, "Day", "day", "d", "%d"),
    TYX_UNIT(Hours, "Hours", "hour", "h", "%d"),
    TYX_UNIT(Minutes, "Minutes", "min", "min", "%d"),
    TYX_UNIT(Seconds, "Seconds", "sec", "s", "%0.2f"),
    TYX_UNIT(Milliseconds, "Milliseconds", "ms", "ms", "%0.2f"),
    TYX_UNIT(Microseconds, "Microseconds", "us", "\u00b5s", "%0.2f"),
    TYX_UNIT(Nanoseconds, "Nanoseconds", "ns", "ns", "%0.2f"),
    TYX_UNIT(Steradians, "Steradians", "sr", "sr", "%0.2f"),
    TYX_UNIT(InBandRadiantIntensity, "In-Band Radiant Intensity", "W/sr", "W/sr", "%0.2:1e"),
    TYX_UNIT(InBandIrradiance, "In-Band Irradiance", "W/cm^2", "W/cm\u00b2", "%0.2:1e"),
    TYX_UNIT(InBandRadiance, "In-Band Radiance", "W/(sr cm^2)", "W/(sr\u00b7cm\u00b2)", "%0.2:1e"),
    TYX_UNIT(RadianceIntensityWavelength, "Spectral Radiant Intensity", "W/(sr um)", "W/(sr\u00b7um)",
             "%0.2:1e"),
    TYX_UNIT(IrradianceWavelength, "Spectral Irradiance", "W/(cm^2 um)", "W/(cm\u00b2\u00b7um)", "%0.2:1e"),
    TYX_UNIT(RadianceWavelength, "Spectral Radiance", "W/(sr cm^2 um)", "W/(sr\u00b7cm\u00b2\u00b7um)",
             "%0.2:1e"),
    TYX_UNIT(StationRadiance, "Station Radiance", "W/(sr cm)", "W/(sr\u00b7cm)", "%0.2:1e"),
    TYX_UNIT(SpectralRadianceIntensity, "Spectral Radiant Intensity", "W/(sr nm)", "W/(sr\u00b7nm)",
             "%0.2:1e"),
    TYX_UNIT(SpectralIrradiance, "Spectral Irradiance", "W/(cm^2 nm)", "W/(cm\u00b2\u00b7nm)", "%0.2:1e"),
    TYX_UNIT(SpectralRadiance, "Spectral Radiance", "W/(sr cm^2 nm)", "W/(sr\u00b7cm\u00b2\u00b7nm)",
             "%0.2:1e"),
    TYX_UNIT(ImagePixels, "Image Pixels", "pixels", "", "%d"),
    TYX_UNIT(UserDefined, "User Defined", "user defined", "", "%0.2f"),
    TYX_UNIT(Percent, "Percent", "%", "%", "%0.2f"),
    TYX_UNIT(Gigahertz, "Gigahertz", "GHz", "GHz", "%0.2f"),
    TYX_UNIT(Megahertz, "Megahertz", "MHz", "MHz", "%0.2f"),
    TYX_UNIT(Kilohertz, "Kilohertz", "kHz", "kHz", "%0.2f"),
    TYX_UNIT(Hertz, "Hertz", "Hz", "Hz", "%0.2f"),
    TYX_UNIT(Radians, "Radians", "rad", "rad", "%0.2f"),
    TYX_UNIT(Microradians, "Microradians", "microradians", "\u00b5rad", "%0.2f"),
    TYX_UNIT(DegreesAngle, "Degrees", "deg", "\u00b0", "%0.2f"),
    TYX_UNIT(Bytes, "Bytes", "bytes", "", "%d"),
    TYX_UNIT(MonthDayYear, "Date", "MM/DD/YYYY", "", "%d"),
    TYX_UNIT(MetersPerSecond, "Meters per Second", "m/sec", "m/s", "%0.2f"),
    TYX_UNIT(KilopoundsForce, "Kilopounds Force", "Klbf", "klbf", "%0.2f"),
    TYX_UNIT(Millibars, "Millibars", "millibar", "mbar", "%0.2f"),
    TYX_UNIT(FramesPerSecond, "Frames per Second", "frames/second", "fps", "%0.2f"),
    TYX_UNIT(GramsPerCubicMeter, "Grams per Cubic Meter", "g/cubic meter", "g/m\u00b3", "%0.2f"),
    TYX_UNIT(PartsPerMillion, "Parts per Million", "parts/milion", "ppm", "%0.2f"),
    TYX_UNIT(ObjectSignal, "Object Signal", "objsig", "", "%0.2f"),
    TYX_UNIT(Error, "Error", "", "", "%0.2f"),
};
#undef TYX_UNIT

StandardUnitInfo GetStandardUnitInfo(StandardUnit unit) {
    return gStandardUnitInfoTable[static_cast<int>(unit)];
}

StandardUnit StandardUnitFromID(const QString& id) {
    for (const StandardUnitInfo& info : gStandardUnitInfoTable) {
        if (QString::fromUtf8(info.id) == id)
            return info.unit;
    }
    return StandardUnit::Error;
}

} // namespace tyx

using tyx::StandardUnit;

StandardUnit ParseStandardUnit(const QString& symbol) {
    for (const tyx::StandardUnitInfo& info : tyx::gStandardUnitInfoTable) {
        if (QString::fromUtf8(info.asciiSymbol) == symbol)
            return info.unit;
    }
    return StandardUnit::None;
}

QString StandardUnitToString(StandardUnit unit) {
    return QString::fromUtf8(tyx::GetStandardUnitInfo(unit).asciiSymbol);
}

StandardUnit DocUnitToStandardUnit(int unit, int tempType) {
    switch (unit) {
    case 0:  // COUNTS
    case 8:  // RED_CHANNEL
    case 9:  // GREEN_CHANNEL
    case 10: // BLUE_CHANNEL
    case 11: // RGB_AVERAGE
        return StandardUnit::Counts;
    case 1: // RADIANCE_USER
    case 4: // RADIANCE_FACTORY
        return StandardUnit::InBandRadiance;
    case 2: // TEMPERATURE_USER
    case 5: // TEMPERATURE_FACTORY
        switch (tempType) {
        case 1:
            return StandardUnit::Fahrenheit;
        case 2:
            return StandardUnit::Kelvin;
        case 3:
            return StandardUnit::Rankine;
        default:
            return StandardUnit::Celsius;
        }
    case 3: // OBJECT_SIGNAL
        return StandardUnit::ObjectSignal;
    default:
        return StandardUnit::None;
    }
}

bool IsNeutralUnit(StandardUnit unit) {
    return unit == StandardUnit::None || unit == StandardUnit::ImagePixels ||
           unit == StandardUnit::UserDefined || unit == StandardUnit::Percent;
}

StandardUnit CombineUnits(StandardUnit a, StandardUnit b) {
    if (a == b)
        return a;
    const bool neutralA = IsNeutralUnit(a);
    const bool neutralB = IsNeutralUnit(b);
    if (neutralA && !neutralB)
        return b;
    if (neutralB && !neutralA)
        return a;
    return StandardUnit::None;
}
