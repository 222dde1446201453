// Unit texts and isotherm units.
#include "tyx/reduce/Units.h"

#include "tyx/Numbers.h"

namespace tyx::reduce {

namespace {

const char* const kIsothermUnitNames[kIsothermUnitCount] = {
    "Counts", "Radiance", "ObjectSignal", "Color", "Celsius", "Fahrenheit", "Kelvin", "Rankine"};

struct SUnitName {
    EUnit unit;
    const char* name;
};
const SUnitName kUnitNames[] = {
    {unitCounts, "Counts"},
    {unitRadianceUser, "RadianceUser"},
    {unitTemperatureUser, "TemperatureUser"},
    {unitObjectSignal, "ObjectSignal"},
    {unitRadianceFactory, "RadianceFactory"},
    {unitTemperatureFactory, "TemperatureFactory"},
    {unitColor, "Color"},
    {unitRedChannel, "RedChannel"},
    {unitGreenChannel, "GreenChannel"},
    {unitBlueChannel, "BlueChannel"},
    {unitRGBAverage, "RGBAverage"},
    {unitError, "Error"},
};

} // namespace

EIsothermUnit DataUnitToIsothermUnit(EUnit unit, ETempType tempType) {
    switch (unit) {
    case unitRadianceUser:
    case unitRadianceFactory:
        return IsoRadiance;
    case unitTemperatureUser:
    case unitTemperatureFactory:
        if (tempType >= eTempCelsius && tempType <= eTempRankine)
            return static_cast<EIsothermUnit>(IsoCelsius + static_cast<std::uint32_t>(tempType));
        return IsoKelvin;
    case unitObjectSignal:
        return IsoObjectSignal;
    case unitColor:
    case unitRedChannel:
    case unitGreenChannel:
    case unitBlueChannel:
    case unitRGBAverage:
        return IsoColor;
    default:
        return IsoCounts;
    }
}

ETempType IsotherUnitToTempType(EIsothermUnit unit) {
    if (IsTemperatureIsothermUnit(unit))
        return static_cast<ETempType>(unit - IsoCelsius);
    return eTempKelvin;
}

CString IsothermUnitToString(EIsothermUnit unit) {
    return CString(unit < kIsothermUnitCount ? kIsothermUnitNames[unit] : kIsothermUnitNames[0]);
}

bool ParseIsothermUnit(const char* text, EIsothermUnit& unit) {
    if (!text)
        return false;
    const CString t(text);
    for (std::uint32_t i = 0; i < kIsothermUnitCount; ++i) {
        if (t.EqualsNoCase(kIsothermUnitNames[i])) {
            unit = static_cast<EIsothermUnit>(i);
            return true;
        }
    }
    std::uint32_t number = 0;
    if (CUInt32::Parse(text, number) && number < kIsothermUnitCount) {
        unit = static_cast<EIsothermUnit>(number);
        return true;
    }
    return false;
}

EIsothermUnit ParseIsothermUnit(const CString& text) {
    EIsothermUnit unit = IsoCounts;
    ParseIsothermUnit(text.c_str(), unit);
    return unit;
}

CString UnitToString(EUnit unit) {
    for (const SUnitName& entry : kUnitNames) {
        if (entry.unit == unit)
            return CString(entry.name);
    }
    return CString("Error");
}

bool ParseUnit(const char* text, EUnit& unit) {
    if (!text)
        return false;
    const CString t(text);
    for (const SUnitName& entry : kUnitNames) {
        if (t.EqualsNoCase(entry.name)) {
            unit = entry.unit;
            return true;
        }
    }
    std::int32_t number = 0;
    if (CInt32::Parse(text, number)) {
        for (const SUnitName& entry : kUnitNames) {
            if (entry.unit == number) {
                unit = entry.unit;
                return true;
            }
        }
    }
    return false;
}

EUnit ParseUnit(const CString& text) {
    EUnit unit = unitError;
    ParseUnit(text.c_str(), unit);
    return unit;
}

} // namespace tyx::reduce
