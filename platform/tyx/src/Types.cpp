#include "tyx/Types.h"

namespace tyx {
namespace {

struct STempTypeName {
    ETempType type;
    const char* name;
    const char* letter;
};

constexpr STempTypeName kTempTypes[] = {
    {eTempCelsius, "Celsius", "C"},
    {eTempFahrenheit, "Fahrenheit", "F"},
    {eTempKelvin, "Kelvin", "K"},
    {eTempRankine, "Rankine", "R"},
};

} // namespace

CString TempTypeToString(ETempType type) {
    for (const STempTypeName& t : kTempTypes)
        if (t.type == type)
            return CString(t.name);
    return CString("Unknown");
}

bool ParseTempType(const char* text, ETempType& type) noexcept {
    for (const STempTypeName& t : kTempTypes) {
        if (scasecmp(text, t.name) == 0 || scasecmp(text, t.letter) == 0) {
            type = t.type;
            return true;
        }
    }
    return false;
}

ETempType ParseTempType(const char* text) noexcept {
    ETempType type = eTempCelsius;
    ParseTempType(text, type);
    return type;
}

} // namespace tyx
