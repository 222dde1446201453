// The "IRFrameRate" texts and their rates, as two tables.
#include "CorvathRates.h"

#include <iterator>

namespace tyx::cam::corvath {

namespace {

struct SRateText {
    double rate; // Hz
    const char* text;
};

// Highest first; the last entry also stands for every rate below it and every unknown text.
constexpr SRateText kQvgaRates[] = {
    {60, "Rate60Hz"}, {30, "Rate30Hz"}, {15, "Rate15Hz"}, {9, "Rate9Hz"}, {7, "Rate7Hz"}, {4, "Rate4Hz"},
};
constexpr SRateText kVgaRates[] = {
    {50, "Rate50Hz"}, {25, "Rate25Hz"}, {12.5, "Rate12Hz"}, {6.25, "Rate6Hz"}, {3.125, "Rate3Hz"},
};

template <std::size_t N> tyx::CString ToText(const SRateText (&table)[N], double rate) {
    for (const SRateText& entry : table)
        if (rate >= entry.rate)
            return entry.text;
    return table[N - 1].text;
}

template <std::size_t N> double ToRate(const SRateText (&table)[N], const tyx::CString& text) {
    for (const SRateText& entry : table)
        if (text.EqualsNoCase(entry.text))
            return entry.rate;
    return table[N - 1].rate;
}

} // namespace

tyx::CString RateToEnumValueQvga(double rate) {
    return ToText(kQvgaRates, rate);
}

double EnumValueToRateQvga(const tyx::CString& text) {
    return ToRate(kQvgaRates, text);
}

tyx::CString RateToEnumValueVga(double rate) {
    return ToText(kVgaRates, rate);
}

double EnumValueToRateVga(const tyx::CString& text) {
    return ToRate(kVgaRates, text);
}

tyx::CString RateToEnumValue(double rate, bool vga) {
    return vga ? RateToEnumValueVga(rate) : RateToEnumValueQvga(rate);
}

double EnumValueToRate(const tyx::CString& text, bool vga) {
    return vga ? EnumValueToRateVga(text) : EnumValueToRateQvga(text);
}

} // namespace tyx::cam::corvath
